#include "runs/aermodprocessrun.h"

#include "programfolder.h"

#include <gtest/gtest.h>

TEST(AermodProcessRun, StartsTheMakersBuildWithTheSlotInTheProjectFolder)
{
    TestEnvironment env;
    ProgramFolder programs(env);
    programs.install("programecho_standin", "Tessock_A21112");
    StandinSwitches record{{"STANDIN_RECORD_FILE", env.filePath("starts.txt").toUtf8()}};
    QStringList panel;
    // The blanks around the version must not reach the program's name: " A21112 " has to start
    // Tessock_A21112. Slot 3 then comes back as the middle field of the recorded start.
    AermodProcessRun run(programs.path(), env.path(), " A21112 ", 3,
                         [&](const QString& text) { panel << text; return true; }, nullptr);

    EXPECT_TRUE(run.startAndWait().isSuccess());
    EXPECT_EQ(recordedStarts(env.filePath("starts.txt")),
              QStringList{"Tessock_A21112|3|" + env.path()});
    EXPECT_TRUE(panel.isEmpty());
}

TEST(AermodProcessRun, MissingBuildIsCode51WithItsMessage)
{
    TestEnvironment env;
    ProgramFolder programs(env);
    QStringList panel;
    AermodProcessRun run(programs.path(), env.path(), "A21112", 1,
                         [&](const QString& text) { panel << text; return true; }, nullptr);

    // Nothing was installed in this folder, so the wait must still return, with its own end and
    // code.
    const ProgramResult result = run.startAndWait();
    EXPECT_EQ(result.end, ProgramEnd::Missing);
    EXPECT_EQ(result.code, 51);
    EXPECT_EQ(panel, QStringList{"The model executable " + programs.path()
                                 + "/Tessock_A21112 could not be found!"});
}
