// Model sources from the imported source geometry: points, line segments, rectangles as
// AREA sources and other rings as AREAPOLY sources.

#include "kmlimportdialog_core.h"

#include "buildings/receptorfile.h"
#include "common/numbertext.h"

#include <array>
#include <cmath>

namespace {

struct Point
{
    double x = 0;
    double y = 0;
};

constexpr double kDegreesPerRadian = 57.29577951308232;

double distance(const Point& a, const Point& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

ModelSourceRow placedRow(const QString& type, const QString& id, const QString& x, const QString& y)
{
    ModelSourceRow row;
    row.type = type;
    row.id = id;
    row.x = x;
    row.y = y;
    return row;
}

QString lengthText(double value)
{
    return Format("%8.2f", {value});
}

bool isRectangle(const std::array<Point, 4>& p)
{
    const double l12 = distance(p[0], p[1]);
    const double l23 = distance(p[1], p[2]);
    const double l34 = distance(p[2], p[3]);
    const double d13 = distance(p[0], p[2]);
    const double d24 = distance(p[1], p[3]);
    const auto square = [](double value) { return value * value; };
    return square(d24 - std::hypot(l12, l23)) < 1 && square(d13 - std::hypot(l23, l34)) < 1
        && square(d24 - d13) < 1;
}

// The rectangle from its corner with the smallest easting (the first on a tie). AERMOD
// turns the source's y side by ROT clockwise from north, so the side from the corner to
// its upper neighbour is the y side, whichever way the ring runs.
ModelSourceRow areaRow(const std::vector<VertexRow>& rows, std::size_t first, const std::array<Point, 4>& p)
{
    std::size_t corner = 0;
    for (std::size_t i = 1; i < 4; ++i) {
        if (p[i].x < p[corner].x) {
            corner = i;
        }
    }
    const Point& k = p[corner];
    // The two neighbours wrap round the ring; adding 3 modulo 4 steps back one corner without an
    // unsigned value going below zero.
    const Point& next = p[(corner + 1) % 4];
    const Point& previous = p[(corner + 3) % 4];
    const bool isPreviousUpper = next.y < previous.y;
    const Point& upper = isPreviousUpper ? previous : next;
    const Point& other = isPreviousUpper ? next : previous;
    // atan2 measures counterclockwise from east, so 90 minus it is clockwise from north: an upper
    // neighbour 3 east and 4 north gives 90 - 53.13 = 36.87. As the corner has the smallest
    // easting, the result stays between 0 and 180.
    const double rotation = 90 - std::atan2(upper.y - k.y, upper.x - k.x) * kDegreesPerRadian;
    const VertexRow& cornerRow = rows[first + corner];
    ModelSourceRow row = placedRow("AREA", cornerRow.name, cornerRow.x, cornerRow.y);
    row.xLength = lengthText(distance(k, other));
    row.yLength = lengthText(distance(k, upper));
    row.rotation = lengthText(rotation);
    return row;
}

// A group of five rows is read as four corners plus the closing row. If those corners fail the
// rectangle test, or the count differs, the ring becomes one polygon.
void ringRows(const std::vector<VertexRow>& rows, std::size_t first, std::size_t count,
              std::vector<ModelSourceRow>& sources)
{
    if (count == 5) {
        std::array<Point, 4> p;
        for (std::size_t i = 0; i < 4; ++i) {
            p[i] = {readNumber(rows[first + i].x).value_or(0), readNumber(rows[first + i].y).value_or(0)};
        }
        if (isRectangle(p)) {
            sources.push_back(areaRow(rows, first, p));
            return;
        }
    }
    ModelSourceRow polygon = placedRow("AREAPOLY", rows[first].name, rows[first].x, rows[first].y);
    // The last row is left out as the closing repeat of the first, so six rows give five
    // coordinate pairs.
    for (std::size_t i = first; i + 1 < first + count; ++i) {
        polygon.vertices += rows[i].x + ' ' + rows[i].y + ' ';
    }
    sources.push_back(polygon);
}

void lineRows(const std::vector<VertexRow>& rows, std::size_t first, std::size_t count,
              std::vector<ModelSourceRow>& sources)
{
    for (std::size_t k = 1; k < count; ++k) {
        const VertexRow& start = rows[first + k - 1];
        const VertexRow& end = rows[first + k];
        // A two-vertex line keeps its plain name. With four vertices, a line named Road gives
        // Road_1, Road_2 and Road_3, so the ids stay distinct.
        const QString id = count == 2 ? start.name : start.name + '_' + QString::number(k);
        ModelSourceRow line = placedRow("LINE", id, start.x, start.y);
        line.xEnd = end.x;
        line.yEnd = end.y;
        sources.push_back(line);
    }
}

} // namespace

// Consecutive rows with the same name form one geometry, whose type is read from its first row.
// Rows of one name must therefore be adjacent: a name that returns later starts a new geometry.
// Other types, and a PT group of several rows, add no source.
std::vector<ModelSourceRow> BuildModelSources(const std::vector<VertexRow>& sources)
{
    std::vector<ModelSourceRow> rows;
    for (std::size_t first = 0; first < sources.size();) {
        std::size_t end = first + 1;
        while (end < sources.size() && sources[end].name == sources[first].name) {
            ++end;
        }
        const std::size_t count = end - first;
        const QString& type = sources[first].geometryType;
        if (type == "PT" && count == 1) {
            rows.push_back(placedRow("POINT", sources[first].name, sources[first].x, sources[first].y));
        } else if (type == "LS") {
            lineRows(sources, first, count, rows);
        } else if (type == "PL") {
            ringRows(sources, first, count, rows);
        }
        first = end;
    }
    return rows;
}
