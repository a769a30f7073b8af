// A MULTI base run of the public AERMOD, in the maker's build's place: each process's input
// adds a group and a POSTFILE for each source, and once AERMOD says it finished, Postcast
// turns the process's POSTFILEs into its netCDF piece (or the base file of a run in one
// process, or the update of a MULTIU run). The slot stays busy until the conversion ends,
// so the finalisation and the merge find the pieces as the maker's build leaves them.

#include "runpage_core.h"

#include "epaaermodrun.h"
#include "aermodinput/runinputtables.h"
#include "appstate/workingstate.h"
#include "common/projectpath.h"
#include "modelprograms.h"
#include "postcastrun.h"
#include "programverdict.h"
#include "projectdb/boundquery.h"
#include "projectdb/runbase.h"
#include "runfolders.h"
#include "sourcepostfiles.h"

#include <QSqlQuery>

// The emissions the run gives its sources, which the values are divided by.
bool RunPageCore::loadSourceEmissions(const QString& runId)
{
    sourceEmissions.clear();
    QSqlQuery query(runbase.database());
    QString error;
    if (!runBound(query, "SELECT SRCID, MEMISS FROM source WHERE RUNID = ?", {runId}, error)) {
        addLine("\nThe sources of the run could not be read: " + error);
        return false;
    }
    while (query.next()) {
        sourceEmissions.insert(query.value(0).toString().trimmed().toUpper(), query.value(1).toDouble());
    }
    return true;
}

// Postcast makes the concentration file alone, and a value per gram a second only of a
// source that emits: a run that would give other result files, or no value (or zeros) for a
// source, is refused before anything runs, naming what it lacks. A new base file holds every
// source of the run, an update the sources given.
bool RunPageCore::refuseWhatPostcastCannotMake(const QSqlRecord& run, const QStringList& sourceIds,
                                               bool isUpdate)
{
    QStringList deposition;
    for (const auto& [column, type] : {std::pair{"MODELODEPOS", "DEPOS"}, std::pair{"MODELODDEP", "DDEP"},
                                       std::pair{"MODELOWDEP", "WDEP"}}) {
        if (RowValues(run).bit(column)) {
            deposition << type;
        }
    }
    if (!deposition.isEmpty()) {
        addLine("\nThe public AERMOD's MULTI base run makes the concentration result file only: the "
                "output types " + deposition.join(", ") + " of this run would have no result files. "
                "Choose concentrations alone for the base run.");
        return true;
    }
    if (!loadSourceEmissions(run.value("RUNID").toString())) {
        return true;
    }
    QStringList sources = sourceIds;
    if (!isUpdate) {
        sources += sourceEmissions.keys();
    }
    QStringList withoutEmission;
    for (QString id : sources) {
        id = id.trimmed().toUpper();
        if (!(sourceEmissions.value(id) > 0.0) && !withoutEmission.contains(id)) {
            withoutEmission << id;
        }
    }
    if (withoutEmission.isEmpty()) {
        return false;
    }
    withoutEmission.sort();
    addLine("\nThe base run cannot give these sources their values per gram a second, as they "
            "have no emission above 0 g/s: " + withoutEmission.join(", ") + ". Give each an "
            "emission rate, create the input file and run again.");
    return true;
}

// Create Input File refuses what the launch of a real run would: a MULTI run of the public
// AERMOD whose base file Postcast cannot make (the input would leave a source without emission
// out without a word). pickedSources: the sources of an update.
bool RunPageCore::refuseInputPostcastCannotRun(const QStringList& pickedSources)
{
    const QSqlRecord run = runbase.currentRun();
    const QString pollutant = run.value("POLLUTID").toString();
    const QString model = run.value("MODEL").toString().trimmed();
    const bool isPublic =
        findAermodProgram(modelProgramFolder(main), "Tessock_", model).build == AermodBuild::Public;
    const bool isMulti = pollutant == "MULTI" || pollutant == "MULTIU";
    if (!isMulti || run.value("BASEFILE").toString().isEmpty() || !isPublic) {
        return false;
    }
    return refuseWhatPostcastCannotMake(run, pickedSources, RunBase::IsBaseRunUpdate(run));
}

// The input copy of process k with the additions, and its postcast.cnt; empty when the run
// has no conversion or all is ready.
QString RunPageCore::prepareConversion(int process) const
{
    if (!launched.hasConversion) {
        return {};
    }
    const QString resultFile = processCount > 1 ? pieceFileOf(baseFile, process) : baseFile;
    return prepareSourcePostfiles(main.projectDir, launched.runFile, process,
                                  projectFile(resultFile), launched.isUpdate, sourceEmissions);
}

void RunPageCore::startPublicMultiProcess(int process, const QString& programName)
{
    const QString input = processInputOf(launched.runFile, process);
    auto* aermod = new EpaAermodRun(modelProgramFolder(main), main.projectDir, programName, input,
                                    process, hooks.statusAdd, this);
    aermod->logDayProgress();
    startProcess(process, aermod,
                 [this, process](const ProgramResult& result) { publicProcessEnded(process, result); });
}

// A process whose AERMOD says it finished goes on to the conversion of its POSTFILEs.
void RunPageCore::publicProcessEnded(int process, const ProgramResult& aermod)
{
    const QString runFolder = runFolderOf(main.projectDir, process);
    if (!aermodVerdict(aermod, nativePath(runFolder, launched.outputFile)).isSuccess) {
        OnModelRunTerminate(process, aermod);
        return;
    }
    auto* conversion = new PostcastRun(main.programDir, runFolder, this);
    processThreads[process - 1] = conversion;
    conversion->setEndHandler([this, process, aermod](const ProgramResult& result) {
        conversionEnded(process, aermod, result);
    });
    conversion->start();
}

void RunPageCore::conversionEnded(int process, const ProgramResult& aermod,
                                  const ProgramResult& conversion)
{
    conversionFailures[process - 1] = postcastFailureLines(conversion);
    if (!conversionFailures[process - 1].isEmpty()) {
        addLaunchedLine(QStringLiteral("\nThe POSTFILEs of process %1 could not be converted:").arg(process));
        for (const QString& line : conversionFailures[process - 1]) {
            addLaunchedLine(line);
        }
    }
    OnModelRunTerminate(process, aermod);
}
