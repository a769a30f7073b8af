/*
 * Tests the functions that turn a run's stored grid settings into receptor files in the project's
 * rec folder. The tests set columns of one run and add sources, call a grid function with the
 * current run, then check the outcome and the file on disk. A refused grid leaves no file, while a
 * conversion can be written and still report a bad number in its message. Sources matter because
 * polar positions need an origin, which may be a source's location.
 */
#include "buildings/receptorgrids.h"
#include "goldenfile.h"
#include "receptorrun.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

GridContext contextOf(const ReceptorRun& r)
{
    return {r.projectDir(), r.runbase->database(), ReceptorRun::kRunId};
}

// Counts line feeds, so a last line without one would not be counted.
int lineCount(const QString& path)
{
    return int(readAll(path).count('\n'));
}

} // namespace

TEST(ReceptorGrids, GoldenCartesianPolarAndConvertedFiles)
{
    ReceptorRun r;
    r.addSource("STK1", "POINT", 500000, 4500000, 30);
    // Two distances and four directions, 90 to 360 in steps of 90, give 8 polar points around
    // GPXINIT and GPYINIT. The source in GDPSOURCE is the origin for the discrete polar conversion
    // further down, not for this grid.
    r.setRun({{"GCXINIT", 1000}, {"GCXDELTA", 100}, {"GCXNUM", 3}, {"GCYINIT", 5000},
              {"GCYDELTA", 50}, {"GCYNUM", 2}, {"GPXINIT", 1000}, {"GPYINIT", 2000},
              {"GPRSTART", 100}, {"GPRDELTA", 100}, {"GPNUM", 2}, {"GPASTART", 90},
              {"GPADELTA", 90}, {"GPANUM", 4}, {"GDPSOURCE", "STK1"}});

    const GridOutcome cartesian = CreateCartGrid(contextOf(r), r.run(), "site");
    EXPECT_TRUE(cartesian.written);
    EXPECT_EQ(cartesian.message, "Regular Cartesian File site has been created");
    EXPECT_EQ(cartesian.file, "rec\\site.rca");
    expectGolden(r.projectFile("rec/site.rca"), "site.rca");

    // One call writes two files: the .rpl with distances and directions, and the .rpc with the
    // converted x and y.
    const GridOutcome polar = CreatePolGrid(contextOf(r), r.run(), "site");
    EXPECT_TRUE(polar.written);
    EXPECT_EQ(polar.message, "Regular Polar Grid File rec/site.rpl has been created");
    expectGolden(r.projectFile("rec/site.rpl"), "site.rpl");
    expectGolden(r.projectFile("rec/site.rpc"), "site.rpc");

    // The lines have five, two and three columns, so the conversion also meets points whose later
    // columns are missing.
    writeFixture(r.projectFile("rec/7dpl.dpl"),
                 "     100.0      45.0       0.0       0.0       0.0\r\n"
                 "     250.0     200.0\r\n    1000.0     330.0       5.0\r\n");
    const GridOutcome converted = CreateDPolConversion(contextOf(r), r.run());
    EXPECT_TRUE(converted.written);
    EXPECT_TRUE(converted.message.isEmpty());
    expectGolden(r.projectFile("rec/7dpl.dpc"), "7dpl.dpc");
}

TEST(ReceptorGrids, CartesianListsAndRefusals)
{
    ReceptorRun r;
    struct Case
    {
        const char* what;
        QVariantMap columns;
        const char* name;
        const char* message;
        // Lines expected in the file; -1 means the grid is refused and no file may exist.
        int lines;
    };
    // Five values more than a list takes. The surplus is dropped and the usual success message
    // given, so 40 x values and one y value make 40 lines.
    const QString many = QString("1 ").repeated(45);
    // Lists are combined into every pairing of x and y: 3 by 2 values make 6 lines. The limit
    // applies to the product, so 1001 by 1000 is refused with 1001000 points.
    const Case kCases[] = {
        {"lists", {{"GCXPNTS", "10 20.5 30"}, {"GCYPNTS", "-5 5"}}, "g", "Regular Cartesian File g has been created", 6},
        {"lists take 40 values", {{"GCXPNTS", many}, {"GCYPNTS", "1"}}, "g", "Regular Cartesian File g has been created", 40},
        {"no x values", {{"GCXNUM", 0}, {"GCYNUM", 4}}, "g", "Could not create the grid file.", -1},
        {"x list without y", {{"GCXPNTS", "1 2"}}, "g", "Could not create the grid file.", -1},
        {"too many points", {{"GCXNUM", 1001}, {"GCYNUM", 1000}}, "g",
         "The grid would hold 1001000 points; at most 1000000 points can be made.", -1},
        {"path in the name", {{"GCXNUM", 2}, {"GCYNUM", 2}}, "..\\..\\x",
         "The grid name ..\\..\\x may hold only letters, digits, '_' and '-', as it names a file.", -1},
        {"no name", {{"GCXNUM", 2}, {"GCYNUM", 2}}, "", "You must first provide a name for the grid!", -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The cases share one run and one folder, so a file or column left from the case before
        // could decide the result of this one.
        QFile::remove(r.projectFile("rec/g.rca"));
        r.sql("UPDATE cotab SET GCXPNTS = NULL, GCYPNTS = NULL, GCXNUM = NULL, GCYNUM = NULL");
        r.setRun(c.columns);
        const GridOutcome outcome = CreateCartGrid(contextOf(r), r.run(), c.name);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.written, c.lines >= 0);
        EXPECT_EQ(QFile::exists(r.projectFile("rec/g.rca")), c.lines >= 0);
        if (c.lines >= 0) {
            EXPECT_EQ(lineCount(r.projectFile("rec/g.rca")), c.lines);
        }
    }
}

TEST(ReceptorGrids, PolarOriginsAndTheModelsOwnRings)
{
    ReceptorRun r;
    r.addSource("A", "POINT", 100, 200, 10);
    r.addSource("B", "VOLUME", 5000, 6000, 10);
    r.addSource("L", "LINE", 1000, 2000, 2);
    // For a line source XLEN and YLEN hold the far end, not a length: the midpoint is (1000 +
    // 1301) / 2 = 1150.5 and (2000 + 2400) / 2 = 2200.
    r.sql("UPDATE source SET XLEN = 1301, YLEN = 2400 WHERE SRCID = 'L'");
    struct Case
    {
        const char* what;
        QVariantMap columns;
        const char* firstConverted; // empty: refused with message
        const char* message;
    };
    // The first point lies 100 north of the origin, so its y is the origin's plus 100. Given
    // coordinates win over POLSRCID, and 0 counts as given, so the first case must not start from
    // source B.
    const Case kCases[] = {
        {"origin 0 is a value", {{"GPXINIT", 0}, {"GPYINIT", 10}, {"POLSRCID", "B"}},
         "       0.0     110.0", nullptr},
        {"origin from a source", {{"POLSRCID", "B"}}, "    5000.0    6100.0", nullptr},
        {"a line's midpoint, as AERMOD centres it", {{"POLSRCID", "L"}}, "    1150.5    2300.0", nullptr},
        {"unknown source", {{"POLSRCID", "C"}}, "", "Source C is not a source of this run."},
        {"no origin", {}, "", "No origin has been given for the polar grid."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Clears the origin and sets the same rings for each case before setRun puts in the case's
        // own columns.
        r.sql("UPDATE cotab SET GPXINIT = NULL, GPYINIT = NULL, POLSRCID = NULL, GPRSTART = 100, "
              "GPRDELTA = 50, GPNUM = 3, GPASTART = 0, GPADELTA = 45, GPANUM = 8");
        r.setRun(c.columns);
        QFile::remove(r.projectFile("rec/p.rpc"));
        const GridOutcome outcome = CreatePolGrid(contextOf(r), r.run(), "p");
        if (!*c.firstConverted) {
            EXPECT_FALSE(outcome.written);
            EXPECT_EQ(outcome.message, c.message);
            EXPECT_FALSE(QFile::exists(r.projectFile("rec/p.rpc")));
            continue;
        }
        ASSERT_TRUE(outcome.written) << outcome.message.toStdString();
        const QList<QByteArray> lines = readAll(r.projectFile("rec/p.rpc")).split('\n');
        // Splitting leaves an empty part after the last line feed, hence the minus 1.
        EXPECT_EQ(lines.size() - 1, 3 * 8) << "GPNUM distances from GPRSTART, GPANUM directions";
        EXPECT_EQ(lines.first(), QByteArray(c.firstConverted) + "\r");
        const QList<QByteArray> polar = readAll(r.projectFile("rec/p.rpl")).split('\n');
        // Index 23 is the last of 24 points: the distance is 100 + 2 * 50 = 200 and the direction
        // 7 * 45 = 315.
        EXPECT_EQ(polar.at(23), "     200.0     315.0\r") << "the outer ring is there";
    }
    // GPNUM 3 and GPANUM 8 are still set from the loop, yet with both steps 0 the lists are used:
    // two distances and one angle make 2 lines.
    r.setRun({{"GPRDELTA", 0}, {"GPADELTA", 0}, {"GPRADIALS", "500 1000"}, {"GPANGLES", "10"},
              {"GPXINIT", 0}, {"GPYINIT", 0}});
    ASSERT_TRUE(CreatePolGrid(contextOf(r), r.run(), "p").written);
    EXPECT_EQ(lineCount(r.projectFile("rec/p.rpl")), 2);
}

TEST(ReceptorGrids, DiscretePolarConversionNeedsFileAndSource)
{
    ReceptorRun r;
    // Neither the file nor an origin exists here, and the message must stay empty, so a missing
    // file has to be settled before a missing origin is reported.
    EXPECT_EQ(CreateDPolConversion(contextOf(r), r.run()).message, "") << "no .dpl: silent";
    writeFixture(r.projectFile("rec/7dpl.dpl"), "100 90\r\n");
    const GridOutcome noSource = CreateDPolConversion(contextOf(r), r.run());
    EXPECT_FALSE(noSource.written);
    EXPECT_EQ(noSource.message, "No origin has been given for the discrete polar receptors.");
    EXPECT_FALSE(QFile::exists(r.projectFile("rec/7dpl.dpc")));

    r.addSource("S", "POINT", 10, 20, 5);
    r.setRun({{"GDPSOURCE", "S"}});
    // One bad number does not stop the conversion: the file is still written and the message
    // quotes the text.
    writeFixture(r.projectFile("rec/7dpl.dpl"), "100 90\r\nx 0\r\n");
    const GridOutcome converted = CreateDPolConversion(contextOf(r), r.run());
    EXPECT_TRUE(converted.written);
    EXPECT_EQ(converted.message, "'x' is not a valid floating point value");
    // The first line is 22 characters: two fields of ten and CR LF. Direction 90 from the source
    // at 10, 20 adds 100 to x and leaves y at 20.
    EXPECT_EQ(readAll(r.projectFile("rec/7dpl.dpc")).left(22), "     110.0      20.0\r\n");
}
