/*
 * Tests the KML document that PlantPlotKml writes for a plant, and the receptor list and
 * coordinate conversion behind it. A PlotSite supplies the run, the command writes PLANT1.kml and
 * hands its path to an opener callback, and readPlacemarks parses the file back into folders and
 * placemarks. Positions are then turned back into metres with GeographicLib and compared with the
 * run's own coordinates, so an error in the projection cannot hide behind matching text. Other
 * tests cover the refusals, which must leave no file behind, and the list of receptors that
 * BuildReceptorList gathers and writes to rec.
 */
#include "plots/plantplot.h"

#include "facility/kmlimportdialog_core.h"
#include "plotfixture.h"

#include <GeographicLib/TransverseMercator.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <QFile>
#include <QPointF>
#include <QVector>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// One placemark as read back from the file. lonLat keeps the KML order, longitude in x and
// latitude in y, and drops the altitude.
struct Placemark
{
    QString folder;
    QString name;
    QString style;
    QString geometry; // "Point" or "Polygon"
    QVector<QPointF> lonLat;
};

// Reads the document as any KML reader would, checking its skeleton on the way.
std::vector<Placemark> readPlacemarks(const QByteArray& bytes, QStringList& folders)
{
    std::vector<Placemark> placemarks;
    // The root element is consumed before the loop starts, so it is not on the path stack. Its end
    // tag therefore meets an empty stack, which the isEmpty test further down allows for.
    QXmlStreamReader xml(bytes);
    EXPECT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), u"kml");
    EXPECT_EQ(xml.namespaceUri(), u"http://www.opengis.net/kml/2.2");
    QString folder;
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path << xml.name().toString();
            if (xml.name() == u"Placemark") {
                // The placemark takes the folder name read last, so a Folder must state its name
                // ahead of its placemarks.
                placemarks.push_back({folder, {}, {}, {}, {}});
            } else if (xml.name() == u"name" && path.value(path.size() - 2) == "Folder") {
                folder = xml.readElementText();
                folders << folder;
                // readElementText reads past the end tag, so the loop sees no end element for this
                // name and the stack has to be popped by hand. Without that, the parent lookups
                // that follow would be one level off.
                path.removeLast();
            } else if (xml.name() == u"name" && path.value(path.size() - 2) == "Placemark") {
                placemarks.back().name = xml.readElementText();
                path.removeLast();
            } else if (xml.name() == u"styleUrl" && path.value(path.size() - 2) == "Placemark") {
                placemarks.back().style = xml.readElementText();
                path.removeLast();
            } else if (xml.name() == u"Point" || xml.name() == u"Polygon") {
                placemarks.back().geometry = xml.name().toString();
            } else if (xml.name() == u"coordinates") {
                // Positions are separated by white space of any kind, and each must have three
                // parts: longitude, latitude and altitude.
                for (const QString& tuple : xml.readElementText().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
                    const QStringList values = tuple.split(',');
                    EXPECT_EQ(values.size(), 3) << tuple.toStdString();
                    placemarks.back().lonLat << QPointF(values[0].toDouble(), values[1].toDouble());
                }
                path.removeLast();
            }
        } else if (xml.isEndElement() && !path.isEmpty()) {
            path.removeLast();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return placemarks;
}

// Model coordinates of a KML position: GeographicLib's UTM of the plant's zone less the
// plant's own UTM position.
QPointF modelOf(QPointF lonLat, const UtmPosition& plant)
{
    double x = 0;
    double y = 0;
    // 6 x zone - 183 is the central meridian, -81 for zone 17. Forward takes the latitude before
    // the longitude and adds no false easting, so 500000 is added below. No false northing is
    // added either, so this suits plants north of the equator.
    GeographicLib::TransverseMercator::UTM().Forward(6.0 * plant.zone - 183, lonLat.y(), lonLat.x(), x, y);
    return {x + 500000 - plant.easting, y - plant.northing};
}

// Runs the command on a fresh site with an opener that records what it was given and starts
// nothing.
class PlantPlotTest : public ::testing::Test
{
protected:
    // The opener's return value is the error text, and an empty one means that the document was
    // opened. A test sets openFailure before the call to imitate a failed start.
    bool plot()
    {
        return PlantPlotKml(*site.runbase, site.state, [this](const QString& path) {
            opened << path;
            return openFailure;
        });
    }
    QByteArray kml() const { return readAll(site.path("PLANT1.kml")); }

    PlotSite site;
    QStringList opened;
    QString openFailure;
};

TEST_F(PlantPlotTest, SiteWithEveryLayerMatchesTheGoldenDocument)
{
    ASSERT_TRUE(plot());
    EXPECT_EQ(opened, QStringList{site.path("PLANT1.kml")});
    EXPECT_EQ(site.env.prompter().texts(), QStringList{});
    // The golden file has to be stored with bare line feeds. They are widened to the CRLF that the
    // command writes, and a golden file already in CRLF would end up with doubled carriage
    // returns.
    QByteArray golden = readAll(QString(PLOTS_TEST_DIR) + "/golden/plantplot.kml");
    EXPECT_EQ(kml(), golden.replace("\n", "\r\n"));
    // The list keeps model coordinates in fields of ten characters, and a receptor without an
    // elevation is written with two fields, not with a zero.
    EXPECT_EQ(readAll(site.path("rec/1dct.dct")), "     400.0     400.0      12.0\r\n    -400.0    -400.0\r\n");
}

TEST_F(PlantPlotTest, EveryCoordinateRoundTripsWithinOneCentimetre)
{
    ASSERT_TRUE(plot());
    QStringList folders;
    const std::vector<Placemark> placemarks = readPlacemarks(kml(), folders);
    // The folder order fixes the order of the placemarks, which the index checks below rely on.
    EXPECT_EQ(folders, (QStringList{"BND", "REC", "EPT", "BLD"}));
    // Each placemark's model vertices, in the order written.
    const std::vector<std::pair<QString, QVector<QPointF>>> expected = {
        {"Boundary", {{-200, -200}, {300, -200}, {300, 300}, {-200, 300}}},
        {"-r1", {{400, 400}}},
        {"-r2", {{-400, -400}}},
        {"A1", {{0, 0}, {0, 50}, {100, 50}, {100, 0}, {0, 0}}},
        {"A1", {{0, 0}}},
        {"B1", {{5, 0}, {5, 100}, {-5, 100}, {-5, 0}, {5, 0}}},
        {"B1", {{0, 50}}},
        {"C1", {{-50, -50}}},
        {"L1", {{0, 5}, {100, 5}, {100, -5}, {0, -5}, {0, 5}}},
        {"L1", {{50, 0}}},
        {"P1", {{200, 200}, {250, 200}, {225, 240}, {200, 200}}},
        {"P1", {{200, 200}}},
        {"S&1", {{100, 200}}},
        {"V1", {{-100, 50}}},
        {"TANK<1> 12.5", {{50, 50}, {60, 50}, {60, 60}, {50, 60}, {50, 50}}},
        {"TANK<1> 12.5", {{55, 55}}},
        {"TANK<1>-T1 20.0", {{50, 50}, {56, 50}, {50, 56}, {50, 50}}},
        {"TANK<1>-T1 20.0", {{52, 52}}},
    };
    ASSERT_EQ(placemarks.size(), expected.size());
    // The plant of the site lies at 36 north and 84 west, the western limit of zone 17.
    const UtmPosition plant = LatLonToUtm(36.0, -84.0);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        EXPECT_EQ(placemarks[i].name, expected[i].first);
        // An area outline repeats its first vertex, so triangle P1 has 4 positions, while the
        // boundary keeps its 4 corners unclosed. The sizes must agree before the loop may index
        // both lists.
        ASSERT_EQ(placemarks[i].lonLat.size(), expected[i].second.size());
        for (qsizetype k = 0; k < expected[i].second.size(); ++k) {
            const QPointF model = modelOf(placemarks[i].lonLat[k], plant);
            EXPECT_LT(std::hypot(model.x() - expected[i].second[k].x(), model.y() - expected[i].second[k].y()), 0.01)
                << "vertex " << k;
        }
    }
    // The indexes follow the expected list: 0 is the boundary, 1 a receptor, 3 and 4 the outline
    // and the point of A1, 12 the point source S&1 and 14 a building outline.
    EXPECT_EQ(placemarks.front().style, "#msn_ylw-pushpin");
    EXPECT_EQ(placemarks[1].style, "#msn_dot");
    EXPECT_EQ(placemarks[3].geometry, "Polygon");
    EXPECT_EQ(placemarks[4].style, "#failed0");
    EXPECT_EQ(placemarks[12].style, "#sn_placemark_circle1");
    EXPECT_EQ(placemarks[14].style, "#s_ylw-pushpin291");
}

TEST_F(PlantPlotTest, UtmCoordinatesAreTakenAsTheyStand)
{
    // A reference point beyond 100 km on both axes: the model coordinates are UTM already.
    site.writeFile("rec/1bnd.bnd", "  500000.0 3983936.7\r\n  500100.0 3983936.7\r\n");
    // Sources, buildings and receptors are removed so that the boundary is the one folder left.
    // The text NULL in BUILDINGFL counts as no building file.
    site.sql("DELETE FROM srcverts");
    site.sql("DELETE FROM source");
    site.setRun("BUILDINGFL", "NULL");
    site.setRun("GDCFILNAM", QVariant());
    ASSERT_TRUE(plot());
    QStringList folders;
    const std::vector<Placemark> placemarks = readPlacemarks(kml(), folders);
    EXPECT_EQ(folders, QStringList{"BND"});
    ASSERT_EQ(placemarks.size(), 1U);
    const GeographicPosition first = UtmToLatLon(17, 500000, 3983936.7);
    // Easting 500000 is the central meridian of zone 17, hence exactly -81. The tolerance of 1e-12
    // also requires the document to carry the position at nearly full double precision.
    EXPECT_NEAR(placemarks[0].lonLat[0].x(), -81.0, 1e-12);
    EXPECT_NEAR(placemarks[0].lonLat[0].y(), first.latitude, 1e-12);
}

TEST(PlantPlot, SouthernPlantLandsWhereGeographicLibPutsIt)
{
    // Sydney: GeographicLib's UTM zone 56 south, with its false northing of 10 000 km.
    const double latitude = -33.8688;
    const double longitude = 151.2093;
    int zone = 0;
    bool isNorth = true;
    double plantEasting = 0;
    double plantNorthing = 0;
    // Fills in zone and hemisphere as well as the position. The two checks that follow confirm the
    // setup before the numbers are used.
    GeographicLib::UTMUPS::Forward(latitude, longitude, zone, isNorth, plantEasting, plantNorthing);
    ASSERT_EQ(zone, 56);
    ASSERT_FALSE(isNorth);
    // A boundary, a receptor and a stack round the plant, in GeographicLib's UTM.
    const QVector<QPointF> boundary{{plantEasting - 200, plantNorthing - 200}, {plantEasting + 300, plantNorthing - 200},
                                    {plantEasting + 300, plantNorthing + 300}};
    const QPointF receptor(plantEasting + 400, plantNorthing + 400);
    const QPointF stack(plantEasting + 100, plantNorthing + 50);
    struct Case
    {
        const char* name;
        QPointF shift; // subtracted from the UTM position to give the run's coordinates
    };
    // The same places are given in three notations and must come out at the same latitude and
    // longitude. Taking 10000000 off gives northings of roughly -3.75 million, and taking the
    // plant's position off leaves a few hundred metres.
    const Case kCases[] = {
        {"UTM with the southern false northing", {0, 0}},
        {"UTM with negative northings", {0, 10000000}},
        {"metres from the plant", {plantEasting, plantNorthing}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PlotSite site;
        site.sql("UPDATE plant.plant SET lat = ?, long = ?", {latitude, longitude});
        // One decimal rounds a coordinate by at most 0.05 m per axis, well inside the 1 m allowed
        // below. The f format keeps large values out of exponent notation.
        const auto text = [&c](QPointF utm) {
            return QString("%1 %2").arg(utm.x() - c.shift.x(), 0, 'f', 1).arg(utm.y() - c.shift.y(), 0, 'f', 1);
        };
        site.writeFile("rec/1bnd.bnd", (text(boundary[0]) + "\r\n" + text(boundary[1]) + "\r\n" + text(boundary[2]) + "\r\n").toLatin1());
        site.writeFile("rec/1dca.dca", (text(receptor) + " 12.0\r\n").toLatin1());
        site.sql("DELETE FROM srcverts");
        site.sql("DELETE FROM source");
        site.addSource({"STK", "POINT", stack.x() - c.shift.x(), stack.y() - c.shift.y(), 10, 0, 0, 0, 0, 0, 0});
        site.setRun("BUILDINGFL", "NULL");
        // An empty string from the opener reports success.
        ASSERT_TRUE(PlantPlotKml(*site.runbase, site.state, [](const QString&) { return QString(); }));
        QStringList folders;
        const std::vector<Placemark> placemarks = readPlacemarks(readAll(site.path("PLANT1.kml")), folders);
        ASSERT_EQ(folders, (QStringList{"BND", "REC", "EPT"}));
        ASSERT_EQ(placemarks.size(), 3U);
        const QVector<QPointF> expected = boundary + QVector<QPointF>{receptor, stack};
        // The three placemarks hold 3 + 1 + 1 = 5 positions, joined in the same order as the
        // expected ones.
        const QVector<QPointF> written = placemarks[0].lonLat + placemarks[1].lonLat + placemarks[2].lonLat;
        ASSERT_EQ(written.size(), expected.size());
        for (qsizetype i = 0; i < written.size(); ++i) {
            double x = 0;
            double y = 0;
            // Zone 56 is forced so that the result is in the same zone as the reference. isNorth
            // is set anew by each call, and a true value would mean that the latitude had landed
            // on the wrong side of the equator.
            GeographicLib::UTMUPS::Forward(written[i].y(), written[i].x(), zone, isNorth, x, y, 56);
            EXPECT_FALSE(isNorth) << "vertex " << i;
            EXPECT_LT(std::hypot(x - expected[i].x(), y - expected[i].y()), 1.0) << "vertex " << i;
        }
    }
}

TEST_F(PlantPlotTest, CommandEndsWithoutAFileWhereThePartSays)
{
    struct Case
    {
        const char* name;
        std::function<void(PlotSite&)> change;
        QStringList messages;
    };
    // Control characters are shown as a question mark in the messages, so the character put
    // between P and P1 reads P?P1. A building is reported by its name with the height 12.5 behind
    // it, the same label that its placemark would get.
    const Case kCases[] = {
        {"no plant position",
         [](PlotSite& s) { s.sql("UPDATE plant.plant SET lat = NULL, long = 0"); },
         {"You must enter a plant latitude and longitude corresponding to the origin of your local grid!"}},
        {"area without a side",
         [](PlotSite& s) { s.sql("UPDATE source SET YLEN = 0 WHERE SRCID = 'A1'"); },
         {"Missing AREA Source Paramaters"}},
        {"building count not a number",
         [](PlotSite& s) { s.writeFile("bld/1bld.bld", "'t'\r\n\r\n\r\n\r\n  x\r\n"); },
         {"'X' is not a valid integer value"}},
        {"plant id that cannot name a file",
         [](PlotSite& s) { s.state.currentPlantId = "../up"; },
         {"The Plant ID ../up cannot name a file: it may not hold / \\ : * ? \" < > |"}},
        // No KML name may hold a control character.
        {"source id with a control character",
         [](PlotSite& s) { s.sql("UPDATE source SET SRCID = 'P\x01' || SRCID WHERE SRCID = 'P1'"); },
         {"The source id P?P1 holds a line end or another control character, which no input of the model programs "
          "can take: remove it."}},
        {"building name with a tab",
         [](PlotSite& s) {
             s.writeFile("bld/1bld.bld", "'Building Definition:  site'\r\n'P'\r\n'METERS'    1.0\r\n'UTMN'  0.0\r\n"
                                         "    1\r\n'TA\tNK'      1      0.0\r\n     3  12.5\r\n  50.0  50.0\r\n"
                                         "  60.0  50.0\r\n  60.0  60.0\r\n    0\r\n");
         },
         {"The building name TA?NK' 12.5 holds a line end or another control character, which no input of the model "
          "programs can take: remove it."}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PlotSite site;
        c.change(site);
        // Tells whether the opener was reached, which may not happen after a refusal.
        bool opened = false;
        EXPECT_FALSE(PlantPlotKml(*site.runbase, site.state, [&opened](const QString&) {
            opened = true;
            return QString();
        }));
        EXPECT_EQ(site.env.prompter().texts(), c.messages);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(QFile::exists(site.path("PLANT1.kml")));
    }
}

TEST_F(PlantPlotTest, MissingBoundaryAndAnOldReceptorListAreReported)
{
    site.setRun("BOUNDFIL", "rec\\none.bnd");
    site.writeFile("rec/1dct.dct", "  1.0  2.0\r\n");
    // The site already has a 1dct.dct, so the command asks whether to reuse it, and the Yes must
    // be waiting.
    site.env.prompter().queueAnswer(Prompter::Answer::Yes);
    openFailure = "No such file or directory";
    // A missing boundary and a failed opener are both reported without making the command fail:
    // the document is written before the opener is called.
    ASSERT_TRUE(plot());
    EXPECT_EQ(site.env.prompter().texts(),
              (QStringList{"Boundary File is not Defined",
                           "The file " + site.path("rec/1dct.dct") + " exists! Do you want to use the existing file?",
                           "Error in starting Google Earth: No such file or directory"}));
    QStringList folders;
    const std::vector<Placemark> placemarks = readPlacemarks(kml(), folders);
    // Without a boundary there is no BND folder, and the first placemark is a receptor.
    EXPECT_EQ(folders, (QStringList{"REC", "EPT", "BLD"}));
    EXPECT_EQ(placemarks[0].name, "-r1");
}

TEST(PlantPlot, ReceptorListTakesOnlyTheIncludedFileWhenOneIsSet)
{
    PlotSite site;
    site.setRun("INCLUDE", "rec\\site.inc");
    site.writeFile("rec/site.inc", "RE ELEVUNIT METERS\r\n** comment\r\nRE DISCCART     100.0     200.0\r\n");
    // The discrete receptors that the site has by default do not appear, because the included file
    // replaces the other kinds. DISCCART lines are reduced to their coordinates, and the remaining
    // lines pass through as they are.
    const QStringList lines = BuildReceptorList(*site.runbase, site.state.projectDir, "    1");
    EXPECT_EQ(lines, (QStringList{"RE ELEVUNIT METERS", "** comment", "   100.0     200.0"}));
    EXPECT_EQ(readAll(site.path("rec/1dct.dct")), "RE ELEVUNIT METERS\r\n** comment\r\n   100.0     200.0\r\n");
}

// The run's receptors of every kind, its grids as AERMOD computes them from the run's settings:
// a grid file in rec may be missing (a run read from an input file) or of other settings. No
// grid file is written for them.
TEST(PlantPlot, ReceptorListHoldsEveryKindOfTheRunsReceptors)
{
    struct Case
    {
        const char* name;
        std::function<void(PlotSite&)> arrange;
        qsizetype receptors;
        QStringList firstLines;
    };
    const auto polarRoundAPoint = [](PlotSite& s) {
        // The first receptor is 100 from the origin (1000, 2000) at 10 degrees clockwise from
        // north: 1000 + 100 sin 10° = 1017.4 and 2000 + 100 cos 10° = 2098.5.
        s.setRun("GPNAME", "POL1");
        s.setRun("GPXINIT", 1000);
        s.setRun("GPYINIT", 2000);
        s.setRun("GPRADIALS", "100 200 300 400");
        s.setRun("GPASTART", 10);
        s.setRun("GPADELTA", 10);
        s.setRun("GPANUM", 36);
    };
    const auto cartesian = [](PlotSite& s) {
        s.setRun("GCNAME", "CAR1");
        s.setRun("GCXINIT", -100);
        s.setRun("GCXNUM", 3);
        s.setRun("GCXDELTA", 100);
        s.setRun("GCYINIT", 0);
        s.setRun("GCYNUM", 2);
        s.setRun("GCYDELTA", 50);
        // Points from this file would show up as 9999.0 in the list, which tells a stale file from
        // a grid computed afresh.
        s.writeFile("rec/CAR1.rca", "   9999.0   9999.0\r\n"); // of settings before
    };
    const auto noDiscrete = [](PlotSite& s) { s.setRun("GDCFILNAM", QVariant()); };
    // The counts are 4 x 36 = 144 for the polar grid, 3 x 2 = 6 for the Cartesian one, whose y
    // changes fastest, and 2 + 6 + 144 = 152 together, with the discrete points first and the
    // Cartesian grid after them. With POLSRCID set, the grid is centred on source S&1 at (100,
    // 200) even though GPYINIT still holds 2000.
    const Case kCases[] = {
        {"discrete points", [](PlotSite&) {}, 2, {"     400.0     400.0      12.0"}},
        {"polar grid round a point, no grid file",
         [&](PlotSite& s) {
             noDiscrete(s);
             polarRoundAPoint(s);
         },
         144, {"    1017.4    2098.5"}},
        {"polar grid round a source",
         [&](PlotSite& s) {
             noDiscrete(s);
             polarRoundAPoint(s);
             s.setRun("GPXINIT", QVariant());
             s.setRun("POLSRCID", "S&1");
         },
         144, {"     117.4     298.5"}},
        {"Cartesian grid of other settings than its file",
         [&](PlotSite& s) {
             noDiscrete(s);
             cartesian(s);
         },
         6, {"    -100.0       0.0", "    -100.0      50.0"}},
        {"every kind", [&](PlotSite& s) {
             polarRoundAPoint(s);
             cartesian(s);
         },
         152, {"     400.0     400.0      12.0", "    -400.0    -400.0", "    -100.0       0.0"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PlotSite site;
        c.arrange(site);
        // Taken before the call so that a grid file written or changed by it shows as a
        // difference. The 1dct.dct entry is removed from the later snapshot, since
        // BuildReceptorList does write that file.
        const QString gridFiles = filesSnapshot(site.path("rec"));
        const QStringList lines = BuildReceptorList(*site.runbase, site.state.projectDir, "    1");
        EXPECT_EQ(lines.size(), c.receptors);
        EXPECT_EQ(lines.mid(0, c.firstLines.size()), c.firstLines);
        EXPECT_EQ(site.env.prompter().texts(), QStringList{});
        EXPECT_EQ(filesSnapshot(site.path("rec")).remove(QRegularExpression("\n?1dct\.dct [^\n]*")), gridFiles)
            << "no grid file written";
    }
}

// A receptor or boundary vertex without an elevation lies on the ground, never at the
// missing-number mark as a height.
TEST(PlantPlot, ConvertedLinesWithoutAltitudeLieOnTheGround)
{
    QStringList lines{"1000.0 2000.0 10.0", "1000.0 2000.0"};
    ConvertToGeographic(lines, 17, 400000, 4000000);
    // Longitude and latitude take 22 characters each and the altitude 12, which makes 56. The
    // slices below depend on these widths.
    EXPECT_EQ(lines[0].size(), 56);
    // The model position is added to the plant's: 401000 east is 99 km west of the central
    // meridian at -81, which is about 1.1 degrees at this latitude.
    EXPECT_NEAR(lines[0].left(22).toDouble(), -82.10061699, 1e-8);
    EXPECT_NEAR(lines[0].mid(22, 22).toDouble(), 36.15769118, 1e-8);
    EXPECT_EQ(lines[0].mid(44), "       10.00");
    EXPECT_EQ(lines[1].mid(44), "        0.00");
    // The padded fields become one comma-separated tuple, indented as it stands in the document,
    // with the digits of the longitude and latitude kept in full.
    EXPECT_EQ(coordinateLine(lines[1]), "\t\t\t\t -82.10061698622984,36.15769117836228,0.00");
}

} // namespace
