#pragma once
// Contour lines of scattered receptor values: the values gridded with GDAL (linear
// interpolation on their Delaunay triangulation, nearest value for fewer than three
// points), nodes inside a blanking polygon removed, and the lines traced with GDAL and kept
// to the receptors' area.

#include <QPointF>
#include <QString>
#include <QVector>

#include <vector>

struct PlotPoint
{
    double x = 0;
    double y = 0;
    double value = 0;
};

// A regular grid: node (column, row) lies at (x0 + column * dx, y0 + row * dy).
struct ContourGrid
{
    int columns = 0;
    int rows = 0;
    double x0 = 0;
    double y0 = 0;
    double dx = 0;
    double dy = 0;
    std::vector<double> values; // row by row; kNoData where nothing is known
    // Where the receptors are (their convex hull): the tracer takes each node for a cell
    // around it, so lines would run half a step beyond the outer receptors. Empty when the
    // receptors span no area.
    QVector<QPointF> receptorArea;
    double at(int column, int row) const { return values[size_t(row) * size_t(columns) + size_t(column)]; }
};

inline constexpr double kNoData = -1.0e30;

struct ContourLine
{
    double level = 0;
    QVector<QPointF> points;
};

// Grids the points: receptors of one regular grid are taken as the grid; others are gridded
// over their extent with longSideNodes nodes along its longer side. False, with GDAL's
// text, when gridding failed or there are no points.
bool gridPoints(const std::vector<PlotPoint>& points, int longSideNodes, ContourGrid& grid, QString& error);

// Nodes inside the polygon (even-odd rule) become kNoData.
void blankInside(ContourGrid& grid, const QVector<QPointF>& polygon);

// The contour lines of the grid at the levels, within its receptor area. False, with GDAL's
// text, on failure.
bool traceContours(const ContourGrid& grid, const std::vector<double>& levels, std::vector<ContourLine>& lines,
                   QString& error);

// The smallest round step (1, 2, 2.5 or 5 times a power of ten) not below rough (> 0).
double roundStep(double rough);

// About count evenly spaced round levels inside (minimum, maximum]; none for an empty range.
std::vector<double> roundLevels(double minimum, double maximum, int count);

// Writes the grid as a Surfer ASCII grid (blanked nodes as Surfer's blank value).
bool writeSurferGrid(const ContourGrid& grid, const QString& path, QString& error);
