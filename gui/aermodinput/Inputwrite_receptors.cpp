// The receptor (RE) pathway of the run's input file.

#include "aermodinput/runinputwriter.h"
#include "aermodinput/gridblocks.h"
#include "buildings/receptorgrids.h"
#include "common/numbertext.h"
#include "common/projectpath.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr int kReceptorFieldChars = 10;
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

QString f(const char* pattern, double value)
{
    return Format(QString::fromLatin1(pattern), {value});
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
    cartesianGridLines();
    polarGridLines();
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
        discreteReceptorLines(receptors, "   DISCPOLR " + cotab.text("GDPSOURCE"));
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
        return fail("Cannot read " + cotab.text(column));
    }
    return !receptors.isEmpty() || stop(emptyMessage);
}

// One line per receptor, each cut to the fields the run's receptors carry: x, y, then
// terrain and hill height (ELEV), then flagpole height.
void RunInputWriter::discreteReceptorLines(const QStringList& receptors, const QString& keyword)
{
    const int fields = 2 + (cotab.text("TERRHGTS") == "ELEV" ? 2 : 0) + (cotab.number("FLAGPOLE") > 0 ? 1 : 0);
    lines.reserve(lines.size() + receptors.size() + 1);
    for (const QString& receptor : receptors) {
        lines << keyword + receptor.left(fields * kReceptorFieldChars);
    }
    lines << " ";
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
        return fail("Cannot read " + stored);
    }
    if (included.isEmpty()) {
        return true;
    }
    const QString found = existingFileText(stored);
    if (included.first().contains("AERMAP") || isReceptorStatement(included.first())) {
        lines << "   INCLUDED " + keywordPath(found);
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

void RunInputWriter::cartesianGridLines()
{
    lines << cartesianGridBlock(cotab);
}

void RunInputWriter::polarGridLines()
{
    lines << polarGridBlock(cotab);
}

QStringList cartesianGridBlock(const RowValues& cotab)
{
    if (!cotab.isSet("GCNAME")) {
        return {};
    }
    QStringList lines{"   GRIDCART " + cotab.text("GCNAME") + " STA"};
    if (cotab.number("GCXNUM") > 0 && cotab.number("GCYNUM") > 0) {
        lines << kGridIndent + "XYINC " + f("%8.0f", cotab.number("GCXINIT")) + ' ' + f("%4.0f", cotab.number("GCXNUM"))
                + ' ' + f("%6.0f", cotab.number("GCXDELTA")) + ' ' + f("%8.0f", cotab.number("GCYINIT")) + ' '
                + f("%4.0f", cotab.number("GCYNUM")) + ' ' + f("%6.0f", cotab.number("GCYDELTA"));
    } else if (cotab.isSet("GCXPNTS") && cotab.isSet("GCYPNTS")) {
        lines << kGridIndent + "XPNTS " + cotab.text("GCXPNTS") << kGridIndent + "YPNTS " + cotab.text("GCYPNTS");
    }
    return lines << kGridIndent + " END" << " ";
}

QStringList polarGridBlock(const RowValues& cotab)
{
    if (!cotab.isSet("GPNAME")) {
        return {};
    }
    // The grid of the run's polar receptor files, so terrain, plots and blanking see it too.
    const PolarGrid grid = polarGridOf(cotab.sqlRecord());
    QStringList lines{"   GRIDPOLR " + cotab.text("GPNAME") + " STA"};
    if (grid.originPoint || grid.originSource.trimmed().isEmpty()) {
        lines << kGridIndent + "ORIG " + f("%8.0f", cotab.number("GPXINIT")) + ' ' + f("%8.0f", cotab.number("GPYINIT"));
    } else {
        lines << kGridIndent + "ORIG " + grid.originSource;
    }
    if (cotab.isSet("GPRADIALS")) {
        lines << kGridIndent + "DIST " + cotab.text("GPRADIALS");
    } else if (grid.isDistanceStepped) {
        QStringList distances;
        for (const double distance : grid.distances) {
            distances << f("%8.0f", distance);
        }
        lines << kGridIndent + "DIST " + distances.join(' ');
    }
    if (grid.isDirectionStepped) {
        lines << kGridIndent + "GDIR " + Format("%3d", {int(grid.directions.size())}) + ' '
                + f("%5.0f", cotab.number("GPASTART")) + ' ' + f("%5.0f", cotab.number("GPADELTA"));
    } else {
        lines << kGridIndent + "DDIR " + cotab.text("GPANGLES");
    }
    return lines << kGridIndent + " END" << " ";
}
