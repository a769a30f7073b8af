/*
 * Checks the views a RunBase keeps over its tables, and the calls that look up, delete, append or
 * clear rows behind them. The fixture fills two runs with four sources; a test opens a view for a
 * run, tier or scenario and reads the loaded rows with column, or counts in the table itself with
 * count. Some views depend on callbacks or on the current run, which must be set before the call
 * that uses them. Refused requests are expected to leave both the open view and the data as they
 * were.
 */
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Values are bound to the question marks in order. A failed assertion leaves only this helper, so
// the test carries on after reporting it.
void exec(RunBase& runbase, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(runbase.database());
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    ASSERT_TRUE(query.exec()) << sql.toStdString();
}

void addSource(RunBase& runbase, const QString& runId, const QString& srcId,
               const QString& type)
{
    exec(runbase, "INSERT INTO source (RUNID, SRCID, SRCTP) VALUES (?, ?, ?)",
         {runId, srcId, type});
}

// The rows are read in the order the view loaded them, so comparing the list checks the sorting
// too. Only rows already fetched are counted, which is enough for the few rows used here.
QStringList column(const QSqlTableModel& view, const char* field)
{
    QStringList values;
    for (int row = 0; row < view.rowCount(); ++row) {
        values << view.record(row).value(field).toString();
    }
    return values;
}

// Gives -1 when there is no row, so a failed query differs from an empty table.
int count(RunBase& runbase, const QString& sql)
{
    QSqlQuery query(runbase.database());
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    return query.next() ? query.value(0).toInt() : -1;
}

class RunBaseViews : public testing::Test
{
protected:
    void SetUp() override
    {
        runbase = makeRunBase(env.filePath("db"));
        ASSERT_TRUE(addRun(*runbase, "    1"));
        ASSERT_TRUE(addRun(*runbase, "    2"));
        // The sources go in out of order to make the sorting visible, one id holds a quote, and
        // OTHER belongs to the second run, so it shows up if a view or lookup ignores the run.
        addSource(*runbase, "    1", "STK2", "POINT");
        addSource(*runbase, "    1", "STK1", "POINTCAP");
        addSource(*runbase, "    1", "AR'1", "AREA");
        addSource(*runbase, "    2", "OTHER", "POINT");
    }

    // The environment is declared first and so destroyed last, after the run base that works in
    // its folder.
    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
};

} // namespace

TEST_F(RunBaseViews, OpenRunSourcesSelectsTheRunOrderedBySourceId)
{
    struct Case
    {
        const char* filter;
        QStringList expected;
    };
    // The filter is added to the choice of run; an empty one selects all three sources of run 1.
    const Case kCases[] = {
        {"", {"AR'1", "STK1", "STK2"}},
        {" srctp = 'POINT'", {"STK2"}},
        {" (srctp = 'POINT' or srctp = 'POINTCAP' or srctp = 'POINTHOR')", {"STK1", "STK2"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.filter);
        ASSERT_TRUE(runbase->OpenRunSources("    1", c.filter));
        EXPECT_EQ(column(runbase->Stack(), "SRCID"), c.expected);
    }
    EXPECT_TRUE(runbase->OpenRunSources("    2", ""));
    EXPECT_EQ(column(runbase->Stack(), "SRCID"), QStringList{"OTHER"});
}

TEST_F(RunBaseViews, OpenRunSourcesKeepsTheViewForAnEmptyOrForeignRequest)
{
    ASSERT_TRUE(runbase->OpenRunSources("    1", " srctp = 'POINT'"));
    // Each pair is a run id and a filter. Refused are an empty id, an id that carries SQL, filters
    // with something added to a known condition, and a filter of the right form with a type that
    // is not accepted.
    const char* kRefused[][2] = {
        {"", ""},
        {"    1' OR '1'='1", ""},
        {"    1", " srctp = 'POINT' or 1=1"},
        {"    1", " srctp = 'POINT'; DROP TABLE source"},
        {"    1", " srctp = 'DUMMY'"},
    };
    for (const auto& request : kRefused) {
        SCOPED_TRACE(std::string(request[0]) + "|" + request[1]);
        EXPECT_FALSE(runbase->OpenRunSources(request[0], request[1]));
        // The view still shows the single source of the request made before the loop, so a refusal
        // neither empties nor reloads it with other rows.
        EXPECT_EQ(column(runbase->Stack(), "SRCID"), QStringList{"STK2"});
    }
    // All four sources are still there, so no part of a refused text was run.
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM source"), 4);
}

TEST_F(RunBaseViews, GetRunSrcIdMatchesExactIds)
{
    EXPECT_GT(runbase->GetRunSrcId("    1", "AR'1"), 0);
    // This source exists, but under the other run; -1 stands for no match.
    EXPECT_EQ(runbase->GetRunSrcId("    1", "OTHER"), -1);
    EXPECT_EQ(runbase->GetRunSrcId("1", "STK1"), -1); // blank-padded ids match only themselves
    EXPECT_EQ(runbase->GetRunSrcId("    1", "NONE"), -1);
}

TEST_F(RunBaseViews, DeleteSourceRemovesTheDetailRowsAllOrNone)
{
    // The key is taken while the source exists, because the detail rows below refer to it.
    const int key = runbase->GetRunSrcId("    1", "STK1");
    exec(*runbase, "INSERT INTO srchour (RUNSRCID, QFACT1) VALUES (?, 1)", {key});
    exec(*runbase, "INSERT INTO srcdeps (RUNSRCID, PDIAM) VALUES (?, 1)", {key});
    exec(*runbase, "INSERT INTO srcverts (RUNSRCID, X1) VALUES (?, 1)", {key});
    exec(*runbase, "INSERT INTO srcbuild (RUNSRCID, KEYWORD) VALUES (?, 'BUILDHGT')", {key});
    // This row names its source by run and id instead of by key, so deleting by RUNSRCID alone
    // would leave it behind.
    exec(*runbase, "INSERT INTO srcgroup (RUNID, GRPID, MEMBER) VALUES ('    1', 'G2', 'STK1')", {});

    // A failing last delete keeps every detail row.
    exec(*runbase, "CREATE TEMP TRIGGER refuse BEFORE DELETE ON source "
                   "BEGIN SELECT RAISE(ABORT, 'source is locked'); END");
    EXPECT_FALSE(runbase->DeleteSource(key));
    EXPECT_EQ(env.prompter().texts(), QStringList{"source is locked"});
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM srchour"), 1);
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM srcverts"), 1);

    // The trigger would refuse the next deletions as well.
    exec(*runbase, "DROP TRIGGER refuse");
    EXPECT_TRUE(runbase->DeleteSource(key));
    EXPECT_EQ(runbase->GetRunSrcId("    1", "STK1"), -1);
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM srchour") + count(*runbase, "SELECT COUNT(*) FROM srcdeps")
                  + count(*runbase, "SELECT COUNT(*) FROM srcverts") + count(*runbase, "SELECT COUNT(*) FROM srcbuild")
                  + count(*runbase, "SELECT COUNT(*) FROM srcgroup"),
              0);
    // A source without detail rows is deleted too; with STK1 gone already, two of the four sources
    // remain.
    EXPECT_TRUE(runbase->DeleteSource(runbase->GetRunSrcId("    1", "STK2"))); // no details
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM source"), 2);
}

TEST_F(RunBaseViews, MultiBaseRunAndSuccessfulRunFollowTheCurrentRun)
{
    struct Case
    {
        const char* pollutant;
        // A variant, because the column may hold null, a text or a number, and each must be
        // understood.
        QVariant lastSuccessfulRun;
        bool hasSuccessfulRun;
        bool isMultiBaseRun;
    };
    // MULTIU makes a multi-base run by itself, while MULTI needs a successful run as well, and the
    // case of the letters counts. The first moment of 2010 still means no success; one second
    // later is a success. The text NULL is treated like a null. The number 45000.5 is noon on
    // 2023-03-15.
    const Case kCases[] = {
        {"MULTIU", QVariant(), false, true},
        {"MULTI", QVariant(), false, false},
        {"MULTI", "2010-01-01 00:00:00", false, false},
        {"MULTI", "2010-01-01 00:00:01", true, true},
        {"MULTI", "2024-05-06", true, true},
        {"MULTI", 45000.5, true, true}, // a stored date-time number (days since 1899-12-30)
        {"multi", "2024-05-06 10:00:00", true, false},
        {"SO2", "2024-05-06 10:00:00", true, false},
        {"MULTI", "NULL", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.pollutant) + " " + c.lastSuccessfulRun.toString().toStdString());
        exec(*runbase, "UPDATE cotab SET POLLUTID = ?, LastSuccessfulRun = ? WHERE RUNID = '    1'",
             {c.pollutant, c.lastSuccessfulRun});
        // The view is opened again because its loaded rows don't follow an update made by a
        // separate query; the cursor is then set to the first run, the one just changed.
        ASSERT_TRUE(runbase->openView(runbase->Cotab()));
        runbase->runCursor().moveTo(0);
        EXPECT_EQ(runbase->HasSuccessfulRun(), c.hasSuccessfulRun);
        EXPECT_EQ(runbase->IsMultiBaseRun(), c.isMultiBaseRun);
    }
    // With no current run both answers are false.
    runbase->runCursor().clear();
    EXPECT_FALSE(runbase->HasSuccessfulRun());
    EXPECT_FALSE(runbase->IsMultiBaseRun());
}

TEST_F(RunBaseViews, ScenarioAndSeriesViewsOpenOnTheirRun)
{
    exec(*runbase, "INSERT INTO mrun (mrunChemical, mrunscenID, mrunRunID) VALUES ('C', 'S1', '    1')");
    exec(*runbase, "INSERT INTO mrun (mrunChemical, mrunscenID, mrunRunID) VALUES ('C', 'S2', '    2')");
    // The 1 is the key the first mrun row receives in an empty table; the same holds for mcstack
    // and mcrun below.
    exec(*runbase, "INSERT INTO scenstack (sstackMRUNID, sstackSourceID) VALUES (1, 'STK1')");
    exec(*runbase, "INSERT INTO mcrun (mcrunChemical, mcrunser, mcrunRunID) VALUES ('C', '1', '    1')");
    exec(*runbase, "INSERT INTO mcstack (mcstackMCRUNID, mcstackSourceID) VALUES (1, 'STK2')");

    ASSERT_TRUE(runbase->OpenScenarioRuns("    1"));
    EXPECT_EQ(column(runbase->fdqMRuns(), "mrunscenID"), QStringList{"S1"});
    ASSERT_TRUE(runbase->OpenScenarioSources(1));
    EXPECT_EQ(column(runbase->fdqScenarioSources(), "sstackSourceID"), QStringList{"STK1"});
    // An id without a scenario still opens the view, but with no rows, so sources of the scenario
    // before don't stay on display.
    ASSERT_TRUE(runbase->OpenScenarioSources(0));
    EXPECT_EQ(runbase->fdqScenarioSources().rowCount(), 0);

    ASSERT_TRUE(runbase->OpenMCRuns("    1"));
    EXPECT_EQ(column(runbase->fdqMCruns(), "mcrunser"), QStringList{"1"});
    ASSERT_TRUE(runbase->OpenMCRunSources(1));
    EXPECT_EQ(column(runbase->fdqSerSources(), "mcstackSourceID"), QStringList{"STK2"});
    // A run id that is not a plain id is refused.
    EXPECT_FALSE(runbase->OpenMCRuns("1'--"));
}

TEST_F(RunBaseViews, GridsStampTheEditedGroupAndReportTheTotal)
{
    QString caption;
    // The view asks this callback for the group when rows are written, so it is set before the
    // points are inserted.
    runbase->currentGridId = [] { return QString("GRID1"); };
    runbase->showTotalReceptors = [&caption](const QString& text) { caption = text; };
    QSqlTableModel& grids = runbase->Grids();
    ASSERT_TRUE(runbase->openView(grids));
    for (double x : {1.0, 2.0}) {
        QSqlRecord point = grids.record();
        point.setValue("x", x);
        // Leaves the number out of the INSERT, so that the database assigns it; otherwise a null
        // would be written for it.
        point.setGenerated("ptnum", false);
        ASSERT_TRUE(grids.insertRecord(-1, point));
    }
    ASSERT_TRUE(grids.submitAll());
    // The test never sets grid_id, so finding both points under GRID1 shows that the view filled
    // it in.
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM grids WHERE grid_id = 'GRID1'"), 2);
    EXPECT_EQ(caption, "Total Receptors = 2");

    runbase->currentGridId = [] { return QString("GRID'2"); };
    // The first point has z 3.5, no h and f 1.5; the second has only x and y. A value not given
    // must be stored as null and not as 0.
    ASSERT_TRUE(runbase->AppendGrids({{1, 2, 3.5, std::nullopt, 1.5}, {4, 5, {}, {}, {}}}));
    // The total covers every group: two points of GRID1 and two of GRID'2.
    EXPECT_EQ(caption, "Total Receptors = 4");
    EXPECT_EQ(grids.rowCount(), 4);
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM grids WHERE grid_id = 'GRID''2' AND x = 1 "
                              "AND z = 3.5 AND h IS NULL AND f = 1.5"),
              1);
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM grids WHERE x = 4 AND z IS NULL"), 1);
    // The callback refers to the local caption, while the run base outlives the test body; a later
    // call would write to a string that is gone.
    runbase->showTotalReceptors = nullptr;
}

TEST_F(RunBaseViews, CornerShowsTheCurrentTier)
{
    exec(*runbase, "INSERT INTO build (brec) VALUES ('B1')");
    exec(*runbase, "INSERT INTO tier (brec, trec) VALUES ('B1', 'T''1'), ('B1', 'T2')");
    // C2 is inserted before C1 to show the sorting, and C3 hangs on the other tier, so it must not
    // appear.
    exec(*runbase, "INSERT INTO corner (trec, crec) VALUES ('T''1', 'C2'), ('T''1', 'C1'), ('T2', 'C3')");
    // OpenCorner has no parameter and takes the tier from this callback; the quote in the id has
    // to survive the way into the query.
    runbase->currentTier = [] { return QString("T'1"); };
    ASSERT_TRUE(runbase->OpenCorner());
    EXPECT_EQ(column(runbase->Corner(), "crec"), (QStringList{"C1", "C2"}));
    ASSERT_TRUE(runbase->OpenTier("B1"));
    EXPECT_EQ(column(runbase->Tier(), "trec"), (QStringList{"T'1", "T2"}));
}

TEST_F(RunBaseViews, InventoryConnectionIsReadOnly)
{
    {
        // The block ends the writer, and with it its connection, before the file is opened for
        // reading.
        RunBase writer;
        writer.setDatabaseDir(env.path());
        ASSERT_TRUE(writer.open("eis"));
        ASSERT_TRUE(writer.ExecuteSQL(
            "CREATE TABLE scenemiss (species_id, cas, recmedid, recmedtp, emiss, extra);"
            "INSERT INTO scenemiss VALUES ('BENZENE', '71-43-2', 'R1', 'ST', 0.5, 'x');"));
    }
    ASSERT_TRUE(runbase->openEisBase(env.filePath("eis.s3db")));
    ASSERT_TRUE(runbase->OpenEISEmiss());
    EXPECT_EQ(runbase->FdqEISEmiss().rowCount(), 1);
    // The table has six columns and the view names five of them, so extra is left out.
    EXPECT_EQ(runbase->FdqEISEmiss().columnCount(), 5);
    QSqlQuery insert(runbase->eisDatabase());
    EXPECT_FALSE(insert.exec("DELETE FROM scenemiss"));
}

TEST_F(RunBaseViews, PlantViewsReadTheAttachedBaseAndLetItDetach)
{
    // The first plant is the attached database, the second the table in it.
    exec(*runbase, "INSERT INTO plant.plant (ID, name) VALUES ('P1', 'Works')");
    ASSERT_TRUE(runbase->openView(runbase->Plant()));
    EXPECT_EQ(column(runbase->Plant(), "name"), QStringList{"Works"});
    // SQLite does not detach a database that a running query still reads, so the view must have
    // finished its query after loading, although it stays open.
    EXPECT_TRUE(runbase->DetachPlant());
    EXPECT_TRUE(env.prompter().shown().empty());
}

TEST_F(RunBaseViews, ClearTableTakesOnlyTheBasesTables)
{
    EXPECT_TRUE(runbase->ClearTable("source"));
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM source"), 0);
    // The name goes into the statement as text, so only names of known tables are taken; one with
    // the attached database in front, as below, is among them.
    EXPECT_FALSE(runbase->ClearTable("cotab; DROP TABLE grids"));
    EXPECT_TRUE(runbase->ClearTable("plant.grids"));
    // Both runs are still there, so the refused name cleared nothing.
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM cotab"), 2);
}
