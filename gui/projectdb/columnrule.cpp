/*
 * Builds a column's rule from its declared type and tests typed texts against such rules.
 * columnRules reads a table's columns from SQLite and hands each type to columnRuleOf. fieldInput
 * branches on the rule's kind: a number must survive as a double and then lie in the range, while
 * a text passes the control character, size and choice checks in that order. shownValue goes the
 * other way, from stored value to shown text.
 */
#include "columnrule.h"

#include "common/controltext.h"
#include "common/numbertext.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>

ColumnRule columnRuleOf(const QString& declaredType)
{
    // The groups are name, size or precision, and scale: "numeric(8, 2)" gives "numeric", 8 and 2.
    // Each part may be missing, so an empty declaration still matches, with an empty name.
    static const QRegularExpression kType(R"(^\s*\[?([A-Za-z ]*)\]?\s*(?:\(\s*(\d+)(?:\s*,\s*(\d+))?)?)");
    const QRegularExpressionMatch match = kType.match(declaredType);
    const QString name = match.captured(1).trimmed().toLower();
    // A missing size, as in "text" or "nvarchar(max)", reads as 0, which means no limit.
    if (name.contains("char") || name == "text") {
        return {ColumnKind::Text, match.captured(2).toInt()};
    }
    if (name.contains("int")) {
        return {ColumnKind::Integer};
    }
    if (name == "numeric" || name == "decimal" || name == "real" || name == "float"
        || name == "double") {
        // Only the scale is kept: numeric(8, 2) gives 2 decimals, numeric(8) gives -1.
        return {ColumnKind::Float, 0, match.captured(3).isEmpty() ? -1 : match.captured(3).toInt()};
    }
    if (name == "bit" || name.startsWith("bool")) {
        return {ColumnKind::Boolean};
    }
    if (name.startsWith("date") || name == "timestamp") {
        return {ColumnKind::DateTime};
    }
    return {};
}

QHash<QString, ColumnRule> columnRules(const QSqlDatabase& database, const QString& table)
{
    // Without a dot indexOf gives -1, so mid(0) takes the whole name and the schema is main.
    const qsizetype dot = table.indexOf('.');
    QSqlQuery query(database);
    query.prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?, ?)");
    query.addBindValue(table.mid(dot + 1));
    query.addBindValue(dot < 0 ? QString("main") : table.left(dot));
    QHash<QString, ColumnRule> rules;
    if (query.exec()) {
        while (query.next()) {
            ColumnRule rule = columnRuleOf(query.value(1).toString());
            // A key the table numbers itself (INTEGER PRIMARY KEY) takes no value typed.
            rule.isRequired = query.value(2).toBool() && query.value(3).toInt() == 0;
            rules.insert(query.value(0).toString().toUpper(), rule);
        }
    }
    return rules;
}

namespace {

FieldInput refused(const QString& text, const QString& what)
{
    return {{}, "'" + text + "' is not a valid " + what};
}

// A number is stored as a double: a text whose double would not show the digits typed is
// refused, never stored as another number.
QString heldRefusal(const QString& text, double number)
{
    if (isHeldAsTyped(text, number)) {
        return {};
    }
    // A double keeps any 15 significant digits except close to 0, so a shorter text that was not
    // held can only have lost digits there.
    if (significantDigits(text) > 15) {
        return "'" + text + "' cannot be stored as typed: a number holds at most 15 significant digits";
    }
    return "'" + text + "' is too near 0 to be stored as typed";
}

// A number read from a text, or the refusal of the text.
FieldInput numberInput(const ColumnRule& rule, const QString& text, const QVariant& number)
{
    // Integers take this double test too, though a qlonglong could hold more digits. The range is
    // tested only for a number that is held.
    QString refusal = heldRefusal(text, number.toDouble());
    if (refusal.isEmpty()) {
        refusal = rangeRefusal(rule, text, number.toDouble());
    }
    return refusal.isEmpty() ? FieldInput{number, {}} : FieldInput{{}, refusal};
}

} // namespace

QString rangeRefusal(const ColumnRule& rule, const QString& text, double number)
{
    // Both bounds belong to the range unless isMinimumRefused is set: with minimum 0, a 0 passes
    // without the flag and is refused with it. A bound not set refuses nothing.
    const bool isBelow = rule.minimum && (number < *rule.minimum || (rule.isMinimumRefused && number == *rule.minimum));
    const bool isAbove = rule.maximum && number > *rule.maximum;
    if (!isBelow && !isAbove) {
        return {};
    }
    const auto shown = [](double bound) { return QString::number(bound, 'g', 15); };
    if (rule.minimum && rule.maximum && rule.isMinimumRefused) {
        return "'" + text + "' is not above " + shown(*rule.minimum) + " and at most " + shown(*rule.maximum);
    }
    // With 1 to 12 and the meaning "a month", 13 gives "'13' is not a month: 1 to 12".
    if (rule.minimum && rule.maximum) {
        return rule.meaning.isEmpty()
            ? "'" + text + "' is not between " + shown(*rule.minimum) + " and " + shown(*rule.maximum)
            : "'" + text + "' is not " + rule.meaning + ": " + shown(*rule.minimum) + " to " + shown(*rule.maximum);
    }
    // Only one bound is set from here on, as rules with both have returned; a meaning then
    // replaces the bound in the message.
    if (!rule.meaning.isEmpty()) {
        return "'" + text + "' is not " + rule.meaning;
    }
    if (isAbove) {
        return "'" + text + "' is above " + shown(*rule.maximum);
    }
    if (rule.isMinimumRefused) {
        return "'" + text + "' is not above " + shown(*rule.minimum);
    }
    return *rule.minimum == 0 ? "'" + text + "' is negative" : "'" + text + "' is below " + shown(*rule.minimum);
}

QString numberListRefusal(const QString& text, const ColumnRule& item)
{
    // Runs of blanks count as one separator and an empty text passes. "10  2x 30" stops at "2x",
    // the first part refused.
    for (const QString& part : text.split(' ', Qt::SkipEmptyParts)) {
        if (const QString refusal = fieldInput(item, part).error; !refusal.isEmpty()) {
            return refusal + ": numbers separated by blanks";
        }
    }
    return {};
}

QString choiceRefusal(const QString& text, const QStringList& choices)
{
    if (choices.contains(text)) {
        return {};
    }
    QStringList named;
    for (const QString& choice : choices) {
        if (!choice.trimmed().isEmpty()) {
            named << choice;
        }
    }
    return "'" + text + "' is not one of " + named.join(", ");
}

FieldInput fieldInput(const ColumnRule& rule, const QString& text, const QString& field)
{
    // An emptied field is NULL; a text of blanks is a value of its own (a list's blank item).
    const QString trimmed = text.trimmed();
    // Accepted NULL and a refusal both carry a null value, so callers must look at error to tell
    // them apart.
    if (text.isEmpty() || (rule.kind != ColumnKind::Text && trimmed.isEmpty())) {
        return rule.isRequired ? FieldInput{{}, kValueNeeded} : FieldInput{};
    }
    bool isNumber = false;
    switch (rule.kind) {
    case ColumnKind::Integer: {
        // Whole numbers only: "12.5" and a number beyond 64 bits both leave isNumber false.
        const qlonglong number = trimmed.toLongLong(&isNumber);
        return isNumber ? numberInput(rule, trimmed, number) : refused(text, "integer value");
    }
    case ColumnKind::Float: {
        const double number = trimmed.toDouble(&isNumber);
        if (!isNumber || !std::isfinite(number)) {
            return refused(text, "floating point value");
        }
        return numberInput(rule, trimmed, number);
    }
    case ColumnKind::Boolean: {
        const QString lower = trimmed.toLower();
        if (lower == "1" || lower == "true" || lower == "0" || lower == "false") {
            return {lower == "1" || lower == "true", {}};
        }
        return refused(text, "boolean value");
    }
    case ColumnKind::DateTime: {
        // "2024-05-01 10:30" is parsed as "2024-05-01T10:30", but the value returned is the
        // trimmed text with its blank.
        const QDateTime when = QDateTime::fromString(QString(trimmed).replace(' ', 'T'), Qt::ISODate);
        return when.isValid() ? FieldInput{trimmed, {}} : refused(text, "date and time");
    }
    case ColumnKind::Text:
        break;
    }
    // Text columns reach the model programs' inputs, where a line end would add lines.
    if (hasControlCharacter(text)) {
        return {{}, controlCharacterMessage(field.isEmpty() ? QString("The text") : field)};
    }
    if (rule.size > 0 && text.size() > rule.size) {
        return {{}, QString("'%1' is longer than %2 characters").arg(text).arg(rule.size)};
    }
    if (!rule.choices.isEmpty()) {
        if (const QString refusal = choiceRefusal(text, rule.choices); !refusal.isEmpty()) {
            return {{}, refusal};
        }
    }
    return {text, {}};
}

QString shownValue(const QVariant& value, const ColumnRule& rule)
{
    if (value.isNull()) {
        return {};
    }
    if (rule.kind == ColumnKind::Float || rule.kind == ColumnKind::Integer) {
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        // A text in a number column that is no number falls through and is shown as stored.
        if (isNumber) {
            return cellNumberText(number, rule.decimals);
        }
    }
    return value.toString();
}
