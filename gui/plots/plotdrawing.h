#pragma once
// Where the parts of a plot land on the page: the map frame (one scale for both axes, north
// up), the easting and northing axes with their values, the scale bar, the symbols of the
// receptors, sources and buildings, and the colour legend of the contour levels. The plot
// window paints what this lays out.

#include "contourplot_core.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

// The painter's text sizes, in page units.
struct TextMetrics
{
    double lineHeight = 14;
    std::function<double(const QString&)> width;
};

struct AxisTick
{
    double value = 0; // metres
    QPointF mark;     // where the tick meets the frame
    QString label;
    QRectF labelBox;
};

struct PlotMarker
{
    QPointF at;
    QString label; // empty: symbol only
    QRectF labelBox;
};

struct LegendEntry
{
    double level = 0;
    double fraction = 0; // 0 for the lowest level, 1 for the highest
    QString label;
    QLineF swatch;
    QRectF labelBox;
};

struct PlotDrawing
{
    QRectF titleBox;
    QRectF noteBox; // empty without a note
    QRectF frame; // the map; its lower and left edges carry the axes
    std::vector<AxisTick> eastingTicks;
    std::vector<AxisTick> northingTicks;
    QString eastingTitle = "Easting (m)";
    QString northingTitle = "Northing (m)";
    QRectF eastingTitleBox;
    QRectF northingTitleBox; // before its turn by 90 degrees counter-clockwise about its centre
    QLineF scaleBar;
    double scaleBarMetres = 0;
    QString scaleLabel;
    QRectF scaleLabelBox;
    std::vector<PlotMarker> receptors;
    std::vector<PlotMarker> sources;
    std::vector<PlotMarker> buildings;
    std::vector<LegendEntry> legend; // highest level first
    double scale = 1;                // page units per metre
    QPointF offset;                  // the page position of the model origin

    QPointF toPage(QPointF model) const { return {offset.x() + model.x() * scale, offset.y() - model.y() * scale}; }
    QPointF toModel(QPointF page) const { return {(page.x() - offset.x()) / scale, (offset.y() - page.y()) / scale}; }
};

inline constexpr double kTickLength = 5;

// Lays the picture out on the page.
PlotDrawing layoutPlot(const PlotPicture& picture, const QRectF& page, const TextMetrics& metrics);

// Where a level stands among the levels: 0 for the lowest, 1 for the highest.
double levelFraction(double level, const std::vector<double>& levels);
// A contour level as the legend and the lines show it.
QString levelText(double level);
