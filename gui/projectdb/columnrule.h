#pragma once
// What a table column can hold, from the type its create script declares (nvarchar(68),
// numeric(8, 2), INT, bit, datetime), and the check of a typed text against it. SQLite keeps
// whatever it is given, so this check is what keeps letters out of number columns and a
// title within its column's size.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QSqlDatabase;

enum class ColumnKind { Text, Integer, Float, Boolean, DateTime };

struct ColumnRule
{
    ColumnKind kind = ColumnKind::Text;
    int size = 0; // characters a text column holds; 0 for no limit
    int decimals = -1; // the scale a number column declares (numeric(10, 1): 1); -1 for none
    // Where the model's keyword has a range (a flagpole height is not negative, a month is 1
    // to 12): the least and the greatest number it reads, and whether the least is itself
    // refused (a diameter above 0).
    std::optional<double> minimum = {};
    std::optional<double> maximum = {};
    bool isMinimumRefused = false;
    // What a number in the range is, for the refusal of one outside it ("a month").
    QString meaning = {};
    // The only texts the keyword reads, where it reads words; empty for any.
    QStringList choices = {};
    // The column is declared NOT NULL: an emptied field has nothing to store.
    bool isRequired = false;
};

ColumnRule columnRuleOf(const QString& declaredType);

// The rules of a table's columns by upper-case column name; "plant.<table>" reads the
// attached plant base. Empty when the table cannot be read.
QHash<QString, ColumnRule> columnRules(const QSqlDatabase& database, const QString& table);

// Why an emptied field of a NOT NULL column is refused.
inline const QString kValueNeeded = QStringLiteral("a value is needed here");

// A typed text as the value to store, or the message that refuses it: a number its double
// would not give back as typed (isHeldAsTyped: more than 15 significant digits), a number
// outside the rule's range and a text none of its choices are refused too. An empty text, and
// a blank one for a column other than text, is NULL. A text holding a line end or another
// control character is refused with field named ("The text" when none is given).
struct FieldInput
{
    QVariant value;
    QString error; // empty when the text is accepted
};
FieldInput fieldInput(const ColumnRule& rule, const QString& text, const QString& field = {});

// A stored value as a field or a grid cell shows it: a number of a number column as
// cellNumberText gives it with the column's decimals, whatever type SQLite handed back, so a
// field left with Enter writes back what it shows; NULL as nothing.
QString shownValue(const QVariant& value, const ColumnRule& rule);

// The refusal of text where a keyword reads numbers separated by blanks (grid points, sector
// directions); empty when every part is a number item accepts.
QString numberListRefusal(const QString& text, const ColumnRule& item = {.kind = ColumnKind::Float});

// The refusal of a number outside rule's range; empty when it lies inside.
QString rangeRefusal(const ColumnRule& rule, const QString& text, double number);

// The refusal of text where a keyword reads only the choices (blank ones are not named);
// empty when text is one of them.
QString choiceRefusal(const QString& text, const QStringList& choices);
