#pragma once
// The worker family: every outside program (the model executables, the package's console
// programs) is started through a ProgramRun. The program is found by its absolute path in
// the program folder and started with an argument list in its own working folder, at one
// step below normal priority; no shell, no change of the process's current folder. Its end
// reaches an end handler in the user-interface thread, which never waits on a process
// except through startAndWait, where the windows keep painting.

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// How a started program ended.
enum class ProgramEnd {
    Exited,       // ended by itself: the code is its exit code
    Crashed,      // ended by a signal: the code is 128 + the signal
    Terminated,   // ended at shutdown or after the wait limit: kTerminatedExitCode
    Missing,      // no program file: the class's missing code, nothing started
    LaunchFailed, // the program could not be started: the class's launch code
};

struct ProgramResult
{
    ProgramEnd end = ProgramEnd::LaunchFailed;
    int code = 0;
    QString programPath;
    QString errorText; // the system's text of a failed start
    QString errorOutput; // the end of what the program wrote to standard error


    // Success is a normal exit with code 0, nothing else.
    bool isSuccess() const { return end == ProgramEnd::Exited && code == 0; }
};

// What to start and the class's fixed codes.
struct ProgramStart
{
    QString programDir;      // absolute
    QString programName;     // file name in programDir, e.g. "Tessock_A21112"
    QStringList arguments;   // handed to the program as they are
    QString workingFolder;   // absolute; it must exist
    QString inputFile;       // standard input read from this file; empty: none
    int missingCode = 2;
    int launchFailedCode = 1;
    int waitLimitMs = 0;     // startAndWait ends a program still running then; 0: no limit
    QStringList environment = {}; // "NAME=value" entries added to the inherited environment

    QString programPath() const;
};

class ChildProcess;

class ProgramRun : public QObject
{
    Q_OBJECT
public:
    using EndHandler = std::function<void(const ProgramResult&)>;

    explicit ProgramRun(ProgramStart start, QObject* parent = nullptr);
    // A program still running is killed; its end handler is not called.
    ~ProgramRun() override;

    const ProgramStart& programStart() const { return setup; }
    // Called in this object's thread once the program has ended, also when it was missing
    // or could not start; the run deletes itself after the handler when started by start().
    void setEndHandler(EndHandler handler) { endHandler = std::move(handler); }
    // Each line the program writes to its standard output, without its line end. Without a
    // handler the output is discarded.
    void setOutputLineHandler(std::function<void(const QByteArray&)> handler);

    // Starts the program and returns at once.
    void start();
    // Starts the program and waits for its end with the windows painting and user input
    // held back; the run stays owned by the caller. The end handler runs before the return.
    ProgramResult startAndWait();

    // The program is running (started and its end not yet handled).
    bool isActive() const;
    // Ends the program; its end is reported as Terminated.
    void terminate();
    // Waits up to timeoutMs for an ended program's end to be handled; false on time-out.
    bool waitForEnded(int timeoutMs);

    // Every run whose program is active, oldest first.
    static std::vector<QPointer<ProgramRun>> activeRuns();
    // Ends every active program and waits (bounded) until each end is handled: called once
    // the shutdown questions are answered, before any page is destroyed.
    static void terminateAll();
    // Longest wait of startAndWait in milliseconds, 0 for none; a program still running
    // then is terminated. Tests shorten it so a stuck stand-in cannot hang them.
    static void setWaitLimit(int milliseconds);

signals:
    // The end has been handled.
    void ended();

protected:
    // A class's own report of the end (its fixed messages), made before the end handler.
    virtual void reportEnd(const ProgramResult& ending) { Q_UNUSED(ending); }

private:
    void launch();
    void finishProcess(int exitCode, QProcess::ExitStatus status);
    void finish(ProgramResult result);
    void readOutputLines();
    void readErrorOutput();

    ProgramStart setup;
    EndHandler endHandler;
    std::function<void(const QByteArray&)> outputLineHandler;
    QByteArray pendingOutput;
    QByteArray errorOutput;
    ChildProcess* process = nullptr;
    bool isStarted = false;
    bool isEnded = false;
    bool isTerminated = false;
    bool deletesItself = false;
    ProgramResult result;
};

// The exit code a shell gives a program ended by the signal; never 0.
int crashExitCode(int signal);

// Runs a local event loop, the windows painting and user input held back, until run emits
// ended(); onLimit is called once when ProgramRun's wait limit (or the run's own, when
// shorter) passes first.
void waitUntilEnded(QObject* run, void (*connectEnded)(QObject*, QEventLoop&),
                    const std::function<void()>& onLimit, int ownLimitMs = 0);

// The same for any run class with an ended() signal.
template <typename Run>
void waitUntilEnded(Run* run, const std::function<void()>& onLimit, int ownLimitMs = 0)
{
    waitUntilEnded(
        run,
        [](QObject* sender, QEventLoop& loop) {
            QObject::connect(static_cast<Run*>(sender), &Run::ended, &loop, &QEventLoop::quit);
        },
        onLimit, ownLimitMs);
}
