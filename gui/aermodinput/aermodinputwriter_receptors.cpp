// The receptor (RE) pathway of the run's input file.

#include "aermodinput/runinputwriter.h"
#include "aermodinput/gridblocks.h"
#include "buildings/receptorfile.h"
#include "buildings/receptorgrids.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "projectdb/columnrule.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString kGridIndent = "            ";

// The stored path with the extension ".inc" in place of its own, or added.
QString includeName(const QString& path)
{
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf('.');
    return path.left(path.size() - name.size()) + (dot >= 0 ? name.left(dot) : name) + ".inc";
}

// A line of receptor keywords ("RE GRIDCART ...", "   DISCPOLR ..."), as an include file of
// the whole receptor pathway begins, rather than bare coordinates.
bool isReceptorStatement(const QString& line)
{
    static const QRegularExpression kStatement(
        "^(RE)? *(ELEVUNIT|GRIDCART|GRIDPOLR|DISCCART|DISCPOLR|EVALCART) ", QRegularExpression::CaseInsensitiveOption);
    return kStatement.match(line).hasMatch();
}

// Where the receptor line's field-th blank-separated field ends (the line's length when it
// has fewer). Fields are 10 columns wide while their values fit; a value that fills its
// column (a southern northing, a coordinate of a million) has a blank before it and runs
// past it.
qsizetype fieldEnd(const QString& receptor, int fields)
{
    qsizetype end = 0;
    for (int field = 0; field < fields; ++field) {
        while (end < receptor.size() && receptor[end] == ' ') {
            ++end;
        }
        while (end < receptor.size() && receptor[end] != ' ') {
            ++end;
        }
    }
    return end;
}

QString leadingFields(const QString& receptor, int fields)
{
    return receptor.left(fieldEnd(receptor, fields));
}

// x and y, then the flagpole height from where AERMOD reads it on a line of this many
// numbers; the run's receptor files keep x y z h f, an imported one of such a run x y f.
QString flatTerrainFlagpoleFields(const QString& receptor)
{
    const int field = flagpoleField(int(receptor.split(' ', Qt::SkipEmptyParts).size()), false);
    if (field == 0) {
        return leadingFields(receptor, 2);
    }
    const qsizetype start = fieldEnd(receptor, field - 1);
    return leadingFields(receptor, 2) + receptor.mid(start, fieldEnd(receptor, field) - start);
}

} // namespace

bool RunInputWriter::receptorPathway()
{
    lines << "RE STARTING";
    if (isExistingFile("RGRIDFIL")) {
        QStringList receptors;
        if (!readReceptorFile("RGRIDFIL", "Error in Receptor Grid File", receptors)) {
            return false;
        }
        if (receptors.first().contains("AERMAP")) {
            lines << "   INCLUDED " + keywordPath("rec/" + fileNamePart(existingPath(cotab.text("RGRIDFIL")))) << " ";
            includedLines << receptors;
        } else {
            discreteReceptorLines(receptors, "   DISCCART ");
        }
    }
    if (cotab.isSet("INCLUDE")) {
        if (!includeFileLines()) {
            return false;
        }
    } else if (!gridAndDiscreteLines()) {
        return false;
    }
    lines << "RE FINISHED" << " ";
    return true;
}

bool RunInputWriter::gridAndDiscreteLines()
{
    const bool isCartesianWhole = isCartesianGridWhole();
    const bool isPolarWhole = isPolarGridWhole();
    if (!goesOn(isCartesianWhole && isPolarWhole)) {
        return false;
    }
    if (isCartesianWhole) {
        cartesianGridLines();
    }
    if (isPolarWhole) {
        polarGridLines();
    }
    QStringList receptors;
    if (isExistingFile("GDCFILNAM") && cotab.text("GDCFILNAM") != cotab.text("RGRIDFIL")) {
        if (!readReceptorFile("GDCFILNAM", "Error in Receptor Grid File", receptors)) {
            return false;
        }
        discreteReceptorLines(receptors, "   DISCCART ");
    }
    if (isExistingFile("GDPFILNAM")) {
        if (!readReceptorFile("GDPFILNAM", "Error in Receptor Grid File", receptors)) {
            return false;
        }
        // AERMOD aborts on DISCPOLR round a source it does not know.
        const QString origin = cotab.text("GDPSOURCE").trimmed().toUpper();
        if (!definedSourceIds.contains(origin) && !sourceCentres.contains(origin)) {
            if (!goesOn(failValue("Receptors, Discrete Grids, Source ID",
                                  origin.isEmpty() ? QString("no source is chosen for the discrete polar receptors")
                                                   : "the run has no source " + origin))) {
                return false;
            }
        } else {
            polarReceptorLines(receptors, cotab.text("GDPSOURCE"));
        }
    }
    if (isExistingFile("BOUNDFIL")) {
        if (!readReceptorFile("BOUNDFIL", "Error in Boundary File", receptors)) {
            return false;
        }
        lines << " "; // the boundary itself is not written
    }
    return true;
}

// The lines of the existing file a cotab column names; false after the message for an
// empty file, or with the failure of a file that cannot be read.
bool RunInputWriter::readReceptorFile(const char* column, const QString& emptyMessage, QStringList& receptors)
{
    if (!readTextLines(existingPath(cotab.text(column)), receptors)) {
        return fail("Cannot read " + shownPath(cotab.text(column)));
    }
    static const std::pair<const char*, const char*> kFields[] = {
        {"RGRIDFIL", "Regulatory File Name"},
        {"GDCFILNAM", "Discrete Cartesian Grid, Grid File Name"},
        {"GDPFILNAM", "Discrete Polar Grid, Grid File Name"},
        {"BOUNDFIL", "Boundary File Name"}};
    const auto field = std::find_if(std::begin(kFields), std::end(kFields),
                                    [column](const auto& named) { return qstrcmp(named.first, column) == 0; });
    return !receptors.isEmpty() || stop(emptyMessage, QString("Receptors, Discrete Grids, ") + field->second);
}

// One line per receptor, each cut to the fields the run's receptors carry: x, y, then
// terrain and hill height (ELEV), then flagpole height. On flat terrain the flagpole height
// is taken from its own place, not from the elevation's.
void RunInputWriter::discreteReceptorLines(const QStringList& receptors, const QString& keyword)
{
    const bool isElevated = cotab.text("TERRHGTS") == "ELEV";
    const int fields = 2 + (isElevated ? 2 : 0) + (hasFlagpoles() ? 1 : 0);
    const bool isFlatWithFlagpoles = !isElevated && hasFlagpoles();
    lines.reserve(lines.size() + receptors.size() + 1);
    for (const QString& receptor : receptors) {
        lines << keyword
                + (isFlatWithFlagpoles ? flatTerrainFlagpoleFields(receptor) : leadingFields(receptor, fields));
    }
    lines << " ";
}

// Polar receptors around a source the file defines; around one it leaves out (a scenario
// or chemical without it), which AERMOD would refuse (E300), the same points as Cartesian
// receptors from the source's stored place.
void RunInputWriter::polarReceptorLines(const QStringList& receptors, const QString& origin)
{
    const QString id = origin.trimmed().toUpper();
    if (definedSourceIds.contains(id) || !sourceCentres.contains(id)) {
        discreteReceptorLines(receptors, "   DISCPOLR " + origin);
        return;
    }
    const QPointF place = sourceCentres.value(id);
    constexpr double kDegree = 3.14159265358979 / 180.0;
    QStringList cartesian;
    for (const QString& receptor : receptors) {
        QStringList fields = receptor.simplified().split(' ');
        if (fields.size() < 2) {
            continue;
        }
        const double distance = fields[0].toDouble();
        const double direction = fields[1].toDouble() * kDegree;
        // A point worked out by sine and cosine, to the micrometre: the last bits of the
        // functions are no digits of the place.
        constexpr double kPerMetre = 1e6;
        const auto metres = [](double value) { return std::round(value * kPerMetre) / kPerMetre; };
        fields[0] = FixedNumber("%10.1f", metres(place.x() + distance * std::sin(direction)));
        fields[1] = FixedNumber("%10.1f", metres(place.y() + distance * std::cos(direction)));
        for (QString& field : fields) {
            field = SeparatedField(field.rightJustified(10));
        }
        cartesian << fields.join(QString());
    }
    discreteReceptorLines(cartesian, "   DISCCART ");
}

// A run with an include file gets no grid, discrete or boundary lines. A file of bare
// coordinates is written again as DISCCART lines under the include name.
bool RunInputWriter::includeFileLines()
{
    const QString stored = cotab.text("INCLUDE");
    QStringList included;
    if (!QFileInfo(existingPath(stored)).isFile()) {
        return true;
    }
    if (!readTextLines(existingPath(stored), included)) {
        return fail("Cannot read " + shownPath(stored));
    }
    if (included.isEmpty()) {
        return true;
    }
    const QString found = existingFileText(stored);
    if (included.first().contains("AERMAP") || isReceptorStatement(included.first())) {
        lines << "   INCLUDED " + keywordPath(found);
        includedLines << included;
        return true;
    }
    const QString name = includeName(found);
    if (!included.first().contains("DISCCART")) {
        for (QString& line : included) {
            line.prepend("   DISCCART ");
        }
        const WriteResult written = SaveAermodInput(projectPath(name), included);
        if (!written.ok) {
            return fail(written.error);
        }
    }
    lines << "   INCLUDED " + keywordPath(name);
    return true;
}

// A named Cartesian grid has its points in each direction, by count (XYINC) or listed (XPNTS,
// YPNTS): without them its block holds no receptors and AERMOD stops there.
bool RunInputWriter::isCartesianGridWhole()
{
    if (!cotab.isSet("GCNAME")) {
        return isUnnamedGridEmpty("Cartesian", {"GCXINIT", "GCYINIT", "GCXNUM", "GCYNUM", "GCXDELTA", "GCYDELTA",
                                                "GCXPNTS", "GCYPNTS"});
    }
    if ((cotab.number("GCXNUM") > 0 && cotab.number("GCYNUM") > 0)
        || (cotab.isSet("GCXPNTS") && cotab.isSet("GCYPNTS"))) {
        return true;
    }
    const QString grid = "grid " + cotab.text("GCNAME");
    const struct
    {
        const char* direction;
        const char* count;
        const char* points;
    } kDirections[] = {{"X", "GCXNUM", "GCXPNTS"}, {"Y", "GCYNUM", "GCYPNTS"}};
    for (const auto& [direction, count, points] : kDirections) {
        if (cotab.number(count) <= 0 && !cotab.isSet(points)) {
            return failValue(QString("Receptors, Regular Grids, %1 direction Intervals").arg(direction),
                             grid + " has no number of points here and no Discrete Points");
        }
    }
    return failValue("Receptors, Regular Grids, Y direction Discrete Points",
                     grid + " gives its points by number in one direction and listed in the other");
}

// A named polar grid has its origin (both coordinates, or a source of the run), its ring
// distances and its directions, a start with each step: AERMOD stops at a grid without
// distances or directions (E221, E200) and at one round a source it does not know (E300);
// an emptied origin or start would be written as 0. The rule is the receptor files' own
// (polarGridOf): listed distances before steps, stepped directions before listed ones.
bool RunInputWriter::isPolarGridWhole()
{
    if (!cotab.isSet("GPNAME")) {
        return isUnnamedGridEmpty("Polar", {"GPXINIT", "GPYINIT", "POLSRCID", "GPRADIALS", "GPRSTART", "GPRDELTA",
                                            "GPNUM", "GPASTART", "GPADELTA", "GPANUM", "GPANGLES"});
    }
    const QString grid = "polar grid " + cotab.text("GPNAME").trimmed();
    const auto refused = [this, &grid](const QString& field, const QString& why) {
        return failValue("Receptors, Regular Grids, " + field, grid + ' ' + why);
    };
    const auto refusedNumber = [&](const char* column, const QString& field, const QString& missing) {
        const QString refusal = numberRefusal(cotab.value(column));
        return failValue("Receptors, Regular Grids, " + field,
                         refusal == kNoValueStored ? grid + ' ' + missing : grid + ": " + refusal);
    };
    const auto isNumber = [this](const char* column) { return numberRefusal(cotab.value(column)).isEmpty(); };
    // The origin: a point where Origin X holds a value (as polarGridOf takes it), else a source.
    const QString source = cotab.text("POLSRCID").trimmed().toUpper();
    if (!cotab.text("GPXINIT").isEmpty() || (source.isEmpty() && cotab.isSet("GPYINIT"))) {
        if (!isNumber("GPXINIT")) {
            return refusedNumber("GPXINIT", "Origin X", "has an Origin Y and no Origin X");
        }
        if (!isNumber("GPYINIT")) {
            return refusedNumber("GPYINIT", "Origin Y", "has an Origin X and no Origin Y");
        }
    } else if (source.isEmpty()) {
        return refused("Origin X", "has no origin: give Origin X and Y, or a source (OR SRCID)");
    } else if (!definedSourceIds.contains(source) && !sourceCentres.contains(source)) {
        return refused("OR SRCID", "is centred on " + source + ", and the run has no such source");
    }
    // The ring distances.
    if (cotab.isSet("GPRADIALS")) {
        if (const QString refusal = numberListRefusal(cotab.text("GPRADIALS")); !refusal.isEmpty()) {
            return failValue("Receptors, Regular Grids, Radial Discrete Points", grid + ": " + refusal);
        }
    } else if (!(cotab.number("GPNUM") >= 1)) {
        return refused("Radial Intervals", "has no number of rings here and no Discrete Points");
    } else if (!(cotab.number("GPRDELTA") > 0)) {
        return refused("Radial Size", "has no ring spacing above 0 here and no Discrete Points");
    } else if (!isNumber("GPRSTART")) {
        return refusedNumber("GPRSTART", "Radial Start", "has no distance of its first ring here");
    }
    // The directions.
    if (cotab.number("GPANUM") >= 1 && cotab.number("GPADELTA") > 0) {
        return isNumber("GPASTART") || refusedNumber("GPASTART", "Angular Start", "has no first direction here");
    }
    if (cotab.isSet("GPANGLES")) {
        const QString refusal = numberListRefusal(cotab.text("GPANGLES"));
        return refusal.isEmpty()
            || failValue("Receptors, Regular Grids, Angular Discrete Points", grid + ": " + refusal);
    }
    if (!(cotab.number("GPANUM") >= 1)) {
        return refused("Angular Intervals", "has no number of directions here and no Discrete Points");
    }
    return refused("Angular Size", "has no direction step above 0 here and no Discrete Points");
}

// A grid goes into the input under its name: one whose name was emptied would be left out
// without a word, its values kept. AERMOD itself stops at a grid block without a name (E200).
bool RunInputWriter::isUnnamedGridEmpty(const QString& kind, const QStringList& columns)
{
    const auto isStored = [this](const QString& column) { return cotab.isSet(column.toLatin1().constData()); };
    return std::none_of(columns.begin(), columns.end(), isStored)
        || failValue("Receptors, Regular Grids, " + kind + " Grid Name",
                     "the " + kind.toLower() + " grid has values and no name: give it a name, or unlock it and "
                     "empty its values, which leaves it out");
}

void RunInputWriter::cartesianGridLines()
{
    lines << cartesianGridBlock(cotab);
}

// A grid round a source the file leaves out (a scenario or chemical without it) is given
// round the source's centre, which AERMOD would otherwise refuse (E300).
void RunInputWriter::polarGridLines()
{
    const QString id = cotab.text("POLSRCID").trimmed().toUpper();
    const bool isNamed = definedSourceIds.contains(id) || !sourceCentres.contains(id);
    lines << polarGridBlock(cotab, isNamed ? std::nullopt : std::optional<QPointF>(sourceCentres.value(id)));
}

QStringList cartesianGridBlock(const RowValues& cotab)
{
    if (!cotab.isSet("GCNAME")) {
        return {};
    }
    QStringList lines{"   GRIDCART " + cotab.text("GCNAME") + " STA"};
    if (cotab.number("GCXNUM") > 0 && cotab.number("GCYNUM") > 0) {
        lines << kGridIndent + "XYINC " + FixedNumber("%8.0f", cotab.number("GCXINIT")) + ' ' + FixedNumber("%4.0f", cotab.number("GCXNUM"))
                + ' ' + FixedNumber("%6.0f", cotab.number("GCXDELTA")) + ' ' + FixedNumber("%8.0f", cotab.number("GCYINIT")) + ' '
                + FixedNumber("%4.0f", cotab.number("GCYNUM")) + ' ' + FixedNumber("%6.0f", cotab.number("GCYDELTA"));
    } else if (cotab.isSet("GCXPNTS") && cotab.isSet("GCYPNTS")) {
        lines << kGridIndent + "XPNTS " + cotab.text("GCXPNTS") << kGridIndent + "YPNTS " + cotab.text("GCYPNTS");
    }
    return lines << kGridIndent + " END" << " ";
}

QStringList polarGridBlock(const RowValues& cotab, const std::optional<QPointF>& sourceCentre)
{
    if (!cotab.isSet("GPNAME")) {
        return {};
    }
    // The grid of the run's polar receptor files, so terrain, plots and blanking see it too.
    const PolarGrid grid = polarGridOf(cotab.sqlRecord());
    QStringList lines{"   GRIDPOLR " + cotab.text("GPNAME") + " STA"};
    const auto originLine = [](double x, double y) {
        return kGridIndent + "ORIG " + FixedNumber("%8.0f", x) + ' ' + FixedNumber("%8.0f", y);
    };
    if (grid.originPoint || grid.originSource.trimmed().isEmpty()) {
        lines << originLine(cotab.number("GPXINIT"), cotab.number("GPYINIT"));
    } else if (sourceCentre) {
        lines << originLine(sourceCentre->x(), sourceCentre->y());
    } else {
        lines << kGridIndent + "ORIG " + grid.originSource;
    }
    if (cotab.isSet("GPRADIALS")) {
        lines << kGridIndent + "DIST " + cotab.text("GPRADIALS");
    } else if (grid.isDistanceStepped) {
        QStringList distances;
        for (const double distance : grid.distances) {
            distances << FixedNumber("%8.0f", distance);
        }
        lines << kGridIndent + "DIST " + distances.join(' ');
    }
    if (grid.isDirectionStepped) {
        lines << kGridIndent + "GDIR " + Format("%3d", {int(grid.directions.size())}) + ' '
                + FixedNumber("%5.0f", cotab.number("GPASTART")) + ' ' + FixedNumber("%5.0f", cotab.number("GPADELTA"));
    } else {
        lines << kGridIndent + "DDIR " + cotab.text("GPANGLES");
    }
    return lines << kGridIndent + " END" << " ";
}
