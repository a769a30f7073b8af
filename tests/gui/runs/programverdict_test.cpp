/*
 * Feeds output files and process results to the verdict functions for AERMOD, AERMAP, AERMET,
 * BPIPPRM and SCREEN3, and checks success, reason and fatal lines. Exit code 0 does not prove
 * success for these programs, so most cases pass a clean exit and let the written text decide. The
 * texts are small fixtures that hold the lines a verdict looks for beside lines that it must
 * ignore. The last test runs a real AERMOD on a good and a damaged deck and skips where that
 * program is absent.
 */
#include "runs/programverdict.h"

#include "runs/programrun.h"
#include "publicprograms.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A normal end with code 0 and no further text, so the verdict rests on the output alone.
const ProgramResult kExited{ProgramEnd::Exited, 0, "prog", {}, {}};

// The last lines of a refused AERMOD run, as the public program writes them: the setup
// summary and the final summary repeat the fatal line.
const char kAermodRefused[] =
    " OU E105      37        SETUP: Invalid Keyword Specified. The Troubled Keyword is     XECTABLE\n"
    " CO W361      10       COCARD: Multiyear PERIOD/ANNUAL values for NO2/SO2 require MULTYEAR Opt\n"
    "    *** SETUP Finishes UN-successfully ***\n"
    " A Total of            1 Fatal Error Message(s)\n"
    "    ******** FATAL ERROR MESSAGES ******** \n"
    " OU E105      37        SETUP: Invalid Keyword Specified. The Troubled Keyword is     XECTABLE\n"
    "    *** AERMOD Finishes UN-successfully ***\n";

// Holds things that must not count as failure: a fatal message total of 0, a warning line with
// code W361, and line ends of both kinds.
const char kAermodDone[] =
    "   *** SETUP Finishes Successfully ***\n"
    " A Total of            0 Fatal Error Message(s)\n"
    " CO W361      10       COCARD: Multiyear PERIOD/ANNUAL values\r\n"
    "    *** AERMOD Finishes Successfully ***\r\n";

TEST(ProgramVerdict, AermodReadsItsOwnWords)
{
    TestEnvironment env;
    struct Case {
        const char* name;
        const char* output; // nullptr: no output file
        ProgramResult result;
        bool isSuccess;
        QStringList fatalLines;
    };
    // The refused output holds this line twice with a leading blank; the verdict must give it
    // once, without the blank but with its inner spacing kept.
    const QString e105 =
        "OU E105      37        SETUP: Invalid Keyword Specified. The Troubled Keyword is     XECTABLE";
    // Success needs three things together: a normal end, exit code 0 and the line saying that
    // AERMOD itself finished successfully. The same words about SETUP are not enough, and neither
    // a crash nor exit code 2 is outweighed by good words in the file.
    const Case kCases[] = {
        {"success", kAermodDone, kExited, true, {}},
        {"refused, exit 0", kAermodRefused, kExited, false, {e105}},
        {"no output", nullptr, kExited, false, {}},
        {"output without a final word", "   *** SETUP Finishes Successfully ***\n", kExited, false, {}},
        {"success words but crashed", kAermodDone, {ProgramEnd::Crashed, 139, "prog", {}, {}}, false, {}},
        {"success words but exit 2", kAermodDone, {ProgramEnd::Exited, 2, "prog", {}, {}}, false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Named after the case because the folder is shared by all of them; otherwise the case
        // without output would find the file of an earlier one.
        const QString output = env.filePath(QString("%1.out").arg(c.name));
        if (c.output != nullptr) {
            writeFixture(output, c.output);
        }
        const ProgramVerdict verdict = aermodVerdict(c.result, output);
        EXPECT_EQ(verdict.isSuccess, c.isSuccess);
        EXPECT_EQ(verdict.fatalLines, c.fatalLines);
        // A failure says why: its own fatal lines, or a reason when the program gave none.
        EXPECT_EQ(verdict.reason.isEmpty() && verdict.fatalLines.isEmpty(), c.isSuccess)
            << verdict.reason.toStdString();
        EXPECT_EQ(verdict.failureText(aermodFailedHeadline()).isEmpty(), c.isSuccess);
    }
}

TEST(ProgramVerdict, FailureTextShowsHeadlineReasonAndFatalLines)
{
    TestEnvironment env;
    const QString output = writeFixture(env.filePath("a.out"), kAermodRefused);
    const QString text = aermodVerdict(kExited, output).failureText(aermodFailedHeadline());
    // The run gave a fatal line of its own, so that line follows the headline directly, with no
    // separate reason between them.
    EXPECT_EQ(text.toStdString(),
              "The AERMOD run did not complete successfully.\n"
              "OU E105      37        SETUP: Invalid Keyword Specified. The Troubled Keyword is     XECTABLE");
}

TEST(ProgramVerdict, AermapAndAermetSayNoWithExitZero)
{
    TestEnvironment env;
    const QString mapOut = writeFixture(env.filePath("m.out"),
        " CO E500       4 DATFIL:Fatal Error Occurs Opening the Data File               DEM#   1\n"
        "    *** AERMAP Finishes UN-successfully ***\n");
    const ProgramVerdict map = aermapVerdict(kExited, mapOut);
    EXPECT_FALSE(map.isSuccess);
    EXPECT_EQ(map.fatalLines, QStringList{"CO E500       4 DATFIL:Fatal Error Occurs Opening the Data File               DEM#   1"});
    writeFixture(mapOut, "    *** AERMAP Finishes Successfully ***\n");
    EXPECT_TRUE(aermapVerdict(kExited, mapOut).isSuccess);

    const QString messages = writeFixture(env.filePath("t.msg"),
        " UPPERAIR   E05     UPPER_PATH STATION ELEVATION NOT ENTERED; MAY BE NEEDED\n"
        " AERMET FINISHED UN-SUCCESSFULLY\n");
    // The report t.rpt is not written in this test. Its absence must not hide the messages in the
    // second file, nor prevent the success checked further down.
    const ProgramVerdict met = aermetVerdict(kExited, {env.filePath("t.rpt"), messages});
    EXPECT_FALSE(met.isSuccess);
    EXPECT_EQ(met.fatalLines, QStringList{"UPPERAIR   E05     UPPER_PATH STATION ELEVATION NOT ENTERED; MAY BE NEEDED"});
    // An error code may also open the line, with no pathway such as UPPERAIR before it, and must
    // be recognised there too.
    writeFixture(messages, "            E07     READINP    NO PATHS LISTED FOR 2\n");
    EXPECT_EQ(aermetVerdict(kExited, {messages}).fatalLines,
              QStringList{"E07     READINP    NO PATHS LISTED FOR 2"});
    // Code I49 is information, unlike the E codes above, and leaves the run a success.
    writeFixture(messages, " SURFACE    I49     SFEXT  EXTRACTED 24 HOURS\n AERMET FINISHED SUCCESSFULLY\n");
    EXPECT_TRUE(aermetVerdict(kExited, {env.filePath("t.rpt"), messages}).isSuccess);
    // When none of the named files exists there is nothing that says the run finished, so it
    // counts as failed.
    EXPECT_FALSE(aermetVerdict(kExited, {env.filePath("none.rpt")}).isSuccess);
}

TEST(ProgramVerdict, BpipprmNeedsATableForEveryStack)
{
    TestEnvironment env;
    const QString output = writeFixture(env.filePath("BPIP.OUT"),
        "                     BPIP output is in meters\n"
        "     SO BUILDHGT STACKNUM    10.00    10.00\n"
        "     SO BUILDHGT STACK2      10.00    10.00\n");
    // The last field is the program's error text. Its blank line and the backtrace frame starting
    // with #0 are dropped from the fatal lines, which leaves three.
    const ProgramResult runtimeError{ProgramEnd::Exited, 2, "bpipprm", {},
        "At line 463 of file Bpipprm.for (unit = 10)\n"
        "Fortran runtime error: Cannot open file 'BPIP.INP': No such file or directory\n\n"
        "Error termination. Backtrace:\n#0  0x7f94ea8218c2 in ???\n"};
    // Stack names are matched by their first eight characters and without regard to case:
    // STACKNUMBER2 is found as STACKNUM, and stack2 as STACK2.
    EXPECT_TRUE(bpipprmVerdict(kExited, output, {"STACKNUMBER2", "stack2"}).isSuccess);
    const ProgramVerdict missing = bpipprmVerdict(kExited, output, {"STACK2", "STACK3"});
    EXPECT_FALSE(missing.isSuccess);
    EXPECT_EQ(missing.reason.toStdString(), "BPIPPRM wrote no building dimensions for: STACK3.");
    const ProgramVerdict refused = bpipprmVerdict(runtimeError, env.filePath("none"), {"STACK2"});
    EXPECT_FALSE(refused.isSuccess);
    EXPECT_EQ(refused.fatalLines,
              (QStringList{"At line 463 of file Bpipprm.for (unit = 10)",
                           "Fortran runtime error: Cannot open file 'BPIP.INP': No such file or directory",
                           "Error termination. Backtrace:"}));
}

TEST(ProgramVerdict, Screen3NeedsItsSummaryAndNoRefusedAnswer)
{
    TestEnvironment env;
    // This output is complete in each case of the table, so the prompts alone decide the verdict
    // there.
    const QString output = writeFixture(env.filePath("SCREEN.OUT"),
        "               ***************************************\n"
        "               *** SUMMARY OF SCREEN MODEL RESULTS ***\n");
    struct Case
    {
        const char* name;
        const char* prompts;
        QStringList fatalLines;
    };
    // A question repeated with no result in between means that its answer was refused. A result
    // line between two distance prompts makes the repeat normal, but a blank line does not. ENTER
    // Y OR N: is judged together with the question above it, so two different questions may share
    // it, and a refusal is reported by the question's text.
    const Case cases[] = {
        {"every answer taken", " ENTER EMISSION RATE (G/S): \n ENTER STACK HEIGHT (M): \n", {}},
        {"a distance asked for again after a result",
         " ENTER DISTANCE (M) (0 TO EXIT): \n    500.    8.298        1     3.0\n"
         " ENTER DISTANCE (M) (0 TO EXIT): \n    750.    7.108        1     3.0\n"
         " ENTER DISTANCE (M) (0 TO EXIT): \n",
         {}},
        {"two questions ending alike",
         " USE COMPLEX TERRAIN SCREEN FOR TERRAIN ABOVE STACK HEIGHT?\n ENTER Y OR N:\n"
         " USE SIMPLE TERRAIN SCREEN WITH TERRAIN ABOVE STACK BASE?\n ENTER Y OR N:\n",
         {}},
        {"a number it could not read",
         " ENTER EMISSION RATE (G/S): \n ENTER STACK HEIGHT (M): \n \n ENTER STACK HEIGHT (M): \n",
         {"SCREEN3 asked again: ENTER STACK HEIGHT (M):"}},
        {"a letter it could not read",
         " USE SIMPLE TERRAIN SCREEN WITH TERRAIN ABOVE STACK BASE?\n ENTER Y OR N:\n"
         " USE SIMPLE TERRAIN SCREEN WITH TERRAIN ABOVE STACK BASE?\n ENTER Y OR N:\n",
         {"SCREEN3 asked again: USE SIMPLE TERRAIN SCREEN WITH TERRAIN ABOVE STACK BASE?"}},
        {"its words of refusal",
         "               *  THE OPTION CAN NOT BE PROCESSED  *\n NOT A VALID STABILITY CLASS! TRY AGAIN.\n",
         {"*  THE OPTION CAN NOT BE PROCESSED  *", "NOT A VALID STABILITY CLASS! TRY AGAIN."}},
        {"a set-up it stopped on", " FATAL:  Stack-top was placed INSIDE building:\n Building Ht =    25.0\n",
         {"FATAL:  Stack-top was placed INSIDE building:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramVerdict verdict = screen3Verdict(kExited, output, c.prompts);
        EXPECT_EQ(verdict.isSuccess, c.fatalLines.isEmpty());
        EXPECT_EQ(verdict.fatalLines, c.fatalLines);
        EXPECT_EQ(verdict.reason, c.fatalLines.isEmpty() ? "" : "SCREEN3 refused an answer.");
    }
    writeFixture(output, " SIMPLE TERRAIN\n");
    // Without the summary heading the run has failed, even when no prompts are passed in.
    EXPECT_FALSE(screen3Verdict(kExited, output).isSuccess);
}

// The demo deck as shipped, and the same deck without its RECTABLE keyword, through the
// public AERMOD: the verdict must tell them apart although both exit with code 0.
TEST(ProgramVerdictPublic, AermodDemoDeckAndARefusedOne)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    TestEnvironment env;
    const QDir demo(qEnvironmentVariable("BREVOLAN_SOURCE_DIR") + "/gui/mainwindow/demo");
    for (const QString& name : demo.entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(demo.filePath(name), env.filePath(name)));
    }
    QByteArray deck = readAll(env.filePath("atest.inp"));
    // The replacement changes only the copy in memory, so atest.inp stays intact for the first
    // pass of the loop.
    writeFixture(env.filePath("broken.inp"), deck.replace("RECTABLE", "XECTABLE"));
    for (const QString& input : {QString("atest"), QString("broken")}) {
        SCOPED_TRACE(input.toStdString());
        QProcess aermod;
        aermod.setWorkingDirectory(env.path());
        aermod.start(publicProgramPath("aermod"), {input + ".inp", input + ".out"});
        ASSERT_TRUE(aermod.waitForFinished(60000));
        EXPECT_EQ(aermod.exitCode(), 0);
        // AERMOD was started directly with QProcess, so there is no ProgramResult to pass on. The
        // exit code check above makes kExited a true account of how it ended.
        const ProgramVerdict verdict = aermodVerdict(kExited, env.filePath(input + ".out"));
        EXPECT_EQ(verdict.isSuccess, input == "atest");
        EXPECT_EQ(verdict.fatalLines.isEmpty(), input == "atest");
        if (input == "broken") {
            // The same E105 code as in the kAermodRefused fixture, which ties that text to what
            // the real program writes.
            EXPECT_TRUE(verdict.fatalLines.value(0).startsWith("OU E105")) << verdict.fatalLines.value(0).toStdString();
        }
    }
}

} // namespace
