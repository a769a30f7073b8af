#pragma once
// Geographic positions (WGS84 latitude and longitude, decimal degrees) as UTM easting and
// northing in metres, with the zone, for the KML import and the plots.

#include <QString>

#include <optional>

struct UtmPosition
{
    double northing = 0; // metres; negative south of the equator (no false northing)
    double easting = 0;  // metres, with the false easting of 500 000 m
    int zone = 0;
};

// The UTM zone of a position: six-degree zones with the Norway and Svalbard exceptions.
int UtmZone(double latitude, double longitude);

// Transverse Mercator series on WGS84 (k0 0.9996). With forcedZone the position is projected
// on that zone's central meridian instead of its own zone's, so one import stays in one zone.
UtmPosition LatLonToUtm(double latitude, double longitude, std::optional<int> forcedZone = {});

struct UtmText
{
    QString easting;  // "%10.2f"
    QString northing; // "%10.2f"
    int zone = 0;
};

// Converts a vertex given as texts. No value, with the conversion message in error, when a
// text is not a number.
std::optional<UtmText> VertexToUtmText(const QString& latitude, const QString& longitude,
                                       QString& error, std::optional<int> forcedZone = {});

// A decimal number with '.' as separator (blanks around it allowed), as KML writes them.
std::optional<double> decimalNumber(const QString& text);
