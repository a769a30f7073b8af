/*
 * Puts scattered receptor values on a regular grid, traces contour lines through it with GDAL and
 * writes it as a Surfer grid. gridPoints has to run first: it fills the ContourGrid that
 * blankInside, traceContours and writeSurferGrid then read. Row 0 of that grid is the southern
 * one, and kNoData marks a node with no value in every step. The receptor area stored with the
 * nodes later bounds the traced lines. Blanking takes effect only on lines traced and files
 * written after it. Failures come back as false with a text in error.
 */
#include "contouring.h"

#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>
#include <cpl_error.h>
#include <cpl_string.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// GDALGetDriverByName finds only registered drivers, so this comes before any driver lookup;
// call_once keeps it to one registration even when threads arrive together.
void registerDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// GDAL's handles are untyped pointers, hence a unique_ptr to void with its own deleter. Closing is
// also what releases the file behind a written dataset.
struct DatasetCloser
{
    void operator()(void* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

// Only for geometries we created or were given to own. Handles from OGR_G_GetGeometryRef and
// OGR_F_GetGeometryRef belong to their parent and must not be wrapped, or they would be freed
// twice.
struct GeometryDestroyer
{
    void operator()(void* geometry) const { OGR_G_DestroyGeometry(geometry); }
};
using Geometry = std::unique_ptr<void, GeometryDestroyer>;

// Adds the points in the given order and closes nothing, so for a linear ring the caller passes
// the first point again at the end.
Geometry pointsGeometry(OGRwkbGeometryType type, const QVector<QPointF>& points)
{
    Geometry geometry(OGR_G_CreateGeometry(type));
    for (const QPointF& point : points) {
        OGR_G_AddPoint_2D(geometry.get(), point.x(), point.y());
    }
    return geometry;
}

// The convex hull of the points as a closed ring; empty when they span no area.
QVector<QPointF> convexHull(const std::vector<PlotPoint>& points)
{
    Geometry all(OGR_G_CreateGeometry(wkbMultiPoint));
    for (const PlotPoint& point : points) {
        Geometry single(OGR_G_CreateGeometry(wkbPoint));
        OGR_G_AddPoint_2D(single.get(), point.x, point.y);
        // OGR_G_AddGeometry stores a copy, so single may be destroyed at the end of each turn.
        OGR_G_AddGeometry(all.get(), single.get());
    }
    const Geometry hull(OGR_G_ConvexHull(all.get()));
    QVector<QPointF> ring;
    // One point gives a point as its hull and points in a row give a line; both return an empty
    // ring, which makes traceContours skip the clipping.
    if (!hull || wkbFlatten(OGR_G_GetGeometryType(hull.get())) != wkbPolygon) {
        return ring;
    }
    OGRGeometryH outer = OGR_G_GetGeometryRef(hull.get(), 0);
    for (int i = 0; outer && i < OGR_G_GetPointCount(outer); ++i) {
        ring << QPointF(OGR_G_GetX(outer, i), OGR_G_GetY(outer, i));
    }
    return ring;
}

// The line strings of a clipped line, whatever collection the clip made of them.
void addLineStrings(OGRGeometryH geometry, double level, std::vector<ContourLine>& lines)
{
    // wkbFlatten drops the Z and M variants of the type, leaving one constant to compare with.
    const OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(geometry));
    if (type == wkbLineString) {
        ContourLine line{level, {}};
        for (int i = 0; i < OGR_G_GetPointCount(geometry); ++i) {
            line.points << QPointF(OGR_G_GetX(geometry, i), OGR_G_GetY(geometry, i));
        }
        if (line.points.size() >= 2) {
            lines.push_back(std::move(line));
        }
        return;
    }
    // A collection is taken apart recursively. Other parts, such as the single point left where a
    // line only touches the edge, are dropped.
    if (type == wkbMultiLineString || type == wkbGeometryCollection) {
        for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i) {
            addLineStrings(OGR_G_GetGeometryRef(geometry, i), level, lines);
        }
    }
}

// The parts of the lines inside the area.
std::vector<ContourLine> clippedTo(const QVector<QPointF>& area, std::vector<ContourLine> traced)
{
    Geometry polygon(OGR_G_CreateGeometry(wkbPolygon));
    const Geometry ring = pointsGeometry(wkbLinearRing, area);
    OGR_G_AddGeometry(polygon.get(), ring.get());
    std::vector<ContourLine> kept;
    for (ContourLine& line : traced) {
        const Geometry path = pointsGeometry(wkbLineString, line.points);
        // A line wholly inside is moved over with its points as traced; only the others pay for
        // the intersection, which may split one line into several of the same level.
        if (OGR_G_Within(path.get(), polygon.get())) {
            kept.push_back(std::move(line));
            continue;
        }
        const Geometry inside(OGR_G_Intersection(path.get(), polygon.get()));
        if (inside) {
            addLineStrings(inside.get(), line.level, kept);
        }
    }
    return kept;
}

QString gdalError(const char* what)
{
    const QString text = QString::fromUtf8(CPLGetLastErrorMsg());
    return text.isEmpty() ? QString::fromLatin1(what) : text;
}

// The grid as a north-up in-memory raster, as GDAL's contour tracer and writers expect it.
Dataset rasterOf(const ContourGrid& grid)
{
    GDALDriverH driver = GDALGetDriverByName("MEM");
    Dataset dataset(GDALCreate(driver, "", grid.columns, grid.rows, 1, GDT_Float64, nullptr));
    if (!dataset) {
        return dataset;
    }
    // The transform starts at the outer corner of the top left cell, while our coordinates are
    // node centres, hence the half steps. With x0 = 100, y0 = 0, dx = dy = 10 and 3 rows, top is
    // 20 and the corner lies at (95, 25).
    const double top = grid.y0 + (grid.rows - 1) * grid.dy;
    double transform[6] = {grid.x0 - grid.dx / 2, grid.dx, 0, top + grid.dy / 2, 0, -grid.dy};
    GDALSetGeoTransform(dataset.get(), transform);
    GDALRasterBandH band = GDALGetRasterBand(dataset.get(), 1);
    GDALSetRasterNoDataValue(band, kNoData);
    // Our row 0 is the southern one: write the rows from the last upwards.
    auto* lastRow = const_cast<double*>(grid.values.data() + size_t(grid.rows - 1) * size_t(grid.columns));
    // The cast to the signed GSpacing comes before the sign change, so that the step back through
    // the buffer is truly negative. The const_cast above it is harmless because GF_Write only
    // reads the buffer.
    const GSpacing rowStep = -GSpacing(grid.columns) * GSpacing(sizeof(double));
    if (GDALRasterIOEx(band, GF_Write, 0, 0, grid.columns, grid.rows, lastRow, grid.columns, grid.rows,
                       GDT_Float64, sizeof(double), rowStep, nullptr)
        != CE_None) {
        dataset.reset();
    }
    return dataset;
}

// Even-odd rule: counts the edges crossed by a ray towards larger x. In a square from 0 to 10, the
// point (5, 5) crosses only the right edge, so it is inside.
bool insidePolygon(double x, double y, const QVector<QPointF>& polygon)
{
    bool inside = false;
    for (qsizetype i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[j];
        // The first test passes only edges whose ends lie on different sides of y. It skips
        // horizontal edges, which would divide by zero, and the zero-length edge of a ring that
        // repeats its first point.
        if ((a.y() > y) != (b.y() > y) && x < (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()) + a.x()) {
            inside = !inside;
        }
    }
    return inside;
}

QString levelList(const std::vector<double>& levels)
{
    QStringList texts;
    for (double level : levels) {
        // 17 significant digits bring a double back unchanged when GDAL parses the text.
        texts << QString::number(level, 'g', 17);
    }
    return texts.join(',');
}

// Evenly spaced distinct values, or none.
std::optional<std::vector<double>> evenSteps(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (values.size() < 2) {
        return std::nullopt;
    }
    // The step is the mean one, and each value may stray from its place by a millionth of it. 0,
    // 100, 200 pass; for 0, 100, 250 the step is 125 and 100 lies 25 off, so there is no grid.
    const double step = (values.back() - values.front()) / double(values.size() - 1);
    for (size_t i = 0; i < values.size(); ++i) {
        if (std::abs(values[i] - (values.front() + double(i) * step)) > step * 1e-6) {
            return std::nullopt;
        }
    }
    return values;
}

// Receptors of a regular Cartesian grid are the grid itself: their values need no
// interpolation (and their many co-circular points make a triangulation slow).
bool latticeGrid(const std::vector<PlotPoint>& points, ContourGrid& grid)
{
    std::vector<double> xs, ys;
    for (const PlotPoint& point : points) {
        xs.push_back(point.x);
        ys.push_back(point.y);
    }
    const std::optional<std::vector<double>> columns = evenSteps(xs);
    const std::optional<std::vector<double>> rows = evenSteps(ys);
    // A full grid has one receptor per crossing: 3 columns and 2 rows need exactly 6 points.
    if (!columns || !rows || columns->size() * rows->size() != points.size()) {
        return false;
    }
    grid.columns = int(columns->size());
    grid.rows = int(rows->size());
    grid.x0 = columns->front();
    grid.y0 = rows->front();
    // evenSteps returned at least two distinct values on each axis, so neither divisor is zero.
    grid.dx = (columns->back() - grid.x0) / (grid.columns - 1);
    grid.dy = (rows->back() - grid.y0) / (grid.rows - 1);
    grid.values.assign(points.size(), kNoData);
    const QPointF lowLeft(grid.x0, grid.y0);
    const QPointF highRight(columns->back(), rows->back());
    grid.receptorArea = {lowLeft, {highRight.x(), lowLeft.y()}, highRight,
                         {lowLeft.x(), highRight.y()}, lowLeft};
    for (const PlotPoint& point : points) {
        // Rounding to the nearest node absorbs the small deviation that evenSteps allows;
        // truncation could pick the neighbour.
        const auto column = size_t(std::lround((point.x - grid.x0) / grid.dx));
        const auto row = size_t(std::lround((point.y - grid.y0) / grid.dy));
        double& node = grid.values[row * size_t(grid.columns) + column];
        // The count alone can match when one receptor is doubled and another is absent. The grid
        // is then half filled, but gridPoints sets these fields anew on its other path.
        if (node != kNoData) {
            return false; // a receptor twice: not one grid
        }
        node = point.value;
    }
    return true;
}

} // namespace

bool gridPoints(const std::vector<PlotPoint>& points, int longSideNodes, ContourGrid& grid, QString& error)
{
    if (points.empty()) {
        error = "The plot file holds no data rows.";
        return false;
    }
    if (latticeGrid(points, grid)) {
        return true;
    }
    registerDrivers();
    std::vector<double> xs, ys, zs;
    for (const PlotPoint& point : points) {
        xs.push_back(point.x);
        ys.push_back(point.y);
        zs.push_back(point.value);
    }
    const auto [xMin, xMax] = std::minmax_element(xs.begin(), xs.end());
    const auto [yMin, yMax] = std::minmax_element(ys.begin(), ys.end());
    // The lower bound keeps the steps above zero when there is one point or the points share an x
    // or y.
    const double width = std::max(*xMax - *xMin, 1e-6);
    const double height = std::max(*yMax - *yMin, 1e-6);
    // Needs longSideNodes of at least 2. With width 1000, height 305 and 101 nodes the step is 10,
    // giving 101 columns and 32 rows; dy then shrinks to 305 / 31 so that the last row lies
    // exactly on the maximum.
    const double step = std::max(width, height) / (longSideNodes - 1);
    grid.columns = std::max(2, int(std::ceil(width / step)) + 1);
    grid.rows = std::max(2, int(std::ceil(height / step)) + 1);
    grid.x0 = *xMin;
    grid.y0 = *yMin;
    grid.dx = width / (grid.columns - 1);
    grid.dy = height / (grid.rows - 1);
    grid.values.assign(size_t(grid.columns) * size_t(grid.rows), kNoData);
    grid.receptorArea = convexHull(points);

    GDALGridLinearOptions linear{};
    linear.nSizeOfStructure = sizeof(linear);
    linear.dfRadius = 0; // outside the triangulation nothing is known
    linear.dfNoDataValue = kNoData;
    GDALGridNearestNeighborOptions nearest{};
    nearest.nSizeOfStructure = sizeof(nearest);
    nearest.dfNoDataValue = kNoData;
    // A triangulation needs three points; with one or two, each node takes the value of the
    // nearest.
    const bool isLinear = points.size() >= 3;
    // Node centres at x0 + i * dx: the extent runs half a step beyond the outer nodes.
    const CPLErr gridded = GDALGridCreate(
        isLinear ? GGA_Linear : GGA_NearestNeighbor, isLinear ? static_cast<const void*>(&linear) : &nearest,
        GUInt32(points.size()), xs.data(), ys.data(), zs.data(), grid.x0 - grid.dx / 2,
        grid.x0 + (grid.columns - 0.5) * grid.dx, grid.y0 - grid.dy / 2, grid.y0 + (grid.rows - 0.5) * grid.dy,
        GUInt32(grid.columns), GUInt32(grid.rows), GDT_Float64, grid.values.data(), nullptr, nullptr);
    if (gridded != CE_None) {
        error = gdalError("The values could not be gridded.");
        return false;
    }
    return true;
}

// Tests node centres only, so a polygon lying between nodes blanks nothing; fewer than three
// corners enclose no area and leave the grid alone.
void blankInside(ContourGrid& grid, const QVector<QPointF>& polygon)
{
    if (polygon.size() < 3) {
        return;
    }
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            if (insidePolygon(grid.x0 + column * grid.dx, grid.y0 + row * grid.dy, polygon)) {
                grid.values[size_t(row) * size_t(grid.columns) + size_t(column)] = kNoData;
            }
        }
    }
}

bool traceContours(const ContourGrid& grid, const std::vector<double>& levels, std::vector<ContourLine>& lines,
                   QString& error)
{
    // Cleared before anything can fail, so a false return leaves no lines of an earlier call.
    lines.clear();
    if (levels.empty()) {
        return true;
    }
    registerDrivers();
    const Dataset raster = rasterOf(grid);
    Dataset store(GDALCreate(GDALGetDriverByName("Memory"), "", 0, 0, 0, GDT_Unknown, nullptr));
    if (!raster || !store) {
        error = gdalError("The contour lines could not be traced.");
        return false;
    }
    OGRLayerH layer = GDALDatasetCreateLayer(store.get(), "contour", nullptr, wkbLineString, nullptr);
    // The order of creation fixes the field indices: 0 and 1 are what ID_FIELD and ELEV_FIELD name
    // below and where the level is read back.
    for (const auto& [name, type] : {std::pair{"ID", OFTInteger}, std::pair{"ELEV", OFTReal}}) {
        OGRFieldDefnH field = OGR_Fld_Create(name, type);
        OGR_L_CreateField(layer, field, TRUE);
        OGR_Fld_Destroy(field);
    }
    // The options array holds bare pointers into these two byte arrays, so they must stay alive as
    // named variables until the tracing is done.
    const QByteArray fixedLevels = ("FIXED_LEVELS=" + levelList(levels)).toLatin1();
    const QByteArray noData = "NODATA=" + QByteArray::number(kNoData, 'g', 17);
    const char* options[] = {fixedLevels.constData(), "ID_FIELD=0", "ELEV_FIELD=1", noData.constData(), nullptr};
    if (GDALContourGenerateEx(GDALGetRasterBand(raster.get(), 1), layer, options, nullptr, nullptr) != CE_None) {
        error = gdalError("The contour lines could not be traced.");
        return false;
    }
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        ContourLine line;
        line.level = OGR_F_GetFieldAsDouble(feature, 1);
        // The geometry belongs to the feature: its points are copied out before OGR_F_Destroy.
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
        const int count = geometry ? OGR_G_GetPointCount(geometry) : 0;
        line.points.reserve(count);
        for (int i = 0; i < count; ++i) {
            line.points << QPointF(OGR_G_GetX(geometry, i), OGR_G_GetY(geometry, i));
        }
        OGR_F_Destroy(feature);
        if (line.points.size() >= 2) {
            lines.push_back(std::move(line));
        }
    }
    // The raster reaches half a cell past the outer nodes, so lines can run beyond the receptors.
    // The smallest closed ring is a triangle with its first point repeated, 4 points.
    if (grid.receptorArea.size() >= 4) {
        lines = clippedTo(grid.receptorArea, std::move(lines));
    }
    return true;
}

// Rounds a positive step up to 1, 2, 2.5, 5 or 10 times a power of ten: 37 has magnitude 10,
// passes 10, 20 and 25 and becomes 50.
double roundStep(double rough)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= rough) {
            break;
        }
    }
    return step;
}

std::vector<double> roundLevels(double minimum, double maximum, int count)
{
    std::vector<double> levels;
    // Written as a negation so that a NaN limit also ends here.
    if (!(maximum > minimum) || count < 1) {
        return levels;
    }
    // Rounding the step up means fewer levels than asked, not more: 0 to 100 with count 8 gives
    // 12.5, rounded to 20, and the levels 20, 40, 60, 80. Both limits are left out.
    const double step = roundStep((maximum - minimum) / count);
    for (double level = std::floor(minimum / step + 1) * step; level < maximum; level += step) {
        // Repeated adding can miss zero by a rounding residue, which would show as a tiny number
        // instead of 0.
        levels.push_back(std::abs(level) < step * 1e-9 ? 0.0 : level);
    }
    return levels;
}

bool writeSurferGrid(const ContourGrid& grid, const QString& path, QString& error)
{
    registerDrivers();
    // The blank value is swapped in on a copy, since the caller's grid must keep kNoData for later
    // tracing.
    ContourGrid surfer = grid;
    // Surfer's blank value marks the nodes with no value.
    std::replace(surfer.values.begin(), surfer.values.end(), kNoData, 1.70141e38);
    const Dataset raster = rasterOf(surfer);
    if (!raster) {
        error = gdalError("The grid file could not be written.");
        return false;
    }
    // rasterOf declared kNoData as the missing value; it has to be replaced by the one now in the
    // nodes.
    GDALSetRasterNoDataValue(GDALGetRasterBand(raster.get(), 1), 1.70141e38);
    const Dataset written(GDALCreateCopy(GDALGetDriverByName("GSAG"), path.toUtf8().constData(), raster.get(),
                                         FALSE, nullptr, nullptr, nullptr));
    if (!written) {
        error = gdalError("The grid file could not be written.");
        return false;
    }
    return true;
}
