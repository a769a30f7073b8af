/*
 * Hands the pictures built by ContourPicture and SiteMapPicture to a plot window; when either
 * returns none, no window opens, and its messages have already reached the user through the
 * prompter.
 */
#include "contourplot.h"

#include "contourplot_core.h"
#include "plotwindow.h"

void PlotContours(const QString& plotFile, RunBase& runbase, const WorkingState& state, QWidget* owner,
                  const QString& note)
{
    if (std::optional<PlotPicture> picture = ContourPicture(runbase, state, plotFile)) {
        picture->note = note;
        showPlotWindow(std::move(*picture), owner);
    }
}

void PlotSiteMap(RunBase& runbase, const WorkingState& state, QWidget* owner)
{
    if (std::optional<PlotPicture> picture = SiteMapPicture(runbase, state)) {
        showPlotWindow(std::move(*picture), owner);
    }
}
