/*
 * Builds the start data of a scenario run and shows a message when its launch fails. rerunStart,
 * which the constructor hands to the base class, picks the program, its arguments and its working
 * folder together, since the two kinds of build find their input differently.
 */
#include "aerliterun.h"

#include "aermodinput/Inputwrite.h"
#include "common/prompter.h"
#include "modelprograms.h"

#include <QDir>

ProgramStart rerunStart(const QString& programDir, const QString& projectDir, const QString& model,
                        const QString& inputFile, int folder)
{
    const QString maker = "Plinth_" + model.trimmed();
    const AermodProgram program = findAermodProgram(programDir, "Plinth_", model.trimmed());
    if (program.build != AermodBuild::Public) {
        return {programDir, maker, {QString::number(folder)}, projectDir, {}, AERLiteRun::kFailed,
                AERLiteRun::kFailed};
    }
    // The public program resolves the met and include copies against its working folder.
    const QDir workFolder(QDir(projectDir).filePath(QStringLiteral("sruns/%1").arg(folder)));
    // With folder 2 and inputFile "sruns/a.ain" the program works in sruns/2, so its arguments
    // become "../a.ain" and "../a.aou".
    const QString input = workFolder.relativeFilePath(QDir(projectDir).filePath(inputFile));
    return {programDir, program.programName, {input, withExtension(input, ".aou")}, workFolder.path(), {},
            AERLiteRun::kFailed, AERLiteRun::kFailed};
}

AERLiteRun::AERLiteRun(const QString& programDir, const QString& projectDir, const QString& model,
                       const QString& inputFile, int folder, QObject* parent)
    : ProgramRun(rerunStart(programDir, projectDir, model, inputFile, folder), parent)
{
}

void AERLiteRun::reportEnd(const ProgramResult& ending)
{
    if (ending.end == ProgramEnd::LaunchFailed) {
        prompter().message(ending.errorText + " Error in AER Lite Procedure!", Prompter::Icon::Error);
    }
}
