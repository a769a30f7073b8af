/*
 * Starts the merge program in the project folder and, when it ends without success, writes a
 * message for the kind of failure to the status callback.
 */
#include "fuselotrun.h"

FuselotRun::FuselotRun(const QString& programDir, const QString& projectDir,
                       std::function<void(const QString&)> statusLine, QObject* parent)
    : ProgramRun({programDir, "Fuselot", {}, projectDir, {}, kMissing, kLaunchFailed}, parent),
      statusLine(std::move(statusLine))
{
}

void FuselotRun::reportEnd(const ProgramResult& ending)
{
    if (!statusLine || ending.isSuccess()) {
        return;
    }
    switch (ending.end) {
    case ProgramEnd::Missing:
        statusLine("\nCould not start the merge process");
        break;
    case ProgramEnd::LaunchFailed:
        statusLine("");
        statusLine(ending.errorText + " Error launching merge Procedure!");
        break;
    // Every other unsuccessful end comes here; neither its code nor its errorText is shown.
    default:
        statusLine("");
        statusLine(" Error performing the merge Procedure!");
        break;
    }
}
