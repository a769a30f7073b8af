#include "aerliterun.h"

#include "common/prompter.h"

AERLiteRun::AERLiteRun(const QString& programDir, const QString& projectDir,
                       const QString& model, int folder, QObject* parent)
    : ProgramRun({programDir, "Plinth_" + model.trimmed(), {QString::number(folder)}, projectDir,
                  {}, kFailed, kFailed},
                 parent)
{
}

void AERLiteRun::reportEnd(const ProgramResult& ending)
{
    if (ending.end == ProgramEnd::LaunchFailed) {
        prompter().message(ending.errorText + " Error in AER Lite Procedure!", Prompter::Icon::Error);
    }
}
