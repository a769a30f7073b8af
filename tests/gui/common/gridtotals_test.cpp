#include "common/gridtotals.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <vector>

// Only the rows of the column whose value is a number above zero count; text, blanks, zero
// and negative values do not.
TEST(GridTotals, OnlyValuesAboveZeroAreCountedAndSummed)
{
    struct Case
    {
        const char* name;
        std::vector<QVariant> values;
        int count;
        double sum;
    };
    const Case kCases[] = {
        {"no rows", {}, 0, 0},
        {"numbers and texts of numbers", {1.5, QString("2.5"), 3}, 3, 7},
        {"zero and negative", {0.0, -2.0, QString("-1"), 4.0}, 1, 4},
        {"blank, null and letters", {QString(), QVariant(), QString("abc"), 0.25}, 1, 0.25},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel rows(int(c.values.size()), 2);
        for (int row = 0; row < rows.rowCount(); ++row) {
            rows.setData(rows.index(row, 0), 100.0); // another column, never counted
            rows.setData(rows.index(row, 1), c.values[row]);
        }
        const GridTotals totals = positiveTotalsOf(rows, 1);
        EXPECT_EQ(totals.count, c.count);
        EXPECT_DOUBLE_EQ(totals.sum, c.sum);
        EXPECT_EQ(positiveTotalsOf(rows, -1).count, 0) << "a column the view lacks";
    }
}
