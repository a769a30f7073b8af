#pragma once
// The plants grid of the plant windows: the plant list with whole-row selection, optionally
// with a navigator (First, Prior, Next, Last) beside it. Its current plant is the highlighted
// one, and every move of it (a click, a key, the navigator, a move made by code) is told.

#include <QStringList>
#include <QWidget>

#include <functional>

class GridCursor;
class QMenu;
class QSqlTableModel;
class QTableView;
class QToolButton;
class RunBase;

// A button that drops its menu down when pressed anywhere.
QToolButton* dropDownButton(const QString& caption, QMenu* menu, QWidget* parent);

// A navigator for a grid: buttons First, Prior, Next and Last (object names as captions)
// that move the grid's current row; moved runs after each move.
QWidget* gridNavigator(QTableView* grid, QWidget* parent, std::function<void()> moved);
// Moves a grid's current row by a navigator button's rule.
void navigateGrid(QTableView* grid, const QString& button);

class PlantsGrid : public QWidget
{
    Q_OBJECT
public:
    // columns: the plant list's columns shown, in their order; the others are hidden.
    PlantsGrid(QSqlTableModel& plants, const QStringList& columns, bool withNavigator,
               QWidget* parent);

    // Opens the plant list with the current run's plant current (the first plant when the
    // run's is not listed); false, with the message shown, when the list cannot be opened.
    bool openOnRunPlant(RunBase& runbase);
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
    // The current plant changed, however it moved.
    void currentChanged();
    // A row was clicked (after any move the click made).
    void cellClicked();

private:
    QSqlTableModel& plants;
    QStringList columns;
    GridCursor* cursor = nullptr;
};
