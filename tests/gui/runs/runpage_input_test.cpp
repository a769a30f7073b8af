/*
 * Tests how the run page verifies a run's data, creates its AERMOD input file and guards the files
 * already there, working on project files on disk. A test arranges a RunPageFixture (run columns,
 * sources, files), queues the prompter's answers in the order the questions will come, and then
 * calls a method of page.core such as createinputClick. What happened is read back from page.memo,
 * the texts the prompter recorded, the flags in page.main and the files of the run. Tests driven
 * by a table build a new fixture for every case, so no answer, memo line or file carries over. The
 * anonymous namespaces hold what several tests share: a complete stack, the expected memo texts, a
 * MULTI base run, and helpers that let a model program judge an input.
 */
#include "buildings/buildingpage_core.h"
#include "common/numbertext.h"
#include "facility/kmlimportdialog_core.h"
#include "aermodinput/inputage.h"
#include "aermodcase.h"
#include "runpagefixture.h"
#include "runs/bpipprmrun.h"
#include "runs/programverdict.h"
#include "smalldisk.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The odd fractions are there to be recognised later: the BPIP rerun test expects ZS, HT, XS and
// YS back as 12.50, 30.00, 500000.50 and 4800000.25. Tests that need a stack in which the
// temperature is missing or the place is another one set their own columns instead.
const Columns kPoint = {{"XS", 500000.5}, {"YS", 4800000.25}, {"ZS", 12.5}, {"HT", 30},
                        {"MEMISS", 1},    {"STTEMP", 20},      {"STVEL", 5}};

// Memo lines are compared whole, so the leading line break, and the tab inside kAllGood, are part
// of the expected text and must change together with the page.
const QString kComplete = "\nData for the run is complete. Initiating consistency checks.";
const QString kNotComplete =
    "\nData for the run is not complete. Please check the data status in the Check Data Status path!";
const QString kAllGood = "\nInitial Checks Show that Data is Complete for Input Creation. \t Invalid "
                         "data elements may be flagged when the input file is created.";
const QString kSubmitting = "\nSubmitting Data for input file creation.";
const QString kCreated = "\nInput File runs/one.inp (run 1) was created.";
// The two backup questions are not alike: Yes copies the input but moves the output, and No
// deletes the output at once while the input stays until the new one replaces it. The prompter's
// texts are compared with these strings exactly, run number and file names included.
const QString kInputBackup = "Do you want to back up the present input file runs/one.inp (run 1)?\nYes copies it to "
                             "runs/one.bak; No lets the new input replace it.";
const QString kOutputBackup = "Do you want to back up the present output file runs/one.out (run 1)?\nYes moves it to "
                              "runs/one.bao; No deletes it.";

// One building of one tier after a title with blanks in its path; then an old stack.
const QByteArray kBuildingInput =
    "'Building Definition:  C:\\My Data\\site one.bld'\r\n'P'\r\n'METERS' 1.0\r\n"
    "'UTMN'      360\r\n  1\r\n'BLD1    '   1    10.0\r\n  4    20.0\r\n     0.0        0.0\r\n"
    "    10.0        0.0\r\n    10.0       10.0\r\n     0.0       10.0\r\n  1\r\n"
    "'OLD         '    1.00    2.00          3.00          4.00\r\n";

// A MULTI run with a recorded successful run: a multi base run.
void makeMultiBaseRun(RunPageFixture& page)
{
    // The recorded successful run is what turns the next input of this MULTI run into an update:
    // sources have to be picked and the file is written with POLLUTID MULTIU. BUILDINGFL is set as
    // well, which brings BPIP into the creation, so a test that writes an update without a
    // building file sets that column to null after this call.
    page.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\multi.nc1"},
                   {"LastSuccessfulRun", "2024-05-01 12:00:00"}, {"BUILDINGFL", "bld\\1bld.bld"}});
    // The run control page has classed the chemicals as gases.
    page.main.particulateDecided = true;
}

} // namespace

// Each case changes one thing in a run that would pass, clicks Verify Input Status and compares
// the whole memo. A run that fails the status check gets one line and no further findings; one
// that passes it gets kComplete first and then either its findings or kAllGood.
TEST(RunPageInput, VerificationFindings)
{
    struct Case
    {
        // The name reaches the failure output through SCOPED_TRACE, as all cases run in one loop.
        // arrange is called after the common years are set, so what it stores overrides them.
        const char* name;
        std::function<void(RunPageFixture&)> arrange;
        QStringList memo;
    };
    // The year cases rest on a met file of 18 to 20 and a period of 19. With 21 for both ends,
    // start and end lie past 20 and give a line each. With STRTYR 49 and SYEAR 50 the file runs
    // from 1950 to 2020: the start, 2049, is outside and gives its line, while the end, 2019, is
    // inside and gives none. Were 50 read as 2050, the end would be reported too.
    const Case kCases[] = {
        {"complete", [](RunPageFixture&) {}, {kComplete, kAllGood}},
        {"not complete",
         [](RunPageFixture& page) { page.status.statusTexts[kCreateInputRow - 1] = "Can Not Create Input File"; },
         {"\nData for the run is not complete. Please check the data status in the Check Data "
          "Status path!"}},
        {"deposition without parameters", [](RunPageFixture& page) { page.setCotab({{"MODELODDEP", 1}}); },
         {kComplete, "\nDeposition calculation was requested but deposition parameters are missing!"}},
        {"building output without process option",
         [](RunPageFixture& page) {
             // A BPIP output that exists is read, and five lines without building keywords are
             // refused. The next case names the same building file but has no output yet, which is
             // no finding at this point.
             page.setCotab({{"BUILDINGFL", "bld\\1bld.bld"}});
             page.run.writeFile("bld/1bld.out", "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n");
         },
         {kComplete, "\nBuilding data file is Incorrect! Re-Edit the File and Save it again."}},
        {"building file without output yet", [](RunPageFixture& page) { page.setCotab({{"BUILDINGFL", "bld\\1bld.bld"}}); },
         {kComplete, kAllGood}},
        {"model AERMOD", [](RunPageFixture& page) { page.setCotab({{"MODEL", "AERMOD"}}); },
         {kComplete, "\nSpecified Model version is not valid!"}},
        {"model in lower case", [](RunPageFixture& page) { page.setCotab({{"MODEL", "aermod"}}); },
         {kComplete, kAllGood}},
        {"hourly file missing",
         [](RunPageFixture& page) {
             // The source is needed for the finding: a missing hourly file matters only where a
             // source takes hourly rates, which the last test of the file works out case by case.
             page.run.addSource("STK1", "POINT", kPoint);
             page.setCotab({{"HOUREMISFL", "runs\\x.hre"}});
         },
         {kComplete, "\nSpecified hourly file was not found!"}},
        {"met file missing", [](RunPageFixture& page) { page.setCotab({{"WPROFILE", ""}}); },
         {kComplete, "\nSpecified meteorology files were not found!"}},
        {"period after the data", [](RunPageFixture& page) { page.setCotab({{"STRTYR", "21"}, {"ENDYR", "21"}}); },
         {kComplete, "\nPeriod Start Before File Start of After File End",
          "\nPeriod End Before File Start or After File End"}},
        {"49 is this century, 50 the last", [](RunPageFixture& page) { page.setCotab({{"STRTYR", "49"}, {"SYEAR", "50"}}); },
         {kComplete, "\nPeriod Start Before File Start of After File End"}},
        {"four-digit years", [](RunPageFixture& page) { page.setCotab({{"STRTYR", "2019"}, {"ENDYR", "2019"}}); },
         {kComplete, kAllGood}},
        {"end year empty", [](RunPageFixture& page) { page.setCotab({{"ENDYR", ""}}); },
         {kComplete, "\nInvalid period specified!"}},
        {"the whole met file, no period", [](RunPageFixture& page) {
             // A null QVariant empties the column. With WHOLEMET set, an empty period is accepted,
             // whereas the case before shows that an empty end year alone is invalid. The next
             // case keeps WHOLEMET but types a start year, and then the period is checked again:
             // 21 lies past 20, while the end is still 19 and passes.
             page.setCotab({{"WHOLEMET", 1}, {"STRTYR", QVariant()}, {"ENDYR", QVariant()}, {"SEYEAR", QVariant()}});
         },
         {kComplete, kAllGood}},
        {"a period typed over the whole met file",
         [](RunPageFixture& page) { page.setCotab({{"WHOLEMET", 1}, {"STRTYR", "21"}}); },
         {kComplete, "\nPeriod Start Before File Start of After File End"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunPageFixture page;
        // Common ground of all cases, in two-digit years: met data from 2018 to 2020 and a period
        // within 2019. It has to come before arrange, or it would overwrite what the case sets.
        page.setCotab({{"SYEAR", "18"}, {"SEYEAR", "20"}, {"STRTYR", "19"}, {"ENDYR", "19"}});
        c.arrange(page);
        page.core->verifyinputClick();
        EXPECT_EQ(page.memo, c.memo);
        // Verification only reports: its findings go to the memo, and a question here would have
        // no answer queued.
        EXPECT_TRUE(page.run.env.prompter().texts().isEmpty());
    }
}

// The plain path with nothing to overwrite: two memo lines, no question, and the created file both
// on disk and in the page's output view.
TEST(RunPageInput, CreatesTheInputAndShowsIt)
{
    RunPageFixture page;
    page.run.addSource("STK1", "POINT", kPoint);
    // The fixture starts with an input file in place. Left there, it would bring up the overwrite
    // question, and no answer is queued for it.
    QFile::remove(page.run.path("runs/one.inp"));
    page.core->createinputClick();

    EXPECT_EQ(page.memo, (QStringList{kSubmitting, kCreated}));
    EXPECT_TRUE(page.run.env.prompter().texts().isEmpty());
    // Only the start of the first line is compared, since the rest of it is the time of creation.
    EXPECT_TRUE(page.output.first().startsWith("**AERMOD Input File Created by Brevolan on: "));
    EXPECT_TRUE(page.run.runFile().contains("   LOCATION STK1"));
}

// A pollutant its name does not class is asked about once for the current run, not at every
// input; the main window opens the decision again when another run becomes current.
TEST(RunPageInput, TheParticulateQuestionIsAskedOncePerCurrentRun)
{
    RunPageFixture page;
    page.run.addSource("STK1", "POINT", kPoint);
    page.setCotab({{"POLLUTID", "BENZENE"}});
    const QString question = "Treat this substance as particulate?";
    // One answer for two rounds: if the second creation asked again, no answer would be left and
    // the recorded texts would hold the question twice.
    page.run.env.prompter().queueAnswer(Prompter::Answer::No);
    for (int input = 1; input <= 2; ++input) {
        SCOPED_TRACE(input);
        // The input is removed in every round so that the particulate question is the only one
        // that can come up; otherwise the overwrite question would join the list from the second
        // round on.
        QFile::remove(page.run.path("runs/one.inp"));
        page.core->createinputClick();
        EXPECT_EQ(page.memo.last(), kCreated);
        EXPECT_EQ(page.run.env.prompter().texts(), QStringList{question});
        // The decision lives in page.main, not in the input file, and takes two flags:
        // particulateDecided says that the user has answered, treatAsParticulate what the answer
        // was. A No must therefore still leave particulateDecided true.
        EXPECT_TRUE(page.main.particulateDecided);
        EXPECT_FALSE(page.main.treatAsParticulate);
    }

    page.main.particulateDecided = false; // another run became current, then this one again
    page.run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    QFile::remove(page.run.path("runs/one.inp"));
    page.core->createinputClick();
    // The prompter's list grows over the whole test, so the second entry proves that the question
    // came back once the decision was opened again.
    EXPECT_EQ(page.run.env.prompter().texts(), (QStringList{question, question}));
    EXPECT_TRUE(page.main.treatAsParticulate);
}

// The refusal says what Check Data Status finds wanting, each under its page's name once.
TEST(RunPageInput, GateRefusesWithoutAQuestion)
{
    // row is the status row, counted from 1; comment is what the check stored there, and line is
    // the memo line it must become.
    struct Case { int row; const char* comment; const char* line; };
    // The rule the cases fix: a comment that does not name its page gets the row's name in front,
    // one that already does is taken over unchanged. So "No sources defined" becomes "Sources: No
    // sources defined", while "Sources, AREA1, ..." stays as it is. "Control Specs, ..." counts as
    // named although the row is called "Control", and a comment of two lines gets no prefix on
    // either of them.
    const Case kCases[] = {
        {kControlRow, "No source is marked Urban for the urban run",
         "Control: No source is marked Urban for the urban run"},
        {kSourcesRow, "Sources, AREA1, X Length (m) (run 1): '-60' is negative",
         "Sources, AREA1, X Length (m) (run 1): '-60' is negative"},
        {kSourcesRow, "No sources defined", "Sources: No sources defined"},
        // Create Input File's own messages name their page, Control Specs among them.
        {kControlRow, "Control Specs, Chemistry Options, Background Values Vary by (run 1): Could not attach Plant Base",
         "Control Specs, Chemistry Options, Background Values Vary by (run 1): Could not attach Plant Base"},
        {kSourcesRow,
         "Sources, P1, Number of Vertices (run 1): Source P1 has more than 20 vertices\n"
         "Sources, P1, Vertices (run 1): Source parameters missing for: P1",
         "Sources, P1, Number of Vertices (run 1): Source P1 has more than 20 vertices\n"
         "Sources, P1, Vertices (run 1): Source parameters missing for: P1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.comment);
        RunPageFixture page;
        // The row for creating the input is what closes the gate; the page's own row, set below,
        // supplies the reason shown in the memo. Rows count from 1 and the lists from 0, hence the
        // subtraction.
        page.status.statusTexts[kCreateInputRow - 1] = "Can Not Create Input File";
        page.status.statusTexts[c.row - 1] = "Incomplete";
        page.status.statusComments[c.row - 1] = c.comment;
        page.core->createinputClick();
        EXPECT_EQ(page.memo, (QStringList{"\nInsufficient Data to Create a Valid Input File! Check Data "
                                          "Status for Details",
                                          c.line}));
        // The gate comes before the overwrite question, although the fixture's input file is there
        // and would otherwise cause it.
        EXPECT_TRUE(page.run.env.prompter().texts().isEmpty());
        // runFileText() is the content the fixture begins with, so this shows that the refusal did
        // not touch the old input.
        EXPECT_EQ(page.run.runFile(), runFileText());
    }
}

// Follows the four files of a run (.inp, .bak, .out, .bao) through every pair of answers the table
// holds. Older backups exist from the start, so a case also shows whether a backup was replaced or
// left alone.
TEST(RunPageInput, OldFilesAreBackedUpAsAskedAndKeptWhenABackupFails)
{
    // The byte arrays are the contents expected after the click, not the ones written before it;
    // every case begins with the same files except for the blocked .bak.
    struct Case
    {
        const char* name;
        std::vector<Prompter::Answer> answers;
        bool isBakBlocked;
        QByteArray runFile;    // "new" when the writer wrote it
        QByteArray bak;
        QByteArray output;     // empty: gone
        QByteArray bao;
        QStringList memo;
    };
    using A = Prompter::Answer;
    const QString runPath = QStringLiteral("runs/one.inp");
    // The answers go to overwriting, the input backup and the output backup, in that order. With
    // Yes three times, "old input" replaces "older input" in .bak and "old output" replaces "older
    // output" in .bao. With Yes, No, No the older backups stay and the output is deleted. A No to
    // the first question ends it there, without a memo line. In the last case the output's move
    // was agreed to as well, but it is not done because the input's backup failed first.
    const Case kCases[] = {
        {"both backed up", {A::Yes, A::Yes, A::Yes}, false, "new", "old input", "", "old output",
         {kSubmitting, kCreated}},
        {"no backups", {A::Yes, A::No, A::No}, false, "new", "older input", "", "older output",
         {kSubmitting, kCreated}},
        {"not overwritten", {A::No}, false, "old input", "older input", "old output", "older output", {}},
        {"input backup fails", {A::Yes, A::Yes, A::Yes}, true, "old input", "", "old output", "older output",
         {kSubmitting, "\nThe present input file could not be backed up and was kept: ",
          "\nInput Write was not successful!"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunPageFixture page;
        page.run.addSource("STK1", "POINT", kPoint);
        page.run.writeFile("runs/one.inp", "old input");
        page.run.writeFile("runs/one.out", "old output");
        page.run.writeFile("runs/one.bao", "older output");
        if (c.isBakBlocked) {
            // A folder that holds another folder takes the name of the backup file, so the copy
            // can neither be written there nor replace it. That makes the backup fail whatever
            // rights the test runs with.
            QDir().mkpath(page.run.path("runs/one.bak/x"));
        } else {
            page.run.writeFile("runs/one.bak", "older input");
        }
        for (const A answer : c.answers) {
            page.run.env.prompter().queueAnswer(answer);
        }
        page.core->createinputClick();

        const QByteArray runFile = page.run.runFile();
        EXPECT_TRUE(c.runFile == "new" ? runFile.startsWith("**AERMOD") : runFile == c.runFile);
        // In the blocked case .bak is a folder and has no bytes to compare.
        if (!c.isBakBlocked) {
            EXPECT_EQ(readAll(page.run.path("runs/one.bak")), c.bak);
        }
        EXPECT_EQ(QFile::exists(page.run.path("runs/one.out")), !c.output.isEmpty());
        EXPECT_EQ(readAll(page.run.path("runs/one.bao")), c.bao);
        ASSERT_EQ(page.memo.size(), c.memo.size());
        // Only the beginnings are compared, as the line about the failed backup goes on with a
        // reason the table leaves open. The sizes are asserted equal first, so the index is valid
        // in both lists.
        for (qsizetype i = 0; i < c.memo.size(); ++i) {
            EXPECT_TRUE(page.memo[i].startsWith(c.memo[i])) << page.memo[i].toStdString();
        }
        // An answer left over would mean a question was skipped. This is what shows that the files
        // were handled after all the questions the case expects.
        EXPECT_TRUE(page.run.env.prompter().allAnswersUsed());
    }
}

// Without its input file (Run BPIP moved it to .bak) the run's results are still there: Create
// Input File asks before the files a run of the new input writes over, or its output file,
// give way, and asks nothing about an input file it does not have.
TEST(RunPageInput, WithoutAnInputFileTheRunsOutputFilesAreAskedAbout)
{
    using A = Prompter::Answer;
    const QString overwrite = "Overwrite existing input and output files?";
    const QString outputBackup = kOutputBackup;
    // Without an input file the overwrite question depends on which other files of the run exist,
    // so each case lists those files and the exact questions they must bring up.
    struct Case
    {
        const char* name;
        QStringList present; // files of the run there before
        std::vector<A> answers;
        QStringList questions;
        bool isWritten;
    };
    // The summary and error files count because the input names them in SUMMFIL and ERRORFIL;
    // other.sum is named nowhere and brings no question. The output file brings a second question,
    // about its own backup. None of the lists holds the input backup question, since there is no
    // input to back up.
    const Case kCases[] = {
        {"no file of the run", {}, {}, {}, true},
        {"the summary file the input names", {"runs/one.sum"}, {A::No}, {overwrite}, false},
        {"the summary file, overwritten", {"runs/one.sum"}, {A::Yes}, {overwrite}, true},
        {"the error file the input names", {"runs/one.err"}, {A::No}, {overwrite}, false},
        {"the output file", {"runs/one.out"}, {A::Yes, A::Yes}, {overwrite, outputBackup}, true},
        {"a file the input does not name", {"runs/other.sum"}, {}, {}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunPageFixture page;
        page.run.addSource("STK1", "POINT", kPoint);
        page.setCotab({{"SUMMFIL", "runs\\one.sum"}, {"ERRORFIL", "runs\\one.err"}});
        // Removed before the case's files are written, so what remains of the run is exactly what
        // the case lists.
        QFile::remove(page.run.path("runs/one.inp"));
        for (const QString& file : c.present) {
            page.run.writeFile(file, "earlier result");
        }
        for (const A answer : c.answers) {
            page.run.env.prompter().queueAnswer(answer);
        }
        page.core->createinputClick();

        EXPECT_EQ(page.run.env.prompter().texts(), c.questions);
        // With no input at the start, the file's existence alone tells whether one was created;
        // after a No it must still be absent.
        EXPECT_EQ(QFile::exists(page.run.path("runs/one.inp")), c.isWritten);
        EXPECT_TRUE(page.run.env.prompter().allAnswersUsed());
    }
}

// An input that does not reach the disk whole is no input created: the old one stays and the
// memo says why.
TEST(RunPageInput, FullDiskKeepsTheOldInputAndSaysWhy)
{
    RunPageFixture page;
    page.run.addSource("STK1", "POINT", kPoint);
    page.run.writeFile("runs/one.inp", "old input");
    SmallDisk disk(page.run.projectDir().toStdString());
    if (!disk.isReady()) {
        // A small disk cannot be set up on every machine, so the test is skipped with the reason
        // instead of failing.
        GTEST_SKIP() << disk.skipReason();
    }
    // Filled only after the source and the old input are stored, so that writing the new input is
    // the step that runs out of room.
    ASSERT_TRUE(disk.fill());
    // No output of the run: nothing asks to back one up.
    for (const Prompter::Answer answer : {Prompter::Answer::Yes, Prompter::Answer::No}) {
        // Yes allows overwriting and No declines the input backup, so no copy to .bak is attempted
        // on the full disk before the new input is written.
        page.run.env.prompter().queueAnswer(answer);
    }
    page.core->createinputClick();

    // The old content is still whole, so a failed write may not have emptied or cut the file under
    // its final name.
    EXPECT_EQ(page.run.runFile(), "old input");
    EXPECT_EQ(page.memo, (QStringList{kSubmitting, "\nError creating the input file! Returned error Could not write "
                                                       + page.run.path("runs/one.inp") + ": No space left on device"}));
    EXPECT_TRUE(page.run.env.prompter().allAnswersUsed());
}

// The questions come first, but nothing they ask for is done before the whole input is
// built: an input that cannot be written renames or deletes no file of the run.
TEST(RunPageInput, AnInputThatCannotBeWrittenLeavesTheOldFilesAsTheyWere)
{
    RunPageFixture page;
    page.run.addSource("STK1", "POINT", kPoint);
    page.run.writeFile("runs/one.inp", "old input");
    page.run.writeFile("runs/one.out", "old output");
    // The missing profile file lets the creation get past all its questions and then fail while
    // the input is built, which is the moment under test.
    QFile::remove(page.run.path("met/day.pfl"));
    // Three times Yes: overwrite, back up the input, back up the output. Agreeing to everything
    // gives the creation leave to change both files, so their unchanged state below means
    // something.
    for (int question = 0; question < 3; ++question) {
        page.run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    }
    page.core->createinputClick();

    // Four texts for three answers: the last is the message about the met file. Its place after
    // both backup questions shows that the failure came once the user had already agreed.
    EXPECT_EQ(page.run.env.prompter().texts(),
              (QStringList{"Overwrite existing input and output files?", kInputBackup, kOutputBackup,
                           "Specified meteorology files were not found!\nmet\\day.pfl"}));
    EXPECT_EQ(page.run.env.prompter().defaultAnswerOf("Overwrite"), Prompter::Answer::No) << "Enter keeps them";
    EXPECT_EQ(page.run.runFile(), "old input");
    EXPECT_EQ(readAll(page.run.path("runs/one.out")), "old output");
    // The backups were agreed to but must not exist: a copy or move made before the input was
    // built would be found here.
    EXPECT_FALSE(QFile::exists(page.run.path("runs/one.bak")));
    EXPECT_FALSE(QFile::exists(page.run.path("runs/one.bao")));
}

// The downwash BPIPPRM gave for a stack where it no longer stands never reaches the input:
// Check Data Status names it, in the words Create Input File refuses it with.
TEST(RunPageInput, AStaleBpipInputStopsTheInput)
{
    RunPageFixture page;
    // Makes the other rows of the status complete, so the building row is the only reason left for
    // a refusal.
    page.completeForStatus();
    page.run.addSource("STK1", "POINT", kPoint);
    page.setCotab({{"BUILDINGFL", "bld\\1bld.bld"}});
    const QStringList definition = buildingDefinitionLines(
        "bld\\1bld.bld", {{"     1", "BLD1", 10, {{"     1", 20, {{"     1", 0, 0}, {"     2", 10, 0}, {"     3", 10, 10}}}}}});
    writeBuildingFile(page.run.path("bld/1bld.bls"), definition);
    // The base elevation 12.5 and height 30 match the source, but the stack is written at 1, 2
    // while STK1 stands at 500000.5, 4800000.25. The position alone makes the BPIP input stale.
    writeBuildingFile(page.run.path("bld/1bld.bld"), bpipInputLines(definition, {{"STK1", 12.5, 30, 1, 2}}));
    // An output that names STK1 is present, so the refusal cannot come from a missing result; it
    // comes from the input that result was made from.
    page.run.writeFile("bld/1bld.out", "     SO BUILDHGT STK1         25.00\r\n");
    QFile::remove(page.run.path("runs/one.inp"));
    page.core->createinputClick();

    EXPECT_EQ(page.memo,
              (QStringList{"\nInsufficient Data to Create a Valid Input File! Check Data Status for Details",
                           "Buildings (run 1): The BPIP input file bld/1bld.bld no longer holds the buildings and "
                           "stacks of this run as the Buildings page shows them. Create BPIP Files > Create BPIP "
                           "Input makes it again from them. Then Run BPIP, and create the input file."}));
    // The check run on its own marks the same row, so the memo and Check Data Status agree.
    EXPECT_EQ(page.checkedStatus()->statusTexts[kBuildingsRow - 1], "Incomplete");
    EXPECT_FALSE(QFile::exists(page.run.path("runs/one.inp")));
}

// The input of an update of a base run (MULTIU) leaves the base run's output where it is, and
// asks nothing about it: the update's launch keeps it as the ".bao" file.
TEST(RunPageInput, AnUpdatesInputKeepsTheBaseRunsOutput)
{
    RunPageFixture page;
    makeMultiBaseRun(page);
    // Without a building file the creation has no BPIP to run, and the test stays with the output
    // file.
    page.setCotab({{"BUILDINGFL", QVariant()}});
    page.run.addSource("STK1", "POINT", kPoint);
    page.run.writeFile("runs/one.out", "base run output");
    // Stands for what the user would pick in the source selection; an update covers the picked
    // sources only.
    page.pickedSources = QStringList{"STK1"};
    // Two answers, for overwriting and the input backup. For a run that is no update, an existing
    // output would bring a third question, as the backup table above shows.
    page.run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    page.run.env.prompter().queueAnswer(Prompter::Answer::No);
    page.core->createinputClick();

    EXPECT_EQ(page.run.env.prompter().texts(),
              (QStringList{"Overwrite existing input and output files?", kInputBackup}));
    EXPECT_EQ(page.memo, (QStringList{kSubmitting, kCreated}));
    EXPECT_TRUE(page.run.runFile().contains("   POLLUTID MULTIU"));
    EXPECT_EQ(readAll(page.run.path("runs/one.out")), "base run output");
}

// With no pickedSources set, the selection comes back empty. The creation then ends with its own
// memo line, before the "Submitting" line, and keeps the old input although overwriting was
// allowed.
TEST(RunPageInput, MultiBaseRunWithoutPickedSourcesStops)
{
    RunPageFixture page;
    makeMultiBaseRun(page);
    page.run.addSource("STK1", "POINT", kPoint);
    page.run.writeFile("runs/one.inp", "old input");
    page.run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    page.run.env.prompter().queueAnswer(Prompter::Answer::No);
    page.run.env.prompter().queueAnswer(Prompter::Answer::No);
    page.core->createinputClick();

    EXPECT_EQ(page.memo, QStringList{"\nNo Sources Were Selected"});
    // The selection lasts for one creation only. The later tests check the same after a success
    // and after a failure, so that no old pick can reach the next input.
    EXPECT_FALSE(page.main.selectedSources.has_value());
    EXPECT_EQ(page.run.runFile(), "old input");
}

// What the launch of the public AERMOD's MULTI run would refuse, Create Input File refuses
// first, naming the sources, and leaves the old input as it was: a new base of every source
// as Check Data Status names it, an update of the picked ones once they are picked.
TEST(RunPageInput, MultiRunOfThePublicAermodRefusesSourcesWithoutEmission)
{
    const QString refusal = "The base run cannot give these sources their values per gram a "
                            "second, as they have no emission above 0 g/s: ZERO. Give each an "
                            "emission rate, create the input file and run again.";
    // isUpdate chooses between a run that already has its base and one that is to become a base;
    // picked matters for the update alone.
    struct Case
    {
        const char* what;
        bool isUpdate;
        QStringList picked;
        QStringList memo;
    };
    // The new base takes every source, so Check Data Status refuses it and names the row. An
    // update is judged by its picked sources: picking ZERO gives the bare refusal, while picking
    // STK1 succeeds although ZERO is still in the run. The pick is written as "zero" to show that
    // case does not matter when ids are compared.
    const Case kCases[] = {
        {"new base", false, {},
         {"\nInsufficient Data to Create a Valid Input File! Check Data Status for Details",
          "Sources (run 1): " + refusal + "\nSources, ZERO, Emission Rate (g/s) (run 1): no emission above 0 g/s is "
          "stored, so the source is left out of the input"}},
        {"update of the source without emission", true, {"zero"}, {"\n" + refusal}},
        {"update of the other source", true, {"STK1"}, {kSubmitting, kCreated}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RunPageFixture page;
        // The program is installed under the name aermod, as the refusal belongs to runs of the
        // public AERMOD.
        page.programs.install("aermod_standin", "aermod");
        page.run.addSource("STK1", "POINT", kPoint);
        Columns zero = kPoint;
        // A copy of the complete stack with only its emission set to 0, so nothing else can be the
        // reason for the refusal.
        for (auto& [column, value] : zero) {
            value = column == "MEMISS" ? QVariant(0) : value;
        }
        page.run.addSource("ZERO", "POINT", zero);
        if (c.isUpdate) {
            makeMultiBaseRun(page);
            page.setCotab({{"BUILDINGFL", QVariant()}});
            page.pickedSources = c.picked;
            // Picked sources it refuses are refused before anything is asked. Else: overwrite,
            // no input backup; an update keeps the base run's output unasked.
            for (const Prompter::Answer answer : {Prompter::Answer::Yes, Prompter::Answer::No}) {
                // Queued only for the case that gets as far as the questions; for the refused pick
                // an answer would stay unused and fail the check at the end.
                if (!c.memo.last().contains(refusal)) {
                    page.run.env.prompter().queueAnswer(answer);
                }
            }
        } else {
            // A new base has to pass the status check on all other pages, so the run is completed
            // first and the MULTI columns are set on top of it.
            page.completeForStatus();
            page.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\multi.nc1"}});
            page.main.particulateDecided = true;
        }
        page.core->createinputClick();
        EXPECT_EQ(page.memo, c.memo) << page.memoText();
        // One comparison for both directions: the fixture's input must be unchanged exactly when
        // the memo holds the refusal, and must differ when the input was created.
        EXPECT_EQ(page.run.runFile() == runFileText(), c.memo.last().contains(refusal));
        EXPECT_TRUE(page.run.env.prompter().allAnswersUsed());
        EXPECT_FALSE(page.main.selectedSources.has_value());
    }
}

// An update with buildings first writes the BPIP input again with the run's present stacks, runs
// BPIP on it, and only then writes the AERMOD input. The two files cover different sources: BPIP
// gets every stack of the run, the AERMOD input only the picked ones.
TEST(RunPageInput, MultiBaseRunRerunsBpipOnItsStacksBeforeWriting)
{
    RunPageFixture page;
    makeMultiBaseRun(page);
    page.programs.install("libCobbwell.so", "libCobbwell.so");
    // STK2 is stored before STK1 so that the expected order below, STK1 first, shows the stacks
    // are written by id and not in the order they were added.
    page.run.addSource("STK2", "POINT", kPoint);
    page.run.addSource("STK1", "POINT", kPoint);
    // A volume source is no stack: it must not appear in the BPIP input, whose count stays at 2.
    page.run.addSource("VOL1", "VOLUME", {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1},
                                          {"SYINIT", 1}, {"SZINIT", 1}});
    page.run.writeFile("bld/1bld.bld", kBuildingInput);
    QFile::remove(page.run.path("runs/one.inp"));
    page.pickedSources = QStringList{"STK1"};
    page.core->createinputClick();

    EXPECT_EQ(page.memo, (QStringList{kSubmitting, kCreated}));
    // Everything up to the stack count is kept byte for byte, including the title with blanks in
    // its path. Only the count and the stack lines are replaced: OLD goes, and the two stacks
    // follow with the id, base elevation, height, X and Y, so ZS 12.5 and HT 30 become 12.50 and
    // 30.00.
    const QByteArray expected = kBuildingInput.left(kBuildingInput.indexOf("  1\r\n'OLD"))
        + "  2\r\n'STK1        '   12.50   30.00     500000.50    4800000.25\r\n"
          "'STK2        '   12.50   30.00     500000.50    4800000.25\r\n";
    EXPECT_EQ(readAll(page.run.path("bld/1bld.bld")), expected);
    // STK2 was not picked, yet its dimensions are in the BPIP output, which shows that BPIP ran on
    // all the stacks.
    EXPECT_TRUE(readAll(page.run.path("bld/1bld.out")).contains("SO BUILDHGT STK2"));
    EXPECT_TRUE(page.run.runFile().contains("   LOCATION STK1"));
    EXPECT_FALSE(page.run.runFile().contains("   LOCATION STK2"));
    EXPECT_FALSE(page.main.selectedSources.has_value());
}

// Whatever way BPIP fails, the creation ends before the AERMOD input is written, and the selection
// is dropped. The cases cover a library that returns an error, no way to run BPIP at all, and the
// program refusing its input.
TEST(RunPageInputPublic, BpipFailuresStopBeforeTheInputIsWritten)
{
    // library is null where none is to be installed; result is the number the library is made to
    // return through its switch.
    struct Case
    {
        const char* name;
        const char* library;
        bool hasProgram;
        QByteArray result;
        QStringList memo;
    };
    // A result other than 0 stops the creation whatever its sign, and the memo repeats the number.
    // The last case cannot rely on the exit code, as the program ends with 0: it is judged by the
    // dimensions missing for STK1, shows the program's own words, and is then reported as error
    // 53.
    const Case kCases[] = {
        {"library error", "libCobbwell.so", false, "3",
         {"\nError 3 in running BPIP. Cannot create input file."}},
        {"negative result", "libCobbwell.so", false, "-2",
         {"\nError -2 in running BPIP. Cannot create input file."}},
        {"neither library nor program", nullptr, false, "0", {"\nCould not load the COBBWELL DLL"}},
        // BPIPPRM stops on an option it does not know, with exit code 0 and its words.
        {"the program refuses the input", nullptr, true, "0",
         {"\nBPIPPRM wrote no building dimensions for: STK1.\n**ERR: The SWTN variable, X  is incorrectly "
          "entered.\nPlease use P, NP, or L as input.",
          "\nError 53 in running BPIP. Cannot create input file."}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunPageFixture page;
        makeMultiBaseRun(page);
        if (c.library != nullptr) {
            page.programs.install(c.library, "libCobbwell.so");
        }
        if (c.hasProgram) {
            page.programs.installModel("bpipprm", "bpipprm_standin", "bpipprm");
        }
        // A named object, so it lives to the end of the loop's round and thus past the click that
        // runs BPIP.
        StandinSwitches library{{"STANDIN_BPIP_RESULT", c.result}};
        page.run.addSource("STK1", "POINT", kPoint);
        // Changing 'P' to 'X' gives the program an option it does not know, and its message quotes
        // that X. The replacement works on a copy, so kBuildingInput stays as it is for the other
        // cases.
        page.run.writeFile("bld/1bld.bld", c.hasProgram ? QByteArray(kBuildingInput).replace("'P'", "'X'") : kBuildingInput);
        // With no input and no output in place nothing is asked, so the test queues no answers.
        QFile::remove(page.run.path("runs/one.inp"));
        page.pickedSources = QStringList{"STK1"};
        page.core->createinputClick();

        EXPECT_EQ(page.memo, c.memo);
        EXPECT_FALSE(QFile::exists(page.run.path("runs/one.inp")));
        EXPECT_FALSE(page.main.selectedSources.has_value());
    }
}

// Create Input File of a base run's update runs BPIPPRM again on the run's stacks: Check
// Data Status refuses a run with none, so nothing is picked or asked.
TEST(RunPageInput, MultiBaseRunWithoutStacksIsRefusedByTheCheck)
{
    RunPageFixture page;
    page.completeForStatus();
    makeMultiBaseRun(page);
    // The length is given because the content holds zero bytes: built from the literal alone, the
    // array would end after the fourth byte.
    page.run.writeFile("runs/multi.nc1", QByteArray("CDF\x01\0\0\0\0", 8));
    // The run's only source is a volume source, which is not one of the types the refusal lists as
    // stacks.
    page.run.addSource("VOL1", "VOLUME", {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1},
                                          {"SYINIT", 1}, {"SZINIT", 1}});
    page.run.writeFile("bld/1bld.bld", kBuildingInput);
    // Both BPIP files are there and agree with each other, so the lack of stacks in the run is the
    // only thing left to refuse.
    page.run.writeFile("bld/1bld.out", "     SO BUILDHGT OLD          25.00\r\n");
    page.pickedSources = QStringList{"VOL1"};
    page.core->createinputClick();

    EXPECT_EQ(page.memo, (QStringList{"\nInsufficient Data to Create a Valid Input File! Check Data Status for Details",
                                      "Buildings (run 1): Create Input File runs BPIPPRM again on the BPIP input file "
                                      "bld/1bld.bld for the run's stacks, and the run has none: add a POINT, POINTCAP "
                                      "or POINTHOR source, or delete the buildings."}))
        << page.memoText();
    EXPECT_TRUE(page.run.env.prompter().texts().isEmpty());
    // BPIP input and AERMOD input are both unchanged: the refusal comes before the BPIP input
    // would be written again.
    EXPECT_EQ(readAll(page.run.path("bld/1bld.bld")), kBuildingInput);
    EXPECT_EQ(page.run.runFile(), runFileText());
}

// The log view strings together several log files, each under a heading followed by a line with
// one blank. A missing file leaves its heading and a line saying so, rather than ending the view.
TEST(RunPageInput, LogViewSkipsMissingFilesAndKeepsItsHeadings)
{
    RunPageFixture page;
    page.run.writeFile("aerrun.cnt", "runs/one.inp\r\nruns/one.out\r\n");
    page.run.writeFile("fuselot.log", "merged\r\n");
    page.run.writeFile("procnc.log", "post-processed\r\n");
    // The heading reads fuselcot.log while the text comes from fuselot.log, so a heading cannot be
    // made from the name of the file it stands over. procnc.log exists as well but is absent here,
    // as this run is no MULTIU run.
    EXPECT_EQ(page.core->logViewLines(),
              (QStringList{"\naerrun.cnt", " ", "runs/one.inp", "runs/one.out", "\naerrun.log", " ",
                           "aerrun.log was not found", "\nfuselcot.log", " ", "merged"}));
    page.setCotab({{"POLLUTID", "MULTIU"}});
    EXPECT_TRUE(page.core->logViewLines().contains("post-processed"));
}

namespace {

// A ring of five vertex rows (the last closes it) as the KML import lists a building.
std::vector<VertexRow> ring(const QString& name, double x, double y, double width, double depth)
{
    // The corners go round the rectangle from the one at x, y, and the first is repeated to close
    // the ring. For O'HARE, with 490, 490, 30 and 20, they are (490, 490), (520, 490), (520, 510),
    // (490, 510) and (490, 490).
    const std::pair<double, double> corners[] = {{x, y}, {x + width, y}, {x + width, y + depth}, {x, y + depth}, {x, y}};
    std::vector<VertexRow> rows;
    int vertex = 0;
    for (const auto& [cx, cy] : corners) {
        // Vertices are numbered from 1, and coordinates are text of ten characters: 490 becomes
        // "490.00" with four blanks in front.
        rows.push_back({{}, name, ++vertex, Format("%10.2f", {cx}), Format("%10.2f", {cy})});
    }
    return rows;
}

} // namespace

// Two buildings drawn in KML (one named O'HARE, one with a name of 10 characters) and three
// stacks (ids of 4, 12 and 10 characters, the long two alike in their first 8): the building
// page's steps (its file, the BPIP input, BPIPPRM) and input creation give AERMOD the five
// building keywords for every stack, and the public AERMOD completes the run.
TEST(RunPageInputPublic, TwoBuildingsThreeStacksGiveAermodTheirDownwash)
{
    // Uses the page's steps in the order a user takes them, as each works on what the one before
    // stored: buildings saved, loaded into the tables, given a height, saved again, BPIP input
    // made, BPIPPRM run, AERMOD input created.
    RunPageFixture page;
    page.programs.installModel("bpipprm", "bpipprm_standin", "bpipprm");
    const QDir demo(qEnvironmentVariable("BREVOLAN_SOURCE_DIR") + "/gui/mainwindow/demo");
    for (const char* met : {"aermet2.sfc", "aermet2.pfl"}) {
        // Without both met files the input cannot be created, so a failed copy ends the test here,
        // where the cause is plain.
        ASSERT_TRUE(QFile::copy(demo.filePath(met), page.run.path(QString("met/") + met)));
    }
    // One day of January 2024 and a grid of 5 by 5 points from 400 to 800 in steps of 100, which
    // surrounds the buildings and keeps the model run short.
    page.setCotab({{"MODEL", "A24142"}, {"METFILE", "met\\aermet2.sfc"}, {"WPROFILE", "met\\aermet2.pfl"},
                   {"SSTAT", "99999"}, {"SYEAR", "2024"}, {"USTAT", "99999"}, {"UYEAR", "2024"}, {"STRTYR", "24"},
                   {"ENDYR", "24"}, {"ENDMON", "1"}, {"ENDDAY", "1"}, {"GCNAME", "GRID1"}, {"GCXINIT", 400},
                   {"GCXDELTA", 100}, {"GCXNUM", 5}, {"GCYINIT", 400}, {"GCYDELTA", 100}, {"GCYNUM", 5},
                   {"MODELOCONC", 1}, {"MODELODFAULT", 1}, {"RECT11", "FIRST"}});
    const QStringList ids{"STK1", "STACKNUMBER2", "STACKNUMB3"};
    // With Y at 505 the first stack is 10 m west of O'HARE (490 to 520), the second 5 m east of
    // Warehouse2 (525 to 540), and the third within the outline of Warehouse2. All three are thus
    // near enough to be affected by a building of 25 m.
    const double stackX[] = {480, 545, 530};
    for (int i = 0; i < 3; ++i) {
        page.run.addSource(ids[i], "POINT", {{"XS", stackX[i]}, {"YS", 505}, {"ZS", 0}, {"HT", 30}, {"MEMISS", 1},
                                             {"STTEMP", 150}, {"STVEL", 10}, {"STDIA", 1.5}});
    }
    std::vector<VertexRow> rows = ring("O'HARE", 490, 490, 30, 20);
    for (const VertexRow& row : ring("Warehouse2", 525, 480, 15, 40)) {
        rows.push_back(row);
    }
    const QString projectDir = page.run.projectDir();
    const QString runId = RunFixture::kRunId;
    // Takes the rows as the KML import lists them and makes the building file that is loaded into
    // the tables next.
    ASSERT_TRUE(SaveBuildingFile(projectDir, runId, rows));

    // The building page: its tables, its file, the BPIP input of the stacks, BPIPPRM.
    BuildingCounters counters;
    const QString bls = page.run.path("bld/1bld.bls");
    ASSERT_EQ(loadBuildingTables(page.run.runbase->database(), bls, counters).result, BuildingLoad::Result::Loaded);
    QSqlQuery heights(page.run.runbase->database());
    ASSERT_TRUE(heights.exec("UPDATE tier SET elevation = 25")); // typed on the page: tall enough to matter
    // The height was changed in the tables alone; this second save carries the 25 m into the
    // building file, before the BPIP input is made.
    ASSERT_TRUE(SaveBuildingFile(page.run.runbase->database(), projectDir, runId, "bld\\1bld.bls").done);
    const BuildingOutcome input = CreateBPIPInput(*page.run.runbase, projectDir, runId, ids);
    ASSERT_TRUE(input.done) << input.message.toStdString();
    BpipprmRun bpip(page.main.programDir, projectDir, runId, nullptr);
    const BpipResult ran = bpip.startAndWait();
    ASSERT_TRUE(ran.isSuccess()) << ran.message.toStdString();

    // Input creation.
    ScriptedPrompter& prompter = page.run.env.prompter();
    // Yes overwrites the fixture's input file, and the two No answers decline backups.
    prompter.queueAnswer(Prompter::Answer::Yes);
    prompter.queueAnswer(Prompter::Answer::No);
    prompter.queueAnswer(Prompter::Answer::No);
    page.core->createinputClick();
    // value(1) gives an empty string when the memo has fewer lines, so a refused creation fails
    // with the memo's text instead of reading past the end.
    ASSERT_EQ(page.memo.value(1), kCreated) << page.memoText();
    const QByteArray runFile = page.run.runFile();
    for (const QString& id : ids) {
        // The short keywords are padded to eight characters, the length of BUILDHGT, so the same
        // expression finds the id in its column for all five.
        for (const char* keyword : {"BUILDHGT", "BUILDWID", "BUILDLEN", "XBADJ   ", "YBADJ   "}) {
            SCOPED_TRACE((id + " " + keyword).toStdString());
            // AERMOD takes 36 values per keyword, one for each 10 degrees of wind direction, and
            // six lines of six make 36. The id is padded to 12 characters, so STACKNUMBER2 and
            // STACKNUMB3 are counted apart although they begin alike.
            EXPECT_EQ(runFile.count("   " + QByteArray(keyword) + ' ' + id.leftJustified(12).toLatin1()), 6);
        }
        // The pattern's dot does not match a line break, so 25.00 must stand on a BUILDHGT line of
        // this very stack. That proves the typed height arrived, where the count above shows only
        // that lines exist.
        EXPECT_TRUE(runFile.contains("   BUILDHGT " + id.leftJustified(12).toLatin1())
                    && QRegularExpression("BUILDHGT " + id + " .*25\\.00").match(QString::fromLatin1(runFile)).hasMatch())
            << "the buildings reach " << id.toStdString();
    }

    // All checks on the written input come before this point, so they also run where the public
    // AERMOD is not installed.
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    QProcess aermod;
    aermod.setWorkingDirectory(projectDir);
    aermod.start(publicProgramPath("aermod"), {"runs/one.inp", "runs/one.out"});
    ASSERT_TRUE(aermod.waitForFinished(120000));
    // The verdict takes the output file along with the exit code, so a run that ended but wrote
    // fatal messages can still be told from a completed one.
    const ProgramVerdict verdict = aermodVerdict({ProgramEnd::Exited, aermod.exitCode(), "aermod", {}, {}},
                                                 page.run.path("runs/one.out"));
    EXPECT_TRUE(verdict.isSuccess) << verdict.failureText(aermodFailedHeadline()).toStdString() << runFile.toStdString();
}

// After Create Input File a title changed on Control Specs is not in the input file: Run
// AERMOD says so and offers to create the file first (Enter), then runs what it created; No
// runs the file as it is, Cancel starts nothing. A run whose input file matches asks nothing,
// and neither the created input nor the run's end makes it older.
TEST(RunPageInput, RunAermodOffersToCreateAnInputOlderThanThePages)
{
    const QString question = "Run AERMOD, runs/one.inp (run 1): the pages changed after the input file was "
                             "created: Create Input File again.\nYes creates the input file now and runs it; No "
                             "runs the input file as it is.";
    struct Case
    {
        const char* name;
        QList<Prompter::Answer> answers; // to the question, then to those that follow it
        bool isStarted;
        const char* title; // in the input file at the end
        QStringList texts;
    };
    // In the first case the answers are Yes to creating, Yes to overwriting, No to the input
    // backup and No to test mode. The second goes straight from No to the test mode question.
    // Cancel ends it after one question. In the last case creating is accepted but overwriting is
    // not: AERMOD must not start then, since the user did not choose to run the old file.
    const Case kCases[] = {
        {"created first", {Prompter::Answer::Yes, Prompter::Answer::Yes, Prompter::Answer::No, Prompter::Answer::No},
         true, "Changed",
         {question, "Overwrite existing input and output files?", kInputBackup,
          "Do you want to run the model in test mode only?"}},
        {"run as it is", {Prompter::Answer::No, Prompter::Answer::No}, true, "First",
         {question, "Do you want to run the model in test mode only?"}},
        {"cancelled", {Prompter::Answer::Cancel}, false, "First", {question}},
        {"overwrite refused", {Prompter::Answer::Yes, Prompter::Answer::No}, false, "First",
         {question, "Overwrite existing input and output files?"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunPageFixture page;
        page.programs.install("tessock_standin", "Tessock_A21112");
        page.run.addSource("STK1", "POINT", kPoint);
        page.setCotab({{"TITLEONE", "First"}});
        QFile::remove(page.run.path("runs/one.inp"));
        // This first creation gives an input that matches the pages. The title is changed only
        // afterwards, which is what makes the file older than the pages.
        page.core->createinputClick();
        ASSERT_TRUE(page.run.runFile().contains("   TITLEONE First\r\n"));
        page.setCotab({{"TITLEONE", "Changed"}});
        // Forgets what the first creation recorded, so the texts compared below belong to the
        // launch alone.
        page.run.env.prompter().clear();
        for (const Prompter::Answer answer : c.answers) {
            page.run.env.prompter().queueAnswer(answer);
        }
        page.core->runaermodClick();
        EXPECT_EQ(page.run.env.prompter().texts(), c.texts);
        EXPECT_EQ(page.run.env.prompter().defaultAnswerOf("Run AERMOD, "), Prompter::Answer::Yes);
        EXPECT_EQ(page.main.aermodRunning, c.isStarted);
        EXPECT_TRUE(page.run.runFile().contains(QString("   TITLEONE %1\r\n").arg(c.title).toLatin1()));
        if (c.isStarted) {
            // The run has to be brought to its end before the age is checked: recording a
            // successful run changes the run's data too, and that must not count as a change of
            // the pages.
            ASSERT_TRUE(page.finishRun());
            EXPECT_EQ(page.cotab("LastSuccessfulModel"), "AERMOD");
        }
        // Only the case that created the input again ends with the changed title in the file, so
        // the title tells whether file and pages match.
        const bool isMatching = QString(c.title) == "Changed";
        EXPECT_EQ(isInputOlderThanPages(page.run.runbase->database(), page.main.projectDir, page.main.currentRunId,
                                        page.main.Frunfile),
                  !isMatching);
        // The two cases that start nothing are told apart by their number of answers: Cancel, with
        // one, leaves no message, while the refused overwrite, with two, says why AERMOD did not
        // start. On an empty memo value(-1) gives an empty string.
        if (!c.isStarted) {
            EXPECT_EQ(page.memo.value(page.memo.size() - 1),
                      QString(c.answers.size() > 1 ? "\nThe input file was not created again: AERMOD was not started."
                                                   : ""));
        }
    }

    // An input file that matches its pages runs as before: no question.
    RunPageFixture page;
    page.programs.install("tessock_standin", "Tessock_A21112");
    page.run.addSource("STK1", "POINT", kPoint);
    QFile::remove(page.run.path("runs/one.inp"));
    page.core->createinputClick();
    page.launch();
    // The test mode question belongs to each launch; that it stands alone shows the page found
    // nothing to ask about the input's age.
    EXPECT_EQ(page.run.env.prompter().texts(), QStringList({"Do you want to run the model in test mode only?"}));
    ASSERT_TRUE(page.finishRun());
}

namespace {

const QString kInsufficient = "\nInsufficient Data to Create a Valid Input File! Check Data Status for Details";

// A run Check Data Status passes and AERMOD takes: one stack at ground level, concentrations
// of an hour on flat terrain, a discrete receptor and the short met file.
void makeTakenRun(RunPageFixture& page)
{
    page.completeForStatus();
    page.setCotab({{"MODEL", "A24142"}});
    // Writes the short met data under the name the run's met columns already use, so no column has
    // to be changed for it.
    writeShortMet(page.run.path("met"), "day");
    page.run.addSource("STK1", "POINT",
                       {{"XS", 500}, {"YS", 500}, {"ZS", 0}, {"HT", 30}, {"MEMISS", 1}, {"STTEMP", 127},
                        {"STVEL", 15}, {"STDIA", 2}});
    // Removing the fixture's input lets the next creation go through without a question.
    QFile::remove(page.run.path("runs/one.inp"));
}

// The input's lines over the short met file, as the model program judges them.
AermodOutcome judged(const QString& program, RunPageFixture& page, const QStringList& lines)
{
    // Judged under a name of its own, so that runs/one.inp stays byte for byte as the page left it
    // and can be compared later. The period is fitted to the short met file, which the created
    // input's own dates need not match.
    page.run.writeFile("runs/judged.inp", withShortMetPeriod(lines).join("\r\n").toLatin1());
    return runAermod(program, page.run.projectDir(), "runs/judged.inp", "runs/judged.out");
}

// Whether the output's fatal messages hold one of the code ("SO E336") about what is named.
bool hasFatalAbout(const AermodOutcome& outcome, const QString& code, const QString& named)
{
    // Matches a message line that begins with one blank and the code, with the name somewhere
    // after it as a whole word: for "SO E336" and STK1, a line about STK10 does not count. The
    // multiline option makes the caret match at each line of the output, not only at its
    // beginning.
    const QRegularExpression line("^ " + code + " .*\\b" + QRegularExpression::escape(named) + "\\b",
                                  QRegularExpression::MultilineOption);
    return line.match(outcome.output).hasMatch();
}

std::function<void(QStringList&)> removingLines(const QString& head)
{
    // head is captured by value because the returned function is called after this one has ended;
    // the inner lambda may take it by reference, as removeIf is done with it at once.
    return [head](QStringList& lines) { lines.removeIf([&head](const QString& line) { return line.startsWith(head); }); };
}

// AERMOD's setup errors, each from a value of a run Create Input File wrote and AERMOD took:
// Check Data Status names it in the row of its page, every other page complete, and Create
// Input File refuses it with those words, leaving the input as it was; the input as the run
// would have given it is one the model program stops at, for what the check names.
void expectSetupErrorsNamedAndRefused(const QString& program)
{
    // Four parts must agree for each case: the created input is taken by the model program, the
    // check names the one change in the right row, the creation refuses it, and the program stops
    // at the same fault in the text.
    const Columns ozoneMethod = {{"POLLUTID", "NO2"}, {"MODELOOLM", 1}, {"O3VALUE", 40}, {"O3UNITS", "PPB"}};
    // The ratio for the whole run is kept apart from the method's columns: in the second case it
    // would take the place of the stack's missing ratio, and there would be nothing to refuse.
    Columns ozoneMethodAndStackRatio = ozoneMethod;
    ozoneMethodAndStackRatio.push_back({"NO2RATIO", 0.5});
    const Columns polarGrid = {{"GPNAME", "POL1"}, {"GPXINIT", 500}, {"GPYINIT", 600}, {"GPRSTART", 100},
                               {"GPRDELTA", 100}, {"GPNUM", 3}, {"GPASTART", 10}, {"GPADELTA", 90}, {"GPANUM", 4}};
    // refused changes the stored run, asWritten makes the matching change to the text of the
    // input. The second is needed because the page refuses to write such an input, so the program
    // could not be shown one otherwise.
    struct Case
    {
        const char* name;
        Columns taken;                               // the run's columns AERMOD takes
        std::function<void(RunPageFixture&)> refused; // the change the check refuses
        int row;
        QString refusal;
        std::function<void(QStringList&)> asWritten;  // the input as the refused run gives it
        QString fatalCode;
        QString named;
    };
    // Where a keyword loses a field, AERMOD may complain about what moved into its place: without
    // POL1 it reads STA as the grid's name, so the expected message names STA. The stack without
    // its temperature is reported by keyword, SRCPARAM, not by source.
    const Case kCases[] = {
        {"OLM without ozone", ozoneMethodAndStackRatio,
         [](RunPageFixture& page) { page.setCotab({{"O3VALUE", QVariant()}}); }, kControlRow,
         "Control Specs, Chemistry Options, Ozone, O3 Value (run 1): OLM needs the ozone concentration, and AERMOD "
         "stops without it: give an O3 Value, an O3 File Name, or O3 Values Vary by with the plant's ozone values",
         removingLines("   OZONEVAL "), "CO E283", "OLM"},
        {"OLM without the stack's NO2 ratio", ozoneMethod,
         [](RunPageFixture& page) { page.run.setSource("STK1", "NO2RATIO", QVariant()); }, kSourcesRow,
         "Sources, STK1, NO2 Ratio (run 1): OLM needs each source's in-stack NO2/NOx ratio, and AERMOD stops "
         "without one: give the source its NO2 Ratio, or NO2 STACK (Control Specs, Chemistry Options, OLM/PVMRM) "
         "for every source",
         removingLines("   NO2RATIO "), "SO E336", "STK1"},
        {"a polar grid without its rings", polarGrid, [](RunPageFixture& page) { page.setCotab({{"GPNUM", QVariant()}}); },
         kReceptorsRow,
         "Receptors, Regular Grids, Radial Intervals (run 1): polar grid POL1 has no number of rings here and no "
         "Discrete Points",
         removingLines("            DIST "), "RE E221", "POL1"},
        {"a polar grid without its name", polarGrid, [](RunPageFixture& page) { page.setCotab({{"GPNAME", QVariant()}}); },
         kReceptorsRow,
         "Receptors, Regular Grids, Polar Grid Name (run 1): the polar grid has values and no name: give it a name, "
         "or unlock it and empty its values, which leaves it out",
         [](QStringList& lines) { lines.replaceInStrings("   GRIDPOLR POL1 STA", "   GRIDPOLR STA"); }, "RE E200",
         "STA"},
        {"a stack without its temperature", {}, [](RunPageFixture& page) { page.run.setSource("STK1", "STTEMP", QVariant()); },
         kSourcesRow, "Sources, STK1, Temperature (C) (run 1): Source parameters missing for: STK1",
         [](QStringList& lines) {
             // Keeps the first four fields, which are the keyword, the id, the emission rate and
             // the height. The temperature and all that follows it go, as a gap in the middle
             // would only shift the later values forward.
             for (QString& line : lines) {
                 if (line.startsWith("   SRCPARAM ")) {
                     line = line.simplified().split(' ').mid(0, 4).join(' ').prepend("   ");
                 }
             }
         },
         "SO E201", "SRCPARAM"},
        {"a negative release height", {}, [](RunPageFixture& page) { page.run.setSource("STK1", "HT", -1); },
         kSourcesRow, "Sources, STK1, Height (m) (run 1): '-1' is negative",
         [](QStringList& lines) {
             for (QString& line : lines) {
                 if (line.startsWith("   SRCPARAM ")) {
                     // After simplified() the fields are divided by one blank, so index 3 is the
                     // release height: 0 is the keyword, 1 the id and 2 the emission rate.
                     QStringList fields = line.simplified().split(' ');
                     fields[3] = "-1.0";
                     line = "   " + fields.join(' ');
                 }
             }
         },
         "SO E209", "HS"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunPageFixture page;
        makeTakenRun(page);
        page.setCotab(c.taken);
        page.run.setSource("STK1", "NO2RATIO", 0.5); // written for NO2 alone
        page.core->createinputClick();
        // Asserted, as the rest of the case compares against this input: without a run that is
        // accepted first, a later refusal would prove nothing about the change.
        ASSERT_EQ(page.memo, (QStringList{kSubmitting, kCreated})) << page.memoText();
        const QByteArray written = page.run.runFile();
        const QStringList writtenLines = QString::fromLatin1(written).split("\r\n");
        const AermodOutcome taken = judged(program, page, writtenLines);
        EXPECT_TRUE(taken.isSuccess) << taken.failureText.toStdString();

        c.refused(page);
        const std::optional<RunStatus> status = page.checkedStatus();
        ASSERT_TRUE(status);
        // Every row from Control to Output is looked at, so a change that also upset another page
        // would show up here and not pass as the expected refusal.
        for (int row = kControlRow; row <= kOutputRow; ++row) {
            const QString shown = status->statusTexts[row - 1] + " | " + status->statusComments[row - 1];
            if (row == c.row) {
                EXPECT_EQ(shown.toStdString(), ("Incomplete | " + c.refusal).toStdString());
            } else {
                EXPECT_TRUE(shown.startsWith("Complete | ")) << shown.toStdString();
            }
        }
        EXPECT_EQ(status->statusTexts[kCreateInputRow - 1], "Can Not Create Input File");
        page.core->createinputClick();
        // Two lines in all, though the first creation wrote two of its own: the memo starts afresh
        // with each click.
        EXPECT_EQ(page.memo.size(), 2) << page.memoText();
        EXPECT_EQ(page.memo.value(0), kInsufficient);
        // The row's comment already names its page, so it reaches the memo unchanged and without a
        // prefix.
        EXPECT_EQ(page.memo.value(1), status->statusComments[c.row - 1]);
        EXPECT_EQ(page.run.runFile(), written);
        EXPECT_TRUE(page.run.env.prompter().texts().isEmpty()) << page.run.env.prompter().texts().join('|').toStdString();

        // Starts from the lines the program has just accepted, so the edit of the case is the only
        // difference between the input that runs and the one that stops.
        QStringList refusedLines = writtenLines;
        c.asWritten(refusedLines);
        const AermodOutcome stopped = judged(program, page, refusedLines);
        EXPECT_FALSE(stopped.isSuccess);
        EXPECT_TRUE(hasFatalAbout(stopped, c.fatalCode, c.named)) << stopped.fatalCodes.join(' ').toStdString();
    }
}

} // namespace

// Problems of several sources and pages stored at once: Create Input File names them all, in
// Check Data Status's words, not the first alone, and writes nothing.
TEST(RunPageInput, EveryProblemStoredIsNamedAtOnce)
{
    RunPageFixture page;
    makeTakenRun(page);
    const Columns area = {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 2}, {"MEMISS", 1}, {"AEMISS", 0.01},
                          {"XLEN", 10}, {"YLEN", 10}, {"ROTATION", 0}, {"SZINIT", 1}};
    // Both area sources start complete; each then loses one thing below, so every source brings a
    // finding of its own: AREA1 has no SZINIT, AREA2 an XLEN of 0, and POLY1 is stored with 21
    // vertices, one over the 20 allowed.
    page.run.addSource("AREA1", "AREA", area);
    page.run.addSource("AREA2", "AREA", area);
    page.run.addSource("POLY1", "AREAPOLY", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 2}, {"MEMISS", 1}, {"AEMISS", 0.01},
                                             {"SZINIT", 1}, {"NVERTS", 21}});
    page.run.setSource("AREA1", "SZINIT", QVariant());
    page.run.setSource("AREA2", "XLEN", 0);
    // All values of the polar grid but GPXINIT, which puts a problem on a second page.
    page.setCotab({{"GPNAME", "POL1"}, {"GPYINIT", 600}, {"GPRSTART", 100}, {"GPRDELTA", 100}, {"GPNUM", 3},
                   {"GPASTART", 10}, {"GPADELTA", 90}, {"GPANUM", 4}});
    page.core->createinputClick();
    // Problems of one page share a memo entry with a line for each, in the order of the sources;
    // the next page gets an entry of its own.
    EXPECT_EQ(page.memo,
              (QStringList{kInsufficient,
                           "Sources, AREA1, Sigma z (m) (run 1): Source parameters missing for: AREA1\n"
                           "Sources, AREA2, X length (m) (run 1): Area calculation = 0 for source AREA2\n"
                           "Sources, POLY1, Number of Vertices (run 1): Source POLY1 has more than 20 vertices",
                           "Receptors, Regular Grids, Origin X (run 1): polar grid POL1 has an Origin Y and no Origin X"}))
        << page.memoText();
    EXPECT_FALSE(QFile::exists(page.run.path("runs/one.inp")));
    EXPECT_TRUE(page.run.env.prompter().texts().isEmpty());
}

// Runs the shared cases against aermod_standin, so they are covered on machines without the public
// AERMOD. The test after this one holds the same codes and names against the real program.
TEST(RunPageInput, SetupErrorsAreNamedByTheCheckAndRefusedAsTheStandInStopsAtThem)
{
    expectSetupErrorsNamedAndRefused(standinPath("aermod_standin"));
}

TEST(RunPageInputPublic, SetupErrorsAreNamedByTheCheckAndRefusedAsAermodStopsAtThem)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    expectSetupErrorsNamedAndRefused(publicProgramPath("aermod"));
}

// The hourly emission file is read for the sources that take hourly rates: missing, it stops
// the input only where one of them does. Verify Input Status and Check Data Status say the
// same, and Create Input File then writes the input, or refuses it.
TEST(RunPageInput, AMissingHourlyFileMattersOnlyWhereASourceTakesIt)
{
    // isRefused drives all the expectations of a case, so the status check, the verification and
    // the creation are held to the same answer.
    struct Case
    {
        const char* name;
        Columns hourly; // INCHRLY and HOUREMISSRC
        bool isRefused;
    };
    // INCHRLY 0 means that no source takes hourly rates, and INCHRLY 1 with STK2 in HOUREMISSRC
    // that this one does. Both columns null, as in runs stored by an older page, count as every
    // source, so the missing file is refused there too.
    const Case kCases[] = {
        {"no source takes it", {{"INCHRLY", 0}, {"HOUREMISSRC", QVariant()}}, false},
        {"the second source takes it", {{"INCHRLY", 1}, {"HOUREMISSRC", "STK2"}}, true},
        {"every source, as an older page stored it", {{"INCHRLY", QVariant()}, {"HOUREMISSRC", QVariant()}}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunPageFixture page;
        makeTakenRun(page);
        page.run.addSource("STK2", "POINT",
                           {{"XS", 600}, {"YS", 500}, {"ZS", 0}, {"HT", 30}, {"MEMISS", 1}, {"STTEMP", 127},
                            {"STVEL", 15}, {"STDIA", 2}});
        page.setCotab({{"HOUREMISFL", "runs\\hour.hfl"}});
        page.setCotab(c.hourly);
        // Makes sure the file is really absent, as every case depends on the run naming a file
        // that does not exist.
        ASSERT_FALSE(QFile::exists(page.run.path("runs/hour.hfl")));

        const std::optional<RunStatus> status = page.checkedStatus();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->statusTexts[kCreateInputRow - 1],
                  c.isRefused ? "Can Not Create Input File" : kCanCreateInputFile);
        // The finding belongs in the sources row, and must be missing there when no source takes
        // the file.
        EXPECT_EQ(status->statusComments[kSourcesRow - 1].contains("Specified hourly file was not found!"),
                  c.isRefused)
            << status->statusComments.join('|').toStdString();
        page.core->verifyinputClick();
        EXPECT_EQ(page.memo, (c.isRefused ? QStringList{kNotComplete} : QStringList{kComplete, kAllGood}))
            << page.memoText();
        // Its own finding, where the status has let the run through.
        page.isStatusChecked = false;
        page.core->verifyinputClick();
        EXPECT_EQ(page.memo, (QStringList{kComplete, c.isRefused ? "\nSpecified hourly file was not found!" : kAllGood}))
            << page.memoText();
        // Switched on again before the creation, so that the status check is in force and the
        // refusal comes from it.
        page.isStatusChecked = true;
        page.core->createinputClick();
        EXPECT_EQ(QFile::exists(page.run.path("runs/one.inp")), !c.isRefused) << page.memoText();
        if (c.isRefused) {
            EXPECT_TRUE(page.memoText().find("Specified hourly file was not found!") != std::string::npos)
                << page.memoText();
        } else {
            // The run still names the hourly file, but with no source to take it the input must
            // not mention it, or AERMOD would look for a file that is not there.
            EXPECT_FALSE(page.run.runFile().contains("HOUREMIS"));
        }
    }
}
