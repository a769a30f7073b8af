/*
 * Tests the path from the rows of a plot file to a contour picture: points are read, gridded,
 * given levels and traced into lines, and ContourPicture or SiteMapPicture assembles the result.
 * The core tests use a hill whose contours are circles of known radius, so geometry is checked by
 * arithmetic and not against stored output. The picture tests build a PlotSite, queue the
 * prompter's answers before the call that asks for them, then compare the messages, the files left
 * on disk and the returned picture. The closing test runs a real AERMOD and reads back the plot
 * files it wrote.
 */
#include "plots/contourplot_core.h"

#include "common/textfilereader.h"
#include "plotfilefixture.h"
#include "plotfixture.h"
#include "publicprograms.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Every traced point of a level lies within tolerance of the hill's circle of that level.
void expectOnHillCircles(const std::vector<ContourLine>& lines, double tolerance)
{
    // An ASSERT in this void helper ends the helper and not the calling test, which carries on
    // with its later checks. The empty check matters because the loops below would pass without
    // testing a single point if nothing had been traced.
    ASSERT_FALSE(lines.empty());
    for (const ContourLine& line : lines) {
        const double radius = hillRadius(line.level);
        for (const QPointF& point : line.points) {
            const double distance = std::hypot(point.x() - kHillX, point.y() - kHillY);
            ASSERT_NEAR(distance, radius, tolerance) << "level " << line.level;
        }
    }
}

TEST(ContourPlotCore, ContoursOfAHillLieOnItsCircles)
{
    // receptorStep is also the tolerance handed to expectOnHillCircles: a traced point may be off
    // its circle by up to one receptor spacing.
    struct Case
    {
        const char* name;
        std::vector<PlotPoint> points;
        double receptorStep;
    };
    // 1681 is 41 x 41, so the scattered case matches the regular grid in number and can share its
    // tolerance of 50.
    const Case kCases[] = {
        {"regular grid", hillGrid(41, 50), 50},
        {"scattered receptors", hillScatter(1681, 2000), 50},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ContourGrid grid;
        QString error;
        ASSERT_TRUE(gridPoints(c.points, 200, grid, error)) << error.toStdString();
        const std::vector<double> levels = roundLevels(0, 100, 10);
        // Both ends of the range are left out: 0 to 100 in steps of 10 gives the nine levels 10 to
        // 90.
        ASSERT_EQ(levels, (std::vector<double>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
        std::vector<ContourLine> lines;
        ASSERT_TRUE(traceContours(grid, levels, lines, error)) << error.toStdString();
        expectOnHillCircles(lines, c.receptorStep);
        // The circle check looks at traced lines alone, so a level that yielded no line would go
        // unnoticed there. The lookup below compares doubles exactly, which means a line must
        // carry the level it was asked for unchanged.
        std::vector<double> traced;
        for (const ContourLine& line : lines) {
            traced.push_back(line.level);
        }
        for (double level : levels) {
            EXPECT_NE(std::find(traced.begin(), traced.end(), level), traced.end()) << level;
        }
    }
}

// Half the hill, its receptors east of its top: every level's line runs to the receptors'
// western edge and stops there, where no value was computed, on a grid of receptors and on
// scattered ones.
TEST(ContourPlotCore, LinesStopAtTheOuterReceptors)
{
    // The points come in by value, so the erase works on the lambda's own copy. Receptors exactly
    // at kHillX stay.
    const auto eastOfTheTop = [](std::vector<PlotPoint> points) {
        std::erase_if(points, [](const PlotPoint& point) { return point.x < kHillX; });
        return points;
    };
    struct Case
    {
        const char* name;
        std::vector<PlotPoint> points;
        bool isEdgeStraight; // the lines end on the line of the westmost receptors
    };
    const Case kCases[] = {
        {"regular grid", eastOfTheTop(hillGrid(41, 50)), true},
        {"scattered receptors", eastOfTheTop(hillScatter(1681, 2000)), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Dereferencing the result needs at least one point, which both cases supply.
        const double west = std::min_element(c.points.begin(), c.points.end(), [](const PlotPoint& a, const PlotPoint& b) {
                                return a.x < b.x;
                            })->x;
        ContourGrid grid;
        QString error;
        ASSERT_TRUE(gridPoints(c.points, 200, grid, error)) << error.toStdString();
        std::vector<ContourLine> lines;
        ASSERT_TRUE(traceContours(grid, {20, 50, 80}, lines, error)) << error.toStdString();
        ASSERT_FALSE(lines.empty());
        // Starts 1000 east of the top so that traced points nearer the edge lower it.
        double westmost = kHillX + 1000;
        for (const ContourLine& line : lines) {
            for (const QPointF& point : line.points) {
                westmost = std::min(westmost, point.x());
            }
        }
        // The slack of 1e-6 absorbs rounding in the interpolation. A smaller value would mean that
        // a line ran on beyond the receptors.
        EXPECT_GE(westmost, west - 1e-6);
        // Scattered receptors have a ragged western edge, so their lines may stop short of the
        // single westmost one. The regular grid has a whole column at that x, which the lines must
        // reach.
        if (c.isEdgeStraight) {
            EXPECT_LT(westmost, west + 1e-6);
        }
        expectOnHillCircles(lines, 50);
    }
}

TEST(ContourPlotCore, FewerThanThreePointsTakeTheNearestValue)
{
    ContourGrid grid;
    QString error;
    // Two points span no triangle to interpolate in, so the corner nodes are expected to hold the
    // plain values 1 and 3 of the points nearest to them.
    ASSERT_TRUE(gridPoints({{0, 0, 1}, {100, 0, 3}}, 11, grid, error));
    EXPECT_EQ(grid.at(0, 0), 1);
    EXPECT_EQ(grid.at(grid.columns - 1, grid.rows - 1), 3);
    std::vector<ContourLine> lines;
    ASSERT_TRUE(traceContours(grid, {2}, lines, error));
    ASSERT_FALSE(lines.empty());
    // The nearer point changes halfway between x = 0 and x = 100, where the value jumps from 1 to
    // 3, so the line for level 2 runs near 50. The tolerance of 10 leaves room for where the nodes
    // fall.
    for (const QPointF& point : lines.front().points) {
        EXPECT_NEAR(point.x(), 50, 10);
    }
}

TEST(ContourPlotCore, BlankedNodesCarryNoContour)
{
    ContourGrid grid;
    QString error;
    ASSERT_TRUE(gridPoints(hillGrid(41, 50), 100, grid, error));
    // The square is given by its four corners without repeating the first. Blanking has to come
    // between gridding and tracing, because it changes the grid that the tracer then reads.
    blankInside(grid, {{700, 1700}, {1300, 1700}, {1300, 2300}, {700, 2300}});
    std::vector<ContourLine> lines;
    ASSERT_TRUE(traceContours(grid, {90}, lines, error)); // the 90 circle lies inside the square
    EXPECT_TRUE(lines.empty());
}

TEST(ContourPlotCore, PlotFileNamesAndLayouts)
{
    struct Case
    {
        QString file;
        QStringList lines;
        bool valid;
        PlotLayout layout;
        QString grid;
    };
    // The header length sets the first data line, counted from 0: six lines before the numbers
    // here give 6, and five in the analysis list below give 5.
    const QStringList multiRun{"* Brevolan V3 multi-run analysis of x", "*", "*", "*", "*", "* six", "1 2 3"};
    const QStringList analysis{"* Brevolan V3 multi-run analysis of x", "*", "*", "*", "*", "1 2 3"};
    const Case kCases[] = {
        {"/p/runs/x_1.plf", multiRun, true, {1, 2, 3, 6}, "/p/runs/x_1.grd"},
        {"/p/sruns/plotfile.plf", analysis, true, {1, 2, 3, 5}, "/p/sruns/plotfile.grd"},
        {"/p/runs/1plt1.plf", aermodPlotLines({{1, 2, 3}}), true, {1, 2, 3, 8}, "/p/runs/1plt1.grd"},
        {"/p/runs/hill.plt", aermodPlotLines({{1, 2, 3}}), true, {1, 2, 3, 8}, "/p/runs/hill.grd"},
        {"/p/sruns/plotfile.dat", multiRun, true, {2, 3, 4, 3}, "/p/sruns/plotfile.grd"},
        {"/p/v1.0/plot", {}, false, {}, "/p/v1.0/plot.grd"},
        {"/p/runs/X.PLF", {}, false, {}, "/p/runs/X.grd"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(isPlotFileName(c.file), c.valid);
        // A refused name has no layout to compare, yet its grid path is still checked below: the
        // path depends on the name alone.
        if (c.valid) {
            const PlotLayout layout = plotLayoutOf(c.file, c.lines);
            EXPECT_EQ(layout.xField, c.layout.xField);
            EXPECT_EQ(layout.valueField, c.layout.valueField);
            EXPECT_EQ(layout.firstDataLine, c.layout.firstDataLine);
        }
        EXPECT_EQ(plotGridPath(c.file), c.grid);
    }
    // The blanked grid gets a 2 before its extension, so it lies beside the full grid without
    // overwriting it.
    EXPECT_EQ(blankedGridPath("/p/runs/x_1.grd"), "/p/runs/x_12.grd");
}

// The grid written beside a plot file: its columns and rows.
QString gridSize(const QString& gridPath)
{
    QStringList lines;
    // EXPECT is used because an ASSERT cannot return from a function that has a result.
    // QStringList::value gives an empty string past the end, so a short file fails the comparison
    // and does not crash.
    EXPECT_TRUE(readTextLines(gridPath, lines));
    EXPECT_EQ(lines.value(0), "DSAA");
    return lines.value(1);
}

TEST(ContourPlotCore, BlankAndShortRowsAreSkipped)
{
    // After three header lines, rows 1 2 3 and 7 8 9 10 count. The empty row, the row with one
    // field and the row whose value is x are dropped, and a surplus fourth field is ignored.
    const QStringList lines{"* h", "*", "*", "1 2 3", "", "  5", "4 5 x", "7 8 9 10"};
    const std::vector<PlotPoint> points = readPlotPoints(lines, {1, 2, 3, 3});
    ASSERT_EQ(points.size(), 2U);
    EXPECT_EQ(points[1].x, 7);
    EXPECT_EQ(points[1].value, 9);
    // With no points the low corner is expected at 1000000 and the high one at -1000000, the
    // reverse of a real extent.
    EXPECT_EQ(extentRectangleLines({}),
              (QStringList{"5,1", " 1000000.0,10000000.0", "-1000000.0,10000000.0", "-1000000.0,-10000000.0",
                           " 1000000.0,-10000000.0", " 1000000.0,10000000.0"}));
    // The first vertex is repeated to close the ring, so three input lines give a count of 4. The
    // numbers are passed on as text: 5 6 becomes 5,6 without gaining decimals.
    EXPECT_EQ(facilityBlankingLines({"  1.0  2.0", "  3.0 4.0", "5 6"}),
              (QStringList{"4,1", "1.0,2.0", "3.0,4.0", "5,6", "1.0,2.0"}));
}

// Gives each test its own site holding the hill as an AERMOD plot file and a square facility
// boundary round the top.
class ContourPlotTest : public ::testing::Test
{
protected:
    // A constructor cannot use ASSERT, hence the EXPECT on opening. The QFile closes when the
    // constructor ends, so the plot file is complete on disk before a test body reads it.
    ContourPlotTest()
    {
        plotFile = site.path("runs/1plt1.plf");
        QFile file(plotFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((aermodPlotLines(hillGrid(41, 50)).join("\r\n") + "\r\n").toLatin1());
        site.writeFile("rec/1bnd.bnd", "     900.0    1900.0\r\n    1100.0    1900.0\r\n    1100.0    2100.0\r\n     900.0    2100.0\r\n");
    }

    // The answer must be queued first, since ContourPicture asks its blanking question while it
    // runs.
    std::optional<PlotPicture> draw(Prompter::Answer blank)
    {
        site.env.prompter().queueAnswer(blank);
        return ContourPicture(*site.runbase, site.state, plotFile);
    }

    PlotSite site;
    QString plotFile;
};

TEST_F(ContourPlotTest, WithoutBlankingTheExtentRectangleIsTheBaseMap)
{
    const std::optional<PlotPicture> picture = draw(Prompter::Answer::No);
    ASSERT_TRUE(picture);
    EXPECT_EQ(site.env.prompter().texts(), QStringList{"Do you want to blank area within facility boundary?"});
    QStringList rectangle;
    ASSERT_TRUE(readTextLines(site.path("rec/rectfile.bln"), rectangle));
    // The rectangle is the extent of the receptors: 41 of them 50 apart span 40 x 50 = 2000, from
    // 0 to 2000 in x and 1000 to 3000 in y. The fifth line closes it.
    EXPECT_EQ(rectangle, (QStringList{"5,1", "       0.0,    1000.0", "    2000.0,    1000.0", "    2000.0,    3000.0",
                                      "       0.0,    3000.0", "       0.0,    1000.0"}));
    EXPECT_TRUE(QFile::exists(site.path("runs/1plt1.grd")));
    EXPECT_FALSE(QFile::exists(site.path("runs/1plt12.grd")));
    ASSERT_EQ(picture->outlines.size(), 1);
    // Four corners and the repeated first one.
    EXPECT_EQ(picture->outlines[0].size(), 5);
    EXPECT_EQ(picture->levels.size(), 9U);
    expectOnHillCircles(picture->contours, 50);
}

TEST_F(ContourPlotTest, EveryReceptorIsPostedAndTheGridIsTheReceptorGrid)
{
    const std::optional<PlotPicture> picture = draw(Prompter::Answer::No);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->receptors.size(), 41U * 41U);
    EXPECT_EQ(picture->receptors.front().at, QPointF(0, 1000)); // the first row after the header
    EXPECT_EQ(picture->receptors.back().at, QPointF(2000, 3000));
    // The receptors already form a regular grid, so its 41 columns and 41 rows are kept and not
    // resampled to another size.
    EXPECT_EQ(gridSize(site.path("runs/1plt1.grd")), "41 41");
    // The run's sources, each at its post with its id.
    std::vector<std::pair<QString, QPointF>> sources;
    for (const PlotPicture::Post& post : picture->sources) {
        sources.emplace_back(post.label, post.at);
    }
    // The list is in order of source id. L1 and B1 are posted at the middle of their length, while
    // the area sources A1 and P1 are posted at their first vertex.
    EXPECT_EQ(sources, (std::vector<std::pair<QString, QPointF>>{{"A1", {0, 0}}, {"B1", {0, 50}}, {"C1", {-50, -50}},
                                                                  {"L1", {50, 0}}, {"O1", {20, 20}}, {"P1", {200, 200}},
                                                                  {"S&1", {100, 200}}, {"V1", {-100, 50}}}));
}

TEST_F(ContourPlotTest, BlankingWritesTheFacilityFileAndTheBlankedGrid)
{
    const std::optional<PlotPicture> picture = draw(Prompter::Answer::Yes);
    ASSERT_TRUE(picture);
    QStringList blanking;
    ASSERT_TRUE(readTextLines(site.path("rec/1bnd.bln"), blanking));
    // Four boundary lines become a count of 5 because the ring is closed. The padding of the
    // boundary file is gone, but its decimals are kept.
    EXPECT_EQ(blanking, (QStringList{"5,1", "900.0,1900.0", "1100.0,1900.0", "1100.0,2100.0", "900.0,2100.0", "900.0,1900.0"}));
    EXPECT_TRUE(QFile::exists(site.path("runs/1plt12.grd")));
    // The facility outline takes the place of the extent rectangle as base map, so no rectangle
    // file may appear.
    EXPECT_FALSE(QFile::exists(site.path("rec/rectfile.bln")));
    for (const ContourLine& line : picture->contours) {
        for (const QPointF& point : line.points) {
            // The tested area is 10 smaller on each side than the boundary square of 900 to 1100
            // by 1900 to 2100, so that points on or close to the blanked edge do not count as
            // inside.
            EXPECT_FALSE(point.x() > 910 && point.x() < 1090 && point.y() > 1910 && point.y() < 2090) << line.level;
        }
    }
}

TEST_F(ContourPlotTest, RefusalsAndBoundaryMessages)
{
    // The messages list holds the whole expected conversation in order, the question included, and
    // drawn tells whether a picture comes back despite it.
    struct Case
    {
        const char* name;
        QString file;
        std::function<void(PlotSite&)> change;
        QList<Prompter::Answer> answers;
        QStringList messages;
        bool drawn;
    };
    const QString question = "Do you want to blank area within facility boundary?";
    // The bad name is refused before the question is put, so that case queues no answer. A missing
    // or too short boundary is reported after a Yes and the picture is still drawn, whereas a plot
    // file without rows ends the command.
    const Case kCases[] = {
        {"upper-case extension", "runs/1PLT1.PLF", [](PlotSite&) {}, {}, {"Selected file does not appear to be a valid plot file"}, false},
        {"AERMOD's own extension", "runs/1plt1.plt", [](PlotSite& s) { QFile::copy(s.path("runs/1plt1.plf"), s.path("runs/1plt1.plt")); },
         {Prompter::Answer::No}, {question}, true},
        {"no boundary file named", "runs/1plt1.plf", [](PlotSite& s) { s.setRun("BOUNDFIL", ""); },
         {Prompter::Answer::Yes}, {question, "No Boundary File available for this run"}, true},
        {"boundary of two lines", "runs/1plt1.plf", [](PlotSite& s) { s.writeFile("rec/1bnd.bnd", "1 2\r\n3 4\r\n"); },
         {Prompter::Answer::Yes}, {question, "Boundary File is not complete"}, true},
        {"plot file without rows", "runs/empty.plf", [](PlotSite& s) { s.writeFile("runs/empty.plf", "* only\r\n"); },
         {Prompter::Answer::No},
         {question, "Error Activating the Surfer Application :The plot file holds no data rows."}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PlotSite fresh;
        // The copy has to precede the change, because one case makes its .plt file out of this
        // .plf.
        QFile::copy(plotFile, fresh.path("runs/1plt1.plf"));
        c.change(fresh);
        for (Prompter::Answer answer : c.answers) {
            fresh.env.prompter().queueAnswer(answer);
        }
        EXPECT_EQ(ContourPicture(*fresh.runbase, fresh.state, fresh.path(c.file)).has_value(), c.drawn);
        EXPECT_EQ(fresh.env.prompter().texts(), c.messages);
    }
}

TEST(ContourPlotCore, SiteMapFilesOfTheRun)
{
    PlotSite site;
    // SiteMapPicture asks for the boundary file, so the choice is queued before the call.
    site.env.prompter().queueFiles({site.path("rec/1bnd.bnd")});
    const std::optional<PlotPicture> picture = SiteMapPicture(*site.runbase, site.state);
    ASSERT_TRUE(picture);
    EXPECT_EQ(spoken(site.env.prompter()), QStringList{});
    QStringList stack, labels, blanking;
    ASSERT_TRUE(readTextLines(site.path("rec/stack.dat"), stack));
    ASSERT_TRUE(readTextLines(site.path("rec/buildname.dat"), labels));
    ASSERT_TRUE(readTextLines(site.path("rec/1bnd.bln"), blanking));
    EXPECT_EQ(stack, (QStringList{"       0.0,        0.0, A1", "       0.0,       50.0, B1", "     -50.0,      -50.0, C1",
                                  "      50.0,        0.0, L1", "      20.0,       20.0, O1", "     200.0,      200.0, P1",
                                  "     100.0,      200.0, S&1", "    -100.0,       50.0, V1"}));
    // A label stands at the mean of its tier's corners. The second tier has corners (50,50),
    // (56,50) and (50,56), and 156 / 3 = 52 on both axes.
    EXPECT_EQ(labels, (QStringList{"      55.0,      55.0,TANK<1> 12.5", "      52.0,      52.0,TANK<1>-T2 20.0"}));
    // The boundary goes out with its four vertices as they are, while a building tier repeats its
    // first corner: 5 lines for the square and 4 for the triangle. The last three lines begin the
    // outline of an area source.
    const QStringList expectedStart{"4,1", "-200.0,-200.0", "300.0,-200.0", "300.0,300.0", "-200.0,300.0",
                                    "5,1", "50.0,50.0", "60.0,50.0", "60.0,60.0", "50.0,60.0", "50.0,50.0",
                                    "4,1", "50.0,50.0", "56.0,50.0", "50.0,56.0", "50.0,50.0",
                                    "5,1", "       0.0,        0.0", "       0.0,       50.0"};
    // Just the beginning is compared. QStringList::mid stops at the end of the list, so a shorter
    // file shows up as a difference.
    EXPECT_EQ(blanking.mid(0, expectedStart.size()), expectedStart);
    // The boundary, two tiers, AREA, BUOYLINE, LINE and AREAPOLY outlines.
    EXPECT_EQ(picture->outlines.size(), 7);
    EXPECT_EQ(picture->receptors.size(), 2U);
    EXPECT_EQ(picture->sources.size(), 8U);
    EXPECT_EQ(picture->buildings.size(), 2U);
}

TEST(ContourPlotCore, SiteMapNeedsItsBoundaryFileChosen)
{
    PlotSite site;
    // An empty list stands for a file dialog closed without a choice.
    site.env.prompter().queueFiles({});
    EXPECT_FALSE(SiteMapPicture(*site.runbase, site.state));
    EXPECT_EQ(spoken(site.env.prompter()), (QStringList{"No Boundary File Selected"}));
    // The command gives up before it writes its map files.
    EXPECT_FALSE(QFile::exists(site.path("rec/stack.dat")));
}

// The map draws the run's own receptors, its grids made from its settings where rec holds no
// file of them (a run read from an input file), and the buildings of its Buildings page,
// which need no BPIP input yet: it says only what the run lacks.
TEST(ContourPlotCore, SiteMapDrawsTheRunsGridsAndTheBuildingsOfItsPage)
{
    PlotSite site;
    site.setRun("GDCFILNAM", QVariant());
    QFile::remove(site.path("rec/1dca.dca"));
    site.setRun("GPNAME", "POL1");
    site.setRun("POLSRCID", "S&1");
    // Four distances times 36 directions make the 144 receptors expected below. The discrete
    // receptor file was taken away above so that it adds none.
    site.setRun("GPRADIALS", "100 200 300 400");
    site.setRun("GPASTART", 10);
    site.setRun("GPADELTA", 10);
    site.setRun("GPANUM", 36);
    site.setRun("BUILDINGFL", QVariant());
    QFile::rename(site.path("bld/1bld.bld"), site.path("bld/1bld.bls"));
    site.env.prompter().queueFiles({site.path("rec/1bnd.bnd")});

    const std::optional<PlotPicture> picture = SiteMapPicture(*site.runbase, site.state);
    ASSERT_TRUE(picture);
    EXPECT_EQ(spoken(site.env.prompter()), QStringList{});
    EXPECT_EQ(picture->buildings.size(), 2U);
    EXPECT_EQ(picture->sources.size(), 8U);
    ASSERT_EQ(picture->receptors.size(), 144U);
    // The first receptor lies 100 from source S&1 at x = 100, in direction 10 degrees clockwise
    // from north: 100 + 100 sin 10° = 117.4.
    EXPECT_NEAR(picture->receptors.front().at.x(), 117.4, 0.05);
}

// What the run lacks is said before anything is asked, and the map shows what it has: no
// choice is offered where rec holds no file of the kind.
TEST(ContourPlotCore, SiteMapSaysWhatIsMissingAndDrawsWhatExists)
{
    const QString head = "The site map draws the run's sources, buildings and receptors, and the facility "
                         "boundary of a boundary file in ";
    const QString noBoundary = "no boundary file (*.bnd; Receptors page, Boundary > Create/Edit Boundary)";
    struct Case
    {
        const char* name;
        std::function<void(PlotSite&)> change;
        QStringList choices; // the files chosen, in order
        QString lacking;     // after "This run has "
        bool isDrawn;
        // Without a boundary the outlines number 6, one fewer than the 7 of the complete site.
        std::size_t receptors, sources, outlines;
    };
    const Case kCases[] = {
        {"no boundary file", [](PlotSite& s) { QFile::remove(s.path("rec/1bnd.bnd")); }, {},
         noBoundary + ": the map is drawn without it.", true, 2, 8, 6},
        {"receptors gathered from a file outside rec",
         [](PlotSite& s) {
             // The receptor file moves out of rec and the run is pointed at its new place, so both
             // receptors must still be found through the run's setting.
             QFile::remove(s.path("rec/1bnd.bnd"));
             QFile::rename(s.path("rec/1dca.dca"), s.path("runs/points.dca"));
             s.setRun("GDCFILNAM", "runs\\points.dca");
         },
         {}, noBoundary + ": the map is drawn without it.", true, 2, 8, 6},
        {"sources and buildings alone",
         [](PlotSite& s) {
             QFile::remove(s.path("rec/1bnd.bnd"));
             QFile::remove(s.path("rec/1dca.dca"));
         },
         {}, "no receptors (Receptors page), " + noBoundary + ": the map is drawn without them.", true, 0, 8, 6},
        {"nothing to draw",
         [](PlotSite& s) {
             QFile::remove(s.path("rec/1dca.dca"));
             s.setRun("BUILDINGFL", "");
             s.sql("DELETE FROM srcverts");
             s.sql("DELETE FROM source");
         },
         {}, "no sources, buildings or receptors: there is nothing to draw.", false, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PlotSite site;
        c.change(site);
        for (const QString& file : c.choices) {
            site.env.prompter().queueFiles({site.path(file)});
        }
        const std::optional<PlotPicture> picture = SiteMapPicture(*site.runbase, site.state);
        // The head ends in the site's own rec folder, which differs from site to site, so the
        // message is put together here.
        EXPECT_EQ(spoken(site.env.prompter()), QStringList{head + site.path("rec") + ". This run has " + c.lacking});
        ASSERT_EQ(picture.has_value(), c.isDrawn);
        if (picture) {
            EXPECT_EQ(picture->receptors.size(), c.receptors);
            EXPECT_EQ(picture->sources.size(), c.sources);
            // Qt sizes are signed, and the cast avoids comparing them with an unsigned count.
            EXPECT_EQ(std::size_t(picture->outlines.size()), c.outlines);
        }
    }
}

// The demo deck with a plot file of each kind added, through the public AERMOD: every
// receptor of every plot file it writes is read, and its receptor grid is contoured as it is.
TEST(PlotFilePublic, PlotFilesOfThePublicAermodAreReadWhole)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    PlotSite site;
    const QDir demo(qEnvironmentVariable("BREVOLAN_SOURCE_DIR") + "/gui/mainwindow/demo");
    for (const QString& name : demo.entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(demo.filePath(name), site.path("runs/" + name)));
    }
    QByteArray deck = readAll(site.path("runs/atest.inp"));
    // Replacing text that is absent leaves a QByteArray unchanged, so without this check a
    // reworded deck would run and simply write no plot files.
    ASSERT_TRUE(deck.contains("OU FINISHED"));
    site.writeFile("runs/atest.inp", deck.replace("OU FINISHED", "   PLOTFILE 1 ALL 1ST atest1.plt\n"
                                                                 "   PLOTFILE 24 ALL 1ST atest24.plf\n"
                                                                 "   PLOTFILE PERIOD ALL atestper.plf\n"
                                                                 "OU FINISHED"));
    QProcess aermod;
    aermod.setWorkingDirectory(site.path("runs"));
    aermod.start(publicProgramPath("aermod"), {"atest.inp", "atest.out"});
    // -1 waits without a time limit. The result is also false if the program could not be started.
    ASSERT_TRUE(aermod.waitForFinished(-1));
    // Success is judged from the exit code together with the output file, not from the process
    // ending.
    const ProgramVerdict verdict =
        aermodVerdict({ProgramEnd::Exited, aermod.exitCode(), "aermod", {}, {}}, site.path("runs/atest.out"));
    ASSERT_TRUE(verdict.isSuccess) << verdict.failureText(aermodFailedHeadline()).toStdString();
    for (const char* name : {"atest1.plt", "atest24.plf", "atestper.plf"}) {
        SCOPED_TRACE(name);
        const QString plotFile = site.path(QString("runs/") + name);
        QStringList lines;
        ASSERT_TRUE(readTextLines(plotFile, lines));
        const std::vector<PlotPoint> points = readPlotPoints(lines, plotLayoutOf(plotFile, lines));
        ASSERT_EQ(points.size(), 121U); // the deck's 11 x 11 receptors
        EXPECT_EQ(QPointF(points.front().x, points.front().y), QPointF(0, 0));
        EXPECT_EQ(QPointF(points.back().x, points.back().y), QPointF(1000, 1000));
        // One answer per plot file, since each ContourPicture call puts the blanking question
        // again.
        site.env.prompter().queueAnswer(Prompter::Answer::No);
        const std::optional<PlotPicture> picture = ContourPicture(*site.runbase, site.state, plotFile);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->receptors.size(), 121U);
        EXPECT_EQ(gridSize(plotGridPath(plotFile)), "11 11");
    }
}

} // namespace
