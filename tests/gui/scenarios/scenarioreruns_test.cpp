// The scenario AERMOD re-runs with the public-AERMOD and scenario-build stand-ins: the edited
// input of the single re-run, its completion and failures, the batch over workers, and the
// refusal and termination of a running re-run.

#include "../runs/programfolder.h"
#include "appstate/statusrows.h"
#include "scenarios/scenarioreruns.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kLongestRunMs = 60000; // a bound for a stuck program, not a timing

QByteArray scenarioInput(const QByteArray& averagingTimes)
{
    return "CO STARTING\r\n   AVERTIME " + averagingTimes + "\r\n   RUNORNOT NOT\r\nCO FINISHED\r\n"
           "RE STARTING\r\n   INCLUDED rec/grid.rou\r\nRE FINISHED\r\n"
           "ME STARTING\r\n   SURFFILE C:\\data\\site.sfc\r\n   PROFFILE met/site.pfl\r\n"
           "   STARTEND 16 01 01 01 16 01 02 24\r\nME FINISHED\r\n"
           "OU STARTING\r\n   RECTABLE 1 FIRST\r\n   NOHEADER ALL\r\nOU FINISHED\r\n";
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
        writeFixture(project("met/site.sfc"), "surface");
        writeFixture(project("met/site.pfl"), "profile");
        writeFixture(project("rec/grid.rou"), "   DISCCART 1 2\r\n");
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
        {"1, 3 and PERIOD",
         QStringList{"CO STARTING", "   AVERTIME 1 3 PERIOD "} + ou,
         "S01",
         {"CO STARTING", "   AVERTIME 1 3 PERIOD ", "OU STARTING", "   PLOTFILE 1 ALL 1ST S01_1.plt",
          "   PLOTFILE PERIOD ALL S01_PERIOD.plt", "   NOHEADER ALL", "OU FINISHED"}},
        {"an existing plot file and a name with a blank",
         QStringList{"CO STARTING", "   AVERTIME 24 ANNUAL"} + ou + QStringList{"   PLOTFILE 24 ALL 1ST x.plf"},
         "S1_Sulfur dioxide",
         {"CO STARTING", "   AVERTIME 24 ANNUAL", "OU STARTING",
          "   PLOTFILE ANNUAL ALL \"S1_Sulfur dioxide_ANNUAL.plt\"", "   NOHEADER ALL", "OU FINISHED",
          "   PLOTFILE 24 ALL 1ST x.plf"}},
        {"no OU FINISHED line", {"CO STARTING", "   AVERTIME 24"}, "S01",
         {"CO STARTING", "   AVERTIME 24", "   PLOTFILE 24 ALL 1ST S01_24.plt"}},
        {"AVERTIME on the first line counts not", {"   AVERTIME 24", "OU FINISHED"}, "S01",
         {"   AVERTIME 24", "OU FINISHED"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withRerunPlotFiles(c.lines, c.base), c.expected);
    }
}

TEST_F(ScenarioRerunsTest, SingleRerunWithThePublicAermodBringsBackItsOutputAndPlotFiles)
{
    programs.install("aermod_standin", "aermod");
    ASSERT_TRUE(reruns.startSingle(setup, "S01"));
    EXPECT_EQ(status(), (QStringList{"AERMOD is running", ""}));
    waitForEnd();

    EXPECT_EQ(env.prompter().texts(), QStringList{"AERMOD completed execution of S01"});
    EXPECT_EQ(starts(), QStringList{"aermod|runs/S01.ain|runs/S01.aou|" + project("sruns/1")});
    EXPECT_TRUE(readAll(project("sruns/S01.aou")).startsWith("AERMOD stand-in output of runs/S01.ain"));
    for (const char* plot : {"S01_1.plt", "S01_24.plt", "S01_PERIOD.plt"}) {
        EXPECT_TRUE(QFileInfo::exists(project("sruns/") + plot)) << plot;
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
        QString message;
    };
    const Case kCases[] = {
        {"exit code", {{"STANDIN_EXIT_CODE", "3"}}, "AERMOD returned error value:  3"},
        {"crash", {{"STANDIN_CRASH", "1"}}, "AERMOD returned error value:  139"},
        {"exit 0 without output", {{"STANDIN_NO_OUTPUT", "1"}},
         "Error transferring the output file :" + project("sruns/1/runs/S01.aou") + " could not be copied to "
             + project("sruns")},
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
        EXPECT_EQ(env.prompter().texts(), QStringList{c.message});
        EXPECT_FALSE(QFileInfo::exists(project("sruns/S01.aou")));
        EXPECT_EQ(status(), (QStringList{"", ""}));
    }
    // The folder stays with the edited input, its control file and its copies.
    EXPECT_EQ(readAll(project("sruns/1/aerrun.cnt")),
              "sruns/1/runs/S01.ain\r\nsruns/1/runs/S01.aou\r\nruns/base.nc1\r\n");
    const QByteArray edited = readAll(project("sruns/1/runs/S01.ain"));
    for (const char* line : {"   RUNORNOT RUN\r\n", "   SURFFILE met/site.sfc\r\n",
                             "   PLOTFILE 1 ALL 1ST S01_1.plt\r\n   PLOTFILE 24 ALL 1ST S01_24.plt\r\n"
                             "   PLOTFILE PERIOD ALL S01_PERIOD.plt\r\n   NOHEADER ALL\r\n"}) {
        EXPECT_TRUE(edited.contains(line)) << line;
    }
    EXPECT_EQ(readAll(project("sruns/1/met/site.sfc")), "surface");
    EXPECT_EQ(readAll(project("sruns/1/rec/grid.rou")), "   DISCCART 1 2\r\n");
    EXPECT_EQ(readAll(project("sruns/S01.ain")), scenarioInput("1 24 PERIOD")); // the scenario's own stays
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
    EXPECT_EQ(started, (QStringList{"aermod|../S01.ain|../S01.aou|" + project("sruns/1"),
                                    "aermod|../S02.ain|../S02.aou|" + project("sruns/2"),
                                    "aermod|../S03.ain|../S03.aou|" + project("sruns/2")}));
    EXPECT_TRUE(QFileInfo::exists(project("sruns/S01.aou")));
    EXPECT_TRUE(QFileInfo::exists(project("sruns/S03.aou")));
    EXPECT_TRUE(readAll(project("sruns/S03.ain")).contains("   RUNORNOT RUN\r\n"));
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"These runs did not complete:\nsruns/S02.aou: AERMOD returned error value:  5"});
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
    const QString missing = "The base file runs\\missing.nc1 is not available at the specified location! "
                            "Run is not submitted";
    EXPECT_EQ(env.prompter().texts(), (QStringList{"No runs have been selected!", missing, missing}));
    EXPECT_TRUE(starts().isEmpty());
    EXPECT_FALSE(reruns.isActive());
}
