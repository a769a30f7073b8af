/*
 * Reads BPIP input lines into a BpipInput, prepares what BPIPPRM is given and puts the ids back
 * into its output. InputReading takes header, buildings and stacks through one reader in that
 * order, because each read starts where the last one stopped. The other functions that parse input
 * lines do so through readBpipInput. Names from bpipStackNames go into bpipProgramInput and later
 * into outputUnderIds; both match them to stacks by position, so the order of ids must not change
 * in between.
 */
#include "bpipinput.h"

#include "buildings/listdirected.h"
#include "common/numbertext.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

using Kind = ListDirectedReader::Kind;
using Item = ListDirectedReader::Item;
using Values = std::vector<ListDirectedReader::Value>;

// BPIPPRM's character lengths.
constexpr int kTitleLength = 78;
constexpr int kSwitchLength = 2;
constexpr int kUnitsLength = 10;
constexpr int kCoordinateOptionLength = 4;
// BPIPPRM takes a factor this close to 1 for metres and converts nothing but stacks.
constexpr double kMetresTolerance = 0.05;
// BPIPPRM's degrees to radians, in its own single precision.
constexpr float kDegreesToRadians = 3.141593f / 180.f;

// Latin-1 here matches recordsOf, so accented letters in names come back as they went in.
QString textOf(const ListDirectedReader::Value& value)
{
    return QString::fromLatin1(value.text.c_str());
}

// Only trailing blanks go; trimmed() would also take the leading blanks of a title.
QString trimmedEnd(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == ' ') {
        --end;
    }
    return text.left(end);
}

// Counts run a Fortran DO loop: none when negative.
int loopCount(long long count)
{
    return count < 0 ? 0 : int(count);
}

// Fills the caller's input in place through a reference, so the input must outlive it and keeps
// what was read before a failure. One object serves one pass: the reader's position and the key
// counters are never reset.
class InputReading
{
public:
    InputReading(const QStringList& lines, BpipInput& input)
        : reader(recordsOf(lines))
        , input(input)
    {
    }

    bool header()
    {
        Values v;
        if (!read({{Kind::Character, kTitleLength}}, v)) {
            return false;
        }
        input.title = trimmedEnd(textOf(v[0]));
        if (!read({{Kind::Character, kSwitchLength}}, v)) {
            return false;
        }
        input.processOption = textOf(v[0]).trimmed();
        if (!read({{Kind::Character, kUnitsLength}, {Kind::Real}}, v)) {
            return false;
        }
        input.units = textOf(v[0]).trimmed();
        input.unitFactor = v[1].real;
        if (!read({{Kind::Character, kCoordinateOptionLength}, {Kind::Real}}, v)) {
            return false;
        }
        // Kept untrimmed, since the fourth character decides the option and trimming leading
        // blanks would shift it.
        input.coordinateOption = textOf(v[0]);
        input.plantNorth = v[1].real;
        // Marks where the building lines start, which lets bpipProgramInput replace the header
        // alone. A header of one line per read gives 4.
        input.headerEndLine = qsizetype(reader.nextRecord());
        return true;
    }

    bool buildings()
    {
        Values v;
        if (!read({{Kind::Integer}}, v)) {
            return false;
        }
        // The count is kept as read, even when it is negative and the loop below reads no
        // building.
        input.buildingCount = v[0].integer;
        const int count = loopCount(v[0].integer);
        for (int b = 1; b <= count; ++b) {
            if (!read({{Kind::Character, kBpipNameChars}, {Kind::Integer}, {Kind::Real}}, v)) {
                return false;
            }
            // The building is appended before its tiers are read, so tier() fills it in place and
            // a failure part way leaves the tiers already read.
            input.buildings.append({buildingKey(b), textOf(v[0]), v[2].real, {}});
            const int tiers = loopCount(v[1].integer);
            for (int t = 0; t < tiers; ++t) {
                if (!tier(input.buildings.last())) {
                    return false;
                }
            }
        }
        input.buildingsEndLine = qsizetype(reader.nextRecord());
        return true;
    }

    bool stacks(int nameLength)
    {
        Values v;
        if (!read({{Kind::Integer}}, v)) {
            return false;
        }
        const int count = loopCount(v[0].integer);
        for (int s = 0; s < count; ++s) {
            if (!read({{Kind::Character, std::size_t(nameLength)}, {Kind::Real}, {Kind::Real}, {Kind::Real},
                       {Kind::Real}},
                      v)) {
                return false;
            }
            input.stacks.append({textOf(v[0]).trimmed(), v[1].real, v[2].real, v[3].real, v[4].real});
        }
        return true;
    }

    BpipInputRead result() const { return outcome; }

private:
    static std::vector<std::string> recordsOf(const QStringList& lines)
    {
        std::vector<std::string> records;
        records.reserve(std::size_t(lines.size()));
        for (const QString& line : lines) {
            // One byte per character keeps the character lengths of the reads equal to those of
            // the text.
            records.push_back(line.toLatin1().toStdString());
        }
        return records;
    }

    bool read(const std::vector<Item>& items, Values& values)
    {
        if (reader.read(items, values)) {
            return true;
        }
        outcome.error = QString::fromStdString(reader.error());
        // The end of the file is recognised by the reader's exact wording, so changing that text
        // there would break this flag.
        outcome.isEndOfFile = reader.error() == "End of file";
        outcome.line = qsizetype(reader.failedRecord());
        return false;
    }

    bool tier(Building& building)
    {
        Values v;
        if (!read({{Kind::Integer}, {Kind::Real}}, v)) {
            return false;
        }
        // Tier and corner numbers run on through the whole input and do not restart with each
        // building. With two buildings of one tier and four corners each, the second has tier 2
        // and corners 5 to 8.
        building.tiers.append({buildingKey(++tierNumber), v[1].real, {}});
        const int corners = loopCount(v[0].integer);
        for (int c = 0; c < corners; ++c) {
            if (!read({{Kind::Real}, {Kind::Real}}, v)) {
                return false;
            }
            building.tiers.last().corners.append({buildingKey(++cornerNumber), v[0].real, v[1].real});
        }
        return true;
    }

    ListDirectedReader reader;
    BpipInput& input;
    BpipInputRead outcome;
    int tierNumber = 0;
    int cornerNumber = 0;
};

struct Turn
{
    double cosine = 1;
    double sine = 0; // BPIPPRM's SNA, the negated sine of its angle
};

std::optional<Turn> plantNorthTurn(double plantNorth)
{
    // Narrowed first, so that the test for no turn and the angle use the same single precision as
    // BPIPPRM.
    const float north = float(plantNorth);
    if (north == 360.f || north == 0.f) {
        return std::nullopt;
    }
    // A plant north of 90 gives an angle of 270 degrees, cosine 0 and sine field 1. Then turn()
    // moves a point 10 north of the origin to 10 east of it.
    const float angle = (360.f - north) * kDegreesToRadians;
    return Turn{std::cos(angle), -std::sin(angle)};
}

void turn(const Turn& by, double originX, double originY, double& x, double& y)
{
    // Both offsets are taken before x is overwritten, because the new y needs the old x. The
    // origin itself does not move.
    const double localX = x - originX;
    const double localY = y - originY;
    x = originX + localX * by.cosine + localY * by.sine;
    y = originY + localY * by.cosine - localX * by.sine;
}

} // namespace

BpipInputRead readBpipInput(const QStringList& lines, BpipInputPart part, BpipInput& input,
                            int stackNameLength)
{
    // Cleared first, so nothing of an earlier read survives a failure.
    input = BpipInput();
    InputReading reading(lines, input);
    // The chain stops at the first part that fails, whose place result() then holds. For Buildings
    // the stacks are not read: input.stacks stays empty and errors in them go unnoticed.
    const bool isRead = reading.header() && reading.buildings()
        && (part == BpipInputPart::Buildings || reading.stacks(stackNameLength));
    BpipInputRead read = reading.result();
    read.ok = isRead;
    return read;
}

std::optional<qsizetype> bpipBuildingLines(const QStringList& lines)
{
    BpipInput input;
    if (!readBpipInput(lines, BpipInputPart::Buildings, input).ok) {
        return std::nullopt;
    }
    // Capped at the number of lines, so the result can be used directly as a count of lines to
    // take.
    return std::min(input.buildingsEndLine, lines.size());
}

QString bpipReadProblem(const BpipInputRead& read)
{
    return QString("Line %1: %2").arg(read.line + 1).arg(read.error);
}

QString bpipOptionProblem(const BpipInput& input)
{
    // Only the first letter counts, in either case. An empty option becomes a blank, which is not
    // in the list and so is refused.
    const QChar process = input.processOption.isEmpty() ? QChar(' ') : input.processOption.at(0).toUpper();
    if (!QString("PNSL").contains(process)) {
        return "The SWTN variable, " + input.processOption + " is incorrectly entered. Please use P, NP, or L as input.";
    }
    // An option shorter than four characters is refused the same way. It is looked at only when
    // the process option passed, so one problem is reported at a time.
    const QChar coordinates = input.coordinateOption.size() < 4 ? QChar(' ') : input.coordinateOption.at(3).toUpper();
    if (coordinates != 'N' && coordinates != 'Y') {
        return "The UTMP variable, " + input.coordinateOption + " is incorrectly entered.";
    }
    return {};
}

QStringList toMetresNorthUp(BpipInput& input)
{
    QStringList changes;
    const bool isUtm = input.coordinateOption.size() >= 4 && input.coordinateOption.at(3).toUpper() == 'Y';
    // A factor of 0.3048 converts everything local. With 1.04 the building heights and corners
    // stay as they are, while the stack heights are still multiplied.
    const bool isConverted = std::abs(input.unitFactor - 1.0) >= kMetresTolerance;
    const double factor = isConverted ? input.unitFactor : 1.0;
    const double cornerFactor = isUtm ? 1.0 : factor; // UTM coordinates are metres already
    const std::optional<Turn> north = plantNorthTurn(input.plantNorth);
    double originX = 0;
    double originY = 0;
    // The origin is copied before the loop starts changing corners. UTM corners are not scaled, so
    // it still fits them, and the first corner turns round itself and stays put. Local coordinates
    // turn round (0, 0).
    if (isUtm && !input.buildings.isEmpty() && !input.buildings.first().tiers.isEmpty()
        && !input.buildings.first().tiers.first().corners.isEmpty()) {
        originX = input.buildings.first().tiers.first().corners.first().x;
        originY = input.buildings.first().tiers.first().corners.first().y;
    }
    for (Building& building : input.buildings) {
        building.elevation *= factor;
        for (BuildingTier& tier : building.tiers) {
            tier.height *= factor;
            for (BuildingCorner& corner : tier.corners) {
                corner.x *= cornerFactor;
                corner.y *= cornerFactor;
                if (north) {
                    turn(*north, originX, originY, corner.x, corner.y);
                }
            }
        }
    }
    for (BpipStack& stack : input.stacks) {
        stack.zs *= input.unitFactor; // BPIPPRM converts stack heights whatever the factor
        stack.ht *= input.unitFactor;
        // Stacks get the same factor and the same turn as the corners, which keeps their place
        // relative to the buildings.
        stack.xs *= cornerFactor;
        stack.ys *= cornerFactor;
        if (north) {
            turn(*north, originX, originY, stack.xs, stack.ys);
        }
    }
    if (isConverted) {
        changes << "Heights and coordinates in " + input.units + " were converted to metres (factor "
                + Format("%g", {input.unitFactor}) + ").";
    }
    if (north) {
        changes << "Plant north was " + Format("%.2f", {input.plantNorth})
                + " degrees: the corners were turned to true north.";
    }
    // Resetting these makes a second call change nothing. It must follow the messages above, which
    // still quote the old values.
    input.unitFactor = 1.0;
    input.units = "METERS";
    input.plantNorth = 360;
    return changes;
}

QStringList bpipStackNames(const QStringList& ids)
{
    constexpr int kKept = 8;
    QStringList prefixes;
    for (const QString& id : ids) {
        prefixes << id.left(kKept);
    }
    QStringList names;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString& id = ids[i];
        QString name = id;
        // The count includes the id itself, so more than 1 means another id has the same first 8
        // characters.
        const auto sharing = std::count_if(prefixes.begin(), prefixes.end(), [&](const QString& prefix) {
            return prefix.compare(prefixes[i], Qt::CaseInsensitive) == 0;
        });
        if (id.size() > kKept || sharing > 1) {
            // The name starts equal to the id, which forces at least one pass. A candidate is
            // refused when an earlier stack has it or when it equals the first 8 characters of any
            // id, including later ones that go unchanged. STACK0001A and STACK0001B share STACK000
            // and become STACK0~1 and STACK0~2.
            for (qsizetype n = i + 1; name == id || names.contains(name, Qt::CaseInsensitive)
                                      || prefixes.contains(name, Qt::CaseInsensitive); ++n) {
                // The id's part shrinks as the number grows, so the name stays within 8
                // characters.
                const QString number = QString::number(n);
                name = id.left(kKept - 1 - number.size()) + "~" + number;
            }
        }
        names << name;
    }
    return names;
}

std::optional<QStringList> bpipStackIds(const QStringList& lines)
{
    BpipInput input;
    // An input that reads but lists no stacks gives an empty list, not the missing value of a
    // failure.
    if (!readBpipInput(lines, BpipInputPart::Whole, input, kBpipStackIdWidth).ok) {
        return std::nullopt;
    }
    QStringList ids;
    for (const BpipStack& stack : input.stacks) {
        ids << stack.srcid;
    }
    return ids;
}

std::optional<QStringList> bpipProgramInput(const QStringList& lines, const QStringList& names,
                                            BpipInputRead& read)
{
    BpipInput input;
    read = readBpipInput(lines, BpipInputPart::Whole, input, kBpipStackIdWidth);
    if (!read.ok) {
        return std::nullopt;
    }
    bool isRenamed = false;
    // Stacks beyond the end of names keep their ids. The comparison has to come before the
    // assignment, or no renaming would be noticed.
    for (qsizetype i = 0; i < input.stacks.size() && i < names.size(); ++i) {
        isRenamed = isRenamed || input.stacks[i].srcid != names[i];
        input.stacks[i].srcid = names[i];
    }
    // BPIPPRM 04274 never sets its local origin for UTMN input and offsets the stacks by
    // whatever that memory holds, so its results change from run to run. With UTMY it takes
    // the first corner as the origin: the same geometry, since coordinates in metres are
    // not converted either way.
    const bool isLocal = input.coordinateOption.size() >= 4 && input.coordinateOption.at(3).toUpper() == 'N';
    // Only metres qualify: local coordinates in feet need the factor 0.3048, and UTMY coordinates
    // are not converted.
    const bool isLocalMetres = isLocal && std::abs(input.unitFactor - 1.0) < kMetresTolerance;
    if (!isRenamed && !isLocalMetres) {
        return lines;
    }
    QStringList given = lines.mid(0, input.headerEndLine);
    if (isLocalMetres) {
        // The header becomes four lines, one for each read, however many it took before; the
        // option alone changes in value.
        given = {bpipQuoted(input.title, 0), bpipQuoted(input.processOption, 0),
                 bpipQuoted(input.units, 0) + ' ' + Format("%g", {input.unitFactor}),
                 "'UTMY' " + Format("%g", {input.plantNorth})};
    }
    given << lines.mid(input.headerEndLine, input.buildingsEndLine - input.headerEndLine);
    // Without renaming, the stack lines are copied as text. With it they are written anew from the
    // values read, under the new names.
    if (!isRenamed) {
        return given + lines.mid(input.buildingsEndLine);
    }
    return bpipInputLines(given, input.stacks);
}

QString bpipProgramInputNotice(const QStringList& lines)
{
    const std::optional<QStringList> ids = bpipStackIds(lines);
    if (!ids) {
        return {};
    }
    BpipInputRead read;
    // The stacks' own ids are passed as names, so nothing is renamed and any difference comes from
    // the UTMY change alone.
    const std::optional<QStringList> underIds = bpipProgramInput(lines, *ids, read);
    QStringList changes;
    if (underIds && *underIds != lines) {
        changes << "'UTMY' in place of 'UTMN' (BPIPPRM leaves its origin unset for UTMN; with UTMY it takes the "
                   "first corner as the origin, and coordinates in metres are not converted either way)";
    }
    if (bpipStackNames(*ids) != *ids) {
        changes << "its stacks under names of at most 8 characters, whose results the run takes back under "
                   "its own ids";
    }
    if (changes.isEmpty()) {
        return {};
    }
    return "The public BPIPPRM runs a copy of this file with " + changes.join(", and ") + ".";
}

std::optional<QStringList> outputUnderIds(const QStringList& outputLines, const QStringList& ids,
                                          const QStringList& names)
{
    static const QRegularExpression kTableLine(R"(^     SO (\S+)\s+(\S+)(.*)$)");
    static const QStringList kKeywords{"BUILDHGT", "BUILDWID", "BUILDLEN", "XBADJ", "YBADJ"};
    QStringList lines;
    lines.reserve(outputLines.size());
    // No table has begun yet. A BUILDHGT line after another keyword starts the next stack, while
    // repeated BUILDHGT lines belong to the same one; lines that are not table lines leave this
    // state alone.
    qsizetype stack = -1;
    QString previousKeyword;
    for (const QString& line : outputLines) {
        const QRegularExpressionMatch table = kTableLine.match(line);
        if (!table.hasMatch() || !kKeywords.contains(table.captured(1))) {
            lines << line;
            continue;
        }
        const QString keyword = table.captured(1);
        if (keyword == "BUILDHGT" && previousKeyword != "BUILDHGT") {
            ++stack;
        }
        previousKeyword = keyword;
        const QString name = table.captured(2);
        // A table line before the first BUILDHGT, or a table beyond the last id, ends the whole
        // conversion. When names is shorter, value() gives an empty text, which the captured name
        // cannot equal.
        if (stack < 0 || stack >= ids.size()
            || (name != names.value(stack) && name != ids[stack] && name != ids[stack].left(kBpipNameChars))) {
            return std::nullopt;
        }
        // BPIPPRM writes the name in 8 columns: its padding goes with it.
        QString values = table.captured(3);
        qsizetype padding = 0;
        // For a name S1 up to 6 blanks go; the rest belong to the values and keep their columns.
        while (padding < kBpipNameChars - name.size() && padding < values.size() && values[padding] == ' ') {
            ++padding;
        }
        values.remove(0, padding);
        lines << "     SO " + keyword.leftJustified(8) + ' ' + ids[stack].leftJustified(kBpipStackIdWidth)
                + (values.startsWith(' ') ? "" : " ") + values;
    }
    // Too few tables are caught here, too many in the loop above. With no ids and no tables the
    // lines pass through.
    if (stack + 1 != ids.size()) {
        return std::nullopt;
    }
    return lines;
}
