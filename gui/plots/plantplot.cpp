/*
 * Builds a KML document of the current plant, with its boundary, receptors, sources and buildings
 * in folders, saves it in the project folder and hands it to a map opener. PlantPlotKml drives the
 * order: the header first, then findOrigin, which needs the boundary lines, and only then the
 * layers, which need the origin. Each layer passes its lines through convertInto, which turns
 * model coordinates into longitude and latitude and leaves them in the document's coordLines. The
 * next placemark call reads them there, so a placemark must be finished before the next
 * conversion. The document grows in memory, and a failure in any layer leaves no KML file written.
 */
#include "plantplot.h"

#include "sitegeometry.h"

#include "buildings/receptorgrids.h"
#include "common/controltext.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "facility/facilitymap.h"
#include "facility/kmlimportdialog_core.h"
#include "facility/plantlist.h"
#include "appstate/workingstate.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

const QString kIconServer = "http://maps.google.com";
// Metres that UTM adds to northings south of the equator to keep them positive; findOrigin takes
// them off again.
constexpr double kSouthernFalseNorthing = 10000000;

// Turns characters with a meaning in XML into entities, as a source id such as "A&B" would
// otherwise break the document. It does not deal with control characters; checkName looks for
// those.
QString escaped(const QString& name)
{
    return name.toHtmlEscaped();
}

// An empty colour leaves the element out, so the icon keeps its own. The hot spot is the pixel of
// the icon that sits on the position, counted from the icon's lower left corner.
QString iconStyle(const QString& scale, const QString& icon, const QString& color = {}, bool hotSpot = false)
{
    QString lines = "\t\t<IconStyle>\n\t\t\t<scale>" + scale + "</scale>\n";
    if (!color.isEmpty()) {
        lines += "\t\t\t<color>" + color + "</color>\n";
    }
    lines += "\t\t\t<Icon>\n\t\t\t\t<href>" + kIconServer + icon + "</href>\n\t\t\t</Icon>\n";
    if (hotSpot) {
        lines += "\t\t\t<hotSpot x=\"20\" y=\"2\" xunits=\"pixels\" yunits=\"pixels\"/>\n";
    }
    return lines + "\t\t</IconStyle>\n";
}

// A scale of "0" hides the label. Receptors rely on it: msn_dot uses sn_dot with scale 0 normally
// and sh_dot with 0.5 when highlighted, so their names show only under the pointer.
QString labelStyle(const QString& color, const QString& scale)
{
    QString lines = "\t\t<LabelStyle>\n";
    if (!color.isEmpty()) {
        lines += "\t\t\t<color>" + color + "</color>\n";
    }
    return lines + "\t\t\t<scale>" + scale + "</scale>\n\t\t</LabelStyle>\n";
}

// KML writes colours as alpha, blue, green, red, so "ff0000ff" is opaque red and "7fffffff"
// half-transparent white.
QString lineStyle(const QString& color, const QString& width = {})
{
    QString lines = "\t\t<LineStyle>\n\t\t\t<color>" + color + "</color>\n";
    if (!width.isEmpty()) {
        lines += "\t\t\t<width>" + width + "</width>\n";
    }
    return lines + "\t\t</LineStyle>\n";
}

QString polyStyle(const QString& color, bool noFill)
{
    QString lines = "\t\t<PolyStyle>\n";
    if (!color.isEmpty()) {
        lines += "\t\t\t<color>" + color + "</color>\n";
    }
    if (noFill) {
        lines += "\t\t\t<fill>0</fill>\n";
    }
    return lines + "\t\t</PolyStyle>\n";
}

QString style(const QString& id, const QString& content)
{
    return "\t<Style id=\"" + id + "\">\n" + content + "\t</Style>\n";
}

QString styleMap(const QString& id, const QString& normal, const QString& highlight)
{
    const auto pair = [](const QString& key, const QString& url) {
        return "\t\t<Pair>\n\t\t\t<key>" + key + "</key>\n\t\t\t<styleUrl>" + url + "</styleUrl>\n\t\t</Pair>\n";
    };
    return "\t<StyleMap id=\"" + id + "\">\n" + pair("normal", normal) + pair("highlight", highlight)
        + "\t</StyleMap>\n";
}

// The fourteen shared styles, in the order the viewer's own files keep them.
QString sharedStyles()
{
    // The ids must match those the KmlDocument methods refer to, such as "#msn_dot" for receptors
    // and "#failed0" for label points; a renamed id would leave placemarks without their style.
    // The text ends with a line break that WriteKmlHeader removes.
    const QString circle = "/mapfiles/kml/shapes/placemark_circle.png";
    const QString shadedDot = "/mapfiles/kml/shapes/shaded_dot.png";
    const QString pushpin = "/mapfiles/kml/pushpin/ylw-pushpin.png";
    const QString dot = "/mapfiles/kml/shapes/dot.png";
    return styleMap("sn_placemark_circle1", "#sn_placemark_circle", "#sh_placemark_circle0")
        + style("sh_placemark_circle0", iconStyle("1.2", "/mapfiles/kml/shapes/placemark_circle_highlight.png")
                                            + labelStyle("ff0000ff", "0.8"))
        + style("sn_placemark_circle", iconStyle("1.2", circle) + labelStyle("ff0000ff", "0.8"))
        + styleMap("msn_ylw-pushpin", "#sn_ylw-pushpin", "#sn_ylw-pushpin")
        + style("failed", iconStyle("0.5", shadedDot) + labelStyle("ff0000ff", "0.7") + "\t\t<ListStyle>\n\t\t</ListStyle>\n"
                              + lineStyle("ff000000") + polyStyle("7fffffff", false))
        + styleMap("failed0", "#failed", "#failed1")
        + style("failed1", iconStyle("0.5", shadedDot) + labelStyle("ff0000ff", "0.7") + lineStyle("ff000000")
                               + polyStyle("7fffffff", false))
        + styleMap("ms_ylw-pushpin29", "#failed", "#failed0")
        + style("s_ylw-pushpin291", iconStyle("1.1", pushpin, {}, true) + lineStyle("ff000000", "1.5")
                                        + polyStyle("99ffffff", false))
        + style("sn_ylw-pushpin", iconStyle("1.1", pushpin, {}, true) + lineStyle("ff0000ff", "1.5") + polyStyle({}, true))
        + style("sh_ylw-pushpin0", iconStyle("1.1", pushpin, {}, true) + lineStyle("ff000000", "1.5")
                                       + polyStyle("99ffffff", true))
        + style("sn_dot", iconStyle("0.5", dot, "ffff0000") + labelStyle({}, "0"))
        + style("sh_dot", iconStyle("0.5", dot, "ffff0000") + labelStyle("ffff0000", "0.5"))
        + styleMap("msn_dot", "#sn_dot", "#sh_dot");
}

QString modelLine(double x, double y, double z)
{
    return Format("%10.1f %10.1f %10.1f", {x, y, z});
}

// The format has no blanks, so the widths keep the numbers apart: a longitude such as
// -122.12345678901234 takes 19 of its 22 characters.
QString geographicLine(double longitude, double latitude, double altitude)
{
    return Format("%22.14f%22.14f%12.2f", {longitude, latitude, altitude});
}

// Where model coordinates lie: the zone and the offsets that make them UTM coordinates.
struct Origin
{
    int zone = 0;
    // Added to model x, as northing is to y, before the conversion. Both are 0 where the model
    // already uses northern UTM coordinates.
    double easting = 0;
    double northing = 0;

    GeographicPosition toGeographic(QPointF model) const
    {
        return UtmToLatLon(zone, model.x() + easting, model.y() + northing);
    }
};

// Lines holding at least x and y as numbers; blank and comment lines carry no position.
bool hasPosition(const QString& line)
{
    const QVector<double> values = ParseNumbers(line, 1, 2);
    return values.size() == 2 && values[0] != kMissingNumber && values[1] != kMissingNumber;
}

// The state of one plot command. The member order matters, since PlantPlotKml fills the struct by
// position. readBoundary must run before findOrigin, and findOrigin before any layer; until then
// the zone is 0.
struct PlantPlot
{
    RunBase& runbase;
    const WorkingState& state;
    QSqlRecord run;
    KmlDocument document;
    Origin origin;
    QStringList boundary;

    QString column(const char* name) const { return run.value(name).toString(); }

    bool readBoundary()
    {
        const QString name = column("BOUNDFIL").trimmed();
        const QString path = name.isEmpty() ? QString() : findFileIgnoringCase(nativePath(state.projectDir, name));
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            prompter().message("Boundary File is not Defined");
            return false;
        }
        QStringList lines;
        readTextLines(path, lines);
        for (const QString& line : lines) {
            if (hasPosition(line)) {
                boundary << line;
            }
        }
        if (boundary.size() < 2) {
            prompter().message("The Boundary file has no data");
            // findOrigin takes any line left here as its reference, so a lone vertex is removed.
            // After a false return PlantPlotKml goes on without a boundary.
            boundary.clear();
            return false;
        }
        return true;
    }

    // The plant's position in the plant base; 0 where it has none.
    std::pair<double, double> plantPosition()
    {
        // The query below reads the plant table through the attached database's name, so it would
        // fail without this step. A failure, a missing row and empty columns all give 0, 0, which
        // findOrigin takes as no position.
        if (!ensurePlantAttached(runbase)) {
            return {0, 0};
        }
        QSqlQuery query(runbase.database());
        query.prepare("SELECT lat, long FROM plant.plant WHERE id = ?");
        query.addBindValue(state.currentPlantId);
        if (!query.exec() || !query.next()) {
            return {0, 0};
        }
        return {query.value(0).toDouble(), query.value(1).toDouble()};
    }

    bool findOrigin(const std::vector<SourceOutline>& sources)
    {
        // Only its size matters: it tells whether the model uses UTM or a local grid. The first
        // boundary vertex is preferred, then the first source; with neither it stays (0, 0) and
        // counts as local.
        QPointF reference;
        if (!boundary.isEmpty()) {
            const QVector<double> first = ParseNumbers(boundary.first(), 1, 2);
            reference = QPointF(first[0], first[1]);
        } else if (!sources.empty()) {
            reference = sources.front().post;
        }
        const auto [latitude, longitude] = plantPosition();
        if (latitude == 0 && longitude == 0) {
            prompter().message("You must enter a plant latitude and longitude corresponding to the origin of your local grid!");
            return false;
        }
        const UtmPosition plant = LatLonToUtm(latitude, longitude);
        // The zone comes from the plant in every case, so UTM coordinates in the model have to be
        // of the plant's zone.
        origin.zone = plant.zone;
        // Coordinates this far out are UTM coordinates already. A southern plant's positive
        // northings carry the false northing of its hemisphere; the conversion takes none.
        const bool isUtm = std::abs(reference.x()) > 100000 && std::abs(reference.y()) > 100000;
        const bool hasFalseNorthing = isUtm && latitude < 0 && reference.y() > 0;
        // For example, (120, -40) is local and gets the plant's UTM position added. (450000,
        // 4200000) at a northern plant keeps offsets of 0. (300000, 6250000) at latitude -33 gets
        // a northing offset of -10000000 and is converted as -3750000.
        origin.easting = isUtm ? 0 : plant.easting;
        origin.northing = isUtm ? (hasFalseNorthing ? -kSouthernFalseNorthing : 0) : plant.northing;
        return true;
    }

    // Takes a copy because ConvertToGeographic rewrites the lines in place, which would otherwise
    // change boundary. The result replaces the coordinates of the previous placemark.
    void convertInto(QStringList lines)
    {
        ConvertToGeographic(lines, origin.zone, origin.easting, origin.northing);
        document.coordLines = lines;
    }

    void boundaryLayer()
    {
        document.KmlOpenFolder("BND");
        convertInto(boundary);
        document.KmlBoundaryPolygon("Boundary");
        document.KmlCloseFolder();
    }

    QStringList receptorLines()
    {
        // The path must be the one BuildReceptorList writes: run "R1" gives "rec/R1dct.dct".
        const QString runId = column("RUNID").trimmed();
        const QString listPath = QDir(state.projectDir).filePath("rec/" + runId + "dct.dct");
        QStringList lines;
        if (QFileInfo(listPath).isFile()) {
            readTextLines(listPath, lines);
            if (lines.isEmpty()
                || prompter().confirm("The file " + listPath + " exists! Do you want to use the existing file?")) {
                return lines;
            }
        }
        BuildReceptorList(runbase, state.projectDir, column("RUNID"));
        // The lines may still be those of the file the user declined.
        lines.clear();
        readTextLines(listPath, lines);
        return lines;
    }

    void receptorLayer()
    {
        const QStringList lines = receptorLines();
        int number = 0;
        for (const QString& line : lines) {
            if (!hasPosition(line)) {
                continue;
            }
            // Opened at the first line with a position, so a list of headers alone leaves no empty
            // folder; the close below goes by the same counter.
            if (number == 0) {
                document.KmlOpenFolder("REC");
            }
            const QVector<double> values = ParseNumbers(line, 1, 3);
            convertInto({modelLine(values[0], values[1], values[2])});
            document.KmlReceptorPoint("-r" + QString::number(++number));
        }
        if (number > 0) {
            document.KmlCloseFolder();
        }
    }

    void sourceLayer(const std::vector<SourceOutline>& sources, const QStringList& vertexErrors)
    {
        for (const QString& error : vertexErrors) {
            prompter().message(error, Prompter::Icon::Error);
        }
        document.KmlOpenFolder("EPT");
        for (const SourceOutline& source : sources) {
            // A source whose shape is neither point nor polygon gets no placemark. Every vertex of
            // a polygon takes the source's one elevation, and its label goes to the post position.
            if (source.shape == SourceOutline::Shape::Point) {
                convertInto({modelLine(source.post.x(), source.post.y(), source.elevation)});
                document.KmlSourcePoint(source.id);
            } else if (source.shape == SourceOutline::Shape::Polygon) {
                QStringList ring;
                for (const QPointF& point : source.ring) {
                    ring << modelLine(point.x(), point.y(), source.elevation);
                }
                convertInto(ring);
                const GeographicPosition label = origin.toGeographic(source.post);
                document.KmlSourcePolygon(source.id, label.longitude, label.latitude);
            }
        }
        document.KmlCloseFolder();
    }

    bool buildingLayer()
    {
        RunBuildings buildings;
        QString error;
        if (!readRunBuildingTiers(state.projectDir, column("RUNID"), column("BUILDINGFL"), buildings, error)) {
            prompter().message(error, Prompter::Icon::Error);
            return false;
        }
        // The opening and the closing test the same flag, so the folder stays balanced even when
        // there are no tiers.
        if (buildings.hasBuildingPart) {
            document.KmlOpenFolder("BLD");
        }
        for (const BuildingTierOutline& tier : buildings.tiers) {
            QStringList ring;
            for (qsizetype i = 0; i < tier.xTexts.size(); ++i) {
                ring << tier.xTexts[i] + " " + tier.yTexts[i] + " 0.0";
            }
            // A KML ring ends on its first vertex. The check keeps first() from being called on an
            // empty list.
            if (!ring.isEmpty()) {
                ring << ring.first();
            }
            convertInto(ring);
            const QString tierName = tier.tier == 0 ? tier.name : tier.name + "-T" + QString::number(tier.tier);
            const GeographicPosition label = origin.toGeographic(tier.centroid);
            document.KmlBuildingPolygon(tierName + " " + tier.heightText, label.longitude, label.latitude);
        }
        if (buildings.hasBuildingPart) {
            document.KmlCloseFolder();
        }
        return true;
    }
};

} // namespace

void KmlDocument::WriteKmlHeader(const QString& documentName)
{
    kmlLines << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
             << "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
                "xmlns:kml=\"http://www.opengis.net/kml/2.2\" xmlns:atom=\"http://www.w3.org/2005/Atom\">"
             << "<Document>"
             << "      <name>" + escaped(documentName) + "</name>"
             << "      <open>1</open>";
    // Splitting would turn the final line break into an empty last line, hence the chop. Each
    // entry of kmlLines has to be a single line, because PlantPlotKml joins them with CR LF.
    QString styles = sharedStyles();
    styles.chop(1);
    kmlLines << styles.split('\n');
}

// Nothing counts open folders: each call needs its KmlCloseFolder before closeDocument, or the XML
// is not well formed.
void KmlDocument::KmlOpenFolder(const QString& name)
{
    kmlLines << "   <Folder>"
             << "\t    <name>" + escaped(name) + "</name>"
             << "\t    <open>0</open>";
}

void KmlDocument::KmlCloseFolder()
{
    kmlLines << "   </Folder>";
}

// The coordinates come as an argument because labelledPolygon passes a label position while
// coordLines still holds the ring.
void KmlDocument::point(const QString& name, const QString& style, const QStringList& coordinates)
{
    kmlLines << "      <Placemark>"
             << "\t       <name>" + escaped(name) + "</name>"
             << "\t       <styleUrl>" + style + "</styleUrl>"
             << "\t       <Point>"
             << "\t            <coordinates>";
    for (const QString& line : coordinates) {
        kmlLines << coordinateLine(line);
    }
    kmlLines << "\t\t\t\t</coordinates>"
             << "         </Point>"
             << "      </Placemark>";
}

void KmlDocument::polygon(const QString& name, const QString& style)
{
    kmlLines << "      <Placemark>"
             << "\t        <name>" + escaped(name) + "</name>"
             << "          <styleUrl>" + style + "</styleUrl>"
             << "          <Polygon>"
             << "             <tessellate>1</tessellate>"
             << "             <outerBoundaryIs>"
             << "               <LinearRing>"
             << "\t               <coordinates>";
    for (const QString& line : coordLines) {
        kmlLines << coordinateLine(line);
    }
    kmlLines << "\t\t\t       </coordinates>"
             << "              </LinearRing>"
             << "             </outerBoundaryIs>"
             << "          </Polygon>"
             << "      </Placemark>";
}

// Makes two placemarks of one name: the outline from coordLines, then a point that carries the
// label at the given position.
void KmlDocument::labelledPolygon(const QString& name, const QString& style, double longitude, double latitude)
{
    polygon(name, style);
    point(name, "#failed0", {geographicLine(longitude, latitude, 0)});
}

// Keeps the first problem only, as PlantPlotKml shows a single message and then writes no file.
// XML 1.0 does not admit most control characters, even escaped.
void KmlDocument::checkName(const QString& field, const QString& name)
{
    if (nameProblem.isEmpty() && hasControlCharacter(name)) {
        nameProblem = controlCharacterMessage(field + " " + visibleLine(name));
    }
}

void KmlDocument::KmlSourcePoint(const QString& name)
{
    checkName("The source id", name);
    point(name, "#sn_placemark_circle1", coordLines);
}

void KmlDocument::KmlReceptorPoint(const QString& name)
{
    point(name, "#msn_dot", coordLines);
}

void KmlDocument::KmlBoundaryPolygon(const QString& name)
{
    polygon(name, "#msn_ylw-pushpin");
}

void KmlDocument::KmlSourcePolygon(const QString& name, double labelLongitude, double labelLatitude)
{
    checkName("The source id", name);
    labelledPolygon(name, "#ms_ylw-pushpin29", labelLongitude, labelLatitude);
}

void KmlDocument::KmlBuildingPolygon(const QString& name, double labelLongitude, double labelLatitude)
{
    checkName("The building name", name);
    labelledPolygon(name, "#s_ylw-pushpin291", labelLongitude, labelLatitude);
}

void KmlDocument::closeDocument()
{
    kmlLines << "</Document>" << "</kml>";
}

// Expects longitude, latitude and altitude, in that order. KML separates vertices by blanks, so
// the padding is trimmed and only commas join the numbers: -75.5, 40.25 and 12 become
// "-75.50000000000000,40.25000000000000,12.00".
QString coordinateLine(const QString& vertexLine)
{
    const QVector<double> values = ParseNumbers(vertexLine, 1, 3);
    return "\t\t\t\t " + Format("%22.14f", {values[0]}).trimmed() + "," + Format("%22.14f", {values[1]}).trimmed()
        + "," + Format("%6.2f", {values[2]}).trimmed();
}

// Rewrites each line from x, y, elevation to longitude, latitude, altitude. A line must start with
// two numbers, or the missing-number mark would be converted as a position; boundary and receptor
// lines pass hasPosition first for this reason.
void ConvertToGeographic(QStringList& lines, int zone, double eastingOffset, double northingOffset)
{
    for (QString& line : lines) {
        const QVector<double> values = ParseNumbers(line, 1, 3);
        const GeographicPosition position = UtmToLatLon(zone, values[0] + eastingOffset, values[1] + northingOffset);
        // A point without an elevation (a boundary vertex, a receptor of x and y only) lies on
        // the ground, as the viewer clamps it: the missing-number mark is no height.
        const double altitude = values[2] == kMissingNumber ? 0.0 : values[2];
        line = geographicLine(position.longitude, position.latitude, altitude);
    }
}

QStringList BuildReceptorList(RunBase& runbase, const QString& projectDir, const QString& runId)
{
    const QSqlRecord run = runbase.currentRun();
    const auto text = [&run](const char* column) { return run.value(column).toString().trimmed(); };
    const auto pathOf = [&projectDir](const QString& stored) {
        return findFileIgnoringCase(nativePath(projectDir, stored));
    };
    QStringList result;
    // A file that cannot be read adds nothing and gives no message, so the list is built from what
    // can be read.
    const auto append = [&result](const QString& path) {
        QStringList lines;
        if (readTextLines(path, lines)) {
            result << lines;
        }
    };
    // An include file takes the place of all the other receptor settings; grids and their files
    // are looked at only without one.
    if (!text("INCLUDE").isEmpty()) {
        QStringList lines;
        readTextLines(pathOf(text("INCLUDE")), lines);
        for (const QString& line : lines) {
            // Drops the 13 characters before the coordinates: "RE DISCCART  100.0 200.0" leaves
            // "100.0 200.0". Lines with an asterisk and the elevation unit line stay whole, and a
            // line shorter than that becomes empty.
            result << (line.contains('*') || line.contains("RE ELEVUNIT") ? line : line.mid(13));
        }
    } else {
        const GridContext context{projectDir, runbase.database(), runId};
        const auto madeOrShown = [](const GridOutcome& outcome) {
            if (!outcome.written && !outcome.message.isEmpty()) {
                prompter().message(outcome.message);
            }
        };
        if (!text("RGRIDFIL").isEmpty()) {
            append(pathOf(text("RGRIDFIL")));
        }
        if (!text("GDCFILNAM").isEmpty()) {
            append(pathOf(text("GDCFILNAM")));
        }
        if (const QString polar = text("GDPFILNAM"); !polar.isEmpty() && QFileInfo(pathOf(polar)).isFile()) {
            const QString converted = QFileInfo(pathOf(polar)).path() + "/" + QFileInfo(pathOf(polar)).completeBaseName() + ".dpc";
            // An existing conversion is reused; otherwise it is made first, since only the ".dpc"
            // file is appended. "rec/ring.x.dat" leads to "rec/ring.x.dpc", as completeBaseName
            // cuts only the last suffix.
            if (!QFileInfo(converted).isFile()) {
                madeOrShown(CreateDPolConversion(context, run));
            }
            append(converted);
        }
        // The grids as AERMOD computes them from the run's settings: a grid file in rec may be
        // of other settings, or missing where the run was read from an input file.
        QStringList problems;
        result << regularGridLines(context, run, problems);
        for (const QString& problem : problems) {
            prompter().message(problem);
        }
    }
    // An empty result leaves any earlier list file as it is. A failed write is reported, but the
    // caller still gets the lines.
    if (!result.isEmpty()) {
        const QString listPath = QDir(projectDir).filePath("rec/" + runId.trimmed() + "dct.dct");
        const WriteResult written = writeTextFile(listPath, result, LineEnd::CrLf);
        if (!written.ok) {
            prompter().message(written.error, Prompter::Icon::Error);
        }
    }
    return result;
}

bool PlantPlotKml(RunBase& runbase, const WorkingState& state, const MapOpener& openMap)
{
    if (const QString problem = plantFileProblem(state.currentPlantId); !problem.isEmpty()) {
        prompter().message(problem);
        return false;
    }
    PlantPlot plot{runbase, state, runbase.currentRun(), {}, {}, {}};
    const QString documentName = state.currentPlantId + ".kml";
    plot.document.WriteKmlHeader(documentName);
    const bool hasBoundary = plot.readBoundary();
    std::vector<SourceOutline> sources;
    QStringList vertexErrors;
    QString error;
    if (!readSourceOutlines(runbase.database(), plot.column("RUNID"), sources, vertexErrors, error)) {
        prompter().message(error, Prompter::Icon::Error);
        return false;
    }
    if (!plot.findOrigin(sources)) {
        return false;
    }
    if (hasBoundary) {
        plot.boundaryLayer();
    }
    plot.receptorLayer();
    if (!sources.empty()) {
        // All sources are looked through before the first is drawn; a single one marked as missing
        // its area side ends the command.
        for (const SourceOutline& source : sources) {
            if (source.missingAreaSide) {
                prompter().message("Missing AREA Source Paramaters");
                return false;
            }
        }
        plot.sourceLayer(sources, vertexErrors);
    }
    if (!plot.buildingLayer()) {
        return false;
    }
    plot.document.closeDocument();
    // Names are checked as their placemarks are made, so the answer is complete only after the
    // last layer.
    if (!plot.document.nameProblem.isEmpty()) {
        prompter().message(plot.document.nameProblem, Prompter::Icon::Warning);
        return false;
    }
    const QString kmlPath = QDir(state.projectDir).filePath(documentName);
    // The bytes are UTF-8, as the XML declaration says. The last line gets its own CR LF, which
    // join does not add.
    const WriteResult written = writeTextFile(kmlPath, (plot.document.kmlLines.join("\r\n") + "\r\n").toUtf8());
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return false;
    }
    // The file has been written by now, so a failed opener is reported but the result stays true.
    if (const QString failure = openMap(kmlPath); !failure.isEmpty()) {
        prompter().message("Error in starting Google Earth: " + failure, Prompter::Icon::Error);
    }
    return true;
}
