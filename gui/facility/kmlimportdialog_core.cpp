/*
 * Turns a KML file into UTM vertices for sources, buildings and boundary, and words the message on
 * what was left out. ReadKmlEntries streams the XML through KmlWalk, which records one entry per
 * coordinates element; KmlVerticesOf then chooses the table by folder name, checks the tuples and
 * projects them. Entries must stay in file order, since the first accepted placemark fixes the
 * zone for all later ones and neighbouring entries form one placemark. The projection functions
 * use angles in degrees outside and radians inside, and are independent of the KML code.
 */
#include "kmlimportdialog_core.h"

#include "buildings/receptorfile.h"
#include "common/numbertext.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSemiMajorAxis = 6378137.0; // WGS84, metres
constexpr double kInverseFlattening = 298.257223563;
constexpr double kFlattening = 1.0 / kInverseFlattening;
// Square of the first eccentricity, from the flattening, about 0.00669438. The series below are
// written in its powers.
constexpr double kE2 = 2 * kFlattening - kFlattening * kFlattening;
constexpr double kE4 = kE2 * kE2;
constexpr double kE6 = kE4 * kE2;
// Square of the second eccentricity, about 0.0067395.
constexpr double kEPrime2 = kE2 / (1 - kE2);
constexpr double kScale = 0.9996;
// Keeps eastings positive west of the central meridian, which itself lies at 500 000.
constexpr double kFalseEasting = 500000.0;

const double kPi = 4 * std::atan(1.0);
const double kRadiansPerDegree = kPi / 180;

// Brings a longitude of -180 or more into the range from -180 up to, but not including, 180: 190
// becomes 190 - 360 = -170, and 180 becomes -180.
double normalisedLongitude(double longitude)
{
    return longitude - 360 * std::trunc((longitude + 180) / 360);
}

// Meridian arc from the equator to latitude phi (radians), metres.
double meridianArc(double phi)
{
    // Each term changes sign with phi, so a southern latitude gives a negative arc and with it the
    // negative northing that UtmPosition promises. At the equator the arc is 0.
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
    // The exception for south-western Norway: latitude 60, longitude 5 gives 32, where the plain
    // rule would give 31.
    if (latitude >= 56 && latitude < 64 && lambda >= 3 && lambda < 12) {
        return 32;
    }
    // Around Svalbard the zones 32, 34 and 36 are not used and their neighbours are widened.
    // Longitudes outside 0 to 42 fall through to the plain rule.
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
    // Longitude 9 gives 195 / 6 = 32.5, so zone 32; -180 gives zone 1. An input of 180 has been
    // turned into -180 by now, otherwise it would give a zone 61.
    return int(std::trunc((lambda + 186) / 6));
}

UtmPosition LatLonToUtm(double latitude, double longitude, std::optional<int> forcedZone)
{
    const int zone = forcedZone.value_or(UtmZone(latitude, longitude));
    // The middle of the six-degree zone: zone 32 gives 192 - 183 = 9 degrees east. The widened
    // zones keep this same meridian.
    const double centralMeridian = (6.0 * zone - 183) * kRadiansPerDegree;
    const double phi = latitude * kRadiansPerDegree;
    const double lambda = normalisedLongitude(longitude) * kRadiansPerDegree;

    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    // Radius of curvature across the meridian at this latitude, in metres.
    const double n = kSemiMajorAxis / std::sqrt(1 - kE2 * sinPhi * sinPhi);
    const double t = tanPhi * tanPhi;
    const double c = kEPrime2 * cosPhi * cosPhi;
    // The distance from the central meridian as an angle, shortened by the latitude. Both results
    // are power series in it, so they lose accuracy the farther a forced zone lies from the
    // position.
    const double a = cosPhi * (lambda - centralMeridian);
    const double a2 = a * a;
    const double a3 = a2 * a;
    const double a4 = a2 * a2;

    UtmPosition position;
    position.zone = zone;
    // On the central meridian a is 0 and the easting is exactly 500 000.
    position.easting = kScale * n
            * (a + (1 - t + c) * a3 / 6 + (5 - 18 * t + t * t + 72 * c - 58 * kEPrime2) * a4 * a / 120)
        + kFalseEasting;
    // The scaled meridian arc, plus a correction in even powers of a, so points equally far east
    // and west of the meridian get the same northing.
    position.northing = kScale
        * (meridianArc(phi)
           + n * tanPhi
               * (a2 / 2 + (5 - t + 9 * c + 4 * c * c) * a4 / 24
                  + (61 - 58 * t + t * t + 600 * c - 330 * kEPrime2) * a4 * a2 / 720));
    return position;
}

// The reverse of LatLonToUtm, in degrees. The northing must be in the same form, negative south of
// the equator; one with a false northing added would be read as a place farther north. The zone
// serves only to find the central meridian.
GeographicPosition UtmToLatLon(int zone, double easting, double northing)
{
    const double e1 = (1 - std::sqrt(1 - kE2)) / (1 + std::sqrt(1 - kE2));
    // The northing without scale, divided by the factor that phi has in meridianArc. The two
    // expressions must stay equal, or the way there and back would not meet.
    const double mu = northing / kScale / (kSemiMajorAxis * (1 - kE2 / 4 - 3 * kE4 / 64 - 5 * kE6 / 256));
    // The latitude on the central meridian whose arc has this length; the curvature values below
    // are taken there, and the series in d then correct for the distance from the meridian.
    const double phi1 = mu + (3 * e1 / 2 - 27 * std::pow(e1, 3) / 32) * std::sin(2 * mu)
        + (21 * e1 * e1 / 16 - 55 * std::pow(e1, 4) / 32) * std::sin(4 * mu)
        + (151 * std::pow(e1, 3) / 96) * std::sin(6 * mu);
    const double sinPhi1 = std::sin(phi1);
    const double cosPhi1 = std::cos(phi1);
    const double tanPhi1 = std::tan(phi1);
    const double w = 1 - kE2 * sinPhi1 * sinPhi1;
    const double n1 = kSemiMajorAxis / std::sqrt(w);
    const double t1 = tanPhi1 * tanPhi1;
    const double c1 = kEPrime2 * cosPhi1 * cosPhi1;
    const double r1 = kSemiMajorAxis * (1 - kE2) / std::pow(w, 1.5);
    // Distance from the central meridian as a fraction of the radius; 0 for an easting of 500 000,
    // in which case the latitude is phi1 itself.
    const double d = (easting - kFalseEasting) / (n1 * kScale);
    const double d2 = d * d;
    const double d4 = d2 * d2;

    GeographicPosition position;
    position.latitude = (phi1
                         - (n1 * tanPhi1 / r1)
                             * (d2 / 2 - (5 + 3 * t1 + 10 * c1 - 4 * c1 * c1 - 9 * kEPrime2) * d4 / 24
                                + (61 + 90 * t1 + 298 * c1 + 45 * t1 * t1 - 252 * kEPrime2 - 3 * c1 * c1) * d4
                                    * d2 / 720))
        / kRadiansPerDegree;
    // The series is in radians and is converted before the central meridian, already in degrees,
    // is added.
    position.longitude = (d - (1 + 2 * t1 + c1) * d2 * d / 6
                          + (5 - 2 * c1 + 28 * t1 - 3 * c1 * c1 + 8 * kEPrime2 + 24 * t1 * t1) * d4 * d / 120)
            / cosPhi1 / kRadiansPerDegree
        + (6.0 * zone - 183);
    return position;
}

std::optional<UtmText> VertexToUtmText(const QString& latitude, const QString& longitude,
                                       QString& error, std::optional<int> forcedZone)
{
    // Both texts are tested first, latitude before longitude, so the dereferences after the loop
    // have a value and the message names the first bad one.
    for (const QString* text : {&latitude, &longitude}) {
        if (!readNumber(*text)) {
            error = "'" + *text + "' is not a valid floating point value";
            return std::nullopt;
        }
    }
    const UtmPosition position = LatLonToUtm(*readNumber(latitude), *readNumber(longitude), forcedZone);
    // The width of 10 pads shorter numbers: an easting of 500000 becomes " 500000.00" with a
    // leading blank, which code comparing or joining these texts has to expect.
    return UtmText{Format("%10.2f", {position.easting}), Format("%10.2f", {position.northing}), position.zone};
}

namespace {

// The tuples of a KML coordinate list: tuples are separated by white space, the values of a
// tuple (longitude, latitude and an optional altitude) by commas. Blanks written beside a
// comma are taken as part of the tuple.
QStringList coordinateTuples(const QString& text)
{
    static const QRegularExpression kCommaBlanks("\\s*,\\s*");
    static const QRegularExpression kBlanks("\\s+");
    // The commas are tidied before the split: "7.1, 50.2 7.2,50.3" would otherwise fall into three
    // parts instead of two tuples. Skipping empty parts drops the line breaks usually found at
    // both ends of the list.
    return QString(text).replace(kCommaBlanks, ",").split(kBlanks, Qt::SkipEmptyParts);
}

// Keeps, between calls, the open folders, the current placemark and the last geometry, since a
// coordinates element carries none of these itself. It needs the start and end elements in file
// order, and the vector it writes to must outlive it.
class KmlWalk
{
public:
    explicit KmlWalk(std::vector<KmlEntry>& entries) : entries(entries) {}

    // The element at hand is a start element: handles it (and, for a text element, reads
    // its text, which leaves the reader on its end).
    void handle(QXmlStreamReader& reader)
    {
        const QStringView name = reader.qualifiedName();
        if (name == u"Folder") {
            // An empty name is pushed at once and filled in when the name element comes, so a
            // folder without a name still has a place that its end element can remove.
            folders.push_back({});
            container = name.toString();
        } else if (name == u"Placemark") {
            container = name.toString();
            // Cleared so that a placemark without a name does not take over that of the one
            // before.
            placemark.clear();
            // Names may repeat in a file; this number is what separates one placemark from the
            // next in KmlVerticesOf.
            ++placemarkNumber;
        } else if (name == u"name") {
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            // A name outside folders and placemarks, such as the document's own, finds container
            // empty and is dropped.
            if (container == "Folder" && !folders.empty()) {
                folders.back() = text;
            } else if (container == "Placemark") {
                placemark = text;
            }
        } else if (name == u"LinearRing") {
            // The geometry stays set until another geometry element starts, so the outer and inner
            // rings of a polygon are both "PL".
            geometry = "PL";
        } else if (name == u"LineString") {
            geometry = "LS";
        } else if (name == u"Point") {
            geometry = "PT";
        } else if (name == u"coordinates") {
            // A polygon with a hole gives two entries with the same placemark number. Only the
            // innermost folder is recorded: a placemark in a folder inside EPT is filed under that
            // inner folder's name.
            entries.push_back({folders.empty() ? QString() : folders.back(), geometry, placemark,
                               reader.readElementText(QXmlStreamReader::IncludeChildElements), placemarkNumber});
        }
    }

    // The element at hand is an end element: a placemark after a folder's end lies in the
    // folder around it, or in none.
    void leave(const QXmlStreamReader& reader)
    {
        const QStringView name = reader.qualifiedName();
        if (name == u"Folder" && !folders.empty()) {
            folders.pop_back();
        }
        if (name == u"Folder" || name == u"Placemark") {
            // After a nested element closes, a following name belongs to the folder around it and
            // must not be taken for the closed placemark's.
            container = folders.empty() ? QString() : QString("Folder");
        }
    }

private:
    std::vector<KmlEntry>& entries;
    QString container;
    std::vector<QString> folders; // the folders around the element at hand, innermost last
    QString geometry;
    QString placemark;
    int placemarkNumber = 0;
};

bool isImportedFolder(const QString& folder)
{
    // Must list the same names as tableOf. A name known only there would be imported and also
    // reported as left out; one known only here would be neither.
    return folder == "EPT" || folder == "BLD" || folder == "BND";
}

// The pointer refers into vertices and is valid only as long as that object stays in place. Null
// means the folder is not imported; names must match exactly, including case.
std::vector<VertexRow>* tableOf(KmlVertices& vertices, const QString& folder)
{
    if (folder == "EPT") {
        return &vertices.sources;
    }
    if (folder == "BLD") {
        return &vertices.buildings;
    }
    if (folder == "BND") {
        return &vertices.boundary;
    }
    return nullptr;
}

// The entry's label, cut as the geometry entry text "folder:type:name:coordinates" always
// was: the name ends at its first colon and the rest belongs to the coordinates.
std::pair<QString, QString> nameAndCoordinates(const KmlEntry& entry)
{
    // The added colon ensures that one is always found. For a placemark without a name it stands
    // at position 0, which gives an empty name and the full coordinates.
    const QString rest = entry.placemarkName + ':' + entry.coordinates;
    const qsizetype colon = rest.indexOf(':');
    return {rest.left(colon), rest.mid(colon + 1)};
}

// Lines of a message, the first 20 and how many more.
QString listed(QStringList lines)
{
    constexpr qsizetype kListed = 20;
    // With 23 lines the first 20 are kept and "and 3 more" follows; with 20 or fewer nothing is
    // cut.
    if (const qsizetype more = lines.size() - kListed; more > 0) {
        lines = lines.mid(0, kListed) << QString("and %1 more").arg(more);
    }
    return lines.join('\n');
}

// Why a tuple's longitude and latitude give no vertex, the first bad one in the tuple's
// order named: no number, or a number off the globe (or beyond any double, which QLocale
// reads as infinity and no number), which would become a position thousands of kilometres
// away, or "INF". Empty when both are numbers on the globe.
QString coordinateProblem(const QString& placemark, const QString& tuple, const QString& longitude,
                          const QString& latitude)
{
    struct Bound
    {
        const char* what;
        QString text;
        double limit;
    };
    const Bound kBounds[] = {{"longitude", longitude.trimmed(), 180}, {"latitude", latitude.trimmed(), 90}};
    for (const Bound& bound : kBounds) {
        bool isNumber = false;
        const double value = QLocale::c().toDouble(bound.text, &isNumber);
        // The range is tested before the number check, so that 1e999, which is read as infinity
        // but not as a number, is reported as out of range. The negated comparison would also
        // catch a NaN. The limits themselves are accepted: longitude 180 passes, latitude 95 does
        // not.
        if ((isNumber || std::isinf(value)) && !(std::fabs(value) <= bound.limit)) {
            return QString("Placemark '%1': the %2 %3 lies outside -%4 to %4")
                .arg(placemark, bound.what, bound.text)
                .arg(bound.limit);
        }
        if (!readNumber(bound.text)) {
            return QString("Placemark '%1': the %2 '%3' of '%4' is not a valid floating point value")
                .arg(placemark, bound.what, bound.text, tuple);
        }
    }
    return {};
}

} // namespace

bool ReadKmlEntries(const QString& path, std::vector<KmlEntry>& entries, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "Cannot read " + path + ": " + file.errorString();
        return false;
    }
    QXmlStreamReader reader(&file);
    // Filled in place of the caller's vector, which is replaced only after the whole file was
    // read; a file that breaks off halfway leaves entries unchanged.
    std::vector<KmlEntry> read;
    KmlWalk walk(read);
    bool isKml = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            walk.leave(reader);
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        // The first start element is the root and decides whether this is KML at all; later
        // elements pass without this test.
        if (!isKml) {
            isKml = reader.name() == u"kml";
            if (!isKml) {
                error = path + " is not a KML file";
                return false;
            }
        }
        walk.handle(reader);
    }
    // Malformed or truncated XML ends the loop above as a reader error, so it is noticed only
    // here, after some entries may already have been gathered in read.
    if (reader.hasError() || !isKml) {
        error = reader.hasError()
            ? QString("%1 is not a readable KML file: %2 (line %3)").arg(path, reader.errorString()).arg(reader.lineNumber())
            : path + " is not a KML file";
        return false;
    }
    entries = std::move(read);
    return true;
}

namespace {

// The vertices of one coordinates element, in zone (the zone of the first vertex when none is
// set yet); why it cannot be read when a tuple is no vertex, empty when every tuple is one.
QString entryVertices(const KmlEntry& entry, std::optional<int>& zone, bool& hasOtherZones,
                      std::vector<VertexRow>& rows)
{
    const auto [name, coordinates] = nameAndCoordinates(entry);
    // Named as the file names it, colon and all.
    const QString placemark = "Placemark '" + entry.placemarkName + "': ";
    const QStringList tuples = coordinateTuples(coordinates);
    if (tuples.isEmpty()) {
        return placemark + "'" + coordinates.trimmed() + "' holds no latitude and longitude";
    }
    for (qsizetype i = 0; i < tuples.size(); ++i) {
        const QStringList values = tuples[i].split(',');
        // An altitude is allowed but neither checked nor used: "7.1,50.2,120" gives the same
        // vertex as "7.1,50.2".
        if (values.size() < 2 || values.size() > 3) {
            return placemark + "'" + tuples[i] + "' is not a longitude,latitude[,altitude] tuple";
        }
        // KML writes the longitude first, while the conversion takes the latitude first.
        const QString& latitude = values[1];
        const QString& longitude = values[0];
        if (const QString problem = coordinateProblem(entry.placemarkName, tuples[i], longitude, latitude);
            !problem.isEmpty()) {
            return problem;
        }
        QString error;
        const std::optional<UtmText> utm = VertexToUtmText(latitude, longitude, error, zone);
        if (!utm) {
            return placemark + error;
        }
        // The first vertex was projected in its own zone, which now holds for the rest. A later
        // vertex of another zone is still kept, in the common zone, and only sets the flag.
        if (!zone) {
            zone = utm->zone;
        } else if (UtmZone(*readNumber(latitude), *readNumber(longitude)) != *zone) {
            hasOtherZones = true;
        }
        // Numbering starts again at 1 for each coordinates element. Vertices added before a bad
        // tuple stay in rows, so the caller must discard them when an error is returned.
        rows.push_back({entry.geometryType, name, int(i) + 1, utm->easting, utm->northing});
    }
    return {};
}

} // namespace

KmlVertices KmlVerticesOf(const std::vector<KmlEntry>& entries)
{
    KmlVertices result;
    std::optional<int> zone;
    std::size_t first = 0;
    while (first < entries.size()) {
        // The coordinates of one placemark (the rings of a polygon) are read whole or not at all.
        std::size_t end = first + 1;
        // Gathers neighbouring entries with the same placemark number and folder. The group always
        // holds at least the entry at first, so the outer loop moves on.
        while (end < entries.size() && entries[end].placemark == entries[first].placemark
               && entries[end].folder == entries[first].folder) {
            ++end;
        }
        std::vector<VertexRow>* table = tableOf(result, entries[first].folder);
        // Zone, flag and rows are worked on as copies and taken over only when the whole placemark
        // was read. Otherwise a rejected first placemark could fix the zone for all the others.
        std::optional<int> placemarkZone = zone;
        bool hasOtherZones = result.hasOtherZones;
        std::vector<VertexRow> rows;
        QString error;
        // Stops at the first error, so a placemark adds at most one message. For a folder that is
        // not imported table is null and nothing is read; kmlPlacemarksNotReadText reports those
        // from the entries.
        for (std::size_t i = first; table && i < end && error.isEmpty(); ++i) {
            error = entryVertices(entries[i], placemarkZone, hasOtherZones, rows);
        }
        if (!error.isEmpty()) {
            result.notRead << error;
        } else if (table) {
            table->insert(table->end(), rows.begin(), rows.end());
            zone = placemarkZone;
            result.hasOtherZones = hasOtherZones;
        }
        first = end;
    }
    // 0 says that no vertex was accepted; real zones start at 1.
    result.zone = zone.value_or(0);
    return result;
}

// Returns an empty text when everything was imported, which the dialog takes as nothing to show.
// The entries supply what lay outside the three folders, and vertices what was inside them but
// could not be read.
QString kmlPlacemarksNotReadText(const QString& path, const std::vector<KmlEntry>& entries,
                                 const KmlVertices& vertices)
{
    const QString file = QFileInfo(path).fileName();
    if (entries.empty()) {
        return "Nothing was imported: " + file + " holds no placemark coordinates.";
    }
    // One line per placemark and folder: the rings of a polygon are entries of their own.
    QStringList outsideFolders;
    for (const KmlEntry& entry : entries) {
        if (isImportedFolder(entry.folder)) {
            continue;
        }
        const QString name = nameAndCoordinates(entry).first;
        const QString line = (name.isEmpty() ? QString("a placemark without a name") : "\"" + name + "\"")
            + (entry.folder.isEmpty() ? QString(", in no folder") : ", in folder \"" + entry.folder + "\"");
        // Equal lines are listed once, so several unnamed placemarks in the same folder share one
        // line.
        if (!outsideFolders.contains(line)) {
            outsideFolders << line;
        }
    }
    if (outsideFolders.isEmpty() && vertices.notRead.isEmpty()) {
        return {};
    }
    // Decides between "some" and "nothing" by the vertices actually held, not by the number of
    // messages.
    const bool isAnyRead = !vertices.sources.empty() || !vertices.buildings.empty() || !vertices.boundary.empty();
    const QString lead = isAnyRead ? "Some placemarks of " + file + " were not imported"
                                   : "Nothing was imported from " + file;
    const QString folders = "the import reads only placemarks in folders named EPT (model sources), BLD (buildings) "
                            "and BND (facility boundary)";
    // With no unreadable placemark the folder rule is the only reason and follows the lead
    // directly; otherwise the individual problems come first and the rule is added only if it
    // applied as well.
    if (vertices.notRead.isEmpty()) {
        return lead + ": " + folders + ". Not read:\n" + listed(outsideFolders);
    }
    return lead + ":\n" + listed(vertices.notRead)
        + (outsideFolders.isEmpty() ? QString() : "\nAlso not read, as " + folders + ":\n" + listed(outsideFolders));
}
