/*
 * Tests the naming, writing and reading of receptor files, plain text with one point per line.
 * Points are written with a chosen number of columns, compared with golden files and read back.
 * Other tests take the steps apart: one line formatted, one line parsed with its bad numbers
 * collected, the backup made on a rewrite, and polar positions turned into plane coordinates.
 */
#include "buildings/receptorfile.h"
#include "goldenfile.h"
#include "qtprinters.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Each value has at most one decimal, as the files keep one and the points are compared again
// after being read back.
const QVector<ReceptorPoint> kPoints = {
    {500000.0, 4500000.0, 12.3, 50.0, 1.5},
    {-120.4, 880.6, 0, 0, 0},
    {259583.2, -3754112.0, 7.0, 8.0, 0}, // a northing south of the equator fills its field
};

} // namespace

TEST(ReceptorFile, NamesOfEveryKind)
{
    struct Case
    {
        ReceptorKind kind;
        const char* idOrName;
        const char* expected;
    };
    // Boundary, regulatory and discrete files are named after the ID with its leading blanks
    // dropped, plus a suffix for the kind: "   12" gives 12bnd.bnd. Regular grids use the grid's
    // name as it stands. A converted polar file differs from its polar file only in the extension.
    const Case kCases[] = {
        {ReceptorKind::Boundary, "   12", "rec\\12bnd.bnd"},
        {ReceptorKind::Regulatory, "   12", "rec\\12reg.reg"},
        {ReceptorKind::DiscreteCartesian, "   12", "rec\\12dca.dca"},
        {ReceptorKind::DiscretePolar, "   12", "rec\\12dpl.dpl"},
        {ReceptorKind::DiscretePolarConverted, "   12", "rec\\12dpl.dpc"},
        {ReceptorKind::Boundary, "    7", "rec\\7bnd.bnd"},
        {ReceptorKind::RegularCartesian, "site", "rec\\site.rca"},
        {ReceptorKind::RegularPolar, "site", "rec\\site.rpl"},
        {ReceptorKind::RegularPolarConverted, "site", "rec\\site.rpc"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(receptorFileName(c.kind, c.idOrName), c.expected);
    }
}

TEST(ReceptorFile, ExtensionReplacedAfterTheLastSeparator)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // Only a dot after the last separator starts an extension. In "a.b/c" the dot belongs to the
    // folder, so .bak is appended; in "x.y.z" only .z is replaced.
    const Case kCases[] = {
        {"rec\\plant.dpl", "rec\\plant.bak"},
        {"rec\\site.rpc", "rec\\site.bak"},
        {"rec.d\\plain", "rec.d\\plain.bak"},
        {"c:name", "c:name.bak"},
        {"a.b/c", "a.b/c.bak"},
        {"x.y.z", "x.y.bak"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replaceExtension(c.name, ".bak"), c.expected);
    }
}

TEST(ReceptorFile, GoldenFilesOfTwoThreeAndFiveColumns)
{
    TestEnvironment env;
    struct Case
    {
        const char* golden;
        int columns;
    };
    const Case kCases[] = {{"points2.reg", 2}, {"points3.bnd", 3}, {"points5.dca", 5}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.golden);
        const QString path = env.filePath(c.golden);
        ASSERT_TRUE(writeReceptorFile(path, kPoints, c.columns).ok);
        expectGolden(path, c.golden);

        QVector<ReceptorPoint> read;
        QStringList bad;
        ASSERT_TRUE(readReceptorFile(path, read, bad));
        // The sizes have to agree before kPoints and the points read are indexed with the same i.
        ASSERT_EQ(read.size(), kPoints.size());
        EXPECT_TRUE(bad.isEmpty());
        for (qsizetype i = 0; i < read.size(); ++i) {
            const ReceptorPoint& p = kPoints[i];
            // Columns that were not written come back as 0: with 3 columns x, y and z survive,
            // while h and f are lost.
            const double expected[] = {p.x, p.y, c.columns > 2 ? p.z : 0,
                                       c.columns > 3 ? p.h : 0, c.columns > 4 ? p.f : 0};
            const double got[] = {read[i].x, read[i].y, read[i].z, read[i].h, read[i].f};
            for (int k = 0; k < 5; ++k) {
                EXPECT_DOUBLE_EQ(got[k], expected[k]) << "point " << i << " column " << k;
            }
        }
    }
}

TEST(ReceptorFile, LinesKeepABlankBeforeEveryNumber)
{
    struct Case
    {
        double value;
        const char* expected;
    };
    // A field is ten wide and grows when the number needs the room. -999999.9 has nine characters
    // and fits behind one blank, while 10000000.0 has ten, so its field becomes eleven wide.
    // Without the blank the two numbers would run together and be read back as one field.
    const Case kCases[] = {
        {-999999.9, "       1.0 -999999.9"},
        {9999999.9, "       1.0 9999999.9"},
        {10000000.0, "       1.0 10000000.0"},
        {-1000000.0, "       1.0 -1000000.0"},
        {0.05, "       1.0       0.1"}, // ties away from zero, whatever the locale
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(receptorLine({1.0, c.value}), c.expected);
    }
}

TEST(ReceptorFile, PointsOfShortBlankAndBadLines)
{
    struct Case
    {
        const char* line;
        ReceptorPoint expected;
        int badNumbers;
    };
    // A missing or unreadable x or y becomes -999999, while a missing z, h or f becomes 0. Only
    // unreadable text counts as bad, and it keeps its place, so in "1.5 abc 2" the 2 is still z. A
    // comma does not separate, so "100.0,200.0" is one bad field and y is missing. A sixth field
    // is ignored.
    const Case kCases[] = {
        {"  100.0  200.0", {100, 200, 0, 0, 0}, 0},
        {"100 200 3 4 5 6", {100, 200, 3, 4, 5}, 0},
        {"", {-999999, -999999, 0, 0, 0}, 0},
        {"   42.0", {42, -999999, 0, 0, 0}, 0},
        {"100.0,200.0", {-999999, -999999, 0, 0, 0}, 1},
        {"1.5 abc 2", {1.5, -999999, 2, 0, 0}, 1},
        {"1\t2 3", {-999999, 3, 0, 0, 0}, 1}, // a tab does not separate fields
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        QStringList bad;
        const ReceptorPoint p = readReceptorPoint(c.line, bad);
        EXPECT_EQ(bad.size(), c.badNumbers);
        const double got[] = {p.x, p.y, p.z, p.h, p.f};
        const double expected[] = {c.expected.x, c.expected.y, c.expected.z, c.expected.h,
                                   c.expected.f};
        for (int k = 0; k < 5; ++k) {
            EXPECT_DOUBLE_EQ(got[k], expected[k]) << "column " << k;
        }
    }
    QStringList bad;
    readReceptorPoint("1 xyz", bad);
    // The list receives whole messages that quote the offending text, not just the text.
    EXPECT_EQ(bad, QStringList{"'xyz' is not a valid floating point value"});
}

TEST(ReceptorFile, ReadsLfAndCrLfAndNothingFromAMissingFile)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("a.dca"), "1 2\n3 4 5\r\n");
    QVector<ReceptorPoint> points;
    QStringList bad;
    ASSERT_TRUE(readReceptorFile(path, points, bad));
    ASSERT_EQ(points.size(), 2);
    // z is the last field before the CR LF, so the carriage return must not spoil the number.
    EXPECT_EQ(points[1].z, 5);
    EXPECT_FALSE(readReceptorFile(env.filePath("none.dca"), points, bad));

    // An empty file is a successful read of no points; the return value tells it from a missing
    // file.
    writeFixture(path, "");
    ASSERT_TRUE(readReceptorFile(path, points, bad));
    EXPECT_TRUE(points.isEmpty());
}

TEST(ReceptorFile, RewriteKeepsThePreviousFileAsBackup)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("rec/site.rpc"), "old\r\n");
    const QString backup = env.filePath(replaceExtension("rec/site.rpc", ".bak"));
    // A backup already exists, so the rewrite has to replace it: "old" ends up in the .bak file
    // and "older" is gone.
    writeFixture(backup, "older\r\n");
    ASSERT_TRUE(writeReceptorLines(path, {receptorLine({1, 2})}, backup).ok);
    EXPECT_EQ(readAll(path), QByteArray("       1.0       2.0\r\n"));
    EXPECT_EQ(readAll(backup), QByteArray("old\r\n"));
}

TEST(ReceptorFile, PolarPointsClockwiseFromNorth)
{
    struct Case
    {
        double dist;
        double dir;
        const char* expected;
    };
    // The x offset is the distance times the sine of the direction, the y offset the distance
    // times its cosine, so 90 moves 100 east and 0 moves 100 north. 360 must print the same line
    // as 0.
    const Case kCases[] = {
        {100, 90, "    1100.0    2000.0"},  {100, 0, "    1000.0    2100.0"},
        {100, 360, "    1000.0    2100.0"}, {100, 180, "    1000.0    1900.0"},
        {100, 270, "     900.0    2000.0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dir);
        const PlanePoint p = polarToCartesian(1000, 2000, c.dist, c.dir);
        EXPECT_EQ(receptorLine({p.x, p.y}), c.expected);
    }
    // 32-bit coordinates resolve half a metre at a northing of 4.5 million metres.
    const PlanePoint far = polarToCartesian(500000, 4500000, 100, 45);
    // The exact offset is about 70.71 on both axes. The northing lands on the nearest half metre,
    // 4500070.5, while near 500000 the steps are 1/32 metre, so the easting still prints as
    // 500070.7.
    EXPECT_EQ(receptorLine({far.x, far.y}), "  500070.7 4500070.5");
}
