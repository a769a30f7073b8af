#include "runs/programrun.h"

#include "appstate/processslots.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"
#include "programfolder.h"
#include "runs/aermodprocessrun.h"
#include "runs/epaaermodrun.h"
#include "runs/fuselotrun.h"
#include "runs/postcastrun.h"
#include "runs/scenarioaermodrun.h"
#include "runs/tallyrunrun.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>

namespace {

class ProgramRunTest : public testing::Test
{
protected:
    ProgramRunTest() : programs(env), recordFile(env.filePath("starts.txt"))
    {
        programs.install("programecho_standin", "echo");
        switches.set("STANDIN_RECORD_FILE", recordFile.toUtf8());
        QDir().mkpath(workFolder());
        ProgramRun::setWaitLimit(20000);
    }
    ~ProgramRunTest() override { ProgramRun::setWaitLimit(0); }

    // The blank in the name makes each start also prove that a working folder with a blank is
    // passed on whole.
    QString workFolder() const { return env.filePath("work folder"); }
    ProgramStart echoStart(QStringList arguments = {}) const
    {
        // The last two numbers are the codes to report when the program is missing (51) and when
        // it cannot be launched (50).
        return {programs.path(), "echo", std::move(arguments), workFolder(), {}, 51, 50};
    }

    // Declared first because the members below are built from its paths. It is also destroyed
    // last, after the switches have been unset.
    TestEnvironment env;
    ProgramFolder programs;
    QString recordFile;
    StandinSwitches switches;
};

} // namespace

TEST_F(ProgramRunTest, EveryWayAProgramEndsHasItsCodeAndOnlyExitZeroSucceeds)
{
    // A file created this way has no execute permission. It is found, so it must count as a failed
    // launch and not as a missing program.
    QFile notExecutable(QDir(programs.path()).filePath("plain"));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    struct Case
    {
        const char* name;
        const char* program;
        QByteArray exitCode;
        QByteArray crash;
        ProgramEnd end;
        int code;
    };
    // A crash is reported as 128 plus the signal number, which is 139 where SIGSEGV is 11. The
    // last case names a path that does lead to the installed echo, but by way of the parent
    // folder, and must be treated as missing.
    const Case kCases[] = {
        {"exit 0", "echo", "0", "0", ProgramEnd::Exited, 0},
        {"exit 7", "echo", "7", "0", ProgramEnd::Exited, 7},
        {"crash", "echo", "0", "1", ProgramEnd::Crashed, 128 + SIGSEGV},
        {"missing", "Tessock_A21112", "0", "0", ProgramEnd::Missing, 51},
        {"not executable", "plain", "0", "0", ProgramEnd::LaunchFailed, 50},
        {"leads outside", "../programs/echo", "0", "0", ProgramEnd::Missing, 51},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Unset again at the end of each pass, so no exit code or crash carries over to the next
        // case. The record file switch belongs to the fixture and stays set.
        StandinSwitches ending{{"STANDIN_EXIT_CODE", c.exitCode}, {"STANDIN_CRASH", c.crash}};
        ProgramStart start = echoStart();
        start.programName = c.program;
        ProgramRun run(start);
        const ProgramResult result = run.startAndWait();
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.isSuccess(), c.end == ProgramEnd::Exited && c.code == 0);
        EXPECT_EQ(result.programPath, QDir(programs.path()).filePath(c.program));
        // Only a failed launch carries an error text; the other ends are told by their end and
        // code alone.
        EXPECT_EQ(result.errorText.isEmpty(), c.end != ProgramEnd::LaunchFailed);
    }
    EXPECT_EQ(recordedStarts(recordFile).size(), 3); // nothing started for the last three
}

TEST_F(ProgramRunTest, ArgumentsReachTheProgramUnchangedInItsWorkingFolder)
{
    // A shell in between would expand $HOME, split at the semicolon and strip the quotes. The last
    // argument is empty and must still arrive, which shows in the record as two bars before the
    // working folder.
    const QStringList arguments{"a b", "it's", "$HOME", "x;y", "\"quoted\"", ""};
    const QString before = QDir::currentPath();
    ProgramRun run(echoStart(arguments));
    ASSERT_TRUE(run.startAndWait().isSuccess());

    EXPECT_EQ(recordedStarts(recordFile),
              QStringList{"echo|" + arguments.join('|') + "|" + workFolder()});
    // The current folder belongs to the whole process, so the working folder must be set for the
    // child alone.
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(ProgramRunTest, MissingWorkingFolderIsALaunchFailure)
{
    ProgramStart start = echoStart();
    start.workingFolder = env.filePath("no such folder");
    ProgramRun run(start);
    const ProgramResult result = run.startAndWait();
    // The program itself exists, so this is a failed launch with code 50 and not the missing code
    // 51.
    EXPECT_EQ(result.end, ProgramEnd::LaunchFailed);
    EXPECT_EQ(result.code, 50);
    EXPECT_TRUE(recordedStarts(recordFile).isEmpty());
}

TEST_F(ProgramRunTest, StandardInputComesFromTheFileAndOutputLinesReachTheHandler)
{
    const QByteArray answers = "1\r\nPOINT\r\n100.0\r\n";
    const QString answerFile = writeFixture(env.filePath("answers.dat"), answers);
    switches.set("STANDIN_STDIN_COPY", env.filePath("stdin copy").toUtf8());
    switches.set("STANDIN_PRINT", "3");
    ProgramStart start = echoStart();
    start.inputFile = answerFile;
    ProgramRun run(start);
    QList<QByteArray> lines;
    // The handler receives each line without its line end.
    run.setOutputLineHandler([&](const QByteArray& line) { lines << line; });

    ASSERT_TRUE(run.startAndWait().isSuccess());
    EXPECT_EQ(readAll(env.filePath("stdin copy")), answers);
    EXPECT_EQ(lines, (QList<QByteArray>{"line 1", "line 2", "line 3"}));
}

TEST_F(ProgramRunTest, EndHandlerRunsOnceInTheInterfaceThreadThenTheRunIsGone)
{
    for (const char* program : {"echo", "Tessock_missing"}) {
        SCOPED_TRACE(program);
        ProgramStart start = echoStart();
        start.programName = program;
        auto* run = new ProgramRun(start);
        // Turns null when the run is deleted, which is how the test sees that the run removed
        // itself.
        const QPointer<ProgramRun> alive(run);
        int calls = 0;
        bool inInterfaceThread = false;
        run->setEndHandler([&](const ProgramResult&) {
            ++calls;
            inInterfaceThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        run->start();
        EXPECT_EQ(calls, 0); // never before start returns, even for a missing program
        EXPECT_TRUE(run->isActive());
        ASSERT_TRUE(run->waitForEnded(20000));
        // The run's deletion is deferred, and no event loop is running here to carry it out, so it
        // is delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(inInterfaceThread);
        EXPECT_TRUE(alive.isNull());
    }
}

TEST_F(ProgramRunTest, TerminatedProgramsReportTheTerminatedCode)
{
    switches.set("STANDIN_RUN_MS", "60000");
    std::vector<ProgramResult> ends;
    for (int i = 0; i < 2; ++i) {
        auto* run = new ProgramRun(echoStart({QString::number(i)}));
        run->setEndHandler([&](const ProgramResult& result) { ends.push_back(result); });
        run->start();
    }
    ASSERT_EQ(ProgramRun::activeRuns().size(), 2U);
    ProgramRun::terminateAll();

    // No events are processed between the call and this check, so terminateAll must have ended
    // both programs and called their handlers before it returned.
    ASSERT_EQ(ends.size(), 2U);
    for (const ProgramResult& result : ends) {
        EXPECT_EQ(result.end, ProgramEnd::Terminated);
        EXPECT_EQ(result.code, kTerminatedExitCode);
        EXPECT_FALSE(result.isSuccess());
    }
    EXPECT_TRUE(ProgramRun::activeRuns().empty());
}

TEST_F(ProgramRunTest, WaitLimitEndsAStuckProgram)
{
    switches.set("STANDIN_RUN_MS", "60000");
    ProgramRun::setWaitLimit(300);
    ProgramRun run(echoStart());
    EXPECT_EQ(run.startAndWait().end, ProgramEnd::Terminated);
    EXPECT_FALSE(run.isActive());
}

// Every worker destroyed while its program runs, as with its page or when Brevolan quits:
// the program is killed and reaped, and neither the worker's own report nor its end handler
// runs. Made on the heap, as the program makes every run it starts with start(): such a run
// deletes itself once its program has ended, which a program that cannot start does at once.
TEST_F(ProgramRunTest, EveryWorkerDestroyedWhileItsProgramRunsEndsItSilently)
{
    switches.set("STANDIN_RUN_MS", "600000");
    const QString project = workFolder();
    QDir(project).mkpath("runs/1/runs");
    QStringList reported;
    const auto statusAdd = [&](const QString& line) {
        reported << line;
        return true;
    };
    struct Case
    {
        const char* program;
        // Builds the worker only when its case is reached, so one worker exists at a time.
        std::function<ProgramRun*()> make;
    };
    const Case kCases[] = {
        {"echo", [&] { return new ProgramRun(echoStart()); }},
        {"Tessock_A21112",
         [&] { return new AermodProcessRun(programs.path(), project, "A21112", 1, statusAdd, nullptr); }},
        {"aermod",
         [&] {
             auto* run = new EpaAermodRun(programs.path(), project, "aermod", "runs/1/runs/a.inp", 1, statusAdd,
                                          nullptr);
             run->logDayProgress(); // its output handler writes to a file of its own
             return run;
         }},
        {"Plinth_A21112", [&] { return new ScenarioAermodRun(programs.path(), project, "A21112", "a.inp", 1, nullptr); }},
        {"Fuselot", [&] { return new FuselotRun(programs.path(), project, statusAdd, nullptr); }},
        {"Tallyrun", [&] { return new TallyrunRun(programs.path(), project, 0, nullptr); }},
        {"Postcast", [&] { return new PostcastRun(programs.path(), project, nullptr); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.program);
        programs.install("programecho_standin", c.program);
        // The file left by the previous case would end the wait below at once, before this case's
        // program had started.
        QFile::remove(recordFile);
        bool isHandled = false;
        QPointer<ProgramRun> run = c.make();
        run->setEndHandler([&](const ProgramResult&) { isHandled = true; });
        run->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(recordFile); }, 20000));
        auto* process = run->findChild<QProcess*>();
        ASSERT_NE(process, nullptr);
        // Read now, because the process object is deleted together with the run.
        const qint64 pid = process->processId();

        delete run.data();
        EXPECT_FALSE(isHandled);
        EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        EXPECT_TRUE(ProgramRun::activeRuns().empty());
        // Signal 0 only asks whether the process exists. A killed child that had not been reaped
        // would still be found, so ESRCH proves both steps.
        EXPECT_EQ(::kill(pid_t(pid), 0), -1); // reaped: no such process
        EXPECT_EQ(errno, ESRCH);
    }
}

TEST_F(ProgramRunTest, ClosingTheMainWindowEndsEveryProgramStillRunning)
{
    switches.set("STANDIN_RUN_MS", "60000");
    const std::unique_ptr<MainWindow> window = createApplicationForms();
    std::optional<ProgramResult> ending;
    auto* run = new ProgramRun(echoStart(), window.get());
    run->setEndHandler([&](const ProgramResult& result) { ending = result; });
    run->start();
    // Closing must meet a program that is really running, so the test first waits for its recorded
    // start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(recordFile); }, 20000));

    EXPECT_TRUE(window->close());
    // The end handler must have run by the time close returns, and the prompter must have been
    // shown nothing.
    ASSERT_TRUE(ending.has_value());
    EXPECT_EQ(ending->end, ProgramEnd::Terminated);
    EXPECT_TRUE(env.prompter().texts().isEmpty());
}
