#pragma once
// The plants grid of the plant windows: the plant list with whole-row selection, optionally
// with a navigator (First, Prior, Next, Last) beside it.

#include <QStringList>
#include <QWidget>

class QSqlTableModel;
class QTableView;

class PlantsGrid : public QWidget
{
    Q_OBJECT
public:
    // columns: the plant list's columns shown, in their order; the others are hidden.
    PlantsGrid(QSqlTableModel& plants, const QStringList& columns, bool withNavigator,
               QWidget* parent);

    // Shows the plant list again after it was (re)opened.
    void refresh();
    int currentRow() const;
    // The ID of the current row; empty when there is none.
    QString currentPlantId() const;
    void selectRow(int row);
    // Moves by a navigator button's rule ("First", "Prior", "Next", "Last").
    void navigate(const QString& button);

    QTableView* grid = nullptr;
    QWidget* navigator = nullptr;

signals:
    void cellClicked();
    void navigated();

private:
    QSqlTableModel& plants;
    QStringList columns;
};
