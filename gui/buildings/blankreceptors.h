#pragma once
// Removal of the receptors inside the facility boundary from a receptor file: the lines
// whose point the winding test puts inside go, the others stay whole and in order, and the
// previous file is kept as <name>.bak.

#include "buildings/receptorgrids.h"

#include <QString>

class QSqlRecord;

// The four files the page blanks, by their command.
enum class BlankTarget {
    RegularCartesian, // "rec\" + GCNAME + ".rca"
    RegularPolar,     // "rec\" + GPNAME + ".rpc"
    DiscreteCartesian, // GDCFILNAM as stored
    DiscretePolar,    // GDPFILNAM with the extension ".dpc"
};

// The receptor file of a command, relative to the project folder, from the run's row.
QString blankTargetFile(BlankTarget target, const QSqlRecord& run);

// Blanks the file (relative to the project folder) against the Boundary File BOUNDFIL.
// The message is the one to show ("Total of n points have been removed", or why nothing
// was done); it is empty when the file was rewritten with nothing removed.
GridOutcome BlankReceptors(const QString& projectDir, const QString& boundFil,
                           const QString& receptorFile);
