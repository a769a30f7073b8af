#pragma once
// The totals of an emission list as its page shows them: the rows whose value is above zero,
// counted and summed from the grid's own rows, so an edit counts as soon as it is made.

#include <functional>

class QAbstractItemModel;
class QObject;

struct GridTotals
{
    int count = 0;  // rows with a value above zero
    double sum = 0; // their sum
};

GridTotals positiveTotalsOf(const QAbstractItemModel& rows, int column);

// Calls update after every change of the rows: an edit, a row added or removed, a re-read.
void followTotals(const QAbstractItemModel& rows, QObject* context, const std::function<void()>& update);
