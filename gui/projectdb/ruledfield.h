#pragma once
// A field that edits no column of a table (a value of a job file, a setting, a search text)
// takes its rule from the table of field rules by its key: what the rule refuses is refused
// when the field is left, in one message naming its place, and the field carries its rule.

#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;

// extra: what the field refuses beyond its rule (a station's coordinate form), asked after
// it; place: the window, page and job the message names in place of the field's place.
void takeRule(QLineEdit* edit, const QString& key, std::function<QString(const QString&)> extra = {},
              std::function<QString()> place = {});
// An editable list box: its edit.
void takeRule(QComboBox* box, const QString& key, std::function<QString(const QString&)> extra = {},
              std::function<QString()> place = {});

// Whether an editable list box holds a text its rule takes (none that leaving it would
// refuse); true for a box without a rule.
bool holdsTakenText(const QComboBox* box);

// An editable list box that takes only its items (the sources of a run, listed as they are
// found): they are its rule's choices.
void takeItems(QComboBox* box);
