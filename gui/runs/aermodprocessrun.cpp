/*
 * Starts a model program in the project folder with its slot number as the only argument, and
 * passes word of a missing program to statusAdd.
 */
#include "aermodprocessrun.h"

#include "modelprograms.h"

AermodProcessRun::AermodProcessRun(const QString& programDir, const QString& projectDir,
                                   const QString& model, int slot,
                                   std::function<bool(const QString&)> statusAdd, QObject* parent)
    : ProgramRun({programDir, "Tessock_" + model.trimmed(), {QString::number(slot)}, projectDir,
                  {}, kMissing, kLaunchFailed},
                 parent),
      processSlot(slot), statusAdd(std::move(statusAdd))
{
}

void AermodProcessRun::reportEnd(const ProgramResult& ending)
{
    // statusAdd may be empty; a launch failure is not reported here.
    if (ending.end == ProgramEnd::Missing && statusAdd) {
        statusAdd(missingModelMessage(ending.programPath));
    }
}
