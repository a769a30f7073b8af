#include "runs/fuselotrun.h"

#include "programfolder.h"

#include <gtest/gtest.h>

TEST(FuselotRun, ReportsEveryEndButSuccessInTheStatusMemo)
{
    struct Case
    {
        const char* name;
        bool isInstalled;
        QByteArray exitCode;
        QStringList lines;
        int code;
    };
    // A failing program's own code is passed on (3 stays 3), while a missing program is reported
    // as 2 with a line of its own.
    const Case kCases[] = {
        {"success", true, "0", {}, 0},
        {"merge failed", true, "3", {"", " Error performing the merge Procedure!"}, 3},
        {"missing", false, "0", {"\nCould not start the merge process"}, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        ProgramFolder programs(env);
        if (c.isInstalled) {
            programs.install("programecho_standin", "Fuselot");
        }
        StandinSwitches ending{{"STANDIN_EXIT_CODE", c.exitCode},
                               {"STANDIN_RECORD_FILE", env.filePath("starts.txt").toUtf8()}};
        QStringList memo;
        FuselotRun run(programs.path(), env.path(), [&](const QString& line) { memo << line; },
                       nullptr);
        EXPECT_EQ(run.startAndWait().code, c.code);
        EXPECT_EQ(memo, c.lines);
        if (c.isInstalled) {
            // The record shows one start, with no arguments, in the project folder.
            EXPECT_EQ(recordedStarts(env.filePath("starts.txt")),
                      QStringList{"Fuselot|" + env.path()});
        }
    }
}
