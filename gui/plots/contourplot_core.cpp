/*
 * Turns a plot file into a contour picture and the current run into a site map picture, writing
 * the text files and grids that go with them. ContourPicture settles the blanking question first,
 * then reads, grids, blanks and traces the values. SiteMapPicture gathers the run's data, says
 * what is lacking, asks for a boundary file and writes its files before it fills the picture. In
 * both, outlines take the text form of a blanking file and are read back by readBlankingPolygons,
 * so the drawing has the coordinates as that text gives them.
 */
#include "contourplot_core.h"

#include "appstate/workingstate.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "plantplot.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

#include <algorithm>

namespace {

constexpr int kGridNodes = 200; // along the longer side of the plot
constexpr int kContourLevels = 10;

// The path with its extension (after the last '.' of the file name) replaced.
QString withExtension(const QString& path, const QString& extension)
{
    // A dot before the last '/' or ':' belongs to a folder name and must not be cut:
    // "rec.old/site" with ".bln" has its dot at 3 and its slash at 7, so it becomes
    // "rec.old/site.bln".
    const qsizetype slash = std::max(path.lastIndexOf('/'), path.lastIndexOf(':'));
    const qsizetype dot = path.lastIndexOf('.');
    return (dot > slash ? path.left(dot) : path) + extension;
}

// The blank-separated fields of a line, without copying it.
QList<QStringView> fieldsOf(QStringView line)
{
    // The views point into the caller's text, which must outlive them. Runs of blanks give no
    // empty fields, but a tab does not separate.
    return line.split(u' ', Qt::SkipEmptyParts);
}

// Fields count from 1, as in PlotLayout, so field must be at least 1. A row that is too short and
// a field that is not a number both give nullopt.
std::optional<double> numberAt(const QList<QStringView>& fields, int field)
{
    if (field > fields.size()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = fields[field - 1].toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString pointLine(QPointF point, const QString& separator)
{
    return Format("%10.1f", {point.x()}) + separator + Format("%10.1f", {point.y()});
}

// The header's count is what readBlankingPolygons uses to find the next polygon, so it is taken
// from the list itself. An empty list still writes "0,1".
void appendPolygon(QStringList& lines, const QStringList& points)
{
    lines << QString::number(points.size()) + ",1";
    lines << points;
}

// Shows a failure of the drawing in the words the program has always used for Surfer's.
void reportDrawingFailure(const QString& text)
{
    prompter().message("Error Activating the Surfer Application :" + text, Prompter::Icon::Error);
}

bool writeLines(const QString& path, const QStringList& lines, QString& error)
{
    const WriteResult written = writeTextFile(path, lines, LineEnd::CrLf);
    error = written.error;
    return written.ok;
}

// The facility blanking file of the run, written when the user wants the facility blanked
// and the run has a complete boundary file. Its path, or empty; false when the command
// has to end.
bool facilityBlanking(const WorkingState& state, const QSqlRecord& run, QString& blankingPath)
{
    // A true return with blankingPath still empty means no blanking; drawContours then draws the
    // extent rectangle instead.
    if (prompter().ask("Do you want to blank area within facility boundary?", Prompter::Buttons::YesNo)
        == Prompter::Answer::No) {
        return true;
    }
    const QString name = run.value("BOUNDFIL").toString().trimmed();
    if (name.isEmpty()) {
        prompter().message("No Boundary File available for this run");
        return true;
    }
    const QString boundaryPath = findFileIgnoringCase(nativePath(state.projectDir, name));
    QStringList lines;
    if (!readTextLines(boundaryPath, lines)) {
        prompter().message("Cannot open file \"" + boundaryPath + "\".", Prompter::Icon::Error);
        return false;
    }
    if (lines.size() < 3) {
        prompter().message("Boundary File is not complete");
        return true;
    }
    QString error;
    const QString path = withExtension(boundaryPath, ".bln");
    if (!writeLines(path, facilityBlankingLines(lines), error)) {
        prompter().message(error, Prompter::Icon::Error);
        return false;
    }
    blankingPath = path;
    return true;
}

// points must not be empty, since both iterators are dereferenced; drawContours calls this after
// gridPoints, which fails when there are no points. The range is that of the receptor values, not
// of the grid, so blanking leaves the levels unchanged.
std::vector<double> valueLevels(const std::vector<PlotPoint>& points)
{
    const auto [low, high] = std::minmax_element(points.begin(), points.end(), [](const PlotPoint& a, const PlotPoint& b) {
        return a.value < b.value;
    });
    return roundLevels(low->value, high->value, kContourLevels);
}

// Grids, blanks and traces the plot file; the grids land beside it.
bool drawContours(const WorkingState& state, const QString& plotFile, const QString& blankingPath, PlotPicture& picture,
                  QString& error)
{
    // A false return can leave picture half filled; ContourPicture then drops it.
    QStringList lines;
    if (!readTextLines(plotFile, lines)) {
        error = "Cannot open file \"" + plotFile + "\".";
        return false;
    }
    const std::vector<PlotPoint> points = readPlotPoints(lines, plotLayoutOf(plotFile, lines));
    for (const PlotPoint& point : points) {
        picture.receptors.push_back({QPointF(point.x, point.y), {}});
    }
    ContourGrid grid;
    // The full grid is saved before any node is blanked: for "x_1.plf" it goes to "x_1.grd", and
    // the blanked one below to "x_12.grd". Blanking earlier would put blanked nodes in both files.
    if (!gridPoints(points, kGridNodes, grid, error) || !writeSurferGrid(grid, plotGridPath(plotFile), error)) {
        return false;
    }
    if (!blankingPath.isEmpty()) {
        QStringList blanking;
        readTextLines(blankingPath, blanking);
        picture.outlines = readBlankingPolygons(blanking);
        for (const QVector<QPointF>& polygon : picture.outlines) {
            blankInside(grid, polygon);
        }
        if (!writeSurferGrid(grid, blankedGridPath(plotGridPath(plotFile)), error)) {
            return false;
        }
    } else {
        const QStringList rectangle = extentRectangleLines(points);
        // Without a facility polygon the outline is the rectangle around the receptors. It is read
        // back from the very lines written, so its corners are rounded to a tenth like the file's.
        if (!writeLines(QDir(state.projectDir).filePath("rec/rectfile.bln"), rectangle, error)) {
            return false;
        }
        picture.outlines = readBlankingPolygons(rectangle);
    }
    picture.levels = valueLevels(points);
    return traceContours(grid, picture.levels, picture.contours, error);
}

std::vector<PlotPicture::Post> sourcePosts(const std::vector<SourceOutline>& sources)
{
    std::vector<PlotPicture::Post> posts;
    for (const SourceOutline& source : sources) {
        posts.push_back({source.post, source.id});
    }
    return posts;
}

// The current run's sources where the plots post them; their outlines are not drawn here.
bool readSourcePosts(RunBase& runbase, std::vector<PlotPicture::Post>& posts, QString& error)
{
    std::vector<SourceOutline> sources;
    QStringList vertexErrors;
    if (!readSourceOutlines(runbase.database(), runbase.currentRun().value("RUNID").toString(), sources, vertexErrors,
                            error)) {
        return false;
    }
    posts = sourcePosts(sources);
    return true;
}

// The file the user picks in rec; false, after the notPicked message, when none was picked.
bool chooseInRec(const WorkingState& state, const QString& caption, const QString& filter, const QString& notPicked,
                 QString& chosen)
{
    Prompter::FileRequest request;
    request.caption = caption;
    request.directory = QDir(state.projectDir).filePath("rec");
    request.filter = filter;
    chosen = prompter().chooseFile(request).value_or(QString());
    if (chosen.isEmpty()) {
        prompter().message(notPicked);
        return false;
    }
    return true;
}

} // namespace

QRectF PlotPicture::bounds() const
{
    double left = 0, right = 0, bottom = 0, top = 0;
    // The flag, not the zeros, marks the start: the first point sets all four sides. Starting from
    // 0 would stretch the bounds of a site near (500000, 4000000) to the coordinate origin.
    bool isEmpty = true;
    const auto take = [&](QPointF point) {
        left = isEmpty ? point.x() : std::min(left, point.x());
        right = isEmpty ? point.x() : std::max(right, point.x());
        bottom = isEmpty ? point.y() : std::min(bottom, point.y());
        top = isEmpty ? point.y() : std::max(top, point.y());
        isEmpty = false;
    };
    for (const ContourLine& line : contours) {
        // std::for_each takes a copy of the lambda, but its captures are references, so the extent
        // carries over from one list to the next.
        std::for_each(line.points.begin(), line.points.end(), take);
    }
    for (const QVector<QPointF>& polygon : outlines) {
        std::for_each(polygon.begin(), polygon.end(), take);
    }
    for (const std::vector<Post>* posts : {&receptors, &sources, &buildings}) {
        for (const Post& post : *posts) {
            take(post.at);
        }
    }
    // The smaller y goes in as the rectangle's top, since QRectF counts y downwards: top() is the
    // lowest model y and bottom() the highest. A single point gives a rectangle of no size, for
    // which isEmpty() is true as well.
    return isEmpty ? QRectF() : QRectF(QPointF(left, bottom), QPointF(right, top));
}

bool isPlotFileName(const QString& plotFile)
{
    return plotFile.endsWith("plf") || plotFile.endsWith("plt") || plotFile.endsWith("dat");
}

PlotLayout plotLayoutOf(const QString& plotFile, const QStringList& lines)
{
    if (plotFile.endsWith("dat")) {
        return {2, 3, 4, 3};
    }
    // AERMOD writes eight header lines, the multi-run and analysis plot files six and five.
    const auto data = std::find_if(lines.begin(), lines.end(), [](const QString& line) { return !line.startsWith('*'); });
    // With eight leading '*' lines this is 8. If every line starts with '*', it equals the line
    // count and readPlotPoints finds no rows.
    return {1, 2, 3, data - lines.begin()};
}

QString plotGridPath(const QString& plotFile)
{
    return withExtension(plotFile, ".grd");
}

QString blankedGridPath(const QString& gridPath)
{
    // Cuts the four characters of ".grd", so it expects a path from plotGridPath.
    return gridPath.left(gridPath.size() - 4) + "2.grd";
}

std::vector<PlotPoint> readPlotPoints(const QStringList& lines, const PlotLayout& layout)
{
    std::vector<PlotPoint> points;
    // A file shorter than its header makes the difference negative, for example 2 lines against a
    // first data line of 3. Cast to size_t, -1 would ask for a vast allocation, hence the floor of
    // 0.
    points.reserve(size_t(std::max<qsizetype>(0, lines.size() - layout.firstDataLine)));
    for (qsizetype i = layout.firstDataLine; i < lines.size(); ++i) {
        const QList<QStringView> fields = fieldsOf(lines[i]);
        const std::optional<double> x = numberAt(fields, layout.xField);
        const std::optional<double> y = numberAt(fields, layout.yField);
        const std::optional<double> value = numberAt(fields, layout.valueField);
        if (x && y && value) {
            points.push_back({*x, *y, *value});
        }
    }
    return points;
}

// Keeps the coordinate texts instead of converting them, so no digits are lost. The vertices (0,
// 0), (10, 0) and (10, 10) give "4,1", "0,0", "10,0", "10,10" and "0,0".
QStringList facilityBlankingLines(const QStringList& boundaryLines)
{
    QStringList points;
    for (const QString& line : boundaryLines) {
        points << FieldAsText(line, 1, 1) + "," + FieldAsText(line, 1, 2);
    }
    if (!points.isEmpty()) {
        points << points.first();
    }
    QStringList lines;
    appendPolygon(lines, points);
    return lines;
}

QStringList extentRectangleLines(const std::vector<PlotPoint>& points)
{
    // Reversed limits that the points replace. They work for x within 1000000 and y within
    // 10000000 either side of zero, and need at least one point, which drawContours ensures by
    // gridding first.
    double xMin = 1000000, yMin = 10000000, xMax = -1000000, yMax = -10000000;
    for (const PlotPoint& point : points) {
        xMin = std::min(xMin, point.x);
        xMax = std::max(xMax, point.x);
        yMin = std::min(yMin, point.y);
        yMax = std::max(yMax, point.y);
    }
    QStringList lines;
    appendPolygon(lines, {pointLine({xMin, yMin}, ","), pointLine({xMax, yMin}, ","), pointLine({xMax, yMax}, ","),
                          pointLine({xMin, yMax}, ","), pointLine({xMin, yMin}, ",")});
    return lines;
}

QVector<QVector<QPointF>> readBlankingPolygons(const QStringList& lines)
{
    QVector<QVector<QPointF>> polygons;
    // at walks the lines once: the header moves it by one and each point line by one more. "5,1"
    // and five points take it from 0 to 6, where the next header is expected.
    qsizetype at = 0;
    while (at < lines.size()) {
        bool ok = false;
        const int count = lines[at++].section(',', 0, 0).trimmed().toInt(&ok);
        // Without a usable count the following lines cannot be assigned, so reading stops and
        // keeps the polygons found so far. A trailing blank line ends it the same way.
        if (!ok || count < 0) {
            break;
        }
        QVector<QPointF> polygon;
        // The count covers lines, not vertices: a line without a comma uses up its turn but adds
        // no point. The check on lines.size() lets text that ends early yield a shorter polygon.
        for (int i = 0; i < count && at < lines.size(); ++i, ++at) {
            const QStringList pair = lines[at].split(',');
            if (pair.size() >= 2) {
                polygon << QPointF(pair[0].trimmed().toDouble(), pair[1].trimmed().toDouble());
            }
        }
        polygons << polygon;
    }
    return polygons;
}

std::optional<PlotPicture> ContourPicture(RunBase& runbase, const WorkingState& state, const QString& plotFile)
{
    if (plotFile.isEmpty() || !isPlotFileName(plotFile)) {
        prompter().message("Selected file does not appear to be a valid plot file");
        return std::nullopt;
    }
    QString blankingPath;
    if (!facilityBlanking(state, runbase.currentRun(), blankingPath)) {
        return std::nullopt;
    }
    PlotPicture picture;
    picture.title = QFileInfo(plotFile).fileName();
    QString error;
    // The short circuit keeps the first failure: when the sources cannot be read, no grid is made
    // or written.
    if (!readSourcePosts(runbase, picture.sources, error)
        || !drawContours(state, plotFile, blankingPath, picture, error)) {
        reportDrawingFailure(error);
        return std::nullopt;
    }
    return picture;
}

SiteMapFiles siteMapFiles(const std::vector<SourceOutline>& sources, const std::vector<BuildingTierOutline>& tiers,
                          const QStringList& boundaryLines)
{
    SiteMapFiles files;
    QStringList sourceOutlines;
    for (const SourceOutline& source : sources) {
        // Every source gets a line, whatever its shape; a polygon adds its outline as well. Its
        // ring is written as it comes, whereas a building's ring below gets its first vertex again
        // at the end.
        files.stackLines << pointLine(source.post, ", ") + ", " + source.id;
        if (source.shape == SourceOutline::Shape::Polygon) {
            QStringList points;
            for (const QPointF& point : source.ring) {
                points << pointLine(point, ", ");
            }
            appendPolygon(sourceOutlines, points);
        }
    }
    QStringList buildingOutlines;
    for (const BuildingTierOutline& tier : tiers) {
        const QString label = tier.tier == 0 ? tier.name : tier.name + "-T" + QString::number(tier.tier + 1);
        files.buildingLabelLines << pointLine(tier.centroid, ",") + "," + label + " " + tier.heightText;
        QStringList points;
        for (qsizetype i = 0; i < tier.xTexts.size(); ++i) {
            points << tier.xTexts[i] + "," + tier.yTexts[i];
        }
        if (!points.isEmpty()) {
            points << points.first();
        }
        appendPolygon(buildingOutlines, points);
    }
    // Kept apart from the blanking lines so that SiteMapPicture has outlines to draw when no
    // boundary file was chosen.
    files.outlineLines << buildingOutlines << sourceOutlines;
    if (boundaryLines.isEmpty()) {
        return files;
    }
    QStringList boundary;
    for (const QString& line : boundaryLines) {
        // A line lacking x or y would count as a vertex and be read back with a 0, so it is left
        // out before appendPolygon counts.
        if (!FieldAsText(line, 1, 1).isEmpty() && !FieldAsText(line, 1, 2).isEmpty()) {
            boundary << FieldAsText(line, 1, 1) + "," + FieldAsText(line, 1, 2);
        }
    }
    appendPolygon(files.blankingLines, boundary);
    files.blankingLines << buildingOutlines << sourceOutlines;
    return files;
}

namespace {

QStringList filesInRec(const WorkingState& state, const QStringList& patterns)
{
    return QDir(QDir(state.projectDir).filePath("rec")).entryList(patterns, QDir::Files, QDir::Name);
}

} // namespace

QString runPlotFileProblem(const QSqlRecord& run, const QString& projectDir)
{
    QStringList named;
    // The period number is part of the column names: 2 reads AVERTIME2 and PLTFL2NAM. A plot file
    // counts only when its averaging period is set too.
    for (int period = 1; period <= 3; ++period) {
        const QString averaging = run.value(QString("AVERTIME%1").arg(period)).toString();
        const QString name = run.value(QString("PLTFL%1NAM").arg(period)).toString().trimmed();
        if (!IsEmptyOrNull(averaging) && !IsEmptyOrNull(name)) {
            // AERMOD writes them into the runs folder under their file names.
            named << "runs/" + QFileInfo(fileText(name)).fileName();
        }
    }
    if (named.isEmpty()) {
        return "This run writes no plot file. Name one in \"Plot File\" on an \"Averaging Period\" tab of "
               "Output Specs, then create the input file and run AERMOD.";
    }
    for (const QString& name : named) {
        // One file on disk is enough to have something to show, even if the others are still to be
        // written.
        if (QFileInfo::exists(findFileIgnoringCase(QDir(projectDir).filePath(name)))) {
            return {};
        }
    }
    return (named.size() == 1 ? "The plot file " + named.first() + " has" : "The plot files " + named.join(", ") + " have")
        + " not been written yet: run AERMOD (Manage Run, Run AERMOD > Run AERMOD) first.";
}

QString siteMapNotice(const SiteMapParts& parts, const QString& recFolder)
{
    QStringList missing;
    if (!parts.hasSources) {
        missing << "no sources (Sources page)";
    }
    if (!parts.hasReceptors) {
        missing << "no receptors (Receptors page)";
    }
    if (!parts.hasBoundary) {
        missing << "no boundary file (*.bnd; Receptors page, Boundary > Create/Edit Boundary)";
    }
    // Missing buildings are not listed: a run that has all but buildings gets no notice. They
    // count only in hasNothingToDraw(), which is true only without sources, so missing is never
    // empty when it holds.
    if (missing.isEmpty()) {
        return {};
    }
    const QString what = "The site map draws the run's sources, buildings and receptors, and the facility "
                         "boundary of a boundary file in " + QDir::toNativeSeparators(recFolder) + ". ";
    if (parts.hasNothingToDraw()) {
        return what + "This run has no sources, buildings or receptors: there is nothing to draw.";
    }
    return what + "This run has " + missing.join(", ") + ": the map is drawn without "
        + (missing.size() == 1 ? "it." : "them.");
}

std::optional<PlotPicture> SiteMapPicture(RunBase& runbase, const WorkingState& state)
{
    const QSqlRecord run = runbase.currentRun();
    std::vector<SourceOutline> sources;
    QStringList vertexErrors;
    QString error;
    if (!readSourceOutlines(runbase.database(), run.value("RUNID").toString(), sources, vertexErrors, error)) {
        prompter().message(error, Prompter::Icon::Error);
        return std::nullopt;
    }
    RunBuildings buildings;
    if (!readRunBuildingTiers(state.projectDir, run.value("RUNID").toString(), run.value("BUILDINGFL").toString(),
                              buildings, error)) {
        prompter().message(error, Prompter::Icon::Error);
        return std::nullopt;
    }
    // What the map can draw is said before anything is asked; parts the run lacks are left
    // out. The receptors are the run's own, every kind gathered from its settings and files.
    const bool hasBoundaryFiles = !filesInRec(state, {"*.bnd"}).isEmpty();
    // Besides returning the lines, this writes them to rec and may show messages, which then come
    // before the notice.
    const QStringList receptorLines = BuildReceptorList(runbase, state.projectDir, state.currentRunId);
    const SiteMapParts parts{!sources.empty(), !buildings.tiers.empty(), !receptorLines.isEmpty(), hasBoundaryFiles};
    if (const QString notice = siteMapNotice(parts, QDir(state.projectDir).filePath("rec")); !notice.isEmpty()) {
        prompter().message(notice);
        if (parts.hasNothingToDraw()) {
            return std::nullopt;
        }
    }
    QString boundaryFile;
    // The chooser opens only where rec holds a boundary file, because && stops at the first false.
    // Cancelling it ends the map, while a run without such files goes on with no boundary.
    if (hasBoundaryFiles && !chooseInRec(state, "Please select the boundary file", "Boundary files (*.bnd)",
                                         "No Boundary File Selected", boundaryFile)) {
        return std::nullopt;
    }
    for (const QString& problem : vertexErrors) {
        prompter().message(problem, Prompter::Icon::Error);
    }
    QStringList boundaryLines;
    if (!boundaryFile.isEmpty() && !readTextLines(boundaryFile, boundaryLines)) {
        prompter().message("Cannot open file \"" + boundaryFile + "\".", Prompter::Icon::Error);
        return std::nullopt;
    }
    const SiteMapFiles files = siteMapFiles(sources, buildings.tiers, boundaryLines);
    const QString rec = QDir(state.projectDir).filePath("rec/");
    // Each file is written only when there is something for it, so an earlier stack.dat stays when
    // the run has no sources. The first failed write skips the rest, but files already written
    // remain.
    if ((!sources.empty() && !writeLines(rec + "stack.dat", files.stackLines, error))
        || (!files.buildingLabelLines.isEmpty() && !writeLines(rec + "buildname.dat", files.buildingLabelLines, error))
        || (!boundaryFile.isEmpty() && !writeLines(withExtension(boundaryFile, ".bln"), files.blankingLines, error))) {
        prompter().message(error, Prompter::Icon::Error);
        return std::nullopt;
    }
    PlotPicture picture;
    picture.title = "Site map of " + fileText(run.value("RUNFILE").toString());
    // The value field is 1, the x column again, so that lines with only x and y pass the
    // three-number test; the value itself is not used.
    for (const PlotPoint& point : readPlotPoints(receptorLines, {1, 2, 1, 0})) {
        picture.receptors.push_back({QPointF(point.x, point.y), {}});
    }
    picture.sources = sourcePosts(sources);
    for (const QString& line : files.buildingLabelLines) {
        // A building name may hold commas, so everything after the second comma is joined again:
        // "10.0,20.0,A,B 12" gives the label "A,B 12".
        const QStringList labelParts = line.split(',');
        picture.buildings.push_back({QPointF(labelParts[0].toDouble(), labelParts[1].toDouble()), labelParts.mid(2).join(',')});
    }
    picture.outlines = readBlankingPolygons(boundaryFile.isEmpty() ? files.outlineLines : files.blankingLines);
    return picture;
}
