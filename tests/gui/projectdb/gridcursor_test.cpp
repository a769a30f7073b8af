#include "projectdb/gridcursor.h"

#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "rowmoves.h"
#include "runbasefixture.h"
#include "testenvironment.h"
#include "typing.h"

#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QStringListModel>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs 1 to 3 in a grid bound to the run cursor.
class GridCursorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        runbase = makeRunBase(env.filePath("db"));
        for (const char* run : {"    1", "    2", "    3"}) {
            ASSERT_TRUE(addRun(*runbase, run));
        }
        ASSERT_TRUE(runbase->openView(runbase->Cotab()));
        grid.setModel(&runbase->Cotab());
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        new GridCursor(&grid, cursor());
        grid.show();
    }

    TableCursor& cursor() { return runbase->runCursor(); }
    QString cursorRun() { return cursor().value("RUNID").toString(); }
    int gridRow() const { return grid.currentIndex().row(); }
    void click(int row)
    {
        const QRect cell = grid.visualRect(runbase->Cotab().index(row, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    }

    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
    QTableView grid;
};

} // namespace

TEST_F(GridCursorTest, ClicksKeysAndCursorMovesMoveBoth)
{
    EXPECT_EQ(gridRow(), 0) << "shown from the start";
    click(2);
    EXPECT_EQ(cursorRun(), "    3");
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(cursorRun(), "    2");
    cursor().moveTo(0);
    EXPECT_EQ(gridRow(), 0);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(0, {}));
    cursor().locate("    3");
    EXPECT_EQ(gridRow(), 2);
}

TEST_F(GridCursorTest, ARefusedMoveMovesNeither)
{
    cursor().leaving = [] { return false; };
    click(1);
    EXPECT_EQ(cursorRun(), "    1");
    EXPECT_EQ(gridRow(), 0);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(gridRow(), 0);
}

TEST_F(GridCursorTest, AReadAgainOrADeleteKeepsTheGridOnTheCursorsRow)
{
    click(1);
    ASSERT_TRUE(cursor().reselect());
    EXPECT_EQ(gridRow(), 1);
    QSqlQuery(runbase->database()).exec("DELETE FROM cotab WHERE RUNID = '    2'");
    ASSERT_TRUE(cursor().reselect());
    EXPECT_EQ(cursorRun(), "    3");
    EXPECT_EQ(gridRow(), 1);
    QSqlTableModel& runs = runbase->Cotab();
    ASSERT_TRUE(runs.removeRow(1) && runs.submitAll());
    EXPECT_EQ(cursorRun(), "    1");
    EXPECT_EQ(gridRow(), 0);
}

namespace {

// A view whose rows belong to no table cursor, its own cursor: five rows keyed by their text.
class ViewCursorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        rows.setColumnCount(2);
        for (const char* key : {"A", "B", "C", "D", "E"}) {
            rows.appendRow({new QStandardItem(key), new QStandardItem(QString(key).toLower())});
        }
        view.setModel(&rows);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        cursor = new GridCursor(&view);
        QObject::connect(cursor, &GridCursor::currentChanged, cursor, [this] { told << cursor->row(); });
        view.show();
        QApplication::setActiveWindow(&view);
    }

    QStandardItemModel rows;
    QTableView view;
    GridCursor* cursor = nullptr;
    QList<int> told;
};

} // namespace

// However the row moves, the view highlights it alone and the cursor tells the move once, with
// the row reached.
TEST_F(ViewCursorTest, EveryWayTheRowMovesIsToldOnceAndHighlighted)
{
    for (const QAbstractItemView::SelectionMode mode :
         {QAbstractItemView::SingleSelection, QAbstractItemView::ExtendedSelection}) {
        view.setSelectionMode(mode);
        for (const RowMove move : everyRowMove()) {
            SCOPED_TRACE(rowMoveName(move) + (mode == QAbstractItemView::SingleSelection ? ", single" : ", extended"));
            const int landed = moveRow(&view, move);
            ASSERT_FALSE(told.isEmpty());
            EXPECT_EQ(told.last(), landed);
            EXPECT_EQ(cursor->row(), landed);
            // A multiple selection may hold more rows (a press dragged over them, Ctrl with a
            // key): the current row is always among them.
            const std::vector<int> highlighted = highlightedRows(&view);
            if (mode == QAbstractItemView::SingleSelection) {
                EXPECT_EQ(highlighted, std::vector<int>{landed});
            } else {
                EXPECT_NE(std::find(highlighted.begin(), highlighted.end(), landed), highlighted.end());
            }
            EXPECT_EQ(cursor->value(1).toString(), rows.index(landed, 1).data().toString());
            told.clear();
            view.selectionModel()->setCurrentIndex(view.currentIndex(), QItemSelectionModel::NoUpdate); // no move
            EXPECT_TRUE(told.isEmpty());
        }
    }
}

// The row made current without a highlight (the focus coming to a view with no row, a move
// made by code only) is highlighted; a selection emptied takes the current row again; a
// current row taken out of a multiple selection gives its place to a highlighted row.
TEST_F(ViewCursorTest, TheCurrentRowIsAlwaysHighlighted)
{
    told.clear();
    view.selectionModel()->setCurrentIndex(rows.index(2, 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(highlightedRows(&view), std::vector<int>{2});
    view.clearSelection();
    EXPECT_EQ(highlightedRows(&view), std::vector<int>{2});
    EXPECT_EQ(told, QList<int>{2});

    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setFocus();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view.visualRect(rows.index(4, 0)).center());
    settleEvents();
    EXPECT_EQ(highlightedRows(&view), (std::vector<int>{2, 4}));
    EXPECT_EQ(cursor->row(), 4);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view.visualRect(rows.index(4, 0)).center());
    settleEvents();
    EXPECT_EQ(highlightedRows(&view), std::vector<int>{2});
    EXPECT_EQ(cursor->row(), 2);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ControlModifier); // moves without selecting
    settleEvents();
    EXPECT_EQ(cursor->row(), 3);
    EXPECT_EQ(highlightedRows(&view), (std::vector<int>{2, 3}));
}

// Rows read again keep the row by its key, or the place of a key gone; a view without a key
// has no row until one is chosen, and says so.
TEST(GridCursorOfAList, RowsReadAgainKeepTheRowByItsKey)
{
    QStringListModel keys({"A", "B", "C"});
    QListView list;
    list.setModel(&keys);
    auto* cursor = new GridCursor(&list);
    QList<int> told;
    QObject::connect(cursor, &GridCursor::currentChanged, cursor, [&] { told << cursor->row(); });
    cursor->moveTo(1);
    keys.setStringList({"C", "B", "A"}); // read again whole
    EXPECT_EQ(cursor->value(0).toString(), "B");
    EXPECT_EQ(highlightedRows(&list), std::vector<int>{1});
    EXPECT_TRUE(cursor->locate("A"));
    EXPECT_EQ(told.last(), 2);
    keys.setStringList({"X", "Y"});
    EXPECT_EQ(cursor->value(0).toString(), "Y") << "the place of the key gone";
    EXPECT_EQ(told.last(), 1);
    EXPECT_FALSE(cursor->locate("A"));

    // Emptied, then filled again item by item (a file list read again): the key's row once
    // it comes back.
    QListWidget files;
    files.addItems({"a.inp", "b.out"});
    auto* fileCursor = new GridCursor(&files);
    fileCursor->moveTo(1);
    files.clear();
    EXPECT_EQ(fileCursor->row(), -1);
    files.addItem("a.inp");
    EXPECT_EQ(fileCursor->row(), -1) << "no row while the key has not come";
    files.addItems({"b.out", "c.log"});
    EXPECT_EQ(fileCursor->value(0).toString(), "b.out");

    QListWidget periods;
    periods.addItems({"1", "2"});
    auto* keyless = new GridCursor(&periods, -1);
    int keylessTold = 0;
    QObject::connect(keyless, &GridCursor::currentChanged, keyless, [&] { ++keylessTold; });
    periods.setCurrentRow(1);
    periods.clear();
    periods.addItems({"1", "2"});
    EXPECT_EQ(keyless->row(), -1);
    EXPECT_TRUE(periods.selectedItems().isEmpty());
    EXPECT_EQ(keylessTold, 2);
}

// A cursor made by a page before its grid goes with it: a reset of the table or a row removed
// after the cursor is gone (a page torn down child by child) reaches no cursor freed.
TEST_F(GridCursorTest, TheGridCursorGoesWithTheCursorItFollows)
{
    QWidget page;
    auto* pageCursor = new TableCursor(runbase->Cotab(), "RUNID", &page);
    auto* pageGrid = new QTableView(&page);
    pageGrid->setModel(&runbase->Cotab());
    new GridCursor(pageGrid, *pageCursor);
    delete pageCursor;
    EXPECT_TRUE(pageGrid->findChildren<GridCursor*>().isEmpty());
    EXPECT_TRUE(page.findChildren<GridCursor*>().isEmpty());
    ASSERT_TRUE(runbase->Cotab().select());
    QSqlQuery(runbase->database()).exec("DELETE FROM cotab WHERE RUNID = '    3'");
    ASSERT_TRUE(runbase->Cotab().select());
    ASSERT_TRUE(runbase->Cotab().removeRow(0) && runbase->Cotab().submitAll());
}

// A selection emptied by code keeps the cursor's row highlighted: the row commands act on
// is always the one shown.
TEST_F(GridCursorTest, ASelectionClearedKeepsTheCursorsRowHighlighted)
{
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    click(1);
    grid.clearSelection();
    EXPECT_EQ(highlightedRows(&grid), std::vector<int>{1});
    EXPECT_EQ(cursorRun(), "    2");
}
