/*
 * Builds the names and fixed-width lines of receptor and boundary point files, and turns such
 * lines back into points. Writing runs from a point through receptorLine to a CR LF file committed
 * in one step; reading runs from the split fields of a line to readNumber. A field that cannot be
 * converted does not stop a read: it becomes kMissingNumber and leaves a message in the caller's
 * badNumbers, which conversionSummary condenses for display.
 */
#include "receptorfile.h"

#include "common/numbertext.h"
#include "common/textfilereader.h"
#include "projectdb/textfields.h"

#include <QLocale>

#include <cmath>

namespace {

constexpr int kReceptorFieldWidth = 10;
// Doubles as the number of the flagpole field in a full x y z h f line, which is why flagpoleField
// returns it.
constexpr int kMaxColumns = 5;

// Per-run suffixes carry letters before the dot because those files share the run id as their
// stem; grid files are told apart by extension alone.
QString suffixOf(ReceptorKind kind)
{
    switch (kind) {
    case ReceptorKind::Boundary:
        return "bnd.bnd";
    case ReceptorKind::Regulatory:
        return "reg.reg";
    case ReceptorKind::DiscreteCartesian:
        return "dca.dca";
    case ReceptorKind::DiscretePolar:
        return "dpl.dpl";
    case ReceptorKind::DiscretePolarConverted:
        return "dpl.dpc";
    case ReceptorKind::RegularCartesian:
        return ".rca";
    case ReceptorKind::RegularPolar:
        return ".rpl";
    case ReceptorKind::RegularPolarConverted:
        return ".rpc";
    }
    return {};
}

bool isPerRun(ReceptorKind kind)
{
    return kind != ReceptorKind::RegularCartesian && kind != ReceptorKind::RegularPolar
        && kind != ReceptorKind::RegularPolarConverted;
}

double fieldNumber(const QString& field, QStringList& badNumbers)
{
    const std::optional<double> value = readNumber(field);
    if (!value) {
        badNumbers << "'" + field + "' is not a valid floating point value";
        return kMissingNumber;
    }
    return *value;
}

// Field index (from 0) of split fields as a number; missing when there is no such field.
double fieldValue(const QStringList& fields, qsizetype index, double missing, QStringList& badNumbers)
{
    // An absent field takes the caller's default without a message, while unreadable text gives
    // kMissingNumber whatever the default is. So a missing z reads as 0, but a z of "abc" reads as
    // -999999 and is reported.
    if (index >= fields.size() || fields.at(index).isEmpty()) {
        return missing;
    }
    return fieldNumber(fields.at(index), badNumbers);
}

} // namespace

QString runFileId(const QString& runId)
{
    // Works on a copy because remove changes the string in place.
    QString id = runId;
    return id.remove(' ');
}

QString receptorFileName(ReceptorKind kind, const QString& runIdOrGridName)
{
    const QString stem = isPerRun(kind) ? runFileId(runIdOrGridName) : runIdOrGridName;
    return "rec\\" + stem + suffixOf(kind);
}

QString replaceExtension(const QString& name, const QString& extension)
{
    // A position is -1 when the character is absent, so a bare file name needs no special case. In
    // "rec\7bnd.bnd" the separator is at 3 and the dot at 8, which gives "rec\7bnd.bak" for
    // ".bak"; in "a.b\c" the dot at 1 lies before the separator at 3 and the extension is
    // appended.
    const qsizetype separator = std::max({name.lastIndexOf('\\'), name.lastIndexOf('/'),
                                          name.lastIndexOf(':')});
    const qsizetype dot = name.lastIndexOf('.');
    return (dot > separator ? name.left(dot) : name) + extension;
}

QString receptorLine(std::initializer_list<double> values)
{
    QString line;
    // One character more than the width for each value leaves room for the blank put before a
    // number that fills its field.
    line.reserve(qsizetype(values.size()) * (kReceptorFieldWidth + 1));
    for (const double value : values) {
        appendField(line, FormatFloat(value, 'f', kReceptorFieldWidth, 1));
    }
    return line;
}

QString receptorLine(const ReceptorPoint& point, int columns)
{
    // Out-of-range counts are pulled to the nearest layout: 1 writes x y, and 9 writes all five
    // columns.
    switch (std::clamp(columns, 2, kMaxColumns)) {
    case 2:
        return receptorLine({point.x, point.y});
    case 3:
        return receptorLine({point.x, point.y, point.z});
    case 4:
        return receptorLine({point.x, point.y, point.z, point.h});
    default:
        return receptorLine({point.x, point.y, point.z, point.h, point.f});
    }
}

WriteResult writeReceptorFile(const QString& path, const QVector<ReceptorPoint>& points,
                              int columns, const QString& backupPath)
{
    TextFileStream file(path, LineEnd::CrLf);
    for (const ReceptorPoint& point : points) {
        file.addLine(receptorLine(point, columns));
    }
    return file.commit(backupPath);
}

WriteResult writeReceptorLines(const QString& path, const QStringList& lines,
                               const QString& backupPath)
{
    return writeTextFile(path, lines, LineEnd::CrLf, backupPath);
}

std::optional<double> readNumber(const QString& text)
{
    QLocale c = QLocale::c();
    // Without this option the C locale would accept "1,234" as 1234.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool isNumber = false;
    const double value = c.toDouble(text.trimmed(), &isNumber);
    if (!isNumber || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double receptorNumber(const QString& line, int field, QStringList& badNumbers)
{
    if (field < 1) {
        return kMissingNumber;
    }
    QStringList fields;
    SplitFields(line, 1, field, fields);
    return fieldValue(fields, field - 1, kMissingNumber, badNumbers);
}

std::pair<double, double> receptorXY(const QString& line, QStringList& badNumbers)
{
    QStringList fields;
    SplitFields(line, 1, 2, fields);
    // Braced values are evaluated left to right, so a message about x comes before one about y.
    return {fieldValue(fields, 0, kMissingNumber, badNumbers),
            fieldValue(fields, 1, kMissingNumber, badNumbers)};
}

QString conversionSummary(const QStringList& badNumbers)
{
    // value(0) gives an empty text for an empty list, so a clean read has nothing to show. With
    // three messages the result is the first one followed by the count 3, which includes that
    // first one.
    if (badNumbers.size() <= 1) {
        return badNumbers.value(0);
    }
    return badNumbers.first() + QString(" (%1 numbers could not be read)").arg(badNumbers.size());
}

int flagpoleField(int fieldCount, bool isElevated)
{
    // Tested before the terrain, as a full line holds its flagpole height in the fifth field on
    // elevated terrain too. A line of four numbers has none.
    if (fieldCount >= kMaxColumns) {
        return kMaxColumns;
    }
    return !isElevated && fieldCount == 3 ? 3 : 0;
}

ReceptorPoint readReceptorPoint(const QString& line, QStringList& badNumbers,
                                bool isFlatWithFlagpoles)
{
    QStringList fields;
    SplitFields(line, 1, kMaxColumns, fields);
    const ReceptorPoint point{fieldValue(fields, 0, kMissingNumber, badNumbers),
                              fieldValue(fields, 1, kMissingNumber, badNumbers),
                              fieldValue(fields, 2, 0, badNumbers), fieldValue(fields, 3, 0, badNumbers),
                              fieldValue(fields, 4, 0, badNumbers)};
    // The third number was read as z and is moved to f here, so "100 200 3" becomes x 100, y 200,
    // z 0, h 0, f 3.
    const bool isFlagpoleThird = isFlatWithFlagpoles && flagpoleField(int(fields.size()), false) == 3;
    return isFlagpoleThird ? ReceptorPoint{point.x, point.y, 0, 0, point.z} : point;
}

bool readReceptorFile(const QString& path, QVector<ReceptorPoint>& points, QStringList& badNumbers)
{
    QStringList lines;
    if (!readTextLines(path, lines)) {
        return false;
    }
    // Cleared only after a successful read, so a failed one leaves the caller's points as they
    // were. Messages are added to badNumbers without clearing it.
    points.clear();
    points.reserve(lines.size());
    for (const QString& line : lines) {
        points << readReceptorPoint(line, badNumbers);
    }
    return true;
}

PlanePoint polarToCartesian(double x0, double y0, double dist, double dir)
{
    constexpr double kPi = 3.14159265;
    // Changes a bearing clockwise from north into an angle anticlockwise from the x axis: dir 90
    // gives angle 0, so dist 100 from (0, 0) lands at (100, 0).
    const double angle = (90.0 - dir) * kPi / 180.0;
    return {float(x0 + dist * std::cos(angle)), float(y0 + dist * std::sin(angle))};
}
