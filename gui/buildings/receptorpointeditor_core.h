#pragma once
// The receptor point editor's work on the run base: the scratch table grids holds the points
// of the one file being edited (stamped with the kind's grid id), loaded from and saved to
// that file, and exchanged with the plant base's plant.grids by plant and grid id.

#include "buildings/receptorgrids.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QSqlTableModel;
class RunBase;

// What a file kind means to the editor.
struct PointFileKind
{
    QString gridId;       // "BND", "REG", "DCA", "DPL"; empty for the regular grids
    QString xTitle;       // column titles of x and y
    QString yTitle;
    bool isBoundary = false;  // only x and y shown, x y z saved, blank lines skipped
    bool toPlantBase = false; // may be saved to the plant base
    // The run has flat terrain and flagpoles: a line of three numbers is x y f, as AERMOD
    // and the input import read it.
    bool isFlatWithFlagpoles = false;
};

// The kinds "bnd", "reg", "dca", "dpl", "rca", "rpl" and "" (taken as "dca").
PointFileKind pointFileKind(const QString& fileKind);

// Terrain processing keeps rows of its own in grids under this grid id; the editor never
// shows, saves or deletes them.
inline const QString kTerrainGridId = QStringLiteral("outgrid");

// Deletes the editor's rows of grids: every row but terrain processing's.
bool ClearGrids(const QSqlDatabase& database, QString& error);
// The editor's rows of grids.
qint64 CountGridPoints(const QSqlDatabase& database);

struct GridFileLoad
{
    bool ok = false;
    qint64 points = 0;
    QString error;
    QStringList badNumbers;
};

// Replaces the rows of grids by the file's points, all in one transaction: x and y from
// fields 1 and 2 (-999999 when missing), z, h, f from fields 3 to 5 (0 when missing; a
// line x y f of a run with flat terrain and flagpoles has z and h 0).
// progress(done, total) is called now and then; returning false stops the load, which then
// changes nothing.
GridFileLoad LoadGridFile(const QSqlDatabase& database, const QString& path,
                          const PointFileKind& kind,
                          const std::function<bool(qint64, qint64)>& progress = {});

// The first of the editor's points that lacks a value of a column the editor shows (x, y,
// z, h, f in that order in shown), which a save would write as 0: "point <n>, <column
// title>"; empty when every point has them. The points are those the grid holds, edits not
// posted yet included (its rows marked deleted left out), then the table's rows the grid has
// not fetched yet. error: the driver's text when they cannot be read.
QString pointWithoutValue(const QSqlTableModel& points, const PointFileKind& kind,
                          const std::array<bool, 5>& shown, QString& error);

// Writes the editor's rows of grids in their order, each column "%10.1f" (a NULL as 0): x y z for a
// boundary, x y z h f for the others. Message "File " + path + " has been created.", the
// path shown with '/'.
GridOutcome SaveGridFile(const QSqlDatabase& database, const QString& projectDir,
                         const QString& path, const PointFileKind& kind);

// "Save to Plant Base" and "Load from Plant Base": ask, attach the plant base, replace the
// plant's (or the editor's) points of the grid id in one transaction, report the count.
// pointCount: the points the editor holds; post writes its edits into grids once the user
// has agreed, false (after its message) to save nothing.
GridOutcome SavetoPlantBase(RunBase& runbase, const PointFileKind& kind, const QString& plantId,
                            qint64 pointCount, const std::function<bool()>& post);
GridOutcome LoadfromPlantBase(RunBase& runbase, const PointFileKind& kind, const QString& plantId);
