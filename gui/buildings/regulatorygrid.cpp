#include "regulatorygrid.h"

#include "buildings/boundary.h"
#include "buildings/receptorfile.h"
#include "common/projectpath.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr float kMinStackHeight = 2;
constexpr double kFenceSpacing = 10;

struct Ring
{
    double spacing;
    double distance; // of its box from the source box; the outermost ring has none
};

const Ring kRings[] = {{20, 200}, {50, 500}, {100, 1000}, {200, 2000}, {500, 5000}, {1000, 0}};
constexpr int kRingCount = 6;

struct SourceBox
{
    float xmin = 1000000, ymin = 50000000, xmax = -1000000, ymax = -50000000;
    float cx = 0, cy = 0;

    // The closed box grown by d on every side.
    bool holds(float x, float y, double d) const
    {
        return x >= xmin - d && x <= xmax + d && y >= ymin - d && y <= ymax + d;
    }
};

// The box round the sources above 2 m inside the boundary and their mean; without such a
// source the centroid of the ring's vertices (the closing one left out).
SourceBox sourceBox(const Boundary& boundary, const std::vector<RegulatoryGridSource>& sources)
{
    SourceBox box;
    double sx = 0, sy = 0;
    int count = 0;
    for (const RegulatoryGridSource& s : sources) {
        if (s.ht > kMinStackHeight && boundary.InsideByWinding(s.x, s.y) == 1) {
            box.xmin = std::min(box.xmin, s.x);
            box.xmax = std::max(box.xmax, s.x);
            box.ymin = std::min(box.ymin, s.y);
            box.ymax = std::max(box.ymax, s.y);
            sx += s.x;
            sy += s.y;
            ++count;
        }
    }
    if (count == 0) {
        const auto& vertices = boundary.vertices();
        for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
            sx += vertices[i].x;
            sy += vertices[i].y;
            ++count;
        }
        box.xmin = box.xmax = float(sx / count);
        box.ymin = box.ymax = float(sy / count);
    }
    box.cx = float(sx / count);
    box.cy = float(sy / count);
    return box;
}

// Walks the six lattices and keeps the points the rings take.
class Lattices
{
public:
    Lattices(const Boundary& boundary, const SourceBox& box, double range)
        : boundary(boundary)
        , box(box)
        , range(range)
    {
    }

    // False when more than 24000 points would be kept.
    bool collect()
    {
        for (int ring = 0; ring < kRingCount; ++ring) {
            if (!collectRing(ring)) {
                return false;
            }
        }
        return true;
    }

    std::vector<PlanePoint> kept;

private:
    bool collectRing(int ring)
    {
        const double s = kRings[ring].spacing;
        const double d = kRings[ring].distance;
        const bool outermost = ring == kRingCount - 1;
        const double x0 = outermost ? double(box.cx) - range : double(box.xmin) - d;
        const double y0 = outermost ? double(box.cy) - range : double(box.ymin) - d;
        const qint64 nx = outermost ? qint64(std::trunc(2 * range / s + 1))
                                    : qint64(std::trunc(((box.xmax + d) - (box.xmin - d)) / s + 1));
        const qint64 ny = outermost ? nx
                                    : qint64(std::trunc(((box.ymax + d) - (box.ymin - d)) / s + 1));
        for (qint64 a = 0; a < nx; ++a) {
            for (qint64 b = 0; b < ny; ++b) {
                const float x = float(x0 + s * double(a));
                const float y = float(y0 + s * double(b));
                if (takes(ring, a, b, x, y)) {
                    if (kept.size() >= std::size_t(kMaxRegulatoryPoints)) {
                        return false;
                    }
                    kept.push_back({x, y});
                }
            }
        }
        return true;
    }

    bool takes(int ring, qint64 a, qint64 b, float x, float y) const
    {
        if (ring == 0) {
            return boundary.InsideByWinding(x, y) == 0
                && ((a % 3 == 0 && b % 3 == 0) || boundary.hasVertexWithin(x, y, 205));
        }
        if (!inRange(x, y) || box.holds(x, y, kRings[ring - 1].distance)) {
            return false;
        }
        return ring != 1 || (a % 2 == 0 && b % 2 == 0) || boundary.hasVertexWithin(x, y, 505);
    }

    bool inRange(float x, float y) const
    {
        return x >= box.cx - range && x <= box.cx + range && y >= box.cy - range
            && y <= box.cy + range;
    }

    const Boundary& boundary;
    const SourceBox& box;
    const double range;
};

QString pointLine(const PlanePoint& p)
{
    return receptorLine({p.x, p.y});
}

// The fence line: the ring's vertices, densified when they lie more than 10 m apart on
// average.
QStringList fenceLines(Boundary& boundary)
{
    const auto& ring = boundary.vertices();
    float perimeter = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const PlanePoint& next = ring[i + 1 < ring.size() ? i + 1 : 0];
        perimeter += float(std::hypot(double(next.x) - ring[i].x, double(next.y) - ring[i].y));
    }
    if (boundary.boundaryCount() < perimeter / kFenceSpacing) {
        boundary.DensifyBoundary();
    }
    QStringList lines;
    for (const PlanePoint& p : boundary.vertices()) {
        lines << pointLine(p);
    }
    return lines;
}

// Sorted; of lines equal without their outer blanks one remains.
void sortUnique(QStringList& lines)
{
    lines.sort(Qt::CaseInsensitive);
    const auto last = std::unique(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        return a.trimmed() == b.trimmed();
    });
    lines.erase(last, lines.end());
}

} // namespace

RegulatoryGrid makeRegulatoryGrid(Boundary& boundary, const std::vector<RegulatoryGridSource>& sources,
                                  double range)
{
    const SourceBox box = sourceBox(boundary, sources);
    Lattices lattices(boundary, box, std::min(range, kMaxRange));
    if (!lattices.collect()) {
        return {false, "Exceeded Limit on Receptor Points", {}};
    }
    RegulatoryGrid grid;
    for (const PlanePoint& p : lattices.kept) {
        if (boundary.InsideByWinding(p.x, p.y) == 0 && boundary.PointInBoundary(p.x, p.y) == 0) {
            grid.lines << pointLine(p);
        }
    }
    if (grid.lines.size() < 2) {
        return {false, "No Grid Points Defined", {}};
    }
    QStringList badNumbers;
    boundary.RemoveInsidePoints(grid.lines, badNumbers);
    grid.lines << fenceLines(boundary);
    sortUnique(grid.lines);
    grid.ok = true;
    return grid;
}

std::vector<RegulatoryGridSource> regGridSources(const QSqlDatabase& database, const QString& runId)
{
    std::vector<RegulatoryGridSource> sources;
    QSqlQuery query(database);
    query.prepare("SELECT XS, YS, HT FROM source WHERE RUNID = ? ORDER BY SRCID");
    query.addBindValue(runId);
    if (query.exec()) {
        while (query.next()) {
            sources.push_back({query.value(0).toFloat(), query.value(1).toFloat(),
                               query.value(2).toFloat()});
        }
    }
    return sources;
}

GridOutcome CreateRegGrid(const RegulatoryGridRequest& request,
                          const std::function<bool()>& sourcesComplete)
{
    if (request.boundFil.trimmed().isEmpty()) {
        return {false, "Boundary File must be specified!", {}};
    }
    Boundary boundary;
    QString error;
    QStringList badNumbers;
    if (!boundary.LoadBoundary(nativePath(request.projectDir, request.boundFil), error, badNumbers)) {
        return {false, error, {}};
    }
    if (!sourcesComplete()) {
        return {false, "Sources must be first defined for this operation!", {}};
    }
    if (boundary.distinctVertices() < 3) {
        return {false, "The Boundary File " + shownPath(request.boundFil) + " does not hold three distinct points.", {}};
    }
    const std::optional<double> range = readNumber(request.rangeText);
    if (!range) {
        return {false, "Range (distance to cover): '" + request.rangeText + "' is not a valid floating point value", {}};
    }
    const RegulatoryGrid grid = makeRegulatoryGrid(boundary, regGridSources(request.database, request.runId), *range);
    if (!grid.ok) {
        return {false, grid.message, {}};
    }
    const QString name = receptorFileName(ReceptorKind::Regulatory, request.runId);
    if (const WriteResult written = writeReceptorLines(nativePath(request.projectDir, name), grid.lines);
        !written.ok) {
        return {false, written.error, {}};
    }
    return {true, "Regulatory File " + shownPath(name) + " has been created!", name};
}
