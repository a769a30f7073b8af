// The run page's input commands: the consistency checks of "Verify Input Status" and
// "Create Input File" with its questions, backups and the BPIPPRM pre-run of a multi base
// run.

#include "runpage_core.h"
#include "runstatus.h"
#include "common/calendaryear.h"
#include "common/filechanges.h"

#include "aermodfiles.h"
#include "aermodinput/aermodinputwriter.h"
#include "aermodinput/hourlysources.h"
#include "aermodinput/runinputwriter.h"
#include "appstate/workingstate.h"
#include "bpipprmrun.h"
#include "buildings/bpipinput.h"
#include "buildings/buildingfile.h"
#include "buildings/buildingpage_core.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "modelprograms.h"
#include "projectdb/runbase.h"
#include "runfolders.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A two-digit year of the run period or of the met data: 00-49 this century.
std::optional<int> fourDigitYear(const QVariant& value)
{
    bool isNumber = false;
    const int year = value.toString().trimmed().toInt(&isNumber);
    if (!isNumber) {
        return std::nullopt;
    }
    return widenedYear(year, 49);
}

bool isRequested(const QSqlRecord& run, const char* column)
{
    const QVariant value = run.value(column);
    return !value.isNull() && value.toBool();
}

bool existsInProject(const QString& projectDir, const QString& storedPath)
{
    return !storedPath.isEmpty() && QFile::exists(nativePath(projectDir, storedPath));
}

// The BPIP output names the process option in its first lines.
bool isBuildingOutputCorrect(const QString& path)
{
    QStringList lines;
    if (!readTextLines(path, lines)) {
        return false;
    }
    for (const QString& line : lines.mid(0, 12)) {
        if (line.contains(" ST ") || line.contains(" P ") || line.contains(" NP ")) {
            return true;
        }
    }
    return false;
}

} // namespace

void RunPageCore::verifyinputClick()
{
    QDir::setCurrent(main.projectDir);
    hooks.clearStatus();
    hooks.clearOutput();
    const std::optional<RunStatus> status = hooks.refreshRunStatus();
    if (!status || status->statusTexts.value(kCreateInputRow - 1) != kCanCreateInputFile) {
        addLine("\nData for the run is not complete. Please check the data status in the Check "
                "Data Status path!");
        return;
    }
    addLine("\nData for the run is complete. Initiating consistency checks.");
    const QSqlRecord run = runbase.currentRun();
    bool isGood = true;
    const auto finding = [&](const QString& line) {
        addLine(line);
        isGood = false;
    };
    if (isRequested(run, "MODELODEPOS") || isRequested(run, "MODELODDEP")
        || isRequested(run, "MODELOWDEP")) {
        QSqlQuery depos(runbase.database());
        depos.prepare("SELECT COUNT(*) FROM depos WHERE runid = :run");
        depos.bindValue(":run", main.currentRunId);
        if (!depos.exec() || !depos.next()) {
            prompter().message(RunBase::driverText(depos.lastError()), Prompter::Icon::Error);
            isGood = false;
        } else if (depos.value(0).toInt() == 0) {
            finding("\nDeposition calculation was requested but deposition parameters are missing!");
        }
    }
    const QString buildingOutput = projectFile(bpipOutputName(main.currentRunId));
    if (!run.value("BUILDINGFL").toString().isEmpty() && QFile::exists(buildingOutput)
        && !isBuildingOutputCorrect(buildingOutput)) {
        finding("\nBuilding data file is Incorrect! Re-Edit the File and Save it again.");
    }
    const QString model = run.value("MODEL").toString();
    if (model.isEmpty() || model == "AERMOD") {
        finding("\nSpecified Model version is not valid!");
    }
    // The hourly file is read for the sources that take their rates from it, and for no other.
    const QString hourlyFile = run.value("HOUREMISFL").toString();
    if (!hourlyFile.isEmpty() && isHourlyFileRead(runbase.database(), main.currentRunId).value_or(true)
        && !existsInProject(main.projectDir, hourlyFile)) {
        finding("\nSpecified hourly file was not found!");
    }
    if (!existsInProject(main.projectDir, run.value("METFILE").toString())
        || !existsInProject(main.projectDir, run.value("WPROFILE").toString())) {
        finding("\nSpecified meteorology files were not found!");
    }
    // A run without a period of its own reads the whole met file: there is no period to check.
    const bool hasPeriod = !isRequested(run, "WHOLEMET") || !run.value("STRTYR").toString().trimmed().isEmpty();
    const std::optional<int> start = fourDigitYear(run.value("STRTYR"));
    const std::optional<int> end = fourDigitYear(run.value("ENDYR"));
    const std::optional<int> dataStart = fourDigitYear(run.value("SYEAR"));
    const std::optional<int> dataEnd = fourDigitYear(run.value("SEYEAR"));
    if (hasPeriod && (!start || !end || !dataStart || !dataEnd)) {
        // The period is not compared with years that could not be read.
        finding("\nInvalid period specified!");
    } else if (hasPeriod) {
        if (*start < *dataStart || *start > *dataEnd) {
            finding("\nPeriod Start Before File Start of After File End");
        }
        if (*end > *dataEnd || *end < *dataStart) {
            finding("\nPeriod End Before File Start or After File End");
        }
    }
    if (isGood) {
        addLine("\nInitial Checks Show that Data is Complete for Input Creation. \t Invalid data "
                "elements may be flagged when the input file is created.");
    }
}

// Check Data Status is the gate: it names every refusal of the input (the writer's, a stale
// BPIP input, a MULTI base file Postcast cannot make), so the writer meets none but the ones
// of an update's picked sources.
void RunPageCore::createinputClick()
{
    hooks.clearStatus();
    hooks.clearOutput();
    QDir::setCurrent(main.projectDir);
    const std::optional<RunStatus> status = hooks.refreshRunStatus();
    if (!status || status->statusTexts.value(kCreateInputRow - 1) != kCanCreateInputFile) {
        addLine("\nInsufficient Data to Create a Valid Input File! Check Data Status for Details");
        // What to put right, as Check Data Status names it.
        for (const QString& line : status ? incompleteInputs(*status) : QStringList()) {
            addLine(line);
        }
        return;
    }
    if (!hooks.postPendingEdits()) {
        return;
    }
    // The update's sources are picked, and refused, before anything is asked of the old files.
    const bool isMultiBase = runbase.IsMultiBaseRun();
    if (isMultiBase && !pickUpdateSources()) {
        return;
    }
    QDir(main.projectDir).mkpath("runs");
    const std::optional<OldFiles> old = askAboutOldFiles();
    if (!old || (isMultiBase && rerunBpip() == BpipStep::Stop)) {
        dropPickedSources();
        return;
    }
    writeInput(*old);
}

// The sources an update of a base run models, picked once; false, with the picking dropped,
// when none is picked or Postcast cannot make one of them.
bool RunPageCore::pickUpdateSources()
{
    if (!main.selectedSources) {
        runbase.OpenRunSources(main.currentRunId, {});
        main.selectedSources = hooks.selectSources().value_or(QStringList{});
    }
    if (main.selectedSources->isEmpty()) {
        addLine("\nNo Sources Were Selected");
        dropPickedSources();
        return false;
    }
    if (refuseInputPostcastCannotRun(*main.selectedSources)) {
        dropPickedSources();
        return false;
    }
    return true;
}

void RunPageCore::dropPickedSources()
{
    if (main.selectedSources) {
        main.selectedSources.reset();
        runbase.OpenRunSources(main.currentRunId, main.sourceFilter);
    }
}

// Asks before the old files give way, the run's input file or the files a run of the new
// one writes over (an input file moved away leaves its run's results); no value when they
// are to stay.
std::optional<RunPageCore::OldFiles> RunPageCore::askAboutOldFiles()
{
    const bool hasInput = QFile::exists(projectFile(main.Frunfile));
    if (!hasInput && !hasOutputsToReplace()) {
        return OldFiles{};
    }
    if (!prompter().confirmDestructive("Overwrite existing input and output files?")) {
        return std::nullopt;
    }
    OldFiles old{true, false, false, false};
    old.isInputBackedUp = hasInput && askBackup("input", main.Frunfile, ".bak", "copies", "lets the new input replace it");
    // An update of a base run keeps the base run's output: its launch keeps it as ".bao".
    // A split run's outputs are named for their periods: there may be no output to ask about.
    old.isOutputKept = RunBase::IsBaseRunUpdate(runbase.currentRun());
    old.isOutputBackedUp = !old.isOutputKept
        && QFile::exists(projectFile(withExtension(main.Frunfile, ".out")))
        && askBackup("output", withExtension(main.Frunfile, ".out"), ".bao", "moves", "deletes it");
    return old;
}

// The backup question of one of the run's files, naming it, its backup and what each answer does.
bool RunPageCore::askBackup(const QString& kind, const QString& file, const QString& backupExtension,
                            const QString& yesAction, const QString& noAction)
{
    const QString backup = withExtension(main.Frunfile, backupExtension);
    return prompter().confirm(backupQuestion(kind, shownPath(file, main.currentRunId), shownPath(backup),
                                             QFile::exists(projectFile(backup)), yesAction, noAction));
}

// Whether the run's output file is there, or a file the input Create Input File would write
// names as written.
bool RunPageCore::hasOutputsToReplace()
{
    if (QFile::exists(projectFile(outputFileOf(main.Frunfile)))) {
        return true;
    }
    RunInputContext context = inputContext();
    const std::optional<QStringList> lines = RunInputLines(context);
    return lines && !presentWrittenFiles(main.projectDir, *lines).isEmpty();
}

// The answers carried out, once the new input is built: a backup asked for that cannot be
// made keeps the old files and ends the command. The old run file stays until the writer
// has saved the new one.
bool RunPageCore::replaceOldFiles(const OldFiles& old)
{
    if (!old.isPresent) {
        return true;
    }
    const QString runPath = projectFile(main.Frunfile);
    if (old.isInputBackedUp) {
        const QString backup = projectFile(withExtension(main.Frunfile, ".bak"));
        if (const WriteResult copied = copyReplacing(runPath, backup); !copied.ok) {
            addLine("\nThe present input file could not be backed up and was kept: " + runPath + "\n"
                    + copied.error);
            return false;
        }
    }
    const QString output = projectFile(withExtension(main.Frunfile, ".out"));
    if (old.isOutputKept) {
        return true;
    }
    if (old.isOutputBackedUp && QFile::exists(output)) {
        if (const WriteResult moved = moveReplacing(output, projectFile(withExtension(main.Frunfile, ".bao")));
            !moved.ok) {
            addLine("\nThe present output file could not be backed up and was kept: " + output + "\n" + moved.error);
            return false;
        }
    }
    if (const WriteResult removed = removeFile(output); !removed.ok) {
        addLine("\n" + removed.error);
        return false;
    }
    return true;
}

// BPIPPRM again on the run's stacks, so the building downwash lines match them.
RunPageCore::BpipStep RunPageCore::rerunBpip()
{
    const QString inputPath = projectFile(bpipInputName(main.currentRunId));
    if (!QFile::exists(inputPath)) {
        return BpipStep::NotNeeded;
    }
    QStringList lines;
    const std::optional<qsizetype> buildingLines =
        readTextLines(inputPath, lines) ? bpipBuildingLines(lines) : std::nullopt;
    if (!buildingLines) {
        addLine("\nThe building input file " + inputPath + " could not be read.");
        return BpipStep::Stop;
    }
    // The buildings are those the building page shows, where the run has its own file of them.
    const QStringList buildings =
        buildingDefinitionLinesOf(main.projectDir, main.currentRunId).value_or(lines.mid(0, *buildingLines));
    // Check Data Status refuses a run without a stack for it.
    const QVector<BpipStack> stacks = pointSources(runbase.database(), main.currentRunId);
    if (stacks.isEmpty()) {
        prompter().message("No stack sources are available!", Prompter::Icon::Warning);
        return BpipStep::Stop;
    }
    if (!isBpipInputReplaced(lines.mid(0, *buildingLines), buildings)) {
        return BpipStep::Stop;
    }
    const WriteResult saved = writeBuildingFile(inputPath, bpipInputLines(buildings, stacks));
    if (!saved.ok) {
        addLine("\n" + saved.error);
        return BpipStep::Stop;
    }
    BpipprmRun bpip(modelProgramFolder(main), main.projectDir, main.currentRunId, nullptr);
    const BpipResult result = bpip.startAndWait();
    if (result.isSuccess()) {
        return BpipStep::Done;
    }
    if (result.code == BpipprmRun::kMissing) {
        addLine("\nCould not load the COBBWELL DLL");
        return BpipStep::Stop;
    }
    if (!result.message.isEmpty()) {
        addLine("\n" + result.message);
    }
    addLine("\nError " + QString::number(result.code) + " in running BPIP. Cannot create input file.");
    return BpipStep::Stop;
}

// The BPIP input file is written again from the Buildings page only where it holds the page's
// buildings, or as the user agrees: other buildings there are an edit by hand. Its stacks are
// the run's sources, which it takes again.
bool RunPageCore::isBpipInputReplaced(const QStringList& presentBuildings, const QStringList& pageBuildings)
{
    // The title names the file the run's BUILDINGFL named when it was written.
    if (presentBuildings.mid(1) == pageBuildings.mid(1)) {
        return true;
    }
    const QString shown = shownPath(bpipInputName(main.currentRunId), main.currentRunId);
    if (prompter().confirmDestructive(
            "The BPIP input file " + shown + " holds other buildings than the Buildings page, from which "
            "Create Input File writes it again, with the run's stacks, before it runs BPIPPRM.\n"
            "Overwrite the BPIP input file?\nYes writes it again from the Buildings page; No leaves it as "
            "it is and creates no input file.")) {
        return true;
    }
    addLine("\nThe input file was not created: the BPIP input file " + shown + " was left as it is.");
    return false;
}

RunInputContext RunPageCore::inputContext()
{
    RunInputContext context(runbase, hooks.runControl());
    context.projectDir = main.projectDir;
    context.runFile = main.Frunfile;
    context.currentRunId = main.currentRunId;
    context.particulateDecided = main.particulateDecided;
    context.treatAsParticulate = main.treatAsParticulate;
    context.selectedSources = main.selectedSources;
    return context;
}

void RunPageCore::writeInput(const OldFiles& old)
{
    addLine("\nSubmitting Data for input file creation.");
    // The writer asks whether the pollutant is particulate without keeping the answer: asked
    // here, once for the current run.
    ParticulateDecision particulate{main.treatAsParticulate, main.particulateDecided};
    decideParticulateOf(runbase.currentRun().value("POLLUTID").toString(), particulate);
    main.treatAsParticulate = particulate.treatAsParticulate;
    main.particulateDecided = particulate.particulateDecided;
    RunInputContext context = inputContext();
    const WriteRunInputResult written =
        WriteRunInput(context, true, [this, &old] { return replaceOldFiles(old); });
    main.treatAsParticulate = context.treatAsParticulate;
    main.lastSuccessfulRunDate = context.lastSuccessfulRun;
    main.selectedSources.reset();
    runbase.OpenRunSources(main.currentRunId, main.sourceFilter);
    if (!written.failure.isEmpty()) {
        addLine("\nError creating the input file! Returned error " + written.failure);
        return;
    }
    addLine(written.isWritten ? "\nInput File " + shownPath(main.Frunfile, main.currentRunId) + " was created."
                              : QStringLiteral("\nInput Write was not successful!"));
    // The run folder may have been made just now: a list pointed at it before never saw it.
    hooks.refreshFileList();
    QStringList runLines;
    if (readTextLines(projectFile(main.Frunfile), runLines)) {
        hooks.showOutput(runLines);
    } else {
        prompter().message("Input file has not been created", Prompter::Icon::Warning);
    }
}
