/*
 * Checks how a rotated area, a line with a width and the buildings of an input file become
 * outlines. The two rectangle tests walk tables of cases and hand each result to one comparison
 * helper, which expects closed rings whose last point repeats the first. The building tests put
 * their lines behind a shared header and check either the tiers read or the error text.
 */
#include "plots/sitegeometry.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

namespace {

void expectRing(const QVector<QPointF>& ring, const QVector<QPointF>& expected)
{
    // A failed assertion returns from this helper only: it keeps the loop from indexing past the
    // shorter list, while the caller goes on to its next case.
    ASSERT_EQ(ring.size(), expected.size());
    for (qsizetype i = 0; i < ring.size(); ++i) {
        EXPECT_NEAR(ring[i].x(), expected[i].x(), 1e-9) << "point " << i;
        EXPECT_NEAR(ring[i].y(), expected[i].y(), 1e-9) << "point " << i;
    }
}

TEST(SiteGeometry, AreaRectangleTurnsClockwiseAboutItsFirstCorner)
{
    struct Case
    {
        double rotation;
        QVector<QPointF> expected;
    };
    // At 90 degrees a corner (x, y) moves to (y, -x): (0, 50) comes to (50, 0) and (100, 50) to
    // (50, -100).
    const Case kCases[] = {
        {0, {{0, 0}, {0, 50}, {100, 50}, {100, 0}, {0, 0}}},
        {90, {{0, 0}, {50, 0}, {50, -100}, {0, -100}, {0, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rotation);
        expectRing(areaRectangle(0, 0, 100, 50, c.rotation), c.expected);
    }
}

TEST(SiteGeometry, LineRectangleIsDrawnFromTheWesternEnd)
{
    struct Case
    {
        QPointF first, second;
        QVector<QPointF> expected;
    };
    // The width of 10 puts 5 on each side. For (0,0)-(30,40), of length 50, the offset across the
    // line is 5 * (0.8, -0.6) = (4, -3), the first corner. A horizontal line gives the same ring
    // from either end; a vertical one has no western end and starts at its first point.
    const Case kCases[] = {
        {{100, 0}, {0, 0}, {{0, 5}, {100, 5}, {100, -5}, {0, -5}, {0, 5}}},
        {{0, 0}, {100, 0}, {{0, 5}, {100, 5}, {100, -5}, {0, -5}, {0, 5}}},
        {{0, 0}, {0, 100}, {{5, 0}, {5, 100}, {-5, 100}, {-5, 0}, {5, 0}}},
        {{0, 100}, {0, 0}, {{5, 100}, {5, 0}, {-5, 0}, {-5, 100}, {5, 100}}},
        {{0, 0}, {30, 40}, {{4, -3}, {34, 37}, {26, 43}, {-4, 3}, {4, -3}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(QString("(%1,%2)-(%3,%4)").arg(c.first.x()).arg(c.first.y()).arg(c.second.x()).arg(c.second.y()).toStdString());
        expectRing(lineRectangle(c.first, c.second, 10), c.expected);
    }
}

QStringList bpipInput(const QStringList& buildingLines)
{
    // The number of buildings has to come fifth, right after these four lines.
    return QStringList{"'Building Definition:  site'", "'P'", "'METERS'    1.0", "'UTMN'  0.0"} + buildingLines;
}

TEST(SiteGeometry, BuildingTiersKeepTheirTextsAndCentroids)
{
    // Tank1 has two tiers, of 4 and 3 corners, and hall has one of 3. The last two lines follow
    // the buildings and must add no tier.
    const QStringList lines = bpipInput({"  2", "'Tank1   '     2   0.0", "4  12.5", "0 0", "10 0", "10 10", "0 10", "3  20.0",
                                          "0 0", "6 0", "0 6", "'hall    '     1 5.0", "3 7", "1.50 2", "3 2", "3 4", "1", "S1 0 10 5 5"});
    std::vector<BuildingTierOutline> tiers;
    QString error;
    ASSERT_TRUE(readBuildingTiers(lines, tiers, error)) << error.toStdString();
    ASSERT_EQ(tiers.size(), 3U);
    EXPECT_EQ(tiers[0].name, "TANK1");
    EXPECT_EQ(tiers[0].heightText, "12.5");
    EXPECT_EQ(tiers[0].centroid, QPointF(5, 5));
    // Tiers count from 0 within their building, so the tank's second tier is 1.
    EXPECT_EQ(tiers[1].tier, 1);
    // The mean of the corners: (0 + 6 + 0) / 3 = 2 both ways.
    EXPECT_EQ(tiers[1].centroid, QPointF(2, 2));
    EXPECT_EQ(tiers[2].name, "HALL");
    // Coordinates keep their digits as written, though names are trimmed and put in capitals.
    EXPECT_EQ(tiers[2].xTexts, (QStringList{"1.50", "3", "3"}));
    EXPECT_EQ(tiers[2].heightText, "7");
}

TEST(SiteGeometry, BadBuildingFilesAreRefusedOrYieldNothing)
{
    struct Case
    {
        QStringList lines;
        bool ok;
        QString error;
        size_t tiers;
    };
    // The errors quote the text in capitals, x as 'X'. The third case ends one corner short of its
    // 3. A first line without a quote, or nothing after the header, is no error and gives no
    // tiers.
    const Case kCases[] = {
        {bpipInput({"  1", "'A       '     1 0", "3 5", "0 0", "1 x", "0 1"}), false, "'X' is not a valid floating point value", 0},
        {bpipInput({"  1", "'A       '   two 0"}), false, "'TWO' is not a valid integer value", 0},
        {bpipInput({"  2", "'A       '     1 0", "3 5", "0 0", "1 0"}), false, "Error processing building file.", 0},
        {QStringList{"no quote", "", "", "", "1", "'A       '     1 0", "3 5", "0 0", "1 0", "0 1"}, true, "", 0},
        {QStringList{"'four lines'", "", "", ""}, true, "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lines.join(" | ").toStdString());
        std::vector<BuildingTierOutline> tiers;
        QString error;
        EXPECT_EQ(readBuildingTiers(c.lines, tiers, error), c.ok);
        EXPECT_EQ(error, c.error);
        // After a refusal the content of the list is left open.
        if (c.ok) {
            EXPECT_EQ(tiers.size(), c.tiers);
        }
    }
}

} // namespace
