#include "plotcommands.h"

#include "Surfer.h"
#include "aerplot_dialog.h"
#include "plantplot_core.h"

#include "common/modal.h"
#include "common/prompter.h"
#include "common/waitcursor.h"
#include "facility/Googleearth.h"
#include "mainwindow/mod_core.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

void PlantPlotCommand(TRunbase& runbase, const MainState& state, QWidget* owner)
{
    if (state.surferAvailable == "YES" && prompter().confirm("Do you want to use Surfer for the Plot?")) {
        PlotSiteMap(runbase, state, owner);
        return;
    }
    WaitCursor wait;
    PlantPlotKml(runbase, state, [&state](const QString& kmlPath) {
        return openMapFile(state, kmlPath, [](const QString& path) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        });
    });
}

void ViewPlotCommand(TRunbase& runbase, const MainState& state, QWidget* owner, const QString& folder,
                     const QString& folderHint)
{
    if (state.surferAvailable == "YES" && prompter().confirm("Do you want to use Surfer Plotting?")) {
        Prompter::FileRequest request;
        request.caption = "Please select a plot file";
        request.directory = QDir(state.projectDir).filePath(folder);
        request.filter = "Plot files (*.plf)";
        const QString plotFile = prompter().chooseFile(request).value_or(QString());
        if (plotFile.endsWith("plf") || plotFile.endsWith("plt")) {
            PlotContours(plotFile, runbase, state, owner);
        } else {
            prompter().message("Plot file not selected");
        }
        return;
    }
    Tfrmaerplot dialog(folderHint, {}, state, owner);
    showModal(dialog);
}
