#pragma once
// KML texts for the import tests: folders of placemarks with rings, lines and points given
// as longitude,latitude,altitude tuples.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

using LonLat = std::pair<double, double>;

inline QByteArray kmlTuples(const std::vector<LonLat>& points)
{
    QStringList tuples;
    for (const auto& [longitude, latitude] : points) {
        tuples << QString("%1,%2,0").arg(longitude, 0, 'f', 7).arg(latitude, 0, 'f', 7);
    }
    return tuples.join(' ').toLatin1();
}

// element: "LinearRing" (inside a Polygon's outer boundary), "LineString" or "Point".
inline QByteArray kmlPlacemark(const QByteArray& name, const QByteArray& element, const std::vector<LonLat>& points)
{
    const QByteArray coordinates = "<coordinates>" + kmlTuples(points) + "</coordinates>";
    QByteArray geometry = "<" + element + ">" + coordinates + "</" + element + ">";
    if (element == "LinearRing") {
        geometry = "<Polygon><outerBoundaryIs>" + geometry + "</outerBoundaryIs></Polygon>";
    }
    return "<Placemark><name>" + name + "</name>" + geometry + "</Placemark>\n";
}

inline QByteArray kmlFolder(const QByteArray& name, const QByteArray& placemarks)
{
    return "<Folder><name>" + name + "</name>\n" + placemarks + "</Folder>\n";
}

inline QByteArray kmlDocument(const QByteArray& folders)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">"
           "<Document><name>Site</name>\n" + folders + "</Document></kml>\n";
}

// A rectangle of dx by dy degrees from its south-west corner, counter-clockwise or
// clockwise, closed.
inline std::vector<LonLat> kmlRectangle(LonLat corner, double dx, double dy, bool clockwise)
{
    const auto [x, y] = corner;
    if (clockwise) {
        return {{x, y}, {x, y + dy}, {x + dx, y + dy}, {x + dx, y}, {x, y}};
    }
    return {{x, y}, {x + dx, y}, {x + dx, y + dy}, {x, y + dy}, {x, y}};
}
