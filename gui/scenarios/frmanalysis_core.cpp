#include "frmanalysis_core.h"

#include "common/numbertext.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QVariant>

#include <array>
#include <optional>

namespace {

constexpr int kMostPeriodsForAll = 24;

struct Stamp
{
    int year = 0, month = 0, day = 0, hour = 0;
    qint64 number() const { return qint64(year) * 1000000 + month * 10000 + day * 100 + hour; }
};

std::optional<int> wholeNumber(const QString& text)
{
    bool isNumber = false;
    const int value = text.trimmed().toInt(&isNumber);
    return isNumber ? std::optional<int>(value) : std::nullopt;
}

// Two-digit years of the run: below 50 is 20yy, else 19yy.
int fullYear(int twoDigits)
{
    return twoDigits < 50 ? 2000 + twoDigits : 1900 + twoDigits;
}

std::optional<Stamp> runStamp(const QSqlRecord& run, const char* year, const char* month, const char* day,
                              const char* hour)
{
    const auto y = wholeNumber(run.value(year).toString());
    const auto m = wholeNumber(run.value(month).toString());
    const auto d = wholeNumber(run.value(day).toString());
    const auto h = wholeNumber(run.value(hour).toString());
    if (!y || !m || !d || !h) {
        return std::nullopt;
    }
    return Stamp{fullYear(*y), *m, *d, *h};
}

// Hours from one stamp to the other; hour 24 is the end of its day.
qint64 hoursBetween(const Stamp& from, const Stamp& to)
{
    const QDateTime a(QDate(from.year, from.month, from.day), QTime(0, 0), Qt::UTC);
    const QDateTime b(QDate(to.year, to.month, to.day), QTime(0, 0), Qt::UTC);
    return a.secsTo(b) / 3600 + to.hour - from.hour;
}

QString periodProblem(const Stamp& start, const Stamp& end, const Stamp& first, const Stamp& last)
{
    struct Check { bool isWrong; const char* message; };
    const Check checks[] = {
        {start.year < first.year || start.year > last.year, "\nStart year beyond available data."},
        {end.year < first.year || end.year > last.year, "\nEnd year beyond available data."},
        {start.month < 1 || start.month > 12, "\nIncorrect specification for starting month"},
        {end.month < 1 || end.month > 12, "\nIncorrect specification for ending month"},
        {start.day < 1 || start.day > 31, "\nIncorrect specification for starting day"},
        {end.day < 1 || end.day > 31, "\nIncorrect specification for ending day"},
        {start.hour < 1 || start.hour > 24, "\nIncorrect specification for starting hour"},
        {end.hour < 1 || end.hour > 24, "\nIncorrect specification for ending hour"},
        {end.number() < start.number(), "\nEnd of period is before start."},
        {start.number() < first.number() || end.number() > last.number(), "\nRequested period is not available."},
    };
    for (const Check& check : checks) {
        if (check.isWrong) {
            return QString::fromLatin1(check.message);
        }
    }
    return {};
}

} // namespace

QString analysisOutputName(const QString& fileText)
{
    const QString name = QFileInfo(QString(fileText.trimmed()).replace('\\', '/')).fileName();
    if (name.isEmpty()) {
        return "sruns/anltmp.dat";
    }
    const qsizetype dot = name.lastIndexOf('.');
    return "sruns/" + (dot > 0 ? name.left(dot) : name) + ".dat";
}

AnalysisLines analysisControlLines(const AnalysisSpec& spec, const QString& baseFile, const QString& outputName,
                                   const QSqlRecord& run)
{
    const auto refuse = [](const QString& problem) { return AnalysisLines{{}, problem}; };
    const std::array<QString, 8> fields = {spec.startYear, spec.startMonth, spec.startDay, spec.startHour,
                                           spec.endYear,   spec.endMonth,   spec.endDay,   spec.endHour};
    std::array<int, 8> values{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto value = wholeNumber(fields[i]);
        if (!value) {
            return refuse("\nError in specifying PERIOD '" + fields[i] + "' is not a valid integer value");
        }
        values[i] = *value;
    }
    const Stamp start{values[0], values[1], values[2], values[3]};
    const Stamp end{values[4], values[5], values[6], values[7]};
    const auto first = runStamp(run, "STRTYR", "STMON", "STDAY", "STHOUR");
    const auto last = runStamp(run, "ENDYR", "ENDMON", "ENDDAY", "ENDHOUR");
    if (!first || !last) {
        return refuse("\nThe run's modelled period is not complete.");
    }
    if (const QString problem = periodProblem(start, end, *first, *last); !problem.isEmpty()) {
        return refuse(problem);
    }
    // Divided by below, and the analyser reads it as the PERIOD line's third number.
    const auto averaging = wholeNumber(spec.averaging);
    if (!averaging || *averaging < 1) {
        return refuse("\nError in specifying PERIOD: the averaging time must be a whole number of hours above 0");
    }
    QStringList lines{"BASEFILE " + baseFile, "OUTPUT " + outputName,
                      "PERIOD " + QString::number(start.number()) + " " + QString::number(end.number()) + " "
                          + QString::number(*averaging)};
    const bool isFrequency = spec.calculation == "Frequency" || spec.calculation == "FREQUENCY";
    if (spec.calculation.isEmpty()) {
        lines << "CALCMETHOD Values";
    } else if (isFrequency && spec.threshold.isEmpty()) {
        return refuse("\nFrequency calculation requires threshold.");
    } else if (isFrequency && spec.receptors == "ALL") {
        return refuse("\nFrequency calculation cannot be done for all receptors");
    } else {
        lines << "CALCMETHOD " + spec.calculation + (isFrequency ? " " + spec.threshold : QString());
    }
    if (spec.receptors == "ALL") {
        // Periods by the hours between the stamps: two adjacent hours across midnight are one.
        if (hoursBetween(start, end) / *averaging > kMostPeriodsForAll) {
            return refuse("\n\nA maximum of 24 periods can be requested for ALL receptors");
        }
        lines << "RECEPTORS ALL";
    } else if (!spec.receptors.isEmpty()) {
        if (spec.isSelected) {
            lines << "RECEPTORS " + spec.receptors;
        }
    } else {
        bool isX = false;
        bool isY = false;
        const double x = spec.locationX.toDouble(&isX);
        const double y = spec.locationY.toDouble(&isY);
        if (spec.locationX.isEmpty() || spec.locationY.isEmpty()) {
            return refuse("\nPlease specify receptors");
        }
        if (!isX || !isY) {
            return refuse("\nThe location is not a number");
        }
        lines << "RECEPTORINT " + Format("%10.2f", {x}) + " " + Format("%10.2f", {y}) + " "
                + (spec.method.isEmpty() ? QString("Nearest Receptor") : spec.method);
    }
    lines << "END";
    return {lines, {}};
}
