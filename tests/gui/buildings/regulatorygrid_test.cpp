/*
 * Checks the receptor grid laid around a fence line: which points are written, in what order, and
 * which requests are refused. The first three tests put a boundary file and source rows into a
 * ReceptorRun, call CreateRegGrid and look at rec/7reg.reg as text lines. The last one calls
 * makeRegulatoryGrid directly with vertices and sources, so it needs no files. The boundary file
 * has to be in place before the call, because the request carries only its name.
 */
#include "buildings/boundary.h"
#include "buildings/regulatorygrid.h"
#include "receptorrun.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QByteArray kSquare300 = "0 0\r\n300 0\r\n300 300\r\n0 300\r\n";

// The boundary name keeps the backslash form, while projectFile turns it into slashes for the
// tests' own access. The range stays text, so a value that is not a number reaches CreateRegGrid
// unparsed.
RegulatoryGridRequest requestOf(const ReceptorRun& r, const QString& range)
{
    return {r.projectDir(), r.runbase->database(), ReceptorRun::kRunId, "rec\\7bnd.bnd", range};
}

QStringList fileLines(const QString& path)
{
    QStringList lines = QString::fromLatin1(readAll(path)).split("\r\n");
    // The last line also ends in CRLF, so the split leaves an empty piece after it. Without this
    // removal each line count would be one too high.
    lines.removeLast();
    return lines;
}

std::pair<double, double> pointOf(const QString& line)
{
    // A line is two right-aligned columns of ten characters, which may touch, so it is cut by
    // position and not at blanks.
    return {line.left(10).toDouble(), line.mid(10).toDouble()};
}

} // namespace

TEST(RegulatoryGrid, WorkedExampleOfTheNestedRings)
{
    ReceptorRun r;
    writeFixture(r.projectFile("rec/7bnd.bnd"), kSquare300);
    r.addSource("STK", "POINT", 150, 150, 20);
    struct Case
    {
        const char* range;
        int lines;
    };
    // With range 0 only the 20 m lattice remains, reaching 200 m around the stack: -50 to 350 is
    // 21 x 21 = 441 points. The 15 x 15 = 225 from 10 to 290 fall inside the fence, leaving 216,
    // and 1200 m of fence add 120 points: 336. A negative range gives the same.
    const Case kCases[] = {{"10000", 2016}, {"0", 336}, {"-5", 336}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.range);
        const GridOutcome outcome = CreateRegGrid(requestOf(r, c.range), [] { return true; });
        ASSERT_TRUE(outcome.written) << outcome.message.toStdString();
        EXPECT_EQ(outcome.message, "Regulatory File rec/7reg.reg has been created!");
        const QStringList lines = fileLines(r.projectFile("rec/7reg.reg"));
        EXPECT_EQ(lines.size(), c.lines);
        // The order is that of the text, not of the numbers: -30.0 sorts before -50.0.
        QStringList sorted = lines;
        sorted.sort();
        EXPECT_EQ(lines, sorted);
        EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
    }
}

TEST(RegulatoryGrid, FenceTallStacksAndNothingInside)
{
    // A concave fence line with two tall stacks inside it, one short one, one outside.
    ReceptorRun r;
    writeFixture(r.projectFile("rec/7bnd.bnd"),
                 "500000 4500000\n500800 4500000\n500800 4500300\n500300 4500300\n"
                 "500300 4500700\n500000 4500700\n500000 4500000\n");
    // Only A and B shape the source box: LOW is inside but just 2 m high, and OUT stands in the
    // notch of the L, outside the fence. The box is 500100 to 500700 by 4500100 to 4500200.
    r.addSource("A", "POINT", 500100, 4500100, 40);
    r.addSource("B", "POINT", 500700, 4500200, 60);
    r.addSource("LOW", "POINT", 500150, 4500600, 2);
    r.addSource("OUT", "POINT", 500600, 4500600, 80);
    const GridOutcome outcome = CreateRegGrid(requestOf(r, "20000"), [] { return true; });
    ASSERT_TRUE(outcome.written) << outcome.message.toStdString();
    const QStringList lines = fileLines(r.projectFile("rec/7reg.reg"));
    EXPECT_LE(lines.size(), 24000 + 300);
    Boundary fence;
    QString error;
    QStringList bad;
    ASSERT_TRUE(fence.LoadBoundary(r.projectFile("rec/7bnd.bnd"), error, bad));
    // The fence line's own points lie on its edges, where the winding test may say inside.
    const auto onFence = [](double x, double y) {
        // Exact comparison works because the fence lies on whole metres, which a double read from
        // one decimal holds exactly.
        const auto between = [](double v, double low, double high) { return v >= low && v <= high; };
        return (x == 500000 && between(y, 4500000, 4500700)) || (y == 4500000 && between(x, 500000, 500800))
            || (x == 500800 && between(y, 4500000, 4500300)) || (y == 4500300 && between(x, 500300, 500800))
            || (x == 500300 && between(y, 4500300, 4500700)) || (y == 4500700 && between(x, 500000, 500300));
    };
    int fencePoints = 0;
    for (const QString& line : lines) {
        const auto [x, y] = pointOf(line);
        if (onFence(x, y)) {
            ++fencePoints;
            continue;
        }
        // Two independent inside tests must both say outside. Near 4500000 a float still steps by
        // 0.5, so whole metres survive the cast.
        ASSERT_EQ(fence.InsideByWinding(float(x), float(y)), 0) << line.toStdString();
        ASSERT_EQ(fence.PointInBoundary(float(x), float(y)), 0) << line.toStdString();
    }
    EXPECT_EQ(fencePoints, 300) << "fence-line points 10 m apart along 3000 m";
    // Points of the 20 m lattice next to the box of A and B, of the 1000 m one far out.
    EXPECT_TRUE(lines.contains("  499920.0 4499920.0"));
    EXPECT_TRUE(lines.contains("  499900.0 4499980.0"));
    // This is the centre of the box, (500400, 4500150), less the range of 20000 both ways. Had LOW
    // or OUT counted, the centre would lie at y 4500350 and this point would not be on the
    // lattice.
    EXPECT_TRUE(lines.contains("  480400.0 4480150.0"));
    EXPECT_FALSE(lines.contains("  480410.0 4480150.0"));
    QStringList sorted = lines;
    sorted.sort();
    EXPECT_EQ(lines, sorted);
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
}

TEST(RegulatoryGrid, RefusalsWriteNothing)
{
    ReceptorRun r;
    r.addSource("STK", "POINT", 150, 150, 20);
    // A U 10 km wide with stacks in both arms: the 20 m lattice over the open middle alone
    // holds more than 24000 points.
    const QByteArray kWideU = "0 0\n10000 0\n10000 10000\n9900 10000\n9900 100\n100 100\n"
                              "100 10000\n0 10000\n";
    // The box of both arms is 50 to 9950 by 500 to 9000. With 200 m around it the 20 m lattice has
    // 516 x 446 = 230136 points before the fence takes any out.
    r.addSource("ARM1", "POINT", 50, 9000, 20);
    r.addSource("ARM2", "POINT", 9950, 500, 20);
    struct Case
    {
        const char* what;
        QByteArray boundary;
        const char* boundFil;
        const char* range;
        bool sourcesComplete;
        QString message;
    };
    // Each case spoils one thing and leaves the rest usable, so the message shows which check
    // refused. In the first the file exists on disk and only its name is missing from the request.
    const Case kCases[] = {
        {"no boundary named", kSquare300, "", "1000", true, "Boundary File must be specified!"},
        {"sources incomplete", kSquare300, "rec\\7bnd.bnd", "1000", false,
         "Sources must be first defined for this operation!"},
        {"two vertices", "0 0\n300 0\n", "rec\\7bnd.bnd", "1000", true,
         "The Boundary File rec/7bnd.bnd does not hold three distinct points."},
        {"bad comma pair", "0,0\n300,x\n300,300\n", "rec\\7bnd.bnd", "1000", true,
         "'300,x' in " + r.projectFile("rec/7bnd.bnd") + " is not a valid floating point value"},
        {"range not a number", kSquare300, "rec\\7bnd.bnd", "", true,
         "Range (distance to cover): '' is not a valid floating point value"},
        {"too many points", kWideU, "rec\\7bnd.bnd", "1000", true, "Exceeded Limit on Receptor Points"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        writeFixture(r.projectFile("rec/7bnd.bnd"), c.boundary);
        RegulatoryGridRequest request = requestOf(r, c.range);
        request.boundFil = c.boundFil;
        const GridOutcome outcome = CreateRegGrid(request, [&] { return c.sourcesComplete; });
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.message, c.message);
        // The cases share one project folder, so a grid file left by one would fail the later ones
        // too.
        EXPECT_FALSE(QFile::exists(r.projectFile("rec/7reg.reg")));
    }
}

TEST(RegulatoryGrid, SourceBoxFromQualifyingStacksOrTheVertexCentroid)
{
    // Two stacks inside a small fence on the x axis give the box [0,100] x [0,0]: ring 1 has
    // 26 columns from -200 to 300 and 21 rows from -200 to 200. Without a stack above 2 m
    // inside the fence the box is the vertex centroid (50,0).
    const auto grid = [](const std::vector<RegulatoryGridSource>& sources) {
        Boundary fence;
        fence.setVertices({{-10, -10}, {110, -10}, {110, 10}, {-10, 10}, {-10, -10}});
        return makeRegulatoryGrid(fence, sources, 0);
    };
    const RegulatoryGrid two = grid({{0, 0, 30}, {100, 0, 30}});
    ASSERT_TRUE(two.ok);
    for (const char* line : {"    -200.0    -200.0", "     300.0       0.0", "       0.0     200.0"}) {
        EXPECT_TRUE(two.lines.contains(line)) << line;
    }
    // 320 and 220 are the next 20 m steps past the right and upper edges, so they show that the
    // ring stops at 200 m.
    for (const QString& line : two.lines) {
        EXPECT_FALSE(line.startsWith("     320.0") || line.endsWith("     220.0")) << line.toStdString();
    }
    const RegulatoryGrid centroid = grid({});
    // 50 - 200 = -150. The repeated closing vertex must not count twice, or the mean x would be
    // 190 / 5 = 38 and the columns would shift.
    EXPECT_TRUE(centroid.lines.contains("    -150.0    -200.0"));
    EXPECT_FALSE(centroid.lines.contains("    -200.0    -200.0"));
    // A stack of exactly 2 m inside and a tall one outside both fail to qualify, so the centroid
    // grid comes out unchanged.
    EXPECT_EQ(grid({{0, 0, 2}, {5000, 0, 30}}).lines, centroid.lines);
}
