#include "runs/scenarioaermodbatch.h"

#include "programfolder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Holds what the batch has to change: RUNORNOT NOT, and a surface file given by a full Windows
// path. The profile file is already relative and has to come through unchanged.
const QByteArray kScenarioInput = "CO STARTING\r\n   RUNORNOT NOT\r\nCO FINISHED\r\nME STARTING\r\n"
                                  "   SURFFILE C:\\data\\site.sfc\r\n   PROFFILE met/site.pfl\r\n"
                                  "ME FINISHED\r\n";

class ScenarioAermodBatchTest : public testing::Test
{
protected:
    ScenarioAermodBatchTest() : programs(env)
    {
        programs.install("plinth_standin", "Plinth_A21112");
        switches.set("STANDIN_RECORD_FILE", env.filePath("starts.txt").toUtf8());
        QDir().mkpath(project("sruns/2/met"));
        writeFixture(project("met/site.sfc"), "surface");
        writeFixture(project("met/site.pfl"), "profile");
    }

    QString project(const QString& name) const { return env.filePath("project/" + name); }

    // Runs the list in folder 2; the number of runs done.
    std::optional<int> runList(const QStringList& names)
    {
        // Stays without a value until the end handler is called, which tells a list that ended
        // with 0 runs from one that has not ended.
        std::optional<int> started;
        // The version is passed with blanks around it and the result file with a backslash. The
        // program Plinth_A21112 and the line runs/multi.nc1 show that both are tidied.
        auto* worker = new ScenarioAermodBatch(programs.path(), env.filePath("project"), " A21112 ",
                                               "runs\\multi.nc1", names, 2,
                                               [this](const QString& text) {
                                           panel << text;
                                           return true;
                                       },
                                       nullptr);
        worker->setEndHandler([&](int count, const QStringList& failed) {
            started = count;
            failures = failed;
        });
        worker->start();
        // Keeps the event loop turning for up to 20 seconds, so that the worker's signals and its
        // end can arrive.
        EXPECT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }, 20000));
        return started;
    }

    // Declared before programs, whose constructor takes it.
    TestEnvironment env;
    ProgramFolder programs;
    StandinSwitches switches;
    QStringList panel;
    QStringList failures;
};

} // namespace

TEST_F(ScenarioAermodBatchTest, PreparesAndRunsEachScenarioInItsFolder)
{
    writeFixture(project("sruns/a.ain"), kScenarioInput);
    // The list names a.inp, but the file looked up is sruns/a.ain.
    EXPECT_EQ(runList({"a.inp"}), 1);

    // The scenario's own input stays as it is; its copy runs in the worker's folder.
    EXPECT_EQ(readAll(project("sruns/a.ain")), kScenarioInput);
    EXPECT_EQ(readAll(project("sruns/2/runs/a.ain")),
              "CO STARTING\r\n   RUNORNOT RUN\r\nCO FINISHED\r\nME STARTING\r\n"
              "   SURFFILE met/site.sfc\r\n   PROFFILE met/site.pfl\r\nME FINISHED\r\n");
    // Three lines: the input, the output and the result file, with paths from the project folder,
    // where the program is started.
    EXPECT_EQ(readAll(project("sruns/2/aerrun.cnt")),
              "sruns/2/runs/a.ain\r\nsruns/2/runs/a.aou\r\nruns/multi.nc1\r\n");
    EXPECT_EQ(readAll(project("sruns/2/met/site.sfc")), "surface");
    EXPECT_EQ(readAll(project("sruns/2/met/site.pfl")), "profile");
    // The output the run wrote in the folder comes to sruns.
    EXPECT_TRUE(readAll(project("sruns/a.aou")).startsWith("Plinth stand-in output of sruns/2/runs/a.ain"));
    EXPECT_FALSE(QFile::exists(project("sruns/2/runs/a.aou")));
    EXPECT_EQ(recordedStarts(env.filePath("starts.txt")),
              QStringList{"Plinth_A21112|2|" + env.filePath("project")});
    EXPECT_TRUE(panel.isEmpty());
}

TEST_F(ScenarioAermodBatchTest, MissingInputStopsTheListAndKeepsTheCount)
{
    writeFixture(project("sruns/a.ain"), kScenarioInput);
    writeFixture(project("sruns/c.ain"), kScenarioInput);
    // The first scenario counts as 1. The second has no input, so the third is not started
    // although its input is there.
    EXPECT_EQ(runList({"a.inp", "b.inp", "c.inp"}), 1);
    EXPECT_EQ(panel, QStringList{"Input File is not Available sruns/b.ain"});
    EXPECT_FALSE(QFile::exists(project("sruns/c.aou")));
}

TEST_F(ScenarioAermodBatchTest, EmptyListOrMissingProgramStartsNothing)
{
    EXPECT_EQ(runList({}), 0);
    // Removed after the empty list has run, so the second list fails for want of the program
    // alone.
    QFile::remove(QDir(programs.path()).filePath("Plinth_A21112"));
    writeFixture(project("sruns/a.ain"), kScenarioInput);
    EXPECT_EQ(runList({"a.inp"}), 0);
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(recordedStarts(env.filePath("starts.txt")).isEmpty());
    EXPECT_TRUE(panel.isEmpty());
}

TEST_F(ScenarioAermodBatchTest, AFailedRunIsNamedAndNotCounted)
{
    writeFixture(project("sruns/a.ain"), kScenarioInput);
    writeFixture(project("sruns/b.ain"), kScenarioInput);
    // Adds the exit code to the switches set by the fixture.
    StandinSwitches failing{{"STANDIN_EXIT_CODE", "3"}};
    EXPECT_EQ(runList({"a.inp", "b.inp"}), 0);
    const QString why = ": The AERMOD run did not complete successfully.\nThe program ended with exit code 3.";
    // Both scenarios are named, so the first failure did not stop the second run.
    EXPECT_EQ(failures, (QStringList{"sruns/a.aou" + why, "sruns/b.aou" + why}));
}

// The maker's build, as the public program, ends with exit code 0 after a fatal error: only
// its words tell the run failed.
TEST_F(ScenarioAermodBatchTest, ARunAermodRefusedIsNamedWithItsFatalLine)
{
    writeFixture(project("sruns/a.ain"), kScenarioInput);
    StandinSwitches refused{{"STANDIN_FATAL", "1"}};
    EXPECT_EQ(runList({"a.inp"}), 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith("sruns/a.aou: The AERMOD run did not complete successfully.\nCO E105"))
        << failures[0].toStdString();
    // Its output is in sruns for inspection.
    EXPECT_TRUE(readAll(project("sruns/a.aou")).contains("AERMOD Finishes UN-successfully"));
}
