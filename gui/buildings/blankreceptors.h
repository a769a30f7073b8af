#pragma once
// Removal of the receptors inside the facility boundary from a receptor file: the lines
// whose point the winding test puts inside go, the others stay whole and in order, and the
// previous file is kept as <name>.bak.

#include "buildings/receptorgrids.h"

#include <QString>

class QSqlRecord;

// The files the page's four commands blank.
enum class BlankTarget {
    RegularCartesian, // "rec\" + GCNAME + ".rca"; not blanked (regularGridBlankingText)
    RegularPolar,     // "rec\" + GPNAME + ".rpc"; not blanked (regularGridBlankingText)
    DiscreteCartesian, // GDCFILNAM as stored
    DiscretePolar,    // GDPFILNAM as stored (and its .dpc), see BlankDiscretePolar
};

// The receptor file of a command, relative to the project folder, from the run's row.
QString blankTargetFile(BlankTarget target, const QSqlRecord& run);

// Blanks the file (relative to the project folder) against the Boundary File BOUNDFIL.
// The message is the one to show ("Total of n points have been removed", or why nothing
// was done); it is empty when the file was rewritten with nothing removed.
GridOutcome BlankReceptors(const QString& projectDir, const QString& boundFil,
                           const QString& receptorFile);

// The discrete polar receptors blanked where AERMOD reads them: the lines of GDPFILNAM whose
// point round the source GDPSOURCE lies inside the boundary go (the file kept as .bak), and
// its .dpc is written again from the lines that stay.
GridOutcome BlankDiscretePolar(const GridContext& context, const QSqlRecord& run);

// AERMOD computes every point of a regular grid, Cartesian or polar, from the run's grid
// settings (GRIDCART, GRIDPOLR), not from its receptor file: its points cannot be blanked.
// The message that says so for the target's grid.
QString regularGridBlankingText(BlankTarget target);
