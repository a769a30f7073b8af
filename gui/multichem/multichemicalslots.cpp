/*
 * Runs the chemicals of a series through AERMOD in numbered slot folders and refills a slot from
 * the batch queue when its run ends. A run passes from ExecuteMCRun through prepareInput to
 * startWorker. The worker's end handler then calls SlotTerminate, which queues the copying of the
 * results, and resultsCopied draws the next queued run into the same slot. The per-slot arrays are
 * indexed from 1 and hold what these stages share. The base run is passed by value along the
 * chain, so later runs of a batch use the values the batch was started with.
 */
#include "multichemicalslots.h"

#include "multichemicalinputwriter.h"
#include "aermodinput/aermodlines.h"
#include "aermodinput/runinputtables.h"
#include "common/filechanges.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "multichemicalrundialog_core.h"
#include "projectdb/runbase.h"
#include "runs/epaaermodrun.h"
#include "runs/aermodfiles.h"
#include "runs/programverdict.h"
#include "runs/runfolders.h"
#include "runs/modelprograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// mcruns/<k> of the project folder, where slot k runs.
QString slotFolderOf(const QString& projectDir, int slot)
{
    return QDir(projectDir).filePath("mcruns/" + QString::number(slot));
}

} // namespace

// An empty inputName means that no input is ready, whatever prepareInput returned; ExecuteMCRun
// starts a worker only when it is set.
struct MultiChemicalSlots::Preparation
{
    QString inputName; // <series>_<chemical>.inp
};

MultiChemicalSlots::MultiChemicalSlots(RunBase& runbase, std::function<bool(const QString&)> statusAdd, QObject* parent)
    : QObject(parent), runbase(runbase), statusAdd(std::move(statusAdd))
{
}

void MultiChemicalSlots::addLine(const QString& line)
{
    // The line is stored before the signal goes out, so a receiver that reads statusLines()
    // already finds it.
    lines << line;
    emit statusChanged();
}

// A run counts as started once its slot holds a worker; a preparation that failed has
// said why.
void MultiChemicalSlots::logStart(int number, int slot)
{
    addLine("Run # " + QString::number(number) + (isBusy(slot) ? " has started" : " was not started"));
}

bool MultiChemicalSlots::isBusy(int slot) const
{
    // The range check comes first because it guards the array access. A slot whose program has
    // ended still counts as busy while its results are copied, since a new run would empty the
    // folder being read.
    return slot >= 1 && slot <= kMaxSlots
        && (!workers[std::size_t(slot)].isNull() || isCopying[std::size_t(slot)]);
}

bool MultiChemicalSlots::isStillActive(int slot) const
{
    // Unlike isBusy, this is false while only the copying of results is left: there is no program
    // to stop then.
    return slot >= 1 && slot <= kMaxSlots && !workers[std::size_t(slot)].isNull()
        && workers[std::size_t(slot)]->isActive();
}

// The queue is shared, so ending one slot stops the refilling of every slot, while programs
// running in the other slots go on. A slot that is only copying its results is left to finish.
void MultiChemicalSlots::terminate(int slot)
{
    // Ended by the user (Brevolan closing): no queued chemical starts once its results are in.
    dropQueuedRuns();
    if (isStillActive(slot)) {
        workers[std::size_t(slot)]->terminate();
    }
}

bool MultiChemicalSlots::isAnyBusy() const
{
    for (int slot = 1; slot <= kMaxSlots; ++slot) {
        if (isBusy(slot)) {
            return true;
        }
    }
    return false;
}

QStringList MultiChemicalSlots::heldRunIds() const
{
    // slotRunIds keeps its entry after a run has ended, so only busy slots are read. Slots of one
    // batch share a base run, whose id then appears once per busy slot.
    QStringList runIds;
    for (int slot = 1; slot <= kMaxSlots; ++slot) {
        if (isBusy(slot)) {
            runIds << slotRunIds[std::size_t(slot)];
        }
    }
    return runIds;
}

void MultiChemicalSlots::StartRun(const MultiChemicalBaseRun& base, qint64 mcrunId)
{
    if (isBusy(1)) {
        prompter().message("An MC run is still running in slot 1");
        return;
    }
    // Cleared only after the busy check, so a refused start leaves the lines of the running work
    // in place.
    lines.clear();
    // The -1 is turned into slot 1 by ExecuteMCRun, the slot checked above and logged below.
    const int result = ExecuteMCRun(base, -1, mcrunId);
    logStart(1, 1);
    if (result >= 1) {
        prompter().message("MC run function returned error value " + QString::number(result));
    }
}

void MultiChemicalSlots::StartBatch(const MultiChemicalBaseRun& base, const QList<qint64>& mcrunIds, int processors)
{
    // Every slot must be free, not just the first, because the loop below hands out slots from 1
    // upwards without looking for a free one.
    if (isAnyBusy()) {
        prompter().message("MC runs are still running: a batch starts once every slot is free");
        return;
    }
    // Replaces what an earlier batch left; from here on the optional holds a queue, if only an
    // empty one.
    batchQueue.emplace(mcrunIds.begin(), mcrunIds.end());
    lines.clear();
    addLine("Batch run for " + QString::number(mcrunIds.size()) + " runs has started");
    batchStarted = 0;
    // One processor is left free, within 1 to 15 slots: 4 processors give 3 slots, 1 gives 1 and
    // 32 give 15.
    batchSlots = std::clamp(processors - 1, 1, kMaxSlots);
    // i is both the slot and the run's number in the log. With 10 runs and 3 slots, runs 1 to 3 go
    // to slots 1 to 3 and 7 stay queued. A run that fails to start still uses up its slot, which
    // is not offered another run here.
    for (int i = 1; i <= int(mcrunIds.size()) && batchStarted < batchSlots && !batchQueue->empty(); ++i) {
        const qint64 id = batchQueue->front();
        batchQueue->pop_front();
        ExecuteMCRun(base, i, id);
        logStart(i, i);
        ++batchStarted;
    }
    // If none of the first runs started, no slot will ever end and draw from the queue, so the
    // rest is reported and dropped at once.
    reportUnstartedRuns();
}

// Queued runs that no slot will take any more: every chain has stopped.
void MultiChemicalSlots::reportUnstartedRuns()
{
    if (!isAnyBusy()) {
        dropQueuedRuns();
    }
}

void MultiChemicalSlots::dropQueuedRuns()
{
    // The first test covers the time before any batch, when there is no queue at all. Clearing
    // keeps the queue present but empty, so a slot ending later finds nothing to start.
    if (batchQueue && !batchQueue->empty()) {
        addLine(QString::number(batchQueue->size()) + " queued runs were not started");
        batchQueue->clear();
    }
}

// A result of 0 does not prove that a run started: a busy slot, a reported failure or an invalid
// model version gives 0 too. Callers learn it from isBusy, as logStart does.
int MultiChemicalSlots::ExecuteMCRun(const MultiChemicalBaseRun& base, int slot, qint64 mcrunId)
{
    slot = slot < 0 ? 1 : slot;
    if (isBusy(slot)) {
        prompter().message("An MC run is still running in slot " + QString::number(slot));
        return 0;
    }
    Preparation preparation;
    const int result = prepareInput(base, slot, mcrunId, preparation);
    if (result == 0 && !preparation.inputName.isEmpty()) {
        startWorker(base, slot, preparation);
    }
    return result;
}

bool MultiChemicalSlots::prepareFolders(const QString& slotFolder, QString& error)
{
    // Everything directly in runs/ is copied to the results when the run ends, so files left by
    // the slot's previous chemical must go first. The first folder that cannot be removed or made
    // again stops the preparation.
    for (const char* sub : {"runs", "rec", "met"}) {
        QDir folder(QDir(slotFolder).filePath(sub));
        if (!removeFolder(folder.path()).ok || !QDir().mkpath(folder.path())) {
            error = "The folder " + folder.path() + " could not be emptied";
            return false;
        }
    }
    return true;
}

// 0 with the input name set when the input is ready; 0 with none after a reported
// failure; 1 after an error.
int MultiChemicalSlots::prepareInput(const MultiChemicalBaseRun& base, int slot, qint64 mcrunId,
                                     Preparation& preparation)
{
    const QSqlDatabase db = runbase.database();
    const QString id = QString::number(mcrunId);
    // Shows the text and yields 1, so a failing step can report and leave in one return statement.
    const auto error = [](const QString& text) {
        prompter().message(text);
        return 1;
    };
    QString failure;
    McRunNames names;
    if (!McRunNamesOf(db, mcrunId, names, failure)) {
        return error(failure);
    }
    const QString slotFolder = slotFolderOf(base.projectDir, slot);
    // The slot is emptied before the emission list is built, so a run refused further down has
    // already cleared the previous run's files from it.
    if (!QDir().mkpath(slotFolder) || !prepareFolders(slotFolder, failure)) {
        return error(failure.isEmpty() ? "The folder " + slotFolder + " could not be created" : failure);
    }
    // Series "A1" and chemical "Benzene" give the stem "A1_Benzene", used for the .inp and .mrn
    // files and as the prefix of the result files. FileNameStem replaces characters a file name
    // may not hold.
    const QString stem = FileNameStem(names.series + "_" + names.chemical);
    const QString inputPath = QDir(slotFolder).filePath("runs/" + stem + ".inp");
    QStringList emissionList;
    // A run without any emission above 0 ends here with its reason shown and result 0, so it
    // counts as a reported failure and not as an error.
    if (!BuildEmissionList(db, slot, base.runId, mcrunId, emissionList, failure)) {
        prompter().message("Could not create MC run for mcrunid = " + id + (failure.isEmpty() ? QString() : "\n" + failure));
        return 0;
    }
    const WriteResult listSaved = writeTextFile(QDir(slotFolder).filePath("runs/" + stem + ".mrn"), emissionList,
                                                LineEnd::CrLf);
    if (!listSaved.ok) {
        return error(listSaved.error);
    }
    // The base run's input file is read only to make sure that it exists and is not empty; its
    // lines are not used further in this method.
    QStringList baseLines;
    if (!readTextLines(findFileIgnoringCase(nativePath(base.projectDir, base.runFile)), baseLines)) {
        return error("Cannot open file \"" + nativePath(base.projectDir, base.runFile)
                     + "\". No such file or directory");
    }
    if (baseLines.isEmpty()) {
        prompter().message("You must first prepare an input file!");
        return 0;
    }
    // The context takes its values from base, as captured at the start, so each run of a batch is
    // written with the same particulate choice.
    RunInputContext context(runbase, runVersion);
    context.projectDir = base.projectDir;
    context.runFile = base.runFile;
    context.currentRunId = base.runId;
    context.particulateDecided = true;
    context.treatAsParticulate = base.treatAsParticulate;
    QStringList inputLines;
    const WriteRunInputResult written = WriteChemicalRunInput(context, inputLines, emissionList);
    if (!written.failure.isEmpty()) {
        return error(written.failure);
    }
    if (!written.isWritten) {
        prompter().message("Could not create MC input file for mcrunid = " + id);
        return 0;
    }
    if (inputLines.isEmpty()) {
        prompter().message("Incomplete input file :" + inputPath);
        return 0;
    }
    if (const QString refused = runFolderProblem(inputLines); !refused.isEmpty()) {
        prompter().message(refused + " of the input for mcrunid = " + id, Prompter::Icon::Error);
        return 0;
    }
    // The chemical's result files carry its name, so every chemical's results stay side by
    // side in mcruns; the files it reads are reached from the slot.
    const RunFolderInput slotInput = inputForRunFolder(withWrittenFilePrefix(inputLines, stem + "_"));
    // The input is saved only after the files it names have been seen to, so the .inp appears in
    // the slot as the last step.
    copyNamedFiles(base, slotInput, slotFolder);
    const WriteResult saved = SaveAermodInput(inputPath, slotInput.lines);
    if (!saved.ok) {
        return error(saved.error);
    }
    if (!QFileInfo::exists(inputPath)) {
        prompter().message("Input file not available : " + inputPath);
        return 0;
    }
    // Set last, after every check has passed, because this name is what lets ExecuteMCRun start
    // the worker.
    preparation.inputName = stem + ".inp";
    return 0;
}

// The met files the input names, copied into the slot, and the folders of the files it
// writes made there. A met file that could not be copied is reported; the input names it all
// the same, and the run says what it misses.
void MultiChemicalSlots::copyNamedFiles(const MultiChemicalBaseRun& base, const RunFolderInput& input, const QString& slotFolder)
{
    for (const QString& metFile : input.metFiles) {
        if (const QString error = copyMetFile(base.projectDir, metFile, slotFolder); !error.isEmpty()) {
            prompter().message(error, Prompter::Icon::Warning);
        }
    }
    for (const QString& folder : input.writtenFolders) {
        QDir(slotFolder).mkpath(folder);
    }
}

void MultiChemicalSlots::startWorker(const MultiChemicalBaseRun& base, int slot, const Preparation& preparation)
{
    RunInputTables tables(runbase.database());
    RowValues cotab;
    // A missing table row gives an empty model and is refused like an invalid one. Returning here
    // leaves the slot without a worker, so the log says the run was not started.
    const QString model = tables.cotabRow(base.runId, cotab) ? cotab.text("MODEL").trimmed() : QString();
    if (!isValidModelName(model)) {
        prompter().message("The model version '" + model + "' of the run is not valid");
        return;
    }
    QString programName = publicAermodName(base.programDir, model);
    if (programName.isEmpty()) {
        programName = "aermod_" + model; // reported missing by the worker
    }
    const QString input = "mcruns/" + QString::number(slot) + "/runs/" + preparation.inputName;
    // What the slot holds now: anything else there at the end the program wrote.
    slotPrepared[std::size_t(slot)] = filesUnder(slotFolderOf(base.projectDir, slot));
    auto* worker = new EpaAermodRun(base.programDir, base.projectDir, programName, input, slot, statusAdd, this);
    // The slot is marked as taken and the end handler set before start(), so even a run that ends
    // at once finds both in place.
    workers[std::size_t(slot)] = worker;
    slotRunIds[std::size_t(slot)] = base.runId;
    const QString inputName = preparation.inputName;
    worker->setEndHandler([this, base, slot, inputName](const ProgramResult& result) {
        // Released first, because the slot must be free of its worker when the next queued run is
        // started in it.
        workers[std::size_t(slot)] = nullptr;
        SlotTerminate(base, slot, inputName, result);
    });
    worker->start();
}

// isListed and uncopied tell two failures apart: a missing source folder leaves isListed false
// with the reason in error, while a single file that fails is noted and the others are still
// copied. Subfolders of source are not entered.
ResultCopy CopyResultFiles(const QString& source, const QString& target)
{
    ResultCopy copy;
    const QDir folder(source);
    if (!folder.exists()) {
        copy.error = "The folder " + source + " does not exist";
        return copy;
    }
    copy.isListed = true;
    QDir().mkpath(target);
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (!copyReplacing(folder.filePath(name), QDir(target).filePath(name)).ok) {
            copy.uncopied << folder.filePath(name);
        }
    }
    return copy;
}

void MultiChemicalSlots::SlotTerminate(const MultiChemicalBaseRun& base, int slot, const QString& inputName, const ProgramResult& result)
{
    const QString slotFolder = slotFolderOf(base.projectDir, slot);
    const QString output = QDir(slotFolder).filePath("runs/" + withExtension(inputName, ".out"));
    // The public AERMOD ends with exit code 0 after fatal errors: its own words judge the run.
    const ProgramVerdict verdict = aermodVerdict(result, output);
    if (verdict.isSuccess) {
        addLine("Run for " + inputName + " has completed");
    } else {
        addLine("Run for " + inputName + " did not complete");
        for (const QString& line : verdict.failureText(aermodFailedHeadline()).split('\n')) {
            addLine(line);
        }
    }
    // A failed run's files come to the results folder too, its output for inspection; files
    // the program wrote beside runs/ (under names of its own) come under the chemical's name.
    const QString runsFolder = QDir(slotFolder).filePath("runs");
    const QString resultsFolder = QDir(base.projectDir).filePath("mcruns");
    // With the input "A1_Benzene.inp" the prefix is "A1_Benzene_": a file "plot.plt" written
    // beside runs/ becomes "A1_Benzene_plot.plt", and a name that already starts with the prefix
    // is kept.
    const QString chemical = withExtension(inputName, "") + "_";
    // The job below gets its own copies of the names and the file set, so it reads no member of
    // this object while it works outside the user-interface thread.
    const QSet<QString> prepared = slotPrepared[std::size_t(slot)];
    auto copy = std::make_shared<ResultCopy>();
    // Set before the job is queued, so the slot stays busy although its worker is already gone.
    isCopying[std::size_t(slot)] = true;
    resultCopies.run(
        [copy, runsFolder, resultsFolder, slotFolder, chemical, prepared] {
            *copy = CopyResultFiles(runsFolder, resultsFolder);
            // An empty name is returned for files under runs/, which CopyResultFiles has just
            // handled.
            copy->uncopied << gatherWrittenFiles(slotFolder, prepared, [&](const QString& written) {
                const QString name = QFileInfo(written).fileName();
                const bool isBeside = !written.startsWith("runs/");
                return isBeside ? QDir(resultsFolder).filePath(name.startsWith(chemical) ? name : chemical + name)
                                : QString();
            });
        },
        [this, base, slot, copy] { resultsCopied(base, slot, *copy); });
}

void MultiChemicalSlots::resultsCopied(const MultiChemicalBaseRun& base, int slot, const ResultCopy& copy)
{
    // Must come before nextQueuedRun, as ExecuteMCRun refuses a slot that is still marked as
    // copying.
    isCopying[std::size_t(slot)] = false;
    for (const QString& path : copy.uncopied) {
        addLine("Could not copy " + path);
    }
    // Files that could not be copied are only logged and the batch goes on; a missing runs folder
    // stops this slot's chain, while other slots keep drawing from the queue.
    if (!copy.isListed) {
        prompter().message("Could not copy the model result files. Error: " + copy.error);
        prompter().message(slot == 1 ? "Ending Run" : "Ending Batch Run");
    } else {
        nextQueuedRun(base, slot);
    }
    // Checked after the next run had its chance to start: if this was the last busy slot and
    // nothing started, the remaining runs are reported and dropped.
    reportUnstartedRuns();
    // The slot may already be busy again with the next queued run when this signal goes out.
    emit slotEnded(slot);
}

void MultiChemicalSlots::nextQueuedRun(const MultiChemicalBaseRun& base, int slot)
{
    if (!batchQueue) {
        return;
    }
    if (batchQueue->empty()) {
        addLine("Ending batch run for CPU " + QString::number(slot));
        return;
    }
    const qint64 id = batchQueue->front();
    // Taken off before the run is tried, so a run that fails is not tried again by another slot.
    batchQueue->pop_front();
    // Carries on the numbering of StartBatch: after three first runs, the next one is logged as
    // run 4 whichever slot takes it.
    ++batchStarted;
    const int result = ExecuteMCRun(base, slot, id);
    logStart(batchStarted, slot);
    if (result > 0) {
        prompter().message("System error; CPU " + QString::number(slot) + " run is Ended");
    }
}
