#pragma once
// Windows that hold what is typed until their Save: the one question asked before what is
// not saved would go with the window (its Exit, Cancel, Escape or close box), so nothing typed
// and shown is dropped unasked.

#include <functional>

class QString;

// Asks "<place> has changes that are not saved. Save them?": Yes runs save, No drops them.
// True when the window may go (saved, or dropped); false keeps it open (Cancel, or a save that
// did not save).
bool settleUnsavedEdits(const QString& place, const std::function<bool()>& save);
