#include "keywordvalue.h"

#include "common/controltext.h"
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

// A number of the kind within its bounds (AERMET refuses the job otherwise).
QString boundedRefusal(ColumnKind kind, const QString& text, double lowest, double highest)
{
    const FieldInput input = fieldInput({kind}, text);
    if (!input.error.isEmpty()) {
        return input.error;
    }
    const double value = input.value.toDouble();
    if (value < lowest || value > highest) {
        return "'" + text + "' is not between " + QString::number(lowest) + " and " + QString::number(highest);
    }
    return {};
}

QString stationIdRefusal(const QString& text)
{
    static const QRegularExpression oneWord(R"(^[^\s,'"/]{1,8}$)");
    return oneWord.match(text).hasMatch()
        ? QString()
        : "'" + text + "' is not a station id: one word of up to 8 letters or digits";
}

// Fields of a line are separated by blanks or commas and a name between quotes is one
// field: a name is written quoted when it holds a blank, so a quote in it would end it.
QString fileNameRefusal(const QString& text)
{
    if (text.contains('"') || text.contains('\'')) {
        return "'" + text + "' is not a file name AERMET reads: it holds a quote";
    }
    return {};
}

QString formatRefusal(const QString& text)
{
    const QString format = text.trimmed();
    if (format.compare("FREE", Qt::CaseInsensitive) == 0) {
        return {};
    }
    const bool isEnclosed = format.startsWith('(') && format.endsWith(')');
    if (!isEnclosed || format.count('(') != format.count(')')) {
        return "'" + text + "' is not a Fortran format: FREE, or its items between matching parentheses, "
                            "such as (4(I2,1X))";
    }
    return {};
}

// The variables AERMET 24142 reads from an onsite data file: the single ones, and those of
// each height, named by two letters and the height's number (TT01).
const QStringList kOnsiteSingle{"OSDY", "OSMO", "OSYR", "OSHR", "OSMN", "HFLX", "LFLX", "USTR", "MHGT",
                                "ZOHT", "SAMT", "PAMT", "INSO", "NRAD", "DT01", "DT02", "DT03", "VPTG",
                                "MOBL", "WSTR", "ALBD", "BOWN", "PRCP", "SLVP", "PRES", "CLHT", "TSKC",
                                "TSEA", "ZDEP", "HWAV", "TWAV", "RDOW"};
const QStringList kOnsiteLevels{"HT", "SA", "SE", "SV", "SW", "SU", "TT", "WD", "WS", "VV", "DP", "RH", "V1", "V2"};

bool isOnsiteVariable(const QString& name)
{
    if (kOnsiteSingle.contains(name)) {
        return true;
    }
    bool isNumber = false;
    const int level = name.mid(2).toInt(&isNumber);
    return name.size() == 4 && kOnsiteLevels.contains(name.left(2)) && isNumber && level >= 1 && level <= 50;
}

QString variablesRefusal(const QString& text)
{
    for (const QString& word : text.toUpper().split(' ', Qt::SkipEmptyParts)) {
        if (!isOnsiteVariable(word)) {
            return "'" + word + "' is not an onsite variable AERMET reads (OSYR, TT01, WS01, ...)";
        }
    }
    return {};
}

} // namespace

QString keywordValueRefusal(KeywordValue kind, const QString& text)
{
    if (hasControlCharacter(text)) {
        return "'" + visibleLine(text) + "' holds a line end or another control character";
    }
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
        return choiceRefusal({"ANNUAL", "SEASONAL", "MONTHLY"}, text);
    case KeywordValue::TimeOffset:
        return boundedRefusal(ColumnKind::Integer, text, -12, 12);
    case KeywordValue::Sectors:
        return boundedRefusal(ColumnKind::Integer, text, 1, 12);
    case KeywordValue::ObservationsPerHour:
        return boundedRefusal(ColumnKind::Integer, text, 1, 12);
    case KeywordValue::SpeedThreshold:
        return boundedRefusal(ColumnKind::Float, text, 0, 1);
    case KeywordValue::StationId:
        return stationIdRefusal(text);
    case KeywordValue::FileName:
        return fileNameRefusal(text);
    case KeywordValue::Text:
        return {};
    case KeywordValue::Version: {
        static const QRegularExpression plain("^[A-Za-z0-9]+$");
        return plain.match(text).hasMatch() ? QString() : "'" + text + "' is not a version: letters and digits (A24142)";
    }
    case KeywordValue::Format:
        return formatRefusal(text);
    case KeywordValue::OnsiteVariables:
        break;
    }
    return variablesRefusal(text);
}

QString keywordValueProblem(const QString& where, KeywordValue kind, const QString& text)
{
    const QString refusal = keywordValueRefusal(kind, text);
    return refusal.isEmpty() ? QString() : where + ": " + refusal;
}

QString choiceRefusal(const QStringList& words, const QString& text)
{
    QStringList offered = words;
    offered.removeAll(QString());
    if (text.isEmpty() || offered.contains(text)) {
        return {};
    }
    const QString last = offered.takeLast();
    return "'" + text + "' is not " + (offered.isEmpty() ? last : offered.join(", ") + " or " + last);
}
