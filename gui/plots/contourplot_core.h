#pragma once
// The contour plot of a plot file and the site map of the current run, drawn by Brevolan:
// the files they write (the facility blanking file beside the boundary file, rec/rectfile.bln,
// rec/stack.dat, rec/buildname.dat, the site blanking file and the grids beside the plot
// file) and the picture the plot window shows.

#include "contouring.h"
#include "sitegeometry.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <vector>

class QSqlRecord;
class RunBase;
struct WorkingState;

// What a plot window shows, in model coordinates.
struct PlotPicture
{
    struct Post
    {
        QPointF at;
        QString label; // empty: symbol only
    };
    QString title;
    QString note; // under the title: what the results lack (sources a scenario left out)
    std::vector<ContourLine> contours;
    std::vector<double> levels;
    QVector<QVector<QPointF>> outlines; // the base map's polygons
    std::vector<Post> receptors;
    std::vector<Post> sources;
    std::vector<Post> buildings;

    // Everything drawn; empty when nothing is.
    QRectF bounds() const;
};

// Which fields of a plot file hold x, y and the value, and where its rows begin.
struct PlotLayout
{
    int xField = 1;
    int yField = 2;
    int valueField = 3;
    qsizetype firstDataLine = 0; // from 0
};

// Whether the name ends in "plf", "plt" (AERMOD's own) or "dat" (exact case), the plot
// files drawn.
bool isPlotFileName(const QString& plotFile);
// The layout by the file's kind: a ".dat" file has three header lines; any other plot file
// (AERMOD's, a multi-run or an analysis plot file) a header of the lines that begin with '*'.
PlotLayout plotLayoutOf(const QString& plotFile, const QStringList& lines);

// Why View Plot has nothing to show for the run: no "Plot File" named on its Output Specs,
// or none of the named files written yet in runs; empty when one is there.
QString runPlotFileProblem(const QSqlRecord& run, const QString& projectDir);

// The grid Surfer writes for a plot file ("x_1.plf" -> "x_1.grd") and its blanked grid
// ("x_12.grd").
QString plotGridPath(const QString& plotFile);
QString blankedGridPath(const QString& gridPath);

// The data rows of a plot file; rows without a number in each field used are skipped.
std::vector<PlotPoint> readPlotPoints(const QStringList& lines, const PlotLayout& layout);

// A blanking file's lines for one closed ring: "<n + 1>,1", the vertices "x,y" as the
// boundary file's texts, the first again.
QStringList facilityBlankingLines(const QStringList& boundaryLines);
// rec/rectfile.bln: "5,1" and the corners of the points' extent ("%10.1f,%10.1f").
QStringList extentRectangleLines(const std::vector<PlotPoint>& points);
// The polygons of a blanking file ("n,1" headers, "x,y" or "x, y" point lines).
QVector<QVector<QPointF>> readBlankingPolygons(const QStringList& lines);

// The contour plot of a plot file: its questions, checks and files, the grids written
// beside the plot file, and the picture. None when it ended early; its messages have been
// shown through the prompter.
std::optional<PlotPicture> ContourPicture(RunBase& runbase, const WorkingState& state, const QString& plotFile);

// What the run has for its site map.
struct SiteMapParts
{
    bool hasSources = false;
    bool hasBuildings = false;
    bool hasReceptors = false; // receptor files in rec, or grids to gather them from
    bool hasBoundary = false;  // boundary files in rec

    bool hasNothingToDraw() const { return !hasSources && !hasBuildings && !hasReceptors; }
};
// What the site map draws and what this run lacks for it, said before anything is asked;
// empty when it lacks nothing.
QString siteMapNotice(const SiteMapParts& parts, const QString& recFolder);

// The site map of the current run: what the run lacks said first, then the receptor and
// boundary files chosen among those in rec (no choice where there are none: the receptors
// gathered from the run's grids, no boundary); rec/stack.dat, rec/buildname.dat and the
// site blanking file written, and the picture of what exists.
std::optional<PlotPicture> SiteMapPicture(RunBase& runbase, const WorkingState& state);

// The files the site map writes, from its inputs (tested without a run base).
struct SiteMapFiles
{
    QStringList stackLines;        // rec/stack.dat
    QStringList buildingLabelLines; // rec/buildname.dat; empty: left as it is
    QStringList blankingLines;     // the site blanking file
    QStringList outlineLines;      // the building and source outlines alone, in its format
};
SiteMapFiles siteMapFiles(const std::vector<SourceOutline>& sources, const std::vector<BuildingTierOutline>& tiers,
                          const QStringList& boundaryLines);
