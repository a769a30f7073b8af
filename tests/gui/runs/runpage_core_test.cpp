// The netCDF fixture first: its member "slots" must not meet Qt's keyword macro.
#include "resultfixture.h"

#include "runpagefixture.h"
#include "runs/aermodprocessrun.h"
#include "runs/modelprograms.h"
#include "projectdb/runchanges.h"

#include <QFileInfo>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The LastSuccessfulRun stamp of a run without a success. Tests compare with it to prove that a
// failure left the stamp alone, while a later date makes a MULTI run an update.
const QString kNeverRun = "2010-01-01 00:00:00";
// Memo lines of a launch in the order they appear. The first is for a run on a single process: a
// split run starts with the second.
const QString kStarted[] = {
    "\nThis submission will be run on a single CPU. To speed up the run create a Multirun.",
    "\nSubmitting data to the AERMOD processor.",
    "\nAERMOD model run has been started",
    // Which program runs the run.
    "AERMOD program for model version A21112: Tessock_A21112 (the maker's build)",
};
const QString kFinalizing = "\nFinalizing the run";
// A one-process run logs this between kFinalizing and its result. A merged split run goes from
// kFinalizing straight to kCompleted.
const QString kCompleteWhen =
    "\nThe run is complete when the message 'Successfully completed the AERMOD run' is displayed";
const QString kCompleted = "\n Successfully completed the AERMOD run";
// The leading line break belongs to the memo entry, so code that splits an entry at line breaks
// finds this headline at index 1, not 0.
const QString kNotCompleted = "\nThe AERMOD run did not complete successfully.";

QStringList startedLines()
{
    return {kStarted[0], kStarted[1], kStarted[2], kStarted[3]};
}

// A MULTI base run that has never run, split over processCount processes.
void makeSplitRun(RunPageFixture& page, int processCount)
{
    page.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\multi.nc1"}});
    page.run.writeFile("runs/one.inp", runFileText("MULTI"));
    // A count of 0 sets no limit, which leaves the number to the machine: the merge test below
    // gets 15 processes that way.
    page.main.maxProcessors = processCount;
}

// Processes count from 1 here, as in the folder names runs/1, runs/2, while the core's
// processThreads start at index 0.
QString piece(const RunPageFixture& page, int process)
{
    return page.run.path(QStringLiteral("runs/multi_%1.nc1").arg(process));
}

} // namespace

TEST(RunPageCore, OneProcessRunGathersItsOutputAndRecordsTheRun)
{
    RunPageFixture page;
    page.programs.install("tessock_standin", "Tessock_A21112");
    page.launch();

    EXPECT_EQ(page.memo, startedLines());
    EXPECT_TRUE(page.main.aermodRunning);
    EXPECT_TRUE(page.isTimerOn);
    EXPECT_TRUE(page.panel.StatusContains("AERMOD is running"));
    // Two control files are written: the project's own names the run's files, and the one in
    // runs/1 names the process's copies. Both give paths from the project folder.
    EXPECT_EQ(readAll(page.run.path("aerrun.cnt")), "runs/one.inp\r\nruns/one.out\r\n");
    EXPECT_EQ(readAll(page.run.path("runs/1/aerrun.cnt")),
              "runs/1/runs/one.inp\r\nruns/1/runs/one.out\r\n");
    // The launch turned the NOT of the fixture's input into RUN in the project's file, which marks
    // this as a real run.
    EXPECT_TRUE(page.run.runFile().contains("\r\n   RUNORNOT RUN\r\n"));
    // A single process models the whole period, so STARTEND is unchanged, and a met path already
    // under met keeps its backslashes.
    const QByteArray copy = readAll(page.run.path("runs/1/runs/one.inp"));
    EXPECT_TRUE(copy.contains("   SURFFILE met\\day.sfc\r\n   PROFFILE met\\day.pfl\r\n"
                              "   STARTEND 19 01 01 01 19 12 31 24\r\n"));
    EXPECT_EQ(readAll(page.run.path("runs/1/met/day.sfc")), "surface\n");

    ASSERT_TRUE(page.finishRun());
    // The run's own file and run, not the process folder's copy.
    EXPECT_EQ(page.memo, startedLines() + QStringList({"\nAERMOD completed execution of runs/one.inp (run 1)",
                                                       kFinalizing, kCompleteWhen, kCompleted}));
    EXPECT_TRUE(readAll(page.run.path("runs/one.out")).startsWith("Tessock stand-in output"));
    EXPECT_TRUE(QFile::exists(page.run.path("aererror.log")));
    // The folder goes only after a success, once its output and log have been gathered into the
    // project. The failure cases below keep it.
    EXPECT_FALSE(QFileInfo::exists(page.run.path("runs/1")));
    EXPECT_FALSE(page.isTimerOn);
    EXPECT_NE(page.cotab("LastSuccessfulRun"), kNeverRun);
    EXPECT_EQ(page.cotab("LastSuccessfulModel"), "AERMOD");
    // Both stamps come from one moment when the run succeeds. After a failure only LastRunEnd is
    // set.
    EXPECT_EQ(page.cotab("LastRunEnd"), page.cotab("LastSuccessfulRun"));
    // The row on screen shows the stamp.
    EXPECT_EQ(page.run.runbase->Cotab().record(0).value("LastSuccessfulModel").toString(), "AERMOD");
}

// A failed run shows why (AERMOD's own fatal lines when it gave them), keeps its run folder
// for inspection and is never stamped as a success.
TEST(RunPageCore, FailuresAreReportedAndNeverRecordedAsSuccess)
{
    struct Case
    {
        const char* name;
        std::function<void(RunPageFixture&)> arrange;
        std::vector<std::pair<const char*, QByteArray>> switches;
        QString endLine;
        QString reason; // the line after the headline
    };
    const auto tessock = [](RunPageFixture& page) { page.programs.install("tessock_standin", "Tessock_A21112"); };
    // This line reports an exit code of zero and no more. Two cases below end with it and still
    // fail, one for want of an output file and one for a fatal message in it.
    const QString completed = "\nAERMOD completed execution of runs/one.inp (run 1)";
    // The crash and the stopped program show the usual Unix codes, 128 plus the signal number: 128
    // + 11 = 139 for a segmentation fault and 128 + 15 = 143 for a termination request.
    const Case kCases[] = {
        {"launch failure",
         [](RunPageFixture& page) { writeFixture(page.programs.path() + "/Tessock_A21112", "not a program"); },
         {},
         "\nAERMOD returned error value:  50",
         "could not be started."},
        {"crash", tessock, {{"STANDIN_CRASH", "1"}}, "\nAERMOD returned error value:  139",
         "The program crashed (exit code 139)."},
        {"non-zero exit", tessock, {{"STANDIN_EXIT_CODE", "3"}}, "\nAERMOD returned error value:  3",
         "The program ended with exit code 3."},
        {"output missing", tessock, {{"STANDIN_NO_OUTPUT", "1"}}, completed, "AERMOD wrote no output file"},
        {"refused by AERMOD", tessock, {{"STANDIN_FATAL", "1"}}, completed,
         "CO E105       1        SETUP: Invalid Keyword Specified."},
        {"killed at shutdown",
         [](RunPageFixture& page) {
             page.programs.install("tessock_standin", "Tessock_A21112");
             // Long enough that the program cannot end by itself before the test stops it.
             qputenv("STANDIN_RUN_MS", "60000");
         },
         {},
         "\nAERMOD returned error value:  143",
         "The program was stopped before it ended."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunPageFixture page;
        StandinSwitches switches;
        for (const auto& [name, value] : c.switches) {
            switches.set(name, value);
        }
        c.arrange(page);
        page.launch();
        // The started process already has its own copy of the environment, so the variable can go
        // now. Left set, it would make the programs of later cases run for a minute each.
        qunsetenv("STANDIN_RUN_MS");
        // Process 1 sits in slot 0. The slot is checked first because it can be empty, for
        // instance when no program could be started.
        if (ProgramRun* worker = page.core->processThreads[0]) {
            if (std::string(c.name) == "killed at shutdown") {
                // Ended once it has written its output, so only the end tells this case apart.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return QFile::exists(page.run.path("runs/1/runs/one.out")); }, 20000));
                worker->terminate();
            }
        }
        ASSERT_TRUE(page.finishRun());
        // Four start lines, the end line, kFinalizing and kCompleteWhen make seven entries. The
        // failure is at index 7 and the note on the kept folder at index 8.
        ASSERT_EQ(page.memo.size(), 9);
        EXPECT_EQ(page.memo.mid(0, 7), startedLines() + QStringList({c.endLine, kFinalizing, kCompleteWhen}));
        // The entry starts with a line break, so the split gives an empty part, then the headline,
        // then the reason.
        const QStringList failure = page.memo[7].split('\n');
        EXPECT_EQ(failure.value(1), kNotCompleted.mid(1));
        EXPECT_TRUE(failure.value(2).contains(c.reason)) << page.memo[7].toStdString() << " | " << c.reason.toStdString();
        EXPECT_EQ(page.memo[8], "The files of run 1 are kept in " + page.run.path("runs/1"));
        EXPECT_TRUE(QFileInfo::exists(page.run.path("runs/1/aerrun.cnt")));
        // A failed run did end, so LastRunEnd is set while both success stamps keep their earlier
        // values.
        EXPECT_NE(page.cotab("LastRunEnd"), "");
        EXPECT_EQ(page.cotab("LastSuccessfulRun"), kNeverRun);
        EXPECT_EQ(page.cotab("LastSuccessfulModel"), "");
        EXPECT_FALSE(page.main.aermodRunning);
    }
}

TEST(RunPageCore, MissingAermodStartsNothing)
{
    RunPageFixture page;
    // No program has been installed in this fixture. The lookup has to fail before anything is
    // written: no run folder, no run end, and RUNORNOT in the input still says NOT.
    page.core->runaermodClick();
    EXPECT_EQ(page.memo, QStringList{"\n" + aermodNotFoundMessage(page.programs.path(), "A21112")});
    EXPECT_FALSE(page.main.aermodRunning);
    EXPECT_FALSE(page.isTimerOn);
    EXPECT_EQ(page.cotab("LastRunEnd"), "");
    EXPECT_FALSE(QFileInfo::exists(page.run.path("runs/1")));
    EXPECT_TRUE(page.run.runFile().contains("   RUNORNOT NOT\r\n"));
}

TEST(RunPageCore, SplitRunMergesItsPiecesIntoTheBaseFile)
{
    RunPageFixture page;
    page.programs.install("tessock_standin", "Tessock_A21112");
    page.programs.install("Fuselot", "Fuselot");
    makeSplitRun(page, 0);
    // Pieces whose data outweigh their headers, as a model's do.
    StandinSwitches size{{"STANDIN_RECEPTORS", "40"}};
    page.launch();

    ASSERT_EQ(page.core->processCount, 15);
    EXPECT_EQ(page.memo, (QStringList{"\nSubmitting data to the AERMOD processor.",
                                      "\nAERMOD model run has been started", kStarted[3]}));
    // The project's control file names the base file on its third line, and each process's file
    // names its own piece instead. The pieces are written to the project's runs folder, not inside
    // the process folder.
    EXPECT_EQ(readAll(page.run.path("aerrun.cnt")), "runs/one.inp\r\nruns/one.out\r\nruns/multi.nc1\r\n");
    EXPECT_EQ(readAll(page.run.path("runs/2/aerrun.cnt")),
              "runs/2/runs/one.inp\r\nruns/2/runs/one.out\r\nruns/multi_2.nc1\r\n");
    // A year over 15 processes: 25 days a piece, the last piece takes the rest.
    EXPECT_TRUE(readAll(page.run.path("runs/2/runs/one.inp"))
                    .contains("\r\n   STARTEND  2019 1 26 1 2019 2 19 24\r\n"));
    EXPECT_TRUE(readAll(page.run.path("runs/15/runs/one.inp"))
                    .contains("\r\n   STARTEND  2019 12 17 1 2019 12 31 24\r\n"));
    EXPECT_TRUE(readAll(page.run.path("runs/15/runs/one.inp"))
                    .contains("\r\n**NOT PROCESSED IN MULTIRUN\r\n"));
    // Waiting and finalizing are separate steps here because the pieces have to be read in
    // between: a successful finalization deletes them.
    ASSERT_TRUE(page.waitForProcesses());

    ResultContents expected;
    // Reading in process order puts the records in time order, which is the order the merged file
    // must have.
    for (int process = 1; process <= 15; ++process) {
        const ResultContents part = readResultFile(piece(page, process).toStdString());
        expected.records += part.records;
        expected.values.insert(expected.values.end(), part.values.begin(), part.values.end());
        expected.stamps.insert(expected.stamps.end(), part.stamps.begin(), part.stamps.end());
    }
    // 365 days of 24 hours give 8760 records. Without this check, empty pieces and an empty merged
    // file would agree with each other.
    ASSERT_EQ(expected.records, 8760U);
    ASSERT_TRUE(page.finalize());

    const ResultContents merged = readResultFile(page.run.path("runs/multi.nc1").toStdString());
    EXPECT_EQ(merged.records, expected.records);
    EXPECT_EQ(merged.stamps, expected.stamps);
    EXPECT_EQ(merged.values, expected.values);
    EXPECT_EQ(page.memo.mid(page.memo.size() - 2), (QStringList{kFinalizing, kCompleted}));
    EXPECT_EQ(readAll(page.run.path("fuselot.cnt")).count("\r\n"), 15);
    // What each process wrote is in the project before its folder goes, named with the hours
    // its piece covers: no piece's output stands as the run's.
    EXPECT_FALSE(QFile::exists(page.run.path("runs/one.out")));
    // The name carries the first and last hour as year, month, day and hour: 2019010101-2019012524
    // is hour 1 of January 1 to hour 24 of January 25. The text inside shows that the output came
    // from folder runs/1.
    EXPECT_TRUE(readAll(page.run.path("runs/one_2019010101-2019012524.out")).contains("runs/1/runs/one.inp"));
    EXPECT_TRUE(readAll(page.run.path("runs/one_2019121701-2019123124.out")).contains("runs/15/runs/one.inp"));
    // The same names must be found again from the run's input file name alone.
    EXPECT_EQ(pieceOutputFiles(page.run.projectDir(), "runs\\one.inp").size(), 15);
    for (const char* file : {"aererror_2019010101-2019012524.log", "aererror_2019012601-2019021924.log",
                             "aerrun_2019121701-2019123124.log"}) {
        EXPECT_TRUE(QFile::exists(page.run.path(file))) << file;
    }
    // Pieces and process folders go only now that the merge is confirmed. The next test holds the
    // opposite for every way a merge can fail.
    for (int process = 1; process <= 15; ++process) {
        EXPECT_FALSE(QFile::exists(piece(page, process))) << process;
        EXPECT_FALSE(QFileInfo::exists(page.run.path(QStringLiteral("runs/%1").arg(process)))) << process;
    }
    EXPECT_EQ(page.cotab("LastSuccessfulModel"), "AERMOD");
    EXPECT_FALSE(page.main.aermodRunning);
}

// Pieces take a full model run to make, so each doubt about the merge has to leave them and the
// process folders in place.
TEST(RunPageCore, UnconfirmedMergeDeletesNothing)
{
    // The memo must end with lastLines, each compared as a prefix since paths and details may
    // follow. missingPieces lists the pieces that the case itself keeps from being written.
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> switches;
        QByteArray fuselotExit;
        QStringList lastLines;
        std::vector<int> missingPieces;
        const char* fuselot = "programecho_standin";
    };
    // The second case has the merge program return 0 without merging anything, so the exit code
    // alone must not count as success. In the two process cases all four pieces exist, yet one bad
    // process is enough to call off the merge.
    const Case kCases[] = {
        {"merge program fails", {}, "1",
         {"", " Error performing the merge Procedure!", "\nMerge operation was not successful"}, {}},
        {"nothing appended", {}, "0", {"\nMerge operation was not successful"}, {}},
        {"piece missing", {{"STANDIN_NO_PIECE", "1"}, {"STANDIN_ONLY_SLOT", "3"}}, "0",
         {"\nError in run: missing one or more nc files"}, {3}},
        {"process failed", {{"STANDIN_EXIT_CODE", "2"}, {"STANDIN_ONLY_SLOT", "4"}}, "0",
         {"\nNot every AERMOD process completed: the pieces of the run were not merged.",
          "\nThe AERMOD run did not complete successfully.\nThe program ended with exit code 2.",
          "The files of run 1 are kept in "},
         {}},
        {"process refused by AERMOD", {{"STANDIN_FATAL", "1"}, {"STANDIN_ONLY_SLOT", "2"}}, "0",
         {"\nNot every AERMOD process completed: the pieces of the run were not merged.",
          "\nThe AERMOD run did not complete successfully.\nCO E105       1        SETUP:",
          "The files of run 1 are kept in "},
         {}},
        // The merge program itself must refuse a piece cut short.
        {"piece cut short", {{"STANDIN_SHORT_PIECE", "1"}, {"STANDIN_ONLY_SLOT", "3"}}, "0",
         {"", " Error performing the merge Procedure!", "\nMerge operation was not successful"}, {},
         "Fuselot"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunPageFixture page;
        page.programs.install("tessock_standin", "Tessock_A21112");
        page.programs.install(c.fuselot, "Fuselot");
        // Set for each case before its own switches, so the echo program standing in for the merge
        // returns the code the case asks for.
        StandinSwitches switches{{"STANDIN_ECHO_EXIT_CODE", c.fuselotExit}};
        for (const auto& [name, value] : c.switches) {
            switches.set(name, value);
        }
        makeSplitRun(page, 4);
        page.launch();
        ASSERT_EQ(page.core->processCount, 4);
        ASSERT_TRUE(page.finishRun());

        const QStringList lastLines = page.memo.mid(page.memo.size() - c.lastLines.size());
        // Guards the loop below, which indexes both lists with the same i.
        ASSERT_EQ(lastLines.size(), c.lastLines.size());
        for (qsizetype i = 0; i < lastLines.size(); ++i) {
            EXPECT_TRUE(lastLines[i].startsWith(c.lastLines[i])) << lastLines[i].toStdString();
        }
        for (int process = 1; process <= 4; ++process) {
            const bool isMissing =
                std::find(c.missingPieces.begin(), c.missingPieces.end(), process) != c.missingPieces.end();
            // A piece may be absent only where the case prevented it. Any other gap would mean
            // that finalizing deleted model results.
            EXPECT_EQ(QFile::exists(piece(page, process)), !isMissing) << process;
            // Folders of processes that succeeded stay as well, as their outputs have not been
            // gathered into a confirmed result.
            EXPECT_TRUE(QFileInfo::exists(page.run.path(QStringLiteral("runs/%1").arg(process)))) << process;
        }
        EXPECT_EQ(page.cotab("LastSuccessfulRun"), kNeverRun);
        EXPECT_NE(page.cotab("LastRunEnd"), "");
        EXPECT_FALSE(page.main.aermodRunning);
    }
}

TEST(RunPageCore, UnreadablePieceSizeIsAFailedMerge)
{
    RunPageFixture page;
    page.programs.install("tessock_standin", "Tessock_A21112");
    page.programs.install("programecho_standin", "Fuselot");
    makeSplitRun(page, 2);
    page.launch();
    ASSERT_TRUE(page.waitForProcesses());
    QFile::remove(piece(page, 2));
    // A folder under the piece's name passes a check for existence but has no readable file size.
    // The swap must come after the processes end and before finalizing looks at the pieces.
    QDir().mkpath(piece(page, 2));
    ASSERT_TRUE(page.finalize());

    // The reason between these two parts comes from the failed size query, so only the start and
    // the end of the message are compared.
    EXPECT_TRUE(page.memo.last().startsWith("\n "));
    EXPECT_TRUE(page.memo.last().endsWith(" Merge operation was not successful"));
    EXPECT_TRUE(QFile::exists(piece(page, 1)));
    EXPECT_TRUE(QFileInfo::exists(page.run.path("runs/2")));
}

TEST(RunPageCore, MergedSizeMustReachThePiecesLessThreeTenthsOfPieceTwo)
{
    struct Case
    {
        std::vector<std::uintmax_t> pieceBytes;
        std::uintmax_t mergedBytes;
        bool isEnough;
    };
    // The least size is the sum of the pieces less 0.3 of the second, and reaching it exactly is
    // enough. For two pieces of 1000 that is 2000 - 300 = 1700, and for four of 5000 it is 20000 -
    // 1500 = 18500. In the last case the limit is 36500 - 750 = 35750, so the full sum passes.
    const Case kCases[] = {
        {{1000, 1000}, 1700, true},
        {{1000, 1000}, 1699, false},
        {{5000, 5000, 5000, 5000}, 18500, true},
        {{5000, 5000, 5000, 5000}, 18499, false},
        // A year over 15 processes: 14 pieces of 25 days and one of 15.
        {{2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 1500},
         36500, true},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(isMergedSizeEnough(c.pieceBytes, c.mergedBytes), c.isEnough) << c.mergedBytes;
    }
}

// The run id and file names have to be taken at launch. If finalizing used the current selection,
// the second run would be stamped and its files written.
TEST(RunPageCore, FinalisationActsOnTheLaunchedRunAfterTheUserSwitchedRuns)
{
    RunPageFixture page;
    page.programs.install("tessock_standin", "Tessock_A21112");
    // Run ids are padded with blanks on the left to five characters, and the lookups further down
    // need the same padding.
    addRun(*page.run.runbase, "    2", "SO2");
    page.run.writeFile("runs/two.inp", runFileText());
    // Keeps the first run going while the selection is changed underneath it.
    StandinSwitches slow{{"STANDIN_RUN_MS", "300"}};
    page.launch();

    QSqlQuery second(page.run.runbase->database());
    ASSERT_TRUE(second.exec("UPDATE cotab SET RUNFILE = 'runs\\two.inp', LastSuccessfulRun = "
                            "'2010-01-01 00:00:00' WHERE RUNID = '    2'"));
    // The selected row, the current run id and the run file all move to the second run, so reading
    // any one of them during finalization would show up below.
    page.selectRun(1);
    page.main.currentRunId = "    2";
    page.main.Frunfile = "runs\\two.inp";
    ASSERT_TRUE(page.finishRun());

    EXPECT_EQ(page.memo.last(), kCompleted);
    EXPECT_EQ(page.cotab("LastSuccessfulModel"), "AERMOD");
    EXPECT_EQ(page.cotab("LastSuccessfulModel", "    2"), "");
    EXPECT_EQ(page.cotab("LastRunEnd", "    2"), "");
    // The output still lands beside the launched run's input, and no two.out appears.
    EXPECT_TRUE(QFile::exists(page.run.path("runs/one.out")));
    EXPECT_FALSE(QFile::exists(page.run.path("runs/two.out")));
    EXPECT_TRUE(page.locks.isEmpty()); // the pages shown are another run's
}

TEST(RunPageCore, SecondLaunchWhileRunningIsRefused)
{
    RunPageFixture page;
    page.programs.install("tessock_standin", "Tessock_A21112");
    // The first run must surely be going at the second click. It is stopped by hand below, so the
    // minute is not waited out.
    StandinSwitches slow{{"STANDIN_RUN_MS", "60000"}};
    page.launch();
    page.core->runaermodClick();
    // The busy message is the sole entry: the refused click replaces the memo's start lines. The
    // running process is untouched, as the next check shows.
    EXPECT_EQ(page.memo, QStringList{"\nAERMOD model is busy"});
    ASSERT_TRUE(page.core->processThreads[0]);

    page.core->processThreads[0]->terminate();
    ASSERT_TRUE(page.finishRun());
    // The last entry tells where the files are kept, so the failure is the one before it.
    EXPECT_TRUE(page.memo.value(page.memo.size() - 2).startsWith(kNotCompleted));
}

// Enter answers the test question with a real run; a test run says what it was and leaves
// the previous results as they were.
TEST(RunPageCore, TestRunSetsRunOrNotKeepsTheResultsAndRecordsNothing)
{
    RunPageFixture page;
    page.programs.install("tessock_standin", "Tessock_A21112");
    // Starting from RUN makes the change visible: a test run has to set the line to NOT, which the
    // fixture's own text already holds.
    page.run.writeFile("runs/one.inp", runFileText().replace("RUNORNOT NOT", "RUNORNOT RUN"));
    page.run.writeFile("runs/one.out", "old output");
    page.run.writeFile("runs/one.bao", "older output");
    // Yes to the test mode question means a test run. The default is No, so pressing Enter starts
    // a real one.
    page.run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    page.core->runaermodClick();
    ASSERT_FALSE(page.run.env.prompter().shown().empty());
    EXPECT_EQ(page.run.env.prompter().shown().front().defaultAnswer, Prompter::Answer::No);
    EXPECT_FALSE(page.core->realRun);
    EXPECT_TRUE(page.run.runFile().contains("\r\n   RUNORNOT NOT\r\n"));

    ASSERT_TRUE(page.finishRun());
    EXPECT_EQ(readAll(page.run.path("runs/one.out")), "old output");
    // Gathering a real run's output would have moved one.out to one.bao and lost the older backup.
    // A test run leaves both alone.
    EXPECT_EQ(readAll(page.run.path("runs/one.bao")), "older output");
    // The test output stays in the process folder, and the last memo line tells the user where it
    // is.
    EXPECT_TRUE(readAll(page.run.path("runs/1/runs/one.out")).startsWith("Tessock stand-in output"));
    EXPECT_FALSE(page.memo.contains(kCompleted)) << page.memoText();
    EXPECT_TRUE(page.memo.join('\n').contains("test run completed")) << page.memoText();
    EXPECT_EQ(page.memo.last(), "The output of run 1's test run is " + page.run.path("runs/1/runs/one.out"));
    // A test run leaves no trace in the run's row, not even the run end that a failed real run
    // gets.
    EXPECT_EQ(page.cotab("LastRunEnd"), "");
    EXPECT_EQ(page.cotab("LastSuccessfulRun"), kNeverRun);
}

// A real run writes over the output files its input names. Create Input File asked about
// them when it made the input (and a run since wrote the same input's results): no question.
// An input that is not byte for byte the one it recorded (its making not recorded, or the
// file replaced by hand since) asks first; the output file is kept as ".bao" without a
// question, and a test run writes over nothing. Only a run that goes ahead sets the input's
// RUNORNOT line, keeping the file's own line ends; a declined run changes no byte of it.
TEST(RunPageCore, ARunOfAnInputNotMadeHereAsksBeforeWritingOverOutputFiles)
{
    using A = Prompter::Answer;
    const auto question = [](const QString& files) {
        return "Run AERMOD, runs/one.inp (run 1), writes over these output files: " + files
            + ".\nOverwrite existing output files?";
    };
    const QString testQuestion = "Do you want to run the model in test mode only?";
    // Bare line feeds, so that a launch which rewrote the file with CR LF would differ in more
    // than the RUNORNOT line.
    const QByteArray input = runFileText().replace("\r\n", "\n");
    // Names a different plot file, so the question shows whether the files were taken from the
    // input as it now stands.
    const QByteArray byHand = QByteArray(input).replace("runs/one.plt", "runs/hand.plt");
    // How the database's record of the input relates to the file: no record, a record that
    // matches, or a record made before the file was changed.
    enum class Recorded { No, AsItIs, ReplacedByHand };
    struct Case
    {
        const char* name;
        bool hasResults;
        Recorded recorded;
        std::vector<A> answers;
        QStringList questions;
        bool isStarted;
    };
    // The old one.out is present in each case and is not asked about, even where there are no
    // other results. The questions concern plot files named by the input, and only in a real run.
    // A question appears when results exist and the input has no matching record.
    const Case kCases[] = {
        {"no earlier results", false, Recorded::No, {A::No}, {testQuestion}, true},
        {"results, the input's making not recorded", true, Recorded::No, {A::No, A::No},
         {testQuestion, question("runs/one.plt")}, false},
        {"the same, written over", true, Recorded::No, {A::No, A::Yes}, {testQuestion, question("runs/one.plt")}, true},
        {"results, the input made by Create Input File", true, Recorded::AsItIs, {A::No}, {testQuestion}, true},
        {"results, the input made by Create Input File and replaced by hand", true, Recorded::ReplacedByHand,
         {A::No, A::No}, {testQuestion, question("runs/hand.plt")}, false},
        {"a test run", true, Recorded::No, {A::Yes}, {testQuestion}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunPageFixture page;
        page.programs.install("tessock_standin", "Tessock_A21112");
        page.run.writeFile("runs/one.inp", input);
        page.run.writeFile("runs/one.out", "old output");
        if (c.hasResults) {
            page.run.writeFile("runs/one.plt", "earlier plot");
            page.run.writeFile("runs/hand.plt", "plot made by hand");
        }
        if (c.recorded != Recorded::No) {
            // The digest has to be recorded before the file is replaced by hand below. The other
            // way round, the record would match the new text and no question would come.
            ASSERT_EQ(recordInputCreated(page.run.runbase->database(), RunFixture::kRunId,
                                         fileDigest(page.run.path("runs/one.inp"))),
                      "");
        }
        if (c.recorded == Recorded::ReplacedByHand) {
            page.run.writeFile("runs/one.inp", byHand);
        }
        // Taken after the last edit and before the click, so any difference later is the launch's
        // own doing.
        const QByteArray before = page.run.runFile();
        for (const A answer : c.answers) {
            page.run.env.prompter().queueAnswer(answer);
        }
        page.core->runaermodClick();

        EXPECT_EQ(page.run.env.prompter().texts(), c.questions);
        // A missing value means that the question was not put at all. Where it was, the default is
        // No, so Enter cannot lose files.
        EXPECT_EQ(page.run.env.prompter().defaultAnswerOf("Run AERMOD, "),
                  c.questions.size() > 1 ? std::optional(A::No) : std::nullopt)
            << "Enter keeps them";
        EXPECT_EQ(page.main.aermodRunning, c.isStarted) << page.memoText();
        if (!c.isStarted) {
            EXPECT_EQ(page.memo.last(), "\nAERMOD was not started: the output files were kept.");
            EXPECT_EQ(readAll(page.run.path("runs/one.out")), "old output");
            EXPECT_EQ(readAll(page.run.path("runs/one.plt")), "earlier plot");
            EXPECT_EQ(readAll(page.run.path("runs/hand.plt")), "plot made by hand");
            EXPECT_EQ(page.run.runFile(), before) << "not a byte of the input changed";
            continue;
        }
        const bool isTest = c.answers.front() == A::Yes;
        // The input already says NOT, so a test run has nothing to change in it. A real run
        // changes that one word.
        EXPECT_EQ(page.run.runFile(), isTest ? before : QByteArray(before).replace("RUNORNOT NOT", "RUNORNOT RUN"))
            << "only the RUNORNOT line, with the file's own line ends";
        ASSERT_TRUE(page.finishRun());
        if (c.recorded == Recorded::AsItIs) {
            // The input is still the one made here, whose RUNORNOT line the run set.
            page.run.env.prompter().clear();
            // Setting RUNORNOT changed the file's bytes, so its digest is no longer the one
            // recorded at first. That this second launch asks only about test mode shows that the
            // record was brought up to date along with the file.
            page.launch();
            EXPECT_EQ(page.run.env.prompter().texts(), QStringList{testQuestion});
            EXPECT_TRUE(page.main.aermodRunning);
            ASSERT_TRUE(page.finishRun());
        }
    }
}

TEST(RunPageCore, RefusalsBeforeAnythingChanges)
{
    // The memo tells how far the click got: "kept" means it was refused before the memo was
    // cleared, an empty list means it was cleared and nothing was added, and otherwise the reason
    // stands there alone.
    struct Case
    {
        const char* name;
        std::function<void(RunPageFixture&)> arrange;
        QStringList memo;
        QStringList messages;
    };
    // The messages show the order of the checks. The model name, the status gate and the missing
    // base file stop the run before the test mode question, while the missing met file is noticed
    // after it has been answered.
    const Case kCases[] = {
        {"model AERMOD", [](RunPageFixture& page) { page.setCotab({{"MODEL", "AERMOD"}}); },
         {"kept"}, {"Specified Model version is not valid!"}},
        {"model leading outside", [](RunPageFixture& page) { page.setCotab({{"MODEL", "../x"}}); },
         {"kept"}, {"Specified Model version is not valid!"}},
        {"gate", [](RunPageFixture& page) { page.status.statusTexts[kRunModelRow - 1] = "Model can not be run"; },
         {"\nModel cannot be run. Please check the status page for further information."}, {}},
        {"test question cancelled",
         [](RunPageFixture& page) { page.run.env.prompter().queueAnswer(Prompter::Answer::Cancel); }, {},
         {"Do you want to run the model in test mode only?"}},
        // The met folder holds day.sfc: a namesake never stands in for the file the input names.
        {"met file missing",
         [](RunPageFixture& page) {
             // Only the letter case changes, so a lookup that ignores case would find day.sfc and
             // start the run with a file the input does not name.
             page.run.writeFile("runs/one.inp", runFileText().replace("met\\day.sfc", "met\\DAY.SFC"));
             page.run.env.prompter().queueAnswer(Prompter::Answer::No);
         },
         {"\nThe met file met\\DAY.SFC is missing"}, {"Do you want to run the model in test mode only?"}},
        // An update has no base file to update: AERMOD would run for nothing.
        {"update without its base file",
         [](RunPageFixture& page) {
             // The later success date turns this MULTI run into an update. One that has never run
             // would make its base file itself and could go ahead without it.
             page.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\one.nc1"},
                            {"LastSuccessfulRun", "2024-05-01 12:00:00"}});
         },
         {"\nThis update of the base run replaces the values of the sources chosen in its base file runs/one.nc1, "
          "which is missing. Run Setup > Reset Run makes the run a new base run, which makes its base file again."},
         {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunPageFixture page;
        page.programs.install("tessock_standin", "Tessock_A21112");
        page.run.writeFile("runs/one.out", "old output");
        page.memo = QStringList{"kept"};
        c.arrange(page);
        // The selection follows arrange, so the click works on the row with the case's edits in
        // it.
        page.selectRun(0);
        page.core->runaermodClick();
        EXPECT_EQ(page.memo, c.memo);
        EXPECT_EQ(page.run.env.prompter().texts(), c.messages);
        EXPECT_EQ(readAll(page.run.path("runs/one.out")), "old output");
        EXPECT_FALSE(page.main.aermodRunning);
        EXPECT_EQ(page.cotab("LastRunEnd"), "") << "a run that did not run has no run end";
    }
}

TEST(RunPageCore, FreeSpaceMessageNamesTheDriveAndTheNumbers)
{
    RunPageFixture page;
    page.programs.install("tessock_standin", "Tessock_A21112");
    page.setCotab({{"BASEFILE", "runs\\site.nc1"}});
    // The 999 receptor lines made here and the 8 sources in the status comment raise the space
    // needed above what the drive offers.
    QByteArray runFile = "RE STARTING\r\n";
    for (int i = 1; i < 1000; ++i) {
        runFile += "   DISCCART 1.0 1.0\r\n";
    }
    page.run.writeFile("runs/one.inp", runFile + "RE FINISHED\r\n");
    // The status list is indexed from 0 while the row constants count from 1, hence the -1.
    page.status.statusComments[kSourcesRow - 1] = "Total of 8 Sources are defined";
    // Fixed answers for free space and drive name keep the message the same on any machine. The
    // 2000000000 bytes divided by 1048576 are the 1907.3486328125 MB in the text, and the
    // 2685.546875 MB required are 2816000000 bytes.
    page.core->machine.freeBytes = [](const QString&) { return 2000000000.0; };
    page.core->machine.driveName = [](const QString&) { return QStringLiteral("C:"); };
    page.run.writeFile("runs/one_2024010101-2024010224.out", "earlier piece");
    page.launch();

    EXPECT_EQ(page.memo,
              QStringList{"\n\nAvailable space on drive C: is 1907.3486328125 MB which may not be "
                          "sufficient for file operations. Please ensure that a total of "
                          "2685.546875 MB is available on this drive, or change to another drive"});
    EXPECT_FALSE(page.main.aermodRunning);
    // The space check comes before the outputs of earlier pieces are cleared, so a refused launch
    // costs the user nothing.
    EXPECT_EQ(readAll(page.run.path("runs/one_2024010101-2024010224.out")), "earlier piece");
}

TEST(RunPageCore, ProcessCountFollowsTheProcessorsAndTheSetting)
{
    struct Case
    {
        int processors;
        int maxProcessors;
        int processCount;
    };
    // One or two processors give a single process, and 32 give 15. The setting can lower that
    // number, as 4 does, but 20 does not raise it, and 0 means no limit.
    const Case kCases[] = {{1, 0, 1}, {2, 0, 1}, {32, 0, 15}, {32, 20, 15}, {32, 4, 4}};
    for (const Case& c : kCases) {
        // Packs both inputs into one number for the failure message: 32 processors with a limit of
        // 4 read 3204.
        SCOPED_TRACE(c.processors * 100 + c.maxProcessors);
        RunPageFixture page;
        page.programs.install("tessock_standin", "Tessock_A21112");
        makeSplitRun(page, c.maxProcessors);
        // Read at launch, so it has to be replaced before that. The fixture's own value would make
        // the cases alike.
        page.core->machine.logicalProcessors = c.processors;
        page.launch();
        EXPECT_EQ(page.core->processCount, c.processCount);
        // Ends the processes before the page they report to goes out of scope.
        ASSERT_TRUE(page.waitForProcesses());
    }
}

// The outputs of an earlier split run's pieces go only when the launch goes ahead.
TEST(RunPageCore, BaseFileQuestionOfANeverRunMultiRun)
{
    struct Case
    {
        Prompter::Answer answer;
        QStringList memo;
        bool isRunning;
    };
    // Yes starts the run and removes the old base file's companions. No and Cancel both leave the
    // files as they were, but only No explains itself in the memo.
    const Case kCases[] = {
        {Prompter::Answer::Yes,
         {"\nSubmitting data to the AERMOD processor.", "\nAERMOD model run has been started", kStarted[3]}, true},
        {Prompter::Answer::No, {"\nCannot run Multi-run without deleting existing base run"}, false},
        {Prompter::Answer::Cancel, {}, false},
    };
    for (const Case& c : kCases) {
        RunPageFixture page;
        page.programs.install("tessock_standin", "Tessock_A21112");
        makeSplitRun(page, 2);
        page.run.writeFile("runs/multi.nc1", "old base");
        page.run.writeFile("runs/multi_times.lst", "old times");
        page.run.writeFile("runs/multi.nc2", "old companion");
        page.run.writeFile("runs/one_2024010101-2024010224.out", "earlier piece");
        page.run.writeFile("runs/one.out", "earlier output");
        // Two questions follow each other: No declines test mode, and the second answer is for
        // deleting the existing base file.
        page.run.env.prompter().queueAnswer(Prompter::Answer::No);
        page.run.env.prompter().queueAnswer(c.answer);
        page.core->runaermodClick();
        EXPECT_EQ(page.memo, c.memo);
        EXPECT_EQ(page.main.aermodRunning, c.isRunning);
        EXPECT_EQ(QFile::exists(page.run.path("runs/one_2024010101-2024010224.out")), !c.isRunning);
        EXPECT_EQ(QFile::exists(page.run.path("runs/one.out")), !c.isRunning);
        // The earlier output is not lost when the run starts: it moves from one.out to one.bao.
        EXPECT_EQ(QFile::exists(page.run.path("runs/one.bao")), c.isRunning);
        EXPECT_EQ(QFile::exists(page.run.path("runs/multi.nc2")), !c.isRunning);
        EXPECT_EQ(QFile::exists(page.run.path("runs/multi_times.lst")), !c.isRunning);
        // The result is ignored because two of the three cases start no process. In the first the
        // programs must end before the page does.
        page.waitForProcesses();
    }
}

TEST(RunPageCore, UpdateRunNamesItsBaseFileAndDropsItsTimeList)
{
    RunPageFixture page;
    page.programs.install("tessock_standin", "Tessock_A21112");
    page.setCotab({{"POLLUTID", "MULTIU"}, {"BASEFILE", "runs\\multi.nc1"}});
    // The length is given because the text holds zero bytes: taken as a plain C string it would
    // end after four characters.
    page.run.writeFile("runs/multi.nc1", QByteArray("CDF\x01\0\0\0\0", 8));
    page.run.writeFile("runs/multi_times.lst", "times");
    page.launch();

    // An update is not split, so there are no pieces and no merge.
    EXPECT_EQ(page.core->processCount, 1);
    // The time list goes at launch, while the base file stays because the update works on it.
    EXPECT_FALSE(QFile::exists(page.run.path("runs/multi_times.lst")));
    EXPECT_EQ(readAll(page.run.path("aerrun.cnt")), "runs/one.inp\r\nruns/one.out\r\nruns/multi.nc1\r\n");
    // The process gets the base file itself on the third line, not a numbered piece as in a split
    // run.
    EXPECT_EQ(readAll(page.run.path("runs/1/aerrun.cnt")),
              "runs/1/runs/one.inp\r\nruns/1/runs/one.out\r\nruns/multi.nc1\r\n");
    ASSERT_TRUE(page.finishRun());
}

TEST(RunPageCore, DeleteBaseRunFilesKeepsTheTimeListOfAMissingBaseFile)
{
    TestEnvironment env;
    for (const char* name : {"multi_times.lst", "multi.nc2", "multi.nc3", "multi.nc4"}) {
        writeFixture(env.filePath(name), "x");
    }
    // The base file does not exist yet. The companions nc2 to nc4 are removed regardless, but the
    // time list goes only together with a base file that is there.
    DeleteBaseRunFiles(env.filePath("multi.nc1"));
    EXPECT_TRUE(QFile::exists(env.filePath("multi_times.lst")));
    for (const char* name : {"multi.nc2", "multi.nc3", "multi.nc4"}) {
        EXPECT_FALSE(QFile::exists(env.filePath(name))) << name;
    }
    writeFixture(env.filePath("multi.nc1"), "base");
    // With the base file present, the same call now removes it and the time list that the first
    // call spared.
    DeleteBaseRunFiles(env.filePath("multi.nc1"));
    EXPECT_FALSE(QFile::exists(env.filePath("multi.nc1")));
    EXPECT_FALSE(QFile::exists(env.filePath("multi_times.lst")));
}
