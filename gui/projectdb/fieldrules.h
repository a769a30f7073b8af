#pragma once
// The one table of what each value a field edits reads where it goes: a run-base or
// plant-base column, or a keyword of a job file the program writes (AERMET, AERMAP, SCREEN3,
// AERPLOT) or of its settings. The data-aware fields and the grid cells take their rule from
// it, the windows' own fields name theirs, and the input writers check stored values against
// it, so a number the model would refuse is refused where it is typed and never reaches its
// input file.

#include "columnrule.h"

#include <QMetaType>
#include <QString>

#include <optional>

class QObject;

// The rule of key: "<table>.<COLUMN>" for a column of the run base or the plant base
// ("source.HT", "plant.bckval.MON1"), "<file>.<keyword>" for a job file's value
// ("aermap.FLAGPOLE"). A column's kind and size are what its create script declares
// (declared); the table adds the range and the choices its keyword reads, and the kind where
// a text column holds a number, and marks a value the writers need (an emptied field is then
// refused, as one of a NOT NULL column). A numbered column of a series (QFACT17) takes its
// series' rule.
ColumnRule fieldRule(const QString& key, const ColumnRule& declared = {});

// The key of a source's column for a source of type: "source.XLEN/AREA" where the column's
// rule is the type's own (an AREA's sides are not negative, a LINE's end is any number),
// else "source.XLEN".
QString sourceColumnKey(const QString& type, const QString& column);

// Whether the table names key (a job file's value has no declared type to fall back on).
bool hasFieldRule(const QString& key);

// The key of a column of table: "<table>.<COLUMN>".
QString columnKey(const QString& table, const QString& column);

// A field carries the rule it takes, so that whoever looks at a window's fields (a test
// sweeping every field) finds each one's rule.
void setFieldRuleOf(QObject* field, const ColumnRule& rule);
std::optional<ColumnRule> fieldRuleOf(const QObject* field);

// What a typed text would be stored as under key's rule, or its refusal (fieldInput).
FieldInput ruledInput(const QString& key, const QString& text, const ColumnRule& declared = {});

Q_DECLARE_METATYPE(ColumnRule)
