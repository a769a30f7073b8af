#pragma once
// The BPIPPRM worker: BPIPPRM on the run's building input file bld/<id>bld.bld, through the
// function "BPIPPRM" of the library libCobbwell.so in the program folder (loaded by its
// absolute path, run in a thread of its own), else through the program "bpipprm" started
// with the three file paths. The result reaches the end handler in the user-interface
// thread; the run is successful only when BPIPPRM reported no error and wrote its output.

#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ProgramRun;
class QThread;

struct BpipResult
{
    // 0 on success; else the library's result (its codes 1 to 5, or any other value it
    // returned), the program's exit code, or one of BPIPModelRun's fixed codes.
    int code = 0;
    // What went wrong beyond the code, for the status memo; empty when the code says it.
    QString message;

    bool isSuccess() const { return code == 0; }
};

class BPIPModelRun : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLaunchFailed = 50;
    static constexpr int kMissing = 51;       // neither library nor program
    static constexpr int kNoEntry = 52;       // the library has no function "BPIPPRM"
    static constexpr int kNoOutput = 53;      // BPIPPRM ended without writing its output
    static constexpr int kNoControlFile = 54; // bpiprun.cnt could not be written

    using EndHandler = std::function<void(const BpipResult&)>;

    // runId as held (blank-padded); the files are bld/<trimmed id>bld.*.
    BPIPModelRun(const QString& programDir, const QString& projectDir, const QString& runId,
                 QObject* parent);
    // A library call still running is waited for: it cannot be stopped.
    ~BPIPModelRun() override;

    void setEndHandler(EndHandler handler) { endHandler = std::move(handler); }
    // Starts and returns at once; the run deletes itself after its end handler.
    void start();
    // Starts and waits with the windows painting and user input held back.
    BpipResult startAndWait();
    bool isActive() const { return isStarted && !isEnded; }

    // Relative to the project folder.
    QString inputPath() const;
    QString outputPath() const;
    QString summaryPath() const;

signals:
    void ended();

private:
    void launch();
    void callLibrary();
    void startProgram();
    void finish(BpipResult outcome);

    QString programDir;
    QString projectDir;
    QString runId;
    EndHandler endHandler;
    QLibrary library;
    QThread* libraryThread = nullptr;
    QPointer<ProgramRun> program;
    int libraryResult = 0;
    QString libraryFailure;
    bool isStarted = false;
    bool isEnded = false;
    bool deletesItself = false;
    BpipResult result;
};
