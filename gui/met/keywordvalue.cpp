#include "keywordvalue.h"

#include "common/controltext.h"
#include "projectdb/fieldrules.h"

#include <QHash>
#include <QRegularExpression>

#include <functional>

namespace {

// As AERMET reads a coordinate: digits and a decimal point ending in one hemisphere letter,
// within the degrees of its kind.
QString coordinateRefusal(const QString& text, const QString& letters, double largest,
                          const QString& example)
{
    static const QRegularExpression form(R"(^[0-9.]+([NSEW])$)");
    const QRegularExpressionMatch match = form.match(text.trimmed());
    bool isNumber = false;
    const double degrees = match.hasMatch() ? match.captured().chopped(1).toDouble(&isNumber) : 0.0;
    if (isNumber && letters.contains(match.captured(1)) && degrees <= largest) {
        return {};
    }
    const QString kind = letters == "NS" ? "latitude" : "longitude";
    return "'" + text.trimmed() + "' is not a valid " + kind + ": degrees up to " + QString::number(largest)
        + ", then " + letters[0] + " or " + letters[1] + " (" + example + ")";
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

QString versionRefusal(const QString& text)
{
    static const QRegularExpression plain("^[A-Za-z0-9]+$");
    return plain.match(text).hasMatch() ? QString() : "'" + text + "' is not a version: letters and digits (A24142)";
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

// SITE_CHAR reads any Bowen ratio but AERMET's missing value.
QString bowenRefusal(const QString& text)
{
    return text.trimmed().toDouble() == -999.0 ? "'" + text + "' is AERMET's missing value, not a Bowen ratio"
                                               : QString();
}

// The audit grid marks a variable audited, or left out of the missing-value report, by a "v".
QString markRefusal(const QString& text)
{
    return text.trimmed().toUpper() == "V" ? QString() : "'" + text + "' is not v or empty";
}

using Form = std::function<QString(const QString&)>;

const QHash<QString, Form>& forms()
{
    static const QHash<QString, Form> kForms{
        {"aermet.LATITUDE", [](const QString& text) { return coordinateRefusal(text, "NS", 90, "42.70N"); }},
        {"aermet.LONGITUDE", [](const QString& text) { return coordinateRefusal(text, "EW", 180, "73.83W"); }},
        {"aermet.SITEID", stationIdRefusal},
        {"aermet.RUNFILE", fileNameRefusal},
        {"aermet.DATA", fileNameRefusal},
        {"aermet.ASOS1MIN", fileNameRefusal},
        {"aermet.AERSURF", fileNameRefusal},
        {"aermet.MODEL", versionRefusal},
        {"aermet.FORMAT", formatRefusal},
        {"aermet.READ", variablesRefusal},
        {"aermet.BOWEN", bowenRefusal},
        {"aermet.AUDIT", markRefusal},
        {"aermet.NO_MISSING", markRefusal},
    };
    return kForms;
}

} // namespace

QString keywordFormRefusal(const QString& key, const QString& text)
{
    if (hasControlCharacter(text)) {
        return "'" + visibleLine(text) + "' holds a line end or another control character";
    }
    const Form form = forms().value(key);
    return text.trimmed().isEmpty() || !form ? QString() : form(text);
}

QString keywordValueRefusal(const QString& key, const QString& text)
{
    const QString refusal = fieldInput(fieldRule(key), text).error;
    return refusal.isEmpty() ? keywordFormRefusal(key, text) : refusal;
}

QString keywordValueProblem(const QString& where, const QString& key, const QString& text)
{
    const QString refusal = keywordValueRefusal(key, text);
    return refusal.isEmpty() ? QString() : where + ": " + refusal;
}
