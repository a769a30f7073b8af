/*
 * Checks the Boundary ring on its own: its two inside tests, distances, loading from text,
 * densifying and the removal of receptor lines. Vertices come in through setVertices or
 * LoadBoundary, and the queries then work on that list, whose last vertex repeats the first. The
 * two inside tests agree away from the edges but differ on them, and the expected values fix those
 * differences. DensifyBoundary changes the vertex list itself, whereas RemoveInsidePoints changes
 * the caller's lines and leaves the ring alone.
 */
#include "buildings/boundary.h"
#include "testenvironment.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The double nearest to pi, which is also what atan2 returns for a half turn, so the comparisons
// with it below can be exact.
constexpr double kPi = 3.141592653589793;

Boundary ring(std::vector<PlanePoint> vertices)
{
    Boundary boundary;
    boundary.setVertices(std::move(vertices));
    return boundary;
}

// Closed and counterclockwise. The loading test also expects this vertex order from its files.
const std::vector<PlanePoint> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};

std::vector<PlanePoint> reversed(std::vector<PlanePoint> points)
{
    std::reverse(points.begin(), points.end());
    return points;
}

// An L-shaped (concave) ring: inside the foot and the leg, outside the notch.
const std::vector<PlanePoint> kConcave = {{0, 0},     {300, 0},   {300, 100}, {100, 100},
                                          {100, 300}, {0, 300},   {0, 0}};

} // namespace

TEST(Boundary, SquareTestsAndDistances)
{
    struct Case
    {
        float x, y;
        int evenOdd;
        int winding;
        double distance;
    };
    // Distances are to the nearest vertex, not the nearest edge: (0, 50) lies on an edge yet gives
    // 50, and (-1, 50) gives sqrt(1 + 2500) = 50.01. They stop at 1000, as for (1600, 1600), which
    // is about 2121 from its nearest corner. On the edges the even-odd test counts left and bottom
    // as inside, the winding test right and top.
    const Case kCases[] = {
        {50, 50, 1, 1, 70.710678},  {150, 50, 0, 0, 70.710678}, {0, 50, 1, 0, 50},
        {100, 50, 0, 1, 50},        {50, 0, 1, 0, 50},          {50, 100, 0, 1, 50},
        {0, 0, 1, 0, 0},            {100, 0, 0, 0, 0},          {100, 100, 0, 1, 0},
        {0, 100, 0, 0, 0},          {-1, 50, 0, 0, 50.009999},  {1600, 1600, 0, 0, 1000},
    };
    // The answers, including those on edges and corners, must not depend on the direction in which
    // the ring was drawn.
    for (const auto& vertices : {kSquare, reversed(kSquare)}) {
        const Boundary square = ring(vertices);
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
            EXPECT_EQ(square.PointInBoundary(c.x, c.y), c.evenOdd);
            EXPECT_EQ(square.InsideByWinding(c.x, c.y), c.winding);
            EXPECT_NEAR(square.DistanceToBoundary(c.x, c.y), c.distance, 1e-5);
        }
    }
}

TEST(Boundary, ConcaveSelfCrossingAndDegenerateRings)
{
    struct Case
    {
        const char* what;
        std::vector<PlanePoint> vertices;
        float x, y;
        int inside;
    };
    // The edges cross at (50, 50), and the left lobe runs counterclockwise while the right one
    // runs clockwise. Both count as inside, so the winding test has to ignore the sign of the
    // turn.
    const std::vector<PlanePoint> bowTie = {{0, 0}, {100, 100}, {100, 0}, {0, 100}, {0, 0}};
    const Case kCases[] = {
        {"foot", kConcave, 250, 50, 1},
        {"leg", kConcave, 50, 250, 1},
        {"notch", kConcave, 200, 200, 0},
        {"notch, clockwise", reversed(kConcave), 200, 200, 0},
        {"leg, clockwise", reversed(kConcave), 50, 250, 1},
        {"bow tie left lobe", bowTie, 10, 50, 1},
        {"bow tie right lobe", bowTie, 90, 50, 1},
        {"bow tie below", bowTie, 50, 10, 0},
        {"bow tie above", bowTie, 50, 90, 0},
        {"two points, closed", {{0, 0}, {100, 0}, {0, 0}}, 50, 0, 0},
        {"two points, beside", {{0, 0}, {100, 0}, {0, 0}}, 50, 10, 0},
        {"empty", {}, 50, 50, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Boundary boundary = ring(c.vertices);
        EXPECT_EQ(boundary.PointInBoundary(c.x, c.y), c.inside);
        EXPECT_EQ(boundary.InsideByWinding(c.x, c.y), c.inside);
    }
    // With no vertices the distance is the upper limit, not zero, so an empty ring never looks
    // close.
    EXPECT_EQ(ring({}).DistanceToBoundary(5, 5), 1000);
}

TEST(Boundary, WindingAgreesWithTheAngleSumNearEveryEdge)
{
    // Points on, just beside and far from the edges of a ring with UTM-sized coordinates:
    // the answer is the angle sum's (|sum| >= pi), however it is worked out.
    const std::vector<PlanePoint> site = {{500000, 4500000}, {500300, 4500000},
                                          {500300, 4500100}, {500100, 4500100},
                                          {500100, 4500300}, {500000, 4500300},
                                          {500000, 4500000}};
    const Boundary boundary = ring(site);
    int checked = 0;
    // Steps of 2.5 are exact in float at this size, where neighbouring y values are 0.5 apart, so
    // the grid lands exactly on the edges, four steps in from its start.
    for (float x = 499990; x <= 500310; x += 2.5f) {
        for (float y = 4499990; y <= 4500310; y += 2.5f) {
            double sum = 0;
            // The sum is a full turn inside and zero outside. On an edge the half turn of that
            // edge either adds to the other half or cancels it: on the left edge -pi + pi = 0,
            // outside; on the right pi + pi, inside.
            for (std::size_t i = 0; i + 1 < site.size(); ++i) {
                sum += Boundary::AngleBetween(site[i].x - double(x), site[i].y - double(y),
                                              site[i + 1].x - double(x), site[i + 1].y - double(y));
            }
            ASSERT_EQ(boundary.InsideByWinding(x, y), std::abs(sum) >= kPi ? 1 : 0)
                << x << "," << y;
            ++checked;
        }
    }
    // The grid has 129 x 129 = 16641 points; the count guards against a loop that ends early and
    // passes having compared little.
    EXPECT_GT(checked, 16000);
}

TEST(Boundary, AnglesBetweenVectors)
{
    // Opposite vectors keep the sign of the plain difference of their atan2 angles: 0 - pi here,
    // pi/2 + pi/2 in the next line. This sign decides which edges count as inside.
    EXPECT_DOUBLE_EQ(Boundary::AngleBetween(-5, 0, 5, 0), -kPi);
    EXPECT_DOUBLE_EQ(Boundary::AngleBetween(0, -50, 0, 50), kPi);
    EXPECT_DOUBLE_EQ(Boundary::AngleBetween(0, 0, 3, 4), std::atan2(4, 3));
    // The plain difference is 2 pi - 0.002, which has to be brought back to the short way round.
    EXPECT_NEAR(Boundary::AngleBetween(-1, -0.001, -1, 0.001), -0.002, 1e-9)
        << "across the negative x axis";
}

TEST(Boundary, LoadsOpenClosedCommaAndBlankLinedFiles)
{
    TestEnvironment env;
    struct Case
    {
        const char* what;
        QByteArray text;
    };
    // All four texts must give the same five vertices: an open ring gets its closing vertex, a
    // closed one no second copy, further columns are ignored and blank lines skipped. The closing
    // vertex is not counted as distinct, hence 4.
    const Case kCases[] = {
        {"open, editor columns", "       0.0       0.0       5.0\r\n     100.0       0.0       5.0\r\n"
                                 "     100.0     100.0       5.0\r\n       0.0     100.0       5.0\r\n"},
        {"closed, two columns", "       0.0       0.0\r\n     100.0       0.0\r\n     100.0     100.0\r\n"
                                "       0.0     100.0\r\n       0.0       0.0\r\n"},
        {"comma pairs", "0,0\n100.0, 0\n100,100\n 0 , 100\n"},
        {"blank lines", "\n0 0\n\n100 0\n100 100\n   \n0 100\n\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFixture(env.filePath("rec/1bnd.bnd"), c.text);
        Boundary boundary;
        QString error;
        QStringList bad;
        ASSERT_TRUE(boundary.LoadBoundary(path, error, bad)) << error.toStdString();
        EXPECT_TRUE(bad.isEmpty());
        ASSERT_EQ(boundary.boundaryCount(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(boundary.vertices()[i].x, kSquare[i].x);
            EXPECT_EQ(boundary.vertices()[i].y, kSquare[i].y);
        }
        EXPECT_EQ(boundary.distinctVertices(), 4);
    }
}

TEST(Boundary, BadCommaPairEndsTheLoadAndABadFieldReadsMissing)
{
    TestEnvironment env;
    Boundary boundary;
    QString error;
    QStringList bad;
    // A bad value in a comma pair fails the whole load, with the file named in the error.
    const QString commas = writeFixture(env.filePath("a.bnd"), "0,0\n10,x\n");
    EXPECT_FALSE(boundary.LoadBoundary(commas, error, bad));
    EXPECT_EQ(error, "'10,x' in " + commas + " is not a valid floating point value"); // the file named
    EXPECT_FALSE(boundary.LoadBoundary(env.filePath("none.bnd"), error, bad));

    // In a line split by spaces the bad field is only reported in the list. Its vertex stays, with
    // -999999 as the coordinate, and the load succeeds, so callers have to look at the list too.
    const QString fields = writeFixture(env.filePath("b.bnd"), "0 0\n10 y\n10 10\n");
    ASSERT_TRUE(boundary.LoadBoundary(fields, error, bad));
    EXPECT_EQ(bad, QStringList{"'y' is not a valid floating point value"});
    EXPECT_EQ(boundary.vertices()[1].y, -999999.0f);

    // An empty file loads successfully and replaces the three vertices of the previous load with
    // none.
    const QString empty = writeFixture(env.filePath("c.bnd"), "");
    ASSERT_TRUE(boundary.LoadBoundary(empty, error, bad));
    EXPECT_EQ(boundary.boundaryCount(), 0);
    EXPECT_EQ(boundary.InsideByWinding(0, 0), 0);
}

TEST(Boundary, DensifiedSquareAndEdgeLengths)
{
    Boundary square = ring(kSquare);
    // Each edge of 100 is cut into 10 parts, which adds 9 points: 5 + 4 x 9 = 41. The new points
    // follow the original five, edge by edge, so the list is then no longer a walk round the ring.
    EXPECT_EQ(square.DensifyBoundary(), 41);
    const auto& points = square.vertices();
    EXPECT_EQ(points[5].x, 10);
    EXPECT_EQ(points[13].x, 90);
    EXPECT_EQ(points[14].x, 100);
    EXPECT_EQ(points[14].y, 10);
    EXPECT_EQ(points[40].x, 0);
    EXPECT_EQ(points[40].y, 10);

    struct Case
    {
        float length;
        int added;
        float firstX;
    };
    // The number of parts is length / 10 rounded down, at most 1000, and one point fewer is added.
    // 15 gives one part and no point, 25 two parts of 12.5, and 20000 reaches the limit with parts
    // of 20.
    const Case kCases[] = {{15, 0, 0}, {25, 1, 12.5f}, {20000, 999, 20}, {9.99f, 0, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.length);
        // The edge is walked out and back, so its points are added twice; index 3 is the first one
        // after the three given vertices.
        Boundary edge = ring({{0, 0}, {c.length, 0}, {0, 0}});
        EXPECT_EQ(edge.DensifyBoundary(), 3 + 2 * c.added);
        if (c.added > 0) {
            EXPECT_FLOAT_EQ(edge.vertices()[3].x, c.firstX);
        }
    }
}

TEST(Boundary, RemovesInsideLinesAndKeepsTheOthersWhole)
{
    const Boundary square = ring(kSquare);
    // Two points go, the centre and the one on the right edge. "junk" has no coordinates to test,
    // so it is kept and reported in the list of bad values instead of being lost.
    QStringList lines{"      50.0      50.0       1.0       2.0       3.0",
                      "     150.0      50.0       1.0       2.0       3.0",
                      "     100.0      50.0", "       0.0      50.0", "junk"};
    QStringList bad;
    EXPECT_EQ(square.RemoveInsidePoints(lines, bad), 2);
    EXPECT_EQ(lines, (QStringList{"     150.0      50.0       1.0       2.0       3.0",
                                  "       0.0      50.0", "junk"}));
    EXPECT_EQ(bad.size(), 1);
    QStringList none;
    EXPECT_EQ(square.RemoveInsidePoints(none, bad), 0);
}
