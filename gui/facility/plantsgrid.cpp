/*
 * Shows the plant list in a table with whole-row selection and moves its current row. The columns
 * can be laid out only once the list is open, so refresh must run again after each opening, and
 * openOnRunPlant does this before it picks a row. The navigator functions work on a plain table
 * view and know nothing of plants.
 */
#include "plantsgrid.h"

#include "plantlist.h"

#include "common/prompter.h"
#include "projectdb/gridcursor.h"
#include "projectdb/runbase.h"
#include "projectdb/numbercelldelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

PlantsGrid::PlantsGrid(QSqlTableModel& plants, const QStringList& columns, bool withNavigator,
                       QWidget* parent)
    : QWidget(parent)
    , plants(plants)
    , columns(columns)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid = new QTableView(this);
    grid->setModel(&plants);
    showNumbers(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid);
    cursor = new GridCursor(grid, 0); // the plant id
    connect(cursor, &GridCursor::currentChanged, this, &PlantsGrid::currentChanged);
    connect(grid, &QTableView::clicked, this, &PlantsGrid::cellClicked);
    if (withNavigator) {
        // The callback is empty because the cursor already reports the navigator's moves through
        // currentChanged.
        navigator = gridNavigator(grid, this, [] {});
        layout->addWidget(navigator);
    }
    refresh();
}

bool PlantsGrid::openOnRunPlant(RunBase& runbase)
{
    if (!openPlantList(runbase)) {
        prompter().message(runbase.lastError(), Prompter::Icon::Error);
        return false;
    }
    refresh();
    const int row = plantRowOf(plants, runbase.currentRun().value("PLANT").toString());
    // A run whose plant is not listed gives -1 and so row 0; in an empty list selectRow ignores
    // that 0.
    selectRow(row >= 0 ? row : 0);
    return true;
}

void PlantsGrid::refresh()
{
    for (int column = 0; column < plants.columnCount(); ++column) {
        const QString name = plants.record().fieldName(column);
        grid->setColumnHidden(column, !columns.contains(name, Qt::CaseInsensitive));
    }
    // Sections are moved by visual position but looked up by model column. Filling the places from
    // the left keeps those already set: with ID, name, NAICS, moving name to place 1 leaves ID at
    // 0. A column the list lacks has index -1 and is passed over.
    for (int i = 0; i < columns.size(); ++i) {
        const int logical = plants.fieldIndex(columns[i]);
        if (logical >= 0) {
            grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(logical), i);
        }
    }
}

int PlantsGrid::currentRow() const
{
    return cursor->row();
}

QString PlantsGrid::currentPlantId() const
{
    return plantIdAt(plants, currentRow());
}

void PlantsGrid::selectRow(int row)
{
    if (row < 0 || row >= plants.rowCount()) {
        return;
    }
    cursor->moveTo(row);
}

void PlantsGrid::navigate(const QString& button)
{
    navigateGrid(grid, button);
}

QWidget* gridNavigator(QTableView* grid, QWidget* parent, std::function<void()> moved)
{
    auto* navigator = new QWidget(parent);
    auto* buttons = new QVBoxLayout(navigator);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (const QString button : {"First", "Prior", "Next", "Last"}) {
        auto* push = new QPushButton(button, navigator);
        push->setObjectName(button);
        buttons->addWidget(push);
        // moved runs after every press, even one that changes nothing, such as Next on the last
        // row. The lambda holds the plain grid pointer, so the grid must live as long as the
        // buttons can be pressed.
        QObject::connect(push, &QPushButton::clicked, navigator, [grid, button, moved] {
            navigateGrid(grid, button);
            moved();
        });
    }
    buttons->addStretch();
    return navigator;
}

void navigateGrid(QTableView* grid, const QString& button)
{
    const int rows = grid->model()->rowCount();
    if (rows == 0) {
        return;
    }
    // Without a current row, -1 makes both Prior and Next go to row 0. With 5 rows, Next on row 4
    // stays there: min(4, 5) is 4.
    const int current = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
    int row = rows - 1;
    if (button == "First") {
        row = 0;
    } else if (button == "Prior") {
        row = std::max(0, current - 1);
    } else if (button == "Next") {
        row = std::min(rows - 1, current + 1);
    }
    const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
    grid->setCurrentIndex(grid->model()->index(row, column));
    grid->selectRow(row);
}

QToolButton* dropDownButton(const QString& caption, QMenu* menu, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    // setMenu does not take ownership, so the menu needs an owner elsewhere.
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}
