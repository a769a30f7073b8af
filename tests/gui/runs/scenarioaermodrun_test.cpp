/*
 * Starts single scenarios through ScenarioAermodRun and checks which program is chosen, what it is
 * given and how failures come back. The build with the version in its name is preferred and gets
 * the folder number; without it, the public aermod runs inside the numbered folder with input and
 * output names.
 */
#include "runs/scenarioaermodrun.h"

#include "programfolder.h"

#include <gtest/gtest.h>

TEST(ScenarioAermodRun, RunsTheScenarioBuildWithItsFolderNumber)
{
    TestEnvironment env;
    ProgramFolder programs(env);
    programs.install("programecho_standin", "Plinth_A21112");
    StandinSwitches record{{"STANDIN_RECORD_FILE", env.filePath("starts.txt").toUtf8()}};
    ScenarioAermodRun run(programs.path(), env.path(), "A21112", "sruns/1/runs/a.ain", 1, nullptr);
    EXPECT_TRUE(run.startAndWait().isSuccess());
    EXPECT_EQ(recordedStarts(env.filePath("starts.txt")), QStringList{"Plinth_A21112|1|" + env.path()});
}

TEST(ScenarioAermodRun, FailuresAreCodeOneAndOnlyAFailedStartIsShown)
{
    TestEnvironment env;
    ProgramFolder programs(env);
    ScenarioAermodRun missing(programs.path(), env.path(), "A21112", "sruns/1/runs/a.ain", 1, nullptr);
    // With no program in the folder, the run gives code 1 and shows no message.
    EXPECT_EQ(missing.startAndWait().code, 1);
    EXPECT_TRUE(env.prompter().texts().isEmpty());

    // The file now exists under the right name but cannot be started, which is the case that shows
    // a message.
    writeFixture(QDir(programs.path()).filePath("Plinth_A21112"), "not a program");
    ScenarioAermodRun failing(programs.path(), env.path(), "A21112", "sruns/1/runs/a.ain", 1, nullptr);
    EXPECT_EQ(failing.startAndWait().code, 1);
    ASSERT_EQ(env.prompter().texts().size(), 1);
    EXPECT_TRUE(env.prompter().lastText().endsWith(" Error in AER Lite Procedure!"));
}

TEST(ScenarioAermodRun, ThePublicAermodTakesTheMissingScenarioBuildsPlace)
{
    TestEnvironment env;
    ProgramFolder programs(env);
    programs.install("programecho_standin", "aermod");
    StandinSwitches record{{"STANDIN_RECORD_FILE", env.filePath("starts.txt").toUtf8()}};
    QDir().mkpath(env.filePath("sruns/3"));
    ScenarioAermodRun run(programs.path(), env.path(), "A21112", "sruns/S 1.ain", 3, nullptr);
    EXPECT_TRUE(run.startAndWait().isSuccess());
    // The working folder is sruns/3, so the names climb one level, and the blank in "S 1.ain" has
    // to survive as part of one argument.
    EXPECT_EQ(recordedStarts(env.filePath("starts.txt")),
              QStringList{"aermod|../S 1.ain|../S 1.aou|" + env.filePath("sruns/3")});
}
