/*
 * Drives BpipprmRun on a small building project, through libCobbwell.so when the program folder
 * holds it and through a bpipprm executable otherwise. The fixture writes the building file and
 * names the file that records program starts, but installs nothing, so each test first puts in the
 * library or program it needs. Most tests then call runBpip, which waits for the result, and
 * compare its code and message with the files left under bld. The last test starts a run without
 * waiting and follows it through its end handler to its deletion.
 */
#include "runs/bpipprmrun.h"

#include "programfolder.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A building input file with two stacks after one building of one tier.
const QByteArray kBuildingInput =
    "'Building Definition:  bld\\12.bld'\r\n'P'\r\n'METERS' 1.0\r\n'UTMN'      360\r\n  1\r\n"
    "'BLD1    '   1    10.0\r\n  4    20.0\r\n     0.0        0.0\r\n    10.0        0.0\r\n"
    "    10.0       10.0\r\n     0.0       10.0\r\n  2\r\n"
    "'STK1        '   10.00   30.00     500000.50    4800000.25\r\n"
    "'STK2        '   10.00   40.00     500010.50    4800010.25\r\n";

class BpipprmRunTest : public testing::Test
{
protected:
    BpipprmRunTest() : programs(env), project(env.filePath("project"))
    {
        // The 12 in the file name is the id that runBpip passes as "   12", without its leading
        // blanks.
        writeFixture(QDir(project).filePath("bld/12bld.bld"), kBuildingInput);
        switches.set("STANDIN_RECORD_FILE", env.filePath("starts.txt").toUtf8());
    }

    // Makes a new run at each call, so a test may change the program folder or the building file
    // between two calls.
    BpipResult runBpip()
    {
        BpipprmRun run(programs.path(), project, "   12", nullptr);
        return run.startAndWait();
    }
    QString projectFile(const QString& name) const { return QDir(project).filePath(name); }

    // Must stay the first member: members are built in the order of declaration, and both programs
    // and project are made from env.
    TestEnvironment env;
    ProgramFolder programs;
    QString project;
    StandinSwitches switches;
};

// The walks that run the public BPIPPRM when this machine has it, else the stand-in.
class BpipprmRunPublic : public BpipprmRunTest
{
};

} // namespace

TEST_F(BpipprmRunTest, LibraryReadsItsControlFileAndWritesTheOutput)
{
    programs.install("libCobbwell.so", "libCobbwell.so");
    const BpipResult result = runBpip();

    EXPECT_TRUE(result.isSuccess()) << result.message.toStdString();
    // The paths are relative to the project folder, one to a line: input, output and summary.
    EXPECT_EQ(readAll(projectFile("bpiprun.cnt")), "bld/12bld.bld\r\nbld/12bld.out\r\nbld/12bld.sum\r\n");
    EXPECT_TRUE(readAll(projectFile("bld/12bld.out")).contains("     SO BUILDHGT STK2        "));
    EXPECT_TRUE(recordedStarts(env.filePath("starts.txt")).isEmpty()); // no program started
}

TEST_F(BpipprmRunTest, LibraryFailuresAreNeverSuccess)
{
    struct Case
    {
        const char* name;
        const char* library;
        QByteArray result;
        QByteArray noOutput;
        int code;
    };
    // The third row returns 0 and still has to fail, since no output was written. A zero from the
    // library is not enough for success.
    const Case kCases[] = {
        {"library error 3", "libCobbwell.so", "3", "0", 3},
        {"negative result", "libCobbwell.so", "-1", "0", -1},
        {"no output written", "libCobbwell.so", "0", "1", BpipprmRun::kNoOutput},
        {"no function BPIPPRM", "libCobbwell_noentry.so", "0", "0", BpipprmRun::kNoEntry},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Clears the library of the row before, as the last row installs a different file under
        // the same name.
        QFile::remove(QDir(programs.path()).filePath("libCobbwell.so"));
        programs.install(c.library, "libCobbwell.so");
        // A stale output of an earlier run must not pass for a new one.
        writeFixture(projectFile("bld/12bld.out"), "old output");
        StandinSwitches library{{"STANDIN_BPIP_RESULT", c.result},
                                {"STANDIN_BPIP_NO_OUTPUT", c.noOutput}};
        const BpipResult result = runBpip();
        EXPECT_EQ(result.code, c.code);
        // Checked apart from the code so that a negative result such as -1 counts as a failure
        // too.
        EXPECT_FALSE(result.isSuccess());
    }
}

TEST_F(BpipprmRunTest, WithoutTheLibraryTheProgramRunsInItsWorkFolder)
{
    programs.install("bpipprm_standin", "bpipprm");
    // A library planted in the project folder is never loaded.
    QFile::link(standinPath("libCobbwell_noentry.so"), projectFile("libCobbwell.so"));
    // The linked library has no BPIPPRM function, so loading it would end in kNoEntry instead of
    // the start recorded below.
    const BpipResult result = runBpip();

    EXPECT_TRUE(result.isSuccess()) << result.message.toStdString();
    // The record holds the program's name, a bar and its working folder. A single entry also shows
    // that the program was started just once.
    EXPECT_EQ(recordedStarts(env.filePath("starts.txt")), QStringList{"bpipprm|" + projectFile("bld/12bpip")})
        << "no arguments: the fixed names in its working folder";
    // Ids BPIPPRM holds go as they are; local metres go as UTMY (BPIPPRM then sets its origin).
    EXPECT_EQ(readAll(projectFile("bld/12bpip/BPIP.INP")),
              QByteArray(kBuildingInput).replace("'METERS' 1.0\r\n'UTMN'      360", "'METERS' 1\r\n'UTMY' 360"));
    // The results end up under the same names in bld as with the library, although the program
    // itself writes in its work folder.
    EXPECT_TRUE(readAll(projectFile("bld/12bld.out")).contains("     SO BUILDHGT STK2        "));
    EXPECT_TRUE(QFile::exists(projectFile("bld/12bld.sum")));
}

// Ids of up to 12 characters, two alike in their first 8: each stack's building lines come
// back under its own id.
TEST_F(BpipprmRunPublic, EveryStackGetsItsLinesUnderItsId)
{
    programs.installModel("bpipprm", "bpipprm_standin", "bpipprm");
    QByteArray input = kBuildingInput;
    // Both new ids fill the 12 characters between the quotes, as the padded old ones did, so the
    // columns do not move.
    input.replace("'STK1        '", "'STACKNUMBER1'").replace("'STK2        '", "'STACKNUMBER2'");
    writeFixture(projectFile("bld/12bld.bld"), input);
    const BpipResult result = runBpip();

    ASSERT_TRUE(result.isSuccess()) << result.message.toStdString();
    // BPIPPRM would cut both ids to STACKNUM, so the run hands it a distinct 8-character name,
    // here STACKN~1, and puts the real id back in the output.
    EXPECT_TRUE(readAll(projectFile("bld/12bpip/BPIP.INP")).contains("'STACKN~1    '"));
    const QByteArray output = readAll(projectFile("bld/12bld.out"));
    for (const char* id : {"STACKNUMBER1", "STACKNUMBER2"}) {
        for (const char* keyword : {"BUILDHGT", "BUILDWID", "BUILDLEN", "XBADJ   ", "YBADJ   "}) {
            SCOPED_TRACE(std::string(id) + " " + keyword);
            // The exact count catches mixed-up ids: if the lines of both stacks came back as
            // STACKNUMBER1, it would be 12 for that id and 0 for the other.
            EXPECT_EQ(output.count(QByteArray("     SO ") + keyword + ' ' + QByteArray(id)), 6);
        }
    }
}

TEST_F(BpipprmRunPublic, ARefusedInputGivesTheProgramsWordsAndKeepsItsFiles)
{
    programs.installModel("bpipprm", "bpipprm_standin", "bpipprm");
    // The single apostrophe closes the name after O. The run passes the line on as it stands, and
    // the refusal comes from the program.
    writeFixture(projectFile("bld/12bld.bld"), QByteArray(kBuildingInput).replace("'BLD1    '", "'O'HARE  '"));
    const BpipResult result = runBpip();

    EXPECT_EQ(result.code, 2);
    EXPECT_TRUE(result.message.contains("Fortran runtime error: Invalid string input in item 1"))
        << result.message.toStdString();
    EXPECT_FALSE(result.message.contains("libc_start")) << "no backtrace";
    EXPECT_TRUE(QFile::exists(projectFile("bld/12bpip/BPIP.INP")));
    EXPECT_FALSE(QFile::exists(projectFile("bld/12bld.out")));
}

TEST_F(BpipprmRunTest, ProgramFailuresAreNeverSuccess)
{
    {
        // The switch lives only in this block, so the second half of the test runs without it.
        StandinSwitches failing{{"STANDIN_EXIT_CODE", "4"}};
        programs.install("bpipprm_standin", "bpipprm");
        EXPECT_EQ(runBpip().code, 4);
    }
    // With neither the library nor the program in the folder, the run has nothing to start and
    // must report that as a result of its own.
    QFile::remove(QDir(programs.path()).filePath("bpipprm"));
    const BpipResult missing = runBpip();
    EXPECT_EQ(missing.code, BpipprmRun::kMissing);
    EXPECT_EQ(missing.message, "Bpipprm executable not fould.");
}

TEST_F(BpipprmRunTest, EndHandlerGetsTheResultAndTheRunIsGone)
{
    programs.install("libCobbwell.so", "libCobbwell.so");
    StandinSwitches library{{"STANDIN_BPIP_RESULT", "2"}};
    // Made with new and without a parent because the run deletes itself after its end; an object
    // on the stack would be destroyed twice.
    auto* run = new BpipprmRun(programs.path(), project, "   12", nullptr);
    const QPointer<BpipprmRun> alive(run);
    // Empty until the handler is called, so the wait can tell a call with code 0 from no call at
    // all.
    std::optional<int> code;
    // Set before the start, so that the end can't come while no handler is there.
    run->setEndHandler([&](const BpipResult& result) { code = result.code; });
    run->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return code.has_value(); }, 20000));
    // The deletion may still be queued when the wait ends. Delivering it here keeps the check of
    // the pointer from depending on timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(alive.isNull());
}
