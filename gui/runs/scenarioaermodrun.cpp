/*
 * Decides how a scenario re-run is started and passes that choice to ProgramRun, which does the
 * running; reportEnd then speaks up if the start fails.
 */
#include "scenarioaermodrun.h"

#include "aermodinput/aermodinputwriter.h"
#include "common/prompter.h"
#include "modelprograms.h"

#include <QDir>

ProgramStart rerunStart(const QString& programDir, const QString& projectDir, const QString& model,
                        const QString& inputFile, int folder)
{
    const QString maker = "Plinth_" + model.trimmed();
    const AermodProgram program = findAermodProgram(programDir, "Plinth_", model.trimmed());
    // Anything but a public program takes this way, so a model folder without any AERMOD also ends
    // here.
    if (program.build != AermodBuild::Public) {
        return {programDir, maker, {QString::number(folder)}, projectDir, {}, ScenarioAermodRun::kFailed,
                ScenarioAermodRun::kFailed};
    }
    // The public program resolves the met and include copies against its working folder.
    const QDir workFolder(QDir(projectDir).filePath(QStringLiteral("sruns/%1").arg(folder)));
    // Both arguments are relative to the worker folder: for folder 2, sruns/2/runs/a.inp becomes
    // runs/a.inp and the output runs/a.aou.
    const QString input = workFolder.relativeFilePath(QDir(projectDir).filePath(inputFile));
    return {programDir, program.programName, {input, withExtension(input, ".aou")}, workFolder.path(), {},
            ScenarioAermodRun::kFailed, ScenarioAermodRun::kFailed};
}

ScenarioAermodRun::ScenarioAermodRun(const QString& programDir, const QString& projectDir, const QString& model,
                                     const QString& inputFile, int folder, QObject* parent)
    : ProgramRun(rerunStart(programDir, projectDir, model, inputFile, folder), parent)
{
}

void ScenarioAermodRun::reportEnd(const ProgramResult& ending)
{
    // Other ends give no message here, so a caller has to look at the result itself.
    if (ending.end == ProgramEnd::LaunchFailed) {
        prompter().message(ending.errorText + " Error in AER Lite Procedure!", Prompter::Icon::Error);
    }
}
