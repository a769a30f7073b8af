/*
 * Checks the steps around a BPIP run of a project: whether it may start, what happens to earlier
 * output, how its end is reported, and what becomes of the AERMOD input that held the old
 * dimensions. The functions share no object; they find their files from the project path and the
 * run key, so each test sets up a folder with the files it needs. A blank-padded key such as 7
 * stands for files like bld/7bld.out. The keeper of earlier output has to be made before a run
 * writes anything, as it can only bring back what it found then.
 */
#include "buildings/buildingbpiprun.h"
#include "buildings/buildingfile.h"
#include "common/projectpath.h"
#include "runs/bpipprmrun.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>

#include <optional>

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
    // A result is a code and a text. Where there is a text it is shown as it is, whatever the
    // code; without one, the codes 1 to 5 have their own words and others, such as -1 and 9, are
    // shown as numbers. Code 0 is a success only when the output file exists.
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
        // The rows share one folder, so an output file left by the row before would turn the row
        // with code 0 and no output into a success.
        QFile::remove(env.filePath("bld/7bld.out"));
        if (c.withOutput) {
            writeFixture(env.filePath("bld/7bld.out"), "out");
        }
        const bool succeeded = bpipSucceeded(c.result, env.path(), "    7");
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(succeeded, std::string(c.message) == "BPIP completed execution");
        EXPECT_EQ(bpipEndMessage(c.result, succeeded), c.message);
    }
}

// The named definition file is looked for first and the input file of the run second, so the
// message changes as the files appear one by one. Names are given with backslashes and reported
// with forward slashes.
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
    // Both files exist by now, and an empty name is refused all the same, with nothing after the
    // colon.
    EXPECT_EQ(bpipStartProblem(env.path(), "   12", ""), "Specified Building File does not exist: ");
}

TEST(BuildingBpipRun, EarlierOutputKeptUntilANewOneExists)
{
    TestEnvironment env;
    writeFixture(env.filePath("bld/7bld.out"), "good");
    writeFixture(env.filePath("bld/7bld.sum"), "summary");
    // Made between the good files and the partial ones, as it would be just before a run.
    const BpipOutputKeeper keeper(env.path(), "    7");
    writeFixture(env.filePath("bld/7bld.out"), "partial");
    // The two files are spoiled in different ways: the output is overwritten and the summary is
    // gone. restore has to bring back both.
    QFile::remove(env.filePath("bld/7bld.sum"));
    keeper.restore();
    EXPECT_EQ(readAll(env.filePath("bld/7bld.out")), "good");
    EXPECT_EQ(readAll(env.filePath("bld/7bld.sum")), "summary");

    QFile::remove(env.filePath("bld/7bld.out"));
    // This keeper finds no output file, so for it restoring means removing what the failed run
    // left.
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
    // A folder that is not empty stands where the backup should go, so the file cannot be moved
    // onto that name.
    QDir().mkpath(env.filePath("runs/b.bak/held"));
    EXPECT_EQ(backUpRunFile(env.path(), "runs\\b.inp"),
              "The AERMOD input file runs/b.inp could not be moved to runs/b.bak and was left as it is, although it "
              "no longer holds these buildings.");
    EXPECT_EQ(readAll(env.filePath("runs/b.inp")), "kept");
}

// After a BPIPPRM run the input is asked about only where it does not hold the dimensions the
// run gave: written from this output (under the sources' own ids, in its own order and
// spacing, with CRLF ends), nothing is asked.
TEST(BuildingBpipRun, AnInputIsAskedAboutOnlyWhereItLacksTheNewDimensions)
{
    TestEnvironment env;
    // The output calls its stacks STK1 and STK2 while the input below has STACK0001 and STACK0002,
    // so equal ids cannot be what links the two files.
    writeFixture(nativePath(env.path(), bpipOutputName("    1")),
                 "   Dimensions\n"
                 "     SO BUILDHGT STK1         10.00     10.00\n"
                 "     SO BUILDWID STK1         20.50     21.00\n"
                 "     SO BUILDHGT STK2          8.00      8.00\n");
    const QByteArray written = "SO STARTING\r\n"
                               "   BUILDHGT STACK0002      8.00      8.00\r\n"
                               "   BUILDHGT STACK0001     10.00     10.00\r\n"
                               "   BUILDWID STACK0001     20.50     21.00\r\n"
                               "SO FINISHED\r\n";
    struct Case
    {
        const char* name;
        const char* runFile;
        std::optional<QByteArray> input; // none: no file
        bool isAsked;
    };
    // The replacements work on copies, as each row needs the full text to start from. In the third
    // row the keyword and id of STACK0002 remain and only its values are gone. Without an input
    // file, or without a name for one, there is nothing that could be out of date, so the answer
    // is no.
    const Case kCases[] = {
        {"written from this output", "runs\\a.inp", written, false},
        {"a dimension changed", "runs\\a.inp", QByteArray(written).replace("20.50", "19.50"), true},
        {"a stack without its dimensions", "runs\\a.inp", QByteArray(written).replace("8.00      8.00", ""), true},
        {"no building lines", "runs\\a.inp", QByteArray("SO STARTING\r\nSO FINISHED\r\n"), true},
        {"no input file", "runs\\a.inp", std::nullopt, false},
        {"no run file", "", std::nullopt, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the row before, which the rows without an input would otherwise find.
        QFile::remove(env.filePath("runs/a.inp"));
        if (c.input) {
            writeFixture(env.filePath("runs/a.inp"), *c.input);
        }
        EXPECT_EQ(isRunFileBehindBpip(env.path(), c.runFile, "    1"), c.isAsked);
    }
}
