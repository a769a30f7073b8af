/*
 * Turns the analysis settings into the keyword lines the analyser reads, reads saved lines back
 * into settings, and words the messages about refused input and incomplete results. A run goes
 * through analysisControlLines and a saved analysis through savedAnalysisLines; both check the
 * texts and the period first, then share finished() for the calculation and receptor lines. The
 * run path also needs the hours the base run modelled, which modelledPeriod takes from the run's
 * row or, failing that, from its met file. Refusals come back as a problem text with no lines, so
 * a caller must look at the problem before it uses the lines. No state is kept between calls.
 */
#include "analysisdialog_core.h"

#include "common/calendaryear.h"
#include "common/controltext.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "met/meteorologypage_core.h"
#include "projectdb/columnrule.h"
#include "projectdb/textfields.h"
#include "runs/runperiod.h"
#include "scenarioinput/scenarioinputwriter.h"
#include "scenariopage_core.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <array>

namespace {

// The limit itself is allowed: 24 periods pass and 25 are refused. The message in addReceptors
// spells the number out, so the two change together.
constexpr int kMostPeriodsForAll = 24;

using Stamp = HourStamp;

// Holds the numbers as typed. periodOf does not check their ranges, so a Period may carry month 13
// until fieldProblem has seen it.
struct Period
{
    Stamp start, end;
};

// Blanks around the number are dropped and leading zeros are read as decimal, so " 08 " gives 8.
// Empty text, "1.5" and a number too large for an int all give nothing.
std::optional<int> wholeNumber(const QString& text)
{
    bool isNumber = false;
    const int value = text.trimmed().toInt(&isNumber);
    return isNumber ? std::optional<int>(value) : std::nullopt;
}

QString notInteger(const QString& text)
{
    return "'" + text + "' is not a valid integer value";
}

// The eight period fields, start year to end hour.
std::array<QString, 8> periodParts(const AnalysisSettings& spec)
{
    // Other code counts on this order: periodOf fills its stamps by position, and
    // missingPeriodPart returns the position as a field index. withModelledPeriod keeps its own
    // list of pointers, which must stay in the same order.
    return {spec.startYear, spec.startMonth, spec.startDay, spec.startHour,
            spec.endYear,   spec.endMonth,   spec.endDay,   spec.endHour};
}

bool isEmptyPart(const QString& part)
{
    return part.trimmed().isEmpty();
}

// The eight period fields as numbers; the conversion error of the first that is not one.
std::optional<Period> periodOf(const AnalysisSettings& spec, QString& error)
{
    const std::array<QString, 8> fields = periodParts(spec);
    std::array<int, 8> values{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto value = wholeNumber(fields[i]);
        if (!value) {
            error = notInteger(fields[i]);
            return std::nullopt;
        }
        values[i] = *value;
    }
    // The years stay as typed, with no century added, unlike the years that pass through stampOf.
    return Period{{values[0], values[1], values[2], values[3]}, {values[4], values[5], values[6], values[7]}};
}

// Year, month, day and hour texts (the run's fields, or a surface file's line stamp); years of
// two digits below 50 are this century's.
std::optional<Stamp> stampOf(const std::array<QString, 4>& texts)
{
    std::array<int, 4> values{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto value = wholeNumber(texts[i]);
        if (!value) {
            return std::nullopt;
        }
        values[i] = *value;
    }
    return Stamp{widenedYear(values[0], 49), values[1], values[2], values[3]};
}

// firstColumn is 0 for the start of the run's period and 4 for its end. A null or blank column
// reads as empty text, which is no number, so the whole stamp is then missing.
std::optional<Stamp> runStamp(const QSqlRecord& run, std::size_t firstColumn)
{
    std::array<QString, 4> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = run.value(kPeriodColumns[firstColumn + i]).toString();
    }
    return stampOf(texts);
}

std::optional<Stamp> lineStamp(const QString& yearMonthDayHour)
{
    // Splitting at each single blank keeps empty fields, so two blanks in a row give five fields
    // and the stamp is refused rather than shifted.
    const QStringList fields = yearMonthDayHour.split(' ');
    if (fields.size() != 4) {
        return std::nullopt;
    }
    return stampOf({fields[0], fields[1], fields[2], fields[3]});
}

// Hours from one stamp to the other; hour 24 is the end of its day.
qint64 hoursBetween(const Stamp& from, const Stamp& to)
{
    // UTC days all have 24 hours, so a change to or from summer time cannot alter the count. From
    // 1 January hour 24 to 2 January hour 1 the days differ by 24 hours, and 24 + 1 - 24 gives 1.
    const QDateTime a(QDate(from.year, from.month, from.day), QTime(0, 0), Qt::UTC);
    const QDateTime b(QDate(to.year, to.month, to.day), QTime(0, 0), Qt::UTC);
    return a.secsTo(b) / 3600 + to.hour - from.hour;
}

struct Check
{
    bool isWrong;
    const char* message;
};

// The order of the list decides which message is shown when several checks fail. The conditions
// have all been worked out before this is called, so none of them may rely on an earlier one
// having passed.
QString firstProblem(std::initializer_list<Check> checks)
{
    for (const Check& check : checks) {
        if (check.isWrong) {
            return QString::fromLatin1(check.message);
        }
    }
    return {};
}

// The field checks shared by a run and a saved analysis, after their year checks.
QString fieldProblem(const Stamp& start, const Stamp& end)
{
    return firstProblem({
        {start.month < 1 || start.month > 12, "\nIncorrect specification for starting month"},
        {end.month < 1 || end.month > 12, "\nIncorrect specification for ending month"},
        {start.day < 1 || start.day > 31, "\nIncorrect specification for starting day"},
        {end.day < 1 || end.day > 31, "\nIncorrect specification for ending day"},
        {start.hour < 1 || start.hour > 24, "\nIncorrect specification for starting hour"},
        {end.hour < 1 || end.hour > 24, "\nIncorrect specification for ending hour"},
    });
}

// The checks go from coarse to fine: years against the run's years, then each field's range, then
// the stamps as whole numbers. That way a wrong month is named as such and not reported as an
// unavailable period. Both ends are inclusive, so the run's full period passes, and so does a
// start equal to the end.
QString runPeriodProblem(const Period& period, const Stamp& first, const Stamp& last)
{
    const Stamp& start = period.start;
    const Stamp& end = period.end;
    QString problem = firstProblem({
        {start.year < first.year || start.year > last.year, "\nStart year beyond available data."},
        {end.year < first.year || end.year > last.year, "\nEnd year beyond available data."},
    });
    if (problem.isEmpty()) {
        problem = fieldProblem(start, end);
    }
    if (problem.isEmpty()) {
        problem = firstProblem({
            {end.number() < start.number(), "\nEnd of period is before start."},
            {start.number() < first.number() || end.number() > last.number(), "\nRequested period is not available."},
        });
    }
    return problem;
}

// A saved analysis is compared only with itself, never with the hours of a run. Start and end may
// be equal.
QString savedPeriodProblem(const Period& period)
{
    if (period.start.year > period.end.year) {
        return "\nStart year beyond available data.";
    }
    QString problem = fieldProblem(period.start, period.end);
    if (problem.isEmpty() && period.start.number() > period.end.number()) {
        problem = "\nRequested period is not available.";
    }
    return problem;
}

// The averaging time is text because the two callers differ: a run passes the number it has
// checked, a saved analysis passes what was typed.
QString periodLine(const Period& period, const QString& averaging)
{
    return "PERIOD " + QString::number(period.start.number()) + " " + QString::number(period.end.number()) + " "
        + averaging;
}

bool isFrequency(const QString& calculation)
{
    return calculation == "Frequency" || calculation == "FREQUENCY";
}

// The CALCMETHOD line; a run also refuses a frequency of all receptors.
bool addCalculation(const AnalysisSettings& spec, bool isRun, AnalysisLines& out)
{
    // An empty choice is not refused: the lines go on with Values, and the note tells the user so.
    // If a later step refuses the analysis, refused() drops this note.
    if (spec.calculation.isEmpty()) {
        out.note = "\nValues will be output";
        out.lines << "CALCMETHOD Values";
        return true;
    }
    // For other calculations the threshold is left out of the line, even when its field is filled.
    if (!isFrequency(spec.calculation)) {
        out.lines << "CALCMETHOD " + spec.calculation;
        return true;
    }
    if (spec.threshold.isEmpty()) {
        out.problem = "\nFrequency calculation requires threshold.";
        return false;
    }
    if (isRun && spec.receptors == "ALL") {
        out.problem = "\nFrequency calculation cannot be done for all receptors";
        return false;
    }
    out.lines << "CALCMETHOD " + spec.calculation + " " + spec.threshold;
    return true;
}

// The location line: a run writes the coordinates in the analyser's columns, a saved
// analysis as typed.
bool addLocation(const AnalysisSettings& spec, bool isRun, AnalysisLines& out)
{
    // Reached only when the receptor field is empty, so the location is the last way left to say
    // where to analyse; both coordinates are needed.
    if (spec.locationX.isEmpty() || spec.locationY.isEmpty()) {
        out.problem = "\nPlease specify receptors";
        return false;
    }
    QString x = spec.locationX;
    QString y = spec.locationY;
    if (isRun) {
        bool isX = false;
        bool isY = false;
        const double xValue = spec.locationX.toDouble(&isX);
        const double yValue = spec.locationY.toDouble(&isY);
        if (!isX || !isY) {
            out.problem = "\nThe location is not a number";
            return false;
        }
        // Two decimals, right-aligned in ten characters: 1234.5 becomes three blanks and
        // "1234.50".
        x = Format("%10.2f", {xValue});
        y = Format("%10.2f", {yValue});
    }
    out.lines << "RECEPTORINT " + x + " " + y + " " + (spec.method.isEmpty() ? QString("Nearest Receptor") : spec.method);
    return true;
}

// periodsForAll: the periods a run of all receptors would write (0 for a saved analysis).
bool addReceptors(const AnalysisSettings& spec, bool isRun, qint64 periodsForAll, AnalysisLines& out)
{
    // The receptor field comes before the location: coordinates are used only when that field is
    // empty. The limit on periods applies to ALL alone.
    if (spec.receptors == "ALL") {
        if (periodsForAll > kMostPeriodsForAll) {
            out.problem = "\n\nA maximum of 24 periods can be requested for ALL receptors";
            return false;
        }
        out.lines << "RECEPTORS ALL";
    } else if (!spec.receptors.isEmpty()) {
        if (spec.isSelected) {
            out.lines << "RECEPTORS " + spec.receptors;
        }
    } else {
        return addLocation(spec, isRun, out);
    }
    return true;
}

// Leaves the lines and the note empty, so nothing half built can be written by a caller that
// refuses on the problem.
AnalysisLines refused(const QString& problem, bool isError = false)
{
    return AnalysisLines{{}, problem, isError, {}};
}

// The analyser reads one keyword a line: a line end in a text would add lines.
QString specTextProblem(const AnalysisSettings& spec, const QString& baseFile, const QString& outputName)
{
    // The names are the ones the message gives the user. The eight period fields are not listed
    // because they reach the lines only as numbers, never as the typed text.
    return controlCharacterProblem({{"The base file", baseFile},
                                    {"File", outputName},
                                    {"Averaging", spec.averaging},
                                    {"Receptors", spec.receptors},
                                    {"Specified Location X", spec.locationX},
                                    {"Specified Location Y", spec.locationY},
                                    {"Interpolation Method", spec.method},
                                    {"Calculate", spec.calculation},
                                    {"Threshold", spec.threshold}});
}

// The keyword lines after the period, or the first problem.
AnalysisLines finished(const AnalysisSettings& spec, bool isRun, qint64 periodsForAll, AnalysisLines out)
{
    // The calculation line comes before the receptor line, and the second step is skipped when the
    // first fails, so the problem reported is the first one found. Lines gathered so far are
    // dropped with it.
    if (!addCalculation(spec, isRun, out) || !addReceptors(spec, isRun, periodsForAll, out)) {
        return refused(out.problem);
    }
    return out;
}

// The name with its extension (after the last dot of the last path element) replaced.
QString withExtension(const QString& name, const QString& extension)
{
    // The dot counts only when it follows the last separator: "runs.v2/base" has its dot in the
    // folder and becomes "runs.v2/base.dat", while "base.out" becomes "base.dat". With neither dot
    // nor separator both positions are -1, and the extension is just added.
    const qsizetype separator = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    const qsizetype dot = name.lastIndexOf('.');
    return (dot > separator ? name.left(dot) : name) + extension;
}

} // namespace

QString analysisOutputName(const QString& fileText)
{
    // Backslashes are turned first, as QFileInfo takes them for separators only on Windows. Any
    // folder typed is dropped: "C:\out\july.txt" gives "sruns/july.dat", and an empty text or one
    // ending in a separator gives "sruns/anltmp.dat".
    const QString name = QFileInfo(QString(fileText.trimmed()).replace('\\', '/')).fileName();
    return "sruns/" + withExtension(name.isEmpty() ? QString("anltmp") : name, ".dat");
}

// Zero and negative numbers are refused here, which lets analysisControlLines divide by the
// result.
std::optional<int> averagingHours(const QString& text)
{
    const auto hours = wholeNumber(text);
    return hours && *hours > 0 ? hours : std::nullopt;
}

QString averagingProblem()
{
    return "\nError in specifying PERIOD: the averaging time must be a whole number of hours above 0";
}

// Gives the first and last hour the run covers, from its own eight period columns if all are
// filled, else from the surface file. When problem is set, first and last have not been filled, so
// callers must test problem before using them.
ModelledPeriod modelledPeriod(const QSqlRecord& run, const QString& projectDir)
{
    // One blank column is enough for the run to count as having no period of its own.
    const bool hasPeriod = std::all_of(std::begin(kPeriodColumns), std::end(kPeriodColumns),
                                       [&run](const char* column) {
                                           return !run.value(column).toString().trimmed().isEmpty();
                                       });
    ModelledPeriod modelled;
    if (hasPeriod) {
        const auto first = runStamp(run, 0);
        const auto last = runStamp(run, 4);
        // All columns are filled at this point, so a missing stamp means that one of them is not a
        // whole number.
        if (!first || !last) {
            modelled.problem = "\nThe run's modelled period is not complete.";
            return modelled;
        }
        modelled.first = *first;
        modelled.last = *last;
        return modelled;
    }
    // Without a period the input has no STARTEND line: AERMOD modelled the whole met file.
    modelled.isWholeMetFile = true;
    const QString metFile = nativePath(projectDir, run.value("METFILE").toString().trimmed());
    const RunPeriodTexts texts = surfaceFilePeriod(metFile);
    const auto first = lineStamp(texts.start);
    const auto last = lineStamp(texts.end);
    // The problem text is tested too, so a reading that failed is refused even if both stamps
    // could be split into numbers.
    if (!first || !last || !texts.problem.isEmpty()) {
        modelled.problem = "\nThe run has no period of its own and models its whole met file, "
                           "whose first and last hours could not be read: " + metFile;
        return modelled;
    }
    modelled.first = *first;
    modelled.last = *last;
    return modelled;
}

// Fills the period only when all eight fields are blank. A period given in part comes back
// unchanged, so that missingPeriodPart can still point at the gap instead of typed values being
// overwritten.
AnalysisSettings withModelledPeriod(AnalysisSettings spec, const ModelledPeriod& modelled)
{
    if (!hasNoPeriod(spec) || !modelled.problem.isEmpty()) {
        return spec;
    }
    // These point into the function's own copy of the settings, so writing through them leaves the
    // caller's settings alone.
    const std::array<QString*, 8> fields = {&spec.startYear, &spec.startMonth, &spec.startDay,
                                            &spec.startHour, &spec.endYear,    &spec.endMonth,
                                            &spec.endDay,    &spec.endHour};
    const HourStamp& first = modelled.first;
    const HourStamp& last = modelled.last;
    const std::array<int, 8> values = {first.year, first.month, first.day, first.hour,
                                       last.year,  last.month,  last.day,  last.hour};
    // Positions 0 and 4 are the years and are written as they are; the other parts are padded to
    // two digits, so month 7 becomes "07".
    for (std::size_t i = 0; i < fields.size(); ++i) {
        *fields[i] = i % 4 == 0 ? QString::number(values[i]) : QString::asprintf("%02d", values[i]);
    }
    return spec;
}

// index is the field's position in periodParts. An empty field is accepted here, since a form may
// be only partly filled while it is being typed; missingPeriodPart finds the gaps later.
QString periodFieldRefusal(int index, const QString& text)
{
    if (text.trimmed().isEmpty()) {
        return {};
    }
    const auto value = wholeNumber(text);
    return value ? periodPartRefusal(index, *value) : notInteger(text);
}

QString receptorsRefusal(const QString& text)
{
    // Only blanks separate numbers here, so "1,2" is one word and is refused. An empty text gives
    // no words and is accepted, leaving the choice to the location fields.
    const QStringList numbers = text.split(' ', Qt::SkipEmptyParts);
    if (text.trimmed() == "ALL") {
        return {};
    }
    for (const QString& number : numbers) {
        const auto receptor = wholeNumber(number);
        if (!receptor || *receptor < 1) {
            return "'" + number + "' is not a receptor number: ALL, or receptor numbers separated by blanks";
        }
    }
    return {};
}

// Returns 0 for the start year up to 7 for the end hour, and nothing when all are filled. A form
// with no period at all also gives 0, so hasNoPeriod is needed to tell the two cases apart.
std::optional<int> missingPeriodPart(const AnalysisSettings& spec)
{
    const std::array<QString, 8> parts = periodParts(spec);
    const auto missing = std::find_if(parts.begin(), parts.end(), isEmptyPart);
    return missing == parts.end() ? std::nullopt : std::optional<int>(int(missing - parts.begin()));
}

bool hasNoPeriod(const AnalysisSettings& spec)
{
    const std::array<QString, 8> parts = periodParts(spec);
    return std::all_of(parts.begin(), parts.end(), isEmptyPart);
}

// Builds the complete input of a run, or a refusal from the first check that fails. The order
// matters: the texts must be free of line ends before they go into lines, and the modelled period
// must be known before the requested one is compared with it.
AnalysisLines analysisControlLines(const AnalysisSettings& spec, const QString& baseFile, const QString& outputName,
                                   const ModelledPeriod& modelled)
{
    if (const QString problem = specTextProblem(spec, baseFile, outputName); !problem.isEmpty()) {
        return refused(problem, true);
    }
    QString error;
    const auto period = periodOf(spec, error);
    if (!period) {
        return refused("\nError in specifying PERIOD " + error);
    }
    if (!modelled.problem.isEmpty()) {
        return refused(modelled.problem);
    }
    const QString problem = runPeriodProblem(*period, modelled.first, modelled.last);
    if (!problem.isEmpty()) {
        return refused(problem);
    }
    // Divided by below, and the analyser reads it as the PERIOD line's third number.
    const auto averaging = averagingHours(spec.averaging);
    if (!averaging) {
        return refused(averagingProblem());
    }
    // Periods by the hours between the stamps: two adjacent hours across midnight are one.
    const qint64 periodsForAll = hoursBetween(period->start, period->end) / *averaging;
    AnalysisLines out{{"BASEFILE " + baseFile, "OUTPUT " + outputName, periodLine(*period, QString::number(*averaging))},
                      {}, false, {}};
    out = finished(spec, true, periodsForAll, out);
    // END closes only a complete set of lines; after a refusal the lines stay empty.
    if (out.problem.isEmpty()) {
        out.lines << "END";
    }
    return out;
}

// Differs from a run's lines in several ways: the averaging time and coordinates are kept as
// typed, the output is named after the settings file with its folder kept, and no END line is
// added. Neither the run's modelled hours nor the averaging time is checked.
AnalysisLines savedAnalysisLines(const AnalysisSettings& spec, const QString& baseFile, const QString& specFileName)
{
    if (const QString problem = specTextProblem(spec, baseFile, specFileName); !problem.isEmpty()) {
        return refused(problem, true);
    }
    QString error;
    const auto period = periodOf(spec, error);
    if (!period) {
        return refused(error, true);
    }
    if (const QString problem = savedPeriodProblem(*period); !problem.isEmpty()) {
        return refused(problem);
    }
    // Zero periods keep the limit for ALL receptors from ever applying to a saved analysis.
    return finished(spec, false, 0,
                    {{"BASEFILE " + baseFile, "OUTPUT " + withExtension(specFileName, ".dat"),
                      periodLine(*period, spec.averaging)},
                     {}, false, {}});
}

// Starts from the settings passed in and replaces only what the lines name, so a keyword that is
// absent leaves its fields as they were. If a keyword appears twice the later line wins, and
// BASEFILE and OUTPUT are passed over.
AnalysisSettings retrievedSpec(const QStringList& lines, AnalysisSettings spec)
{
    for (const QString& line : lines) {
        const QString keyword = FieldAsText(line, 1, 1);
        const auto field = [&line](int n) { return FieldAsText(line, 1, n); };
        if (keyword == "PERIOD") {
            const QString start = field(2);
            const QString end = field(3);
            // The stamp is cut by position, so "2020010203" gives year 2020, month 01, day 02 and
            // hour 03. A shorter text leaves the parts beyond its end empty.
            spec.startYear = start.mid(0, 4);
            spec.startMonth = start.mid(4, 2);
            spec.startDay = start.mid(6, 2);
            spec.startHour = start.mid(8, 2);
            spec.endYear = end.mid(0, 4);
            spec.endMonth = end.mid(4, 2);
            spec.endDay = end.mid(6, 2);
            spec.endHour = end.mid(8, 2);
            spec.averaging = field(4);
        } else if (keyword == "CALCMETHOD") {
            spec.calculation = field(2);
            // Only a frequency line carries a threshold; for other calculations the threshold
            // already in the settings is kept.
            if (isFrequency(spec.calculation)) {
                spec.threshold = field(3);
            }
        } else if (keyword == "RECEPTORS") {
            spec.isAll = field(2) == "ALL";
            spec.isSelected = !spec.isAll;
            // The list holds blanks, so a single field would give just its first number. The text
            // after the nine letters of RECEPTORS is taken whole instead.
            spec.receptors = spec.isAll ? QString("ALL") : line.mid(9).trimmed();
        } else if (keyword == "RECEPTORINT") {
            spec.locationX = field(2);
            spec.locationY = field(3);
            spec.method = field(4);
        }
    }
    return spec;
}

// Compares how many receptors were listed with how many the result holds: 25 listed and 20
// analysed give the note, equal counts give nothing. It applies only to a typed list, and only to
// results of kinds 1 and 3.
QString unanalysedReceptorsNote(const AnalysisSettings& spec, int kind, int analysedCount)
{
    const bool isList = spec.isSelected && !spec.receptors.isEmpty() && spec.receptors != "ALL";
    if (!isList || (kind != 1 && kind != 3)) {
        return {};
    }
    // A run of blanks and commas counts as one separator, so "1, 2,3" is three receptors.
    static const QRegularExpression kSeparators("[ ,]+");
    const qsizetype listed = spec.receptors.split(kSeparators, Qt::SkipEmptyParts).size();
    if (analysedCount >= listed) {
        return {};
    }
    return "\nOnly the first " + QString::number(analysedCount) + " of the " + QString::number(listed)
        + " receptors listed\nwere analysed. The analyser reads at most 20\nnumbers, in the first 80 "
          "characters of the list.";
}

QStringList analysisSourcesLeftOut(const QStringList& analysisLog, const StringGrid& emissionList)
{
    const QStringList notFound = sourcesNotFoundInLog(analysisLog);
    QStringList leftOut;
    // Row 0 is the heading. The result follows the order of the emission list, not that of the
    // log.
    for (qsizetype row = 1; row < emissionList.size(); ++row) {
        const QString id = emissionList[row].value(0).trimmed();
        bool isNumber = false;
        const double emission = emissionList[row].value(1).trimmed().toDouble(&isNumber);
        const bool isNamed = std::any_of(notFound.begin(), notFound.end(), [&id](const QString& other) {
            return isSameSourceId(id, other);
        });
        // A source that emits nothing, or whose emission is not a number, is not reported, because
        // leaving it out takes no known emission from the results. An id on several rows is named
        // once.
        if (isNamed && isNumber && emission > 0 && !leftOut.contains(id)) {
            leftOut << id;
        }
    }
    return leftOut;
}

// The wording for the log area, with line breaks; analysisLeftOutNotice says the same in one
// running text for a list already worked out. Both are empty when no source is left out.
QString sourcesLeftOutNote(const QStringList& analysisLog, const StringGrid& emissionList)
{
    const QStringList leftOut = analysisSourcesLeftOut(analysisLog, emissionList);
    if (leftOut.isEmpty()) {
        return {};
    }
    return "\nThe analysis is not complete, it leaves out:\n" + leftOut.join(", ")
        + "\nThe base file holds no values of these sources.";
}

QString analysisLeftOutNotice(const QStringList& sourcesLeftOut)
{
    if (sourcesLeftOut.isEmpty()) {
        return {};
    }
    return "This analysis is not complete: the base file holds no values of these sources, whose emissions "
           "its results leave out: "
        + sourcesLeftOut.join(", ");
}

QString analysisStopNote(const QString& errorOutput, const QStringList& analysisLog)
{
    QString reason = errorOutput.trimmed();
    // The error output comes first; only when it is blank is the log searched from its end for the
    // last line with text. A log of "Reading", "Bad keyword" and a blank line gives "Bad keyword".
    // With nothing in either, the note is empty.
    for (qsizetype i = analysisLog.size() - 1; reason.isEmpty() && i >= 0; --i) {
        reason = analysisLog[i].trimmed();
    }
    return reason.isEmpty() ? QString() : "\nNo output file was made:\n" + reason;
}
