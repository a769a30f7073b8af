// Whether a run's input file is older than its pages: each change of what the writer reads
// after Create Input File is caught, across a reopening of the run base, and nothing the
// program itself writes (the input, a run's end) or a hand edit of the file counts.

#include "aermodinput/inputage.h"

#include "projectdb/runchanges.h"
#include "runinputfixture.h"

#include <QFile>

#include <functional>

namespace {

const Columns kStack = {{"XS", 0},       {"YS", 0},       {"ZS", 0},     {"HT", 30},
                        {"MEMISS", 12.5}, {"STTEMP", 400}, {"STVEL", 10}, {"STDIA", 2}};

// Reopens the run base as the program connects to it: open, verify, attach.
void reopen(RunBase& runbase)
{
    const QString name = runbase.databaseName();
    runbase.close();
    ASSERT_TRUE(runbase.open(name)) << runbase.lastError().toStdString();
    ASSERT_TRUE(runbase.VerifyRunBase(name)) << runbase.lastError().toStdString();
}

void sql(RunFixture& run, const QString& statement)
{
    QSqlQuery query(run.runbase->database());
    EXPECT_TRUE(query.exec(statement)) << statement.toStdString() << ": " << query.lastError().text().toStdString();
}

void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// AERMOD's own wind categories but the first one's bound, in one post as the page makes it.
void setWindCategories(RunFixture& run, const QString& first)
{
    sql(run, "UPDATE cotab SET WINDCAT1 = " + first
                 + ", WINDCAT2 = 3.09, WINDCAT3 = 5.14, WINDCAT4 = 8.23, WINDCAT5 = 10.8 WHERE RUNID = '    1'");
}

bool isOlder(RunFixture& run)
{
    return isInputOlderThanPages(run.runbase->database(), run.projectDir(), RunFixture::kRunId, "runs\\one.inp");
}

// A run whose input holds a stack, a discrete receptor file and the plant's background.
void makeRun(RunFixture& run)
{
    addRun(*run.runbase, "    2");
    run.insert("plant.plant", {{"ID", "PL1"}});
    run.setCotab({{"PLANT", "PL1"}, {"BKGFLAG", "ANNUAL"}, {"GDCFILNAM", "rec\\one.dca"}, {"TITLEONE", "First"}});
    run.insert("plant.bckval", {{"PLANT_ID", "PL1"}, {"CHEM", "SO2"}, {"MON", 17}, {"MON1", 12.5}});
    run.writeFile("rec/one.dca", "     100.0     200.0\r\n");
    setModified(run.path("rec/one.dca"), QDateTime::currentDateTimeUtc().addSecs(-3600));
    run.addSource("STK1", "POINT", kStack);
}

} // namespace

TEST(InputAge, ChangesAfterCreateInputFileMakeTheInputOlder)
{
    struct Case
    {
        const char* name;
        std::function<void(RunFixture&)> change;
        bool isOlder;
    };
    const Case kCases[] = {
        {"nothing", [](RunFixture&) {}, false},
        {"title on Control Specs", [](RunFixture& run) { run.setCotab({{"TITLEONE", "Second"}}); }, true},
        {"emission rate", [](RunFixture& run) { run.setSource("STK1", "MEMISS", 20); }, true},
        {"a new source", [](RunFixture& run) { run.addSource("STK2", "POINT", kStack); }, true},
        {"particle sizes",
         [](RunFixture& run) {
             run.insert("srcdeps", {{"RUNSRCID", run.sourceValue("STK1", "RUNSRCID")}, {"PDIAM", 1}, {"PMASSF", 1}, {"PDENS", 1}});
         },
         true},
        {"the plant's background of the run's pollutant",
         [](RunFixture& run) { sql(run, "UPDATE plant.bckval SET MON1 = 13 WHERE CHEM = 'SO2'"); }, true},
        {"the plant's background of another pollutant",
         [](RunFixture& run) {
             run.insert("plant.bckval", {{"PLANT_ID", "PL1"}, {"CHEM", "NO2"}, {"MON", 17}, {"MON1", 1}});
         },
         false},
        {"the receptor file saved again",
         [](RunFixture& run) { setModified(run.path("rec/one.dca"), QDateTime::currentDateTimeUtc().addSecs(60)); },
         true},
        {"the title stored again as it was",
         [](RunFixture& run) {
             sql(run, "UPDATE cotab SET TITLEONE = TITLEONE");
             run.setCotab({{"TITLEONE", "First"}});
         },
         false},
        {"AERMOD's wind categories filled in by the Meteorology page",
         [](RunFixture& run) { setWindCategories(run, "1.54"); }, false},
        {"wind categories of the run's own", [](RunFixture& run) { setWindCategories(run, "2"); }, true},
        {"a finished run's stamps",
         [](RunFixture& run) {
             run.setCotab({{"LastRunEnd", "2026-01-15 10:00:00"}, {"LastSuccessfulRun", "2026-01-15 10:00:00"},
                           {"LastSuccessfulModel", "AERMOD"}});
         },
         false},
        {"another run's title", [](RunFixture& run) { run.setCotab({{"TITLEONE", "Other"}}, "    2"); }, false},
        {"a hand edit of the input file",
         [](RunFixture& run) { run.writeFile("runs/one.inp", run.runFile() + "** edited\r\n"); }, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunFixture run;
        makeRun(run);
        EXPECT_FALSE(isOlder(run)) << "no input file yet";
        ASSERT_TRUE(run.write().isWritten);
        EXPECT_FALSE(isOlder(run)) << "a fresh input file";
        reopen(*run.runbase);
        c.change(run);
        EXPECT_EQ(isOlder(run), c.isOlder);
        reopen(*run.runbase);
        EXPECT_EQ(isOlder(run), c.isOlder) << "after a restart";
        setModified(run.path("rec/one.dca"), QDateTime::currentDateTimeUtc().addSecs(-60));
        ASSERT_TRUE(run.write().isWritten);
        EXPECT_FALSE(isOlder(run)) << "created again";
    }
}

// A run base of an earlier version gets the table when verified. An input file created before
// counts as matching (nothing tells when it was made) until Create Input File makes it again.
TEST(InputAge, AnEarlierRunBaseIsWatchedOnceVerified)
{
    RunFixture run;
    makeRun(run);
    ASSERT_TRUE(run.write().isWritten);
    sql(run, "DROP TABLE runstamp");
    reopen(*run.runbase);
    run.setCotab({{"TITLEONE", "Second"}});
    EXPECT_FALSE(isOlder(run));
    ASSERT_TRUE(run.write().isWritten);
    run.setCotab({{"TITLEONE", "Third"}});
    EXPECT_TRUE(isOlder(run));

    // Without the table nothing is watched and every write still goes through.
    sql(run, "DROP TABLE runstamp");
    const QString name = run.runbase->databaseName();
    run.runbase->close();
    ASSERT_TRUE(run.runbase->open(name));
    run.setCotab({{"TITLEONE", "Fourth"}});
    run.setSource("STK1", "MEMISS", 3);
    EXPECT_FALSE(isOlder(run));
}

// Each change counts once, and a deleted run takes its stamp along.
TEST(InputAge, EachChangeCountsOnceAndADeletedRunTakesItsStampAlong)
{
    RunFixture run;
    makeRun(run);
    ASSERT_TRUE(run.write().isWritten);
    const auto changes = [&run] {
        const std::optional<RunStamp> stamp = readRunStamp(run.runbase->database(), RunFixture::kRunId);
        return stamp ? stamp->changes : -1;
    };
    const qint64 created = changes();
    run.setCotab({{"TITLEONE", "Second"}});
    run.setSource("STK1", "MEMISS", 20);
    EXPECT_EQ(changes(), created + 2);
    sql(run, "DELETE FROM source");
    sql(run, "DELETE FROM cotab WHERE RUNID = '    1'");
    EXPECT_FALSE(readRunStamp(run.runbase->database(), RunFixture::kRunId).has_value());
}

// The plant base is one file for the run bases of its folder: a background value changed
// while another run base is open makes the input older all the same, as does one changed
// through this run base; a value the run does not read, or one stored again as it was, does
// not.
TEST(InputAge, BackgroundChangedThroughAnotherRunBaseMakesTheInputOlder)
{
    struct Case
    {
        const char* name;
        QStringList statements;
        bool isOlder;
    };
    const QString addRow = "INSERT INTO plant.bckval (PLANT_ID, CHEM, MON, MON1) VALUES ('%1', '%2', %3, 1)";
    const Case kCases[] = {
        {"the run's pollutant's value", {"UPDATE plant.bckval SET MON1 = 13 WHERE CHEM = 'SO2'"}, true},
        {"a value of the run's pollutant added", {addRow.arg("PL1", "SO2").arg(18)}, true},
        {"a value of the run's pollutant deleted",
         {addRow.arg("PL1", "SO2").arg(18), "DELETE FROM plant.bckval WHERE MON = 18"}, true},
        {"another pollutant's value", {addRow.arg("PL1", "NO2").arg(17)}, false},
        {"another plant's value", {"INSERT INTO plant.plant (ID) VALUES ('PL2')", addRow.arg("PL2", "SO2").arg(17)}, false},
        {"a value stored again as it was", {"UPDATE plant.bckval SET MON1 = MON1"}, false},
    };
    for (const bool isOtherRunBase : {true, false}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (isOtherRunBase ? ", through another run base" : ", through this one"));
            RunFixture run;
            makeRun(run);
            ASSERT_TRUE(run.write().isWritten);
            const std::unique_ptr<RunBase> other = makeRunBase(run.env.filePath("databases"), "other");
            ASSERT_TRUE(addRun(*other, RunFixture::kRunId));
            for (const QString& statement : c.statements) {
                QSqlQuery change((isOtherRunBase ? *other : *run.runbase).database());
                ASSERT_TRUE(change.exec(statement)) << change.lastError().text().toStdString();
            }
            EXPECT_EQ(isOlder(run), c.isOlder);
            reopen(*run.runbase);
            EXPECT_EQ(isOlder(run), c.isOlder) << "after a restart";
            ASSERT_TRUE(run.write().isWritten);
            EXPECT_FALSE(isOlder(run)) << "created again";
        }
    }
}

// A plant base of an earlier version gets its count when a run base that uses it is
// verified; an input file created before counts as matching until it is created again.
TEST(InputAge, AnEarlierPlantBaseIsCountedOnceVerified)
{
    RunFixture run;
    makeRun(run);
    ASSERT_TRUE(run.write().isWritten);
    for (const char* statement : {"DROP TRIGGER plant.bckstamp_insert", "DROP TRIGGER plant.bckstamp_update",
                                  "DROP TRIGGER plant.bckstamp_delete", "DROP TABLE plant.bckstamp",
                                  "ALTER TABLE runstamp DROP COLUMN PLANTCHANGES"}) {
        sql(run, statement);
    }
    reopen(*run.runbase);
    sql(run, "UPDATE plant.bckval SET MON1 = 13");
    EXPECT_FALSE(isOlder(run));
    ASSERT_TRUE(run.write().isWritten);
    const std::unique_ptr<RunBase> other = makeRunBase(run.env.filePath("databases"), "other");
    QSqlQuery change(other->database());
    ASSERT_TRUE(change.exec("UPDATE plant.bckval SET MON1 = 14"));
    EXPECT_TRUE(isOlder(run));
}

// Create Input File records the digest of the bytes it wrote; a runstamp table of an earlier
// version gets the column when the run base is verified, and its inputs count as not recorded
// until they are created again.
TEST(InputAge, TheDigestOfTheWrittenInputIsRecordedAlsoInAnEarlierRunBase)
{
    RunFixture run;
    makeRun(run);
    ASSERT_TRUE(run.write().isWritten);
    const QByteArray written = fileDigest(run.path("runs/one.inp"));
    ASSERT_EQ(written.size(), 64);
    EXPECT_EQ(readRunStamp(run.runbase->database(), RunFixture::kRunId)->inputDigest, written);

    sql(run, "ALTER TABLE runstamp DROP COLUMN INPUTDIGEST");
    reopen(*run.runbase);
    EXPECT_EQ(readRunStamp(run.runbase->database(), RunFixture::kRunId)->inputDigest, QByteArray());
    EXPECT_FALSE(isOlder(run));
    run.writeFile("runs/one.inp", "CO STARTING\r\n");
    ASSERT_TRUE(run.write().isWritten);
    EXPECT_EQ(readRunStamp(run.runbase->database(), RunFixture::kRunId)->inputDigest,
              fileDigest(run.path("runs/one.inp")));
}
