/*
 * Checks the page geometry that layoutPlot works out, without painting anything. A picture in
 * model metres goes in with a page rectangle and text sizes, and a drawing with its frame, ticks,
 * boxes and markers comes out. The tests mostly compare these parts with each other, and take page
 * points back to metres through toModel, so few fixed page positions are needed. Page y grows
 * downwards, so a part that stands lower has the larger y.
 */
#include "plots/plotdrawing.h"

#include "plotfilefixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Seven units a character, fourteen a line: the sizes of a plain screen font.
const TextMetrics kMetrics{14, [](const QString& text) { return 7.0 * double(text.size()); }};

// Only receptors are filled in, each with an empty label. Tests add sources, levels or a title to
// the result where they need them.
PlotPicture pictureOf(const std::vector<QPointF>& receptors)
{
    PlotPicture picture;
    for (const QPointF& at : receptors) {
        picture.receptors.push_back({at, {}});
    }
    return picture;
}

// Both edges are included, so the width is split into count - 1 steps and count must be at least
// 2. For example, a width of 2000 with 11 points gives a step of 200.
std::vector<QPointF> gridOf(QPointF origin, double width, double height, int count)
{
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            points.emplace_back(origin.x() + width * i / (count - 1), origin.y() + height * j / (count - 1));
        }
    }
    return points;
}

// The ticks of one axis: labels that read as their values, evenly stepped, at the page
// position of their value on the frame's edge, none overlapping the next.
void expectAxis(const std::vector<AxisTick>& ticks, const PlotDrawing& drawing, bool isEasting)
{
    // Three ticks are the fewest that test even spacing, as the step itself is taken from the
    // first two.
    ASSERT_GE(ticks.size(), 3U);
    const double step = ticks[1].value - ticks[0].value;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const AxisTick& tick = ticks[i];
        SCOPED_TRACE(tick.label.toStdString());
        // Large northings must be written out: 6250000 in Qt's default six digits would read
        // 6.25e+06.
        EXPECT_FALSE(tick.label.contains('e'));
        EXPECT_DOUBLE_EQ(tick.label.toDouble(), tick.value);
        // Each tick is measured from the first one, so a small error repeated at every step would
        // add up and show.
        EXPECT_NEAR(tick.value - ticks[0].value, double(i) * step, step * 1e-9);
        const QPointF model = drawing.toModel(tick.mark);
        // The tolerance is 1e-6 for values up to 1 and grows in proportion beyond that, for
        // example to 0.001 at a value of 1000.
        EXPECT_NEAR(isEasting ? model.x() : model.y(), tick.value, 1e-6 * std::max(1.0, std::abs(tick.value)));
        if (isEasting) {
            // The frame's bottom has its largest y, so a label below the frame starts at or beyond
            // it.
            EXPECT_DOUBLE_EQ(tick.mark.y(), drawing.frame.bottom());
            EXPECT_GE(tick.labelBox.top(), drawing.frame.bottom());
        } else {
            EXPECT_DOUBLE_EQ(tick.mark.x(), drawing.frame.left());
            EXPECT_LE(tick.labelBox.right(), drawing.frame.left());
        }
        // The slack lets a tick on the very edge of the frame pass despite rounding.
        EXPECT_TRUE(tick.mark.x() >= drawing.frame.left() - 1e-6 && tick.mark.x() <= drawing.frame.right() + 1e-6
                    && tick.mark.y() >= drawing.frame.top() - 1e-6 && tick.mark.y() <= drawing.frame.bottom() + 1e-6);
        if (i > 0) {
            EXPECT_FALSE(tick.labelBox.intersects(ticks[i - 1].labelBox));
        }
    }
}

TEST(PlotDrawing, AxesScaleAndSymbolsOfEveryKindOfSite)
{
    struct Case
    {
        const char* name;
        PlotPicture picture;
        QRectF page;
    };
    // The last two cases have no extent in one or both directions, so a scale cannot come from
    // dividing the page by the span alone. The last page starts at (20, 30), which shows up
    // positions counted from zero and not from the page's corner.
    const Case kCases[] = {
        {"metres round a local origin", pictureOf(gridOf({-1000, -500}, 2000, 1000, 11)), QRectF(0, 0, 1600, 1200)},
        {"southern UTM", pictureOf(gridOf({334000, 6250000}, 2500, 1200, 21)), QRectF(0, 0, 1000, 650)},
        {"a few metres", pictureOf(gridOf({0, 0}, 12, 8, 5)), QRectF(0, 0, 1000, 650)},
        {"one receptor", pictureOf({{500000, 4000000}}), QRectF(0, 0, 1000, 650)},
        {"receptors on a line", pictureOf({{0, 100}, {2500, 100}, {5000, 100}}), QRectF(20, 30, 1600, 1200)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const PlotDrawing drawing = layoutPlot(c.picture, c.page, kMetrics);
        EXPECT_TRUE(c.page.contains(drawing.frame));
        expectAxis(drawing.eastingTicks, drawing, true);
        expectAxis(drawing.northingTicks, drawing, false);
        // The title's box is given unturned, so only its centre is used: the turned text reaches
        // half a line height, 7 units, to either side of it.
        for (const AxisTick& tick : drawing.northingTicks) {
            EXPECT_GE(tick.labelBox.left(), c.page.left());
            // The title stands turned, its line height wide, left of the values.
            EXPECT_LT(drawing.northingTitleBox.center().x() + kMetrics.lineHeight / 2, tick.labelBox.left());
        }
        EXPECT_EQ(drawing.eastingTitle, "Easting (m)");
        EXPECT_EQ(drawing.northingTitle, "Northing (m)");
        // From here the checks go down the page: tick values, easting title, scale label, and last
        // the bar, which must still be on the page.
        EXPECT_GT(drawing.eastingTitleBox.top(), drawing.eastingTicks.front().labelBox.bottom());
        // The scale bar is as long on the page as the metres it names.
        EXPECT_NEAR(drawing.scaleBar.length() / drawing.scale, drawing.scaleBarMetres, 1e-6 * drawing.scaleBarMetres);
        // The label changes unit at 1000 m: a bar of 500 m reads "500 m" and one of 2000 m reads
        // "2 km".
        const QString metres = drawing.scaleBarMetres >= 1000
            ? QString::number(drawing.scaleBarMetres / 1000) + " km"
            : QString::number(drawing.scaleBarMetres) + " m";
        EXPECT_EQ(drawing.scaleLabel, metres);
        EXPECT_GT(drawing.scaleLabelBox.top(), drawing.eastingTitleBox.bottom());
        EXPECT_LE(drawing.scaleBar.p1().y(), c.page.bottom());
        // Every receptor is a symbol inside the frame at its own position.
        ASSERT_EQ(drawing.receptors.size(), c.picture.receptors.size());
        // Markers keep the order of the picture's receptors, so the same index names the same
        // receptor in both lists.
        for (size_t i = 0; i < drawing.receptors.size(); ++i) {
            EXPECT_TRUE(drawing.frame.contains(drawing.receptors[i].at));
            const QPointF model = drawing.toModel(drawing.receptors[i].at);
            EXPECT_NEAR(model.x(), c.picture.receptors[i].at.x(), 1e-6);
            EXPECT_NEAR(model.y(), c.picture.receptors[i].at.y(), 1e-6);
        }
    }
}

TEST(PlotDrawing, SourcesCarryTheirIdsAndTheLegendItsLevels)
{
    PlotPicture picture = pictureOf(gridOf({0, 1000}, 2000, 2000, 5));
    picture.sources = {{{1000, 2000}, "STACK1"}, {{1200, 1900}, "AREA2"}};
    // Given from low to high; the legend below is expected from high to low.
    picture.levels = {10, 20, 50};
    const QRectF page(0, 0, 1600, 1200);
    const PlotDrawing drawing = layoutPlot(picture, page, kMetrics);
    ASSERT_EQ(drawing.sources.size(), 2U);
    for (size_t i = 0; i < 2; ++i) {
        const PlotMarker& marker = drawing.sources[i];
        EXPECT_EQ(marker.label, picture.sources[i].label);
        EXPECT_NEAR(drawing.toModel(marker.at).x(), picture.sources[i].at.x(), 1e-6);
        EXPECT_NEAR(drawing.toModel(marker.at).y(), picture.sources[i].at.y(), 1e-6);
        // The box is exactly as wide as its text: "STACK1" has six characters of 7 units, so 42.
        EXPECT_EQ(marker.labelBox.width(), kMetrics.width(marker.label));
        // The label's bottom left corner lies within 10 page units of the marker, so the text
        // stands beside its own source.
        EXPECT_LT(std::hypot(marker.labelBox.left() - marker.at.x(), marker.labelBox.bottom() - marker.at.y()), 10);
    }
    ASSERT_EQ(drawing.legend.size(), 3U);
    const QStringList labels{drawing.legend[0].label, drawing.legend[1].label, drawing.legend[2].label};
    EXPECT_EQ(labels, (QStringList{"50", "20", "10"}));
    // The fraction runs from 1 at the highest level to 0 at the lowest, whatever the levels are.
    EXPECT_EQ(drawing.legend[0].fraction, 1.0);
    EXPECT_EQ(drawing.legend[2].fraction, 0.0);
    for (const LegendEntry& entry : drawing.legend) {
        // The legend stands right of the map, and its labels must still fit on the page.
        EXPECT_GT(entry.swatch.x1(), drawing.frame.right());
        EXPECT_TRUE(page.contains(entry.labelBox));
    }
    EXPECT_LT(drawing.legend[0].labelBox.bottom(), drawing.legend[1].labelBox.top());
}

// A note under the title (what the results lack) takes room of its own above the map.
TEST(PlotDrawing, ANoteStandsBetweenTheTitleAndTheMap)
{
    PlotPicture picture = pictureOf(gridOf({0, 0}, 2000, 2000, 5));
    picture.title = "S1_D_1.plf";
    const QRectF page(0, 0, 1000, 1000);
    const PlotDrawing plain = layoutPlot(picture, page, kMetrics);
    // Without a note no room is set aside. The same picture is laid out again below with a note
    // added.
    EXPECT_TRUE(plain.noteBox.isEmpty());
    picture.note = "This run is not complete: the base file holds no values of these sources, whose emissions "
                   "the results leave out: VOL2";
    const PlotDrawing noted = layoutPlot(picture, page, kMetrics);
    EXPECT_GE(noted.noteBox.top(), noted.titleBox.bottom());
    // The note has 117 characters, 819 units on one line, and is expected to be wrapped into at
    // least two lines, 28 units high.
    EXPECT_GE(noted.noteBox.height(), 2 * kMetrics.lineHeight);
    EXPECT_TRUE(page.contains(noted.noteBox));
    EXPECT_GT(noted.frame.top(), noted.noteBox.bottom());
}

} // namespace
