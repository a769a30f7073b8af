#include "projectdb/gridcursor.h"

#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlTableModel>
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
