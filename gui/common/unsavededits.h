#pragma once
// Windows that hold what is typed until their Save: what is typed and not saved yet, and the
// one question asked before it would go with the window (its Exit, Cancel, Escape or close
// box), so nothing typed and shown is dropped unasked.

#include <functional>

class QAbstractItemView;
class QString;

// Whether the user has changed the text of the editor open in one of view's cells: a value
// typed and not yet in the grid.
bool isCellBeingChanged(const QAbstractItemView& view);

// Asks "<place> has changes that are not saved. Save them?": Yes runs save, No drops them.
// True when the window may go (saved, or dropped); false keeps it open (Cancel, or a save that
// did not save).
bool settleUnsavedEdits(const QString& place, const std::function<bool()>& save);
