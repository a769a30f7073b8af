#include "keywordvalue.h"

#include "projectdb/columnrule.h"

#include <QRegularExpression>

namespace {

// As AERMET reads a coordinate: digits and a decimal point ending in one hemisphere letter,
// within the degrees of its kind.
QString coordinateRefusal(const QString& text, const QString& letters, double largest,
                          const QString& example)
{
    static const QRegularExpression form(R"(^[0-9.]+([NSEW])$)");
    const QRegularExpressionMatch match = form.match(text);
    bool isNumber = false;
    const double degrees = match.hasMatch() ? match.captured().chopped(1).toDouble(&isNumber) : 0.0;
    if (isNumber && letters.contains(match.captured(1)) && degrees <= largest) {
        return {};
    }
    const QString kind = letters == "NS" ? "latitude" : "longitude";
    return "'" + text + "' is not a valid " + kind + ": degrees up to " + QString::number(largest)
        + ", then " + letters[0] + " or " + letters[1] + " (" + example + ")";
}

} // namespace

QString keywordValueRefusal(KeywordValue kind, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    switch (kind) {
    case KeywordValue::Real:
        return fieldInput({ColumnKind::Float}, text).error;
    case KeywordValue::Integer:
        return fieldInput({ColumnKind::Integer}, text).error;
    case KeywordValue::Latitude:
        return coordinateRefusal(trimmed, "NS", 90, "42.70N");
    case KeywordValue::Longitude:
        return coordinateRefusal(trimmed, "EW", 180, "73.83W");
    case KeywordValue::Frequency:
        break;
    }
    const bool isFrequency = trimmed == "ANNUAL" || trimmed == "SEASONAL" || trimmed == "MONTHLY";
    return isFrequency ? QString() : "'" + text + "' is not ANNUAL, SEASONAL or MONTHLY";
}

QString keywordValueProblem(const QString& where, KeywordValue kind, const QString& text)
{
    const QString refusal = keywordValueRefusal(kind, text);
    return refusal.isEmpty() ? QString() : where + ": " + refusal;
}
