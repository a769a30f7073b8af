#include "projectdb/tablecursor.h"

#include "projectdb/runbase.h"
#include "projectdb/wholetablemodel.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QSqlError>

#include <gtest/gtest.h>

namespace {

// A run base with runs 1 to runCount, the run table open and its cursor on the first run.
class TableCursorTest : public testing::Test
{
protected:
    void open(int runCount)
    {
        runbase = makeRunBase(env.filePath("db"));
        QSqlQuery query(runbase->database());
        ASSERT_TRUE(query.exec("BEGIN"));
        for (int run = 1; run <= runCount; ++run) {
            ASSERT_TRUE(addRun(*runbase, runId(run)));
        }
        ASSERT_TRUE(query.exec("COMMIT"));
        ASSERT_TRUE(runbase->openView(runbase->Cotab()));
    }

    static QString runId(int run) { return QString::number(run).rightJustified(5, ' '); }
    TableCursor& cursor() { return runbase->runCursor(); }
    QString currentRunId() { return cursor().value("RUNID").toString(); }

    void exec(const QString& sql)
    {
        QSqlQuery query(runbase->database());
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }

    void setTitle(const QString& title)
    {
        QSqlTableModel& runs = runbase->Cotab();
        runs.setData(runs.index(cursor().row(), runs.fieldIndex("TITLEONE")), title);
    }

    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
};

} // namespace

TEST_F(TableCursorTest, OpeningStartsOnTheFirstRowAndEveryMoveSignalsOnce)
{
    open(3);
    EXPECT_EQ(currentRunId(), runId(1));
    QSignalSpy moves(&cursor(), &TableCursor::currentChanged);
    EXPECT_TRUE(cursor().moveTo(2));
    EXPECT_EQ(currentRunId(), runId(3));
    EXPECT_TRUE(cursor().moveTo(7)); // past the end: the last row
    EXPECT_TRUE(cursor().moveTo(-4)); // before the start: the first row
    EXPECT_EQ(currentRunId(), runId(1));
    EXPECT_TRUE(cursor().locate(runId(2)));
    EXPECT_FALSE(cursor().locate(runId(9)));
    EXPECT_EQ(currentRunId(), runId(2));
    EXPECT_EQ(moves.count(), 3);
}

// A post reads the table again; a run table read in blocks of 256 lost the rows beyond.
TEST_F(TableCursorTest, APostKeepsTheRunAndEveryRow)
{
    open(300);
    ASSERT_TRUE(cursor().moveTo(260));
    setTitle("edited");
    ASSERT_TRUE(runbase->Cotab().submitAll());
    EXPECT_EQ(currentRunId(), runId(261));
    EXPECT_EQ(runbase->Cotab().rowCount(), 300);
    EXPECT_TRUE(cursor().moveTo(cursor().row() + 1));
    EXPECT_EQ(currentRunId(), runId(262));
}

TEST_F(TableCursorTest, AfterADeleteTheFollowingRunTakesItsPlace)
{
    open(3);
    ASSERT_TRUE(cursor().moveTo(1));
    QSignalSpy moves(&cursor(), &TableCursor::currentChanged);
    exec("DELETE FROM cotab WHERE RUNID = '    2'");
    ASSERT_TRUE(cursor().reselect());
    EXPECT_EQ(currentRunId(), runId(3));
    exec("DELETE FROM cotab WHERE RUNID = '    3'");
    ASSERT_TRUE(cursor().reselect());
    EXPECT_EQ(currentRunId(), runId(1)); // the last row was deleted: the one before
    exec("DELETE FROM cotab");
    ASSERT_TRUE(cursor().reselect());
    EXPECT_FALSE(cursor().hasRow());
    EXPECT_TRUE(cursor().record().isEmpty());
    EXPECT_EQ(moves.count(), 3);
}

TEST_F(TableCursorTest, ClosingTheBaseLeavesNoRow)
{
    open(2);
    QSignalSpy moves(&cursor(), &TableCursor::currentChanged);
    runbase->close();
    EXPECT_FALSE(cursor().hasRow());
    EXPECT_EQ(moves.count(), 1);
    cursor().clear();
    EXPECT_EQ(moves.count(), 1);
}

TEST_F(TableCursorTest, ARefusedLeaveKeepsTheRowAndPendingTypingIsHandedOverFirst)
{
    open(2);
    QStringList steps;
    QObject::connect(&cursor(), &TableCursor::aboutToMove, [&steps] { steps << "about to move"; });
    cursor().leaving = [&steps] {
        steps << "leaving";
        return false;
    };
    EXPECT_FALSE(cursor().moveTo(1));
    EXPECT_EQ(currentRunId(), runId(1));
    EXPECT_EQ(steps, (QStringList{"about to move", "leaving"}));

    // The leaving step posts, which reads the table again; the move still reaches its run.
    cursor().leaving = [this] { return runbase->Cotab().submitAll(); };
    setTitle("first");
    EXPECT_TRUE(cursor().moveTo(1));
    EXPECT_EQ(currentRunId(), runId(2));
    EXPECT_FALSE(runbase->Cotab().isDirty());
}

TEST_F(TableCursorTest, AnotherFilterStartsOnItsFirstRow)
{
    open(3);
    ASSERT_TRUE(cursor().moveTo(2));
    runbase->Cotab().setFilter("RUNID <> '    1'");
    ASSERT_TRUE(runbase->Cotab().select());
    EXPECT_EQ(currentRunId(), runId(2));
}

// A cursor made over rows already read (a page made after its list was opened) keeps its row
// when they are read again, as one made before does.
TEST_F(TableCursorTest, ACursorMadeOverRowsReadKeepsItsRowWhenTheyAreReadAgain)
{
    open(3);
    TableCursor late(runbase->Cotab(), "RUNID");
    ASSERT_TRUE(late.moveTo(1));
    ASSERT_TRUE(late.reselect());
    EXPECT_EQ(late.value("RUNID").toString(), runId(2));
}

// A read that fails (here: a list never opened, so without its table) goes on offering rows it
// never gives: the cursor ends without a row instead of asking for them forever.
TEST_F(TableCursorTest, AListWhoseReadFailsLeavesNoRowAndNothingWaiting)
{
    open(2);
    QSqlTableModel& scenarios = runbase->fdqMRuns();
    TableCursor cursor(scenarios, "mrunID");
    EXPECT_FALSE(cursor.reselect());
    EXPECT_FALSE(cursor.hasRow());
    EXPECT_EQ(cursor.count(), 0);
    EXPECT_FALSE(cursor.locate(1));
    EXPECT_FALSE(fetchMoreRows(scenarios));
    fetchEveryRow(scenarios);
    EXPECT_EQ(scenarios.rowCount(), 0);
}
