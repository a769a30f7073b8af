/*
 * Checks the conversion of latitude and longitude to UTM, as numbers from LatLonToUtm and as
 * padded text from VertexToUtmText. Expected values come from two sources: literal texts, and
 * GeographicLib through oracle, whose result distance turns into one error in metres. The tests
 * cover the zone rule, the wrapping of longitudes, a zone imposed by the caller and the refusal of
 * text that is no number. They share no state and can run in any order.
 */
#include "facility/geoform_core.h"

#include <GeographicLib/TransverseMercator.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Expected position in metres. It holds no zone, since the caller of oracle chooses it.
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
    // The central meridian is 6 * zone - 183, so zone 18 gives -75. UTM() already carries the
    // 0.9996 scale but not the false easting, which is why 500000 is added afterwards.
    GeographicLib::TransverseMercator::UTM().Forward(6.0 * zone - 183, latitude, longitude, x, y);
    return {x + 500000, y};
}

double distance(const UtmPosition& position, const Oracle& expected)
{
    return std::hypot(position.easting - expected.easting, position.northing - expected.northing);
}

} // namespace

TEST(GeoformCore, KnownPositionsAsText)
{
    struct Case { const char* latitude; const char* longitude; int zone; const char* easting; const char* northing; };
    // Texts are padded to ten characters and a longer one keeps its digits, as -3754111.95 does
    // with eleven. The last two rows get zones 32 and 33, where plain six-degree strips would give
    // 31 and 32.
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
        // ASSERT ends the test here, because the lines below dereference the optional.
        ASSERT_TRUE(text) << error.toStdString();
        EXPECT_EQ(text->easting, c.easting);
        EXPECT_EQ(text->northing, c.northing);
        EXPECT_EQ(text->zone, c.zone);
    }
}

TEST(GeoformCore, AgreesWithGeographicLibWithinOneMillimetreInEveryZone)
{
    double worst = 0;
    for (int zone = 1; zone <= 60; ++zone) {
        const double centralMeridian = 6.0 * zone - 183;
        for (double latitude = -80; latitude < 84; latitude += 1.75) {
            // Inside the zone's own six degrees, clear of the Norway and Svalbard exceptions.
            for (double offset = -2.99; offset < 3; offset += 0.46) {
                const double longitude = centralMeridian + offset;
                // Near Norway and Svalbard a neighbour's widened zone takes some of these points.
                // They are passed over, since the oracle below projects on this zone's meridian
                // and would differ by kilometres.
                if (UtmZone(latitude, longitude) != zone) {
                    continue;
                }
                const UtmPosition position = LatLonToUtm(latitude, longitude);
                ASSERT_EQ(position.zone, GeographicLib::UTMUPS::StandardZone(latitude, longitude))
                    << latitude << " " << longitude;
                worst = std::max(worst, distance(position, oracle(latitude, longitude, zone)));
            }
        }
    }
    EXPECT_LT(worst, 0.001);
}

TEST(GeoformCore, ZoneExceptionsFollowNorwayAndSvalbard)
{
    // The widened zones reach six degrees from their central meridian, where the truncated
    // series is still good to a millimetre and a half.
    struct Case { double latitude; double longitude; int zone; };
    // Lower limits belong to the exception and upper ones do not: latitude 64.0 is back in zone 31
    // while 63.99 is in 32, and longitude 21.0 starts zone 35 while 20.99 is in 33.
    const Case kCases[] = {
        {60.0, 3.0, 32}, {63.99, 11.99, 32}, {55.99, 5.0, 31}, {64.0, 5.0, 31},
        {72.0, 8.99, 31}, {83.99, 9.0, 33}, {72.0, 20.99, 33}, {78.0, 21.0, 35},
        {78.0, 33.0, 37}, {78.0, 41.99, 37}, {78.0, 42.0, 38}, {84.0, 10.0, 32},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.latitude) + " " + std::to_string(c.longitude));
        const UtmPosition position = LatLonToUtm(c.latitude, c.longitude);
        EXPECT_EQ(position.zone, c.zone);
        // At 84 degrees GeographicLib changes to its polar system and returns no UTM zone to
        // compare with.
        if (c.latitude < 84) {
            EXPECT_EQ(position.zone, GeographicLib::UTMUPS::StandardZone(c.latitude, c.longitude));
        }
        EXPECT_LT(distance(position, oracle(c.latitude, c.longitude, c.zone)), 0.0015);
    }
}

TEST(GeoformCore, LongitudeNormalisedBeforeTheZone)
{
    struct Case { double longitude; int zone; };
    // 190 wraps to -170, ten degrees past the date line and so in zone 2; 359 wraps to -1, in zone
    // 30. Both 180 and -180 count as the western edge, zone 1.
    const Case kCases[] = {{180.0, 1}, {-180.0, 1}, {179.99, 60}, {190.0, 2}, {359.0, 30}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.longitude);
        EXPECT_EQ(LatLonToUtm(10.0, c.longitude).zone, c.zone);
    }
    const UtmPosition wrapped = LatLonToUtm(10.0, 190.0);
    const UtmPosition plain = LatLonToUtm(10.0, -170.0);
    EXPECT_DOUBLE_EQ(wrapped.easting, plain.easting);
    EXPECT_DOUBLE_EQ(wrapped.northing, plain.northing);
}

TEST(GeoformCore, ForcedZoneProjectsOnThatZonesMeridian)
{
    // 68.9 W lies in zone 19; forced into zone 18 it is 6.1 degrees east of 75 W, where the
    // series is still good to a few millimetres.
    const UtmPosition position = LatLonToUtm(45.0, -68.9, 18);
    EXPECT_EQ(position.zone, 18);
    EXPECT_LT(distance(position, oracle(45.0, -68.9, 18)), 0.005);
    // On zone 19's own meridian, 69 W, the easting would be near 508000, so this bound shows that
    // the projection moved along with the zone number.
    EXPECT_GT(position.easting, 900000);
    EXPECT_EQ(LatLonToUtm(45.0, -68.9).zone, 19);
}

TEST(GeoformCore, TextThatIsNoNumberIsRefused)
{
    struct Case { const char* latitude; const char* longitude; const char* error; };
    // The first latitude has a capital letter O for its zero. A decimal comma is refused too, and
    // the message quotes whichever of the two texts failed.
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
    // Blanks around a number and an exponent are accepted: -7.5e1 is -75.
    EXPECT_TRUE(VertexToUtmText(" 40.0 ", "-7.5e1", error));
}
