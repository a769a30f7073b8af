// Times the longitude/latitude to UTM conversion of 1 000 000 points beside GeographicLib's
// transverse Mercator doing the same points, and the import of a KML file of 10 000 vertices
// (read, converted, turned into model sources) beside a bare XML pass that converts the same
// coordinates with GeographicLib.

#include "facility/kmlimportdialog_core.h"

#include <GeographicLib/TransverseMercator.hpp>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Runs two independent comparisons, both through report: a bulk conversion of points held in
// memory, and the import of a generated KML site from disk. In the second, the text is built and
// stored before the clock starts; the importer then goes from file to model sources, while
// bareKmlPass only parses and converts. The vertex counts printed after the times show whether
// both sides handled the same amount of data.
constexpr int kPoints = 1000000;
constexpr int kPolygons = 400;
constexpr int kRingVertices = 25; // 400 rings of 25 vertices: 10 000 vertices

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

// A site of kPolygons rings in the sources folder, each closed ring of kRingVertices.
QByteArray siteKml()
{
    QByteArray kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">"
                     "<Document><Folder><name>EPT</name>\n";
    for (int ring = 0; ring < kPolygons; ++ring) {
        kml += "<Placemark><name>P" + QByteArray::number(ring) + "</name><Polygon><outerBoundaryIs><LinearRing>"
               "<coordinates>";
        for (int i = 0; i < kRingVertices; ++i) {
            // The remainder makes vertex 24 repeat vertex 0 exactly, so the ring closes; the 24
            // distinct vertices lie 15 degrees apart.
            const double angle = 6.283185307 * (i % (kRingVertices - 1)) / (kRingVertices - 1);
            // Rings stand twenty to a row, 0.001 degrees apart: ring 45 has column 5 and row 2, so
            // its centre is -74.495, 40.002. The half-widths of 0.0003 and 0.0002 keep neighbours
            // from touching. KML wants longitude before latitude, and the blank after the height
            // separates the vertices.
            kml += QByteArray::number(-74.5 + 0.001 * (ring % 20) + 0.0003 * std::cos(angle), 'f', 7) + ","
                 + QByteArray::number(40.0 + 0.001 * (ring / 20) + 0.0002 * std::sin(angle), 'f', 7) + ",0 ";
        }
        kml += "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>\n";
    }
    return kml + "</Folder></Document></kml>\n";
}

void benchUtm()
{
    std::vector<Point> points;
    points.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        // The remainders wrap, so latitude stays between -79 and 83.9 and longitude between -179
        // and 178.9 however many points are asked for.
        points.push_back({-79.0 + (i % 1630) * 0.1, -179.0 + (i % 3580) * 0.1});
    }

    double checksum = 0;
    QElapsedTimer timer;
    timer.start();
    for (const Point& p : points) {
        const UtmPosition position = LatLonToUtm(p.latitude, p.longitude);
        // Summing the results keeps the loop from being optimised away. The peer's sum is
        // subtracted later, but its x is measured from the central meridian without UTM's false
        // easting, so the printed checksum is not expected to come near zero.
        checksum += position.easting + position.northing;
    }
    const double ours = timer.nsecsElapsed() / 1e9;

    const GeographicLib::TransverseMercator& tm = GeographicLib::TransverseMercator::UTM();
    timer.restart();
    for (const Point& p : points) {
        double x = 0;
        double y = 0;
        tm.Forward(6.0 * UtmZone(p.latitude, p.longitude) - 183, p.latitude, p.longitude, x, y);
        checksum -= x + y;
    }
    const double peer = timer.nsecsElapsed() / 1e9;

    report("LatLonToUtm 1000000 points", ours, peer);
    std::printf("(checksum %g)\n", checksum);
}

// The peer: one XML pass that splits every coordinates text and converts its vertices.
int bareKmlPass(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const GeographicLib::TransverseMercator& tm = GeographicLib::TransverseMercator::UTM();
    QXmlStreamReader reader(&file);
    int vertices = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"coordinates") {
            continue;
        }
        // Static, so the pattern is built once and not for each of the 400 coordinate lists.
        static const QRegularExpression kSeparators("[\\s,]+");
        const QStringList values = reader.readElementText().split(kSeparators, Qt::SkipEmptyParts);
        // Values come as longitude, latitude, height, hence the step of three. The bound checks i
        // + 1 because the latitude is read as well; a trailing lone number is passed over.
        for (qsizetype i = 0; i + 1 < values.size(); i += 3) {
            double x = 0;
            double y = 0;
            // The meridian can be fixed because the generated site lies between about -74.50 and
            // -74.48, all within zone 18. Forward takes latitude first, the reverse of the order
            // in the file.
            tm.Forward(-75, values[i + 1].toDouble(), values[i].toDouble(), x, y);
            ++vertices;
        }
    }
    return vertices;
}

void benchKmlImport()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("site.kml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(siteKml()) < 0) {
        std::printf("cannot write %s\n", qPrintable(path));
        return;
    }
    // Writes out buffered data before the clock starts, since both the importer and the peer open
    // the file again by its path.
    file.close();

    QElapsedTimer timer;
    timer.start();
    std::vector<KmlEntry> entries;
    QString error;
    const bool isRead = ReadKmlEntries(path, entries, error);
    const KmlVertices vertices = KmlVerticesOf(entries);
    // The last of the three steps inside the importer's time; the peer has nothing that
    // corresponds to it.
    const std::vector<ModelSourceRow> sources = BuildModelSources(vertices.sources);
    const double ours = timer.nsecsElapsed() / 1e9;

    timer.restart();
    const int peerVertices = bareKmlPass(path);
    const double peer = timer.nsecsElapsed() / 1e9;

    report("KML import 10000 vertices", ours, peer);
    std::printf("(%s: %zu vertices, %zu sources; peer %d vertices)\n", isRead ? "read" : qPrintable(error),
                vertices.sources.size(), sources.size(), peerVertices);
}

} // namespace

int main()
{
    benchUtm();
    benchKmlImport();
    return 0;
}
