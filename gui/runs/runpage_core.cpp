#include "runpage_core.h"

#include "epaaermodrun.h"
#include "aermodfiles.h"
#include "aermodprocessrun.h"
#include "aermodinput/inputage.h"
#include "aermodinput/runinputwriter.h"
#include "common/filechanges.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "appstate/workingstate.h"
#include "modelprograms.h"
#include "multibasecheck.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"
#include "projectdb/runchanges.h"
#include "runfolders.h"
#include "runperiod.h"
#include "sourcepostfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QThread>

#include <algorithm>

namespace {

// Hours the disk-space estimate takes before a period split has counted them.
constexpr int kDefaultPeriodHours = 44000;
constexpr int kMinimumReceptors = 100;

// The nearest folder of a path that exists, for the file system it lies on.
QString existingFolderOf(const QString& path)
{
    QFileInfo info(path);
    while (!info.exists() && info.absolutePath() != info.absoluteFilePath()) {
        info.setFile(info.absolutePath());
    }
    return info.absoluteFilePath();
}

// The bytes with the first line that contains from replaced by to, its line end kept; none
// when no line contains it.
std::optional<QByteArray> withLineReplaced(const QByteArray& bytes, const QByteArray& from, const QByteArray& to)
{
    const qsizetype at = bytes.indexOf(from);
    if (at < 0) {
        return std::nullopt;
    }
    const qsizetype start = bytes.lastIndexOf('\n', at) + 1;
    qsizetype end = bytes.indexOf('\n', at);
    if (end < 0) {
        end = bytes.size();
    }
    if (end > start && bytes.at(end - 1) == '\r') {
        --end;
    }
    return bytes.left(start) + to + bytes.mid(end);
}

// Why a split runs fewer processes than allowed: its pieces are whole days, as many days
// each as the period's days divided by the processes allowed, plus one.
QString fewerPiecesLine(int periodHours, int pieces, int allowed)
{
    const auto [days, pieceDays] = periodDaysOf(periodHours, allowed);
    return QStringLiteral("\nThe period of %1 day(s) is split into whole days, %2 a piece: %3 "
                          "piece(s), so %3 of the %4 processes allowed are used.")
        .arg(days)
        .arg(pieceDays)
        .arg(pieces)
        .arg(allowed);
}

} // namespace

RunPageMachine thisMachine()
{
    RunPageMachine machine;
    machine.freeBytes = [](const QString& path) {
        const QStorageInfo storage(existingFolderOf(path));
        return storage.isValid() ? double(storage.bytesAvailable()) : -1.0;
    };
    machine.driveName = [](const QString& path) {
        return QStorageInfo(existingFolderOf(path)).rootPath();
    };
    machine.logicalProcessors = QThread::idealThreadCount();
    machine.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return machine;
}

QString runFileListMask(const QString& runFile)
{
    const QString name = QFileInfo(fileText(runFile)).completeBaseName();
    if (name.isEmpty()) {
        return {};
    }
    QStringList mask;
    for (const char* extension : {".inp", ".out", ".log", ".err", ".rpt"}) {
        mask << name + extension;
    }
    mask << pieceOutputPattern(runFile);
    return mask.join(';');
}

struct RunPageCore::LaunchPlan
{
    QString model;
    AermodProgram program;
    QString pollutant;
    bool isMultiRun = false;
    bool isCompletedBaseRun = false;
    bool isUpdate = false;
    QStringList periods;
    QString sourcesComment; // the status page's " Sources" comment
};

RunPageCore::RunPageCore(WorkingState& main, RunBase& runbase, RunPageHooks hooks,
                         QObject* parent)
    : QObject(parent), main(main), runbase(runbase), hooks(std::move(hooks))
{
}

RunPageCore::~RunPageCore()
{
    if (fileWork != nullptr) {
        fileWork->disconnect(this);
        fileWork->wait();
    }
}

void RunPageCore::addLine(const QString& text) const
{
    hooks.addStatusLine(main.currentRunId, text);
}

void RunPageCore::clearLaunchedOutput() const
{
    // The lower pane shows the current run's text: another run's end leaves it.
    if (main.currentRunId == launched.runId) {
        hooks.clearOutput();
    }
}

QString RunPageCore::projectFile(const QString& storedPath) const
{
    return nativePath(main.projectDir, storedPath);
}

void RunPageCore::runaermodClick()
{
    const QString model = runbase.currentRun().value("MODEL").toString();
    if (model.isEmpty() || model == "AERMOD" || !isValidModelName(model.trimmed())) {
        prompter().message("Specified Model version is not valid!", Prompter::Icon::Warning);
        return;
    }
    hooks.clearStatus();
    hooks.clearOutput();
    QString sourcesComment;
    if (refuseLaunch(sourcesComment) || !settleOlderInput()) {
        return;
    }
    std::optional<LaunchPlan> plan = planLaunch(sourcesComment);
    if (!plan) {
        return;
    }
    if (realRun && !confirmOutputsReplaced()) {
        return;
    }
    main.aermodRunning = true;
    if (baseFile.isEmpty()) {
        addLine("\nThis submission will be run on a single CPU. To speed up the run create a "
                "Multirun.");
    }
    // The input changes only once every question let the run go ahead.
    if (!confirmBaseFile(*plan) || !markRunOrTest() || !prepareFolders(*plan)) {
        stopLaunch();
        return;
    }
    addLine("\nSubmitting data to the AERMOD processor.");
    // Learning the program's version may run it once: before the run's own processes start.
    const QString programNote = aermodProgramNote(modelProgramFolder(main), plan->model, plan->program);
    startProcesses(*plan);
    hooks.setMonitorTimer(true);
    addLine("\nAERMOD model run has been started");
    addLine(programNote);
}

// The gate of the status page, a run in progress and a missing AERMOD refuse the launch.
bool RunPageCore::refuseLaunch(QString& sourcesComment)
{
    QDir::setCurrent(main.projectDir);
    const std::optional<RunStatus> status = hooks.refreshRunStatus();
    if (!status || status->statusTexts.value(kRunModelRow - 1) != kModelCanBeRun) {
        addLine("\nModel cannot be run. Please check the status page for further information.");
        return true;
    }
    sourcesComment = status->statusComments.value(kSourcesRow - 1);
    if (main.aermodRunning || isMerging()) {
        addLine("\nAERMOD model is busy");
        return true;
    }
    // An update with no base file to update would run AERMOD for nothing.
    if (const QString baseFile = updateBaseFileProblem(runbase.currentRun(), main.projectDir); !baseFile.isEmpty()) {
        addLine("\n" + baseFile);
        return true;
    }
    const QString model = runbase.currentRun().value("MODEL").toString().trimmed();
    if (findAermodProgram(modelProgramFolder(main), "Tessock_", model).build == AermodBuild::None) {
        addLine("\n" + aermodNotFoundMessage(modelProgramFolder(main), model));
        return true;
    }
    return false;
}

// An input file older than the run's data: created again first (what Enter answers) and then
// run, run as it is, or nothing (Cancel). False when the launch stops.
bool RunPageCore::settleOlderInput()
{
    if (!isInputOlderThanPages(runbase.database(), main.projectDir, main.currentRunId, main.Frunfile)) {
        return true;
    }
    const Prompter::Answer answer =
        prompter().ask("Run AERMOD, " + shownPath(main.Frunfile, main.currentRunId) + ": " + kInputOlderThanPages
                           + ".\nYes creates the input file now and runs it; No runs the input file as it is.",
                       Prompter::Buttons::YesNoCancel, Prompter::Icon::Question, Prompter::Answer::Yes);
    if (answer == Prompter::Answer::Cancel) {
        return false;
    }
    if (answer == Prompter::Answer::No) {
        addLine("\nThe input file runs as it is, older than the pages.");
        return true;
    }
    createinputClick();
    if (isInputOlderThanPages(runbase.database(), main.projectDir, main.currentRunId, main.Frunfile)) {
        addLine("\nThe input file was not created again: AERMOD was not started.");
        return false;
    }
    return true;
}

// Steps up to the disk check: slots reset, test or real run, old output kept, run kind and
// process count. Nothing when the user or a check stops the launch.
std::optional<RunPageCore::LaunchPlan> RunPageCore::planLaunch(const QString& sourcesComment)
{
    const QSqlRecord run = runbase.currentRun();
    processInputs.fill({});
    processExitCodes.fill(0);
    processEnds.fill(std::nullopt);
    conversionFailures.fill({});
    processPeriods.clear();
    processCount = std::clamp(machine.logicalProcessors - 1, 1, kSlots);
    if (main.maxProcessors > 0 && main.maxProcessors < processCount) {
        processCount = main.maxProcessors;
    }
    realRun = true;
    // Enter starts a real run: a test computes nothing.
    const Prompter::Answer mode = prompter().ask("Do you want to run the model in test mode only?",
                                                 Prompter::Buttons::YesNoCancel, Prompter::Icon::Question,
                                                 Prompter::Answer::No);
    if (mode == Prompter::Answer::Cancel) {
        return std::nullopt;
    }
    realRun = mode == Prompter::Answer::No;

    LaunchPlan plan;
    plan.model = run.value("MODEL").toString().trimmed();
    plan.program = findAermodProgram(modelProgramFolder(main), "Tessock_", plan.model);
    plan.sourcesComment = sourcesComment;
    QStringList runLines;
    if (!readRunLines(runLines)) {
        return std::nullopt;
    }
    if (const QString missing = missingMetFile(main.projectDir, runLines); !missing.isEmpty()) {
        addLine("\n" + missing);
        return std::nullopt;
    }
    plan.pollutant = run.value("POLLUTID").toString();
    baseFile = run.value("BASEFILE").toString();
    plan.isMultiRun = plan.pollutant == "MULTI" || plan.pollutant == "MULTIU";
    plan.isCompletedBaseRun = plan.isMultiRun && RunBase::IsMultiBaseRun(run);
    plan.isUpdate = plan.isMultiRun && RunBase::IsBaseRunUpdate(run);
    const bool isPublic = plan.program.build == AermodBuild::Public;
    launched = {main.currentRunId, main.Frunfile, outputFileOf(main.Frunfile), baseFile, plan.pollutant,
                isPublic, realRun && isPublic && plan.isMultiRun && !baseFile.isEmpty(), plan.isUpdate};
    // A new base file holds every source of the run; an update, the picked sources its input
    // models.
    if (launched.hasConversion
        && refuseWhatPostcastCannotMake(run, withSourcePostfiles(runLines).sourceIds,
                                        launched.isUpdate)) {
        return std::nullopt;
    }
    if (!splitPeriod(runLines, plan)) {
        return std::nullopt;
    }
    if (realRun && !hasDiskSpace(runLines, plan.sourcesComment)) {
        return std::nullopt;
    }
    return plan;
}

// runLines gets the run file's lines.
bool RunPageCore::readRunLines(QStringList& runLines)
{
    const QString runPath = projectFile(main.Frunfile);
    if (!readTextLines(runPath, runLines)) {
        addLine("\nCould not read the input file " + runPath);
        return false;
    }
    // Refused before anything changes: a run folder is made from these lines.
    if (const QString problem = runFolderProblem(runLines); !problem.isEmpty()) {
        addLine("\n" + problem + " of " + runPath);
        return false;
    }
    return true;
}

// Sets the run file's RUNORNOT line to the run or test chosen; every other byte, line ends
// included, stays the user's. An input Create Input File recorded stays recorded.
bool RunPageCore::markRunOrTest()
{
    const QString runPath = projectFile(main.Frunfile);
    QFile file(runPath);
    if (!file.open(QIODevice::ReadOnly)) {
        addLine("\nCould not read the input file " + runPath);
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const std::optional<QByteArray> marked = realRun
        ? withLineReplaced(bytes, "   RUNORNOT NOT", "   RUNORNOT RUN")
        : withLineReplaced(bytes, "   RUNORNOT RUN", "   RUNORNOT NOT");
    if (!marked || *marked == bytes) {
        return true;
    }
    const std::optional<RunStamp> stamp = readRunStamp(runbase.database(), main.currentRunId);
    const bool isRecorded = stamp && !stamp->inputDigest.isEmpty() && stamp->inputDigest == fileDigest(runPath);
    const WriteResult saved = writeTextFile(runPath, *marked);
    if (!saved.ok) {
        addLine("\n" + saved.error);
        return false;
    }
    if (isRecorded) {
        recordInputDigest(runbase.database(), main.currentRunId, fileDigest(runPath));
    }
    return true;
}

// Only a real run of a MULTI base run that has never run is split; it needs the base file
// to name its netCDF pieces, which the maker's build writes, or Postcast after the public
// AERMOD. The period is what the input gives AERMOD: its STARTEND line, else the whole
// surface file.
bool RunPageCore::splitPeriod(const QStringList& runLines, LaunchPlan& plan)
{
    const bool isSplit = realRun && plan.pollutant == "MULTI" && !plan.isCompletedBaseRun
        && !baseFile.isEmpty();
    if (!isSplit) {
        processCount = 1;
        return true;
    }
    const int allowed = processCount;
    const RunPeriodTexts period = runPeriodTexts(runLines, main.projectDir);
    const QString error = SplitRunPeriod(period.start, period.end, processCount, periodHours, plan.periods);
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
        return false;
    }
    if (plan.periods.isEmpty()) {
        addLine("\nInconsistent dates in input file");
        addLine(period.problem.isEmpty() ? "The period runs from " + period.start + " to " + period.end
                                               + ", which are no dates and hours."
                                         : period.problem);
        return false;
    }
    if (processCount < allowed) {
        addLine(fewerPiecesLine(periodHours, processCount, allowed));
    }
    processPeriods = plan.periods;
    return true;
}

bool RunPageCore::hasDiskSpace(const QStringList& runLines, const QString& sourcesComment)
{
    const QString path = baseFile.isEmpty() ? main.projectDir : projectFile(baseFile);
    const double freeBytes = machine.freeBytes(path);
    const double sources = FieldAsText(sourcesComment, 1, 3).toInt();
    double receptors =
        double(IndexOfLine(runLines, "RE FINISHED") - IndexOfLine(runLines, "RE STARTING"));
    receptors = std::max(receptors, double(kMinimumReceptors));
    const double hours = periodHours == 0 ? kDefaultPeriodHours : periodHours;
    const double needBytes = baseFile.isEmpty() ? (sources * receptors + 20000) * 8
                                                : sources * receptors * hours * 4;
    // The POSTFILEs of the public AERMOD hold twice the values' bytes until converted.
    const double times = launched.hasConversion ? 3 : 2;
    if (freeBytes / times >= needBytes) {
        return true;
    }
    addLine("\n\nAvailable space on drive " + machine.driveName(path) + " is "
            + machine.locale.toString(freeBytes / 1024 / 1024, 'g', 15)
            + " MB which may not be sufficient for file operations. Please ensure that a total of "
            + machine.locale.toString(needBytes * times / 1024 / 1024, 'g', 15)
            + " MB is available on this drive, or change to another drive");
    return false;
}

// A real run writes over the files its input names as written. Create Input File asked about
// them when it made the input, and what a run of that input wrote since are the same input's
// results; an input that is not byte for byte the one it recorded (an earlier version's, one
// put there or changed by hand) asks first. The output file is kept as ".bao", the base file
// has its own question.
bool RunPageCore::confirmOutputsReplaced()
{
    const QString runPath = projectFile(main.Frunfile);
    const std::optional<RunStamp> stamp = readRunStamp(runbase.database(), main.currentRunId);
    QStringList runLines;
    if ((stamp && !stamp->inputDigest.isEmpty() && stamp->inputDigest == fileDigest(runPath))
        || !readTextLines(runPath, runLines)) {
        return true;
    }
    const QStringList replaced = presentWrittenFiles(main.projectDir, runLines);
    if (replaced.isEmpty()
        || prompter().confirmDestructive("Run AERMOD, " + shownPath(main.Frunfile, main.currentRunId)
                                         + ", writes over these output files: " + replaced.join(", ")
                                         + ".\nOverwrite existing output files?")) {
        return true;
    }
    addLine("\nAERMOD was not started: the output files were kept.");
    return false;
}

// The base-file question of a never-run MULTI run, and the project folder's aerrun.cnt.
bool RunPageCore::confirmBaseFile(const LaunchPlan& plan)
{
    if (!plan.isCompletedBaseRun && plan.pollutant == "MULTI" && !baseFile.isEmpty()
        && QFile::exists(projectFile(baseFile))) {
        const Prompter::Answer answer = prompter().ask(
            "Do you want to delete the existing base file ("
                + presentFiles(main.projectDir, baseRunFiles(projectFile(baseFile))).join(", ")
                + ")?\nYes deletes them, and the run makes the base file anew; No and Cancel keep them "
                  "and start no run.",
            Prompter::Buttons::YesNoCancel, Prompter::Icon::Question, Prompter::Answer::No);
        if (answer == Prompter::Answer::Cancel) {
            return false;
        }
        if (answer == Prompter::Answer::No) {
            addLine("\nCannot run Multi-run without deleting existing base run");
            return false;
        }
        if (const QString error = DeleteBaseRunFiles(projectFile(baseFile)); !error.isEmpty()) {
            addLine("\n" + error);
            return false;
        }
    }
    const bool namesBaseFile = !baseFile.isEmpty() && plan.isMultiRun;
    if (namesBaseFile && (plan.pollutant == "MULTIU" || plan.isUpdate)) {
        if (const WriteResult removed = removeFile(projectFile(baseFile.left(baseFile.size() - 4) + "_times.lst"));
            !removed.ok) {
            addLine("\n" + removed.error);
            return false;
        }
    }
    const QString error =
        writeControlFile(QDir(main.projectDir).filePath("aerrun.cnt"),
                         aerrunControlLines(main.Frunfile, 0, namesBaseFile ? baseFile : QString()));
    if (!error.isEmpty()) {
        addLine("\nCould not write aerrun.cnt: " + error);
        return false;
    }
    return true;
}

// The previous results, touched only once the launch goes ahead: the output is kept as
// ".bao" (a test run leaves the results alone), an earlier split run's piece outputs go.
// An update of a base run keeps the base run's piece outputs: it replaces some sources'
// values, not the run.
bool RunPageCore::retirePreviousOutputs(bool isUpdate)
{
    const QString output = projectFile(outputFileOf(main.Frunfile));
    if (QFile::exists(output)) {
        if (const WriteResult moved = moveReplacing(output, projectFile(withExtension(main.Frunfile, ".bao")));
            !moved.ok) {
            addLine("\nThe present output file could not be backed up and was kept: " + output + "\n" + moved.error);
            return false;
        }
    }
    if (isUpdate) {
        return true;
    }
    if (const WriteResult removed = removeFiles(pieceOutputFiles(main.projectDir, main.Frunfile)); !removed.ok) {
        addLine("\n" + removed.error);
        return false;
    }
    return true;
}

// Every run folder is ready before the first process starts, so a folder that cannot be
// made stops the launch with no process left running.
bool RunPageCore::prepareFolders(const LaunchPlan& plan)
{
    if (realRun && !retirePreviousOutputs(plan.isUpdate)) {
        return false;
    }
    const bool isSplit = processCount > 1;
    InputCopyKind kind = launched.isPublicAermod ? InputCopyKind::Public : InputCopyKind::OneProcess;
    if (isSplit) {
        kind = launched.isPublicAermod ? InputCopyKind::PublicSplit : InputCopyKind::Split;
    }
    for (int process = 1; process <= processCount; ++process) {
        const FolderPreparation prepared = prepareRunFolder(main.projectDir, process);
        if (!prepared.statusLine.isEmpty()) {
            addLine(prepared.statusLine);
        }
        if (!prepared.message.isEmpty()) {
            prompter().message(prepared.message, Prompter::Icon::Error);
        }
        if (!prepared.isReady) {
            return false;
        }
        QString third;
        if (isSplit) {
            third = pieceFileOf(baseFile, process);
        } else if (plan.isMultiRun) {
            third = baseFile;
        }
        const QString runFolder = runFolderOf(main.projectDir, process);
        QString error = writeControlFile(QDir(runFolder).filePath("aerrun.cnt"),
                                         aerrunControlLines(main.Frunfile, process, third));
        QStringList notCopied;
        if (error.isEmpty()) {
            error = makeInputCopy(main.projectDir, main.Frunfile, kind, process, plan.periods, notCopied);
        }
        for (const QString& metFile : notCopied) {
            addLine("\n" + metFile);
        }
        if (!error.isEmpty()) {
            addLine("Insufficient permissions for specified directory " + error);
            return false;
        }
        if (const QString failure = prepareConversion(process); !failure.isEmpty()) {
            addLine("\nThe run cannot give the sources' hourly values: " + failure);
            return false;
        }
        preparedFiles[std::size_t(process - 1)] = filesUnder(runFolder);
    }
    return true;
}

void RunPageCore::startProcesses(const LaunchPlan& plan)
{
    for (int process = 1; process <= processCount; ++process) {
        const QString input = processInputOf(main.Frunfile, process);
        if (launched.hasConversion) {
            startPublicMultiProcess(process, plan.program.programName);
        } else if (launched.isPublicAermod) {
            auto* publicRun = new EpaAermodRun(modelProgramFolder(main), main.projectDir,
                                               plan.program.programName, input, process,
                                               hooks.statusAdd, this);
            publicRun->logDayProgress();
            startProcess(process, publicRun);
        } else {
            startProcess(process, new AermodProcessRun(modelProgramFolder(main), main.projectDir, plan.model,
                                                       process, hooks.statusAdd, this));
        }
    }
    hooks.statusAdd("AERMOD is running");
}

void RunPageCore::startProcess(int process, ProgramRun* worker)
{
    startProcess(process, worker,
                 [this, process](const ProgramResult& result) { OnModelRunTerminate(process, result); });
}

void RunPageCore::startProcess(int process, ProgramRun* worker, ProgramRun::EndHandler endHandler)
{
    processInputs[process - 1] = processInputOf(launched.runFile, process);
    processThreads[process - 1] = worker;
    worker->setEndHandler(std::move(endHandler));
    worker->start();
}

void RunPageCore::stopLaunch()
{
    main.aermodRunning = false;
}

void RunPageCore::OnModelRunTerminate(int slot, const ProgramResult& result)
{
    clearLaunchedOutput();
    processExitCodes[slot - 1] = result.code;
    processEnds[slot - 1] = result;
    processInputs[slot - 1].clear();
    processThreads[slot - 1] = nullptr;
    if (result.isSuccess()) {
        // The run's own file: the process folder's copy ("runs/1/...") names another run.
        const QString process = processCount > 1 ? ", process " + QString::number(slot) : QString();
        addLaunchedLine("\nAERMOD completed execution of " + shownPath(launched.runFile, launched.runId) + process);
    } else {
        addLaunchedLine("\nAERMOD returned error value:  " + QString::number(result.code));
    }
}

QString recordedRunEnd(const QSqlRecord& run)
{
    const QString ended = run.value("LastRunEnd").toString();
    if (IsEmptyOrNull(ended)) {
        return {};
    }
    const bool isSuccessful = run.value("LastSuccessfulRun").toString() == ended;
    return "\nThe last AERMOD run of " + shownPath(run.value("RUNFILE").toString(), run.value("RUNID").toString())
        + " ended " + ended + (isSuccessful ? ":\n Successfully completed the AERMOD run" : ": it did not complete successfully.");
}

QStringList baseRunFiles(const QString& baseFile)
{
    QStringList files{baseFile};
    if (QFile::exists(baseFile)) {
        files << baseFile.left(baseFile.size() - 4) + "_times.lst";
    }
    for (const char* extension : {".nc2", ".nc3", ".nc4"}) {
        files << withExtension(baseFile, extension);
    }
    return files;
}

QString DeleteBaseRunFiles(const QString& baseFile)
{
    return removeFiles(baseRunFiles(baseFile)).error;
}

QStringList RunPageCore::logViewLines() const
{
    QStringList lines;
    const auto addFile = [&](const QString& heading, const QString& name) {
        lines << "\n" + heading << " ";
        QStringList fileLines;
        if (readTextLines(QDir(main.projectDir).filePath(name), fileLines)) {
            lines << fileLines;
        } else {
            lines << name + " was not found";
        }
    };
    addFile("aerrun.cnt", "aerrun.cnt");
    addFile("aerrun.log", "aerrun.log");
    const QString pollutant = runbase.currentRun().value("POLLUTID").toString();
    const QDir project(main.projectDir);
    if ((pollutant == "MULTI" || pollutant == "MULTIU") && project.exists("procnc.log")) {
        addFile("procnc.log", "procnc.log");
    }
    if (project.exists("fuselot.log")) {
        addFile("fuselcot.log", "fuselot.log");
    }
    return lines;
}
