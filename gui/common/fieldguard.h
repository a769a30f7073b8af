#pragma once
// Where a text is typed on a window whose edits are no data-aware fields (the binding checks
// those): a line end or another control character typed or pasted into a line edit is
// refused when the edit is left, with the field named, and the edit keeps the focus. The
// writers refuse such a text again.

#include <functional>

class QLineEdit;
class QString;
class QWidget;

// The name a field goes by on its window: its form row's label, the label whose buddy it is
// or the label before it in its grid row (without '&' and a closing ':'), else its object
// name.
QString fieldLabel(QWidget* field);

// Watches every line edit inside window present now, editable combo boxes' included (but
// those refuseWhenLeft watches: their check refuses more).
void refuseControlCharacters(QWidget* window);

// A field that takes only what check allows (what an EPA program's keyword reads): a text
// check refuses (it gives the refusal, else an empty text) is refused when the edit is left,
// "<place>, <field>: <refusal>" ("<field>: <refusal>" without place), and the edit keeps the
// focus. For an editable combo box, its edit.
void refuseWhenLeft(QLineEdit* edit, std::function<QString(const QString&)> check,
                    std::function<QString()> place = {});

// After a refused text: focus moves on once the event is done, so field takes it back
// afterwards, with edit's text (when given) selected.
void takeFocusBack(QWidget* field, QLineEdit* edit);
