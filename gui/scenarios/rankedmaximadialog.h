#pragma once
// "Ranked Maxima": one scenario's source maxima, hourly and daily ranked maxima with each
// source's contribution to a chosen rank, and receptor maxima, sortable and exportable.

#include "rankedmaximadialog_core.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

class RankedMaximaDialog : public QDialog
{
    Q_OBJECT
public:
    // runFile: the scenario's mrunRunFile; its report and plot files lie in projectDir/sruns.
    RankedMaximaDialog(const QString& projectDir, const QString& runFile, QWidget* owner);
    ~RankedMaximaDialog() override;

    void thgridSelectCell(int column, int row);
    void tdgridSelectCell(int column, int row);
    void bexportClick();

    // Above the pages while the report says its run left sources out.
    QLabel* leftOut = nullptr;
    QTabWidget* pages = nullptr;
    QTableView* smgrid = nullptr;
    QTableView* thgrid = nullptr;
    QTableView* thapp = nullptr;
    QTableView* tdgrid = nullptr;
    QTableView* tdapp = nullptr;
    QTableView* rgrid1 = nullptr;
    QTableView* rgrid24 = nullptr;
    QPushButton* bexport = nullptr;
    QPushButton* done = nullptr;

private:
    void FormCreate();
    void showContributions(QTableView* grid, QTableView* app, bool isHourly, int column, int row);
    QTableView* addGrid(QWidget* page, const QString& name);

    QString projectDir;
    QString runFile;
    std::unique_ptr<MaximaReport> report;
};

// The table a grid shows, in its current order.
MaximaTable tableOf(const QTableView* grid);
