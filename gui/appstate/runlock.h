#pragma once
// The lock of a MULTI base run (one whose base file is made, or an update of one): what it
// keeps from changing, the words that say so and how to unlock it, and the refusal of a
// command that would change a locked value. The main window locks and unlocks the pages.

#include <QString>

// Says that the run is locked, what cannot change, and how Reset Run unlocks it.
QString runLockNotice(const QString& runId);

// True while the current run is locked; false without a main window (nothing is locked then).
bool isRunLocked();

// True, after telling the user why, while the current run is locked: the caller then changes
// nothing.
bool refusedByRunLock();
