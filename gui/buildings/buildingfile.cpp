/*
 * Turns a run's buildings and stacks into the text lines BPIPPRM reads, and such lines back into
 * buildings. The path out starts with buildingDefinitionLines; bpipInputLines extends its result
 * with the stacks, and writeBuildingFile checks and stores the finished lines. The way back is
 * readBuildingDefinition, which leaves the parsing to readBpipInput and sorts its result into a
 * status. Nothing is kept between calls: file names follow from the run id alone.
 */
#include "buildingfile.h"

#include "buildings/bpipinput.h"
#include "buildings/receptorfile.h"
#include "common/controltext.h"
#include "common/numbertext.h"
#include "common/projectpath.h"

namespace {

// Title, three option lines and the building count, so the count stands at index 4, which the
// reader's checks below rely on.
constexpr int kHeaderLines = 5;

QString bldName(const QString& runId, const QString& extension)
{
    return "bld\\" + runFileId(runId) + "bld" + extension;
}

// Numbers keep the digits they were given (FixedNumber: a corner at 131.47 m stays so in
// "%8.1f"): BPIPPRM reads the files list-directed, and its building dimensions follow every digit.
QString buildingLine(const Building& building)
{
    // The name is cut before it is quoted, so the cut can never take off the closing quote.
    QString line = bpipQuoted(building.name.left(kBpipNameChars), kBpipNameChars);
    appendField(line, Format("%4d", {int(building.tiers.size())}));
    appendField(line, FixedNumber("%8.1f", building.elevation));
    return line;
}

QString tierLine(const BuildingTier& tier)
{
    QString line = Format("%3d", {int(tier.corners.size())});
    appendField(line, FixedNumber("%8.1f", tier.height));
    return line;
}

QString cornerLine(const BuildingCorner& corner)
{
    return FixedNumber("%8.1f", corner.x) + "   " + FixedNumber("%8.1f", corner.y);
}

QString stackLine(const BpipStack& stack)
{
    // The id is padded but not cut: one longer than 12 characters stays whole and moves the fields
    // after it to the right.
    QString line = bpipQuoted(stack.srcid, kBpipStackIdWidth);
    appendField(line, FixedNumber("%8.2f", stack.zs));
    appendField(line, FixedNumber("%8.2f", stack.ht));
    appendField(line, FixedNumber("%14.2f", stack.xs));
    appendField(line, FixedNumber("%14.2f", stack.ys));
    return line;
}

QString asciiText(const QString& text)
{
    QString ascii = text;
    for (QChar& c : ascii) {
        // One UTF-16 unit becomes one '?', so the text keeps its length and its columns.
        if (c.unicode() > 127) {
            c = '?';
        }
    }
    return ascii;
}

} // namespace

QString buildingDefinitionName(const QString& runId)
{
    return bldName(runId, ".bls");
}

QString bpipInputName(const QString& runId)
{
    return bldName(runId, ".bld");
}

QString bpipOutputName(const QString& runId)
{
    return bldName(runId, ".out");
}

QString bpipSummaryName(const QString& runId)
{
    return bldName(runId, ".sum");
}

QString buildingBackupName(const QString& runId)
{
    return bldName(runId, ".bck");
}

QString buildingKey(int number)
{
    // Right-aligned, so that keys sorted as text follow their numbers: "     9" comes before "
    // 10".
    return Format("%6d", {number});
}

QStringList buildingDefinitionLines(const QString& title, const QVector<Building>& buildings)
{
    // One building with one tier of 4 corners gives 5 + 1 + 1 + 4 = 11 lines; no buildings leave
    // the 5 header lines with a count of 0.
    QStringList lines{bpipQuoted("Building Definition:  " + title, 0), "'P'", "'METERS' 1.0",
                      "'UTMN'      360", Format("%3d", {int(buildings.size())})};
    for (const Building& building : buildings) {
        lines << buildingLine(building);
        for (const BuildingTier& tier : building.tiers) {
            lines << tierLine(tier);
            for (const BuildingCorner& corner : tier.corners) {
                lines << cornerLine(corner);
            }
        }
    }
    return lines;
}

QStringList bpipInputLines(const QStringList& definitionLines, const QVector<BpipStack>& stacks)
{
    QStringList lines = definitionLines;
    lines << Format("%3d", {int(stacks.size())});
    for (const BpipStack& stack : stacks) {
        lines << stackLine(stack);
    }
    return lines;
}

QStringList bpipControlLines(const QString& runId)
{
    return {fileText(bpipInputName(runId)), fileText(bpipOutputName(runId)),
            fileText(bpipSummaryName(runId))};
}

WriteResult writeBuildingFile(const QString& path, const QStringList& lines,
                              const QString& backupPath)
{
    // BPIPPRM reads the file line by line: a line end in the title or a name would shift
    // every read after it.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // All lines are checked before the write starts, so a refusal leaves the existing file and
        // its backup untouched.
        if (hasControlCharacter(lines[i])) {
            const QString field = i == 0 ? QString("The BPIP title") : "The name in " + visibleLine(lines[i]);
            return {false, controlCharacterMessage(field)};
        }
    }
    QStringList ascii;
    ascii.reserve(lines.size());
    for (const QString& line : lines) {
        ascii << asciiText(line);
    }
    return writeTextFile(path, ascii, LineEnd::CrLf, backupPath);
}

BuildingFileContent readBuildingDefinition(const QStringList& lines)
{
    using Status = BuildingFileContent::Status;
    BuildingFileContent content;
    BpipInput input;
    const BpipInputRead read = lines.size() >= kHeaderLines && lines.first().startsWith('\'')
        ? readBpipInput(lines, BpipInputPart::Buildings, input)
        : BpipInputRead();
    // The file without buildings (every building deleted) is the header and a count of 0.
    const bool isEmptySet = read.ok && input.buildingCount == 0;
    const bool isHeaderBroken = !read.ok && read.line < kHeaderLines - 1;
    // Five lines are enough only with a count of 0; the same five with a count of 1 are refused
    // here.
    if (isHeaderBroken || (lines.size() < kHeaderLines + 1 && !isEmptySet)) {
        content.status = Status::Incorrect;
        content.message = "Incorrect Building File";
        return content;
    }
    // Filled before the remaining failure checks, so a file that breaks off still hands over the
    // buildings read.
    content.buildings = input.buildings;
    for (const Building& building : input.buildings) {
        for (const BuildingTier& tier : building.tiers) {
            // Later tiers overwrite earlier ones. Two buildings of two tiers with 4 corners each
            // end at tier 4 and corner 16; a tier without corners leaves lastCorner as it was.
            content.lastTier = tier.trec.toInt();
            if (!tier.corners.isEmpty()) {
                content.lastCorner = tier.corners.last().crec.toInt();
            }
        }
    }
    // A negative count parses as a whole number, so it has to be caught apart from the failed
    // reads.
    if (read.ok && input.buildingCount < 0) {
        content.status = Status::Incorrect;
        content.message = "Incorrect Building File";
    }
    if (read.ok) {
        return content;
    }
    if (read.line == kHeaderLines - 1 && !read.isEndOfFile) {
        content.status = Status::NotAnInteger;
        content.message = bpipReadProblem(read);
    } else {
        content.status = Status::Truncated;
        content.message = read.isEndOfFile ? QString("Error processing building file.")
                                           : "Error processing building file.\n" + bpipReadProblem(read);
    }
    return content;
}

QString bpipQuoted(const QString& text, int width)
{
    // A name holding an apostrophe goes between double quotes (Fortran's other delimiter),
    // so its columns stay where readers by position expect them.
    const QString padded = text.leftJustified(width);
    if (text.contains('\'') && !text.contains('"')) {
        return '"' + padded + '"';
    }
    // With both kinds of quote in the text, each apostrophe is doubled and adds a column.
    return "'" + QString(padded).replace("'", "''") + "'";
}
