// The receptor (RE) pathway of the input import: one Cartesian and one polar grid, the
// discrete receptors and the included receptor file of the run; the point files are written
// once the whole input has been read.

#include "aermodimport/runinputreader.h"
#include "buildings/receptorfile.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "projectdb/textfields.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

const QStringList kGridKeywords = {"XYINC", "XPNTS", "YPNTS", "ORIG", "DIST", "DDIR", "GDIR", "ELEV", "HILL", "FLAG"};

// The text after a sub-keyword and the blank that follows it, as written ("XPNTS -100 0 100"
// gives "-100 0 100").
QString textAfter(const QString& line, const QString& word)
{
    const QRegularExpression whole("(?:^| )" + word + "(?: |$)", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = whole.match(line, 11);
    return match.hasMatch() ? line.mid(match.capturedStart() + match.capturedLength()) : QString();
}

// Whether the receptor files' one decimal holds a value as written, exactly.
bool fitsOneDecimal(double value)
{
    return FormatFloat(value, 'f', 0, 1).toDouble() == value;
}

// The grid columns hold whole metres.
bool areWhole(std::span<const double> values)
{
    return std::all_of(values.begin(), values.end(), [](double n) { return n == std::round(n); });
}

bool isCommentOrBlankText(const QString& text)
{
    return text.trimmed().isEmpty() || text.startsWith("**");
}

QString appended(const QString& text, const QString& more)
{
    return text.isEmpty() ? more : text + ' ' + more;
}

QVector<double> numbersOf(const QString& text)
{
    QVector<double> values;
    for (const QString& field : text.split(' ', Qt::SkipEmptyParts)) {
        values << numberOf(field).value_or(0);
    }
    return values;
}

// A point line of a grid or discrete receptor file, ended by a blank.
QString pointLine(std::initializer_list<double> values)
{
    return ::receptorLine(values) + ' ';
}

QString pointLine(const QVector<double>& values)
{
    QString line;
    for (const double value : values) {
        line += ::receptorLine({value});
    }
    return line + ' ';
}

} // namespace

bool RunInputReader::receptorLine(const StatementLine& line)
{
    const QString& keyword = line.keyword;
    if (keyword == "ELEVUNIT") {
        isReceptorElevationInFeet = line.field(1) == "FEET";
        if (isReceptorElevationInFeet) {
            cannotHoldReceptors(); // the run's receptor files hold metres
        }
        return true;
    }
    if (keyword != "INCLUDED") {
        keepReceptorStatement(line);
    }
    if (keyword == "EVALCART") {
        cannotHoldReceptors();
        return true;
    }
    if (keyword == "GRIDCART" || keyword == "GRIDPOLR") {
        return grid(line, keyword == "GRIDCART");
    }
    if (keyword == "DISCCART") {
        return discreteCartesian(line);
    }
    if (keyword == "DISCPOLR") {
        return discretePolar(line);
    }
    if (keyword == "INCLUDED") {
        return included(line);
    }
    return stopAt("Incorrect key at line # ", line);
}

// GRIDCART and GRIDPOLR: "netid STA", sub-keyword lines with or without the network id
// before the sub-keyword, "netid END".
bool RunInputReader::grid(const StatementLine& line, bool isCartesian)
{
    if (line.field(2) == "STA") {
        return networkName(line, isCartesian ? "GCNAME" : "GPNAME");
    }
    if (line.field(1) == "END" || line.field(2) == "END") {
        isCartesian ? storeCartesianGrid() : storePolarGrid();
        return true;
    }
    const int at = kGridKeywords.contains(line.field(1)) ? 1 : kGridKeywords.contains(line.field(2)) ? 2 : 0;
    if (at == 0) {
        return true; // no sub-keyword AERMOD knows: nothing to keep
    }
    // Heights of grid points have no place in the run's grid columns; AERMOD reads terrain
    // heights only with terrain, flagpole heights only with flagpoles.
    const QString sub = line.field(at);
    if (((sub == "ELEV" || sub == "HILL") && column("TERRHGTS").toString() == "ELEV")
        || (sub == "FLAG" && column("FLAGPOLEON").toInt() != 0)) {
        cannotHoldReceptors();
    }
    // The line from its sub-keyword on: field 1 is the sub-keyword, its values follow.
    StatementLine values = line;
    values.keyword = line.field(at);
    values.parameterColumn = 12;
    values.text = QString(11, ' ') + line.fields().mid(at - 1).join(' ');
    if (sub == "ELEV" || sub == "HILL" || sub == "FLAG") {
        return gridValues(values, isCartesian);
    }
    return isCartesian ? cartesianDefinition(values, line) : polarDefinition(values, line);
}

bool RunInputReader::networkName(const StatementLine& line, const char* column)
{
    const QString name = line.field(1);
    // The name becomes a file of the rec folder.
    static const QRegularExpression kName("^[A-Z0-9_+-]{1,8}$");
    if (!kName.match(name).hasMatch()) {
        return stopAt("Invalid network id at line # ", line);
    }
    // The run's columns hold one network of each kind.
    QStringList& networks = QString(column) == "GCNAME" ? cartesianNetworks : polarNetworks;
    if (!networks.isEmpty()) {
        cannotHoldReceptors();
    }
    networks << name;
    setColumn(column, name);
    return true;
}

// XYINC xstart xcount xspacing ystart ycount yspacing, XPNTS and YPNTS lists.
bool RunInputReader::cartesianDefinition(const StatementLine& values, const StatementLine& line)
{
    if (values.keyword == "XPNTS" || values.keyword == "YPNTS") {
        for (const QString& point : values.fields().mid(1)) {
            if (!isNumberText(line, point)) {
                return false;
            }
        }
        QString& list = values.keyword == "XPNTS" ? xPoints : yPoints;
        list = appended(list, textAfter(line.text, values.keyword));
        return true;
    }
    if (values.keyword != "XYINC") {
        return true;
    }
    double numbers[6] = {};
    for (int k = 0; k < 6; ++k) {
        if (!readNumber(values, k + 2, numbers[k])) {
            return false;
        }
    }
    if (!areWhole(numbers)) {
        cannotHoldReceptors();
    }
    xStart = numbers[0];
    xCount = int(std::lround(numbers[1]));
    xSpacing = numbers[2];
    yStart = numbers[3];
    yCount = int(std::lround(numbers[4]));
    ySpacing = numbers[5];
    return true;
}

void RunInputReader::storeCartesianGrid()
{
    setColumn("GCXINIT", std::llround(xStart));
    setColumn("GCXNUM", xCount);
    setColumn("GCXDELTA", std::llround(xSpacing));
    setColumn("GCYINIT", std::llround(yStart));
    setColumn("GCYNUM", yCount);
    setColumn("GCYDELTA", std::llround(ySpacing));
    setColumn("GCXPNTS", xPoints);
    setColumn("GCYPNTS", yPoints);
}

// ORIG x y or a source, DIST, DDIR, GDIR count first step.
bool RunInputReader::polarDefinition(const StatementLine& values, const StatementLine& line)
{
    const QString& sub = values.keyword;
    if (sub == "ORIG") {
        return polarOrigin(values, line);
    }
    if (sub == "DIST" || sub == "DDIR") {
        for (const QString& value : values.fields().mid(1)) {
            if (!isNumberText(line, value)) {
                return false;
            }
        }
        // Kept as the line gives it, spacing included, so the grid is written back alike.
        QString& text = sub == "DIST" ? distanceText : directionText;
        text = appended(text, textAfter(line.text, sub));
        return true;
    }
    if (sub == "GDIR") {
        double numbers[3] = {};
        for (int k = 0; k < 3; ++k) {
            if (!readNumber(values, k + 2, numbers[k])) {
                return false;
            }
        }
        directionCount = int(numbers[0]);
        firstDirection = numbers[1];
        directionSpacing = numbers[2];
        if (!areWhole(numbers)) {
            cannotHoldReceptors();
        }
        // The directions as a list too: the writer gives a first direction of 0 as a list.
        QStringList directions;
        for (int k = 0; k < directionCount; ++k) {
            directions << QString::number(firstDirection + k * directionSpacing, 'g', 12);
        }
        directionText = directions.join(' ');
    }
    return true;
}

// ORIG x y, or ORIG source: a grid round a source keeps the source as its origin, so every
// program finds its centre as AERMOD does (a line's midpoint, not its first end).
bool RunInputReader::polarOrigin(const StatementLine& values, const StatementLine& line)
{
    const QString first = values.field(2);
    if (first.isEmpty()) {
        return incomplete(line);
    }
    if (!numberOf(first)) {
        if (!sources.contains(first)) {
            cannotHoldReceptors();
        }
        originSource = first;
        setColumn("GPXINIT", QVariant());
        setColumn("GPYINIT", QVariant());
        return true;
    }
    std::array<double, 2> origin = {*numberOf(first), 0};
    if (!readNumber(values, 3, origin[1])) {
        return false;
    }
    if (!areWhole(origin)) {
        cannotHoldReceptors();
    }
    setColumn("GPXINIT", std::llround(origin[0]));
    setColumn("GPYINIT", std::llround(origin[1]));
    return true;
}

void RunInputReader::storePolarGrid()
{
    const QVector<double> rings = numbersOf(distanceText);
    double spacing = rings.size() > 1 ? rings[1] - rings[0] : 0;
    for (qsizetype k = 1; k < rings.size(); ++k) {
        if (rings[k] - rings[k - 1] != spacing) {
            spacing = 0; // rings at uneven distances keep their list only
        }
    }
    setColumn("GPNUM", int(rings.size()));
    setColumn("GPRSTART", rings.isEmpty() ? 0 : std::llround(rings.first()));
    setColumn("GPRDELTA", std::llround(spacing));
    setColumn("GPANUM", directionCount);
    setColumn("GPASTART", std::llround(firstDirection));
    setColumn("GPADELTA", std::llround(directionSpacing));
    setColumn("GPRADIALS", distanceText);
    setColumn("GPANGLES", directionText);
    setColumn("POLSRCID", originSource);
}

// The x (or distance) values of a grid's columns and the y (or direction) values of its rows.
QVector<double> RunInputReader::gridColumns(bool isCartesian) const
{
    QVector<double> columns = isCartesian ? numbersOf(xPoints) : numbersOf(distanceText);
    if (isCartesian && columns.isEmpty()) {
        for (int c = 0; c < xCount; ++c) {
            columns << xStart + c * xSpacing;
        }
    }
    return columns;
}

QVector<double> RunInputReader::gridRows(bool isCartesian) const
{
    QVector<double> rows = isCartesian ? numbersOf(yPoints) : numbersOf(directionText);
    if (rows.isEmpty()) {
        const int count = isCartesian ? yCount : directionCount;
        const double first = isCartesian ? yStart : firstDirection;
        const double step = isCartesian ? ySpacing : directionSpacing;
        for (int r = 0; r < count; ++r) {
            rows << first + r * step;
        }
    }
    return rows;
}

// ELEV, HILL, FLAG row values...: ELEV adds a point per column (FLAG too in flat terrain),
// HILL and an elevated run's FLAG add a value to the points ELEV made. A row may go on over
// several lines.
bool RunInputReader::gridValues(const StatementLine& values, bool isCartesian)
{
    double rowNumber = 0;
    if (!readNumber(values, 2, rowNumber)) {
        return false;
    }
    const int row = int(std::lround(rowNumber));
    const QVector<double> columns = gridColumns(isCartesian);
    const QVector<double> rows = gridRows(isCartesian);
    QStringList& points = isCartesian ? cartesianPoints : polarPoints;
    const bool addsPoints = values.keyword == "ELEV" || (values.keyword == "FLAG" && column("TERRHGTS").toString() != "ELEV");
    const QString progressKey = QString::number(isCartesian) + values.keyword + QString::number(row);
    int& next = gridProgress[progressKey];
    bool isRead = true;
    const QStringList rowValues = numberFields(values, 3, isRead);
    if (!isRead) {
        return false;
    }
    for (const QString& text : rowValues) {
        const int c = next++;
        if (c >= columns.size() || row < 1 || row > rows.size()) {
            continue; // beyond the grid: AERMOD would not read it either
        }
        const double value = text.toDouble();
        if (addsPoints) {
            points << pointLine({columns[c], rows[row - 1], value});
            continue;
        }
        const qsizetype index = qsizetype(row - 1) * columns.size() + c;
        if (index < points.size()) {
            points[index] += FormatFloat(value, 'f', 10, 1);
        }
    }
    return true;
}

// The heights of a discrete receptor as AERMOD reads them from the fields after its place:
// terrain and hill height with terrain, a flagpole height with flagpoles (the run's default
// height where the line gives none), as the receptor file holds them for the run.
bool RunInputReader::discreteHeights(const StatementLine& line, const QStringList& fields, QVector<double>& values)
{
    const bool isElevated = column("TERRHGTS").toString() == "ELEV";
    const bool hasFlagpoles = column("FLAGPOLEON").toInt() != 0;
    const int count = (isElevated ? 2 : 0) + (hasFlagpoles ? 1 : 0);
    for (int k = 0; k < count; ++k) {
        const bool isFlagpole = hasFlagpoles && k == count - 1;
        double value = isFlagpole ? column("FLAGPOLE").toDouble() : 0;
        int field = k;
        if (isFlagpole && !isElevated) {
            // On flat terrain AERMOD reads it after x y, or after x y z h: line field n is
            // fields[n - 3] here.
            field = flagpoleField(int(fields.size()) + 2, false) - 3;
        }
        if (field >= 0 && field < fields.size()) {
            const std::optional<double> read = numberOf(fields[field]);
            if (!read) {
                return isNumberText(line, fields[field]);
            }
            value = *read;
        }
        values << value;
    }
    for (const double value : values) {
        if (!fitsOneDecimal(value)) {
            cannotHoldReceptors();
        }
    }
    return true;
}

// DISCCART x y (heights): the point file of the run, the boundary of the run the file was
// written for with it.
bool RunInputReader::discreteCartesian(const StatementLine& line)
{
    if (discreteCartesianPoints.isEmpty()) {
        setColumn("GDCFILNAM", receptorFileName(ReceptorKind::DiscreteCartesian, runId));
        if (!isBoundaryCopied && !headerRunId.isEmpty()) {
            const QString boundary = receptorFileName(ReceptorKind::Boundary, runId);
            setColumn("BOUNDFIL", boundary);
            queueCopy(receptorFileName(ReceptorKind::Boundary, headerRunId), boundary);
            isBoundaryCopied = true;
        }
    }
    const QStringList fields = line.fields();
    if (fields.size() < 2) {
        return incomplete(line);
    }
    QVector<double> values;
    for (int k = 0; k < 2; ++k) {
        if (!isNumberText(line, fields[k])) {
            return false;
        }
        values << *numberOf(fields[k]);
    }
    if (!discreteHeights(line, fields.mid(2), values)) {
        return false;
    }
    discreteCartesianPoints << pointLine(values);
    return true;
}

// DISCPOLR source distance direction (heights): one source for all the run's polar points.
bool RunInputReader::discretePolar(const StatementLine& line)
{
    if (discretePolarPoints.isEmpty()) {
        setColumn("GDPFILNAM", receptorFileName(ReceptorKind::DiscretePolar, runId));
        setColumn("GDPSOURCE", line.field(1));
    } else if (column("GDPSOURCE").toString() != line.field(1)) {
        cannotHoldReceptors();
    }
    QVector<double> values(2);
    if (!readNumber(line, 2, values[0]) || !readNumber(line, 3, values[1])
        || !discreteHeights(line, line.fields().mid(3), values)) {
        return false;
    }
    discretePolarPoints << pointLine(values);
    return true;
}

// INCLUDED file: alone it is the run's receptor file (AERMAP's output, or receptor lines),
// brought into the rec folder; beside other receptor lines its lines join theirs.
bool RunInputReader::included(const StatementLine& line)
{
    const QString file = line.fieldAsWritten(1);
    if (file.isEmpty()) {
        return incomplete(line);
    }
    const QString path = deckFile(file);
    QStringList fileLines;
    if (path.isEmpty() || !readTextLines(path, fileLines)) {
        return stopAt("The included file " + file + " could not be read at line # ", line);
    }
    if (!includedReceptorFile.isEmpty()) {
        cannotHoldReceptors();
    }
    includedReceptorFile = file;
    isIncludedAermapOutput = !fileLines.isEmpty() && fileLines.first().contains("AERMAP");
    for (const QString& text : fileLines) {
        const QString statementText = text.mid(columnShift);
        const QString keyword = statementText.mid(3, 8).trimmed().toUpper();
        if (isCommentOrBlankText(statementText)) {
            continue;
        }
        if (keyword == "ELEVUNIT") {
            if (statementText.mid(11).trimmed().toUpper() == "FEET") {
                isReceptorElevationInFeet = true;
                cannotHoldReceptors();
            }
            continue;
        }
        receptorStatements << statementText;
    }
    return true;
}

void RunInputReader::keepReceptorStatement(const StatementLine& line)
{
    receptorStatements << line.text;
    hasReceptorLinesOfItsOwn = true;
}

// The deck's receptors as an include file of the run: every receptor line as written, its
// unit first.
bool RunInputReader::writeReceptorInclude()
{
    for (const char* name : {"GCNAME", "GCXINIT", "GCXNUM", "GCXDELTA", "GCYINIT", "GCYNUM", "GCYDELTA", "GCXPNTS",
                             "GCYPNTS", "GPNAME", "GPXINIT", "GPYINIT", "GPRDELTA", "GPNUM", "GPADELTA", "GPRADIALS",
                             "GPANGLES", "GPRSTART", "GPASTART", "GPANUM", "POLSRCID", "GDCFILNAM", "GDPFILNAM",
                             "GDPSOURCE", "BOUNDFIL", "RGRIDFIL"}) {
        cotabValues.remove(name);
    }
    QStringList fileLines;
    if (isReceptorElevationInFeet) {
        fileLines << "RE ELEVUNIT FEET";
    }
    fileLines << receptorStatements;
    const QString stored = "rec\\" + fileRunId + "rec.inc";
    pendingFiles.push_back({stored, fileLines, {}});
    setColumn("INCLUDE", stored);
    return true;
}

void RunInputReader::queueReceptorFiles()
{
    if (!includedReceptorFile.isEmpty()) {
        const QString stored = projectFile(includedReceptorFile, "rec");
        setColumn(isIncludedAermapOutput ? "RGRIDFIL" : "INCLUDE", stored.isEmpty() ? includedReceptorFile : stored);
    }
    const auto queue = [this](const QString& storedPath, const QStringList& points) {
        if (!points.isEmpty()) {
            pendingFiles.push_back({storedPath, points, {}});
        }
    };
    queue("rec\\" + column("GCNAME").toString() + ".rpg", cartesianPoints);
    queue("rec\\" + column("GPNAME").toString() + ".rpg", polarPoints);
    queue(column("GDCFILNAM").toString(), discreteCartesianPoints);
    queue(column("GDPFILNAM").toString(), discretePolarPoints);
}
