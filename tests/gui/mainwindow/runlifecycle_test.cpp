/*
 * Exercises the life of a run against a SQLite run base and files in a project folder: naming its
 * file, creating, copying, clearing, marking and deleting it. The tested functions report through
 * text, where an empty string means success, so most checks compare a returned message and then
 * read the tables or files back. A base fixture holds the environment, the run base and the SQL
 * helpers; the copy and delete fixtures call its SetUp first and then add their own rows. RUNIDs
 * are text padded with blanks to five characters, and the literals in statements and file names
 * depend on the numbers handed out in order of creation.
 */
#include "mainwindow/runlifecycle.h"

#include "buildings/buildingfile.h"
#include "common/textfilereader.h"
#include "mainwindow/newrundialog_core.h"
#include "projectdb/runbaseschema.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture object for each test, so each test has its own environment and run
// base, and numbering starts again at run 1. Tests can therefore count on fixed RUNIDs as long as
// they create their runs in the order written.
class RunLifeCycleTest : public testing::Test
{
protected:
    // Derived fixtures that override SetUp must call this one before anything else, since db()
    // dereferences base, which is null until here.
    void SetUp() override { base = makeRunBase(env.filePath("db")); }

    // Asks the run base for its connection at each call instead of keeping one, so the helpers
    // also work after a test has closed and reopened the base.
    QSqlDatabase db() const { return base->database(); }
    // ASSERT_TRUE returns from this helper only, not from the test that called it. A failed
    // statement is reported with its text, but the test goes on with whatever state the base then
    // has.
    void run(const QString& statement)
    {
        QSqlQuery query(db());
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    }
    // Gives the first column of the first row, or an invalid QVariant if there is no row, which
    // toInt() turns into 0 and toString() into an empty text. gtest's ASSERT macros need a
    // function that returns void, so a failed statement is reported with EXPECT.
    QVariant value(const QString& statement)
    {
        QSqlQuery query(db());
        EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
        return query.next() ? query.value(0) : QVariant();
    }
    // The record must be taken while the query stands on the row, hence next() inside the check.
    // The RUNID has to be given with its padding, because the comparison is one of plain text.
    QSqlRecord runRow(const QString& runId)
    {
        QSqlQuery query(db());
        EXPECT_TRUE(query.exec("SELECT * FROM cotab WHERE RUNID = '" + runId + "'") && query.next());
        return query.record();
    }
    // Creates a run through the tested createRun, so the new row carries the product's defaults,
    // unlike the rows that addRun puts in. It returns the padded RUNID, for example "    4" when
    // run 3 is the highest.
    QString newRun(const QString& runFile = "runs\\new.inp")
    {
        QString runId;
        EXPECT_EQ(createRun(db(), {runFile, "A18081", "PLANT1"}, runId), "");
        return runId;
    }
    // A source of the run with one row in each child table.
    void addSource(const QString& runId, const QString& srcId)
    {
        run("INSERT INTO source (RUNID, SRCID, SRCTP, XS) VALUES ('" + runId + "', '" + srcId
            + "', 'POINT', 10)");
        // The child tables refer to a source by RUNSRCID and hold no RUNID. The highest key is
        // that of the row just inserted, as long as new sources get ascending keys.
        const QString key =
            value("SELECT max(RUNSRCID) FROM source").toString();
        for (const char* table : {"srchour", "srcdeps", "srcverts"}) {
            run(QString("INSERT INTO %1 (RUNSRCID) VALUES (%2)").arg(table, key));
        }
    }
    QString projectFile(const QString& name) const { return env.filePath("project/" + name); }

    // Members are destroyed in reverse order, so env must stay declared before base: the run base
    // then goes before the environment whose folder holds its file.
    TestEnvironment env;
    std::unique_ptr<RunBase> base;
};

} // namespace

// Two steps are tested as one chain: dialogRunFileName completes what was typed, and placeRunFile
// then puts it in the runs folder or refuses it. A bare name or a full path inside the project is
// accepted, while a path outside it or a relative path with a folder gives no value.
TEST(RunLifeCycle, RunFileNamesAsTypedBecomeFilesOfTheRunsFolder)
{
    const QString project = "/home/user/Brevolan/site";
    struct Case
    {
        const char* typed;
        const char* runFile; // nullptr: refused
    };
    // The extension is matched with case, so TEST.INP is not taken as having one and becomes
    // TEST.INP.inp, and a.inpx ends as a.inp. The project folder is matched without case and with
    // either separator. A file directly in the project folder is still placed under runs, as c.inp
    // shows.
    const Case kCases[] = {
        {"test", "runs\\test.inp"},
        {"test.inp", "runs\\test.inp"},
        {"TEST.INP", "runs\\TEST.INP.inp"},
        {"a.inpx", "runs\\a.inp"},
        {"/home/user/Brevolan/site/runs/b.inp", "runs\\b.inp"},
        {"/HOME/user/brevolan/SITE/c.inp", "runs\\c.inp"},
        {"/home/user/Brevolan/site\\runs\\d.inp", "runs\\d.inp"},
        {"/tmp/e.inp", nullptr},
        {"..\\f.inp", nullptr},
        {"runs/g.inp", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        const std::optional<QString> placed = placeRunFile(dialogRunFileName(c.typed), project);
        if (c.runFile) {
            EXPECT_EQ(placed.value_or("(refused)"), c.runFile);
        } else {
            EXPECT_FALSE(placed.has_value());
        }
    }
}

TEST_F(RunLifeCycleTest, NewRunsTakeTheNextNumberAndTheDefaults)
{
    // An empty table gives number 1. With runs 1, 9 and 10 present the next is 11: the highest
    // number counts and the gap from 2 to 8 is not filled. Going from 9 to 10 also checks that the
    // width stays five characters, with one blank less in front.
    EXPECT_EQ(newRun("runs\\a.inp"), "    1");
    addRun(*base, "    9");
    addRun(*base, "   10");
    EXPECT_EQ(newRun("runs\\b.inp"), "   11");

    const QSqlRecord row = runRow("   11");
    const std::pair<const char*, QVariant> kExpected[] = {
        {"RUNFILE", "runs\\b.inp"}, {"MODEL", "A18081"}, {"PLANT", "PLANT1"},
        {"EMILBL", "G/S"}, {"CONLBL", "MICROGRAMS/M**3"}, {"DEPLBL", "GRAMS/M**2"},
        {"EMIFAC", 1000000}, {"EMIFACD", 3600}, {"MODELODFAULT", 1}, {"MODELOCONC", 1},
        {"AVERTIME1", "1"}, {"TERRHGTS", "ELEV"}, {"FLAGPOLE", 0}, {"BASEFILE", ""}};
    for (const auto& [column, expected] : kExpected) {
        // Both sides are compared as text, so a number stored as text, such as AVERTIME1, and one
        // stored as a number can share one table of expectations.
        EXPECT_EQ(row.value(column).toString(), expected.toString()) << column;
    }
    // A NULL also reads as an empty text, so the loop above cannot tell the two apart. BASEFILE
    // must be an empty text, whereas POLLUTID and LastSuccessfulRun must be NULL.
    EXPECT_TRUE(row.value("BASEFILE").isValid() && !row.value("BASEFILE").isNull());
    EXPECT_TRUE(row.value("POLLUTID").isNull());
    EXPECT_TRUE(row.value("LastSuccessfulRun").isNull());
}

// A run whose row is gone while its job still runs keeps its RUNID: the job's stamps and
// results would land on a new run of that number.
TEST_F(RunLifeCycleTest, NewRunsTakeNoNumberThatRunningWorkHolds)
{
    addRun(*base, "    3");
    QString runId;
    // The table's highest run is 3 and the highest held number is 7, so the new run gets 8. The
    // held numbers are not in order, so taking only the last one, 2, would wrongly give 4.
    EXPECT_EQ(createRun(db(), {"runs\\a.inp", "A18081", "P", {"    7", "    2"}}, runId), "");
    EXPECT_EQ(runId, "    8");
    // Now run 8 is in the table and only 2 is held, so the table decides and the result is 9.
    EXPECT_EQ(createRun(db(), {"runs\\b.inp", "A18081", "P", {"    2"}}, runId), "");
    EXPECT_EQ(runId, "    9");
}

// The refusal is built from the hold's own description and the caller's verb, and the RUNID
// appears with its blanks. An empty text means that the run is free, which is also the answer for
// an empty list of holds.
TEST(RunLifeCycle, ARunHeldByRunningWorkIsRefusedWithWhatHoldsIt)
{
    const QList<RunHold> holds = {{"    2", "its AERMOD run"}, {"    5", "a scenario run of it"}};
    struct Case
    {
        const char* runId;
        const char* action;
        const char* refusal;
    };
    const Case kCases[] = {
        {"    2", "deleted",
         "Run     2 cannot be deleted while its AERMOD run is in progress. Wait until it has ended."},
        {"    5", "reset",
         "Run     5 cannot be reset while a scenario run of it is in progress. Wait until it has "
         "ended."},
        {"    3", "deleted", ""},
        {"2", "deleted", ""}, // RUNIDs are compared as stored
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.runId);
        EXPECT_EQ(heldRunRefusal(holds, c.runId, c.action), c.refusal);
    }
    EXPECT_EQ(heldRunRefusal({}, "    2", "deleted"), "");
}

TEST_F(RunLifeCycleTest, AFailedInsertAddsNoRun)
{
    // The trigger makes SQLite abort the insert with a known text. createRun must hand that text
    // on unchanged and leave runId empty, so that a caller cannot take the number of a run that
    // was not stored.
    run("CREATE TRIGGER refuse BEFORE INSERT ON cotab BEGIN SELECT RAISE(ABORT, 'full'); END");
    QString runId;
    EXPECT_EQ(createRun(db(), {"runs\\a.inp", "A18081", ""}, runId), "full");
    EXPECT_TRUE(runId.isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM cotab").toInt(), 0);
}

TEST_F(RunLifeCycleTest, ARunFileIsInUseAsRunFileOrEventFileWithCaseSignificant)
{
    newRun("runs\\used.inp");
    // No WHERE is needed, since the run just created is the only row. Both names therefore belong
    // to the same run.
    run("UPDATE cotab SET EVENTFIL = 'runs\\event.inp'");
    const std::pair<const char*, bool> kCases[] = {
        {"runs\\used.inp", true}, {"runs\\event.inp", true}, {"runs\\USED.inp", false},
        {"runs\\other.inp", false}};
    for (const auto& [runFile, expected] : kCases) {
        // Starts as the opposite of the expected answer, so a call that succeeds without setting
        // the result fails the check.
        bool inUse = !expected;
        EXPECT_EQ(runFileInUse(db(), runFile, inUse), "");
        EXPECT_EQ(inUse, expected) << runFile;
    }
}

TEST_F(RunLifeCycleTest, ClearingARunFileKeepsTheOutputAsBackupOnRequest)
{
    // The files are written afresh in each pass. With keepOutput the new output replaces the older
    // .bao file; without it the output is deleted and the old backup stays as it was. The input
    // file goes in both cases.
    for (const bool keepOutput : {true, false}) {
        SCOPED_TRACE(keepOutput);
        writeFixture(projectFile("runs/x.inp"), "input");
        writeFixture(projectFile("runs/x.out"), "new output");
        writeFixture(projectFile("runs/x.bao"), "old backup");
        EXPECT_TRUE(hasRunOutput(env.filePath("project"), "runs\\x.inp"));
        EXPECT_EQ(clearRunFile(env.filePath("project"), "runs\\x.inp", keepOutput), "");
        EXPECT_FALSE(QFileInfo::exists(projectFile("runs/x.inp")));
        EXPECT_FALSE(QFileInfo::exists(projectFile("runs/x.out")));
        EXPECT_EQ(readAll(projectFile("runs/x.bao")), keepOutput ? "new output" : "old backup");
    }

    // A backup that cannot be made (a folder holds its name) leaves the output, and says so.
    writeFixture(projectFile("runs/x.out"), "new output");
    // The second pass left x.bao as a plain file, which must go before a folder of that name can
    // be made. The input file is already gone here, and that adds nothing to the expected message.
    QFile::remove(projectFile("runs/x.bao"));
    writeFixture(projectFile("runs/x.bao/in the way"), "");
    EXPECT_EQ(clearRunFile(env.filePath("project"), "runs\\x.inp", true),
              "The present output file could not be backed up and was kept: " + projectFile("runs/x.out")
                  + "\nCould not move " + projectFile("runs/x.out") + " to " + projectFile("runs/x.bao")
                  + ": Is a directory");
    EXPECT_EQ(readAll(projectFile("runs/x.out")), "new output");
}

// The options go with the copy; the run's identity and titles, its pollutant, its event,
// restart, debug and error settings, its own files, output files and history stay the new
// run's.
TEST_F(RunLifeCycleTest, CopyingOptionsCopiesTheOptionColumnsOnly)
{
    // The columns that stay the new run's own; all others are options.
    QStringList notCopied = {
        "RUNID", "RUNFILE", "TITLEONE", "TITLETWO",
        "POLLUTID", "HALFLIFE", "DCAYCOEFF",
        "EVENTFIL", "SAVEFILE", "INITFILE", "SAVEFILE2", "BASEFILE", "EVENTOPT", "DEBUGOPT", "ERRORFIL",
        "GDCFILNAM", "GDPFILNAM", "GDPSOURCE", "BOUNDFIL", "BUILDINGFL", "RGRIDFIL",
        "MAXFL1NAM", "MAXFL1THR", "MAXFL2NAM", "MAXFL2THR", "MAXFL3NAM", "MAXFL3THR",
        "PLTFL1NAM", "PLTFL1HVL", "PLTFL2NAM", "PLTFL2HVL", "PLTFL3NAM", "PLTFL3HVL",
        "PSTFL1NAM", "PSTFL1FST", "PSTFL2NAM", "PSTFL2FST", "PSTFL3NAM", "PSTFL3FST",
        "TOXXFL1NAM", "TOXXFL1CUT", "TOXXFL2NAM", "TOXXFL2CUT", "TOXXFL3NAM", "TOXXFL3CUT",
        "RANKFL1NAM", "RANKFL1CUT", "RANKFL2NAM", "RANKFL2CUT", "RANKFL3NAM", "RANKFL3CUT",
        "DMXFL1", "DMXFL2", "DMXFL3", "MSHRFL1", "MSHRFL2", "MSHRFL3", "MULTYRFIL",
        "DBGFL1", "DBGFL2", "DBGFL3", "LastRunStart", "LastRunEnd",
        "LastSuccessfulRun", "LastSuccessfulModel"};
    // The counts below are worked out from this number, so a column added to or taken from the
    // list must be matched here.
    ASSERT_EQ(notCopied.size(), 65);
    // The columns added for imported input files are options of the run, copied with it.
    ASSERT_EQ(cotabColumns().size(), 233 + qsizetype(kAddedCotabColumns.size()));
    // Of the 233 original columns 65 stay the new run's own, and one more, MODEL, is set by the
    // copy instead of being taken over. That leaves 167, plus the added columns.
    EXPECT_EQ(copiedRunColumns().size(), 233 - 65 - 1 + qsizetype(kAddedCotabColumns.size()));
    for (const char* option : {"SUMMFIL", "MULTYEAR", "METFILE", "HOUREMISFL", "INCLUDE", "PLANT"}) {
        EXPECT_TRUE(copiedRunColumns().contains(option)) << option;
    }

    // A single value that differs from the target's defaults goes into each column but the key, so
    // that any copied column can be recognised by its 7. A new column is covered without a change
    // here, as the names come from cotabColumns().
    addRun(*base, "    7");
    QStringList assignments;
    for (const QString& column : cotabColumns()) {
        if (column != "RUNID") {
            assignments << column + " = 7";
        }
    }
    run("UPDATE cotab SET " + assignments.join(", ") + " WHERE RUNID = '    7'");
    // Three special cases: a NULL and an empty text, which must not replace what the target has,
    // and a zero, which is a real value and must be copied over the default of 1.
    run("UPDATE cotab SET EMILBL = NULL, CONLBL = '', MODELOCONC = 0 WHERE RUNID = '    7'");
    const QString target = newRun();
    // Taken before the copy, as the columns that are not copied are judged by being unchanged,
    // whatever createRun put in them.
    const QSqlRecord before = runRow(target);

    ASSERT_EQ(CopyRunRecord(db(), "    7", target), "");
    const QSqlRecord after = runRow(target);
    for (const QString& column : cotabColumns()) {
        SCOPED_TRACE(column.toStdString());
        if (column == "MODEL") {
            // The copied run has 7 here and the new run had A18081, so this value can only come
            // from the copy itself.
            EXPECT_EQ(after.value(column).toString(), "A21112");
        } else if (notCopied.contains(column) || column == "EMILBL" || column == "CONLBL") {
            EXPECT_EQ(after.value(column), before.value(column));
        } else if (column == "MODELOCONC") {
            EXPECT_EQ(after.value(column).toInt(), 0); // a false option is copied
        } else {
            EXPECT_EQ(after.value(column).toInt(), 7);
        }
    }
    // Being unchanged would also hold if both values were NULL, so the default is checked by its
    // text.
    EXPECT_EQ(after.value("EMILBL").toString(), "G/S");
}

TEST_F(RunLifeCycleTest, CopyingOptionsOfAMissingRunOrColumnFailsWithItsMessage)
{
    const QString target = newRun();
    // An empty RUNID and an unknown one fail alike, and the unchanged MODEL below shows that the
    // target is not touched before the source row has been found.
    EXPECT_EQ(CopyRunRecord(db(), "", target), "Could not retrieve the record to copy");
    EXPECT_EQ(CopyRunRecord(db(), "   99", target), "Could not retrieve the record to copy");
    EXPECT_EQ(runRow(target).value("MODEL").toString(), "A18081");
    // A base of an earlier version: no change watch names the column it lacks.
    run("DROP TABLE runstamp");
    // SQLite refuses to drop a column that a trigger still names, so the base is reopened without
    // the runstamp table before the column goes.
    base->close();
    ASSERT_TRUE(base->open("test"));
    run("ALTER TABLE cotab DROP COLUMN MODELOALPHA");
    // Copying the run onto itself guarantees that the source row exists, so the missing column is
    // the only thing that can fail. This error carries SQLite's text behind a prefix, unlike that
    // of a missing row.
    EXPECT_EQ(CopyRunRecord(db(), target, target), "Error :no such column: MODELOALPHA");
}

namespace {

// The run that a copy takes: sources with child rows, a deposition row and its files.
class RunCopyTest : public RunLifeCycleTest
{
protected:
    void SetUp() override
    {
        RunLifeCycleTest::SetUp();
        addRun(*base, "    3");
        // The values cover different paths of the copy: files that exist, a BOUNDFIL whose file
        // does not, the text NULL in RGRIDFIL instead of a real one, and a plant other than the
        // one the copy asks for.
        run("UPDATE cotab SET EMILBL = 'LB/HR', BUILDINGFL = 'bld\\3bld.bld', "
            "GDCFILNAM = 'rec\\old.dca', GDPFILNAM = 'rec\\old.dpl', GDPSOURCE = 'S1', "
            "BOUNDFIL = 'rec\\gone.bnd', RGRIDFIL = 'NULL', PLANT = 'OTHER' "
            "WHERE RUNID = '    3'");
        for (const char* id : {"S1", "S2", "S3"}) {
            addSource("    3", id);
        }
        run("INSERT INTO depos (RUNID, DA, GDS12, GDL36) VALUES ('    3', 0.5, 3, 4)");
        // What an imported input file gave the run beyond the columns.
        run("UPDATE source SET FLATSRC = 1 WHERE RUNID = '    3' AND SRCID = 'S1'");
        run("INSERT INTO srcbuild (RUNSRCID, KEYWORD, BVALUES) SELECT RUNSRCID, 'BUILDHGT', '36*10' "
            "FROM source WHERE RUNID = '    3' AND SRCID = 'S1'");
        run("INSERT INTO srcgroup (RUNID, GRPID, MEMBER) VALUES ('    3', 'G2', 'S1')");
        run("INSERT INTO keyline (RUNID, PATHWAY, KEYWORD, PARAMS) VALUES ('    3', 'ME', 'DAYRANGE', '1-10')");
        // RUNSRCID differs per source, so each stack gets coordinates of its own. They also differ
        // from those in the BPIP input written below, which makes a stack taken from the old file
        // visible.
        run("UPDATE source SET XS = 100 * RUNSRCID, YS = 200 * RUNSRCID, ZS = 5, HT = 30 "
            "WHERE RUNID = '    3'");
        // Run 3's buildings, and its BPIP input made before its stacks S1 and S2 moved.
        QDir().mkpath(projectFile("bld"));
        // The order matters: the definition lines are the start of both files, and tests later
        // compare the copy's files with them. S3 is left out of the BPIP input on purpose, so a
        // copy of S3 alone has no stack for one.
        definition = buildingDefinitionLines("bld\\3bld.bld", {kBuilding});
        writeBuildingFile(projectFile("bld/3bld.bls"), definition);
        writeBuildingFile(projectFile("bld/3bld.bld"),
                          bpipInputLines(definition, {{"S1", 5, 30, 1, 1}, {"S2", 5, 30, 2, 2}}));
        writeFixture(projectFile("rec/old.dca"), "dca");
        writeFixture(projectFile("rec/old.dpl"), "dpl");
        // Run 3 is the highest, so this is run 4. The tests rely on that wherever they write '
        // 4' or a file name such as 4bld.bld.
        target = newRun();
    }

    // One tank with a single tier, 12.5 high on a square of 10 by 10, is enough to give a
    // definition file and a BPIP input.
    static inline const Building kBuilding{
        "     1", "TANK", 2.0, {{"     1", 12.5, {{"     1", 0, 0}, {"     2", 0, 10}, {"     3", 10, 10}, {"     4", 10, 0}}}}};

    QStringList lines(const QString& name)
    {
        QStringList read;
        EXPECT_TRUE(readTextLines(projectFile(name), read)) << name.toStdString();
        return read;
    }
    // The stack of a copied source where the copy has it.
    BpipStack stackOf(const QString& runId, const QString& srcId)
    {
        QSqlQuery query(db());
        query.prepare("SELECT ZS, HT, XS, YS FROM source WHERE RUNID = ? AND SRCID = ?");
        query.addBindValue(runId);
        query.addBindValue(srcId);
        EXPECT_TRUE(query.exec() && query.next());
        return {srcId, query.value(0).toDouble(), query.value(1).toDouble(), query.value(2).toDouble(),
                query.value(3).toDouble()};
    }

    // The request carries the current target, so a test that assigns a new run to target copies
    // into that one from then on. PLANT1 is the plant the copy must get in place of the copied
    // OTHER.
    RunCopyReport copy(const QStringList& sources)
    {
        return copyRun(db(), {"    3", target, sources, "PLANT1", env.filePath("project")});
    }
    // Adds the sources, the deposition rows and the hourly child rows of a run. A copy of one
    // source with its deposition row therefore counts 1 + 1 + 1 = 3, and 0 means that nothing was
    // copied.
    int rowsOf(const QString& runId)
    {
        return value("SELECT (SELECT COUNT(*) FROM source WHERE RUNID = '" + runId
                     + "') + (SELECT COUNT(*) FROM depos WHERE RUNID = '" + runId
                     + "') + (SELECT COUNT(*) FROM srchour JOIN source USING (RUNSRCID) "
                       "WHERE RUNID = '" + runId + "')")
            .toInt();
    }

    QString target;
    QStringList definition;
};

} // namespace

// The kept output lines of result files are the copied run's own results: the copy takes
// the other kept lines only.
TEST_F(RunCopyTest, ACopyTakesNoKeptLineOfAResultFile)
{
    for (const char* keyword : {"POSTFILE", "PLOTFILE", "MAXIFILE", "TOXXFILE", "RANKFILE", "SEASONHR",
                                "MAXDCONT", "EVALFILE", "MAXDAILY", "MXDYBYYR", "DAYTABLE", "NOHEADER"}) {
        run(QString("INSERT INTO keyline (RUNID, PATHWAY, KEYWORD, PARAMS) VALUES ('    3', 'OU', '%1', '1 ALL')")
                .arg(keyword));
    }
    ASSERT_EQ(copy({"S1"}).error, "");
    // Of the twelve keywords only DAYTABLE and NOHEADER name no result file and stay, behind the
    // DAYRANGE line from SetUp. The inner SELECT sorts the rows first, as group_concat has no
    // order of its own here.
    EXPECT_EQ(value("SELECT group_concat(KEYWORD, ',') FROM (SELECT KEYWORD FROM keyline WHERE RUNID = '    4' "
                    "ORDER BY KEYLINEID)").toString(),
              "DAYRANGE,DAYTABLE,NOHEADER");
}

TEST_F(RunCopyTest, ACopyTakesOptionsPickedSourcesDepositionAndFiles)
{
    const RunCopyReport report = copy({"S3", "S1"});
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.optionsError, "");
    EXPECT_TRUE(report.sourceErrors.isEmpty());

    // Sources are inserted in the order in which they were picked, not in the order of the copied
    // run, and RUNSRCID shows that order.
    EXPECT_EQ(value("SELECT group_concat(SRCID, ',') FROM (SELECT SRCID FROM source WHERE RUNID = '    4' "
                    "ORDER BY RUNSRCID)"), "S3,S1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM srcverts JOIN source USING (RUNSRCID) "
                    "WHERE RUNID = '    4'"),
              2);
    EXPECT_EQ(value("SELECT DA || '/' || GDS12 || '/' || GDL36 FROM depos WHERE RUNID = '    4'"),
              "0.5/3/4");
    // The row must hang on the new source's key: a join through the copied RUNSRCID would lead
    // back to run 3 and find nothing for run 4.
    EXPECT_EQ(value("SELECT SRCID || '/' || FLATSRC || '/' || KEYWORD || '/' || BVALUES FROM srcbuild "
                    "JOIN source USING (RUNSRCID) WHERE RUNID = '    4'"),
              "S1/1/BUILDHGT/36*10");
    EXPECT_EQ(value("SELECT GRPID || '/' || MEMBER FROM srcgroup WHERE RUNID = '    4'"), "G2/S1");
    EXPECT_EQ(value("SELECT KEYWORD || ' ' || PARAMS FROM keyline WHERE RUNID = '    4'"), "DAYRANGE 1-10");
    const QSqlRecord row = runRow(target);
    // The file columns are not among those that CopyRunRecord copies, so these values show
    // copyRun's own work. Names are made from the trimmed number and a fixed ending, as in
    // rec\4dca.dca. BOUNDFIL gets its new name even though there is no file to copy.
    const std::pair<const char*, const char*> kExpected[] = {
        {"EMILBL", "LB/HR"}, {"PLANT", "PLANT1"}, {"BUILDINGFL", "bld\\4bld.bld"},
        {"GDCFILNAM", "rec\\4dca.dca"}, {"GDPFILNAM", "rec\\4dpl.dpl"}, {"GDPSOURCE", "S1"},
        {"BOUNDFIL", "rec\\4bnd.bnd"}, {"MODEL", "A21112"}};
    for (const auto& [column, expected] : kExpected) {
        EXPECT_EQ(row.value(column).toString(), expected) << column;
    }
    // The text NULL in the copied run must arrive as a real NULL, not as a file name.
    EXPECT_TRUE(row.value("RGRIDFIL").isNull());
    EXPECT_EQ(readAll(projectFile("rec/4dca.dca")), "dca");
    EXPECT_EQ(readAll(projectFile("rec/4dpl.dpl")), "dpl");
    EXPECT_FALSE(QFileInfo::exists(projectFile("rec/4bnd.bnd")));
}

// The titles, the pollutant and the event, restart, debug and error settings are the new
// run's own: a copy has none of them. The summary and MULTYEAR save files, options that go
// with the copy, get the copy's own names: run, the copy would otherwise overwrite the
// copied run's files.
TEST_F(RunCopyTest, ACopyTakesNoTitlesPollutantOrRunFilesAndNamesItsWrittenFiles)
{
    run("UPDATE cotab SET RUNFILE = 'runs\\Base.inp', TITLEONE = 'Site A', TITLETWO = 'Stack B', "
        "POLLUTID = 'SO2', HALFLIFE = 3600, DCAYCOEFF = 0.0002, ERRORFIL = 'runs\\base.err', "
        "EVENTFIL = 'runs/Base_evt.inp', EVENTOPT = 'SOC', SAVEFILE = 'save1.sav', "
        "SAVEFILE2 = 'runs\\save2.sav', INITFILE = 'runs\\base.sav', DEBUGOPT = 1, "
        "DBGFL1 = 'runs\\model.dbg', MULTYRFIL = 'runs\\base.myr', SUMMFIL = 'base.sum', "
        "MULTYEAR = 'runs\\base_yr.sav' WHERE RUNID = '    3'");
    ASSERT_EQ(copy({"S1"}).error, "");

    const QSqlRecord row = runRow(target);
    for (const char* column : {"TITLEONE", "TITLETWO", "POLLUTID", "HALFLIFE", "DCAYCOEFF", "ERRORFIL",
                               "EVENTFIL", "EVENTOPT", "SAVEFILE", "SAVEFILE2", "INITFILE", "DEBUGOPT",
                               "DBGFL1", "MULTYRFIL"}) {
        EXPECT_TRUE(row.value(column).isNull()) << column << " " << row.value(column).toString().toStdString();
    }
    // The run file's base name is found without regard to case, although RUNFILE has Base and
    // these have base. Only that part is replaced: base_yr.sav becomes new_yr.sav, and a folder in
    // front is kept.
    EXPECT_EQ(row.value("SUMMFIL").toString(), "new.sum");
    EXPECT_EQ(row.value("MULTYEAR").toString(), "runs\\new_yr.sav");
    EXPECT_EQ(runRow("    3").value("SUMMFIL").toString(), "base.sum");
}

// A copy of a MULTI base run, made or an update (MULTIU), is no base run: it has no base
// file, so it must be neither locked nor an update until its own pollutant is chosen.
TEST_F(RunCopyTest, ACopyOfAMultiBaseRunIsNoBaseRun)
{
    for (const char* pollutant : {"MULTI", "MULTIU"}) {
        SCOPED_TRACE(pollutant);
        run(QString("UPDATE cotab SET POLLUTID = '%1', BASEFILE = 'runs\\base.nc1', "
                    "LastSuccessfulRun = '2024-05-01 10:00:00' WHERE RUNID = '    3'").arg(pollutant));
        // Each pass needs a fresh target, as the first one already holds a copy. Reassigning
        // target directs copy() to it.
        target = newRun(QString("runs\\copy%1.inp").arg(pollutant));
        ASSERT_EQ(copy({"S1"}).error, "");
        const QSqlRecord row = runRow(target);
        EXPECT_TRUE(row.value("POLLUTID").isNull());
        EXPECT_EQ(row.value("BASEFILE").toString(), "");
        EXPECT_FALSE(RunBase::IsMultiBaseRun(row));
        EXPECT_FALSE(RunBase::IsBaseRunUpdate(row));
    }
}

// A name that only begins with the run file's name is not named for the run: it keeps its
// whole name behind the copy's.
TEST_F(RunCopyTest, ANameThatOnlyBeginsWithTheRunsNameIsNotNamedForIt)
{
    // Here the whole name or the part before the dot equals the run file's base name, so it is
    // replaced outright: a gives new, and A.sav gives new.sav.
    run("UPDATE cotab SET RUNFILE = 'runs\\a.inp', SUMMFIL = 'a', MULTYEAR = 'A.sav' WHERE RUNID = '    3'");
    ASSERT_EQ(copy({"S1"}).error, "");
    const QSqlRecord row = runRow(target);
    EXPECT_EQ(row.value("SUMMFIL").toString(), "new");
    EXPECT_EQ(row.value("MULTYEAR").toString(), "new.sav");
    // In aermod.sum the a is followed by another letter, so the whole name is kept behind new2_.
    // In a_2.sav the underscore ends the base name, so only the a is replaced and new2_2.sav
    // results.
    run("UPDATE cotab SET SUMMFIL = 'aermod.sum', MULTYEAR = 'a_2.sav' WHERE RUNID = '    3'");
    target = newRun("runs\\new2.inp");
    ASSERT_EQ(copy({"S1"}).error, "");
    EXPECT_EQ(runRow(target).value("SUMMFIL").toString(), "new2_aermod.sum");
    EXPECT_EQ(runRow(target).value("MULTYEAR").toString(), "new2_2.sav");
}

// A receptor file left by a deleted run of the new RUNID, named by the copied run: the
// copy must not remove it before reading it.
TEST_F(RunCopyTest, AReceptorFileThatBearsTheNewNameStaysAsTheCopy)
{
    // Source and destination are now the same file. The two other receptor files show the
    // contrast: one is overwritten by run 3's file, the other removed, since the new run must not
    // pick up a deleted run's receptors.
    run("UPDATE cotab SET GDCFILNAM = 'rec\\4dca.dca' WHERE RUNID = '    3'");
    writeFixture(projectFile("rec/4dca.dca"), "kept receptors");
    writeFixture(projectFile("rec/4dpl.dpl"), "left by a deleted run");
    writeFixture(projectFile("rec/4bnd.bnd"), "left by a deleted run"); // its source is gone
    EXPECT_EQ(copy({"S1"}).error, "");
    EXPECT_EQ(runRow(target).value("GDCFILNAM").toString(), "rec\\4dca.dca");
    EXPECT_EQ(readAll(projectFile("rec/4dca.dca")), "kept receptors");
    EXPECT_EQ(readAll(projectFile("rec/4dpl.dpl")), "dpl");
    EXPECT_FALSE(QFileInfo::exists(projectFile("rec/4bnd.bnd")));
    EXPECT_FALSE(QFileInfo::exists(projectFile("rec/4dca.dca.copying")));
}

// The copy's buildings are the run's, whole, under the copy's own id: the definition file
// its building page loads, and a BPIP input of the same buildings and of the copy's own
// stacks where they stand (never the run's file, with stacks the copy lacks or has moved).
TEST_F(RunCopyTest, ACopyHasTheRunsBuildingsUnderItsOwnIdAndStacks)
{
    writeFixture(projectFile("bld/4bld.out"), "left by a deleted run 4");
    // The BPIP input of run 3 still has S1 at 1, so a file copied as it stands would differ from
    // the expected one.
    run("UPDATE source SET XS = 4000000 WHERE RUNID = '    3' AND SRCID = 'S1'");
    const RunCopyReport report = copy({"S3", "S1"});
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.buildingError, "");
    EXPECT_EQ(runRow(target).value("BUILDINGFL").toString(), "bld\\4bld.bld");
    QStringList copied = definition;
    // The first line of a definition file holds the name of its BPIP input, so it is the one line
    // that must change with the run.
    copied[0] = "'Building Definition:  bld\\4bld.bld'";
    EXPECT_EQ(lines("bld/4bld.bls"), copied);
    // S3 was picked but is not in run 3's BPIP input, and S2 is in it but was not picked, which
    // leaves S1 alone.
    EXPECT_EQ(lines("bld/4bld.bld"), bpipInputLines(copied, {stackOf(target, "S1")}));
    EXPECT_DOUBLE_EQ(stackOf(target, "S1").xs, 4000000);
    EXPECT_FALSE(QFileInfo::exists(projectFile("bld/4bld.out"))) << "no output of other buildings";
}

// Each case in turn changes run 3 and copies it into a run of its own.
TEST_F(RunCopyTest, ACopyOfBuildingsWithoutABpipInputOrOnlyOneHasTheBuildingsAllTheSame)
{
    struct Case
    {
        const char* name;
        const char* arrange; // SQL on run 3, or the file of run 3 to remove
        QStringList picked;
        bool hasInput; // the copy has a BPIP input file, which BUILDINGFL names
    };
    // The order of the cases matters, because changes to run 3 stay: the second sets BUILDINGFL
    // back to the .bld file, and the third, which only removes a file, needs that. In the third
    // the definition has to be made from the BPIP input.
    const Case kCases[] = {
        {"only the definition file named", "UPDATE cotab SET BUILDINGFL = 'bld\\3bld.bls' WHERE RUNID = '    3'",
         {"S3", "S1"}, false},
        {"no stack of its BPIP input copied", "UPDATE cotab SET BUILDINGFL = 'bld\\3bld.bld' WHERE RUNID = '    3'",
         {"S3"}, false},
        {"only its BPIP input file, as an imported run has", "bld/3bld.bls", {"S3", "S1"}, true},
    };
    // Run 4 exists from SetUp, so the copies become runs 5, 6 and 7. The counter is raised before
    // use and has to keep step with the RUNIDs, as the file names below are made from it.
    int number = 4;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (QString(c.arrange).startsWith("UPDATE")) {
            run(c.arrange);
        } else {
            QFile::remove(projectFile(c.arrange));
        }
        const QString copyId = newRun(QString("runs\\copy%1.inp").arg(++number));
        const RunCopyReport report = copyRun(db(), {"    3", copyId, c.picked, "PLANT1", env.filePath("project")});
        EXPECT_EQ(report.error + report.buildingError, "");
        const QString own = "bld\\" + copyId.trimmed() + "bld";
        EXPECT_EQ(runRow(copyId).value("BUILDINGFL").toString(), own + (c.hasInput ? ".bld" : ".bls"));
        const QStringList copied = lines(QString("bld/%1bld.bls").arg(number));
        ASSERT_EQ(copied.size(), definition.size());
        // The first line names the run's own file and is left out; the buildings themselves must
        // be equal.
        EXPECT_EQ(copied.mid(1), definition.mid(1));
        EXPECT_EQ(QFileInfo::exists(projectFile(QString("bld/%1bld.bld").arg(number))), c.hasInput);
    }
}

TEST_F(RunCopyTest, ARunWithoutBuildingsOrWithUnreadableOnesGivesACopyWithout)
{
    // With both files gone the run counts as having no buildings, even though BUILDINGFL still
    // names one. That is no error, and the copy's column is NULL.
    QFile::remove(projectFile("bld/3bld.bls"));
    QFile::remove(projectFile("bld/3bld.bld"));
    EXPECT_EQ(copy({"S1"}).buildingError, "");
    EXPECT_TRUE(runRow(target).value("BUILDINGFL").isNull());

    // A definition file that exists but cannot be read is reported, and the copy goes on without
    // buildings. BUILDINGFL names the .bld file, yet the .bls file beside it is the one read.
    writeFixture(projectFile("bld/3bld.bls"), "'building'\r\n");
    const QString next = newRun("runs\\next.inp");
    const RunCopyReport report = copyRun(db(), {"    3", next, {"S1"}, "PLANT1", env.filePath("project")});
    EXPECT_EQ(report.buildingError, "The buildings of run 3 could not be read (Incorrect Building File), so the "
                                    "new run has none.");
    EXPECT_TRUE(runRow(next).value("BUILDINGFL").isNull());
    EXPECT_FALSE(QFileInfo::exists(projectFile("bld/5bld.bls")));
}

TEST_F(RunCopyTest, ASourceThatFailsIsLeftOutAndReported)
{
    // The trigger is made after SetUp, so it meets only the copy's insert of S2. One refused
    // source goes to sourceErrors and leaves error empty, and the sources after it are still
    // copied.
    run("CREATE TRIGGER refuse BEFORE INSERT ON source WHEN NEW.SRCID = 'S2' "
        "BEGIN SELECT RAISE(ABORT, 'S2 refused'); END");
    const RunCopyReport report = copy({"S1", "S2", "S3"});
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.sourceErrors, QStringList{"S2 refused"});
    EXPECT_EQ(value("SELECT group_concat(SRCID, ',') FROM (SELECT SRCID FROM source WHERE RUNID = '    4' "
                    "ORDER BY RUNSRCID)"), "S1,S3");
}

TEST_F(RunCopyTest, AFailureLeavesTheNewRunAsItWas)
{
    // Gives the copy something to remove before it fails, so that the test sees whether the
    // removal is undone as well.
    addSource(target, "LEFTOVER");
    // Unlike a refused source, a refused deposition row ends the copy. The options, the sources
    // and the removal of the leftover must all be taken back, and no building file may remain.
    run("CREATE TRIGGER refuse BEFORE INSERT ON depos BEGIN SELECT RAISE(ABORT, 'no depos'); END");
    const QSqlRecord before = runRow(target);
    const RunCopyReport report = copy({"S1", "S2"});
    EXPECT_EQ(report.error, "no depos");
    EXPECT_EQ(runRow(target), before);
    EXPECT_EQ(value("SELECT group_concat(SRCID) FROM source WHERE RUNID = '    4'"), "LEFTOVER");
    EXPECT_FALSE(QFileInfo::exists(projectFile("bld/4bld.bld")));
}

TEST_F(RunCopyTest, LeftoverSourcesUnderTheNewIdGiveWayToTheCopy)
{
    addSource(target, "LEFTOVER");
    EXPECT_EQ(copy({"S2"}).error, "");
    EXPECT_EQ(value("SELECT group_concat(SRCID) FROM source WHERE RUNID = '    4'"), "S2");
    // Source, deposition row and hourly row of S2 make 3; a leftover source with its hourly row
    // would add 2.
    EXPECT_EQ(rowsOf(target), 3);
}

TEST_F(RunCopyTest, OptionsThatCannotBeCopiedStopTheCopy)
{
    // There is no run 42, so the copy ends at its first step. The message arrives in optionsError,
    // and neither sources nor a deposition row follow.
    const RunCopyReport report =
        copyRun(db(), {"   42", target, {"S1"}, "PLANT1", env.filePath("project")});
    EXPECT_EQ(report.optionsError, "Could not retrieve the record to copy");
    EXPECT_EQ(rowsOf(target), 0);
}

namespace {

// Rows of every table a run owns, for runs 1 and 2, each run with its own.
class RunDeleteTest : public RunLifeCycleTest
{
protected:
    void SetUp() override
    {
        RunLifeCycleTest::SetUp();
        for (const char* runId : {"    1", "    2"}) {
            const QString id = runId;
            addRun(*base, id, "MULTI");
            addSource(id, "S1");
            addSource(id, "S2");
            run("INSERT INTO depos (RUNID) VALUES ('" + id + "')");
            run("INSERT INTO mrun (mrunChemical, mrunscenID, mrunRunID) VALUES ('C', '1', '" + id
                + "')");
            // last_insert_rowid() gives the key of the mrun row just inserted on this connection,
            // so no other insert may come between the two statements. The same holds for mcrun and
            // mcstack below.
            run("INSERT INTO scenstack (sstackMRUNID) VALUES (last_insert_rowid())");
            run("INSERT INTO mcrun (mcrunChemical, mcrunser, mcrunRunID) VALUES ('C', '1', '"
                + id + "')");
            run("INSERT INTO mcstack (mcstackMCRUNID) VALUES (last_insert_rowid())");
            run("INSERT INTO srcbuild (RUNSRCID, KEYWORD, BVALUES) SELECT RUNSRCID, 'BUILDHGT', '36*10' "
                "FROM source WHERE RUNID = '" + id + "' AND SRCID = 'S1'");
            run("INSERT INTO srcgroup (RUNID, GRPID, MEMBER) VALUES ('" + id + "', 'G2', 'S2')");
            run("INSERT INTO keyline (RUNID, PATHWAY, KEYWORD, PARAMS) VALUES ('" + id + "', 'ME', 'DAYRANGE', '1-10')");
        }
        // This row belongs to no run and must outlive the deletion of either.
        run("INSERT INTO grids (grid_id, x, y) VALUES ('G', 1, 2)");
    }

    // Rows per table, in the tables' order, of one run.
    QList<int> rowsOf(const QString& runId)
    {
        // The child tables of a source have no RUNID, so their rows are counted through the run's
        // sources. Likewise scenstack and mcstack are reached through their mrun and mcrun rows.
        const QString bySource = "(SELECT RUNSRCID FROM source WHERE RUNID = '" + runId + "')";
        QList<int> counts;
        for (const QString& statement :
             {"SELECT COUNT(*) FROM cotab WHERE RUNID = '" + runId + "'",
              "SELECT COUNT(*) FROM source WHERE RUNID = '" + runId + "'",
              "SELECT COUNT(*) FROM srchour WHERE RUNSRCID IN " + bySource,
              "SELECT COUNT(*) FROM srcdeps WHERE RUNSRCID IN " + bySource,
              "SELECT COUNT(*) FROM srcverts WHERE RUNSRCID IN " + bySource,
              "SELECT COUNT(*) FROM depos WHERE RUNID = '" + runId + "'",
              "SELECT COUNT(*) FROM mrun WHERE mrunRunID = '" + runId + "'",
              "SELECT COUNT(*) FROM scenstack JOIN mrun ON sstackMRUNID = mrunID "
              "WHERE mrunRunID = '" + runId + "'",
              "SELECT COUNT(*) FROM mcrun WHERE mcrunRunID = '" + runId + "'",
              "SELECT COUNT(*) FROM mcstack JOIN mcrun ON mcstackMCRUNID = mcrunID "
              "WHERE mcrunRunID = '" + runId + "'",
              "SELECT COUNT(*) FROM srcbuild WHERE RUNSRCID IN " + bySource,
              "SELECT COUNT(*) FROM srcgroup WHERE RUNID = '" + runId + "'",
              "SELECT COUNT(*) FROM keyline WHERE RUNID = '" + runId + "'"}) {
            counts << value(statement).toInt();
        }
        return counts;
    }
    // Counts whole tables, whatever run or parent a row belongs to, and so also shows a loss
    // outside the run under test.
    int totalRows()
    {
        int total = 0;
        for (const QString& table : kRunBaseTables) {
            total += value("SELECT COUNT(*) FROM " + table).toInt();
        }
        return total;
    }
};

// Two sources give 2 for source and its three child tables; srcbuild has a row for S1 only. The
// order is that of the statements in rowsOf, so a table added there needs its number at the same
// place here.
const QList<int> kRunRows = {1, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1};

} // namespace

TEST_F(RunDeleteTest, DeletingARunRemovesEveryRowItOwnsAndNothingElse)
{
    ASSERT_EQ(rowsOf("    2"), kRunRows);
    EXPECT_EQ(deleteRun(db(), "    2"), "");
    EXPECT_EQ(rowsOf("    2"), QList<int>(kRunRows.size(), 0));
    // Run 1 has the same set of rows, so a deletion that misses its condition on the RUNID in one
    // table shows here.
    EXPECT_EQ(rowsOf("    1"), kRunRows);
    EXPECT_EQ(value("SELECT COUNT(*) FROM grids").toInt(), 1);
}

TEST_F(RunDeleteTest, TheRunIdIsComparedExactly)
{
    const int before = totalRows();
    // An unpadded number matches no run. That is not an error, but nothing may be deleted, in the
    // child tables either.
    EXPECT_EQ(deleteRun(db(), "2"), "");
    EXPECT_EQ(totalRows(), before);
}

TEST_F(RunDeleteTest, AFailureInTheMiddleLeavesTheRunBaseAsItWas)
{
    // Each table in turn refuses its deletion.
    for (const char* table : {"srcverts", "scenstack", "source", "mrun", "mcstack", "cotab"}) {
        SCOPED_TRACE(table);
        // Counted anew in each pass, before the trigger is made. The tables refuse at different
        // points of the deletion, and wherever it stops, the rows already deleted must be back.
        const int before = totalRows();
        run(QString("CREATE TRIGGER refuse BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, "
                    "'injected'); END")
                .arg(table));
        EXPECT_EQ(deleteRun(db(), "    2"), "injected");
        EXPECT_EQ(value("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(rowsOf("    2"), kRunRows);
        EXPECT_EQ(totalRows(), before);
        // The next pass creates a trigger of the same name, which SQLite would refuse while this
        // one exists.
        run("DROP TRIGGER refuse");
    }
}

TEST_F(RunLifeCycleTest, ARunMarkedNotRunHasNoSuccessfulRun)
{
    addRun(*base, "    1", "MULTI");
    run("UPDATE cotab SET LastSuccessfulRun = '2024-05-01 10:00:00'");
    EXPECT_EQ(markRunNotRun(db(), "    1"), "");
    // The mark is a fixed early date, not NULL, so code that looks for runs without a success has
    // to handle both: a new run has NULL here.
    EXPECT_EQ(runRow("    1").value("LastSuccessfulRun").toString(), "2010-01-01 00:00:00");
}
