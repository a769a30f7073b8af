#pragma once
// The receptor grids made from the run's grid columns: the regular Cartesian grid (.rca),
// the regular polar grid (.rpl as distance and direction, .rpc as x and y) and the x, y
// form (.dpc) of the discrete polar receptors. Files are streamed, never held whole.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class QSqlRecord;

// The largest grid a generator makes; the point editor has to show what it writes.
inline constexpr qint64 kMaxGridPoints = 1000000;

// What a generator did: the message to show (success or why nothing was written) and the
// file written, relative to the project folder (empty when none was).
struct GridOutcome
{
    bool written = false;
    QString message;
    QString file;
};

// Where the generators work: the project folder, the run base (for source locations) and
// the current run's id as stored.
struct GridContext
{
    QString projectDir;
    QSqlDatabase database;
    QString runId;
};

// An empty text when the name can be a grid name (a plain file name of letters, digits,
// '_' and '-'), otherwise the message that refuses it.
QString gridNameProblem(const QString& gridName);

// The regular polar grid of a run, as its receptor files and the AERMOD input both give it:
// the list GPRADIALS, or when it is empty GPNUM distances from GPRSTART in steps of GPRDELTA
// (GPRDELTA above 0, GPNUM at least 1); GPANUM directions from GPASTART (0 is north, as 360) in
// steps of GPADELTA when GPADELTA is above 0 and GPANUM at least 1, else the list GPANGLES;
// round GPXINIT, GPYINIT when GPXINIT holds a value, else round the source POLSRCID (its
// centre as AERMOD takes it, sourceCentre).
struct PolarGrid
{
    std::vector<double> distances;
    std::vector<double> directions;
    bool isDistanceStepped = false;
    bool isDirectionStepped = false;
    std::optional<std::pair<double, double>> originPoint;
    QString originSource; // when originPoint is empty
};
PolarGrid polarGridOf(const QSqlRecord& run);

// The uniform grid of GCXNUM x GCYNUM points from GCXINIT, GCYINIT in steps of GCXDELTA,
// GCYDELTA, or, when GCXPNTS holds values, every x of GCXPNTS with every y of GCYPNTS;
// x-major, 32-bit coordinates, written to "rec\" + gridName + ".rca".
GridOutcome CreateCartGrid(const GridContext& context, const QSqlRecord& run,
                           const QString& gridName);

// The polar grid the model is given (polarGridOf) as "rec\" + gridName + ".rpl" (distance,
// direction) and ".rpc" (x, y).
GridOutcome CreatePolGrid(const GridContext& context, const QSqlRecord& run,
                          const QString& gridName);

// The receptor lines ("x y" as receptorLine writes them) of the run's regular grids as AERMOD
// computes them from the run's settings: the Cartesian grid's, then the polar grid's, each
// when the run names it. No file is read or written. A grid that cannot be made (too many
// points, no origin) adds its message to problems and no line.
QStringList regularGridLines(const GridContext& context, const QSqlRecord& run, QStringList& problems);

// rec\<id>dpl.dpl as x, y round the source GDPSOURCE into rec\<id>dpl.dpc. A missing or
// empty .dpl writes nothing and says nothing (written false, message empty).
GridOutcome CreateDPolConversion(const GridContext& context, const QSqlRecord& run);

// Where AERMOD centres polar receptors round a source of the run (SourceCentre: XS, YS, the
// midpoint of a line); nothing when the run has no such source.
std::optional<std::pair<double, double>> sourceCentre(const QSqlDatabase& database,
                                                      const QString& runId,
                                                      const QString& srcId);
