#pragma once
// The facility boundary: the vertices of the run's Boundary File as a closed ring of 32-bit
// floats (metres), the inside tests, the vertex distance and the fence-line points the
// regulatory grid and the blanking of receptors work with.

#include "buildings/receptorfile.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Boundary
{
public:
    // Reads a Boundary File: a vertex a line, "x y ..." fields or "x,y"; blank lines are
    // skipped. The ring is closed: the first vertex is appended when the last differs from
    // it. False, with error, when the file cannot be read or a comma pair is not two
    // numbers; a field that is not a number (no comma) reads -999999 and its message goes
    // to badNumbers.
    bool LoadBoundary(const QString& path, QString& error, QStringList& badNumbers);
    // The table as given, closed or not.
    void setVertices(std::vector<PlanePoint> vertices);

    int boundaryCount() const { return int(table.size()); }
    const std::vector<PlanePoint>& vertices() const { return table; }
    // Vertices that differ, the closing one not counted again.
    int distinctVertices() const;

    // Even-odd ray crossing over the table taken as a ring: 1 inside, 0 outside.
    int PointInBoundary(float x, float y) const;
    // The sum of the angles the consecutive entries make seen from the point: 1 when it is
    // pi or more in size, else 0. Meant for a closed ring; the left and bottom edges of a
    // square count as outside, the right and top ones as inside.
    int InsideByWinding(float x, float y) const;
    // The signed angle in radians from the first vector to the second, in [-pi, pi].
    static double AngleBetween(double x1, double y1, double x2, double y2);
    // Distance to the nearest vertex (not edge), at most 1000 m.
    double DistanceToBoundary(float x, float y) const;
    // DistanceToBoundary(x, y) < radius, for a radius up to 1000 m, stopping at the first
    // vertex near enough.
    bool hasVertexWithin(float x, float y, double radius) const;
    // Appends fence-line points about 10 m apart along every edge of the closed ring and
    // returns the new entry count. The table then serves as the fence-line point list only.
    int DensifyBoundary();

    // Removes the lines (x and y the first two fields) whose point is inside by the
    // winding test; returns how many went. Unreadable numbers' messages go to badNumbers.
    int RemoveInsidePoints(QStringList& lines, QStringList& badNumbers) const;

private:
    bool isClosedRing() const;
    double windingSum(double x, double y) const;
    std::optional<int> windingNumber(double x, double y) const;
    void updateBox();

    std::vector<PlanePoint> table;
    // The box round the entries, for a quick answer far from the ring.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};
