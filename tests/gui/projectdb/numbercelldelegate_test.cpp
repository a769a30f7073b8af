#include "projectdb/numbercelldelegate.h"

#include "projectdb/checkedcelldelegate.h"
#include "projectdb/runbase.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QLineEdit>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What the grid shows in a cell, as its delegate paints it.
QString shown(const QAbstractItemView& view, const QModelIndex& index)
{
    const auto* delegate = dynamic_cast<const NumberCellDelegate*>(view.itemDelegateForIndex(index));
    return delegate ? delegate->cellText(index) : QString("(no number display)");
}

} // namespace

// Corners are numeric(10, 1): one decimal at least and every stored digit, never six
// significant digits ("4.42774e+06"), whatever the user's locale; the editor opens on the
// value as stored.
TEST(NumberCellDelegate, ATableCellShowsItsColumnsDecimalsAndEveryDigit)
{
    TestEnvironment env;
    const std::unique_ptr<RunBase> runbase = makeRunBase(env.filePath("db"));
    QSqlQuery insert(runbase->database());
    ASSERT_TRUE(insert.exec("INSERT INTO build (brec) VALUES ('     1')"));
    ASSERT_TRUE(insert.exec("INSERT INTO tier (brec, trec) VALUES ('     1', '     1')"));
    ASSERT_TRUE(insert.exec("INSERT INTO corner (trec, crec, x, y) VALUES ('     1', '     1', 499979.9, 4427737.2), "
                            "('     1', '     2', 500010.04, 4427767.22), ('     1', '     3', 100, -999999)"));
    QSqlTableModel corners(nullptr, runbase->database());
    corners.setTable("corner");
    corners.setSort(corners.fieldIndex("crec"), Qt::AscendingOrder);
    ASSERT_TRUE(corners.select());
    QTableView grid;
    grid.setLocale(QLocale(QLocale::German)); // a comma would be its decimal point
    grid.setModel(&corners);
    checkCells(&grid);
    grid.show();
    struct Case
    {
        int row;
        const char* x;
        const char* y;
    };
    const Case kCases[] = {{0, "499979.9", "4427737.2"}, {1, "500010.04", "4427767.22"}, {2, "100.0", "-999999.0"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(shown(grid, corners.index(c.row, corners.fieldIndex("x"))), c.x);
        EXPECT_EQ(shown(grid, corners.index(c.row, corners.fieldIndex("y"))), c.y);
    }
    EXPECT_EQ(shown(grid, corners.index(0, corners.fieldIndex("crec"))), "     1") << "texts as they stand";

    const QModelIndex y = corners.index(1, corners.fieldIndex("y"));
    grid.setCurrentIndex(y);
    grid.edit(y);
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(y));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "4427767.22");
}

// A grid of no table shows a number whole, or with the decimals the grid gives; a read-only
// grid shows numbers so too.
TEST(NumberCellDelegate, OtherGridsShowTheValueWhole)
{
    QStandardItemModel model(1, 4);
    model.setData(model.index(0, 0), 4427737.2);
    model.setData(model.index(0, 1), 1.5);
    model.setData(model.index(0, 2), 12);
    model.setData(model.index(0, 3), QString("4.42774e+06"));
    QTableView grid;
    grid.setModel(&model);
    showNumbers(&grid);
    EXPECT_EQ(shown(grid, model.index(0, 0)), "4427737.2");
    EXPECT_EQ(shown(grid, model.index(0, 1)), "1.5");
    EXPECT_EQ(shown(grid, model.index(0, 2)), "12");
    EXPECT_EQ(shown(grid, model.index(0, 3)), "4.42774e+06");
    showNumbers(&grid, [](const QModelIndex&) { return 2; });
    EXPECT_EQ(shown(grid, model.index(0, 1)), "1.50");
    EXPECT_EQ(shown(grid, model.index(0, 2)), "12.00");
    EXPECT_EQ(shown(grid, model.index(0, 0)), "4427737.20");
    // A cell holding no value (a new row's) shows none, whatever its column's decimals.
    model.setData(model.index(0, 1), QVariant(QMetaType(QMetaType::Double)));
    EXPECT_EQ(shown(grid, model.index(0, 1)), "");
}

// A number is never read cut ("1500.000000..."): the column of a number too wide for it
// widens once the grid has painted it; a text column keeps its width.
TEST(NumberCellDelegate, AColumnWidensToShowItsNumbersWhole)
{
    QStandardItemModel model(2, 2);
    model.setData(model.index(0, 0), 0.5);
    model.setData(model.index(1, 0), 1500.0);
    model.setData(model.index(0, 1), QString("a long description of the stack at the north gate"));
    QTableView grid;
    grid.setModel(&model);
    showNumbers(&grid, [](const QModelIndex&) { return 9; });
    grid.setColumnWidth(0, 40);
    grid.setColumnWidth(1, 40);
    grid.resize(600, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const int wanted = grid.fontMetrics().horizontalAdvance("1500.000000000");
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.columnWidth(0) > wanted; }, 5000)) << grid.columnWidth(0);
    EXPECT_EQ(grid.columnWidth(1), 40);
    const int settled = grid.columnWidth(0);
    grid.viewport()->repaint();
    QTest::qWait(50);
    EXPECT_EQ(grid.columnWidth(0), settled) << "it widens once";
}

// A query's grid (Runs Listing, the plant's sources) knows no table: it is given the table its
// columns come from, and shows their decimals as a table's grid does; a column the table does
// not have shows the value whole.
TEST(NumberCellDelegate, AQueryGridShowsTheDecimalsOfItsTable)
{
    TestEnvironment env;
    const std::unique_ptr<RunBase> runbase = makeRunBase(env.filePath("db"));
    ASSERT_TRUE(addRun(*runbase, "    1"));
    QSqlQuery insert(runbase->database());
    ASSERT_TRUE(insert.exec("INSERT INTO source (RUNID, SRCID, XS, MEMISS) VALUES ('    1', 'S1', 100, 12.5)"));
    QSqlQueryModel rows;
    rows.setQuery("SELECT SRCID, XS, MEMISS, XS * 2 AS twice FROM source", runbase->database());
    QTableView grid;
    grid.setModel(&rows);
    showNumbers(&grid, declaredDecimals(runbase->database(), "source"));
    EXPECT_EQ(shown(grid, rows.index(0, 0)), "S1");
    EXPECT_EQ(shown(grid, rows.index(0, 1)), "100.0");
    EXPECT_EQ(shown(grid, rows.index(0, 2)), "12.500000000");
    EXPECT_EQ(shown(grid, rows.index(0, 3)), "200");
}
