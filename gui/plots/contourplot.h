#pragma once
// The contour plot of a plot file and the site map of the current run, drawn by Brevolan
// in a plot window (in place of the plotting program the original platform drove).

#include <QString>

class QWidget;
class RunBase;
struct WorkingState;

// plotFile: the full path of a plot file (".plf", ".plt" or ".dat"). The facility boundary is the
// current run's, whichever run or study the plot file comes from. note is drawn under the
// title (what the results lack).
void PlotContours(const QString& plotFile, RunBase& runbase, const WorkingState& state, QWidget* owner,
                  const QString& note = {});

// Asks for the receptor and boundary files and draws the run's layout.
void PlotSiteMap(RunBase& runbase, const WorkingState& state, QWidget* owner);
