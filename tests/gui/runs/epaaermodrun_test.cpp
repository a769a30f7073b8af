#include "runs/epaaermodrun.h"

#include "aermodcase.h"
#include "programfolder.h"

#include <gtest/gtest.h>

TEST(EpaAermodRun, RunsInTheInputsRunFolderWithInputAndOutputRelativeToIt)
{
    TestEnvironment env;
    ProgramFolder programs(env);
    programs.install("programecho_standin", "aermod");
    QDir().mkpath(env.filePath("mcruns/2/runs"));
    StandinSwitches record{{"STANDIN_RECORD_FILE", env.filePath("starts.txt").toUtf8()}};
    // The input is named from the project folder, with backslashes. The start expected below has
    // it relative to mcruns/2, the folder above runs, with forward slashes and .inp changed to
    // .out.
    EpaAermodRun run(programs.path(), env.path(), "aermod", "mcruns\\2\\runs\\chem.inp", 2, {},
                     nullptr);

    EXPECT_TRUE(run.startAndWait().isSuccess());
    EXPECT_EQ(recordedStarts(env.filePath("starts.txt")),
              QStringList{"aermod|runs/chem.inp|runs/chem.out|" + env.filePath("mcruns/2")});
}

TEST(EpaAermodRun, DayLinesBecomeProgressLogLines)
{
    TestEnvironment env;
    ProgramFolder programs(env);
    programs.install("aermod_standin", "aermod");
    writeFixture(env.filePath("runs/1/runs/site.inp"), shortAermodInput());
    writeShortMet(env.filePath("runs/1/met"));
    EpaAermodRun run(programs.path(), env.path(), "aermod", "runs/1/runs/site.inp", 1, {}, nullptr);
    ASSERT_TRUE(run.logDayProgress());

    EXPECT_TRUE(run.startAndWait().isSuccess());
    EXPECT_EQ(readAll(env.filePath("runs/1/aerrun.log")),
              "AERMOD                  Day      1 of 2024\r\n"
              "AERMOD                  Day      2 of 2024\r\n");
    EXPECT_TRUE(QFile::exists(env.filePath("runs/1/runs/site.out")));
}

TEST(EpaAermodRun, DayLineLayout)
{
    // The day number is right-aligned in seven columns: four blanks before 365, six before 1.
    EXPECT_EQ(dayProgressLine("+Now Processing Data For Day No.  365 of 2019"),
              "AERMOD                  Day    365 of 2019");
    EXPECT_EQ(dayProgressLine("   *** Setup Finishes Successfully ***"), "");
}
