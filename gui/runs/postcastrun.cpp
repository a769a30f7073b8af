/*
 * Describes the Postcast start to ProgramRun, which does all the running, and turns the result of
 * its end into lines of text.
 */
#include "postcastrun.h"

// The empty braces are the arguments and the standard input file; the run folder becomes the
// working folder.
PostcastRun::PostcastRun(const QString& programDir, const QString& runFolder, QObject* parent)
    : ProgramRun({programDir, "Postcast", {}, runFolder, {}, kMissing, kLaunchFailed}, parent)
{
}

// Only an exit with a code other than 0 leaves the switch and reaches the standard error lines
// below.
QStringList postcastFailureLines(const ProgramResult& result)
{
    switch (result.end) {
    case ProgramEnd::Exited:
        if (result.code == 0) {
            return {};
        }
        break;
    case ProgramEnd::Missing:
        return {"The program " + result.programPath + " could not be found."};
    case ProgramEnd::LaunchFailed:
        return {"The program " + result.programPath + " could not be started. " + result.errorText};
    case ProgramEnd::Crashed:
    case ProgramEnd::Terminated:
        return {QString("Postcast did not end by itself (exit code %1).").arg(result.code)};
    }
    // Postcast says on its standard error why it did not convert.
    QStringList lines{QString("Postcast ended with exit code %1.").arg(result.code)};
    for (const QString& line : result.errorOutput.split('\n', Qt::SkipEmptyParts)) {
        lines << line.trimmed();
    }
    return lines;
}
