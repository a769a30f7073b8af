/*
 * Holds a polygon as a table of float vertices with a bounding box, and answers inside and
 * distance questions about it. The table changes in setVertices and DensifyBoundary, and both end
 * in updateBox because InsideByWinding rejects points by that box. Loops that pair entry i with i
 * + 1 rely on the closing copy of the first vertex; in an open table they miss the last edge.
 * DensifyBoundary appends its points after the outline, so the inside tests have to be asked
 * before it, not after.
 */
#include "boundary.h"

#include "common/textfilereader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kMaxDistance = 1000.0;
constexpr double kFenceSpacing = 10.0;
constexpr double kLongestEdge = 10000.0;
// Below this sine of the angle an edge is seen under, the point counts as on the edge and
// the angle sum itself decides; further away the winding number gives the same answer.
constexpr double kOnEdgeSine = 1e-9;

// A zero vector gets direction 0 whatever the signs of its zeros, where atan2 would give pi for a
// negative zero x.
double direction(double x, double y)
{
    if (x == 0) {
        return y == 0 ? 0 : (y > 0 ? kHalfPi : -kHalfPi);
    }
    return std::atan2(y, x);
}

} // namespace

bool Boundary::LoadBoundary(const QString& path, QString& error, QStringList& badNumbers)
{
    QStringList lines;
    if (!readTextLines(path, lines)) {
        error = "Cannot open file " + path;
        return false;
    }
    std::vector<PlanePoint> ring;
    ring.reserve(std::size_t(lines.size()) + 1);
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        const qsizetype comma = line.indexOf(',');
        if (comma < 0) {
            ring.push_back({float(receptorNumber(line, 1, badNumbers)),
                            float(receptorNumber(line, 2, badNumbers))});
            continue;
        }
        const std::optional<double> x = readNumber(line.left(comma));
        const std::optional<double> y = readNumber(line.mid(comma + 1));
        if (!x || !y) {
            error = "'" + line.trimmed() + "' in " + path + " is not a valid floating point value";
            return false;
        }
        ring.push_back({float(*x), float(*y)});
    }
    // The ends are compared after narrowing to float, so ends that differ only beyond float
    // precision count as closed. A single vertex equals itself and is not doubled.
    if (!ring.empty() && (ring.back().x != ring.front().x || ring.back().y != ring.front().y)) {
        ring.push_back(ring.front());
    }
    // The table is replaced only here, so a failed load leaves the earlier vertices in place.
    setVertices(std::move(ring));
    return true;
}

void Boundary::setVertices(std::vector<PlanePoint> vertices)
{
    table = std::move(vertices);
    updateBox();
}

void Boundary::updateBox()
{
    // An empty table leaves the minimum above the maximum, a box that holds no point.
    minX = minY = std::numeric_limits<double>::max();
    maxX = maxY = std::numeric_limits<double>::lowest();
    for (const PlanePoint& p : table) {
        minX = std::min(minX, double(p.x));
        maxX = std::max(maxX, double(p.x));
        minY = std::min(minY, double(p.y));
        maxY = std::max(maxY, double(p.y));
    }
}

// Repeats are dropped wherever they stand, not only at the end: a closed square has 5 entries and
// gives 4.
int Boundary::distinctVertices() const
{
    std::vector<std::pair<float, float>> points;
    for (const PlanePoint& p : table) {
        points.emplace_back(p.x, p.y);
    }
    std::sort(points.begin(), points.end());
    return int(std::unique(points.begin(), points.end()) - points.begin());
}

bool Boundary::isClosedRing() const
{
    return table.size() >= 2 && table.front().x == table.back().x
        && table.front().y == table.back().y;
}

int Boundary::PointInBoundary(float x, float y) const
{
    const double px = x;
    const double py = y;
    int inside = 0;
    const std::size_t n = table.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = table[i].x, yi = table[i].y;
        const double xj = table[j].x, yj = table[j].y;
        // A vertex level with the point counts as not above it, so two edges meeting there flip
        // the result once, not twice. The first test also keeps yj - yi from being zero in the
        // division.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) {
            inside = 1 - inside;
        }
    }
    return inside;
}

double Boundary::AngleBetween(double x1, double y1, double x2, double y2)
{
    // Both directions lie in [-pi, pi], so one step of a full turn is enough. From 170 to -170
    // degrees the difference is -340, which becomes 20.
    double d = direction(x2, y2) - direction(x1, y1);
    while (d > kPi) {
        d -= kTwoPi;
    }
    while (d < -kPi) {
        d += kTwoPi;
    }
    return d;
}

double Boundary::windingSum(double x, double y) const
{
    double sum = 0;
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        sum += AngleBetween(table[i].x - x, table[i].y - y, table[i + 1].x - x,
                            table[i + 1].y - y);
    }
    return sum;
}

// The winding number of a closed ring round the point, counted by signed crossings of the
// horizontal through it; nothing when the point lies on (or all but on) an edge.
std::optional<int> Boundary::windingNumber(double x, double y) const
{
    int winding = 0;
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        const double ax = table[i].x - x, ay = table[i].y - y;
        const double bx = table[i + 1].x - x, by = table[i + 1].y - y;
        const double cross = ax * by - bx * ay;
        const double dot = ax * bx + ay * by;
        // The cross product is the lengths times the sine, compared squared to spare the roots.
        // The dot product limits the test to points between the ends; a point on a vertex gives 0
        // <= 0 and also counts as on the edge.
        if (dot <= 0
            && cross * cross <= kOnEdgeSine * kOnEdgeSine * (ax * ax + ay * ay) * (bx * bx + by * by)) {
            return std::nullopt;
        }
        // Only edges passing to the right of the point count. For a counterclockwise square from 0
        // to 10 seen from (5, 5), the right edge adds 1 and the left edge nothing, so the result
        // is 1; the clockwise square gives -1.
        if (ay <= 0) {
            if (by > 0 && cross > 0) {
                ++winding;
            }
        } else if (by <= 0 && cross < 0) {
            --winding;
        }
    }
    return winding;
}

int Boundary::InsideByWinding(float x, float y) const
{
    if (table.size() < 2) {
        return 0;
    }
    // An open table skips the box and the crossings, since its angle sum can stop part way through
    // a turn.
    if (isClosedRing()) {
        if (x < minX || x > maxX || y < minY || y > maxY) {
            return 0;
        }
        if (const std::optional<int> winding = windingNumber(x, y)) {
            return *winding != 0 ? 1 : 0;
        }
    }
    // On an edge the two ends make pi with a sign that settles the answer. In the counterclockwise
    // square, (5, 0) gets -pi from the bottom edge and +pi from the rest, so it is outside; (5,
    // 10) gets +pi twice and is inside.
    return std::abs(windingSum(x, y)) >= kPi ? 1 : 0;
}

double Boundary::DistanceToBoundary(float x, float y) const
{
    // sqrt rises monotonically, so the root of the least square is the least root.
    double least = kMaxDistance * kMaxDistance;
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        const double dx = table[i].x - double(x);
        const double dy = table[i].y - double(y);
        least = std::min(least, dx * dx + dy * dy);
    }
    return std::min(kMaxDistance, std::sqrt(least));
}

bool Boundary::hasVertexWithin(float x, float y, double radius) const
{
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        const double dx = table[i].x - double(x);
        const double dy = table[i].y - double(y);
        // The root is compared, not the squares, so the rounding matches DistanceToBoundary. A
        // vertex exactly at the radius does not count.
        if (std::sqrt(dx * dx + dy * dy) < radius) {
            return true;
        }
    }
    return false;
}

int Boundary::DensifyBoundary()
{
    // The count is fixed before points are appended, so new points are not divided again. The two
    // ends are copied because push_back may move the table.
    const std::size_t n = table.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint from = table[i];
        const PlanePoint to = table[i + 1 < n ? i + 1 : 0];
        const double dx = double(to.x) - from.x;
        const double dy = double(to.y) - from.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (length < kFenceSpacing) {
            continue;
        }
        // An edge of 35 m gives 3 parts and so 2 new points, 11.67 m apart; one under 20 m gives
        // none. The cap limits an edge to 1000 parts, so points on a 20000 m edge stand 20 m
        // apart.
        const int parts = int(std::trunc(std::min(length, kLongestEdge) / kFenceSpacing));
        for (int k = 1; k < parts; ++k) {
            table.push_back({float(from.x + k * dx / parts), float(from.y + k * dy / parts)});
        }
    }
    updateBox();
    return boundaryCount();
}

int Boundary::RemoveInsidePoints(QStringList& lines, QStringList& badNumbers) const
{
    QStringList kept;
    kept.reserve(lines.size());
    for (const QString& line : lines) {
        const auto [x, y] = receptorXY(line, badNumbers);
        if (InsideByWinding(float(x), float(y)) == 0) {
            kept << line;
        }
    }
    const int removed = int(lines.size() - kept.size());
    lines = std::move(kept);
    return removed;
}
