// MainWindow: the commands of the Tools and Help menus that start outside programs or open files.

#include "mainwindow.h"

#include "common/launchprogram.h"
#include "common/prompter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

// Looks for the program file first, so a missing file gets its own message and never reaches
// LaunchProgram.
void MainWindow::UnitsConversion1Click()
{
    const QString program = programDir + "/convert";
    if (!QFileInfo::exists(program)) {
        prompter().message("Unit Conversion program convert.exe not found!");
        return;
    }
    // LaunchProgram hands back an error text, empty on success. The converter starts in the
    // current directory, which makeProjectFolder sets to the project folder.
    if (const QString error = LaunchProgram(program, {}, QDir::currentPath()); !error.isEmpty()) {
        prompter().message(error + " Error launching Convert Procedure!", Prompter::Icon::Error);
    }
}

void MainWindow::Contents1Click()
{
    const QString helpFile = programDir + "/Brevolan.chm";
    if (!QFileInfo::exists(helpFile)) {
        prompter().message("No help file is installed: " + QDir::toNativeSeparators(helpFile)
                           + " does not exist.");
        return;
    }
    // fromLocalFile builds a proper file URL from the path, and the desktop picks the viewer.
    QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
}
