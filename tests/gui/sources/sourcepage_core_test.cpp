/*
 * Checks the calculations and database steps behind the sources page and its vertex and particle
 * dialogs without opening a window. The plain tests run tables of inputs through functions that
 * need no database, while the SourcePageCoreTest tests store sources in a run base, call a
 * function and read the tables back. A refusal comes back as a text, as the result or in an error
 * argument, and an empty text means success. Run ids are padded on the left to five characters, so
 * "    1" names a run and "1" does not.
 */
#include "sources/sourcepage_core.h"
#include "sources/particlesizedialog_core.h"
#include "sources/polygonvertexdialog_core.h"

#include "aermodinput/aermodlines.h"
#include "runbasetest.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class SourcePageCoreTest : public RunBaseTest
{
protected:
    // Returns the RUNSRCID key by which the child tables refer to the source. The insert is
    // checked with EXPECT because gtest's ASSERT cannot be used in a function that returns a
    // value.
    int add(const QString& runId, const QString& srcId, const QString& type)
    {
        EXPECT_EQ(insertSource(base->database(), runId, srcId, type, "G"), "");
        return base->GetRunSrcId(runId, srcId);
    }
    void addChildren(int key)
    {
        const QString k = QString::number(key);
        run("INSERT INTO srchour (RUNSRCID) VALUES (" + k + ")");
        run("INSERT INTO srcdeps (RUNSRCID) VALUES (" + k + ")");
        run("INSERT INTO srcverts (RUNSRCID) VALUES (" + k + ")");
    }
    // Sums three whole tables, not the rows of one source, so a single addChildren call shows as 3
    // and a complete clean-up as 0.
    int children()
    {
        return count("SELECT (SELECT COUNT(*) FROM srchour) + (SELECT COUNT(*) FROM srcdeps) + "
                     "(SELECT COUNT(*) FROM srcverts)");
    }
};

} // namespace

TEST(SourcePageCore, RetypingZeroesWhatTheNewTypeDoesNotUse)
{
    struct Case { const char* from; const char* to; QStringList lost; };
    // The order of the lost columns counts, as the lists are compared whole. LINE to POINT loses
    // SZINIT but not STVEL, because both types use that column, one for its width and one for its
    // velocity. A change of letter case alone loses nothing.
    const Case kCases[] = {
        {"POINT", "VOLUME", {"STDIA", "STTEMP", "STVEL"}},
        {"AREA", "AREACIRC", {"XLEN", "YLEN", "ROTATION"}},
        {"OPENPIT", "AREA", {"PITVOL"}},
        {"AREA", "POINT", {"SZINIT", "XLEN", "YLEN", "ROTATION"}},
        {"LINE", "POINT", {"SZINIT"}},
        {"BUOYLINE", "LINE", {}},
        {"AREACIRC", "AREAPOLY", {"RADIUS"}},
        {"POINT", "point", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(columnsLostByRetype(c.from, c.to), c.lost);
    }
}

TEST(SourcePageCore, DetailLayoutShowsTheLinesOfEachType)
{
    struct Case { const char* type; QStringList labels; bool areaRate, endPoint, building, vertices; };
    const Case kCases[] = {
        {"POINTCAP", {"Diameter (m)", "Temperature (C)", "Velocity (m/s)"}, false, false, false, false},
        {"VOLUME", {"Sigma y (m)", "Sigma z (m)"}, false, false, false, false},
        {"AREA", {"X length (m)", "Y length (m)", "Sigma z (m)", "Angle (deg)"}, true, false, false, false},
        {"AREAPOLY", {"Sigma z (m)", "Number of Vertices"}, true, false, false, true},
        {"AREACIRC", {"Sigma z (m)", "Number of Vertices", "Radius (m)"}, true, false, false, false},
        {"OPENPIT", {"X length (m)", "Y length (m)", "Rotation (deg)", "Pit Volume (m3)"}, true, false, false, false},
        {"LINE", {"Width (m)", "Sigma z (m)"}, true, true, false, false},
        {"BUOYLINE", {"Line Width (m)", "Buoyancy (m4/s3)"}, true, true, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        const DetailLayout layout = detailLayoutOf(c.type);
        QStringList labels;
        for (const DetailLine& line : layout.lines) {
            labels << line.label;
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(layout.showsAreaRate, c.areaRate);
        EXPECT_EQ(layout.showsEndPoint, c.endPoint);
        EXPECT_EQ(layout.showsBuildingGroup, c.building);
        EXPECT_EQ(layout.showsVertexButton, c.vertices);
    }
    // The first line of both types is a width, yet it lives in different columns: LINE borrows
    // STVEL, the velocity of a point source, and BUOYLINE has a column of its own.
    EXPECT_EQ(detailLayoutOf("LINE").lines[0].column, "STVEL");
    EXPECT_EQ(detailLayoutOf("BUOYLINE").lines[0].column, "BLAVGLWID");
}

TEST(SourcePageCore, SourceNamesAreTrimmedUpperCasedAndWithoutBlanksOrMinus)
{
    struct Case { const char* typed; const char* stored; const char* problem; };
    const Case kCases[] = {
        {"  stack1 ", "STACK1", ""},
        {"", "", "Source name (up to 12 char) is required!"},
        {"st ack", "ST ACK", "Blanks and minus sign are not allowed in source name!"},
        {"st-1", "ST-1", "Blanks and minus sign are not allowed in source name!"},
        {"O'NEIL", "O'NEIL", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        // The name is passed as a variable because the check rewrites it, even when it refuses:
        // "st ack" comes back as "ST ACK" together with the message. Outer blanks are trimmed
        // before blanks are looked for, so "  stack1 " passes.
        QString name = c.typed;
        EXPECT_EQ(sourceNameProblem(name), c.problem);
        EXPECT_EQ(name, c.stored);
    }
}

TEST_F(SourcePageCoreTest, CountsPerTypeCoverOnlyTheRun)
{
    add("    1", "A", "AREACIRC");
    add("    1", "B", "AREACIRC");
    add("    1", "C", "LINE");
    add("    1", "D", "point");
    add("    2", "E", "POINT");
    QString error;
    const auto counts = countSourcesByType(base->database(), "    1", error);
    ASSERT_TRUE(counts);
    EXPECT_EQ(*counts, (QMap<QString, int>{{"AREACIRC", 2}, {"LINE", 1}, {"point", 1}}));
    // A run without sources gives an empty map, which differs from the missing value that the
    // ASSERT above guards against.
    EXPECT_TRUE(countSourcesByType(base->database(), "    3", error)->isEmpty());
}

TEST_F(SourcePageCoreTest, SourcesAreFoundAddedAndDeletedByExactIdWithTheirRows)
{
    // Twelve characters with a quote and two inner blanks, so a statement that pasted the id in
    // unescaped, or a comparison that squeezed blanks, would miss the row.
    const QString odd = "O'NEIL  12CH";
    const int key = add("    1", odd, "POINT");
    add("    1", "KEEP", "AREA");
    addChildren(key);
    EXPECT_TRUE(hasSource(base->database(), "    1", odd));
    EXPECT_FALSE(hasSource(base->database(), "    1", "o'neil  12ch"));
    EXPECT_FALSE(hasSource(base->database(), "1", odd)) << "the run id as stored";
    EXPECT_EQ(value("SELECT DateCreated FROM source WHERE RUNSRCID = " + QString::number(key)),
              value("SELECT date('now')"));

    ASSERT_EQ(deleteSources(base->database(), {key}), "");
    EXPECT_FALSE(hasSource(base->database(), "    1", odd));
    EXPECT_EQ(children(), 0);
    EXPECT_TRUE(hasSource(base->database(), "    1", "KEEP"));
}

TEST_F(SourcePageCoreTest, ClearingARunDeletesAllOrNothing)
{
    addChildren(add("    1", "A", "POINT"));
    add("    1", "B", "LINE");
    add("    2", "C", "POINT");
    // The trigger makes the database refuse source B halfway through the run's deletion. All three
    // sources and the three child rows of A must still be there afterwards, which holds only if
    // the work done before the refusal is rolled back. The trigger's own text, "kept", ends the
    // message.
    run("CREATE TRIGGER refuse BEFORE DELETE ON source WHEN old.SRCID = 'B' BEGIN "
        "SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_EQ(deleteAllSources(base->database(), "    1"), "Source B could not be deleted, so no source was: kept");
    EXPECT_EQ(count("SELECT COUNT(*) FROM source"), 3);
    EXPECT_EQ(children(), 3);

    run("DROP TRIGGER refuse");
    EXPECT_EQ(deleteAllSources(base->database(), "    1"), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM source"), 1);
    EXPECT_EQ(children(), 0);
}

TEST_F(SourcePageCoreTest, ChangingTypeZeroesTheLostColumnsOnly)
{
    const int key = add("    1", "A", "AREA");
    run("UPDATE source SET SYINIT = 4, SZINIT = 5, XLEN = 6, YLEN = 7, ROTATION = 8 WHERE RUNSRCID = "
        + QString::number(key));
    // SYINIT keeps its 4 because it is not among the columns lost from AREA to POINT; the other
    // four are set to 0 rather than to NULL.
    ASSERT_EQ(changeSourceType(base->database(), key, "AREA", "POINT"), "");
    EXPECT_EQ(value("SELECT SRCTP || ',' || SYINIT || ',' || SZINIT || ',' || XLEN || ',' || "
                    "YLEN || ',' || ROTATION FROM source")
                  .toString(),
              "POINT,4,0,0,0,0");
}

TEST_F(SourcePageCoreTest, VerticesAndParticleRows)
{
    const int key = add("    1", "P", "AREAPOLY");
    QString error;
    EXPECT_FALSE(readVertices(base->database(), key, error));
    const auto texts = loadVertexRow(base->database(), key, 4, error);
    ASSERT_TRUE(texts) << error.toStdString();
    EXPECT_EQ(texts->x, QStringList(4, QString()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM srcverts"), 0) << "showing the vertices stores nothing";
    // An empty coordinate would reach the input file as 0.
    EXPECT_EQ(saveVertexRow(base->database(), key, {{"0", "10", "10", "0"}, {"0", "0", "10", ""}}),
              "'' is not a valid floating point value (vertex 4, Y)");
    EXPECT_EQ(saveVertexRow(base->database(), key, {{"abc"}, {"1"}}),
              "'abc' is not a valid floating point value (vertex 1, X)");
    EXPECT_EQ(count("SELECT COUNT(*) FROM srcverts"), 0);
    EXPECT_EQ(saveVertexRow(base->database(), key, {{"0", "1", "2", "3", "55"}, {"0", "0", "0", "0", "5"}}),
              "");
    // Y20 is set behind the function's back and X5 was saved as 55 just before. Saving four
    // corners next must update the one row in place and leave both values alone; deleting and
    // inserting the row would lose them.
    run("UPDATE srcverts SET Y20 = 20");
    EXPECT_EQ(saveVertexRow(base->database(), key, {{"0", "10", "10", "0"}, {"0", "0", "10", "10"}}),
              "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM srcverts"), 1);
    EXPECT_EQ(value("SELECT X2 || ',' || Y3 || ',' || Y4 || ',' || X5 || ',' || Y20 FROM srcverts")
                  .toString(),
              "10,10,10,55,20");
    const auto vertices = readVertices(base->database(), key, error);
    ASSERT_TRUE(vertices);
    // The row is read with its full 20 corners, whatever number the source uses, so a caller has
    // to apply the vertex count itself.
    EXPECT_EQ(vertices->size(), 20u);

    // Particle classes: one without any value is left out, a text that is no number is
    // refused naming its class and field; the stored scavenging coefficients stay.
    run("INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF, PDENS, PSCAVL) VALUES (" + QString::number(key)
        + ", 1, 1, 1, 0.0002)");
    std::optional<ParticleData> particles = readParticleData(base->database(), key, error);
    ASSERT_TRUE(particles) << error.toStdString();
    ASSERT_EQ(particles->classes.size(), 1);
    particles->classes[0].massFraction = "0.6";
    particles->classes << ParticleClass{"", "", "", {}, {}} << ParticleClass{"2", "0.4", "1.5", {}, {}};
    EXPECT_EQ(saveParticleData(base->database(), key, *particles), "");
    EXPECT_EQ(value("SELECT group_concat(PDIAM || '/' || PMASSF || '/' || ifnull(PSCAVL, '-'), ' ') "
                    "FROM srcdeps").toString(),
              "1/0.6/0.0002 2/0.4/-");
    // The message says size class 3 because classes are numbered by their place in the list,
    // counting the blank one at place 2 that the save leaves out. The refused save leaves the two
    // stored rows as they were.
    particles->classes[2].density = "1,5";
    EXPECT_EQ(saveParticleData(base->database(), key, *particles),
              "'1,5' is not a valid floating point value (size class 3, Density)");
    EXPECT_EQ(count("SELECT COUNT(*) FROM srcdeps"), 2);

    // The count may be 3 to 20 with both ends included, and a NULL count is accepted as not
    // entered yet.
    for (const auto& [vertexCount, fits] :
         {std::pair{QVariant(2), false}, {QVariant(3), true}, {QVariant(20), true},
          {QVariant(21), false}, {QVariant(), true}}) {
        EXPECT_EQ(vertexCountProblem(vertexCount).isEmpty(), fits) << vertexCount.toInt();
    }
}

namespace {

// The texts in the order of the edits: type, rate, x and y length, radius, vertex count,
// width, xs, ys, xe, ye; the rest empty.
RateInputs inputs(QStringList texts)
{
    // Padding to eleven texts keeps the indexes below in range: a case giving four texts leaves
    // the radius and everything after it empty.
    while (texts.size() < 11) {
        texts << QString();
    }
    return {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5],
            texts[6], texts[7], texts[8], texts[9], texts[10]};
}

} // namespace

TEST(SourcePageCore, DerivedRateOfEachAreaKind)
{
    const std::vector<Vertex> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The same square walked the other way round. The signed area of a polygon changes its sign
    // with the direction, so this case fails if the rate is not taken from the absolute area of
    // 100.
    const std::vector<Vertex> reversed = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    const std::vector<Vertex> collinear = {{0, 0}, {5, 5}, {10, 10}};
    struct Case
    {
        const char* name;
        RateTrigger trigger;
        RateInputs in;
        std::optional<std::vector<Vertex>> vertices;
        std::optional<double> expected;
    };
    // The trigger decides what an empty rate means for a line: after an edit of the rate or size
    // it gives no result, after an edit of the line's geometry it counts as 0.
    const RateTrigger kRate = RateTrigger::RateOrSize;
    const RateTrigger kLine = RateTrigger::LineGeometry;
    // The rate is divided by the area: 1 / (10 * 20) = 0.005 for the area, 250 / (5 * 50) = 1 for
    // the line, whose end point 30, 40 lies 50 m away. The circle needs 3.141593 as pi, since the
    // exact pi would give 0.0100000011, outside the tolerance of 1e-12. A zero area or length
    // gives no value and no error.
    const Case kCases[] = {
        {"area", kRate, inputs({"AREA", "1", "10", "20"}), {}, 0.005},
        {"area without y", kRate, inputs({"AREA", "1", "10", ""}), {}, {}},
        {"openpit", kRate, inputs({"OPENPIT", "6", "2", "3"}), {}, 1.0},
        {"circle", kRate, inputs({"AREACIRC", "3.141593", "", "", "10"}), {}, 0.01},
        {"circle of radius 0", kRate, inputs({"AREACIRC", "1", "", "", "0"}), {}, {}},
        {"polygon", kRate, inputs({"AREAPOLY", "100", "", "", "", "4"}), square, 1.0},
        {"polygon reversed", kRate, inputs({"AREAPOLY", "100", "", "", "", "4"}), reversed, 1.0},
        {"polygon of two", kRate, inputs({"AREAPOLY", "100", "", "", "", "2"}), square, {}},
        {"polygon without row", kRate, inputs({"AREAPOLY", "100", "", "", "", "4"}), {}, {}},
        {"collinear", kRate, inputs({"AREAPOLY", "100", "", "", "", "3"}), collinear, {}},
        {"line", kRate, inputs({"LINE", "250", "", "", "", "", "5", "0", "0", "30", "40"}), {}, 1.0},
        {"buoyline", kRate, inputs({"BUOYLINE", "500", "", "", "", "", "10", "0", "0", "30", "40"}), {}, 1.0},
        {"line, empty rate", kRate, inputs({"LINE", "", "", "", "", "", "5", "0", "0", "30", "40"}), {}, {}},
        {"line geometry, empty rate", kLine, inputs({"LINE", "", "", "", "", "", "5", "0", "0", "30", "40"}), {}, 0.0},
        {"line of zero length", kLine, inputs({"LINE", "1", "", "", "", "", "5", "1", "1", "1", "1"}), {}, {}},
        {"area geometry", kLine, inputs({"AREA", "1", "10", "20"}), {}, {}},
        {"point", kRate, inputs({"POINT", "1", "10", "20"}), {}, {}},
        {"volume", kRate, inputs({"VOLUME", "1", "10", "20"}), {}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const DerivedRate derived = deriveAreaRate(c.trigger, c.in, c.vertices);
        EXPECT_EQ(derived.error, "");
        ASSERT_EQ(derived.value.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_NEAR(*derived.value, *c.expected, 1e-12);
        }
    }
    EXPECT_EQ(deriveAreaRate(kRate, inputs({"AREA", "1", "ten", "2"}), {}).error,
              "'ten' is not a valid floating point value");
    EXPECT_EQ(deriveAreaRate(kRate, inputs({"AREAPOLY", "1", "", "", "", "4.5"}), square).error,
              "'4.5' is not a valid integer value");
    // Rounding keeps eight significant digits, not eight decimals, so 123456789.4 becomes
    // 123456790.
    EXPECT_EQ(roundedAreaRate(1.0 / 3.0), 0.33333333);
    EXPECT_EQ(roundedAreaRate(123456789.4), 123456790.0);
}

TEST(SourcePageCore, HourlyFileIsStoredRelativeToTheProjectWhenInside)
{
    struct Case { const char* path; const char* text; bool isRefused; };
    // "/p/sitex" begins with the same characters as "/p/site" but is another folder, so a plain
    // prefix comparison would shorten its path wrongly.
    const Case kCases[] = {
        {"/p/site/hourly/a.hfl", "hourly/a.hfl", false},
        {"/elsewhere/a.hfl", "/elsewhere/a.hfl", false},
        {"/p/sitex/a.hfl", "/p/sitex/a.hfl", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        const StoredPath stored = hourlyFileText("/p/site", c.path);
        EXPECT_EQ(stored.text, c.text);
        EXPECT_EQ(stored.problem.isEmpty(), !c.isRefused);
    }
    // The path has 6 + 80 + 4 = 90 characters and lies outside the project, so it cannot be
    // shortened to fit.
    const QString longPath = "/data/" + QString(80, 'x') + ".hfl";
    EXPECT_EQ(hourlyFileText("/p/site", longPath).problem,
              "The path " + longPath + " is longer than the 80 characters the run can hold.");
}
