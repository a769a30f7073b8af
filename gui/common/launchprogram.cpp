/*
 * Starts the program detached, so it outlives the local QProcess; a failed start is read from
 * errorString().
 */
#include "launchprogram.h"

#include <QProcess>

QString LaunchProgram(const QString& program, const QStringList& arguments,
                      const QString& workingDir)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDir);
    return process.startDetached() ? QString() : process.errorString();
}
