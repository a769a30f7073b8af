#include "runlock.h"

#include "common/prompter.h"
#include "pagehost.h"
#include "workingstate.h"

QString runLockNotice(const QString& runId)
{
    return "Run " + runId.trimmed()
        + " is locked: it is a MULTI base run whose base file is made, so its Control Specs, "
          "Receptors and Meteorology cannot change, its buildings cannot be imported nor its "
          "sources deleted (changed sources and buildings are run in Update mode). "
          "Run Setup > Reset Run unlocks it and deletes its base file.";
}

bool isRunLocked()
{
    return pageHost() && pageHost()->state().runLocked;
}

bool refusedByRunLock()
{
    if (!isRunLocked()) {
        return false;
    }
    prompter().message(runLockNotice(pageHost()->state().currentRunId), Prompter::Icon::Warning);
    return true;
}
