/*
 * Turns the plot commands into questions to the user and hands the answer to the drawing code.
 * Surfer is offered when state.surferAvailable reads "YES"; a yes leads to the contour or site map
 * drawing, a no to the AERPLOT dialog or, for the plant plot, to the KML file and its map viewer.
 * The choice of a plot file comes after the Surfer question in ViewPlotCommand and before it in
 * ViewChosenPlotCommand.
 */
#include "plotcommands.h"

#include "contourplot.h"
#include "contourplot_core.h"
#include "aerplotdialog.h"
#include "plantplot.h"

#include "appstate/workingstate.h"
#include "common/modal.h"
#include "common/prompter.h"
#include "common/waitcursor.h"
#include "facility/facilitymap.h"
#include "projectdb/runbase.h"

#include <QDesktopServices>
#include <QDir>
#include <QSqlRecord>
#include <QUrl>

void PlantPlotCommand(RunBase& runbase, const WorkingState& state, QWidget* owner)
{
    if (state.surferAvailable == "YES" && prompter().confirm("Do you want to use Surfer for the Plot?")) {
        PlotSiteMap(runbase, state, owner);
        return;
    }
    // Declared after the question, so it covers the writing and opening of the KML file but not
    // the wait for an answer.
    WaitCursor wait;
    PlantPlotKml(runbase, state, [&state](const QString& kmlPath) {
        return openMapFile(state, kmlPath, [](const QString& path) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        });
    });
}

namespace {

// The plot file chosen in the project sub-folder folder among the files of the endings, when
// it has one of them (case counts); empty after "Plot file not selected" otherwise.
QString choosePlotFile(const WorkingState& state, const QString& folder, const QStringList& endings)
{
    Prompter::FileRequest request;
    request.caption = "Please select a plot file";
    request.directory = QDir(state.projectDir).filePath(folder);
    // The join puts " *." between the endings, so {"plf", "plt"} gives "Plot files (*.plf *.plt)".
    request.filter = "Plot files (*." + endings.join(" *.") + ")";
    // A cancelled choice becomes an empty name, which matches no ending and so ends in the same
    // message as a wrong file.
    const QString plotFile = prompter().chooseFile(request).value_or(QString());
    for (const QString& ending : endings) {
        if (plotFile.endsWith(ending)) {
            return plotFile;
        }
    }
    prompter().message("Plot file not selected");
    return {};
}

void openAerplot(const QString& folderHint, const WorkingState& state, QWidget* owner)
{
    AerplotDialog dialog(folderHint, {}, state, owner);
    showModal(dialog);
}

} // namespace

void ViewPlotCommand(RunBase& runbase, const WorkingState& state, QWidget* owner, const QString& folder,
                     const QString& folderHint, const PlotNote& noteOf)
{
    if (state.surferAvailable == "YES" && prompter().confirm("Do you want to use Surfer Plotting?")) {
        const QString plotFile = choosePlotFile(state, folder, {"plf", "plt"});
        if (!plotFile.isEmpty()) {
            // noteOf defaults to an empty function, and calling that would throw, hence the test
            // before the call.
            PlotContours(plotFile, runbase, state, owner, noteOf ? noteOf(plotFile) : QString());
        }
        return;
    }
    openAerplot(folderHint, state, owner);
}

void ViewRunPlotCommand(RunBase& runbase, const WorkingState& state, QWidget* owner)
{
    // Checked before ViewPlotCommand, so a run without a usable plot file gets the message and no
    // Surfer question.
    if (const QString problem = runPlotFileProblem(runbase.currentRun(), state.projectDir); !problem.isEmpty()) {
        prompter().message(problem);
        return;
    }
    ViewPlotCommand(runbase, state, owner, "runs", "\\runs");
}

void ViewChosenPlotCommand(RunBase& runbase, const WorkingState& state, QWidget* owner, const QString& folder)
{
    const QString plotFile = choosePlotFile(state, folder, {"plf", "plt", "dat"});
    if (plotFile.isEmpty()) {
        return;
    }
    if (state.surferAvailable == "YES" && prompter().confirm("Do you want to use Surfer Plotting?")) {
        PlotContours(plotFile, runbase, state, owner);
        return;
    }
    openAerplot(QDir(state.projectDir).filePath(folder), state, owner);
}
