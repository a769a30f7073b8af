#pragma once
// What names a field in the messages refusing what is typed into it, and the fields of a
// window whose edits are no data-aware fields (the binding checks those): a line end or
// another control character typed or pasted into a line edit is refused, with the field
// named. The writers refuse such a text again.

#include <functional>

class QLineEdit;
class QString;
class QWidget;

// The name a field goes by on its window: its accessible name when it has one (a field whose
// label alone would not tell it apart), its form row's label, the label whose buddy it is or
// the label before it in its grid row (without '&' and a closing ':'), else its object name.
QString fieldLabel(QWidget* field);

// Names a window or page, and what it works on ("run 1", "job mrecs/site.inp"), for the
// messages refusing the fields inside it; owner gives the latter when a message is due.
void setFieldPlace(QWidget* window, const QString& name, std::function<QString()> owner);

// The fields inside window name their whole place themselves (the job and the page of a job
// window): no caption of a tab or a dialog on the way is added to their names.
void setFieldsNamedWhole(QWidget* window);

// Where a field is, as its refusal names it: "<window>, <sheet>, <field> (<owner>)" after the
// nearest window or page that set its place (the sheet is the caption of the tab it is on,
// when it is on one; a dialog on the way is named by its title); a place set with no name
// gives only the owner (the main window: a dialog opened over it works on its current run).
QString fieldPlace(QWidget* field);
// The same for something of field's sheet named otherwise (several fields at once).
QString fieldPlace(QWidget* field, const QString& name);

// "<place>: <refusal>", the one message that refuses what is typed into field (the refusal
// alone for a field of no name).
QString fieldRefusal(QWidget* field, const QString& refusal);

// Refuses a line end or another control character typed into any line edit inside window
// present now that no rule checks already (editable combo boxes' included).
void refuseControlCharacters(QWidget* window);

// A field that takes only what check allows (what an EPA program's keyword reads): a text
// check refuses (it gives the refusal, else an empty text) is refused as the one rule for
// typed texts says (typedentry.h), "<place>, <field>: <refusal>" where place is given (the
// AERMET window names its job and page so), else with the field's place (fieldRefusal). For
// an editable combo box, its edit.
void refuseWhenLeft(QLineEdit* edit, std::function<QString(const QString&)> check,
                    std::function<QString()> place = {});
