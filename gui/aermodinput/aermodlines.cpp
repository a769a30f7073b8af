/*
 * Turns stored source, emission factor, particle class, source group and background records into
 * the keyword lines of an AERMOD input file. The line builders either return one line or append to
 * a list the caller owns, and keep no changing state between calls, so the order of the lines is
 * the caller's to choose. Numbers pass through fixed printf-style formats, and longer value lists
 * are cut into lines of a set length. SaveAermodInput comes last: it reduces the gathered lines to
 * ASCII and writes them out. The rank and id range functions stand apart and interpret
 * user-written text.
 */
#include "aermodlines.h"

#include "projectdb/fieldrules.h"

#include "common/numbertext.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double kPi = 3.14159265;        // the value the stored areas were always made with
constexpr int kAreaCircVertices = 20;     // AERMOD's default polygon for a circular area
constexpr int kMaxVertices = 20;
constexpr int kVerticesPerLine = 5;
constexpr int kParticleClassesPerSet = 10;
constexpr int kMaxParticleClasses = 20;
// A 24-hour row fills exactly two lines of this length; the loop over halves in packedLines
// depends on that.
constexpr int kFactorsPerLine = 12;
constexpr int kCellsPerGridRow = 24;
constexpr int kValuesPerDay = 24;

// For line sources XLEN and YLEN hold the coordinates of the far end, not lengths, hence the
// differences from XS and YS.
double lineLength(const SourceRecord& s)
{
    return std::sqrt((s.YLEN - s.YS) * (s.YLEN - s.YS) + (s.XLEN - s.XS) * (s.XLEN - s.XS));
}

// Shoelace formula. For (0,0), (4,0), (0,3) the cross products are 0, 12 and 0, and half their sum
// is 6. The absolute value makes clockwise and anticlockwise outlines equal. Fewer than three
// vertices, or a count beyond those stored, gives 0 instead of reading past the vector.
double polygonArea(const std::vector<Vertex>& vertices, int count)
{
    if (count <= 2 || count > int(vertices.size())) {
        return 0;
    }
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const Vertex& a = vertices[std::size_t(i)];
        // The modulo joins the last vertex back to the first, so the outline need not repeat its
        // starting point.
        const Vertex& b = vertices[std::size_t((i + 1) % count)];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum * 0.5);
}

// value + offset (a whole number) to the decimals value is written with: the sum of the
// decimals, where the doubles' sum can miss it by a last bit.
double decimalSum(double value, double offset)
{
    // Infinity and NaN have no decimals to count, so they go through plain addition.
    if (!std::isfinite(value)) {
        return value + offset;
    }
    // The shortest digits that read back as the same double, in 'f' form so that no exponent
    // upsets the count of decimals. With an offset of 273, 20.35 has two decimals, so the sum is
    // written as 293.35 and read back as the double nearest to that.
    const QString digits = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = digits.indexOf('.');
    const int decimals = point < 0 ? 0 : int(digits.size() - point - 1);
    return QString::number(value + offset, 'f', decimals).toDouble();
}

// Builds what follows the emission rate on a SRCPARAM line. AERMOD reads these fields by position,
// so both their choice and their order depend on the type.
QString typeParameters(const QString& type, const SourceRecord& s, SourceParamLayout layout)
{
    const QString height = FixedNumber("%6.1f", s.HT);
    if (type == "POINT") {
        // STTEMP is kept in Celsius and converted here; the line shows whole kelvins.
        return height + ' ' + FixedNumber("%6.0f", stackKelvin(s.STTEMP)) + ' ' + FixedNumber("%6.1f", s.STVEL) + ' '
            + FixedNumber("%6.1f", s.STDIA);
    }
    if (type == "VOLUME") {
        return height + ' ' + FixedNumber("%6.1f", s.SYINIT) + ' ' + FixedNumber("%6.1f", s.SZINIT);
    }
    if (type == "AREA") {
        return height + ' ' + FixedNumber("%9.2f", s.XLEN) + ' ' + FixedNumber("%9.2f", s.YLEN) + ' '
            + FixedNumber(layout == SourceParamLayout::Chemical ? "%6.1f" : "%6.0f", s.ROTATION) + ' '
            + FixedNumber("%6.1f", s.SZINIT);
    }
    if (type == "OPENPIT") {
        return height + ' ' + FixedNumber("%9.2f", s.XLEN) + ' ' + FixedNumber("%9.2f", s.YLEN) + ' ' + FixedNumber("%14.0f", s.PITVOL)
            + ' ' + FixedNumber("%6.0f", s.ROTATION);
    }
    if (type == "AREACIRC") {
        // AERMOD reads the vertex count before the initial sigma-z.
        return height + ' ' + FixedNumber("%6.1f", s.RADIUS) + ' ' + Format("%6d", {kAreaCircVertices}) + ' '
            + FixedNumber("%6.1f", s.SZINIT);
    }
    if (type == "AREAPOLY") {
        return height + ' ' + FixedNumber("%6.0f", s.NVERTS) + ' ' + FixedNumber("%6.1f", s.SZINIT);
    }
    if (type == "LINE") {
        // STVEL carries the width of a LINE source, the same value SourceArea multiplies the
        // length by.
        return height + ' ' + FixedNumber("%6.1f", s.STVEL) + ' ' + FixedNumber("%6.1f", s.SZINIT);
    }
    return height; // BUOYLINE
}

// Must stay in step with typeParameters, whose final return would otherwise give an unlisted type
// a height and nothing more.
bool isParamType(const QString& type)
{
    static const QStringList kTypes = {"POINT", "VOLUME", "AREA", "OPENPIT",
                                       "AREACIRC", "AREAPOLY", "LINE", "BUOYLINE"};
    return kTypes.contains(type);
}

QString factorField(double factor)
{
    return SeparatedField(FixedNumber("%5.2f", factor));
}

QString singleFactorLine(const QString& head, const EmissionFactorRow& row, int first, int count)
{
    QString line = head;
    for (int i = first; i < first + count; ++i) {
        line += factorField(row.QFACT[std::size_t(i)]);
    }
    return line;
}

// dayTypes counts the packed strings in use, one for each kind of day; rows counts the 24-hour
// rows inside each string. Both stay 0 for a qualifier that is not packed, which makes the loops
// over a layout do nothing.
struct PackedLayout
{
    int dayTypes = 0;
    int rows = 0;
};

PackedLayout packedLayout(const QString& qualifier)
{
    // A trailing 7 asks for each weekday on its own: SHRDOW7 gives 7 strings of 4 rows, SHRDOW
    // gives 3 strings of 4 rows.
    const int dayTypes = qualifier.endsWith('7') ? 7 : 3;
    const QString base = qualifier.endsWith('7') ? qualifier.chopped(1) : qualifier;
    if (base == "HRDOW") {
        return {dayTypes, 1};
    }
    if (base == "SHRDOW") {
        return {dayTypes, 4};
    }
    if (base == "MHRDOW") {
        return {dayTypes, 12};
    }
    return {};
}

// A packed cell is right-justified: blanks may lead, never trail.
bool isCellInteger(const QString& cell)
{
    static const QRegularExpression kInteger("^ *[+-]?[0-9]+$");
    return kInteger.match(cell).hasMatch();
}

// Unpacks one string of three-character cells, 24 to a row, into two lines per row. Returning
// false leaves the lines built so far in the list, so a caller must not use the list after a
// failure.
bool packedLines(QStringList& lines, const QString& head, const QString& packed, int rows, QString& error)
{
    // A string of any other length yields lines with the head alone and still returns true;
    // packedFactorsShortfall is the function that reports such a string.
    const bool hasFactors = packed.size() == rows * kCellsPerGridRow * 3;
    for (int row = 0; row < rows; ++row) {
        for (int half = 0; half < 2; ++half) {
            QString line = head;
            for (int hour = half * kFactorsPerLine; hasFactors && hour < (half + 1) * kFactorsPerLine; ++hour) {
                // Row index 1 and hour index 13 start at character (24 + 13) * 3 = 111.
                const QString cell = packed.mid((row * kCellsPerGridRow + hour) * 3, 3);
                if (!isCellInteger(cell)) {
                    error = QString("'%1' is not a valid integer value").arg(cell);
                    return false;
                }
                // Cells hold hundredths: "125" becomes 1.25 and " 50" becomes 0.50.
                const double factor = cell.trimmed().toInt() / 100.0;
                // EMISFACT takes no factor below 0 (E209), as the factors' rule says.
                if (const QString refused = rangeRefusal(fieldRule("srchour.QFACT1"), FloatToStrExact(factor), factor);
                    !refused.isEmpty()) {
                    // The indexes count from 0, the message from 1.
                    error = QString("row %1, hour %2: %3").arg(row + 1).arg(hour + 1).arg(refused);
                    return false;
                }
                line += factorField(factor);
            }
            lines << line;
        }
    }
    return true;
}

// Writes the classes from first up to but not including end. All lines are filled in the same
// loop, so the nth value of each keyword describes the same particle class.
void particleSet(QStringList& lines, const QString& id, const std::vector<ParticleRow>& rows,
                 std::size_t first, std::size_t end, Scavenging scavenging)
{
    const QString idField = Format("%-13s", {id}) + ' ';
    QString diameters = "   PARTDIAM " + idField;
    QString fractions = "   MASSFRAX " + idField;
    QString densities = "   PARTDENS " + idField;
    QString liquid = "   PARTSLIQ " + idField;
    QString ice = "   PARTSICE " + idField;
    for (std::size_t i = first; i < end; ++i) {
        const ParticleRow& row = rows[i];
        diameters += SeparatedField(FixedNumber("%7.2f", row.PDIAM));
        fractions += SeparatedField(FixedNumber("%7.4f", row.PMASSF));
        densities += SeparatedField(FixedNumber("%7.2f", row.PDENS));
        // One significant digit: 0.00034 is written as 0.0003.
        liquid += SeparatedField(Format("%8.1g", {row.PSCAVL}));
        ice += SeparatedField(Format("%8.1g", {row.PSCAVI}));
    }
    lines << diameters << fractions << densities;
    if (scavenging == Scavenging::Shown) {
        lines << liquid << ice;
    }
}

// These are block numbers into a period's values, 24 to a block: Sat starts at 5 * 24 = 120 and
// Wkd at 168. Reordering them would read another day's values.
enum Day { Mon = 0, Tue, Wed, Thr, Fri, Sat, Sun, Wkd };

// Values [first, first + count) of a day group of one period, or nothing when the plant
// base holds no row for the period.
QString backgroundValues(const BackgroundPeriod& period, int day, int first, int count)
{
    QString text;
    if (!period.hasRow) {
        return text;
    }
    for (int i = first; i < first + count; ++i) {
        // Hour 13 of Saturday is i = 12, so it is read from 5 * 24 + 12 = 132.
        text += SeparatedField(FixedNumber("%8.3f", period.values[std::size_t(day * kValuesPerDay + i)]));
    }
    return text;
}

// Adds two lines for each day, hours 1 to 12 and 13 to 24. A period without a row still gets its
// lines, holding the head alone.
void dayLines(QStringList& lines, const QString& head, const BackgroundPeriod& period,
              std::initializer_list<int> days)
{
    for (const int day : days) {
        lines << head + backgroundValues(period, day, 0, 12);
        lines << head + backgroundValues(period, day, 12, 12);
    }
}

// The zero defaults mark an unknown keyword; BackgroundValueLines skips such a range because its
// keys must be at least 1.
struct PeriodRange
{
    int first = 0; // period key within the sector, 1-based
    int last = 0;
};

// The period keys a day-of-week keyword walks through: 17 alone, the seasons or the months.
PeriodRange dayKeywordPeriods(const QString& base)
{
    if (base == "HRDOW") {
        return {17, 17};
    }
    if (base == "SHRDOW") {
        return {13, 16};
    }
    if (base == "MHRDOW") {
        return {1, 12};
    }
    return {};
}

// ANNUAL, SEASON, MONTH, HROFDY, WSPEED and SEASHR; false for any other keyword.
bool singleValueLines(QStringList& lines, const QString& head, const QString& flag,
                      const BackgroundSector& periods)
{
    // Keys count from 1 and the container from 0, so the annual key 17 is element 16. The highest
    // key used is 18, so a sector needs at least 18 periods.
    const auto period = [&periods](int key) -> const BackgroundPeriod& { return periods[std::size_t(key - 1)]; };
    if (flag == "ANNUAL") {
        // Values that do not vary by day of the week are stored in the Mon block, starting at its
        // first slot.
        lines << head + backgroundValues(period(17), Mon, 0, 1);
    } else if (flag == "SEASON" || flag == "MONTH") {
        const PeriodRange range = flag == "SEASON" ? PeriodRange{13, 16} : PeriodRange{1, 12};
        QString line = head;
        for (int key = range.first; key <= range.last; ++key) {
            line += backgroundValues(period(key), Mon, 0, 1);
        }
        lines << line;
    } else if (flag == "HROFDY") {
        dayLines(lines, head, period(17), {Mon});
    } else if (flag == "WSPEED") {
        // The six wind speed values take the first six slots of key 18, which serves this keyword
        // alone.
        lines << head + backgroundValues(period(18), Mon, 0, 6);
    } else if (flag == "SEASHR") {
        // Four seasons of 24 hours make eight lines.
        for (int key = 13; key <= 16; ++key) {
            dayLines(lines, head, period(key), {Mon});
        }
    } else {
        // Nothing has been appended at this point, so the caller can go on to try the day-of-week
        // keywords on the same list.
        return false;
    }
    return true;
}

// Replaces each UTF-16 unit by exactly one ASCII character, so the line keeps its length and its
// columns.
QString asciiLine(const QString& line)
{
    QString ascii;
    ascii.reserve(line.size());
    for (const QChar c : line) {
        if (c.unicode() < 128) {
            ascii += c;
            continue;
        }
        // Decomposition puts the base letter ahead of its accents: é becomes e plus an accent, and
        // the e is kept. A character with no ASCII base becomes a question mark.
        const QChar base = QString(c).normalized(QString::NormalizationForm_D).at(0);
        ascii += base.unicode() < 128 ? base : QChar('?');
    }
    return ascii;
}

// An id as AERMOD orders ids in a range: letters, number, rest.
struct IdParts
{
    QString prefix;
    // -1 stands for an id without digits and sorts below every real number.
    qint64 number = -1;
    QString suffix;
};

// Splits at the first run of digits; later digits stay in the suffix. STK12A gives STK, 12 and A,
// while A1B2 gives A, 1 and B2.
IdParts idParts(const QString& id)
{
    static const QRegularExpression kParts("^([^0-9]*)([0-9]*)(.*)$");
    const QRegularExpressionMatch match = kParts.match(id);
    return {match.captured(1), match.captured(2).isEmpty() ? -1 : match.captured(2).toLongLong(),
            match.captured(3)};
}

} // namespace

double stackCelsius(double kelvin)
{
    return decimalSum(kelvin, -kStackKelvinOffset);
}

double stackKelvin(double celsius)
{
    return decimalSum(celsius, kStackKelvinOffset);
}

// Each part is tested separately and both ends are included. Numbers compare by value, so S9 lies
// within S1 to S10, though as text it would sort after S10. S5B does not, because its suffix B is
// greater than the empty suffix of S10.
bool IsInSourceRange(const QString& id, const QString& low, const QString& high)
{
    const IdParts parts = idParts(id);
    const IdParts from = idParts(low);
    const IdParts to = idParts(high);
    return parts.prefix == from.prefix && parts.prefix == to.prefix && parts.number >= from.number
        && parts.number <= to.number && parts.suffix >= from.suffix && parts.suffix <= to.suffix;
}

// 0 means the qualifier does not take its factors from QFACT, and EmissionFactorLines then tries
// the packed layouts. SEASHR is 4 seasons of 24 hours.
int SingleFactorCount(const QString& qualifier)
{
    if (qualifier == "SEASON") {
        return 4;
    }
    if (qualifier == "MONTH") {
        return 12;
    }
    if (qualifier == "HROFDY") {
        return 24;
    }
    if (qualifier == "WSPEED") {
        return 6;
    }
    if (qualifier == "SEASHR") {
        return 96;
    }
    return 0;
}

// Reads a rank word, a short form or a plain number, ignoring case and outer blanks. Text that
// cannot be read gives 0, which callers treat as no rank.
int RankNumber(const QString& text)
{
    static const QStringList kWords = {"FIRST", "SECOND", "THIRD", "FOURTH", "FIFTH",
                                       "SIXTH", "SEVENTH", "EIGHTH", "NINTH", "TENTH"};
    static const QStringList kShort = {"1ST", "2ND", "3RD", "4TH", "5TH", "6TH", "7TH", "8TH", "9TH", "10TH"};
    const QString rank = text.trimmed().toUpper();
    // indexOf gives -1 for no match and a text can match one list at most, so the maximum picks
    // the hit. "3RD" is at index 2 and gives 3.
    const qsizetype word = std::max(kWords.indexOf(rank), kShort.indexOf(rank));
    if (word >= 0) {
        return int(word) + 1;
    }
    bool isNumber = false;
    const int number = rank.toInt(&isNumber);
    return isNumber ? number : 0;
}

// Ranks are blank-separated fields, each a single rank or a range: "FIRST-THIRD 8TH" covers 1, 2,
// 3 and 8. A field with an unreadable end covers nothing, since its 0 fails the comparison.
bool RanksCover(const QString& ranks, int rank)
{
    for (const QString& field : ranks.split(' ', Qt::SkipEmptyParts)) {
        const QStringList ends = field.split('-');
        const int low = RankNumber(ends.first());
        const int high = ends.size() > 1 ? RankNumber(ends.last()) : low;
        if (low >= 1 && low <= rank && rank <= high) {
            return true;
        }
    }
    return false;
}

// An empty result means the text is accepted. "-1" splits into an empty end and "1", so it is
// refused as well.
QString rankRefusal(const QString& text, bool isRangeRead)
{
    const QStringList ends = text.split('-');
    const bool isRead = (ends.size() == 1 || (isRangeRead && ends.size() == 2))
        && std::all_of(ends.begin(), ends.end(), [](const QString& end) { return RankNumber(end) > 0; });
    return isRead ? QString()
                  : "'" + text + "' is not a rank: FIRST to TENTH, 1ST to 10TH or a number"
            + (isRangeRead ? QString(", or a range of them (1-5)") : QString());
}

// A number narrower than its format already starts with a blank, but one that fills it would run
// into the value before. With "%5.2f", 1 gives " 1.00" and stays as it is, while 10 gives "10.00"
// and gains a blank.
QString SeparatedField(const QString& field)
{
    return field.startsWith(' ') ? field : ' ' + field;
}

// Line types use the midpoint of their two ends; the others answer with their stored location.
QPointF SourceCentre(const QString& type, const SourceRecord& source)
{
    if (type == "LINE" || type == "BUOYLINE") {
        return {(source.XS + source.XLEN) / 2, (source.YS + source.YLEN) / 2};
    }
    return {source.XS, source.YS};
}

QString SourceLocationLine(const QString& id, const QString& type, const SourceRecord& source)
{
    // The stored type names differ from the AERMOD keywords for these two point types; other types
    // are written unchanged.
    QString shownType = type;
    if (type == "POINTHR") {
        shownType = "POINTHOR";
    } else if (type == "POINTCP") {
        shownType = "POINTCAP";
    }
    QString line = "   LOCATION " + Format("%-13s%-10s", {id, shownType}) + ' ' + FixedNumber("%9.2f", source.XS) + ' '
        + FixedNumber("%9.2f", source.YS);
    const bool isLine = shownType == "LINE" || shownType == "BUOYLINE";
    if (isLine) {
        line += ' ' + FixedNumber("%9.2f", source.XLEN) + ' ' + FixedNumber("%9.2f", source.YLEN);
    }
    // FLAT is padded to nine columns so that it takes the place of the elevation. Line types show
    // their elevation even when FLATSRC is set.
    return line + ' ' + (source.FLATSRC && !isLine ? QString("     FLAT") : FixedNumber("%9.2f", source.ZS));
}

// BUOYLINE is left out although SourceArea computes an area for it, so a nonzero area does not
// mean the rate is per area.
bool IsRatePerArea(const QString& type)
{
    return type == "AREA" || type == "AREAPOLY" || type == "AREACIRC" || type == "OPENPIT" || type == "LINE";
}

// Returns 0 for types without an area, such as POINT and VOLUME, and for a polygon that
// polygonArea cannot measure. Check for 0 before dividing by the result.
double SourceArea(const QString& type, const SourceRecord& source, const std::vector<Vertex>& vertices)
{
    if (type == "AREA" || type == "OPENPIT") {
        return source.XLEN * source.YLEN;
    }
    if (type == "AREACIRC") {
        return source.RADIUS * kPi * source.RADIUS;
    }
    if (type == "AREAPOLY") {
        return polygonArea(vertices, int(source.NVERTS));
    }
    if (type == "LINE") {
        return lineLength(source) * source.STVEL;
    }
    if (type == "BUOYLINE") {
        return lineLength(source) * source.BLAVGLWID;
    }
    return 0;
}

// An unsupported type gives an empty string, not a partial line, so test the result before adding
// it to the input.
QString SourceParamLine(const QString& id, const QString& type, double emissionRate, const SourceRecord& source,
                        SourceParamLayout layout)
{
    if (!isParamType(type)) {
        return {};
    }
    // The extra blank moves the rate and everything after it one column to the right. BUOYLINE
    // keeps the Run columns in every layout.
    const bool isIdApart = layout != SourceParamLayout::Run && type != "BUOYLINE";
    return "   SRCPARAM " + Format("%-13s", {id}) + (isIdApart ? " " : "") + GeneralNumber(emissionRate, 18, 9) + ' '
        + typeParameters(type, source, layout);
}

// Writes five x and y pairs to a line, so seven vertices give lines of five and two. Vertices
// after the twentieth are not written, and an empty vector adds no line.
void AreaVertLines(QStringList& lines, const QString& id, const std::vector<Vertex>& vertices)
{
    const int count = std::min(int(vertices.size()), kMaxVertices);
    const QString head = "   AREAVERT " + id + ' ';
    for (int first = 0; first < count; first += kVerticesPerLine) {
        QString line = head;
        for (int i = first; i < std::min(count, first + kVerticesPerLine); ++i) {
            line += FixedNumber("%8.2f", vertices[std::size_t(i)].x) + ' ' + FixedNumber("%8.2f", vertices[std::size_t(i)].y) + ' ';
        }
        lines << line;
    }
}

// The values are positional and carry no labels, so the order of this list is part of the format.
QString BlpInputLine(const SourceRecord& s)
{
    QStringList values;
    for (const double value : {s.BLAVGBLEN, s.BLAVGBHGT, s.BLAVGBWID, s.BLAVGLWID, s.BLAVGBSEP, s.BLAVGFPRM}) {
        values << FixedNumber("%9.2f", value);
    }
    return "   BLPINPUT " + values.join(' ');
}

// Names the first day whose packed string has the wrong length; empty means none has. SHRDOW needs
// 4 * 24 = 96 factors or 288 characters, so a string of 285 is reported as 95 of 96. Qualifiers
// without a packed layout have no days to check and give an empty result.
QString packedFactorsShortfall(const QString& qualifier, const EmissionFactorRow& factors)
{
    static const QStringList kThreeDays = {"Weekday", "Saturday", "Sunday"};
    static const QStringList kSevenDays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const PackedLayout layout = packedLayout(qualifier);
    const int factorCount = layout.rows * kCellsPerGridRow;
    for (int day = 0; day < layout.dayTypes; ++day) {
        const QString& packed = factors.QT[std::size_t(day)];
        if (packed.size() != factorCount * 3) {
            return (layout.dayTypes == 7 ? kSevenDays : kThreeDays).value(day)
                + QString(": %1 of its %2 factors are stored").arg(packed.size() / 3).arg(factorCount);
        }
    }
    return {};
}

// False comes from a packed cell that is unreadable or out of range, with the reason in error and
// the earlier lines still in the list. A qualifier known to neither layout adds nothing and
// returns true.
bool EmissionFactorLines(QStringList& lines, const QString& id, const QString& qualifier,
                         const EmissionFactorRow& factors, QString& error)
{
    const QString head = "   EMISFACT " + Format("%-12s", {id}) + ' ' + qualifier + ' ';
    if (const int count = SingleFactorCount(qualifier); count > 0) {
        for (int first = 0; first < count; first += kFactorsPerLine) {
            // The minimum keeps short sets within their count: WSPEED gives one line of 6, while
            // SEASHR gives eight lines of 12.
            lines << singleFactorLine(head, factors, first, std::min(kFactorsPerLine, count - first));
        }
        return true;
    }
    const PackedLayout layout = packedLayout(qualifier);
    for (int day = 0; day < layout.dayTypes; ++day) {
        if (!packedLines(lines, head, factors.QT[std::size_t(day)], layout.rows, error)) {
            return false;
        }
    }
    return true;
}

// Fourteen classes become a set of ten and a set of four, each with its own group of keyword
// lines. Classes beyond the twentieth are not written.
void ParticleLines(QStringList& lines, const QString& id, const std::vector<ParticleRow>& rows,
                   Scavenging scavenging)
{
    const std::size_t count = std::min<std::size_t>(rows.size(), kMaxParticleClasses);
    particleSet(lines, id, rows, 0, std::min<std::size_t>(count, kParticleClassesPerSet), scavenging);
    if (count > kParticleClassesPerSet) {
        particleSet(lines, id, rows, kParticleClassesPerSet, count, scavenging);
    }
}

QString Method2Line(const QString& id, double fineFraction, double fineDiameter)
{
    return "   METHOD_2 " + id + ' ' + FixedNumber("%8.4f", fineFraction) + ' ' + FixedNumber("%6.2f", fineDiameter);
}

void SourceGroupLines(QStringList& lines, const std::vector<SourceGroup>& groups, const QString& keyword)
{
    constexpr int kPieceChars = 70; // five members of 12 columns and their separators
    for (const SourceGroup& group : groups) {
        const QString field = group.name.leftJustified(11);
        QStringList padded;
        for (const QString& member : group.members) {
            padded << member.leftJustified(12);
        }
        // AERMOD refuses commas in the member list, so members are separated by blanks.
        const QString members = padded.join("  ");
        // Padding and separator give each member 14 columns, so a cut every 70 falls between
        // members. Seven members make 7 * 14 - 2 = 96 characters, split into 70 and 26. This holds
        // while no member is longer than 12 characters, since leftJustified does not shorten it.
        lines << "   " + keyword + ' ' + field + members.left(kPieceChars);
        for (qsizetype at = kPieceChars; at < members.size(); at += kPieceChars) {
            // Each continuation repeats the keyword and the group name, because AERMOD adds the
            // members of repeated lines to the same group.
            lines << "   " + keyword + ' ' + field + ' ' + members.mid(at, kPieceChars);
        }
    }
}

// Sector 2 of a chemical other than O3 gives "   BACKGRND SECT2". The number is ignored when
// hasSectorIds is false.
QString BackgroundLinePrefix(const QString& chemical, bool hasSectorIds, int sector)
{
    const QString prefix = chemical == "O3" ? "   O3VALUES" : "   BACKGRND";
    return hasSectorIds ? prefix + " SECT" + QString::number(sector) : prefix;
}

// Keywords with one set of values are tried first; the rest are read as day-of-week keywords.
// MHRDOW7 walks 12 months of 7 days at two lines each, 168 lines, where MHRDOW gives 72.
void BackgroundValueLines(QStringList& lines, const QString& prefix, const QString& flag,
                          const BackgroundSector& periods)
{
    const QString head = prefix + ' ' + flag + ' ';
    if (singleValueLines(lines, head, flag, periods)) {
        return;
    }
    const bool isSevenDay = flag.endsWith('7');
    const PeriodRange range = dayKeywordPeriods(isSevenDay ? flag.chopped(1) : flag);
    for (int key = range.first; key >= 1 && key <= range.last; ++key) {
        const BackgroundPeriod& period = periods[std::size_t(key - 1)];
        if (isSevenDay) {
            dayLines(lines, head, period, {Mon, Tue, Wed, Thr, Fri, Sat, Sun});
        } else {
            // Wkd is a stored block of its own, not an average of Monday to Friday. The order
            // weekday, Saturday, Sunday is the one the keyword expects.
            dayLines(lines, head, period, {Wkd, Sat, Sun});
        }
    }
}

// The ASCII reduction sits here so that it covers every line, whichever function built it. The
// caller's list stays unchanged, and the outcome of the write is handed back for the caller to
// check.
WriteResult SaveAermodInput(const QString& path, const QStringList& lines)
{
    QStringList ascii;
    ascii.reserve(lines.size());
    for (const QString& line : lines) {
        ascii << asciiLine(line);
    }
    return writeTextFile(path, ascii, LineEnd::CrLf);
}
