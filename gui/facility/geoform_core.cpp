/*
 * Converts latitude and longitude in degrees to UTM easting, northing and zone on the WGS84
 * ellipsoid. VertexToUtmText takes typed text, checks both numbers and formats the result of
 * LatLonToUtm, which picks the zone, measures the angle from that zone's central meridian and
 * evaluates the transverse Mercator series. Angles are degrees at the interfaces and radians
 * inside the series.
 */
#include "geoform_core.h"

#include "common/numbertext.h"
#include "projectdb/Stringman.h"

#include <cmath>

namespace {

constexpr double kSemiMajorAxis = 6378137.0; // WGS84, metres
constexpr double kInverseFlattening = 298.257223563;
constexpr double kFlattening = 1.0 / kInverseFlattening;
// The squared eccentricity, 2f - f², about 0.00669438; its powers feed the series, and kEPrime2 is
// the second eccentricity squared.
constexpr double kE2 = 2 * kFlattening - kFlattening * kFlattening;
constexpr double kE4 = kE2 * kE2;
constexpr double kE6 = kE4 * kE2;
constexpr double kEPrime2 = kE2 / (1 - kE2);
constexpr double kScale = 0.9996;
constexpr double kFalseEasting = 500000.0;

const double kPi = 4 * std::atan(1.0);
const double kRadiansPerDegree = kPi / 180;

double normalisedLongitude(double longitude)
{
    // Shifts by whole turns: 190 gives trunc(370 / 360) = 1 and so -170, and 180 becomes -180,
    // which falls in zone 1 rather than in a zone 61.
    return longitude - 360 * std::trunc((longitude + 180) / 360);
}

// Meridian arc from the equator to latitude phi (radians), metres.
double meridianArc(double phi)
{
    return kSemiMajorAxis
        * ((1 - kE2 / 4 - 3 * kE4 / 64 - 5 * kE6 / 256) * phi
           - (3 * kE2 / 8 + 3 * kE4 / 32 + 45 * kE6 / 1024) * std::sin(2 * phi)
           + (15 * kE4 / 256 + 45 * kE6 / 1024) * std::sin(4 * phi)
           - (35 * kE6 / 3072) * std::sin(6 * phi));
}

} // namespace

int UtmZone(double latitude, double longitude)
{
    const double lambda = normalisedLongitude(longitude);
    // The widened zone 32 off south-west Norway: latitude 60, longitude 5 gives 32, where the
    // plain formula gives 31.
    if (latitude >= 56 && latitude < 64 && lambda >= 3 && lambda < 12) {
        return 32;
    }
    // Around Svalbard, zones 32, 34 and 36 are not used and their neighbours are widened;
    // longitude 10 gives 33 instead of 32. Lower bounds belong to a zone, upper bounds to the
    // next.
    if (latitude >= 72 && latitude < 84) {
        if (lambda >= 0 && lambda < 9) {
            return 31;
        }
        if (lambda >= 9 && lambda < 21) {
            return 33;
        }
        if (lambda >= 21 && lambda < 33) {
            return 35;
        }
        if (lambda >= 33 && lambda < 42) {
            return 37;
        }
    }
    // Zones are 6 degrees wide and start at -180: longitude 13.4 gives 199.4 / 6 = 33.2, so zone
    // 33.
    return int(std::trunc((lambda + 186) / 6));
}

UtmPosition LatLonToUtm(double latitude, double longitude, std::optional<int> forcedZone)
{
    // A forced zone keeps points on both sides of a zone edge in one grid.
    const int zone = forcedZone.value_or(UtmZone(latitude, longitude));
    // Zone 33 gives 6 * 33 - 183 = 15 degrees. A point on this meridian has a = 0 and so an
    // easting of exactly 500000.
    const double centralMeridian = (6.0 * zone - 183) * kRadiansPerDegree;
    const double phi = latitude * kRadiansPerDegree;
    const double lambda = normalisedLongitude(longitude) * kRadiansPerDegree;

    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    const double n = kSemiMajorAxis / std::sqrt(1 - kE2 * sinPhi * sinPhi);
    const double t = tanPhi * tanPhi;
    const double c = kEPrime2 * cosPhi * cosPhi;
    const double a = cosPhi * (lambda - centralMeridian);
    const double a2 = a * a;
    const double a3 = a2 * a;
    const double a4 = a2 * a2;

    UtmPosition position;
    position.zone = zone;
    position.easting = kScale * n
            * (a + (1 - t + c) * a3 / 6 + (5 - 18 * t + t * t + 72 * c - 58 * kEPrime2) * a4 * a / 120)
        + kFalseEasting;
    // Measured from the equator with no offset added, so southern latitudes give negative
    // northings.
    position.northing = kScale
        * (meridianArc(phi)
           + n * tanPhi
               * (a2 / 2 + (5 - t + 9 * c + 4 * c * c) * a4 / 24
                  + (61 - 58 * t + t * t + 600 * c - 330 * kEPrime2) * a4 * a2 / 720));
    return position;
}

std::optional<double> decimalNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!IsValidOfType(trimmed, "float")) {
        return std::nullopt;
    }
    return trimmed.toDouble();
}

std::optional<UtmText> VertexToUtmText(const QString& latitude, const QString& longitude,
                                       QString& error, std::optional<int> forcedZone)
{
    for (const QString* text : {&latitude, &longitude}) {
        // Both texts are checked before either is converted, so the dereferences below always find
        // a value; the first bad text, latitude before longitude, is the one named in error.
        if (!decimalNumber(*text)) {
            error = "'" + *text + "' is not a valid floating point value";
            return std::nullopt;
        }
    }
    const UtmPosition position = LatLonToUtm(*decimalNumber(latitude), *decimalNumber(longitude), forcedZone);
    return UtmText{Format("%10.2f", {position.easting}), Format("%10.2f", {position.northing}), position.zone};
}
