#include "buildingfile.h"

#include "buildings/receptorfile.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "projectdb/Stringman.h"

#include <cmath>

namespace {

constexpr int kHeaderLines = 5;
constexpr int kNameWidth = 8;
constexpr int kStackIdWidth = 12;

QString bldName(const QString& runId, const QString& extension)
{
    return "bld\\" + runFileId(runId) + "bld" + extension;
}

QString f(const char* pattern, double value)
{
    return Format(QString::fromLatin1(pattern), {value});
}

QString quoted(const QString& text, int width)
{
    return "'" + text.leftJustified(width) + "'";
}

QString buildingLine(const Building& building)
{
    QString line = quoted(building.name, kNameWidth);
    appendField(line, Format("%4d", {int(building.tiers.size())}));
    appendField(line, f("%8.1f", building.elevation));
    return line;
}

QString tierLine(const BuildingTier& tier)
{
    QString line = Format("%3d", {int(tier.corners.size())});
    appendField(line, f("%8.1f", tier.height));
    return line;
}

QString cornerLine(const BuildingCorner& corner)
{
    return f("%8.1f", corner.x) + "   " + f("%8.1f", corner.y);
}

QString stackLine(const BpipStack& stack)
{
    QString line = quoted(stack.srcid, kStackIdWidth);
    appendField(line, f("%8.2f", stack.zs));
    appendField(line, f("%8.2f", stack.ht));
    appendField(line, f("%14.2f", stack.xs));
    appendField(line, f("%14.2f", stack.ys));
    return line;
}

QString asciiText(const QString& text)
{
    QString ascii = text;
    for (QChar& c : ascii) {
        if (c.unicode() > 127) {
            c = '?';
        }
    }
    return ascii;
}

// A count as the file gives it: the whole part of the number; -999999 gives none.
int wholePart(double value)
{
    return value <= 0 ? 0 : int(std::min(std::trunc(value), 1.0e9));
}

// Reads the buildings line by line; false when the file ends before the last corner.
class DefinitionReader
{
public:
    DefinitionReader(const QStringList& lines, BuildingFileContent& content)
        : lines(lines)
        , content(content)
    {
    }

    bool readBuildings(int count)
    {
        for (int k = 1; k <= count; ++k) {
            if (!readBuilding(k)) {
                return false;
            }
        }
        return true;
    }

private:
    bool nextLine(QString& line)
    {
        if (next >= lines.size()) {
            return false;
        }
        line = lines.at(next++);
        return true;
    }

    bool readBuilding(int number)
    {
        QString line;
        if (!nextLine(line)) {
            return false;
        }
        const QVector<double> values = ParseNumbers(line, 11, 2);
        content.buildings.append({buildingKey(number), line.mid(1, kNameWidth), values[1], {}});
        const int tiers = wholePart(values[0]);
        for (int t = 0; t < tiers; ++t) {
            if (!readTier(content.buildings.last())) {
                return false;
            }
        }
        return true;
    }

    bool readTier(Building& building)
    {
        QString line;
        if (!nextLine(line)) {
            return false;
        }
        const QVector<double> values = ParseNumbers(line, 1, 2);
        building.tiers.append({buildingKey(++content.lastTier), values[1], {}});
        const int corners = wholePart(values[0]);
        for (int c = 0; c < corners; ++c) {
            if (!nextLine(line)) {
                return false;
            }
            const QVector<double> xy = ParseNumbers(line, 1, 2);
            building.tiers.last().corners.append({buildingKey(++content.lastCorner), xy[0], xy[1]});
        }
        return true;
    }

    const QStringList& lines;
    BuildingFileContent& content;
    qsizetype next = kHeaderLines;
};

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
    return Format("%6d", {number});
}

QStringList buildingDefinitionLines(const QString& title, const QVector<Building>& buildings)
{
    QStringList lines{"'Building Definition:  " + title + "'", "'P'", "'METERS' 1.0",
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
    QStringList ascii;
    ascii.reserve(lines.size());
    for (const QString& line : lines) {
        ascii << asciiText(line);
    }
    return writeTextFile(path, ascii, LineEnd::CrLf, backupPath);
}

BuildingFileContent readBuildingDefinition(const QStringList& lines)
{
    BuildingFileContent content;
    if (lines.size() < kHeaderLines + 1 || !lines.first().startsWith('\'')) {
        content.status = BuildingFileContent::Status::Incorrect;
        content.message = "Incorrect Building File";
        return content;
    }
    QStringList fields;
    SplitFields(lines.at(kHeaderLines - 1), 1, 1, fields);
    const QString countText = fields.value(0);
    bool isInteger = false;
    const int count = countText.toInt(&isInteger);
    if (!isInteger) {
        content.status = BuildingFileContent::Status::NotAnInteger;
        content.message = "'" + countText + "' is not a valid integer value";
        return content;
    }
    if (count <= 0) {
        content.status = BuildingFileContent::Status::Incorrect;
        content.message = "Incorrect Building File";
        return content;
    }
    DefinitionReader reader(lines, content);
    if (!reader.readBuildings(count)) {
        content.status = BuildingFileContent::Status::Truncated;
        content.message = "Error processing building file.";
    }
    return content;
}
