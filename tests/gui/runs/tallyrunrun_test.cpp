#include "runs/tallyrunrun.h"

#include "programfolder.h"

#include <gtest/gtest.h>

TEST(TallyrunRun, RunsTallyrunInTheProjectOrTheBatchFolder)
{
    TestEnvironment env;
    ProgramFolder programs(env);
    programs.install("programecho_standin", "Tallyrun");
    QDir().mkpath(env.filePath("sruns/3"));
    StandinSwitches ending{{"STANDIN_EXIT_CODE", "6"},
                           {"STANDIN_RECORD_FILE", env.filePath("starts.txt").toUtf8()}};
    for (const int folder : {0, 3}) {
        TallyrunRun run(programs.path(), env.path(), folder, nullptr);
        EXPECT_EQ(run.startAndWait().code, 6);
    }
    EXPECT_EQ(recordedStarts(env.filePath("starts.txt")),
              (QStringList{"Tallyrun|" + env.path(), "Tallyrun|" + env.filePath("sruns/3")}));
}

TEST(TallyrunRun, MissingTallyrunIsCode2WithItsMessage)
{
    TestEnvironment env;
    ProgramFolder programs(env);
    TallyrunRun run(programs.path(), env.path(), 0, nullptr);
    EXPECT_EQ(run.startAndWait().code, 2);
    EXPECT_EQ(env.prompter().texts(), QStringList{"Error initiating scenario run!"});
}
