// The scenario AERMOD re-runs with the public-AERMOD and scenario-build stand-ins: the edited
// input of the single re-run, its completion and failures, the batch over workers, and the
// refusal and termination of a running re-run.

#include "../runs/programfolder.h"
#include "aermodcase.h"
#include "appstate/statusrows.h"
#include "scenarios/scenarioreruns.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kLongestRunMs = 60000; // a bound for a stuck program, not a timing

// A scenario's input as the public AERMOD takes it, with a post file of the base run's.
QByteArray scenarioInput(const QByteArray& averagingTimes)
{
    return "CO STARTING\r\n   TITLEONE Scenario\r\n   MODELOPT CONC FLAT\r\n   AVERTIME " + averagingTimes
        + "\r\n   POLLUTID OTHER\r\n   RUNORNOT NOT\r\nCO FINISHED\r\n"
          "SO STARTING\r\n   LOCATION STK1 POINT 500.0 500.0 0.0\r\n"
          "   SRCPARAM STK1 10.0 30.0 400.0 15.0 2.0\r\n   SRCGROUP ALL\r\nSO FINISHED\r\n"
          "RE STARTING\r\n   INCLUDED rec/grid.rou\r\nRE FINISHED\r\n"
          "ME STARTING\r\n   SURFFILE C:\\data\\site.sfc\r\n   PROFFILE met/site.pfl\r\n"
          "   SURFDATA 99999 2024\r\n   UAIRDATA 99999 2024\r\n   PROFBASE 0.0 METERS\r\n"
          "   STARTEND 24 01 01 01 24 01 02 24\r\nME FINISHED\r\n"
          "OU STARTING\r\n   RECTABLE 1 FIRST\r\n   POSTFILE 24 ALL PLOT runs/base_24.pst\r\n"
          "   NOHEADER ALL\r\nOU FINISHED\r\n";
}

class ScenarioRerunsTest : public testing::Test
{
protected:
    ScenarioRerunsTest()
        : programs(env), reruns({[this](const QString& text) { return rows.StatusAdd(text); },
                                 [this](const QString& text) { return rows.StatusRemove(text); },
                                 [this](const QString& oldText, const QString& newText) {
                                     return rows.StatusReplace(oldText, newText);
                                 }})
    {
        switches.set("STANDIN_RECORD_FILE", env.filePath("starts.txt").toUtf8());
        writeShortMet(project("met"), "site");
        writeFixture(project("rec/grid.rou"), "RE DISCCART 100.0 200.0\r\n");
        writeFixture(project("runs/base.nc1"), "netCDF");
        for (const char* name : {"S01", "S02", "S03"}) {
            writeFixture(project(QStringLiteral("sruns/%1.ain").arg(name)), scenarioInput("1 24 PERIOD"));
        }
        setup = {programs.path(), env.filePath("project"), "A21112", "runs\\base.nc1"};
    }

    QString project(const QString& name) const { return env.filePath("project/" + name); }

    void waitForEnd()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !reruns.isActive(); }, kLongestRunMs));
    }

    QStringList starts() const { return recordedStarts(env.filePath("starts.txt")); }
    QStringList status() const { return {rows.row(0), rows.row(1)}; }

    TestEnvironment env;
    ProgramFolder programs;
    StandinSwitches switches;
    StatusRows rows;
    ScenarioReruns reruns;
    RerunSetup setup;
};

// Re-runs by the public AERMOD where this machine has it, by its stand-in otherwise.
class ScenarioRerunsPublic : public ScenarioRerunsTest
{
};

} // namespace

TEST(ScenarioRerunPlotFiles, LinesForTheKnownAveragingTimesThatHaveNone)
{
    struct Case
    {
        const char* name;
        QStringList lines;
        QString base;
        QStringList expected;
    };
    const QStringList ou{"OU STARTING", "   NOHEADER ALL", "OU FINISHED"};
    const Case kCases[] = {
        // A first-high plot gets a RECTABLE of its period where none lists rank 1.
        {"1, 3 and PERIOD",
         QStringList{"CO STARTING", "   AVERTIME 1 3 PERIOD "} + ou,
         "S01",
         {"CO STARTING", "   AVERTIME 1 3 PERIOD ", "OU STARTING", "   RECTABLE 1 FIRST",
          "   PLOTFILE 1 ALL 1ST S01_1.plt", "   PLOTFILE PERIOD ALL S01_PERIOD.plt", "   NOHEADER ALL",
          "OU FINISHED"}},
        {"a table of every period that lists rank 1",
         QStringList{"CO STARTING", "   AVERTIME 1 24", "OU STARTING", "   RECTABLE ALLAVE 1ST-3RD",
                     "   NOHEADER ALL", "OU FINISHED"},
         "S01",
         {"CO STARTING", "   AVERTIME 1 24", "OU STARTING", "   RECTABLE ALLAVE 1ST-3RD",
          "   PLOTFILE 1 ALL 1ST S01_1.plt", "   PLOTFILE 24 ALL 1ST S01_24.plt", "   NOHEADER ALL",
          "OU FINISHED"}},
        {"an existing plot file and a name with a blank",
         QStringList{"CO STARTING", "   AVERTIME 24 ANNUAL"} + ou + QStringList{"   PLOTFILE 24 ALL 1ST x.plf"},
         "S1_Sulfur dioxide",
         {"CO STARTING", "   AVERTIME 24 ANNUAL", "OU STARTING",
          "   PLOTFILE ANNUAL ALL \"S1_Sulfur dioxide_ANNUAL.plt\"", "   NOHEADER ALL", "OU FINISHED",
          "   PLOTFILE 24 ALL 1ST x.plf"}},
        {"no OU FINISHED line", {"CO STARTING", "   AVERTIME 24"}, "S01",
         {"CO STARTING", "   AVERTIME 24", "   RECTABLE 24 FIRST", "   PLOTFILE 24 ALL 1ST S01_24.plt"}},
        {"AVERTIME on the first line counts not", {"   AVERTIME 24", "OU FINISHED"}, "S01",
         {"   AVERTIME 24", "OU FINISHED"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withRerunPlotFiles(c.lines, c.base), c.expected);
    }
}

TEST_F(ScenarioRerunsPublic, SingleRerunBringsBackItsOutputAndPlotFiles)
{
    const bool isPublic = programs.installModel("aermod", "aermod_standin", "aermod");
    ASSERT_TRUE(reruns.startSingle(setup, "S01"));
    EXPECT_EQ(status(), (QStringList{"AERMOD is running", ""}));
    waitForEnd();

    EXPECT_EQ(env.prompter().texts(), QStringList{"AERMOD completed execution of S01"});
    if (!isPublic) {
        EXPECT_EQ(starts(), QStringList{"aermod|runs/S01.ain|runs/S01.aou|" + project("sruns/1")});
    }
    EXPECT_TRUE(readAll(project("sruns/S01.aou")).contains("*** AERMOD Finishes Successfully ***"));
    // The plot files the re-run adds, and the base run's post file under the scenario's name.
    for (const char* file : {"S01_1.plt", "S01_24.plt", "S01_PERIOD.plt", "S01_base_24.pst"}) {
        EXPECT_GT(QFileInfo(project("sruns/") + file).size(), 0) << file;
    }
    EXPECT_FALSE(QDir(project("sruns/1")).exists());
    EXPECT_EQ(status(), (QStringList{"", ""}));
}

TEST_F(ScenarioRerunsTest, FailedRerunsKeepTheirFolderAndBringNothingBack)
{
    programs.install("aermod_standin", "aermod");
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> switches;
        QString reason;
    };
    const Case kCases[] = {
        {"exit code", {{"STANDIN_EXIT_CODE", "3"}}, "The program ended with exit code 3."},
        {"crash", {{"STANDIN_CRASH", "1"}}, "The program crashed (exit code 139)."},
        {"exit 0 without output", {{"STANDIN_NO_OUTPUT", "1"}}, "AERMOD wrote no output file "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StandinSwitches failure;
        for (const auto& [name, value] : c.switches) {
            failure.set(name, value);
        }
        // An output of an earlier run is not taken for this one's.
        writeFixture(project("sruns/1/runs/S01.aou"), "earlier");
        env.prompter().clear();
        ASSERT_TRUE(reruns.startSingle(setup, "S01"));
        waitForEnd();
        ASSERT_EQ(env.prompter().texts().size(), 1);
        const QStringList message = env.prompter().texts().first().split('\n');
        EXPECT_EQ(message.value(0), "The AERMOD run did not complete successfully.");
        EXPECT_TRUE(message.value(1).startsWith(c.reason)) << message.join('|').toStdString();
        EXPECT_EQ(message.last(), "The files of the re-run of S01 are kept in " + project("sruns/1"));
        EXPECT_FALSE(QFileInfo::exists(project("sruns/S01.aou")));
        EXPECT_EQ(status(), (QStringList{"", ""}));
    }
    // The folder stays with the edited input, its control file and its copies.
    EXPECT_EQ(readAll(project("sruns/1/aerrun.cnt")),
              "sruns/1/runs/S01.ain\r\nsruns/1/runs/S01.aou\r\nruns/base.nc1\r\n");
    const QByteArray edited = readAll(project("sruns/1/runs/S01.ain"));
    for (const char* line : {"   RUNORNOT RUN\r\n", "   SURFFILE met/site.sfc\r\n", "   INCLUDED ../../rec/grid.rou\r\n",
                             "   POSTFILE 24 ALL PLOT runs/S01_base_24.pst\r\n",
                             "   PLOTFILE 1 ALL 1ST S01_1.plt\r\n   RECTABLE 24 FIRST\r\n"
                             "   PLOTFILE 24 ALL 1ST S01_24.plt\r\n   PLOTFILE PERIOD ALL S01_PERIOD.plt\r\n"
                             "   NOHEADER ALL\r\n"}) {
        EXPECT_TRUE(edited.contains(line)) << line;
    }
    EXPECT_EQ(readAll(project("sruns/1/met/site.sfc")), readAll(project("met/site.sfc")));
    EXPECT_EQ(readAll(project("sruns/S01.ain")), scenarioInput("1 24 PERIOD")); // the scenario's own stays
}

// The public AERMOD ends with exit code 0 after refusing an input: its words tell.
TEST_F(ScenarioRerunsPublic, RerunAermodRefusedShowsItsFatalLines)
{
    programs.installModel("aermod", "aermod_standin", "aermod");
    writeFixture(project("sruns/S01.ain"), scenarioInput("1 24 PERIOD").replace("   SRCGROUP ALL\r\n",
                                                                             "   SRCGROUP G1 STK9\r\n   SRCGROUP ALL\r\n"));
    ASSERT_TRUE(reruns.startSingle(setup, "S01"));
    waitForEnd();
    ASSERT_EQ(env.prompter().texts().size(), 1);
    const QStringList message = env.prompter().texts().first().split('\n');
    EXPECT_EQ(message.value(0), "The AERMOD run did not complete successfully.");
    EXPECT_TRUE(message.value(1).startsWith("SO E224")) << message.join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(project("sruns/S01.aou")));
    EXPECT_TRUE(QFileInfo::exists(project("sruns/1/runs/S01.aou")));
}

TEST_F(ScenarioRerunsTest, TheScenarioBuildRunsWhereItIsInstalled)
{
    programs.install("aermod_standin", "aermod");
    programs.install("plinth_standin", "Plinth_A21112");
    ASSERT_TRUE(reruns.startSingle(setup, "S01"));
    waitForEnd();
    EXPECT_EQ(starts(), QStringList{"Plinth_A21112|1|" + env.filePath("project")});
    EXPECT_TRUE(readAll(project("sruns/S01.aou")).startsWith("Plinth stand-in output of sruns/1/runs/S01.ain"));
    EXPECT_EQ(env.prompter().lastText(), "AERMOD completed execution of S01");
}

TEST_F(ScenarioRerunsTest, BatchDealsTheRunsAndCountsOnlyThoseThatCompleted)
{
    programs.install("aermod_standin", "aermod");
    StandinSwitches failure{{"STANDIN_FAIL_NAME", "S02"}, {"STANDIN_EXIT_CODE", "5"}};
    ASSERT_TRUE(reruns.startBatch(setup, {"S01", "S02", "S03"}, 2));
    EXPECT_EQ(status(), (QStringList{"AERMOD is running", ""}));
    waitForEnd();

    QStringList started = starts();
    started.sort();
    EXPECT_EQ(started, (QStringList{"aermod|runs/S01.ain|runs/S01.aou|" + project("sruns/1"),
                                    "aermod|runs/S02.ain|runs/S02.aou|" + project("sruns/2"),
                                    "aermod|runs/S03.ain|runs/S03.aou|" + project("sruns/2")}));
    for (const char* file : {"S01.aou", "S03.aou", "S01_base_24.pst", "S03_base_24.pst"}) {
        EXPECT_GT(QFileInfo(project("sruns/") + file).size(), 0) << file;
    }
    EXPECT_EQ(readAll(project("sruns/S03.ain")), scenarioInput("1 24 PERIOD"));
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"These runs did not complete:\nsruns/S02.aou: The AERMOD run did not complete "
                          "successfully.\nThe program ended with exit code 5."});
    EXPECT_EQ(status(), (QStringList{"Total of 2 runs have been completed", ""}));
    EXPECT_FALSE(QDir(project("sruns/1")).exists());
    EXPECT_FALSE(QDir(project("sruns/2")).exists());

    EXPECT_TRUE(reruns.endBatchStatus());
    EXPECT_EQ(status(), (QStringList{"", ""}));
}

TEST_F(ScenarioRerunsTest, ARunningRerunRefusesASecondStartAndATerminatedOneIsNotDone)
{
    programs.install("aermod_standin", "aermod");
    StandinSwitches slow{{"STANDIN_RUN_MS", "60000"}};
    ASSERT_TRUE(reruns.startSingle(setup, "S01"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return reruns.isStillActive(1); }, kLongestRunMs));
    EXPECT_FALSE(reruns.startBatch(setup, {"S02"}, 1));
    EXPECT_FALSE(reruns.startSingle(setup, "S02"));
    EXPECT_EQ(env.prompter().texts(),
              QStringList(2, "A scenario run is still in progress. Wait until it has ended."));

    reruns.terminate(1);
    waitForEnd();
    EXPECT_EQ(env.prompter().texts().size(), 2); // no completion is reported
    EXPECT_FALSE(QFileInfo::exists(project("sruns/S01.aou")));
    EXPECT_TRUE(QDir(project("sruns/1")).exists());
}

TEST_F(ScenarioRerunsTest, NothingStartsWithoutTheBaseFileOrARun)
{
    programs.install("aermod_standin", "aermod");
    EXPECT_FALSE(reruns.startBatch(setup, {}, 3));
    setup.baseFile = "runs\\missing.nc1";
    EXPECT_FALSE(reruns.startSingle(setup, "S01"));
    EXPECT_FALSE(reruns.startBatch(setup, {"S01"}, 3));
    // Stored with a backslash, the base file is named as this system writes paths.
    const QString missing = "The base file runs/missing.nc1 is not available at the specified location! "
                            "Run is not submitted";
    EXPECT_EQ(env.prompter().texts(), (QStringList{"No runs have been selected!", missing, missing}));
    EXPECT_TRUE(starts().isEmpty());
    EXPECT_FALSE(reruns.isActive());
}
