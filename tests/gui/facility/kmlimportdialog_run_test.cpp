// The imported geometry written into a run: the run's sources with their vertices, its
// building definition file and its boundary file, from a KML fixture of every kind.

#include "facility/kmlimportdialog_core.h"

#include "buildings/buildingfile.h"
#include "buildings/receptorfile.h"
#include "common/numbertext.h"
#include "common/textfilereader.h"
#include "projectdb/boundquery.h"
#include "projectdb/runbase.h"

#include "kmlfixture.h"
#include "plantfixture.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// The id is padded with blanks to five characters. The source table and the update question take
// it padded, while the file names and the boundary question show it trimmed, as in 7bld.bls.
constexpr const char* kRunId = "    7";

// Gives a closed ring of vertices + 1 points: 7 yields 8 points, of which the import later drops
// the closing one and stores an NVERTS of 7.
std::vector<LonLat> circle(LonLat centre, int vertices)
{
    std::vector<LonLat> points;
    for (int i = 0; i <= vertices; ++i) {
        // The modulo brings the last angle back to exactly 0. A full turn computed with the
        // rounded pi would land slightly beside the first point, and the ring would not close on
        // the same coordinates.
        const double angle = 2 * 3.14159265 * (i % vertices) / vertices;
        points.push_back({centre.first + 0.001 * std::cos(angle), centre.second + 0.0008 * std::sin(angle)});
    }
    return points;
}

QByteArray siteKml()
{
    // STACK1 at 74.5 W lies in UTM zone 18, which runs from 78 W to 72 W. FAR at 71.9 W is just
    // across the border in zone 19, the one vertex here that sets hasOtherZones. POLY25 is there
    // to exceed the limit of 20 vertices, so a test that wants the update to succeed must take
    // that row out first.
    const QByteArray sources = kmlPlacemark("STACK1", "Point", {{-74.5, 40.0}})
        + kmlPlacemark("FAR", "Point", {{-71.9, 40.0}})
        + kmlPlacemark("YARDCCW", "LinearRing", kmlRectangle({-74.499, 40.0}, 0.0004, 0.0002, false))
        + kmlPlacemark("YARDCW", "LinearRing", kmlRectangle({-74.498, 40.0}, 0.0004, 0.0002, true))
        + kmlPlacemark("POLY25", "LinearRing", circle({-74.49, 40.01}, 25))
        + kmlPlacemark("POLY7", "LinearRing", circle({-74.48, 40.01}, 7))
        + kmlPlacemark("ROAD", "LineString", {{-74.51, 40.0}, {-74.509, 40.001}, {-74.507, 40.001}});
    // B1_T1 and B1_T2 are two tiers of one building, told by their suffixes; B2 has no suffix and
    // is a building of a single tier.
    const QByteArray buildings =
        kmlPlacemark("B1_T1", "LinearRing", kmlRectangle({-74.497, 40.0}, 0.0002, 0.0002, false))
        + kmlPlacemark("B1_T2", "LinearRing", kmlRectangle({-74.497, 40.0}, 0.0001, 0.0001, false))
        + kmlPlacemark("B2", "LinearRing", kmlRectangle({-74.496, 40.0}, 0.0002, 0.0001, true));
    const QByteArray boundary = kmlPlacemark("FENCE", "LinearRing", kmlRectangle({-74.52, 39.99}, 0.05, 0.03, false));
    return kmlDocument(kmlFolder("EPT", sources) + kmlFolder("BLD", buildings) + kmlFolder("BND", boundary));
}

// The zone is fixed at 18, also for a longitude outside it, because the import converts every
// vertex in the one zone. Two decimals match the text of the vertex rows.
QString utmText(double latitude, double longitude, bool isEasting)
{
    const UtmPosition position = LatLonToUtm(latitude, longitude, 18);
    return Format("%10.2f", {isEasting ? position.easting : position.northing});
}

// SetUp takes the fixture down the import's whole path, from KML text to entries, to vertices, to
// model source rows. A test then edits sources as a user would edit the table, calls update() and
// looks at the result with stored().
class KmlImportDialogRunTest : public testing::Test
{
protected:
    // A fatal assertion here keeps the test body from running, so the tests may rely on a run
    // being present and on sources being filled.
    void SetUp() override
    {
        runbase = makeRunBase(env.filePath("databases"));
        ASSERT_TRUE(addRun(*runbase, kRunId));
        project = env.filePath("project");
        QDir().mkpath(project + "/rec");
        QDir().mkpath(project + "/bld");
        std::vector<KmlEntry> entries;
        QString error;
        ASSERT_TRUE(ReadKmlEntries(writeFixture(env.filePath("site.kml"), siteKml()), entries, error));
        vertices = KmlVerticesOf(entries);
        // No placemark may be left over. A mistyped folder name in the fixture would otherwise
        // show up much later, as a missing row in some other check.
        ASSERT_EQ(vertices.notRead, QStringList());
        sources = BuildModelSources(vertices.sources);
    }

    // Returns a reference into sources, so that an edit through it is what the next update()
    // writes. A row is found by its present id: once a test has cleared or changed the id, the old
    // name no longer finds it.
    ModelSourceRow& source(const QString& id)
    {
        for (ModelSourceRow& row : sources) {
            if (row.id == id) {
                return row;
            }
        }
        // The failure is not fatal and a reference must still be returned, so the first row stands
        // in. This needs sources to hold at least one row.
        ADD_FAILURE() << "no row " << id.toStdString();
        return sources.front();
    }

    // Reads the row back by run and source id together. A missing row is reported as a failure
    // naming the id, and the caller goes on with a record that has no stored values.
    QSqlRecord stored(const QString& id)
    {
        QSqlQuery query(runbase->database());
        query.prepare("SELECT * FROM source WHERE RUNID = ? AND SRCID = ?");
        query.addBindValue(kRunId);
        query.addBindValue(id);
        EXPECT_TRUE(query.exec() && query.next()) << id.toStdString();
        return query.record();
    }

    // Answers Yes beforehand, since the question whether to create or update records comes before
    // the rows are checked. A refused row therefore uses up an answer too, and each call queues
    // its own.
    bool update()
    {
        env.prompter().queueAnswer(Prompter::Answer::Yes);
        return UpdateRunSources(*runbase, kRunId, {}, sources);
    }

    // Being declared first it is destroyed last, after the run base whose database lies under its
    // path. Keep it above runbase.
    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
    QString project;
    // The vertices as imported stay unedited, so stored values can be compared with them; the
    // edits go to sources.
    KmlVertices vertices;
    std::vector<ModelSourceRow> sources;
};

} // namespace

TEST_F(KmlImportDialogRunTest, TheFixturesGeometryBecomesModelSources)
{
    EXPECT_EQ(vertices.zone, 18);
    EXPECT_TRUE(vertices.hasOtherZones);
    QStringList kinds;
    for (const ModelSourceRow& row : sources) {
        kinds << row.id + ' ' + row.type;
    }
    // The rows keep the order of the placemarks. Rectangles become AREA, rings of other shapes
    // AREAPOLY, and the three vertices of ROAD make two LINE rows numbered from 1.
    EXPECT_EQ(kinds, (QStringList{"STACK1 POINT", "FAR POINT", "YARDCCW AREA", "YARDCW AREA", "POLY25 AREAPOLY",
                                  "POLY7 AREAPOLY", "ROAD_1 LINE", "ROAD_2 LINE"}));
    // Both ways round the same rectangle, 34 m east-west by 22 m north-south. East of the
    // central meridian its north-western corner has the smallest easting: the y side runs
    // east from there, turned by the grid convergence.
    for (const char* id : {"YARDCCW", "YARDCW"}) {
        SCOPED_TRACE(id);
        // 0.0002 degrees of latitude are about 22.2 m. At 40 N, 0.0004 degrees of longitude are
        // about 34.1 m, as a degree there measures only some 85 km.
        EXPECT_NEAR(readNumber(source(id).xLength).value(), 22.2, 0.1);
        EXPECT_NEAR(readNumber(source(id).yLength).value(), 34.1, 0.1);
        // The convergence is about the distance from the central meridian, 75 W, times the sine of
        // the latitude: 0.5 degrees times 0.64 gives 0.32, which leaves 89.7 of the 90 degrees.
        EXPECT_NEAR(readNumber(source(id).rotation).value(), 89.7, 0.1);
    }
    EXPECT_EQ(source("YARDCW").xLength, source("YARDCCW").xLength);
}

TEST_F(KmlImportDialogRunTest, SourcesAreWrittenRowByRowAfterAllRowsPassTheirChecks)
{
    // POLY25 is the fifth row, behind four that pass. The empty table afterwards shows that the
    // checks of all rows are done before the first row is written; otherwise a refusal would leave
    // half an import in the run.
    EXPECT_FALSE(update());
    EXPECT_EQ(env.prompter().lastText(), "Source POLY25 has more than 20 vertices");
    EXPECT_EQ(countRows(*runbase, "source"), 0);

    source("POLY25").id.clear(); // the user empties the row
    ASSERT_TRUE(update());
    EXPECT_EQ(env.prompter().lastText(), "Source location data has been updated. Add or update the source physical "
                                         "data in the Sources panel.");
    // Eight rows were built. The one without an id is passed over rather than refused, which
    // leaves seven.
    EXPECT_EQ(countRows(*runbase, "source"), 7);

    const QSqlRecord stack = stored("STACK1");
    EXPECT_EQ(stack.value("SRCTP").toString(), "POINT");
    // The column holds a number, so both sides are compared as text with two decimals, the
    // precision the vertices were given.
    EXPECT_EQ(Format("%10.2f", {stack.value("XS").toDouble()}), utmText(40.0, -74.5, true));
    EXPECT_EQ(Format("%10.2f", {stack.value("YS").toDouble()}), utmText(40.0, -74.5, false));
    // Columns that mean nothing for a point stay NULL instead of taking a 0.
    EXPECT_TRUE(stack.value("NVERTS").isNull());
    EXPECT_TRUE(stack.value("XLEN").isNull());
    EXPECT_FALSE(stack.value("DateCreated").isNull());
    // FAR lies in zone 19 but is stored with its easting in zone 18, so that all sources of the
    // run share one grid.
    EXPECT_EQ(Format("%10.2f", {stored("FAR").value("XS").toDouble()}), utmText(40.0, -71.9, true));

    // The second segment runs from the road's second vertex to its third. A line keeps its end
    // point in XLEN and YLEN, the columns that hold the side lengths of an area.
    const QSqlRecord road = stored("ROAD_2");
    EXPECT_EQ(Format("%10.2f", {road.value("XS").toDouble()}), utmText(40.001, -74.509, true));
    EXPECT_EQ(Format("%10.2f", {road.value("XLEN").toDouble()}), utmText(40.001, -74.507, true));
    EXPECT_EQ(Format("%10.2f", {road.value("YLEN").toDouble()}), utmText(40.001, -74.507, false));

    const QSqlRecord yard = stored("YARDCW");
    EXPECT_EQ(Format("%8.2f", {yard.value("XLEN").toDouble()}), source("YARDCW").xLength);
    EXPECT_EQ(Format("%8.2f", {yard.value("ROTATION").toDouble()}), source("YARDCW").rotation);

    const QSqlRecord polygon = stored("POLY7");
    EXPECT_EQ(polygon.value("NVERTS").toInt(), 7);
    QSqlQuery verts(runbase->database());
    // One row is enough to read: with POLY25 taken out, POLY7 is the only polygon stored.
    ASSERT_TRUE(verts.exec("SELECT * FROM srcverts") && verts.next());
    EXPECT_EQ(verts.value("RUNSRCID").toLongLong(), polygon.value("RUNSRCID").toLongLong());
    // Finds the first of the rows of POLY7. They follow one another in vertex order, so first[6]
    // is the seventh, which the assertion on its number confirms before its coordinates are used.
    const auto first = std::find_if(vertices.sources.begin(), vertices.sources.end(),
                                    [](const VertexRow& row) { return row.name == "POLY7"; });
    ASSERT_EQ(first[6].vertex, 7);
    EXPECT_EQ(Format("%10.2f", {verts.value("X7").toDouble()}), first[6].x);
    EXPECT_EQ(Format("%10.2f", {verts.value("Y7").toDouble()}), first[6].y);
    // The ring's eighth row repeats its first vertex and is not stored.
    EXPECT_TRUE(verts.value("X8").isNull());
}

TEST_F(KmlImportDialogRunTest, ASecondUpdateUpdatesTheSameRows)
{
    source("POLY25").id.clear();
    ASSERT_TRUE(update());
    // Changes the type in the database while the model source row still says POINT. The second
    // update moves the source but must leave this type alone, which the checks below tell by XS
    // being 123.5 and SRCTP still VOLUME.
    runBound(*runbase, "UPDATE source SET SRCTP = 'VOLUME' WHERE SRCID = 'STACK1'", {});
    source("STACK1").x = "123.5";
    ASSERT_TRUE(update());
    // The rows are matched by their ids and updated in place. Seven sources and one set of
    // vertices remain, not fourteen and two.
    EXPECT_EQ(countRows(*runbase, "source"), 7);
    EXPECT_EQ(countRows(*runbase, "srcverts"), 1);
    EXPECT_EQ(stored("STACK1").value("XS").toDouble(), 123.5);
    EXPECT_EQ(stored("STACK1").value("SRCTP").toString(), "VOLUME");
    EXPECT_FALSE(stored("STACK1").value("LastModified").isNull());
}

TEST_F(KmlImportDialogRunTest, UpdateRefusals)
{
    // With the oversized polygon out of the way, each case has just the one reason to be refused.
    source("POLY25").id.clear();
    struct Case { const char* runId; Prompter::Answer answer; QString badCell; QStringList messages; };
    const Case kCases[] = {
        {"", Prompter::Answer::Yes, {}, {"You need to select a run first"}},
        {kRunId, Prompter::Answer::No, {}, {"Do you want to create or update source records for run ID:     7?",
                                           "No sources will be updated"}},
        {kRunId, Prompter::Answer::Yes, "east", {"Do you want to create or update source records for run ID:     7?",
                                                 "Row 1: 'east' is not a valid floating point value"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.messages.last().toStdString());
        env.prompter().clear();
        // An empty run id is refused before any question is put, so an answer queued for it would
        // find no taker.
        if (QString(c.runId).size() > 0) {
            env.prompter().queueAnswer(c.answer);
        }
        // Each case works on its own copy, so a bad cell does not carry over to the next.
        std::vector<ModelSourceRow> rows = sources;
        if (!c.badCell.isEmpty()) {
            rows[0].x = c.badCell;
        }
        EXPECT_FALSE(UpdateRunSources(*runbase, c.runId, {}, rows));
        // The whole list is compared, which also fixes the order: the question comes first, then
        // the refusal.
        EXPECT_EQ(env.prompter().texts(), c.messages);
        EXPECT_EQ(countRows(*runbase, "source"), 0);
    }
    env.prompter().clear();
    // A single row with all its cells empty counts as no data. It is refused without a question,
    // so no answer is queued.
    EXPECT_FALSE(UpdateRunSources(*runbase, kRunId, {}, {ModelSourceRow{}}));
    EXPECT_EQ(env.prompter().texts(), QStringList{"No source data to transfer"});
}

// A row's cells are taken as the rules of the source columns they are stored in: a type the
// program does not write and a side that is no number are refused, naming the row; a line's
// end point, kept in the same columns as an area's sides, may be negative.
TEST_F(KmlImportDialogRunTest, RowsTakeTheRulesOfTheirSourceColumns)
{
    source("POLY25").id.clear();
    // Messages count rows from 1. Subtracting the start of the vector from the row's address gives
    // its index: STACK1 is row 1 and YARDCCW is row 3.
    const auto rowOf = [this](const QString& id) {
        return QString::number(std::distance(sources.data(), &source(id)) + 1);
    };
    // The member pointer names the cell that the case overwrites, so one loop can serve cells of
    // different columns.
    struct Case { QString id; QString ModelSourceRow::*cell; QString text; QString message; };
    const Case kCases[] = {
        {"STACK1", &ModelSourceRow::type, "STACK", "Row " + rowOf("STACK1") + ": 'STACK' is not one of POINT, POINTCAP, "
                                                   "POINTHOR, VOLUME, AREA, AREAPOLY, AREACIRC, OPENPIT, LINE, BUOYLINE"},
        {"YARDCCW", &ModelSourceRow::xLength, "wide", "Row " + rowOf("YARDCCW") + ": 'wide' is not a valid floating "
                                                     "point value"},
        {"STACK1", &ModelSourceRow::id, "THIRTEENCHARS", "Row " + rowOf("STACK1") + ": 'THIRTEENCHARS' is longer "
                                                         "than 12 characters"},
        {"YARDCCW", &ModelSourceRow::rotation, "a", "Row " + rowOf("YARDCCW") + ": 'a' is not a valid floating point value"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message.toStdString());
        // The reference is taken before the cell is changed. The third case overwrites the id
        // itself, after which source() could no longer find the row to restore it.
        ModelSourceRow& row = source(c.id);
        const ModelSourceRow kept = row;
        row.*c.cell = c.text;
        env.prompter().clear();
        EXPECT_FALSE(update());
        EXPECT_EQ(env.prompter().lastText(), c.message);
        EXPECT_EQ(countRows(*runbase, "source"), 0);
        // Putting the row back keeps each case to a single fault and lets the update after the
        // loop succeed.
        row = kept;
    }
    const auto line = std::find_if(sources.begin(), sources.end(), [](const ModelSourceRow& row) {
        return row.type == "LINE";
    });
    ASSERT_NE(line, sources.end());
    line->xEnd = "-5";
    ASSERT_TRUE(update()) << env.prompter().lastText().toStdString();
    EXPECT_EQ(stored(line->id).value("XLEN").toDouble(), -5);
}

TEST_F(KmlImportDialogRunTest, BuildingFileOfTieredAndPlainBuildings)
{
    // Lies where the new file goes, to show that the earlier contents end up in 7bld.bck.
    writeFixture(project + "/bld/7bld.bls", "old building file\r\n");
    ASSERT_TRUE(SaveBuildingFile(project, kRunId, vertices.buildings));
    const QString path = QDir(project).filePath("bld/7bld.bls");
    EXPECT_EQ(env.prompter().lastText(), "Building Data for 2 buildings written to file " + path);
    EXPECT_EQ(readAll(project + "/bld/7bld.bck"), "old building file\r\n");
    const QStringList lines = QString::fromLatin1(readAll(path)).split("\r\n");
    // Five heading lines, then B1 with its name line and two tiers of one heading and four corners
    // each, then B2 with its name line and one such tier. The last 1 is the empty string after the
    // final line end, 23 in all.
    ASSERT_EQ(lines.size(), 5 + 1 + (1 + 4) * 2 + 1 + (1 + 4) + 1);
    EXPECT_EQ(lines.mid(0, 7), (QStringList{"'Building Definition:  bld\\7bld.bls'", "'P'", "'METERS' 1.0",
                                            "'UTMN'      360", "  2", "'B1      '   2     0.0", "  4    10.0"}));
    const VertexRow& corner = vertices.buildings[0];
    // The corners keep the digits they came with.
    EXPECT_EQ(lines[7], FixedNumber("%8.1f", readNumber(corner.x).value()) + "   "
                            + FixedNumber("%8.1f", readNumber(corner.y).value()));
    EXPECT_EQ(lines[11], "  4    10.0");
    EXPECT_EQ(lines[16], "'B2      '   1     0.0");
    EXPECT_EQ(lines.last(), "");
}

// Placemark names are free text: a long name keeps the 8 characters BPIPPRM reads (and the
// message says so), an apostrophe stays in the name; the building page reads both back.
TEST_F(KmlImportDialogRunTest, BuildingNamesBpipprmAndTheBuildingFileCanHold)
{
    // Every name gets the five rows of B2's ring, as only the names matter here. Main Building has
    // 13 characters without its tier suffix and is cut to 8, and its two pieces must still form
    // one building.
    std::vector<VertexRow> rows;
    for (const char* name : {"Main Building_T1", "Main Building_T2", "O'HARE"}) {
        for (const VertexRow& corner : vertices.buildings) {
            if (corner.name == "B2") {
                rows.push_back({{}, name, corner.vertex, corner.x, corner.y});
            }
        }
    }
    ASSERT_TRUE(SaveBuildingFile(project, kRunId, rows));
    const QString path = QDir(project).filePath("bld/7bld.bls");
    EXPECT_EQ(env.prompter().lastText(), "Building Data for 2 buildings written to file " + path
                                             + "\nBPIPPRM reads 8 characters of a building name: Main Building as Main Bui.");
    QStringList lines;
    ASSERT_TRUE(readTextLines(path, lines));
    const BuildingFileContent read = readBuildingDefinition(lines);
    ASSERT_EQ(read.status, BuildingFileContent::Status::Complete) << read.message.toStdString();
    ASSERT_EQ(read.buildings.size(), 2);
    EXPECT_EQ(read.buildings[0].name, "Main Bui");
    EXPECT_EQ(read.buildings[0].tiers.size(), 2);
    // The name comes back filled with blanks to 8 characters. Its apostrophe is also the mark that
    // encloses names in the file, and it must not end the name early.
    EXPECT_EQ(read.buildings[1].name, "O'HARE  ");
}

TEST_F(KmlImportDialogRunTest, BoundaryFileRepeatsTheRingsFirstVertex)
{
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    ASSERT_TRUE(SaveBoundaryFile(project, kRunId, vertices.boundary));
    const QString path = QDir(project).filePath("rec/7bnd.bnd");
    EXPECT_EQ(env.prompter().texts(), (QStringList{"Do you want to create a new boundary file for run ID: 7?",
                                                  "Boundary File " + path + " created"}));
    const QStringList lines = QString::fromLatin1(readAll(path)).split("\r\n", Qt::SkipEmptyParts);
    // Four corners and the first one again.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[4], lines[0]);
    EXPECT_EQ(lines[0], receptorLine({readNumber(vertices.boundary[0].x).value(),
                                      readNumber(vertices.boundary[0].y).value()}));
    // The comparison above would follow any change in receptorLine, so the width of a line is
    // pinned separately.
    EXPECT_EQ(lines[0].size(), 20);

    env.prompter().clear();
    // Yes goes to the question about creating a file and No to the one about overwriting. The two
    // rows passed below would make a different file, so the five line ends still counted
    // afterwards show that nothing was written.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    env.prompter().queueAnswer(Prompter::Answer::No);
    EXPECT_FALSE(SaveBoundaryFile(project, kRunId, {vertices.boundary[0], vertices.boundary[1]}));
    EXPECT_EQ(env.prompter().lastText(), "A boundary file for this run exists: rec/7bnd.bnd. Do you want to overwrite "
                                         "it?\nYes writes the boundary of the placemarks over it; No keeps it.");
    EXPECT_EQ(env.prompter().defaultAnswerOf("A boundary"), Prompter::Answer::No) << "Enter keeps it";
    EXPECT_EQ(QString::fromLatin1(readAll(path)).count("\r\n"), 5);
    env.prompter().clear();
    // One vertex makes no boundary and is refused before any question.
    EXPECT_FALSE(SaveBoundaryFile(project, kRunId, {vertices.boundary[0]}));
    EXPECT_EQ(env.prompter().texts(), QStringList{"There are no records to transfer!"});
}

TEST(KmlImportDialogBuildings, PiecesGroupIntoBuildingsAndTiers)
{
    // All rows share the same coordinates, since the grouping tested here goes by names and
    // counts.
    const auto rows = [](std::initializer_list<std::pair<const char*, int>> pieces) {
        std::vector<VertexRow> vertexRows;
        for (const auto& [name, count] : pieces) {
            for (int i = 1; i <= count; ++i) {
                vertexRows.push_back({{}, name, i, "      1.00", "      2.00"});
            }
        }
        return vertexRows;
    };
    struct Case { const char* name; std::vector<VertexRow> rows; QStringList buildings; };
    // The last row of a piece is taken for its closing vertex, so 5 rows give 4 corners and 4 rows
    // give 3. A_T2 as a first row has no _T1 and stays a building under its full name; A_T3 after
    // it loses its suffix and starts building A.
    const Case kCases[] = {
        {"tiers then a plain building", rows({{"B1_T1", 5}, {"B1_T2", 5}, {"B2", 5}}), {"B1 4 4", "B2 4"}},
        {"three tiers", rows({{"B1_T1", 5}, {"B1_T2", 5}, {"B1_T3", 5}}), {"B1 4 4 4"}},
        {"ring without its closing vertex", rows({{"TANK", 4}}), {"TANK 3"}},
        {"first row tested for _T1 only", rows({{"A_T2", 5}, {"A_T3", 5}}), {"A_T2 4", "A 4"}},
        {"unnamed rows passed over", rows({{"", 5}, {"SILO", 5}}), {"SILO 4"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QStringList buildings;
        for (const Building& building : BuildingsOf(c.rows)) {
            // Writes a building as its name and the number of corners of each tier, so B1 with two
            // rectangular tiers reads "B1 4 4".
            QString text = building.name;
            for (const BuildingTier& tier : building.tiers) {
                text += ' ' + QString::number(tier.corners.size());
                EXPECT_EQ(tier.height, 10.0);
            }
            buildings << text;
        }
        EXPECT_EQ(buildings, c.buildings);
    }
}
