#pragma once
// Geographic positions (WGS84 latitude and longitude, decimal degrees) as UTM easting and
// northing in metres, with the zone, for the KML import and the plots.

#include "buildings/buildingfile.h"

#include <QString>
#include <QVector>

#include <optional>
#include <vector>

class RunBase;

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

struct GeographicPosition
{
    double latitude = 0;  // decimal degrees
    double longitude = 0; // decimal degrees, not wrapped into -180..180
};

// The inverse: a UTM position of the zone (same ellipsoid, scale and false easting, no
// false northing, so a negative northing lies south of the equator) as latitude and
// longitude. No range or zone check.
GeographicPosition UtmToLatLon(int zone, double easting, double northing);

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

// One "coordinates" element of a KML file with the labels in force where it stands: the
// folder and placemark named last and the kind of geometry entered last ("PL" ring, "LS"
// line, "PT" point).
struct KmlEntry
{
    QString folder;
    QString geometryType;
    QString placemarkName;
    QString coordinates;
    int placemark = 0; // the placemark entered last, counted from 1 in file order; 0 for none
};

// Walks a KML file depth first. False, with a message naming the file, when it cannot be
// read, is not well-formed XML or is not a KML document.
bool ReadKmlEntries(const QString& path, std::vector<KmlEntry>& entries, QString& error);

// One vertex row of the vertex tables: X easting and Y northing as "%10.2f" texts.
struct VertexRow
{
    QString geometryType; // sources only
    QString name;         // sources and buildings
    int vertex = 0;       // from 1 within its geometry
    QString x;
    QString y;
};

// The vertices of the folders "EPT" (sources), "BLD" (buildings) and "BND" (boundary), in
// the UTM zone of the first vertex; entries of other folders are dropped.
struct KmlVertices
{
    std::vector<VertexRow> sources;
    std::vector<VertexRow> buildings;
    std::vector<VertexRow> boundary;
    int zone = 0;
    bool hasOtherZones = false; // some vertex lies in another zone than the first
    // The placemarks of those folders left out, each named with why ("Placemark 'KBAD': 'def'
    // is not a valid floating point value").
    QStringList notRead;
};

// Each coordinate tuple is a vertex: longitude,latitude with or without an altitude. A
// placemark with a coordinate that is not a number or lies off the globe (latitude outside
// -90 to 90, longitude outside -180 to 180, or not finite), or a tuple of fewer than two or
// more than three values, is left out whole and named in notRead; every other placemark is
// read, in the zone of the first vertex read.
KmlVertices KmlVerticesOf(const std::vector<KmlEntry>& entries);

// The placemarks of a file that the import did not read: those its folders' placemarks left
// out (vertices.notRead), with why, and those in other folders, with the folder each lies in
// and the folders the import reads. Empty when it read them all.
QString kmlPlacemarksNotReadText(const QString& path, const std::vector<KmlEntry>& entries,
                                 const KmlVertices& vertices);

// One row of the model-source table; cells the type does not use stay empty.
struct ModelSourceRow
{
    QString type;
    QString id;
    QString x;
    QString y;
    QString xEnd;
    QString yEnd;
    QString xLength;
    QString yLength;
    QString rotation;
    QString vertices; // "x y " per vertex of a polygon, ring closure left out
};

// The model sources of the source vertices: a point per single-vertex point, a line per
// segment of a line string, an AREA per rectangular ring of five vertices and an AREAPOLY
// per other ring. Consecutive rows of one name make one geometry.
std::vector<ModelSourceRow> BuildModelSources(const std::vector<VertexRow>& sources);

// The buildings of the building vertices: consecutive rows of one name make a tier whose
// last row closes the ring; names with "_T" name the tiers of one building (the text before
// "_T" its name). Base elevation 0, tier height 10 m.
QVector<Building> BuildingsOf(const std::vector<VertexRow>& rows);

// "Save Boundary File": the boundary vertices as the run's boundary file rec\<id>bnd.bnd,
// after the questions. Messages are shown; true when written.
bool SaveBoundaryFile(const QString& projectDir, const QString& runId,
                      const std::vector<VertexRow>& boundary);

// "Save Building File": the buildings as the run's building definition file, the old one
// kept as its backup. True when written.
bool SaveBuildingFile(const QString& projectDir, const QString& runId,
                      const std::vector<VertexRow>& buildings);

// "Update Run Data": inserts or updates one source of the run per row with an id, and the
// vertices of polygons, all in one transaction after every row was checked; then reopens the
// run's source list with sourceFilter. True when written.
bool UpdateRunSources(RunBase& runbase, const QString& runId, const QString& sourceFilter,
                      const std::vector<ModelSourceRow>& rows);
