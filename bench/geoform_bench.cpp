// Times the longitude/latitude to UTM conversion of 1 000 000 points beside GeographicLib's
// transverse Mercator doing the same points.

#include "facility/geoform_core.h"

#include <GeographicLib/TransverseMercator.hpp>

#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

// Converts one list of points twice, first with LatLonToUtm and then with GeographicLib, and
// prints both times and their ratio. Each loop feeds its results into a printed checksum, so the
// conversions cannot be optimised away.
constexpr int kPoints = 1000000;

struct Point
{
    double latitude;
    double longitude;
};

void report(const char* name, double seconds, double peerSeconds)
{
    std::printf("%-32s %8.3f s   peer %8.3f s   ratio %6.2f\n", name, seconds, peerSeconds,
                peerSeconds > 0 ? seconds / peerSeconds : 0.0);
}

} // namespace

int main()
{
    std::vector<Point> points;
    points.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        // Latitudes run from -79 to 83.9 and longitudes from -179 to 178.9, inside the UTM
        // latitude limits.
        points.push_back({-79.0 + (i % 1630) * 0.1, -179.0 + (i % 3580) * 0.1});
    }

    double checksum = 0;
    QElapsedTimer timer;
    timer.start();
    for (const Point& p : points) {
        const UtmPosition position = LatLonToUtm(p.latitude, p.longitude);
        checksum += position.easting + position.northing;
    }
    const double ours = timer.nsecsElapsed() / 1e9;

    const GeographicLib::TransverseMercator& tm = GeographicLib::TransverseMercator::UTM();
    timer.restart();
    for (const Point& p : points) {
        double x = 0;
        double y = 0;
        // Forward needs the zone's central meridian: zone 18 gives 6 x 18 - 183 = -75. The zone
        // lookup is thus part of the peer's time.
        tm.Forward(6.0 * UtmZone(p.latitude, p.longitude) - 183, p.latitude, p.longitude, x, y);
        checksum -= x + y;
    }
    const double peer = timer.nsecsElapsed() / 1e9;

    report("LatLonToUtm 1000000 points", ours, peer);
    std::printf("(checksum %g)\n", checksum);
    return 0;
}
