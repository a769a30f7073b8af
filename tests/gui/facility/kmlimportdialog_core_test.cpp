/*
 * Checks the path from a KML file to UTM vertices, and the conversion back from UTM to latitude
 * and longitude. ReadKmlEntries turns the file into labelled coordinate texts, and KmlVerticesOf
 * sorts these by folder into sources, buildings and boundary, all in the zone of the first vertex
 * read. A placemark that can't be used is left out and explained in notRead, while the others are
 * kept. Positions are compared with literal values or with GeographicLib, through oracle and
 * distance.
 */
#include "facility/kmlimportdialog_core.h"

#include "common/numbertext.h"

#include "kmlfixture.h"
#include "testenvironment.h"

#include <GeographicLib/TransverseMercator.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A plain pair of metres to compare with; the zone it belongs to is known only to the caller.
struct Oracle
{
    double easting = 0;
    double northing = 0;
};

// GeographicLib's transverse Mercator on the zone's central meridian, without a false
// northing in the south, as the program's coordinates are.
Oracle oracle(double latitude, double longitude, int zone)
{
    double x = 0;
    double y = 0;
    // Forward takes the central meridian first and returns x relative to it. For zone 31 that
    // meridian is 3 E, so a point at 3 E has x = 0 and ends with an easting of 500000.
    GeographicLib::TransverseMercator::UTM().Forward(6.0 * zone - 183, latitude, longitude, x, y);
    return {x + 500000, y};
}

// Combines both axes into one length, so a tolerance given to a test limits the whole horizontal
// error and not each axis alone.
double distance(const UtmPosition& position, const Oracle& expected)
{
    return std::hypot(position.easting - expected.easting, position.northing - expected.northing);
}

} // namespace

TEST(KmlImportDialogCore, KnownPositionsAsText)
{
    struct Case { const char* latitude; const char* longitude; int zone; const char* easting; const char* northing; };
    // The first and third rows lie on their central meridians and must give exactly 500000.00. The
    // southern row keeps a negative northing, whose eleven characters exceed the usual width of
    // ten.
    const Case kCases[] = {
        {"40.0", "-75.0", 18, " 500000.00", "4427757.22"},
        {"40.0", "-74.0", 18, " 585360.46", "4428236.06"},
        {"0.0", "3.0", 31, " 500000.00", "      0.00"},
        {"-33.9", "18.4", 34, " 259583.22", "-3754111.95"},
        {"60.0", "5.0", 32, " 276979.93", "6658157.20"},
        {"78.0", "10.0", 33, " 384085.48", "8663320.20"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.latitude + std::string(" ") + c.longitude);
        QString error;
        const std::optional<UtmText> text = VertexToUtmText(c.latitude, c.longitude, error);
        // Without a value the comparisons below would dereference an empty optional, so the test
        // stops here and shows the error text.
        ASSERT_TRUE(text) << error.toStdString();
        EXPECT_EQ(text->easting, c.easting);
        EXPECT_EQ(text->northing, c.northing);
        EXPECT_EQ(text->zone, c.zone);
    }
}

TEST(KmlImportDialogCore, AgreesWithGeographicLibWithinOneMillimetreInEveryZone)
{
    // Holds the largest error of the whole sweep, so one check at the end covers all zones.
    double worst = 0;
    for (int zone = 1; zone <= 60; ++zone) {
        const double centralMeridian = 6.0 * zone - 183;
        for (double latitude = -80; latitude < 84; latitude += 1.75) {
            // Inside the zone's own six degrees, clear of the Norway and Svalbard exceptions.
            for (double offset = -2.99; offset < 3; offset += 0.46) {
                const double longitude = centralMeridian + offset;
                // UtmZone moves some points to a widened neighbour: at latitude 60, longitude 4
                // belongs to zone 32 and not 31. Such a point has no place in this zone's
                // comparison.
                if (UtmZone(latitude, longitude) != zone) {
                    continue;
                }
                const UtmPosition position = LatLonToUtm(latitude, longitude);
                // The zone is checked before the distance, since coordinates on two different
                // meridians can't be compared.
                ASSERT_EQ(position.zone, GeographicLib::UTMUPS::StandardZone(latitude, longitude))
                    << latitude << " " << longitude;
                worst = std::max(worst, distance(position, oracle(latitude, longitude, zone)));
            }
        }
    }
    EXPECT_LT(worst, 0.001);
}

TEST(KmlImportDialogCore, ZoneExceptionsFollowNorwayAndSvalbard)
{
    // The widened zones reach six degrees from their central meridian, where the truncated
    // series is still good to a millimetre and a half.
    struct Case { double latitude; double longitude; int zone; };
    // The rows come in near pairs around each limit. At latitude 72, longitude 8.99 stays in zone
    // 31 and 9.0 belongs to zone 33, as zone 32 has no strip there; at latitude 84 it has one
    // again.
    const Case kCases[] = {
        {60.0, 3.0, 32}, {63.99, 11.99, 32}, {55.99, 5.0, 31}, {64.0, 5.0, 31},
        {72.0, 8.99, 31}, {83.99, 9.0, 33}, {72.0, 20.99, 33}, {78.0, 21.0, 35},
        {78.0, 33.0, 37}, {78.0, 41.99, 37}, {78.0, 42.0, 38}, {84.0, 10.0, 32},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.latitude) + " " + std::to_string(c.longitude));
        const UtmPosition position = LatLonToUtm(c.latitude, c.longitude);
        EXPECT_EQ(position.zone, c.zone);
        // The last row lies where GeographicLib uses polar coordinates, so its zone is checked
        // against the table alone.
        if (c.latitude < 84) {
            EXPECT_EQ(position.zone, GeographicLib::UTMUPS::StandardZone(c.latitude, c.longitude));
        }
        EXPECT_LT(distance(position, oracle(c.latitude, c.longitude, c.zone)), 0.0015);
    }
}

TEST(KmlImportDialogCore, LongitudeNormalisedBeforeTheZone)
{
    struct Case { double longitude; int zone; };
    // Zones count from -180 in steps of six: 179.99 is 359.99 degrees along, the 60th strip, while
    // 180 wraps round to the first.
    const Case kCases[] = {{180.0, 1}, {-180.0, 1}, {179.99, 60}, {190.0, 2}, {359.0, 30}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.longitude);
        EXPECT_EQ(LatLonToUtm(10.0, c.longitude).zone, c.zone);
    }
    // The same zone number isn't enough: the projection must use the wrapped longitude too, or its
    // offset from the meridian would be 360 degrees out.
    const UtmPosition wrapped = LatLonToUtm(10.0, 190.0);
    const UtmPosition plain = LatLonToUtm(10.0, -170.0);
    EXPECT_DOUBLE_EQ(wrapped.easting, plain.easting);
    EXPECT_DOUBLE_EQ(wrapped.northing, plain.northing);
}

TEST(KmlImportDialogCore, ForcedZoneProjectsOnThatZonesMeridian)
{
    // 68.9 W lies in zone 19; forced into zone 18 it is 6.1 degrees east of 75 W, where the
    // series is still good to a few millimetres.
    const UtmPosition position = LatLonToUtm(45.0, -68.9, 18);
    EXPECT_EQ(position.zone, 18);
    EXPECT_LT(distance(position, oracle(45.0, -68.9, 18)), 0.005);
    // Tells the forced zone from the natural one, in which the point lies a tenth of a degree from
    // the meridian and has an easting near 508000.
    EXPECT_GT(position.easting, 900000);
    EXPECT_EQ(LatLonToUtm(45.0, -68.9).zone, 19);
}

TEST(KmlImportDialogCore, TextThatIsNoNumberIsRefused)
{
    struct Case { const char* latitude; const char* longitude; const char* error; };
    // The message names the text that failed, even an empty one, so the user can find it in the
    // input.
    const Case kCases[] = {
        {"4O.0", "-75.0", "'4O.0' is not a valid floating point value"},
        {"40.0", "", "'' is not a valid floating point value"},
        {"40,5", "-75.0", "'40,5' is not a valid floating point value"},
    };
    for (const Case& c : kCases) {
        QString error;
        EXPECT_FALSE(VertexToUtmText(c.latitude, c.longitude, error));
        EXPECT_EQ(error, c.error);
    }
    QString error;
    // Accepted forms differ from the refused ones above: outer blanks are ignored and exponents
    // are read.
    EXPECT_TRUE(VertexToUtmText(" 40.0 ", "-7.5e1", error));
}

namespace {

// Writes the text to site.kml, replacing that of an earlier call in the same test, and reads it
// back. A failure is recorded without ending the test and leaves the caller an empty list.
std::vector<KmlEntry> readEntries(TestEnvironment& env, const QByteArray& kml, QString& error)
{
    std::vector<KmlEntry> entries;
    EXPECT_TRUE(ReadKmlEntries(writeFixture(env.filePath("site.kml"), kml), entries, error)) << error.toStdString();
    return entries;
}

// For texts in which no placemark may be refused; a test that expects refusals calls KmlVerticesOf
// itself. EXPECT is used because ASSERT can't appear in a function that returns a value.
KmlVertices verticesOf(TestEnvironment& env, const QByteArray& kml)
{
    QString error;
    const KmlVertices vertices = KmlVerticesOf(readEntries(env, kml, error));
    EXPECT_EQ(vertices.notRead, QStringList());
    return vertices;
}

// Formats a computed position with two decimals in a width of ten, so that it can be compared with
// a vertex as text, rounding and padding included.
QString text(double value)
{
    return Format("%10.2f", {value});
}

} // namespace

// Each geometry is labelled with the folder it lies in (the innermost), its placemark's name
// as read so far and its type: a placemark after a folder's end lies in the folder around it.
TEST(KmlImportDialogKml, LabelsAreTheFolderPlacemarkAndGeometryInForce)
{
    TestEnvironment env;
    // The first Point comes before its placemark's name, so its label is empty and LATE has no
    // effect. The Document's name is no folder, the kml: prefix makes no difference to the
    // element, and P3 follows the end of the inner BLD and so belongs to EPT again.
    const QByteArray kml =
        "<kml xmlns:kml=\"http://www.opengis.net/kml/2.2\"><Document><name>ignored</name><Folder><name>EPT</name>"
        "<Placemark><Point><coordinates>1,2,0</coordinates></Point><name>LATE</name></Placemark>"
        "<Placemark><name>P2</name><kml:Point><coordinates>3,4,0</coordinates></kml:Point></Placemark>"
        "<Folder><name>BLD</name></Folder>"
        "<Placemark><name>P3</name><LineString><coordinates>5,6,0</coordinates></LineString></Placemark>"
        "</Folder></Document></kml>";
    QString error;
    const std::vector<KmlEntry> entries = readEntries(env, kml, error);
    // Must hold before the loop, which uses the number of entries to index the three expected
    // rows.
    ASSERT_EQ(entries.size(), 3u);
    struct Expected { const char* folder; const char* type; const char* name; const char* coordinates; };
    const Expected kExpected[] = {{"EPT", "PT", "", "1,2,0"}, {"EPT", "PT", "P2", "3,4,0"}, {"EPT", "LS", "P3", "5,6,0"}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].folder, kExpected[i].folder);
        EXPECT_EQ(entries[i].geometryType, kExpected[i].type);
        EXPECT_EQ(entries[i].placemarkName, kExpected[i].name);
        EXPECT_EQ(entries[i].coordinates, kExpected[i].coordinates);
    }
}

TEST(KmlImportDialogKml, FilesThatAreNotKmlAreRefused)
{
    TestEnvironment env;
    struct Case { const char* name; QByteArray bytes; const char* contains; };
    // The second file is well-formed XML with another root element and gets its own message; the
    // other two can't be parsed at all.
    const Case kCases[] = {
        {"broken.kml", "<kml><Folder></kml>", "is not a readable KML file"},
        {"other.xml", "<gpx><trk/></gpx>", "is not a KML file"},
        {"empty.kml", "", "is not a readable KML file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Starts with one entry, so that the size check below shows that a failed read neither
        // clears nor extends the caller's list.
        std::vector<KmlEntry> entries(1);
        QString error;
        EXPECT_FALSE(ReadKmlEntries(writeFixture(env.filePath(c.name), c.bytes), entries, error));
        EXPECT_TRUE(error.contains(c.contains)) << error.toStdString();
        EXPECT_EQ(entries.size(), 1u);
    }
    std::vector<KmlEntry> entries;
    QString error;
    EXPECT_FALSE(ReadKmlEntries(env.filePath("missing.kml"), entries, error));
    EXPECT_TRUE(error.startsWith("Cannot read "));
    // An external entity is never fetched.
    const QString outside = writeFixture(env.filePath("outside.txt"), "1,2,0");
    // If the entity were expanded from the file, the coordinates would read 1,2,0. Refusing the
    // document and reading it without that text are both accepted.
    const QByteArray entity = "<!DOCTYPE kml [<!ENTITY x SYSTEM \"file://" + outside.toUtf8()
        + "\">]><kml><Folder><name>EPT</name><Placemark><Point><coordinates>&x;</coordinates></Point>"
          "</Placemark></Folder></kml>";
    entries.clear();
    if (ReadKmlEntries(writeFixture(env.filePath("entity.kml"), entity), entries, error)) {
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_FALSE(entries[0].coordinates.contains("1,2"));
    }
}

TEST(KmlImportDialogKml, VerticesOfTheThreeFoldersInTheFirstVertexsZone)
{
    TestEnvironment env;
    // Zone 18 ends at 72 W, so S1 sets the zone and FAR, at 71.9 W, lies just inside zone 19.
    // Sources and EPTX show that folders are matched by their whole name: a folder that merely
    // begins with EPT gives nothing.
    const QByteArray kml = kmlDocument(
        kmlFolder("EPT", kmlPlacemark("S1", "Point", {{-74.5, 40.0}})
                             + kmlPlacemark("FAR", "Point", {{-71.9, 40.0}}))
        + kmlFolder("BLD", kmlPlacemark("B1", "LinearRing", kmlRectangle({-74.5, 40.001}, 0.0002, 0.0001, false)))
        + kmlFolder("BND", kmlPlacemark("FENCE", "LineString", {{-74.501, 39.999}, {-74.499, 39.999}}))
        + kmlFolder("Sources", kmlPlacemark("DROPPED", "Point", {{-74.5, 40.0}}))
        + kmlFolder("EPTX", kmlPlacemark("DROPPED", "Point", {{-74.5, 40.0}})));
    const KmlVertices vertices = verticesOf(env, kml);
    EXPECT_EQ(vertices.zone, 18);
    EXPECT_TRUE(vertices.hasOtherZones);
    ASSERT_EQ(vertices.sources.size(), 2u);
    // The expected position is forced into zone 18, because all vertices of an import share one
    // zone even when some lie beyond its edge.
    const UtmPosition far = LatLonToUtm(40.0, -71.9, 18);
    EXPECT_EQ(vertices.sources[1].name, "FAR");
    EXPECT_EQ(vertices.sources[1].geometryType, "PT");
    EXPECT_EQ(vertices.sources[1].x, text(far.easting));
    EXPECT_EQ(vertices.sources[1].y, text(far.northing));
    // A closed rectangle gives five vertices: the closing point is kept as number 5, with the
    // position of number 1.
    ASSERT_EQ(vertices.buildings.size(), 5u);
    EXPECT_EQ(vertices.buildings[4].vertex, 5);
    EXPECT_EQ(vertices.buildings[4].x, vertices.buildings[0].x);
    ASSERT_EQ(vertices.boundary.size(), 2u);
    // Vertices are numbered from 1 within their own placemark, so the fence starts again after the
    // building.
    EXPECT_EQ(vertices.boundary[1].vertex, 2);
}

// KML's rule: tuples separated by white space, the values of a tuple by commas, the
// altitude optional.
TEST(KmlImportDialogKml, PairsAndTriplesGiveTheSameVertices)
{
    TestEnvironment env;
    struct Case { const char* coordinates; int vertices; const char* error; };
    // The first two rows hold the same five points, without and with altitudes and with different
    // white space. In the last row the first tuple is good, but the placemark still gives no
    // vertices because the second one fails.
    const Case kCases[] = {
        {"-74.5,40.0 -74.4,40.1 -74.4,40.0 -74.5,40.1 -74.5,40.0", 5, ""},
        {"\n  -74.5,40.0,0\n  -74.4,40.1,12.5\n -74.4,40.0,0 -74.5,40.1,0\t-74.5,40.0,0\n", 5, ""},
        {"-74.5, 40.0, 0 -74.4,40.1", 2, ""}, // blanks beside a comma belong to the tuple
        {"-74.5", 0, "Placemark 'B': '-74.5' is not a longitude,latitude[,altitude] tuple"},
        {"-74.5,40.0,0,1", 0, "Placemark 'B': '-74.5,40.0,0,1' is not a longitude,latitude[,altitude] tuple"},
        {" ", 0, "Placemark 'B': '' holds no latitude and longitude"},
        // The first value that is no number is named, with the tuple it stands in.
        {"-74.5,forty,0", 0,
         "Placemark 'B': the latitude 'forty' of '-74.5,forty,0' is not a valid floating point value"},
        {"abc,def", 0, "Placemark 'B': the longitude 'abc' of 'abc,def' is not a valid floating point value"},
        {"-74.5,40 east,40.1", 0,
         "Placemark 'B': the longitude 'east' of 'east,40.1' is not a valid floating point value"},
    };
    // Vertices of the first case, kept as the reference for the later case with five.
    std::vector<VertexRow> pairs;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.coordinates);
        // Built by hand, since kmlTuples takes numbers and can't write the malformed texts of this
        // table.
        const QByteArray kml = "<kml><Folder><name>BND</name><Placemark><name>B</name><LineString><coordinates>"
            + QByteArray(c.coordinates) + "</coordinates></LineString></Placemark></Folder></kml>";
        QString error;
        const KmlVertices vertices = KmlVerticesOf(readEntries(env, kml, error));
        EXPECT_EQ(vertices.notRead, QString(c.error).isEmpty() ? QStringList() : QStringList{c.error});
        EXPECT_EQ(int(vertices.boundary.size()), c.vertices);
        // Zone 0 means that no vertex was read and so none could set the zone.
        EXPECT_EQ(vertices.zone, c.vertices > 0 ? 18 : 0);
        // True only in the first round, which must therefore be a case that gives vertices.
        if (pairs.empty()) {
            pairs = vertices.boundary;
        } else if (c.vertices == 5) {
            ASSERT_EQ(vertices.boundary.size(), pairs.size());
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                EXPECT_EQ(vertices.boundary[i].x, pairs[i].x);
                EXPECT_EQ(vertices.boundary[i].y, pairs[i].y);
            }
        }
    }
}

// A coordinate off the globe became a position (latitude 95 a northing of 10,555,858 m,
// 1e308 "INF", longitude 720 an easting of 11,292,933 m): its placemark is left out whole,
// named with why, vertices before the bad one included; the placemark before it is read.
// The globe's edges are positions.
TEST(KmlImportDialogKml, CoordinatesOffTheGlobeAreRefused)
{
    TestEnvironment env;
    struct Case { const char* coordinates; const char* error; };
    // 1e309 is too large for a double and nan fails all comparisons, yet both are reported as out
    // of range and not as text that is no number. The message repeats the value as it was written
    // in the file.
    const Case kCases[] = {
        {"-74.5,95", "Placemark 'STACK': the latitude 95 lies outside -90 to 90"},
        {"-74.5,-90.001,0", "Placemark 'STACK': the latitude -90.001 lies outside -90 to 90"},
        {"-74.5,1e308", "Placemark 'STACK': the latitude 1e308 lies outside -90 to 90"},
        {"-74.5,1e309", "Placemark 'STACK': the latitude 1e309 lies outside -90 to 90"},
        {"-74.5,nan", "Placemark 'STACK': the latitude nan lies outside -90 to 90"},
        {"720,40", "Placemark 'STACK': the longitude 720 lies outside -180 to 180"},
        {"-180.5,40", "Placemark 'STACK': the longitude -180.5 lies outside -180 to 180"},
        {"-inf,40", "Placemark 'STACK': the longitude -inf lies outside -180 to 180"},
        {"-74.5,40 -74.5,40.001 720,40",
         "Placemark 'STACK': the longitude 720 lies outside -180 to 180"},
        {"180,90", ""},
        {"-180,-90", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.coordinates);
        // S1 comes first and is valid in each case, so it shows that a refused placemark doesn't
        // stop the import.
        const QByteArray kml = kmlDocument(
            kmlFolder("EPT", kmlPlacemark("S1", "Point", {{-74.5, 40.0}})
                                 + "<Placemark><name>STACK</name><LineString><coordinates>"
                                 + c.coordinates + "</coordinates></LineString></Placemark>"));
        QString error;
        const KmlVertices vertices = KmlVerticesOf(readEntries(env, kml, error));
        const bool isRead = QString(c.error).isEmpty();
        EXPECT_EQ(vertices.notRead, isRead ? QStringList() : QStringList{c.error});
        // front() and back() below need at least one source.
        ASSERT_FALSE(vertices.sources.empty());
        EXPECT_EQ(vertices.sources.front().name, "S1");
        // The last source tells whether STACK was added: if it was left out, S1 is both first and
        // last.
        EXPECT_EQ(vertices.sources.back().name, isRead ? "STACK" : "S1");
        // The zone remains that of S1 even when STACK is read at 180 or -180 degrees, far from
        // zone 18.
        EXPECT_EQ(vertices.zone, 18);
    }
}

TEST(KmlImportDialogKml, APlacemarkNameWithAColonPassesItsRestToTheCoordinates)
{
    TestEnvironment env;
    // The name is cut at its colon and the rest, B, goes in front of the coordinates. The
    // longitude then reads B:-74.5000000, which is no number, so the placemark is refused under
    // its full name. The seven decimals come from kmlTuples.
    const QByteArray kml = kmlDocument(kmlFolder("EPT", kmlPlacemark("A:B", "Point", {{-74.5, 40.0}})));
    QString error;
    const KmlVertices vertices = KmlVerticesOf(readEntries(env, kml, error));
    EXPECT_TRUE(vertices.sources.empty());
    EXPECT_EQ(vertices.notRead, QStringList{"Placemark 'A:B': the longitude 'B:-74.5000000' of "
                                            "'B:-74.5000000,40.0000000,0' is not a valid floating point value"});
}

TEST(KmlImportDialogCore, UtmBackToGeographicAtKnownPositions)
{
    struct Case
    {
        int zone;
        double easting, northing, latitude, longitude;
    };
    // An easting of 500000 is the central meridian itself, 81 W in zone 17; 400000 lies west of it
    // and gives a longitude below -81. A negative northing means south, with no false northing to
    // subtract.
    const Case kCases[] = {
        {17, 500000, 4000000, 36.14471810, -81.00000000},
        {17, 400000, 4000000, 36.13956045, -82.11147803},
        {31, 600000, 4500000, 40.64479965, 4.18269962},
        {31, 600000, -4500000, -40.64479965, 4.18269962}, // south: the mirror of the north
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.northing);
        const GeographicPosition position = UtmToLatLon(c.zone, c.easting, c.northing);
        // 1e-8 degrees is about a millimetre on the ground, matching the eight decimals of the
        // table.
        EXPECT_NEAR(position.latitude, c.latitude, 1e-8);
        EXPECT_NEAR(position.longitude, c.longitude, 1e-8);
    }
}

TEST(KmlImportDialogCore, UtmBackToGeographicAgreesWithGeographicLibAndRoundTrips)
{
    // Takes the first and last zones and two between. Points that the Norway or Svalbard rule
    // would move need no skipping here, since the zone is given to both conversions and never
    // derived from the position.
    for (int zone : {1, 17, 31, 60}) {
        for (double latitude = -79.5; latitude < 84; latitude += 6.5) {
            for (double offset : {-2.9, -1.0, 0.0, 1.7, 2.9}) {
                const double longitude = 6.0 * zone - 183 + offset;
                // The starting position comes from GeographicLib, so an error in the program's own
                // forward conversion can't cancel one in UtmToLatLon.
                const Oracle utm = oracle(latitude, longitude, zone);
                const GeographicPosition back = UtmToLatLon(zone, utm.easting, utm.northing);
                double x = 0;
                double y = 0;
                // The result is projected again so that the error is measured in metres. In
                // degrees one tolerance wouldn't suit all latitudes: at 83 degrees a degree of
                // longitude is only about an eighth as long as at the equator.
                GeographicLib::TransverseMercator::UTM().Forward(6.0 * zone - 183, back.latitude, back.longitude, x, y);
                // Back to the same UTM position within a centimetre.
                EXPECT_LT(std::hypot(x + 500000 - utm.easting, y - utm.northing), 0.01)
                    << "zone " << zone << " latitude " << latitude << " offset " << offset;
            }
        }
    }
}
