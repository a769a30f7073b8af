/*
 * Reads totals through the model's edit values and ties one callback to the signals that can
 * change them.
 */
#include "gridtotals.h"

#include <QAbstractItemModel>

GridTotals positiveTotalsOf(const QAbstractItemModel& rows, int column)
{
    GridTotals totals;
    // A negative column, or a model without rows, leaves count and sum at zero.
    for (int row = 0; column >= 0 && row < rows.rowCount(); ++row) {
        bool isNumber = false;
        const double value = rows.index(row, column).data(Qt::EditRole).toDouble(&isNumber);
        if (isNumber && value > 0) {
            ++totals.count;
            totals.sum += value;
        }
    }
    return totals;
}

// The connections end when context or the model is destroyed; update is not called at once.
void followTotals(const QAbstractItemModel& rows, QObject* context, const std::function<void()>& update)
{
    QObject::connect(&rows, &QAbstractItemModel::dataChanged, context, update);
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted, context, update);
    QObject::connect(&rows, &QAbstractItemModel::rowsRemoved, context, update);
    QObject::connect(&rows, &QAbstractItemModel::modelReset, context, update);
}
