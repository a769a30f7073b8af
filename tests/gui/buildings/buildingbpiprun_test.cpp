#include "buildings/buildingbpiprun.h"
#include "runs/bpipprmrun.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(BuildingBpipRun, EndMessagesOfEveryResult)
{
    TestEnvironment env;
    struct Case
    {
        BpipResult result;
        bool withOutput;
        const char* message;
    };
    const Case kCases[] = {
        {{0, {}}, true, "BPIP completed execution"},
        {{-1, {}}, true, "BPIP returned error value:  -1"},
        {{1, {}}, true, "BPIP returned error value:  Read Error on Input File"},
        {{2, {}}, true, "BPIP returned error value:  Memory Allocation Error"},
        {{3, {}}, true, "BPIP returned error value:  UTM Parameter Incorrect"},
        {{4, {}}, true, "BPIP returned error value:  Processing Error"},
        {{5, {}}, true, "BPIP returned error value:  Incorrect Switch Specified"},
        {{9, {}}, true, "BPIP returned error value:  9"},
        {{0, {}}, false, "BPIP returned error value:  no output file"},
        // The program's exit code 2 is its Fortran runtime error, not the library's code 2.
        {{2, "The program ended with exit code 2.\nFortran runtime error: End of file"}, false,
         "BPIP returned error value:  The program ended with exit code 2.\nFortran runtime error: End of file"},
        {{BpipprmRun::kNoOutput, "BPIPPRM wrote no building dimensions for: STK2."}, false,
         "BPIP returned error value:  BPIPPRM wrote no building dimensions for: STK2."},
        {{BpipprmRun::kMissing, "Bpipprm executable not fould."}, false,
         "BPIP returned error value:  Bpipprm executable not fould."},
        {{BpipprmRun::kLaunchFailed, "no permission"}, false, "BPIP returned error value:  no permission"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        QFile::remove(env.filePath("bld/7bld.out"));
        if (c.withOutput) {
            writeFixture(env.filePath("bld/7bld.out"), "out");
        }
        const bool succeeded = bpipSucceeded(c.result, env.path(), "    7");
        EXPECT_EQ(succeeded, std::string(c.message) == "BPIP completed execution");
        EXPECT_EQ(bpipEndMessage(c.result, succeeded), c.message);
    }
}

TEST(BuildingBpipRun, StartNeedsTheNamedFileAndTheInputFile)
{
    TestEnvironment env;
    EXPECT_EQ(bpipStartProblem(env.path(), "   12", "bld\\12bld.bls"),
              "Specified Building File does not exist: bld/12bld.bls");
    writeFixture(env.filePath("bld/12bld.bls"), "x");
    EXPECT_EQ(bpipStartProblem(env.path(), "   12", "bld\\12bld.bls"),
              "Specified Building File does not exist: bld/12bld.bld");
    writeFixture(env.filePath("bld/12bld.bld"), "x");
    EXPECT_EQ(bpipStartProblem(env.path(), "   12", "bld\\12bld.bls"), "");
    EXPECT_EQ(bpipStartProblem(env.path(), "   12", ""), "Specified Building File does not exist: ");
}

TEST(BuildingBpipRun, EarlierOutputKeptUntilANewOneExists)
{
    TestEnvironment env;
    writeFixture(env.filePath("bld/7bld.out"), "good");
    writeFixture(env.filePath("bld/7bld.sum"), "summary");
    const BpipOutputKeeper keeper(env.path(), "    7");
    writeFixture(env.filePath("bld/7bld.out"), "partial");
    QFile::remove(env.filePath("bld/7bld.sum"));
    keeper.restore();
    EXPECT_EQ(readAll(env.filePath("bld/7bld.out")), "good");
    EXPECT_EQ(readAll(env.filePath("bld/7bld.sum")), "summary");

    QFile::remove(env.filePath("bld/7bld.out"));
    const BpipOutputKeeper none(env.path(), "    7");
    writeFixture(env.filePath("bld/7bld.out"), "partial");
    none.restore();
    EXPECT_FALSE(QFile::exists(env.filePath("bld/7bld.out"))) << "no partial output left";
}

// The backup replaces an earlier one in one step; a move that cannot be made leaves both.
TEST(BuildingBpipRun, RunFileMovedToItsBackup)
{
    TestEnvironment env;
    writeFixture(env.filePath("runs/a.inp"), "new");
    writeFixture(env.filePath("runs/a.bak"), "older");
    EXPECT_EQ(backUpRunFile(env.path(), "runs\\a.inp"),
              "The AERMOD input file runs/a.inp was kept as runs/a.bak: it no longer holds these buildings. "
              "Manage Run > Create Input File makes it again.");
    EXPECT_FALSE(QFile::exists(env.filePath("runs/a.inp")));
    EXPECT_EQ(readAll(env.filePath("runs/a.bak")), "new");

    writeFixture(env.filePath("runs/b.inp"), "kept");
    QDir().mkpath(env.filePath("runs/b.bak/held"));
    EXPECT_EQ(backUpRunFile(env.path(), "runs\\b.inp"),
              "The AERMOD input file runs/b.inp could not be moved to runs/b.bak and was left as it is, although it "
              "no longer holds these buildings.");
    EXPECT_EQ(readAll(env.filePath("runs/b.inp")), "kept");
}
