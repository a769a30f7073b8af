/*
 * Compares stored values with the limits AERMOD sets and reports the first refused one as a field
 * and a reason; an empty result means no refusal. The deposition check goes through the removal
 * columns, then the months, then the directions. The background check uses the table kReads to
 * know which periods and values a variation flag reads, and looks for missing values before
 * refused ones. The source checks work on a single column's value or on a whole source record.
 * Nothing here reads the database: the callers pass in rows and records already loaded.
 */
#include "inputrefusals.h"

#include "common/numbertext.h"
#include "projectdb/fieldrules.h"

#include <cmath>
#include <vector>

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kRemovalColumns[] = {"DA", "DW", "RCL", "HENRY"};

constexpr int kSeasonCategories = 5;
constexpr int kLandUseCategories = 9;
constexpr int kDirections = 36;
// AERMOD stops at a stack temperature above 0 K and below this (E320).
constexpr double kLeastStackKelvin = 200;

// Pollutants whose removal parameters AERMOD looks up itself where the line gives 0 (W473).
bool hasAermodsOwnRemoval(const QString& pollutant)
{
    static const QStringList kKnown = {"HG0", "HGII", "TCDD", "BAP", "SO2", "NO2"};
    // The text up to the first blank is compared, in either case, so "so2 1-hour" counts as SO2. A
    // leading blank would make that part empty and match nothing.
    return kKnown.contains(pollutant.section(' ', 0, 0).toUpper());
}

UnreadValue removalRefusal(const RowValues& depos, const char* column, const QString& pollutant)
{
    const QString field = QString("Control Specs, Deposition Parameters, Removal Parameters, ") + column;
    if (const QString refusal = numberRefusal(depos.value(column)); !refusal.isEmpty()) {
        return {field, refusal};
    }
    // The value as the line gives it ("%18.8f"), which is what AERMOD compares.
    const double written = FixedNumber("%18.8f", depos.number(column)).trimmed().toDouble();
    // Rounding to eight decimals comes first: 0.000000001 is written as 0.00000000, so it falls
    // under the rule for 0 below, and -0.000000001 is likewise not refused as negative.
    if (written < 0) {
        return {field, "AERMOD takes no value below 0"};
    }
    if (written == 0 && !hasAermodsOwnRemoval(pollutant)) {
        return {field, "AERMOD takes 0 only for HG0, HGII, TCDD, BAP, SO2 and NO2, whose values it knows; "
                       "another pollutant needs a value above 0"};
    }
    return {};
}

// A category AERMOD reads as the nearest whole number, from 1 to the last.
UnreadValue categoryRefusal(const RowValues& depos, const QString& column, const QString& field,
                            int lastCategory, const QString& every)
{
    const QVariant value = depos.value(column.toLatin1().constData());
    // A missing value gets its own message, which says that the category is needed for every month
    // or direction; text that is no number keeps the general one.
    if (const QString refusal = numberRefusal(value); refusal == kNoValueStored) {
        return {field, "no value is stored, and AERMOD reads a category for " + every};
    } else if (!refusal.isEmpty()) {
        return {field, refusal};
    }
    // Halves round away from zero. With a last category of 5, 0.5 is read as 1 and 5.4 as 5, while
    // 0.4 becomes 0 and 5.5 becomes 6, and both are refused.
    const long category = std::lround(value.toString().trimmed().toDouble());
    if (category < 1 || category > lastCategory) {
        return {field, QString("AERMOD takes a category from 1 to %1").arg(lastCategory)};
    }
    return {};
}

// What the lines of one variation flag read. Keys count from 1 within a sector: 1 to 12 are
// months, 13 to 16 seasons, 17 the year and 18 the wind speed classes. The period of key k is
// therefore at index k - 1.
struct PeriodReads
{
    const char* flag;
    int firstKey;
    int lastKey;
    std::vector<int> days; // day groups of 24 values: 0 Monday .. 6 Sunday, 7 weekday
    int count;             // values read of each day group
};

// The values each variation's lines read: period keys, day groups and values of each.
const PeriodReads kReads[] = {
    {"ANNUAL", 17, 17, {0}, 1},          {"SEASON", 13, 16, {0}, 1},         {"MONTH", 1, 12, {0}, 1},
    {"HROFDY", 17, 17, {0}, 24},         {"WSPEED", 18, 18, {0}, 6},         {"SEASHR", 13, 16, {0}, 24},
    {"HRDOW", 17, 17, {7, 5, 6}, 24},    {"SHRDOW", 13, 16, {7, 5, 6}, 24},  {"MHRDOW", 1, 12, {7, 5, 6}, 24},
    {"HRDOW7", 17, 17, {0, 1, 2, 3, 4, 5, 6}, 24}, {"SHRDOW7", 13, 16, {0, 1, 2, 3, 4, 5, 6}, 24},
    {"MHRDOW7", 1, 12, {0, 1, 2, 3, 4, 5, 6}, 24}};

QString periodName(int key)
{
    if (key <= 12) {
        return QString("month %1").arg(key);
    }
    if (key <= 16) {
        return QString("season %1").arg(key - 12);
    }
    return key == 17 ? QString("the year") : QString("the wind speed classes");
}

// Looks only at the values the flag reads, so a gap elsewhere in the row does no harm. Day group d
// starts at index d * 24: WSPEED tests 0 to 5, and the weekday group 7 ends at 7 * 24 + 23 = 191.
bool isPeriodWhole(const BackgroundPeriod& period, const PeriodReads& reads)
{
    if (!period.hasRow) {
        return false;
    }
    for (const int day : reads.days) {
        for (int i = 0; i < reads.count; ++i) {
            if (period.emptyValues.test(std::size_t(day * 24 + i))) {
                return false;
            }
        }
    }
    return true;
}

// The first period the flag's lines read short of a value; empty when none is.
QString missingBackgroundPeriod(const QString& flag, const BackgroundSector& periods)
{
    // The flag must match a table entry exactly, in upper case and without blanks; an unknown flag
    // finds no entry and so reports nothing missing.
    for (const PeriodReads& reads : kReads) {
        if (flag != QLatin1String(reads.flag)) {
            continue;
        }
        for (int key = reads.firstKey; key <= reads.lastKey; ++key) {
            if (!isPeriodWhole(periods[std::size_t(key - 1)], reads)) {
                return periodName(key);
            }
        }
    }
    return {};
}

// The first value the flag's lines read that the rule of the plant base's values refuses
// (AERMOD's BACKGRND and O3VALUES take no value below 0): where it is and why; empty when none.
std::pair<QString, QString> refusedBackgroundValue(const QString& flag, const BackgroundSector& periods)
{
    // The rule of the first value column stands for all the values of a row.
    const ColumnRule rule = fieldRule("bckval.MON1");
    for (const PeriodReads& reads : kReads) {
        if (flag != QLatin1String(reads.flag)) {
            continue;
        }
        for (int key = reads.firstKey; key <= reads.lastKey; ++key) {
            const BackgroundPeriod& period = periods[std::size_t(key - 1)];
            for (const int day : reads.days) {
                for (int i = 0; i < reads.count; ++i) {
                    const double value = period.values[std::size_t(day * 24 + i)];
                    if (const QString refusal = rangeRefusal(rule, FloatToStrExact(value), value); !refusal.isEmpty()) {
                        // The value's number counts from 1 through the whole row, not within the
                        // day: the first hour of day group 5 (Saturday) is 5 * 24 + 0 + 1 = value
                        // 121.
                        return {periodName(key) + ", value " + QString::number(day * 24 + i + 1), refusal};
                    }
                }
            }
        }
    }
    return {};
}

} // namespace

UnreadValue gasDepositionRefusal(const RowValues& depos, const QString& pollutant)
{
    for (const char* column : kRemovalColumns) {
        if (UnreadValue unread = removalRefusal(depos, column, pollutant); unread.isFound()) {
            return unread;
        }
    }
    // The columns GDS1 to GDS12 count from 1, the month names from 0.
    for (int month = 1; month <= 12; ++month) {
        const QString field = QString("Control Specs, Deposition Parameters, Monthly Vegetation Category, ")
            + kMonths[month - 1];
        if (UnreadValue unread = categoryRefusal(depos, "GDS" + QString::number(month), field, kSeasonCategories,
                                                 "every month");
            unread.isFound()) {
            return unread;
        }
    }
    for (int direction = 1; direction <= kDirections; ++direction) {
        const QString field = "Control Specs, Deposition Parameters, Directional Land Use Category, "
            + QString::number(direction);
        if (UnreadValue unread = categoryRefusal(depos, "GDL" + QString::number(direction), field,
                                                 kLandUseCategories, "every direction");
            unread.isFound()) {
            return unread;
        }
    }
    return {};
}

UnreadValue backgroundSectorRefusal(const QString& chemical, int sector, const QString& flag,
                                    const BackgroundSector& periods, bool isOzone)
{
    const QString field = QString(isOzone ? "Time Variation of Ozone, " : "Time Variation of Background, ") + chemical
        + ", sector " + QString::number(sector);
    // Gaps have to be looked for first: an empty value is loaded as the number 0, which the range
    // check below could not tell from a stored 0.
    if (const QString period = missingBackgroundPeriod(flag, periods); !period.isEmpty()) {
        return {field, "the plant base holds no " + flag + " value for " + period};
    }
    if (const auto [where, refusal] = refusedBackgroundValue(flag, periods); !refusal.isEmpty()) {
        return {field + ", " + where, refusal};
    }
    return {};
}

QString sourceValueRefusal(const QString& type, const QString& column, const QVariant& value)
{
    const QString kind = type.trimmed().toUpper();
    // The rule depends on type and column together, so the type is trimmed and put in upper case
    // before the key is made. Passing this step also means that the conversion to a number below
    // succeeds.
    if (const QString refusal = numberRefusal(value, sourceColumnKey(kind, column)); !refusal.isEmpty()) {
        return refusal;
    }
    const bool isStack = kind == "POINT" || kind == "POINTCAP" || kind == "POINTHOR";
    if (column != "STTEMP" || !isStack) {
        return {};
    }
    // 0 K is the ambient temperature's, below it a difference to the ambient.
    const double kelvin = stackKelvin(value.toString().trimmed().toDouble());
    // Exactly 200 K passes, and so do 0 K and below, which have a meaning of their own.
    if (kelvin > 0 && kelvin < kLeastStackKelvin) {
        return "'" + value.toString().trimmed() + "' is " + FloatToStrExact(kelvin)
            + " K, and AERMOD takes a stack temperature of 200 K (-73 C) or more (-273 C for the ambient "
              "temperature)";
    }
    return {};
}

UnreadValue openPitDepthRefusal(const SourceRecord& source)
{
    const double area = source.XLEN * source.YLEN;
    // The area is tested before the division by it, and the negated comparison also turns away an
    // area that is not a number. A pit of 100 m by 50 m with a volume of 50000 has an effective
    // depth of 10 m: a height of 10 passes, 10.5 is refused.
    if (source.SRCTP.trimmed().toUpper() != "OPENPIT" || !(area > 0) || source.HT <= source.PITVOL / area) {
        return {};
    }
    return {"Sources, " + source.SRCID.trimmed() + ", Height (m)",
            "'" + FloatToStrExact(source.HT) + "' is above the pit's effective depth, its volume over its area ("
                + Format("%.2f", {source.PITVOL / area}) + " m), and AERMOD takes no release above it"};
}
