#include "gridcursor.h"

#include "projectdb/tablecursor.h"

#include <QItemSelectionModel>
#include <QSqlTableModel>
#include <QTableView>

GridCursor::GridCursor(QTableView* view, TableCursor& cursor)
    : QObject(view)
    , view(view)
    , cursor(cursor)
{
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &GridCursor::follow);
    connect(&cursor, &TableCursor::currentChanged, this, &GridCursor::show);
    connect(&cursor.table(), &QAbstractItemModel::modelReset, this, &GridCursor::show);
    connect(&cursor.table(), &QAbstractItemModel::rowsRemoved, this, &GridCursor::show);
    show();
}

void GridCursor::follow(const QModelIndex& current)
{
    if (isShowing || !current.isValid() || current.row() == cursor.row()) {
        return;
    }
    cursor.moveTo(current.row());
    show(); // a refused move puts the grid back on the cursor's row
}

void GridCursor::show()
{
    if (isShowing) {
        return;
    }
    const QModelIndex current = view->currentIndex();
    const int row = cursor.row();
    if (row < 0 || (current.isValid() && current.row() == row)) {
        return;
    }
    int column = current.isValid() ? current.column() : 0;
    while (column + 1 < cursor.table().columnCount() && view->isColumnHidden(column)) {
        ++column;
    }
    isShowing = true;
    const QModelIndex index = cursor.table().index(row, column);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                       | QItemSelectionModel::Rows);
    view->scrollTo(index);
    isShowing = false;
}
