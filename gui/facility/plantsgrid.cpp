#include "plantsgrid.h"

#include "plantlist.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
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
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid);
    connect(grid, &QTableView::clicked, this, &PlantsGrid::cellClicked);
    if (withNavigator) {
        navigator = new QWidget(this);
        auto* buttons = new QVBoxLayout(navigator);
        buttons->setContentsMargins(0, 0, 0, 0);
        for (const QString button : {"First", "Prior", "Next", "Last"}) {
            auto* push = new QPushButton(button, navigator);
            push->setObjectName(button);
            buttons->addWidget(push);
            connect(push, &QPushButton::clicked, this, [this, button] { navigate(button); });
        }
        buttons->addStretch();
        layout->addWidget(navigator);
    }
    refresh();
}

void PlantsGrid::refresh()
{
    for (int column = 0; column < plants.columnCount(); ++column) {
        const QString name = plants.record().fieldName(column);
        grid->setColumnHidden(column, !columns.contains(name, Qt::CaseInsensitive));
    }
    for (int i = 0; i < columns.size(); ++i) {
        const int logical = plants.fieldIndex(columns[i]);
        if (logical >= 0) {
            grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(logical), i);
        }
    }
}

int PlantsGrid::currentRow() const
{
    return grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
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
    const int column = std::max(0, plants.fieldIndex(columns.value(0)));
    grid->setCurrentIndex(plants.index(row, column));
    grid->selectRow(row);
}

void PlantsGrid::navigate(const QString& button)
{
    const int last = plants.rowCount() - 1;
    int row = currentRow();
    if (button == "First") {
        row = 0;
    } else if (button == "Prior") {
        row = std::max(0, row - 1);
    } else if (button == "Next") {
        row = std::min(last, row + 1);
    } else {
        row = last;
    }
    selectRow(row);
    emit navigated();
}
