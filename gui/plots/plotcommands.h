#pragma once
// The commands that show plots: Plant Plot (the run's layout as a site map or in Google
// Earth) and View Plot (a plot file contoured here, or set up for AERPLOT) in its two orders.

#include <QString>

#include <functional>

class QWidget;
class RunBase;
struct WorkingState;

void PlantPlotCommand(RunBase& runbase, const WorkingState& state, QWidget* owner);

// What a plot of a plot file must say of the results it shows (the sources a scenario left
// out), drawn under its title; empty for nothing.
using PlotNote = std::function<QString(const QString& plotFile)>;

// folder: the project sub-folder the plot file choice starts in ("runs", "sruns"); folderHint
// is handed to the AERPLOT dialog.
void ViewPlotCommand(RunBase& runbase, const WorkingState& state, QWidget* owner, const QString& folder,
                     const QString& folderHint, const PlotNote& noteOf = {});

// View Plot of the run page: the run's plot files in runs, with nothing asked when the run
// names none or none has been written yet (the user is told what to do instead).
void ViewRunPlotCommand(RunBase& runbase, const WorkingState& state, QWidget* owner);

// The plot file (".plf", ".plt" or ".dat") is chosen first, in the project sub-folder folder; Surfer
// plotting, when available and wanted, draws it, else the AERPLOT dialog opens without it.
void ViewChosenPlotCommand(RunBase& runbase, const WorkingState& state, QWidget* owner, const QString& folder);
