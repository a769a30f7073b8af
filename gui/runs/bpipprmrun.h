#pragma once
// The BPIPPRM worker: BPIPPRM on the run's building input file bld/<id>bld.bld, through the
// function "BPIPPRM" of the library libCobbwell.so in the program folder (loaded by its
// absolute path, run in a thread of its own, its files named in bpiprun.cnt), else through
// the public program "bpipprm", which takes no arguments: it is started in the run's work
// folder bld/<id>bpip, where the input is copied as BPIP.INP (as bpipProgramInput gives it:
// stacks whose ids BPIPPRM cannot hold in 8 characters under names of their own) and whence BPIP.OUT and BPIP.SUM
// come back as bld/<id>bld.out (each stack's lines under its id) and bld/<id>bld.sum. The run
// is judged by bpipprmVerdict: a table for every stack of the input. The result reaches the
// end handler in the user-interface thread.

#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ProgramRun;
struct ProgramResult;
class QThread;

struct BpipResult
{
    // 0 on success; else the library's result (its codes 1 to 5, or any other value it
    // returned), the program's exit code, or one of BpipprmRun's fixed codes.
    int code = 0;
    // What went wrong beyond the code: for the program, its own words (the reason, its
    // Fortran runtime error); empty when the code says it.
    QString message;

    bool isSuccess() const { return code == 0; }
};

class BpipprmRun : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLaunchFailed = 50;
    static constexpr int kMissing = 51;       // neither library nor program
    static constexpr int kNoEntry = 52;       // the library has no function "BPIPPRM"
    static constexpr int kNoOutput = 53;      // BPIPPRM ended without the tables of every stack
    static constexpr int kNoControlFile = 54; // bpiprun.cnt or a work file could not be written

    using EndHandler = std::function<void(const BpipResult&)>;

    // runId as held (blank-padded); the files are bld/<trimmed id>bld.*.
    BpipprmRun(const QString& programDir, const QString& projectDir, const QString& runId,
               QObject* parent);
    // A library call still running is waited for: it cannot be stopped.
    ~BpipprmRun() override;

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
    // Where the program runs: bld/<id>bpip, absolute. Its files stay there for inspection.
    QString workFolder() const;

signals:
    void ended();

private:
    void launch();
    void callLibrary();
    // Empty when the work folder holds the program's input, else why it does not.
    QString prepareWorkFolder();
    void startProgram();
    void programEnded(const ProgramResult& ending);
    void libraryEnded();
    // The output judged by the names BPIPPRM was given, kept as the run's bld/<id>bld.out
    // (and the summary beside it).
    BpipResult keepOutput(const ProgramResult& ending, const QString& output, const QString& summary,
                          const QStringList& names);
    void finishLater(BpipResult outcome);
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
    std::optional<QStringList> inputLines; // the input as read at the start; none when unreadable
    QStringList stackIds;   // the input's stacks, as the run names them
    QStringList stackNames; // the names BPIPPRM is given
    QStringList programWords; // what the program wrote to standard output
    bool isStarted = false;
    bool isEnded = false;
    bool deletesItself = false;
    BpipResult result;
};
