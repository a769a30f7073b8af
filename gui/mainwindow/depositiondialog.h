#pragma once
// The deposition parameters dialog: the run's row of depos (gas removal parameters, the
// seasonal category of each month and the land-use category of each of 36 directions).

#include <QDialog>

#include <vector>

class QTableView;
class RunBase;

class DepositionDialog : public QDialog
{
    Q_OBJECT
public:
    // runId as stored in cotab; the caller makes sure the run has a depos row.
    DepositionDialog(RunBase& runbase, const QString& runId, QWidget* owner);

    QTableView* DBremoval = nullptr;
    QTableView* DBGrid1 = nullptr;
    QTableView* DBGrid2 = nullptr;

    void FormActivate();
    // Posts the run's row; false when the post failed.
    bool FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    struct GridColumns
    {
        QTableView* grid;
        QStringList columns;
        QStringList titles;
    };

    QTableView* addGrid(const QStringList& columns, const QStringList& titles);
    void showColumns(const GridColumns& group);

    RunBase& runbase;
    QString runId;
    std::vector<GridColumns> grids;
};
