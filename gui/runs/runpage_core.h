#pragma once
// The run page's work that needs no widget, and the state of the AERMOD run in progress:
// verifying and creating the current run's input, launching AERMOD in one process or split
// by period over up to 15, the end of each process, the finalisation, and the merge of a
// split run's netCDF pieces. What a run works on is captured when it is launched; the
// finalisation and the merge act on that run whatever run is current by then.

#include "programrun.h"
#include "programverdict.h"
#include "runs/runstatus.h"

#include <QHash>
#include <QSqlRecord>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QThread;
class RunBase;
struct RunInputContext;
struct WorkingState;
struct RunModelVersion;

// What the commands do to the page, the main window and the status page.
struct RunPageHooks
{
    // One message per added line, for the run it is of (its RUNID as stored): the page shows
    // the lines of the current run.
    std::function<void(const QString& runId, const QString& line)> addStatusLine;
    std::function<void()> clearStatus;
    std::function<void()> clearOutput;
    std::function<void(const QStringList&)> showOutput; // the output memo's lines replaced
    // Refreshes the status page and hands back its checks; nothing without a current run.
    std::function<std::optional<RunStatus>()> refreshRunStatus;
    std::function<bool(const QString&)> statusAdd;      // main window's status panel
    std::function<bool(const QString&)> statusContains;
    std::function<bool(const QString&, const QString&)> statusReplace;
    std::function<void(bool)> setMonitorTimer;          // main window's 5000 ms timer
    std::function<void()> refreshFileList;
    std::function<void(bool)> lockRun;                  // the current run's pages
    std::function<bool()> postPendingEdits;             // false when posting failed
    // The source selection dialog: the ticked source ids; nothing when showing it failed.
    std::function<std::optional<QStringList>()> selectSources;
    // The run control page's state, whose model version the input writer sets.
    std::function<RunModelVersion&()> runControl;
};

// What the launch reads of the machine; tests replace it.
struct RunPageMachine
{
    // Bytes free to the user on the file system holding the path; -1 when unknown.
    std::function<double(const QString&)> freeBytes;
    // The file system's name in the free-space message.
    std::function<QString(const QString&)> driveName;
    int logicalProcessors = 1;
    QLocale locale = QLocale::system();
};
RunPageMachine thisMachine();

// A merge is confirmed when the merged file holds at least what its pieces (1 to N) hold,
// less three tenths of piece 2 for the headers the pieces do not add.
bool isMergedSizeEnough(const std::vector<std::uintmax_t>& pieceBytes, std::uintmax_t mergedBytes);

// A base result file (a native path), its time list when it exists (the name less its last 4
// characters, then "_times.lst") and its companions with the extensions .nc2, .nc3 and .nc4.
QStringList baseRunFiles(const QString& baseFile);
// Removes the files of baseRunFiles; the text of the first that could not be, else empty.
QString DeleteBaseRunFiles(const QString& baseFile);

// The end of the run's last AERMOD run as the run base records it (LastRunEnd, and
// LastSuccessfulRun when it succeeded), for its Status box; empty when it records none.
QString recordedRunEnd(const QSqlRecord& run);

// The mask of the run page's file list: the run file's own name with the extensions of the
// run's files, and the outputs of its split run's processes ("runs\\a.inp":
// "a.inp;a.out;a.log;a.err;a.rpt;a_??????????-??????????.out"); empty without a run file.
QString runFileListMask(const QString& runFile);

// A file process k of a split run wrote, named with the hours its piece covers: the run's
// "runs/one.out" of the piece from 2019 1 1 1 to 2019 2 22 24 is
// "runs/one_2019010101-2019022224.out". periods: the split's list, two entries a piece.
QString withPieceSuffix(const QString& path, const QStringList& periods, int process);
// The name pattern of the outputs of the run's split run's processes, without folder:
// "runs\\one.inp" gives "one_??????????-??????????.out".
QString pieceOutputPattern(const QString& runFile);
// The outputs of the processes of the run's split run (absolute paths), in time order.
QStringList pieceOutputFiles(const QString& projectDir, const QString& runFile);

// The run a launch started, as it was at the launch.
struct LaunchedRun
{
    QString runId;      // RUNID as stored
    QString runFile;    // as stored, "runs\<name>.inp"
    QString outputFile; // the run file with ".out"
    QString baseFile;
    QString pollutant;
    bool isPublicAermod = false;
    // A real MULTI or MULTIU run of the public AERMOD: Postcast makes each process's netCDF
    // file from the POSTFILEs the process's input adds.
    bool hasConversion = false;
    // The run updates its base file (RunBase::IsBaseRunUpdate): only its sources are replaced.
    bool isUpdate = false;
};

class RunPageCore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSlots = 15;

    RunPageCore(WorkingState& main, RunBase& runbase, RunPageHooks hooks, QObject* parent);
    // File work of the merge still going on is waited for.
    ~RunPageCore() override;

    // Commands of the page.
    void verifyinputClick();
    void createinputClick();
    void runaermodClick();
    // Called by the main window's timer once every process slot is free.
    void FinalizeRun();
    // The log view of "View Log Files".
    QStringList logViewLines() const;

    // A split run's pieces are being merged: a new run and the shutdown wait for it.
    bool isMerging() const { return mergeStep != MergeStep::None; }
    bool isMergeProgramActive() const { return mergeThread && mergeThread->isActive(); }
    void terminateMerge();

    // Run state; process k uses entry k - 1. An empty input path is a free slot.
    std::array<QString, kSlots> processInputs;
    std::array<QPointer<ProgramRun>, kSlots> processThreads;
    std::array<int, kSlots> processExitCodes{};
    int processCount = 1;
    int periodHours = 0; // of the last split, 0 until one has been made
    QStringList processPeriods; // of the launched run's split: two entries a process
    bool realRun = true;
    QString baseFile;
    int mergeExitCode = 0;
    LaunchedRun launched;

    RunPageMachine machine = thisMachine();

private:
    enum class MergeStep { None, CopyingFirstPiece, Merging };
    struct LaunchPlan;

    // Launch steps; false stops the launch.
    bool refuseLaunch(QString& sourcesComment);
    bool settleOlderInput();
    std::optional<LaunchPlan> planLaunch(const QString& sourcesComment);
    bool readRunLines(QStringList& runLines);
    bool markRunOrTest();
    bool splitPeriod(const QStringList& runLines, LaunchPlan& plan);
    bool hasDiskSpace(const QStringList& runLines, const QString& sourcesComment);
    bool confirmBaseFile(const LaunchPlan& plan);
    bool confirmOutputsReplaced();
    bool retirePreviousOutputs(bool isUpdate);
    bool prepareFolders(const LaunchPlan& plan);
    void startProcesses(const LaunchPlan& plan);
public:
    // Puts the worker of process k into its slot with the run's end handler and starts it.
    void startProcess(int process, ProgramRun* worker);

private:
    void startProcess(int process, ProgramRun* worker, ProgramRun::EndHandler endHandler);
    void stopLaunch();
    void OnModelRunTerminate(int slot, const ProgramResult& result);

    // A MULTI run of the public AERMOD (runpage_multibase.cpp).
    bool loadSourceEmissions(const QString& runId);
    bool refuseWhatPostcastCannotMake(const QSqlRecord& run, const QStringList& sourceIds,
                                      bool isUpdate);
    bool refuseInputPostcastCannotRun(const QStringList& pickedSources);
    bool pickUpdateSources();
    void dropPickedSources();
    QString prepareConversion(int process) const;
    void startPublicMultiProcess(int process, const QString& programName);
    void publicProcessEnded(int process, const ProgramResult& aermod);
    void conversionEnded(int process, const ProgramResult& aermod, const ProgramResult& conversion);

    // Finalisation and merge.
    std::vector<ProgramVerdict> processVerdicts() const;
    bool gatherProcessFiles();
    void finishOneProcess(bool isGathered, const ProgramVerdict& verdict);
    void finishTestRun(const ProgramVerdict& verdict);
    void reportFailure(const ProgramVerdict& verdict, int process);
    void startMerge();
    void mergeFirstPieceCopied(const QString& error);
    void OnMergeTerminate(const ProgramResult& result);
    bool isMergeConfirmed();
    std::function<QString()> piecesAndFoldersRemoval() const;
    void runFileWork(std::function<QString()> work, std::function<void(const QString&)> then);
    void recordRun(bool isSuccessful);
    void reportCompleted();
    void endMerge();

    // Input creation. The questions about the old files come first; what they ask for is
    // done only once the new input is built, so a failing build leaves every file as it was.
    struct OldFiles
    {
        bool isPresent = false; // the run file exists: the questions were asked
        bool isInputBackedUp = false;
        bool isOutputBackedUp = false;
        bool isOutputKept = false; // an update's: the base run's output, until the launch
    };
    std::optional<OldFiles> askAboutOldFiles();
    bool askBackup(const QString& kind, const QString& file, const QString& backupExtension,
                   const QString& yesAction, const QString& noAction);
    bool hasOutputsToReplace();
    RunInputContext inputContext();
    bool replaceOldFiles(const OldFiles& old);
    enum class BpipStep { Done, NotNeeded, Stop };
    BpipStep rerunBpip();
    bool isBpipInputReplaced(const QStringList& presentBuildings, const QStringList& pageBuildings);
    void writeInput(const OldFiles& old);

    QString projectFile(const QString& storedPath) const;
    // A line of the current run's command, or of the launched run's end.
    void addLine(const QString& text) const;
    void addLaunchedLine(const QString& text) const { hooks.addStatusLine(launched.runId, text); }
    void clearLaunchedOutput() const;

    WorkingState& main;
    RunBase& runbase;
    RunPageHooks hooks;
    std::array<std::optional<ProgramResult>, kSlots> processEnds;
    // Why the conversion of a process's POSTFILEs failed; empty when it did not.
    std::array<QStringList, kSlots> conversionFailures;
    QHash<QString, double> sourceEmissions; // grams a second by source id in capitals
    // The files each run folder held when its process started: what else is there at the
    // end the process wrote.
    std::array<QSet<QString>, kSlots> preparedFiles;
    MergeStep mergeStep = MergeStep::None;
    QPointer<ProgramRun> mergeThread;
    QThread* fileWork = nullptr; // copying piece 1 or removing the pieces
    QString fileWorkError;
};
