#pragma once
// The run's layout as the plots draw it, in model coordinates (metres): the outlines and
// label positions of the sources, and the tiers of the buildings from the building part of
// the BPIP input file.

#include <QPointF>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

struct SourceOutline
{
    enum class Shape { Point, Polygon, None };
    QString id;
    QString type;
    Shape shape = Shape::None;
    QPointF post;          // where the label or symbol sits
    QVector<QPointF> ring; // closed (last point = first) for a polygon
    double elevation = 0;  // ZS
    bool missingAreaSide = false; // an AREA with XLEN or YLEN 0: no ring
};

// The rectangle of an AREA source: from its south-west corner (x, y) yLength north and
// xLength east, turned clockwise by the rotation; five points, the last the first.
QVector<QPointF> areaRectangle(double x, double y, double xLength, double yLength, double rotationDegrees);

// The rectangle of a LINE or BUOYLINE source of the width round the segment, drawn from its
// western end; five points, the last the first.
QVector<QPointF> lineRectangle(QPointF first, QPointF second, double width);

// The sources of the run in SRCID order. A polygon source whose vertices cannot be used
// gets no ring and its reason in vertexErrors. False, with the driver's text, when the
// tables cannot be read.
bool readSourceOutlines(const QSqlDatabase& db, const QString& runId, std::vector<SourceOutline>& sources,
                        QStringList& vertexErrors, QString& error);

struct BuildingTierOutline
{
    QString name;       // the building's name, trimmed and upper-cased
    int tier = 0;       // 0 for the first tier of a building
    QString heightText; // as written in the file
    QStringList xTexts; // the corners as written
    QStringList yTexts;
    QVector<QPointF> corners;
    QPointF centroid;   // mean of the corners
};

// The tiers of the buildings of a BPIP input file (more than 4 lines and a quoted title;
// otherwise none). False, with the message, when a count or coordinate is not a number or
// the file is shorter than its counts say.
bool readBuildingTiers(const QStringList& lines, std::vector<BuildingTierOutline>& tiers, QString& error);

struct RunBuildings
{
    bool hasBuildingPart = false; // the file has a building part (it may hold no tier)
    std::vector<BuildingTierOutline> tiers;
};

// The tiers of the run's buildings as the Buildings page holds them (its building definition
// file), else of the run's BPIP input file (stored name relative to the project folder; none
// when empty, blank or "NULL"). False, with the message, when it cannot be read or used.
bool readRunBuildingTiers(const QString& projectDir, const QString& runId, const QString& buildingFile,
                          RunBuildings& buildings, QString& error);
