/*
 * Runs one outside program per ProgramRun on the event loop. launch starts the process or queues a
 * failure, the process signals collect output, and each way of ending goes through finish, which
 * stores the result and tells the listeners once. A registry shared by the runs holds those
 * launched and not yet finished, so that shutdown can end them together. startAndWait and
 * waitForEnded keep events flowing while they wait, so other handlers can run inside them.
 */
#include "programrun.h"

#include "appstate/processslots.h"
#include "common/childprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTimer>

#include <unistd.h>

#include <algorithm>

namespace {

// A program ended at shutdown gets this long to go before the next one is waited for.
constexpr int kShutdownWaitMs = 5000;
// What a program wrote last to standard error is kept up to this size: a Fortran runtime
// error is the only word BPIPPRM and SCREEN3 give of a refusal.
constexpr qsizetype kErrorOutputBytes = 4096;

// Holds plain pointers in launch order, which makes activeRuns list the oldest first; finish and
// the destructor must both take a run out.
std::vector<ProgramRun*>& registry()
{
    static std::vector<ProgramRun*> runs;
    return runs;
}

void unregister(ProgramRun* run)
{
    auto& runs = registry();
    runs.erase(std::remove(runs.begin(), runs.end(), run), runs.end());
}

int& waitLimitMs()
{
    static int limit = 0;
    return limit;
}

} // namespace

QString ProgramStart::programPath() const
{
    return QDir(programDir).filePath(programName);
}

// Signal 9 gives 137, for example.
int crashExitCode(int signal)
{
    return 128 + signal;
}

// The run must not have ended before the call: ended() is emitted once, and a loop entered after
// it would have nothing to quit it.
void waitUntilEnded(QObject* run, void (*connectEnded)(QObject*, QEventLoop&),
                    const std::function<void()>& onLimit, int ownLimitMs)
{
    QEventLoop loop;
    connectEnded(run, loop);
    int limitMs = waitLimitMs();
    // The shorter of the two positive limits counts: 3000 and 5000 give 3000, while 0 and 5000
    // give 5000, as 0 means no limit.
    if (ownLimitMs > 0) {
        limitMs = limitMs > 0 ? std::min(limitMs, ownLimitMs) : ownLimitMs;
    }
    if (limitMs > 0) {
        // The timer is tied to the loop, so it cannot fire once the wait is over. onLimit does not
        // quit the loop itself; the end it brings about does.
        QTimer::singleShot(limitMs, &loop, onLimit);
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

ProgramRun::ProgramRun(ProgramStart start, QObject* parent)
    : QObject(parent), setup(std::move(start))
{
    result.programPath = setup.programPath();
}

ProgramRun::~ProgramRun()
{
    // The child process ends its program silently when it goes with this run.
    unregister(this);
}

void ProgramRun::setOutputLineHandler(std::function<void(const QByteArray&)> handler)
{
    outputLineHandler = std::move(handler);
}

void ProgramRun::start()
{
    deletesItself = true;
    launch();
}

ProgramResult ProgramRun::startAndWait()
{
    launch();
    // A second call launches nothing, and for a run already ended it returns the stored result
    // without waiting.
    if (!isEnded) {
        waitUntilEnded(this, [this] { terminate(); }, setup.waitLimitMs);
    }
    return result;
}

void ProgramRun::launch()
{
    // A run object is good for one launch; a further call leaves the first one's state alone.
    if (isStarted) {
        return;
    }
    isStarted = true;
    registry().push_back(this);
    const QString path = setup.programPath();
    // A name is a file of the program folder, never a path leading out of it.
    if (setup.programName.contains('/') || !QFileInfo(path).isFile()) {
        // Reported from the event loop, as a started program's end would be.
        QMetaObject::invokeMethod(
            this, [this] { finish({ProgramEnd::Missing, setup.missingCode, {}, {}, {}}); },
            Qt::QueuedConnection);
        return;
    }
    process = new ChildProcess(this);
    process->setProgram(path);
    process->setArguments(setup.arguments);
    process->setWorkingDirectory(setup.workingFolder);
    if (!setup.environment.isEmpty()) {
        // setProcessEnvironment replaces the whole environment, so the inherited one is the base
        // for the additions.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : setup.environment) {
            // Only the first "=" separates name from value: "A=b=c" sets A to "b=c".
            environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
        }
        process->setProcessEnvironment(environment);
    }
    if (!setup.inputFile.isEmpty()) {
        process->setStandardInputFile(setup.inputFile);
    }
    if (outputLineHandler) {
        connect(process, &QProcess::readyReadStandardOutput, this, &ProgramRun::readOutputLines);
    } else {
        process->setStandardOutputFile(QProcess::nullDevice());
    }
    connect(process, &QProcess::readyReadStandardError, this, &ProgramRun::readErrorOutput);
    // One step below normal priority, so the desktop stays responsive beside 15 models.
    process->setChildProcessModifier([] { [[maybe_unused]] const int ignored = ::nice(1); });
    connect(process, &QProcess::finished, this, &ProgramRun::finishProcess);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A crash also emits finished, which reports it; only a failed start comes without that
        // signal and has to be reported from here.
        if (error != QProcess::FailedToStart) {
            return;
        }
        const QString text = process->errorString();
        // Queued, so that no end handler runs before start() has returned to its caller.
        QMetaObject::invokeMethod(
            this,
            [this, text] { finish({ProgramEnd::LaunchFailed, setup.launchFailedCode, {}, text, {}}); },
            Qt::QueuedConnection);
    });
    process->start();
}

void ProgramRun::finishProcess(int exitCode, QProcess::ExitStatus status)
{
    // Output may still be waiting when the program ends, so both channels are drained before the
    // result is built.
    readOutputLines();
    readErrorOutput();
    // A last line without a line end is still in the buffer and is delivered here.
    if (outputLineHandler && !pendingOutput.isEmpty()) {
        outputLineHandler(std::exchange(pendingOutput, {}));
    }
    // Tested first because a killed program also arrives as CrashExit and would be reported as
    // Crashed.
    if (isTerminated) {
        finish({ProgramEnd::Terminated, kTerminatedExitCode, {}, {}, {}});
    } else if (status == QProcess::CrashExit) {
        // On Unix the code of a program ended by a signal is the signal's number.
        finish({ProgramEnd::Crashed, crashExitCode(exitCode), {}, {}, {}});
    } else {
        finish({ProgramEnd::Exited, exitCode, {}, {}, {}});
    }
}

// The first ending wins and later ones are ignored. The state is complete and the run is out of
// the registry before any listener is called. Members are still used after the handler returns, so
// a handler must not delete the run directly.
void ProgramRun::finish(ProgramResult ending)
{
    if (isEnded) {
        return;
    }
    isEnded = true;
    ending.programPath = setup.programPath();
    ending.errorOutput = QString::fromLocal8Bit(errorOutput);
    result = ending;
    unregister(this);
    reportEnd(result);
    if (endHandler) {
        endHandler(result);
    }
    emit ended();
    if (deletesItself) {
        deleteLater();
    }
}

// Hands over complete lines and keeps the rest for the next read: "10%\r20%\nend" delivers "10%"
// and "20%", and "end" stays in pendingOutput.
void ProgramRun::readOutputLines()
{
    if (!outputLineHandler || process == nullptr) {
        return;
    }
    pendingOutput += process->readAllStandardOutput();
    // Lines end with LF, CR LF or a lone CR (progress lines that overwrite themselves).
    qsizetype start = 0;
    for (qsizetype i = 0; i < pendingOutput.size(); ++i) {
        const char c = pendingOutput.at(i);
        if (c != '\n' && c != '\r') {
            continue;
        }
        outputLineHandler(pendingOutput.mid(start, i - start));
        if (c == '\r' && i + 1 < pendingOutput.size() && pendingOutput.at(i + 1) == '\n') {
            ++i;
        }
        start = i + 1;
    }
    pendingOutput.remove(0, start);
}

void ProgramRun::readErrorOutput()
{
    if (process == nullptr) {
        return;
    }
    errorOutput += process->readAllStandardError();
    // Drops the oldest bytes: of 5000 collected, the first 904 go.
    if (errorOutput.size() > kErrorOutputBytes) {
        errorOutput.remove(0, errorOutput.size() - kErrorOutputBytes);
    }
}

bool ProgramRun::isActive() const
{
    return isStarted && !isEnded;
}

// Only asks for the end; the result comes later through finishProcess. Where no process was
// created, the queued Missing result still stands.
void ProgramRun::terminate()
{
    if (!isActive()) {
        return;
    }
    isTerminated = true;
    if (process != nullptr && process->state() != QProcess::NotRunning) {
        process->kill();
    }
}

bool ProgramRun::waitForEnded(int timeoutMs)
{
    // Handlers run during the wait may delete this run, so members are read only while self is
    // set; a run that is gone counts as ended.
    const QPointer<ProgramRun> self(this);
    const QDeadlineTimer deadline(timeoutMs);
    if (process != nullptr && process->state() != QProcess::NotRunning) {
        process->waitForFinished(timeoutMs);
    }
    // The deadline was set before waitForFinished, so both waits share timeoutMs. This loop is
    // what delivers queued endings, such as that of a missing program.
    while (self && !isEnded && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    return !self || isEnded;
}

// Returns a guarded copy, because finish changes the registry while a caller is still going
// through the list.
std::vector<QPointer<ProgramRun>> ProgramRun::activeRuns()
{
    std::vector<QPointer<ProgramRun>> runs;
    for (ProgramRun* run : registry()) {
        runs.emplace_back(run);
    }
    return runs;
}

// Kills all runs before waiting for the first, so they go down side by side. The wait limit holds
// for each run: three stuck ones can take 15 seconds.
void ProgramRun::terminateAll()
{
    const std::vector<QPointer<ProgramRun>> runs = activeRuns();
    for (const QPointer<ProgramRun>& run : runs) {
        if (run) {
            run->terminate();
        }
    }
    for (const QPointer<ProgramRun>& run : runs) {
        if (run) {
            run->waitForEnded(kShutdownWaitMs);
        }
    }
}

// Read when a wait begins, so a wait already going keeps its old limit.
void ProgramRun::setWaitLimit(int milliseconds)
{
    waitLimitMs() = milliseconds;
}
