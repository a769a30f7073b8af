#include "tablecursor.h"

#include "wholetablemodel.h"

#include <QSqlRecord>
#include <QSqlTableModel>

#include <algorithm>

TableCursor::TableCursor(QSqlTableModel& table, const QString& keyColumn, QObject* parent)
    : QObject(parent)
    , model(table)
    , keyColumn(keyColumn)
    , shownQuery(table.tableName() + '\n' + table.filter())
{
    // Rows read before the cursor was made are the rows it shows: read again, they keep their
    // current row.
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, &TableCursor::rememberPlace);
    connect(&model, &QAbstractItemModel::modelReset, this, &TableCursor::relocate);
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (currentRow >= first) {
                    currentRow += last - first + 1;
                }
            });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                if (currentRow > last) {
                    currentRow -= last - first + 1;
                } else if (currentRow >= first) { // the current row itself is gone
                    setCurrent(std::min(first, model.rowCount() - 1));
                }
            });
}

QSqlRecord TableCursor::record() const
{
    return hasRow() ? model.record(currentRow) : QSqlRecord();
}

QVariant TableCursor::value(const QString& column) const
{
    const int field = model.fieldIndex(column);
    if (!hasRow() || field < 0) {
        return {};
    }
    return model.data(model.index(currentRow, field));
}

int TableCursor::count()
{
    fetchAll();
    return model.rowCount();
}

bool TableCursor::moveTo(int row)
{
    const int rows = count();
    if (rows == 0) {
        return false;
    }
    return move(std::clamp(row, 0, rows - 1));
}

bool TableCursor::locate(const QVariant& key)
{
    const int row = rowOfKey(key);
    return row >= 0 && move(row);
}

bool TableCursor::move(int row)
{
    if (row == currentRow) {
        return true;
    }
    const QVariant targetKey = model.data(model.index(row, model.fieldIndex(keyColumn)));
    emit aboutToMove();
    if (leaving && !leaving()) {
        return false;
    }
    // Posting reads the table again, which may have moved the target.
    const int target = rowOfKey(targetKey);
    setCurrent(target >= 0 ? target : std::min(row, model.rowCount() - 1));
    return currentRow >= 0;
}

void TableCursor::clear()
{
    if (currentRow < 0 && !currentKey.isValid()) {
        return;
    }
    currentKey.clear();
    setCurrent(-1);
}

bool TableCursor::reselect()
{
    return model.select();
}

// Emits for every row set, since the row's values may have been read again.
void TableCursor::setCurrent(int row)
{
    const int previous = currentRow;
    currentRow = row;
    if (row >= 0) {
        currentKey = model.data(model.index(row, model.fieldIndex(keyColumn)));
    } else {
        currentKey.clear();
    }
    if (row >= 0 || previous >= 0) {
        emit fieldsChanged();
        emit currentChanged();
    }
}

void TableCursor::rememberPlace()
{
    if (hasRow()) {
        currentKey = model.data(model.index(currentRow, model.fieldIndex(keyColumn)));
    }
}

void TableCursor::relocate()
{
    const QString query = model.tableName() + '\n' + model.filter();
    const bool isSameQuery = query == shownQuery;
    shownQuery = query;
    const int rows = count();
    if (rows == 0) {
        setCurrent(-1);
        return;
    }
    if (!isSameQuery || !currentKey.isValid()) {
        setCurrent(0);
        return;
    }
    const int row = rowOfKey(currentKey);
    setCurrent(row >= 0 ? row : std::clamp(currentRow, 0, rows - 1));
}

int TableCursor::rowOfKey(const QVariant& key)
{
    const int field = model.fieldIndex(keyColumn);
    if (!key.isValid() || field < 0) {
        return -1;
    }
    for (int row = 0;; ++row) {
        if (row >= model.rowCount() && !fetchMoreRows(model)) {
            return -1;
        }
        if (model.data(model.index(row, field)) == key) {
            return row;
        }
    }
}

void TableCursor::fetchAll()
{
    fetchEveryRow(model);
}
