// A MULTI base run of the public AERMOD, in the maker's build's place: each process's input
// adds a group and a POSTFILE for each source, and once AERMOD says it finished, Postcast
// turns the process's POSTFILEs into its netCDF piece (or the base file of a run in one
// process, or the update of a MULTIU run). The slot stays busy until the conversion ends,
// so the finalisation and the merge find the pieces as the maker's build leaves them.

#include "runpage_core.h"

#include "epaaermodrun.h"
#include "appstate/workingstate.h"
#include "common/projectpath.h"
#include "modelprograms.h"
#include "multibasecheck.h"
#include "postcastrun.h"
#include "programverdict.h"
#include "projectdb/runbase.h"
#include "runfolders.h"
#include "sourcepostfiles.h"

#include <QSqlRecord>

// The emissions the run gives its sources, which the values are divided by.
bool RunPageCore::loadSourceEmissions(const QString& runId)
{
    QString error;
    std::optional<QHash<QString, double>> emissions = sourceEmissionsOf(runbase.database(), runId, error);
    if (!emissions) {
        addLine("\nThe sources of the run could not be read: " + error);
        return false;
    }
    sourceEmissions = std::move(*emissions);
    return true;
}

// The launch refuses what Postcast cannot make, before anything runs, as Create Input File
// did: a new base file holds every source of the run, an update the sources given.
bool RunPageCore::refuseWhatPostcastCannotMake(const QSqlRecord& run, const QStringList& sourceIds,
                                               bool isUpdate)
{
    if (!loadSourceEmissions(run.value("RUNID").toString())) {
        return true;
    }
    const PostcastRefusal refusal = postcastRefusal(run, sourceEmissions, sourceIds, isUpdate);
    if (!refusal.text.isEmpty()) {
        addLine("\n" + refusal.text);
    }
    return !refusal.text.isEmpty();
}

// The sources picked for an update are known at Create Input File alone: Check Data Status
// has refused the rest of what the launch would refuse.
bool RunPageCore::refuseInputPostcastCannotRun(const QStringList& pickedSources)
{
    const PostcastRefusal refusal =
        multiBaseInputRefusal(runbase.database(), runbase.currentRun(), modelProgramFolder(main), pickedSources);
    if (!refusal.text.isEmpty()) {
        addLine("\n" + refusal.text);
    }
    return !refusal.text.isEmpty();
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
