/*
 * Turns lists of vertices into model source rows and checks the cells, with no dialog, KML file or
 * run base involved. Each test names a geometry by type and points, lets the helpers number and
 * format its vertices as the import does, and passes the rows to BuildModelSources. The expected
 * cells are compared as text, so width and decimals count as well as the value. Points are small
 * round numbers in metres, which lets lengths and angles be worked out by hand.
 */
#include "facility/kmlimportdialog_core.h"

#include "common/numbertext.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Xy = std::pair<double, double>;

// Vertex rows of one geometry as the KML import lists them.
void add(std::vector<VertexRow>& rows, const QString& type, const QString& name, const std::vector<Xy>& points)
{
    // The numbering starts again at 1 with each call, so two calls with the same name stay two
    // geometries in the list.
    int vertex = 0;
    for (const auto& [x, y] : points) {
        rows.push_back({type, name, ++vertex, Format("%10.2f", {x}), Format("%10.2f", {y})});
    }
}

std::vector<ModelSourceRow> sourcesOf(const QString& type, const QString& name, const std::vector<Xy>& points)
{
    std::vector<VertexRow> rows;
    add(rows, type, name, points);
    return BuildModelSources(rows);
}

} // namespace

TEST(KmlImportDialogSources, RectanglesBecomeAreaSourcesFromTheirWesternCorner)
{
    struct Case { const char* name; std::vector<Xy> ring; const char* x; const char* y; const char* xLength;
                  const char* yLength; const char* rotation; };
    // The y side leaves the western corner at the given rotation, clockwise from north, and the x
    // side lies a quarter turn further. In "turned" the y side runs from 100,100 to 110,110, which
    // is 45 degrees, and both sides are the root of 200, or 14.14.
    const Case kCases[] = {
        {"counter-clockwise", {{100, 100}, {120, 100}, {120, 110}, {100, 110}, {100, 100}}, "    100.00", "    100.00",
         "   20.00", "   10.00", "    0.00"},
        // The same rectangle drawn clockwise keeps its 20 m east-west x side.
        {"clockwise", {{100, 100}, {100, 110}, {120, 110}, {120, 100}, {100, 100}}, "    100.00", "    100.00",
         "   20.00", "   10.00", "    0.00"},
        {"turned", {{100, 100}, {110, 90}, {120, 100}, {110, 110}, {100, 100}}, "    100.00", "    100.00", "   14.14",
         "   14.14", "   45.00"},
        // A tie on the easting takes the corner listed first, here the north-western one, whose
        // y side then points east.
        {"tied corner", {{120, 100}, {120, 130}, {110, 130}, {110, 100}, {120, 100}}, "    110.00", "    130.00",
         "   30.00", "   10.00", "   90.00"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<ModelSourceRow> rows = sourcesOf("PL", "YARD", c.ring);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].type, "AREA");
        EXPECT_EQ(rows[0].id, "YARD");
        EXPECT_EQ(rows[0].x, c.x);
        EXPECT_EQ(rows[0].y, c.y);
        EXPECT_EQ(rows[0].xLength, c.xLength);
        EXPECT_EQ(rows[0].yLength, c.yLength);
        EXPECT_EQ(rows[0].rotation, c.rotation);
        // Corner, sides and rotation describe a rectangle fully, so the cell for vertices stays
        // empty.
        EXPECT_TRUE(rows[0].vertices.isEmpty());
    }
}

TEST(KmlImportDialogSources, OtherRingsBecomePolygonsWithoutTheirClosingVertex)
{
    struct Case { const char* name; std::vector<Xy> ring; int vertices; };
    // The last row is dropped without regard to its position. The open ring of four thus loses a
    // real corner and is no rectangle any more. Of the 5 + 4 rows of two rings 8 remain, the first
    // ring's closing vertex among them.
    const Case kCases[] = {
        {"trapezium", {{100, 100}, {130, 100}, {120, 110}, {110, 110}, {100, 100}}, 4},
        {"open ring of four", {{100, 100}, {120, 100}, {120, 110}, {100, 110}}, 3},
        {"outer and inner ring", {{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 10}}, 8},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<ModelSourceRow> rows = sourcesOf("PL", "POLY", c.ring);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].type, "AREAPOLY");
        EXPECT_EQ(rows[0].x, Format("%10.2f", {c.ring[0].first}));
        // The cell holds an x and a y for each vertex, hence twice the count.
        EXPECT_EQ(rows[0].vertices.split(' ', Qt::SkipEmptyParts).size(), 2 * c.vertices);
    }
    // Pins the exact text: every number is ten characters wide and followed by a blank, the last
    // one too.
    EXPECT_EQ(sourcesOf("PL", "P", {{100, 100}, {130, 100}, {120, 110}, {100, 100}})[0].vertices,
              "    100.00     100.00     130.00     100.00     120.00     110.00 ");
}

TEST(KmlImportDialogSources, LinesPointsAndGeometriesThatGiveNoSource)
{
    std::vector<VertexRow> rows;
    // Three vertices make two numbered lines, two make one line under the plain name, and a single
    // one makes none. The two points named TWIN give no source either, while STACK and VENT give
    // one each: five in all.
    add(rows, "LS", "ROAD", {{0, 0}, {30, 40}, {60, 40}});
    add(rows, "LS", "GATE", {{5, 5}, {6, 6}});
    add(rows, "LS", "STUB", {{1, 1}});
    add(rows, "PT", "TWIN", {{1, 1}});
    add(rows, "PT", "TWIN", {{2, 2}});
    add(rows, "PT", "STACK", {{7, 8}});
    add(rows, "PT", "VENT", {{9, 10}});
    const std::vector<ModelSourceRow> sources = BuildModelSources(rows);
    // Fatal on purpose: the loop below indexes kExpected by the size of sources and would run past
    // its end if there were more.
    ASSERT_EQ(sources.size(), 5u);
    struct Expected { const char* type; const char* id; const char* x; const char* xEnd; const char* yEnd; };
    const Expected kExpected[] = {{"LINE", "ROAD_1", "      0.00", "     30.00", "     40.00"},
                                  {"LINE", "ROAD_2", "     30.00", "     60.00", "     40.00"},
                                  {"LINE", "GATE", "      5.00", "      6.00", "      6.00"},
                                  {"POINT", "STACK", "      7.00", "", ""},
                                  {"POINT", "VENT", "      9.00", "", ""}};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sources[i].type, kExpected[i].type);
        EXPECT_EQ(sources[i].id, kExpected[i].id);
        EXPECT_EQ(sources[i].x, kExpected[i].x);
        EXPECT_EQ(sources[i].xEnd, kExpected[i].xEnd);
        EXPECT_EQ(sources[i].yEnd, kExpected[i].yEnd);
    }
}
