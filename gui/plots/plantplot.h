#pragma once
// The plant plot: the current run's facility (boundary, receptors, sources, building tiers)
// as a KML 2.2 document <project folder>/<plant id>.kml in geographic coordinates round the
// plant's origin, opened in Google Earth; and the receptor list file rec/<run id>dct.dct
// it gathers from the run's receptor files.

#include <QString>
#include <QStringList>

#include <functional>

class RunBase;
struct WorkingState;

// The KML document as it is written, line by line.
class KmlDocument
{
public:
    QStringList kmlLines;
    // The vertices of the placemark being written: "longitude latitude altitude" lines as
    // ConvertToGeographic makes them.
    QStringList coordLines;
    // The message for the first source id or building name that held a line end or another
    // control character, which no KML name may hold; empty when none did.
    QString nameProblem;

    void WriteKmlHeader(const QString& documentName);
    void KmlOpenFolder(const QString& name);
    void KmlCloseFolder();
    void KmlSourcePoint(const QString& name);
    void KmlReceptorPoint(const QString& name);
    void KmlBoundaryPolygon(const QString& name);
    void KmlSourcePolygon(const QString& name, double labelLongitude, double labelLatitude);
    void KmlBuildingPolygon(const QString& name, double labelLongitude, double labelLatitude);
    void closeDocument();

private:
    void point(const QString& name, const QString& style, const QStringList& coordinates);
    void polygon(const QString& name, const QString& style);
    void labelledPolygon(const QString& name, const QString& style, double longitude, double latitude);
    void checkName(const QString& field, const QString& name);
};

// "\t\t\t\t lon,lat,alt": longitude and latitude "%22.14f", altitude "%6.2f", without blanks.
QString coordinateLine(const QString& vertexLine);

// Replaces each "x y z" line by longitude, latitude ("%22.14f") and z ("%12.2f"), x and y
// first moved by the offsets and converted from UTM of the zone. Missing x and y read
// -999999; a missing z is the ground, 0.
void ConvertToGeographic(QStringList& lines, int zone, double eastingOffset, double northingOffset);

// The receptor lines of the run's receptor files: only the included file when INCLUDE is
// set (AERMOD receptor lines cut to column 14), else the regulatory grid, the discrete
// Cartesian file, the converted discrete polar and polar grid files and the Cartesian grid
// (made when missing). Written to rec/<trimmed run id>dct.dct when any was found; the
// messages of a grid that could not be made go through the prompter.
QStringList BuildReceptorList(RunBase& runbase, const QString& projectDir, const QString& runId);

// Starts Google Earth (or the desktop's viewer) on the file; the system's text when that
// failed, else empty.
using MapOpener = std::function<QString(const QString& kmlPath)>;

// The plant plot of the current run: every check and message of the command, the KML file
// written whole, then the opener called. False when it ended before the file was written.
bool PlantPlotKml(RunBase& runbase, const WorkingState& state, const MapOpener& openMap);
