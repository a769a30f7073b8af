// The end of an AERMOD run: the finalisation once every process has ended, and for a split
// run the merge of its netCDF pieces, which is confirmed by the pieces' sizes before any of
// them is removed.

#include "runpage_core.h"

#include "aermodfiles.h"
#include "appstate/workingstate.h"
#include "common/filechanges.h"
#include "common/projectpath.h"
#include "fuselotrun.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runfolders.h"
#include "sourcepostfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QThread>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// How run stamps are stored in cotab.
QString stampText(const QDateTime& time)
{
    return time.toString("yyyy-MM-dd HH:mm:ss");
}

// Shows the stamps in the run table: read again when it holds no pending edit (the cursor
// keeps its row and the pages follow), else set in the run's row so the edit keeps them.
void showStamps(TableCursor& runs, const QString& runId, const QVariantMap& stamps)
{
    QSqlTableModel& cotab = runs.table();
    if (!cotab.isDirty()) {
        runs.reselect();
        return;
    }
    for (int row = 0; row < cotab.rowCount(); ++row) {
        if (cotab.record(row).value("RUNID").toString() == runId) {
            for (auto stamp = stamps.begin(); stamp != stamps.end(); ++stamp) {
                cotab.setData(cotab.index(row, cotab.fieldIndex(stamp.key())), stamp.value());
            }
            return;
        }
    }
}

// A period entry "2019 2 23 1" as the stamp text "2019022301".
QString stampText(const QString& entry)
{
    const QStringList fields = entry.split(' ', Qt::SkipEmptyParts);
    if (fields.size() != 4) {
        return entry;
    }
    return fields[0] + fields[1].rightJustified(2, '0') + fields[2].rightJustified(2, '0')
        + fields[3].rightJustified(2, '0');
}

} // namespace

QString withPieceSuffix(const QString& path, const QStringList& periods, int process)
{
    const qsizetype slash = path.lastIndexOf('/');
    const qsizetype dot = path.lastIndexOf('.');
    const qsizetype at = dot > slash ? dot : path.size();
    const qsizetype first = 2 * qsizetype(process) - 2;
    return path.left(at) + "_" + stampText(periods.value(first)) + "-" + stampText(periods.value(first + 1))
        + path.mid(at);
}

QString pieceOutputPattern(const QString& runFile)
{
    return QFileInfo(fileText(runFile)).completeBaseName() + "_\?\?\?\?\?\?\?\?\?\?-\?\?\?\?\?\?\?\?\?\?.out";
}

QStringList pieceOutputFiles(const QString& projectDir, const QString& runFile)
{
    const QString folder = QFileInfo(nativePath(projectDir, outputFileOf(runFile))).absolutePath();
    QStringList files;
    for (const QFileInfo& file : QDir(folder).entryInfoList({pieceOutputPattern(runFile)}, QDir::Files, QDir::Name)) {
        files << file.absoluteFilePath();
    }
    return files;
}

bool isMergedSizeEnough(const std::vector<std::uintmax_t>& pieceBytes, std::uintmax_t mergedBytes)
{
    double expectedBytes = 0;
    for (const std::uintmax_t bytes : pieceBytes) {
        expectedBytes += double(bytes);
    }
    return expectedBytes - 0.3 * double(pieceBytes.at(1)) <= double(mergedBytes);
}

void RunPageCore::FinalizeRun()
{
    hooks.setMonitorTimer(false);
    clearLaunchedOutput();
    QDir::setCurrent(main.projectDir);
    const std::vector<ProgramVerdict> verdicts = processVerdicts();
    if (!realRun) {
        finishTestRun(verdicts.front());
        return;
    }
    if (processCount <= 1) {
        addLaunchedLine("\nFinalizing the run");
        addLaunchedLine("\nThe run is complete when the message 'Successfully completed the AERMOD run' "
                "is displayed");
        finishOneProcess(gatherProcessFiles(), verdicts.front());
        return;
    }
    gatherProcessFiles();
    recordRun(false);
    const auto failed = std::find_if(verdicts.begin(), verdicts.end(),
                                     [](const ProgramVerdict& verdict) { return !verdict.isSuccess; });
    if (failed != verdicts.end()) {
        addLaunchedLine("\nNot every AERMOD process completed: the pieces of the run were not merged.");
        reportFailure(*failed, int(failed - verdicts.begin()) + 1);
        return;
    }
    startMerge();
}

// Each process judged by AERMOD's own words in its output: the public program ends with
// exit code 0 after fatal errors.
std::vector<ProgramVerdict> RunPageCore::processVerdicts() const
{
    std::vector<ProgramVerdict> verdicts;
    for (int process = 1; process <= processCount; ++process) {
        const std::optional<ProgramResult>& end = processEnds[std::size_t(process - 1)];
        const QString runFolder = runFolderOf(main.projectDir, process);
        ProgramResult missing;
        missing.errorText = "The process did not end.";
        verdicts.push_back(aermodVerdict(end.value_or(missing), nativePath(runFolder, launched.outputFile)));
        const QStringList& conversion = conversionFailures[std::size_t(process - 1)];
        if (verdicts.back().isSuccess && !conversion.isEmpty()) {
            verdicts.back() = {false, conversion, "Postcast did not make the netCDF file of the process."};
        }
    }
    return verdicts;
}

// Every file a process wrote in its run folder comes to the same place in the project
// folder (process k of a split run: its name with the period it covers); false (reported) when one could
// not, so the run folder holding it must stay.
bool RunPageCore::gatherProcessFiles()
{
    bool isGathered = true;
    for (int process = 1; process <= processCount; ++process) {
        const QString runFolder = runFolderOf(main.projectDir, process);
        const QStringList failures = gatherWrittenFiles(
            runFolder, preparedFiles[std::size_t(process - 1)], [this, process](const QString& written) {
                // POSTFILEs that Postcast did not convert stay in the folder kept for inspection.
                if (written.startsWith(postfileFolder() + "/")) {
                    return QString();
                }
                // A piece's output is never the run's: each keeps the hours it covers in its name.
                return projectFile(processCount == 1 ? written : withPieceSuffix(written, processPeriods, process));
            });
        for (const QString& failure : failures) {
            addLaunchedLine("\n" + failure);
        }
        isGathered = isGathered && failures.isEmpty();
    }
    return isGathered;
}

void RunPageCore::finishOneProcess(bool isGathered, const ProgramVerdict& verdict)
{
    const bool isSuccessful = isGathered && verdict.isSuccess;
    if (isSuccessful) {
        removeFolder(runFolderOf(main.projectDir, 1));
    }
    recordRun(isSuccessful);
    if (isSuccessful) {
        reportCompleted();
    } else {
        reportFailure(verdict, 1);
    }
    hooks.refreshFileList();
}

// A test run computes nothing, and its output and emptied plot files would replace the
// results of the last real run: they stay in the run folder, which the user is shown.
void RunPageCore::finishTestRun(const ProgramVerdict& verdict)
{
    addLaunchedLine("\nFinalizing the test run");
    if (!verdict.isSuccess) {
        reportFailure(verdict, 1);
        return;
    }
    if (hooks.statusContains("AERMOD is running")) {
        hooks.statusReplace("AERMOD is running", "AERMOD test run completed");
    }
    const QString runFolder = runFolderOf(main.projectDir, 1);
    addLaunchedLine("\n The AERMOD test run completed: AERMOD read the input and found no fatal error. "
            "A test run computes no results, so the previous results are kept as they were.");
    addLaunchedLine("The output of run " + launched.runId.trimmed() + "'s test run is "
            + QDir::toNativeSeparators(nativePath(runFolder, launched.outputFile)));
}

// AERMOD's own fatal lines, and where the run's files were kept: the folder is numbered by
// the process, not by the run, so the run is named.
void RunPageCore::reportFailure(const ProgramVerdict& verdict, int process)
{
    const QString text = verdict.isSuccess ? aermodFailedHeadline() : verdict.failureText(aermodFailedHeadline());
    addLaunchedLine("\n" + text);
    addLaunchedLine("The files of run " + launched.runId.trimmed() + " are kept in "
            + QDir::toNativeSeparators(runFolderOf(main.projectDir, process)));
}

// Stamps the launched run's end, and its success when it had one; a test run is not
// recorded. A failure to record is passed over, as the run itself is done.
void RunPageCore::recordRun(bool isSuccessful)
{
    if (!realRun) {
        return;
    }
    const QString now = stampText(QDateTime::currentDateTime());
    QVariantMap stamps{{"LastRunEnd", now}};
    if (isSuccessful) {
        stamps.insert("LastSuccessfulRun", now);
        stamps.insert("LastSuccessfulModel", "AERMOD");
    }
    QStringList assignments;
    for (auto stamp = stamps.begin(); stamp != stamps.end(); ++stamp) {
        assignments << stamp.key() + " = :" + stamp.key();
    }
    QSqlQuery update(runbase.database());
    update.prepare("UPDATE cotab SET " + assignments.join(", ") + " WHERE RUNID = :run");
    for (auto stamp = stamps.begin(); stamp != stamps.end(); ++stamp) {
        update.bindValue(":" + stamp.key(), stamp.value());
    }
    update.bindValue(":run", launched.runId);
    if (!update.exec()) {
        return;
    }
    showStamps(runbase.runCursor(), launched.runId, stamps);
    if (main.currentRunId == launched.runId) {
        hooks.lockRun(RunBase::IsMultiBaseRun(runbase.currentRun()));
    }
}

void RunPageCore::reportCompleted()
{
    if (hooks.statusContains("AERMOD is running")) {
        hooks.statusReplace("AERMOD is running", "AERMOD completed execution!");
    }
    addLaunchedLine("\n Successfully completed the AERMOD run");
}

// Piece 1 becomes the base file (copied in a thread: it may be gigabytes), then Fuselot
// appends the other pieces. Until the merge has ended the run counts as running.
void RunPageCore::startMerge()
{
    mergeStep = MergeStep::CopyingFirstPiece;
    main.aermodRunning = true;
    addLaunchedLine("\nFinalizing the run");
    hooks.refreshFileList();
    const QString firstPiece = projectFile(pieceFileOf(baseFile, 1));
    if (!QFile::exists(firstPiece)) {
        mergeFirstPieceCopied({});
        return;
    }
    const QString target = projectFile(baseFile);
    runFileWork([firstPiece, target] { return copyReplacing(firstPiece, target).error; },
        [this](const QString& error) { mergeFirstPieceCopied(error); });
}

void RunPageCore::mergeFirstPieceCopied(const QString& error)
{
    QStringList control{fileText(baseFile)};
    for (int process = 2; process <= processCount; ++process) {
        control << fileText(pieceFileOf(baseFile, process));
    }
    QString failure = error;
    if (failure.isEmpty()) {
        failure = writeControlFile(QDir(main.projectDir).filePath("fuselot.cnt"), control);
    }
    if (!failure.isEmpty()) {
        addLaunchedLine("\nError launching merge process. " + failure);
        endMerge();
        return;
    }
    mergeStep = MergeStep::Merging;
    auto* merge = new FuselotRun(main.programDir, main.projectDir,
                                 [this](const QString& line) { addLaunchedLine(line); }, this);
    mergeThread = merge;
    merge->setEndHandler([this](const ProgramResult& result) { OnMergeTerminate(result); });
    merge->start();
}

void RunPageCore::OnMergeTerminate(const ProgramResult& result)
{
    QDir::setCurrent(main.projectDir);
    if (!result.isSuccess()) {
        mergeExitCode = result.code;
        addLaunchedLine("\nMerge operation was not successful");
    } else if (isMergeConfirmed()) {
        // Stamped first: the merged file is confirmed whatever becomes of the removal.
        recordRun(true);
        runFileWork(piecesAndFoldersRemoval(), [this](const QString&) {
            reportCompleted();
            endMerge();
        });
        return;
    }
    endMerge();
}

// The merged file must hold about what the pieces add up to. Their sizes are compared, not
// assumed equal: the last piece of a split is often much shorter than the others.
bool RunPageCore::isMergeConfirmed()
{
    std::vector<QString> required{projectFile(baseFile)};
    for (int process = 2; process <= processCount; ++process) {
        required.push_back(projectFile(pieceFileOf(baseFile, process)));
    }
    for (const QString& file : required) {
        if (!QFile::exists(file)) {
            addLaunchedLine("\nError in run: missing one or more nc files");
            return false;
        }
    }
    std::error_code error;
    std::vector<std::uintmax_t> pieceBytes;
    for (int process = 1; process <= processCount && !error; ++process) {
        pieceBytes.push_back(fs::file_size(projectFile(pieceFileOf(baseFile, process)).toStdString(), error));
    }
    const std::uintmax_t mergedBytes = error ? 0 : fs::file_size(required[0].toStdString(), error);
    if (error) {
        addLaunchedLine("\n " + QString::fromStdString(error.message()) + " Merge operation was not successful");
        return false;
    }
    if (!isMergedSizeEnough(pieceBytes, mergedBytes)) {
        addLaunchedLine("\nMerge operation was not successful");
        return false;
    }
    return true;
}

// Gigabytes of pieces on a busy disk can take a while to remove, so the removal runs in a
// thread; its paths are taken here.
std::function<QString()> RunPageCore::piecesAndFoldersRemoval() const
{
    QStringList pieces;
    QStringList folders;
    for (int process = 1; process <= processCount; ++process) {
        pieces << projectFile(pieceFileOf(baseFile, process));
        folders << runFolderOf(main.projectDir, process);
    }
    return [pieces, folders] {
        removeFiles(pieces);
        for (const QString& folder : folders) {
            removeFolder(folder);
        }
        return QString();
    };
}

// File work that may take long runs in a thread at low priority; then carries on in the
// interface thread with the work's error text.
void RunPageCore::runFileWork(std::function<QString()> work, std::function<void(const QString&)> then)
{
    fileWorkError.clear();
    fileWork = QThread::create([this, work = std::move(work)] { fileWorkError = work(); });
    connect(fileWork, &QThread::finished, this, [this, then = std::move(then)] {
        fileWork->deleteLater();
        fileWork = nullptr;
        then(fileWorkError);
    });
    fileWork->start(QThread::LowPriority);
}

void RunPageCore::endMerge()
{
    mergeStep = MergeStep::None;
    main.aermodRunning = false;
    hooks.refreshFileList();
}

void RunPageCore::terminateMerge()
{
    if (mergeThread) {
        mergeThread->terminate();
    }
}
