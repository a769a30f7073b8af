/*
 * Lays out a contour plot on a page: model coordinates in a picture become page positions for the
 * frame, ticks, titles, legend, scale bar and markers, with no painting done here. layoutPlot
 * drives it. Text sizes fix the margins, the margins leave an area, and the area gives one scale
 * for both axes, from which the frame and offset follow. The placing helpers read those fields
 * from the shared PlotDrawing, so they run after the frame is set, and the scale bar after the
 * axes.
 */
#include "plotdrawing.h"

#include "contouring.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGap = 4;
constexpr double kMargin = 12;
constexpr double kSwatchLength = 24;
constexpr int kTargetTicks = 6;
constexpr int kMostStepRaises = 40;

// The fewest decimals that show every multiple of the step as it is.
int decimalsOf(double step)
{
    for (int decimals = 0; decimals < 9; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        // The tolerance is relative, as a step like 0.1 has no exact binary form. A step of 0.25
        // scales to 0.25, 2.5 and then 25, so it gets 2 decimals; 200 gets 0.
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * scaled) {
            return decimals;
        }
    }
    return 9;
}

struct Ticks
{
    double step = 1;
    std::vector<double> values;
    QStringList labels;
    double widest = 0;
};

Ticks ticksOf(double low, double high, double step, const TextMetrics& metrics)
{
    Ticks ticks;
    ticks.step = step;
    const int decimals = decimalsOf(step);
    // k counts whole steps, so values don't gather rounding errors as repeated adding would. The
    // 1e-9 allowances keep a tick that falls on either edge. From -30 to 1030 with step 200, k
    // runs from 0 to 5 and gives 0 to 1000.
    for (double k = std::ceil(low / step - 1e-9); k * step <= high + step * 1e-9; ++k) {
        // std::ceil of a small negative number is negative zero, which equals 0 here and is
        // replaced so that no label can read "-0".
        const double value = k == 0 ? 0.0 : k * step;
        ticks.values.push_back(value);
        ticks.labels << QString::number(value, 'f', decimals);
        ticks.widest = std::max(ticks.widest, metrics.width(ticks.labels.back()));
    }
    return ticks;
}

// Raises the step until neighbouring ticks lie at least the room apart on the page.
Ticks spacedTicks(double low, double high, double scale, const TextMetrics& metrics,
                  const std::function<double(const Ticks&)>& room)
{
    Ticks ticks = ticksOf(low, high, roundStep((high - low) / kTargetTicks), metrics);
    // The room is asked for again after each raise, since a new step can change the decimals and
    // so the widest label. The cap ends the loop even when the scale is so small that no step
    // would do.
    for (int raise = 0; raise < kMostStepRaises && ticks.step * scale < room(ticks); ++raise) {
        ticks = ticksOf(low, high, roundStep(ticks.step * 1.01), metrics);
    }
    return ticks;
}

// The model area the frame shows: everything drawn with a little room round it.
QRectF shownArea(const PlotPicture& picture)
{
    const QRectF drawn = picture.bounds();
    const double span = std::max(drawn.width(), drawn.height());
    // The room is 3% of the longer side, added on all four sides: 1000 by 400 becomes 1060 by 460.
    // When everything lies on one point it is 5, giving 10 by 10, so layoutPlot has no zero width
    // or height to divide by.
    const double room = span > 0 ? span * 0.03 : 5;
    return drawn.adjusted(-room, -room, room, room);
}

QString lengthText(double metres)
{
    // Six significant digits without trailing zeros: 500 gives "500 m" and 1500 gives "1.5 km".
    return metres >= 1000 ? QString::number(metres / 1000, 'g', 6) + " km" : QString::number(metres, 'g', 6) + " m";
}

std::vector<PlotMarker> markersOf(const std::vector<PlotPicture::Post>& posts, const PlotDrawing& drawing,
                                  const TextMetrics& metrics)
{
    std::vector<PlotMarker> markers;
    markers.reserve(posts.size());
    for (const PlotPicture::Post& post : posts) {
        const QPointF at = drawing.toPage(post.at);
        // The label sits up and to the right of the mark, its lower left corner kGap away in both
        // directions; page y grows downwards. A post without a label gets a null box.
        const QRectF box = post.label.isEmpty()
            ? QRectF()
            : QRectF(at.x() + kGap, at.y() - kGap - metrics.lineHeight, metrics.width(post.label), metrics.lineHeight);
        markers.push_back({at, post.label, box});
    }
    return markers;
}

std::vector<LegendEntry> legendOf(const std::vector<double>& levels, const TextMetrics& metrics, double& width)
{
    std::vector<LegendEntry> legend;
    width = 0;
    // Runs backwards so that the last level, the highest in a rising list, heads the legend.
    // Swatch and label box stay empty until placeLegend, because the frame they stand beside isn't
    // known yet.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        legend.push_back({*level, levelFraction(*level, levels), levelText(*level), {}, {}});
        width = std::max(width, metrics.width(legend.back().label));
    }
    if (!legend.empty()) {
        // Added only when there are entries, so a plot without levels gives the legend's width to
        // the frame.
        width += kSwatchLength + 2 * kGap + kMargin;
    }
    return legend;
}

void placeLegend(std::vector<LegendEntry>& legend, double left, double top, const TextMetrics& metrics)
{
    double y = top;
    for (LegendEntry& entry : legend) {
        const double middle = y + metrics.lineHeight / 2;
        entry.swatch = QLineF(left, middle, left + kSwatchLength, middle);
        entry.labelBox = QRectF(left + kSwatchLength + kGap, y, metrics.width(entry.label), metrics.lineHeight);
        y += metrics.lineHeight + kGap;
    }
}

void placeAxes(PlotDrawing& drawing, const QRectF& shown, const TextMetrics& metrics)
{
    const double line = metrics.lineHeight;
    // Easting labels stand side by side, so their spacing depends on the widest one plus 12;
    // northing labels are stacked, so two line heights are enough whatever their width.
    const Ticks easting = spacedTicks(shown.left(), shown.right(), drawing.scale, metrics,
                                      [](const Ticks& ticks) { return ticks.widest + 3 * kGap; });
    const Ticks northing = spacedTicks(shown.top(), shown.bottom(), drawing.scale, metrics,
                                       [line](const Ticks&) { return 2 * line; });
    const QRectF& frame = drawing.frame;
    for (size_t i = 0; i < easting.values.size(); ++i) {
        // Only one page coordinate is used, so the 0 given for the other axis has no effect; the
        // frame's edge supplies the other half of the mark.
        const QPointF mark(drawing.toPage({easting.values[i], 0}).x(), frame.bottom());
        const double width = metrics.width(easting.labels[int(i)]);
        drawing.eastingTicks.push_back({easting.values[i], mark, easting.labels[int(i)],
                                        QRectF(mark.x() - width / 2, mark.y() + kTickLength + kGap, width, line)});
    }
    for (size_t i = 0; i < northing.values.size(); ++i) {
        const QPointF mark(frame.left(), drawing.toPage({0, northing.values[i]}).y());
        const double width = metrics.width(northing.labels[int(i)]);
        drawing.northingTicks.push_back({northing.values[i], mark, northing.labels[int(i)],
                                         QRectF(mark.x() - kTickLength - kGap - width, mark.y() - line / 2, width, line)});
    }
    drawing.eastingTitleBox = QRectF(frame.left(), frame.bottom() + kTickLength + 2 * kGap + line, frame.width(), line);
    const QPointF titleCentre(frame.left() - kTickLength - 2 * kGap - northing.widest - line / 2, frame.center().y());
    // The box is as wide as the frame is high and one line tall, centred on the title's place, so
    // a quarter turn about its centre lays it along the axis.
    drawing.northingTitleBox = QRectF(titleCentre.x() - frame.height() / 2, titleCentre.y() - line / 2, frame.height(), line);
}

void placeScaleBar(PlotDrawing& drawing, const QRectF& shown, const TextMetrics& metrics)
{
    // Aims at a fifth of the shown width, then takes a round length; the bar is drawn from the
    // rounded metres, so it agrees with its label.
    drawing.scaleBarMetres = roundStep(shown.width() / 5);
    drawing.scaleLabel = lengthText(drawing.scaleBarMetres);
    const double length = drawing.scaleBarMetres * drawing.scale;
    // Measured from the easting title, so placeAxes must have run.
    const double top = drawing.eastingTitleBox.bottom() + 2 * kGap;
    const double left = drawing.frame.left();
    drawing.scaleLabelBox = QRectF(left, top, std::max(length, metrics.width(drawing.scaleLabel)), metrics.lineHeight);
    const double y = drawing.scaleLabelBox.bottom() + kGap;
    drawing.scaleBar = QLineF(left, y, left + length, y);
}

} // namespace

double levelFraction(double level, const std::vector<double>& levels)
{
    // Compares exactly, so level must be one of the values in levels. The fraction goes by
    // position, not size: in 10, 20, 50, 100 the level 50 gives 2/3. A single level gets the
    // middle, 0.5, which also avoids dividing by zero.
    const auto at = std::find(levels.begin(), levels.end(), level);
    return levels.size() > 1 ? double(at - levels.begin()) / double(levels.size() - 1) : 0.5;
}

QString levelText(double level)
{
    return QString::number(level, 'g', 6);
}

PlotDrawing layoutPlot(const PlotPicture& picture, const QRectF& page, const TextMetrics& metrics)
{
    PlotDrawing drawing;
    const double line = metrics.lineHeight;
    const QRectF shown = shownArea(picture);
    drawing.titleBox = QRectF(page.left(), page.top() + kGap, page.width(), line + kGap);
    // A note gets two lines, wrapped, so a long list of sources stays on the page.
    drawing.noteBox = picture.note.isEmpty()
        ? QRectF()
        : QRectF(page.left() + kMargin, drawing.titleBox.bottom(), page.width() - 2 * kMargin, 2 * line + kGap);
    const double top = picture.note.isEmpty() ? drawing.titleBox.bottom() : drawing.noteBox.bottom();
    double legendWidth = 0;
    drawing.legend = legendOf(picture.levels, metrics, legendWidth);

    // The margins hold the northing values (their widest at the first step tried), the
    // easting values, both axis titles and the scale bar.
    const double northingWidest = ticksOf(shown.top(), shown.bottom(), roundStep(shown.height() / kTargetTicks), metrics).widest;
    const double left = kMargin + line + 2 * kGap + northingWidest + kTickLength;
    // The axis labels, easting title and scale bar take kTickLength, three lines and 20 of gaps;
    // this reserves 40 of gaps, leaving 20 under the bar.
    const double below = kTickLength + 4 * kGap + 3 * line + 3 * kGap + kMargin;
    const QRectF area = page.adjusted(left, top - page.top() + kMargin,
                                      -(kMargin + legendWidth), -below);
    // The smaller ratio fits both directions and keeps shapes true: 1060 by 460 shown in an area
    // of 530 by 460 gives 0.5, not 1. The floor keeps the scale positive when the margins use up
    // the page.
    drawing.scale = std::max(std::min(area.width() / shown.width(), area.height() / shown.height()), 1e-9);
    const QSizeF size(shown.width() * drawing.scale, shown.height() * drawing.scale);
    drawing.frame = QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
    // shown.top() is its least northing, at the frame's lower edge.
    drawing.offset = QPointF(drawing.frame.left() - shown.left() * drawing.scale,
                             drawing.frame.bottom() + shown.top() * drawing.scale);

    placeAxes(drawing, shown, metrics);
    placeScaleBar(drawing, shown, metrics);
    // The legend starts 24 right of the frame and needs 28 plus its widest label; the right margin
    // reserved 56 plus that label, so it ends 4 inside the page.
    placeLegend(drawing.legend, drawing.frame.right() + 2 * kMargin, drawing.frame.top(), metrics);
    drawing.receptors = markersOf(picture.receptors, drawing, metrics);
    drawing.sources = markersOf(picture.sources, drawing, metrics);
    drawing.buildings = markersOf(picture.buildings, drawing, metrics);
    return drawing;
}
