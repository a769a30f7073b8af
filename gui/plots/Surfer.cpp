/*
 * Asks the core for a contour or site map picture of the run base and hands it to a plot window;
 * without a picture no window opens.
 */
#include "Surfer.h"

#include "Surfer_core.h"
#include "plotwindow.h"

void PlotContours(const QString& plotFile, TRunbase& runbase, const WorkingState& state, QWidget* owner)
{
    if (std::optional<PlotPicture> picture = ContourPicture(runbase, state, plotFile)) {
        showPlotWindow(std::move(*picture), owner);
    }
}

void PlotSiteMap(TRunbase& runbase, const WorkingState& state, QWidget* owner)
{
    if (std::optional<PlotPicture> picture = SiteMapPicture(runbase, state)) {
        showPlotWindow(std::move(*picture), owner);
    }
}
