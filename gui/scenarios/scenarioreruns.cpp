#include "scenarioreruns.h"

#include "aermodinput/aermodinputwriter.h"
#include "aermodinput/aermodlines.h"
#include "common/filechanges.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "scenariopage_core.h"
#include "projectdb/textfields.h"
#include "runs/scenarioaermodrun.h"
#include "runs/scenarioaermodbatch.h"
#include "runs/aermodfiles.h"
#include "runs/programverdict.h"
#include "runs/runfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kMaxAveragingFields = 50;
const QString kRunning = QStringLiteral("AERMOD is running");
const QString kCompleted = QStringLiteral("AERMOD has completed");

// The averaging times of the first AVERTIME line below the first line, in order.
QStringList averagingTimes(const QStringList& lines)
{
    const int found = IndexOfContaining(lines, "   AVERTIME");
    if (found <= 0) {
        return {};
    }
    return lines[found].mid(11).split(' ', Qt::SkipEmptyParts).mid(0, kMaxAveragingFields);
}

// The plot-file line of an averaging time; empty for a time that gets none.
QString plotFileLine(const QString& time, const QString& base)
{
    const QString name = keywordPath(base + "_" + time + ".plt");
    if (time == "1" || time == "24") {
        return "   PLOTFILE " + time + " ALL 1ST " + name;
    }
    if (time == "PERIOD" || time == "ANNUAL") {
        return "   PLOTFILE " + time + " ALL " + name;
    }
    return {};
}

bool hasPlotFile(const QStringList& lines, const QString& time)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return line.contains("   PLOTFILE " + time); });
}

QString workFolderOf(const QString& projectDir, int folder)
{
    return QDir(projectDir).filePath(QStringLiteral("sruns/%1").arg(folder));
}

// Makes the folder with its runs, met and rec; the folder that could not be made, else empty.
QString makeWorkFolder(const QString& folder, bool isSubFolderCheck)
{
    if (!QDir().mkpath(folder)) {
        return folder;
    }
    if (isSubFolderCheck && QDir(folder).exists("runs")) {
        return {};
    }
    for (const char* sub : {"runs", "met", "rec"}) {
        if (!QDir(folder).mkpath(sub)) {
            return QDir(folder).filePath(sub);
        }
    }
    return {};
}

bool isBaseFileThere(const RerunSetup& setup)
{
    if (QFileInfo(nativePath(setup.projectDir, setup.baseFile)).isFile()) {
        return true;
    }
    prompter().message("The base file " + shownPath(setup.baseFile)
                           + " is not available at the specified location! Run is not submitted",
                       Prompter::Icon::Error);
    return false;
}

// Whether a RECTABLE line of the lines lists rank 1 for the averaging time.
bool hasFirstRankTable(const QStringList& lines, const QString& time)
{
    for (const QString& line : lines) {
        const QStringList fields = line.mid(12).split(' ', Qt::SkipEmptyParts);
        if (line.startsWith("   RECTABLE ") && !fields.isEmpty() && (fields[0] == time || fields[0] == "ALLAVE")
            && RanksCover(fields.mid(1).join(' '), 1)) {
            return true;
        }
    }
    return false;
}

} // namespace

QStringList withRerunPlotFiles(const QStringList& lines, const QString& base)
{
    QStringList edited = lines;
    for (const QString& time : averagingTimes(lines)) {
        const QString line = plotFileLine(time, base);
        if (line.isEmpty() || hasPlotFile(edited, time)) {
            continue;
        }
        const int finished = IndexOfContaining(edited, "OU FINISHED");
        const qsizetype at = finished >= 1 ? finished - 1 : edited.size();
        edited.insert(at, line);
        // A first-high plot needs its rank in a RECTABLE of the period (AERMOD E203).
        if ((time == "1" || time == "24") && !hasFirstRankTable(edited, time)) {
            edited.insert(at, "   RECTABLE " + time + " FIRST");
        }
    }
    return edited;
}

ScenarioReruns::ScenarioReruns(RerunStatus status, QObject* parent)
    : QObject(parent), status(std::move(status))
{
}

bool ScenarioReruns::isActive() const
{
    for (int slot = 1; slot <= kMaxWorkers; ++slot) {
        if (isBusy(slot)) {
            return true;
        }
    }
    return false;
}

bool ScenarioReruns::isBusy(int slot) const
{
    if (slot < 1 || slot > kMaxWorkers) {
        return false;
    }
    return !workers[std::size_t(slot)].isNull() || (slot == 1 && !single.isNull());
}

bool ScenarioReruns::isStillActive(int slot) const
{
    if (!isBusy(slot)) {
        return false;
    }
    const QPointer<ScenarioAermodBatch>& worker = workers[std::size_t(slot)];
    return worker ? worker->isActive() : single->isActive();
}

void ScenarioReruns::terminate(int slot)
{
    if (!isBusy(slot)) {
        return;
    }
    if (const QPointer<ScenarioAermodBatch>& worker = workers[std::size_t(slot)]) {
        worker->terminate();
    } else {
        single->terminate();
    }
}

bool ScenarioReruns::refuseWhileActive() const
{
    if (!isActive()) {
        return false;
    }
    // A second start would share the worker folders of the first.
    prompter().message("A scenario run is still in progress. Wait until it has ended.", Prompter::Icon::Warning);
    return true;
}

bool ScenarioReruns::startSingle(const RerunSetup& setup, const QString& runFile)
{
    if (refuseWhileActive()) {
        return false;
    }
    if (runFile.trimmed().isEmpty()) {
        prompter().message("Please select a valid scenario run first!");
        return false;
    }
    if (!prepareSingleFolder(setup, runFile)) {
        return false;
    }
    const QString input = "sruns/1/runs/" + fileText(withExtension(runFile, ".ain"));
    auto* run = new ScenarioAermodRun(setup.programDir, setup.projectDir, setup.model, input, 1, this);
    single = run;
    run->setEndHandler([this, setup, runFile](const ProgramResult& result) {
        single = nullptr;
        completeSingle(setup, runFile, result);
    });
    run->start();
    status.add(kRunning);
    return true;
}

// sruns/1 with its control file and the edited input; false after the message.
bool ScenarioReruns::prepareSingleFolder(const RerunSetup& setup, const QString& runFile)
{
    const QString work = workFolderOf(setup.projectDir, 1);
    const QString notMade = makeWorkFolder(work, true);
    if (!notMade.isEmpty()) {
        prompter().message("Insufficient permissions for specified directory " + notMade, Prompter::Icon::Error);
        return false;
    }
    if (!isBaseFileThere(setup)) {
        return false;
    }
    const QString inputName = fileText(withExtension(runFile, ".ain"));
    const QString outputName = withExtension(inputName, ".aou");
    const QString control = writeControlFile(QDir(work).filePath("aerrun.cnt"),
                                             {"sruns/1/runs/" + inputName, "sruns/1/runs/" + outputName,
                                              fileText(setup.baseFile)});
    const QString source = QDir(setup.projectDir).filePath("sruns/" + inputName);
    QStringList lines;
    if (!control.isEmpty() || !readTextLines(source, lines)) {
        prompter().message(control.isEmpty() ? "Cannot open file \"" + source + "\". No such file or directory"
                                             : control,
                           Prompter::Icon::Error);
        return false;
    }
    const QString base = withExtension(fileText(runFile), "");
    QString refused;
    const QStringList folderLines = rerunInputLines(lines, setup.projectDir, work, refused);
    if (!refused.isEmpty()) {
        prompter().message(refused + " of " + source, Prompter::Icon::Error);
        return false;
    }
    // The base run's result files are named after the scenario, so they stand beside the
    // scenario's output in sruns.
    const QStringList copy = withWrittenFilePrefix(folderLines, QFileInfo(base).fileName() + "_");
    const WriteResult written =
        writeTextFile(QDir(work).filePath("runs/" + inputName), withRerunPlotFiles(copy, base), LineEnd::CrLf);
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return false;
    }
    // An output left by an earlier run must not pass for this run's.
    if (const WriteResult removed = removeFile(QDir(work).filePath("runs/" + outputName)); !removed.ok) {
        prompter().message(removed.error, Prompter::Icon::Error);
        return false;
    }
    singlePrepared = filesUnder(work);
    return true;
}

void ScenarioReruns::completeSingle(const RerunSetup& setup, const QString& runFile, const ProgramResult& result)
{
    status.replace(kRunning, kCompleted);
    const QString work = workFolderOf(setup.projectDir, 1);
    const QDir sruns(QDir(setup.projectDir).filePath("sruns"));
    const QString output = QDir(work).filePath("runs/" + fileText(withExtension(runFile, ".aou")));
    // The public AERMOD ends with exit code 0 after fatal errors: its own words judge the run.
    const ProgramVerdict verdict = aermodVerdict(result, output);
    if (result.end == ProgramEnd::Terminated) {
        // Ended at shutdown: its folder stays, nothing is reported done.
    } else if (!verdict.isSuccess) {
        prompter().message(verdict.failureText(aermodFailedHeadline()) + "\nThe files of the re-run of " + fileText(runFile)
                               + " are kept in " + QDir::toNativeSeparators(work),
                           Prompter::Icon::Error);
    } else if (const QStringList uncopied = gatherWrittenFiles(
                   work, singlePrepared,
                   [&sruns](const QString& written) { return sruns.filePath(QFileInfo(written).fileName()); });
               !uncopied.isEmpty()) {
        prompter().message("Error transferring the output file :" + uncopied.join('\n'), Prompter::Icon::Error);
    } else {
        removeFolder(work);
        prompter().message("AERMOD completed execution of " + shownPath(runFile));
    }
    status.remove(kCompleted);
}

bool ScenarioReruns::startBatch(const RerunSetup& setup, const QStringList& runFiles, int workerLimit)
{
    if (runFiles.isEmpty()) {
        prompter().message("No runs have been selected!");
        return false;
    }
    if (refuseWhileActive() || !isBaseFileThere(setup)) {
        return false;
    }
    const std::vector<int> dealt = dealScenarios(int(runFiles.size()), std::clamp(workerLimit, 1, kMaxWorkers));
    if (!prepareBatchFolders(setup, int(dealt.size()))) {
        return false;
    }
    endBatchStatus();
    rerunTotal = 0;
    rerunFailures.clear();
    qsizetype first = 0;
    for (std::size_t j = 1; j <= dealt.size(); ++j) {
        const int folder = int(j);
        auto* worker = new ScenarioAermodBatch(setup.programDir, setup.projectDir, setup.model, setup.baseFile,
                                               runFiles.mid(first, dealt[j - 1]), folder, status.add, this);
        first += dealt[j - 1];
        workers[j] = worker;
        worker->setEndHandler([this, setup, folder](int done, const QStringList& failures) {
            batchWorkerEnded(setup, folder, done, failures);
        });
        worker->start();
    }
    status.add(kRunning);
    return true;
}

// Empties sruns/1..n; false after the message when a folder could not be made.
bool ScenarioReruns::prepareBatchFolders(const RerunSetup& setup, int workerCount)
{
    for (int j = 1; j <= workerCount; ++j) {
        QDir folder(workFolderOf(setup.projectDir, j));
        if (!removeFolder(folder.path()).ok) {
            prompter().message("Could not delete the directory " + folder.path(), Prompter::Icon::Warning);
        }
        const QString notMade = makeWorkFolder(folder.path(), false);
        if (!notMade.isEmpty()) {
            prompter().message("Insufficient permissions for specified directory " + notMade, Prompter::Icon::Error);
            return false;
        }
    }
    return true;
}

void ScenarioReruns::batchWorkerEnded(const RerunSetup& setup, int folder, int done, const QStringList& failures)
{
    workers[std::size_t(folder)] = nullptr;
    removeFolder(workFolderOf(setup.projectDir, folder));
    rerunTotal += done;
    rerunFailures += failures;
    if (isActive()) {
        return;
    }
    batchStatusLine = "Total of " + QString::number(rerunTotal) + " runs have been completed";
    if (!status.replace(kRunning, batchStatusLine)) {
        status.add(batchStatusLine);
    }
    if (!rerunFailures.isEmpty()) {
        prompter().message("These runs did not complete:\n" + rerunFailures.join('\n'), Prompter::Icon::Warning);
    }
    emit batchEnded();
}

bool ScenarioReruns::endBatchStatus()
{
    if (isActive()) {
        return false;
    }
    if (!batchStatusLine.isEmpty()) {
        status.remove(batchStatusLine);
        batchStatusLine.clear();
    }
    return true;
}
