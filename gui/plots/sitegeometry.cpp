/*
 * Works out the shapes a plot draws for a run, in model coordinates. Source records come from the
 * run's tables and are turned one by one into a symbol position or a closed ring, by type;
 * areaRectangle and lineRectangle hold the geometry for this. Building tiers come from text lines,
 * which BuildingWalk reads strictly forwards, each count telling how many lines belong to the next
 * part. A polygon source that cannot be drawn only adds a message, while a failed table read or a
 * malformed building line ends the reading with false.
 */
#include "sitegeometry.h"

#include "aermodinput/runinputtables.h"
#include "buildings/buildingpage_core.h"
#include "buildings/receptorfile.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "projectdb/textfields.h"

#include <cmath>
#include <optional>

namespace {

const double kPi = 4 * std::atan(1.0);
const double kRadiansPerDegree = kPi / 180;

// These types get a symbol at their position and no ring, even where the source has an extent, as
// with VOLUME and AREACIRC.
const QStringList kPointTypes = {"POINT", "POINTHOR", "POINTCAP", "VOLUME", "AREACIRC"};

// Fills the ring and sets the shape together, at the very end. Each early return leaves
// Shape::None and an empty ring, and the source stays in the list.
void polygonSource(const SourceRecord& source, RunInputTables& tables, SourceOutline& outline,
                   QStringList& vertexErrors)
{
    const int count = int(source.NVERTS);
    // Fewer than three vertices enclose no area; such a source is left without a ring and without
    // a message.
    if (count <= 2) {
        return;
    }
    if (count > 20) {
        vertexErrors << "Source " + source.SRCID + " has " + QString::number(count)
                + " vertices; a polygon source has at most 20.";
        return;
    }
    std::optional<std::vector<Vertex>> vertices;
    if (!tables.vertices(source.RUNSRCID, vertices)) {
        vertexErrors << tables.lastError();
        return;
    }
    if (!vertices) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        outline.ring << QPointF((*vertices)[i].x, (*vertices)[i].y);
    }
    // The first corner is repeated to close the ring: 4 vertices give 5 points.
    outline.ring << outline.ring.first();
    outline.shape = SourceOutline::Shape::Polygon;
}

// A type not named here keeps Shape::None, with its post at (XS, YS).
SourceOutline outlineOf(const SourceRecord& source, RunInputTables& tables, QStringList& vertexErrors)
{
    SourceOutline outline;
    outline.id = source.SRCID;
    outline.type = source.SRCTP;
    outline.elevation = source.ZS;
    outline.post = QPointF(source.XS, source.YS);
    const QString& type = source.SRCTP;
    if (kPointTypes.contains(type)) {
        outline.shape = SourceOutline::Shape::Point;
    } else if (type == "AREA") {
        // A zero side is caught before areaRectangle, which divides by the y length.
        outline.missingAreaSide = source.XLEN == 0 || source.YLEN == 0;
        if (!outline.missingAreaSide) {
            outline.ring = areaRectangle(source.XS, source.YS, source.XLEN, source.YLEN, source.ROTATION);
            outline.shape = SourceOutline::Shape::Polygon;
        }
    } else if (type == "LINE" || type == "BUOYLINE") {
        // For line types XLEN and YLEN hold the x and y of the second end, not lengths. The post
        // moves to the midpoint: ends (0, 0) and (10, 4) put it at (5, 2).
        const QPointF first(source.XS, source.YS);
        const QPointF second(source.XLEN, source.YLEN);
        outline.post = (first + second) / 2;
        outline.ring = lineRectangle(first, second, type == "LINE" ? source.STVEL : source.BLAVGLWID);
        outline.shape = SourceOutline::Shape::Polygon;
    } else if (type == "AREAPOLY") {
        polygonSource(source, tables, outline, vertexErrors);
    }
    return outline;
}

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Walks the building part line by line; every read is checked.
class BuildingWalk
{
public:
    // Holds references to the lines and the error text, so both must outlive the walk.
    BuildingWalk(const QStringList& lines, QString& error) : lines(lines), error(error) {}

    // Hands out the next line and moves on. Running out of lines means the counts promised more
    // than the file holds.
    bool next(QString& line)
    {
        if (at >= lines.size()) {
            error = "Error processing building file.";
            return false;
        }
        line = lines[at++];
        return true;
    }

    bool count(const QString& text, int& value)
    {
        return take(wholeNumber(text), text, "integer", value) && value >= 0;
    }

    bool coordinate(const QString& text, double& value) { return take(readNumber(text), text, "floating point", value); }

    // Shared by both number readers: an empty optional becomes a message quoting the text, and
    // value is then left alone.
    template <typename T>
    bool take(std::optional<T> number, const QString& text, const char* kind, T& value)
    {
        if (!number) {
            error = "'" + text + "' is not a valid " + kind + " value";
            return false;
        }
        value = *number;
        return true;
    }

    // Reads one line with the corner count and the height, then one line for each corner. The tier
    // is added only when all its corners were read, so a failure leaves no half-filled tier
    // behind.
    bool tier(const QString& name, int index, std::vector<BuildingTierOutline>& tiers)
    {
        QString line;
        BuildingTierOutline tier;
        tier.name = name;
        tier.tier = index;
        int corners = 0;
        if (!next(line) || !count(FieldAsText(line, 1, 1), corners)) {
            return false;
        }
        tier.heightText = FieldAsText(line, 1, 2);
        QPointF sum;
        for (int corner = 0; corner < corners; ++corner) {
            QPointF point;
            // rx() and ry() give references, so the checked numbers land directly in the point.
            if (!next(line) || !coordinate(FieldAsText(line, 1, 1), point.rx())
                || !coordinate(FieldAsText(line, 1, 2), point.ry())) {
                return false;
            }
            tier.xTexts << FieldAsText(line, 1, 1);
            tier.yTexts << FieldAsText(line, 1, 2);
            tier.corners << point;
            sum += point;
        }
        // A tier may have no corners, and the test avoids dividing by zero. Corners (0, 0), (10,
        // 0), (10, 20) and (0, 20) sum to (20, 40), which gives (5, 10).
        tier.centroid = corners > 0 ? sum / corners : QPointF();
        tiers.push_back(tier);
        return true;
    }

private:
    const QStringList& lines;
    QString& error;
    // The walk starts at the fifth line; the four before it are skipped.
    qsizetype at = 4;
};

} // namespace

// The corners follow in the order start, end of the y side, opposite corner, end of the x side.
// For (0, 0) with lengths 10 and 20 and no rotation, theta is 90 degrees, the diagonal 22.36 and
// beta 26.57, which gives (0, 20), (10, 20) and (10, 0). A rotation of 90 gives (20, 0), (20, -10)
// and (0, -10). The y length must not be zero.
QVector<QPointF> areaRectangle(double x, double y, double xLength, double yLength, double rotationDegrees)
{
    const double theta = (90 - rotationDegrees) * kRadiansPerDegree;
    const double diagonal = std::sqrt(xLength * xLength + yLength * yLength);
    const double beta = std::atan(xLength / yLength);
    const double r = rotationDegrees * kRadiansPerDegree;
    return {QPointF(x, y),
            QPointF(x + yLength * std::cos(theta), y + yLength * std::sin(theta)),
            QPointF(x + diagonal * std::cos(theta - beta), y + diagonal * std::sin(theta - beta)),
            QPointF(x + xLength * std::cos(r), y - xLength * std::sin(r)),
            QPointF(x, y)};
}

QVector<QPointF> lineRectangle(QPointF first, QPointF second, double width)
{
    // With the western end first dx is never negative, so atan gives the true direction, between
    // -90 and 90 degrees.
    if (first.x() > second.x()) {
        std::swap(first, second);
    }
    const double dx = second.x() - first.x();
    const double dy = second.y() - first.y();
    double angle = 0;
    if (dy != 0) {
        // A vertical segment would divide by zero, so its angle is set by the sign of dy.
        angle = dx != 0 ? std::atan(dy / dx) : (dy < 0 ? -kPi / 2 : kPi / 2);
    }
    const double half = width / 2;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A step of half the width at right angles to the segment. From (0, 0) to (10, 0) with width 4
    // it is (0, -2), turned to (0, 2) below, and the ring is (0, 2), (10, 2), (10, -2), (0, -2),
    // (0, 2).
    QPointF side(half * std::sin(angle), -half * std::cos(angle));
    if (angle <= 0) {
        side = -side;
    }
    const QPointF along(length * std::cos(angle), length * std::sin(angle));
    const QPointF a = first + side;
    const QPointF b = first - side;
    return {a, a + along, b + along, b, a};
}

// On failure sources keeps what it held. Messages are added to vertexErrors, which is not cleared
// here.
bool readSourceOutlines(const QSqlDatabase& db, const QString& runId, std::vector<SourceOutline>& sources,
                        QStringList& vertexErrors, QString& error)
{
    RunInputTables tables(db);
    std::vector<SourceRecord> records;
    if (!tables.runSources(runId, records)) {
        error = tables.lastError();
        return false;
    }
    sources.clear();
    for (const SourceRecord& record : records) {
        sources.push_back(outlineOf(record, tables, vertexErrors));
    }
    return true;
}

bool readBuildingTiers(const QStringList& lines, std::vector<BuildingTierOutline>& tiers, QString& error)
{
    tiers.clear();
    if (lines.size() <= 4 || !lines[0].startsWith('\'')) {
        return true;
    }
    BuildingWalk walk(lines, error);
    QString line;
    int buildings = 0;
    if (!walk.next(line) || !walk.count(FieldAsText(line, 1, 1), buildings)) {
        return false;
    }
    for (int building = 0; building < buildings; ++building) {
        int tierCount = 0;
        // The name sits in characters 2 to 9, inside the quotes, and the tier count is the first
        // field from character 11 on. Cutting by position keeps a blank within the name from
        // shifting the fields.
        if (!walk.next(line) || !walk.count(FieldAsText(line.mid(10, 40), 1, 1), tierCount)) {
            return false;
        }
        const QString name = FieldAsText(line.mid(1, 8), 1, 1);
        for (int tier = 0; tier < tierCount; ++tier) {
            if (!walk.tier(name, tier, tiers)) {
                return false;
            }
        }
    }
    return true;
}

// A building definition wins over the BPIP file, which is then not opened at all.
bool readRunBuildingTiers(const QString& projectDir, const QString& runId, const QString& buildingFile,
                          RunBuildings& buildings, QString& error)
{
    buildings = {};
    // The buildings the Buildings page shows; a run without them, those of its BPIP input.
    std::optional<QStringList> definition = buildingDefinitionLinesOf(projectDir, runId);
    if (!definition && IsEmptyOrNull(buildingFile)) {
        return true;
    }
    const QString path = findFileIgnoringCase(nativePath(projectDir, buildingFile));
    // emplace makes the empty list that readTextLines fills; it runs only when there is no
    // definition, so an existing one is not wiped.
    if (!definition && !readTextLines(path, definition.emplace())) {
        error = "Cannot open file \"" + path + "\".";
        return false;
    }
    const QStringList& lines = *definition;
    // The same test as in readBuildingTiers; the two must change together, or the flag and the
    // tiers would disagree.
    buildings.hasBuildingPart = lines.size() > 4 && lines[0].startsWith('\'');
    return readBuildingTiers(lines, buildings.tiers, error);
}
