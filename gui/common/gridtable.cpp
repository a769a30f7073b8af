/*
 * Builds, fills and reads back a table whose titles are ordinary cells of row 0, not Qt headers.
 * newGridTable therefore hides both headers, showGrid locks the title row, gridOf returns it with
 * the rest, and gridTitle looks it up. Row 0 must stay the title row for these to agree.
 */
#include "gridtable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

QTableWidget* newGridTable(QWidget* parent)
{
    auto* table = new QTableWidget(parent);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    return table;
}

void layOutGridDialog(QWidget& dialog, QTableWidget& table, std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons) {
        row->addWidget(button);
    }
    // Built on the dialog, the layout makes the table and buttons its children; the dialog must
    // not have a layout yet.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(&table);
    layout->addLayout(row);
}

void showGrid(QTableWidget& table, const StringGrid& grid, int fixedColumns,
              const QVector<int>& columnWidths)
{
    int columns = 0;
    for (const QStringList& row : grid) {
        columns = std::max(columns, int(row.size()));
    }
    table.clear();
    table.setRowCount(int(grid.size()));
    table.setColumnCount(columns);
    for (int r = 0; r < grid.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            // Past the end of a shorter row, value gives an empty text.
            auto* item = new QTableWidgetItem(grid[r].value(c));
            // With fixedColumns 1, a 3 by 3 grid keeps four editable cells: rows 1 and 2 of
            // columns 1 and 2.
            if (r == 0 || c < fixedColumns) {
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                item->setBackground(table.palette().button());
            }
            table.setItem(r, c, item);
        }
    }
    for (int c = 0; c < columnWidths.size() && c < columns; ++c) {
        table.setColumnWidth(c, columnWidths[c]);
    }
}

StringGrid gridOf(const QTableWidget& table)
{
    StringGrid grid;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table.columnCount(); ++c) {
            const QTableWidgetItem* item = table.item(r, c);
            row << (item ? item->text() : QString());
        }
        grid << row;
    }
    return grid;
}

QString gridTitle(const QModelIndex& index)
{
    return index.model()->index(0, index.column()).data().toString().trimmed();
}
