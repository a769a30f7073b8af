/*
 * Starts Tallyrun in the folder its folder number stands for and tells the user when it could not
 * be started.
 */
#include "tallyrunrun.h"

#include "common/prompter.h"

#include <QDir>

QString scenarioRunFolder(const QString& projectDir, int folder)
{
    // Folder 0 is the project folder itself; folder 3 gives sruns/3 below it.
    return folder == 0 ? projectDir
                       : QDir(projectDir).filePath(QStringLiteral("sruns/%1").arg(folder));
}

// With threads at 4 the start carries TALLYRUN_THREADS=4; with 0 or less nothing is set and
// Tallyrun decides for itself.
TallyrunRun::TallyrunRun(const QString& programDir, const QString& projectDir, int folder,
                         QObject* parent, int threads)
    : ProgramRun({programDir, "Tallyrun", {}, scenarioRunFolder(projectDir, folder), {},
                  kMissing, kLaunchFailed, 0,
                  threads > 0 ? QStringList{"TALLYRUN_THREADS=" + QString::number(threads)}
                              : QStringList{}},
                 parent),
      folderNumber(folder)
{
}

void TallyrunRun::reportEnd(const ProgramResult& ending)
{
    // A missing program and a failed launch have separate texts; only the latter has a system
    // error to add.
    if (ending.end == ProgramEnd::Missing) {
        prompter().message("Error initiating scenario run!", Prompter::Icon::Error);
    } else if (ending.end == ProgramEnd::LaunchFailed) {
        prompter().message("Could not submit the run :" + ending.errorText, Prompter::Icon::Error);
    }
}
