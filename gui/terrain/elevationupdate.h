#pragma once
// The elevation write-back after an AERMAP run: the source output file's elevations into
// the current run's sources and buildings, and the receptor output file's elevations and
// hill heights into the "outgrid" points of table grids and the receptor files the job
// names (each old file kept as its ".bak"). Values are bound, each command's rows land in
// one transaction, and the status lines say what was done.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct AermapJob;

struct ElevationSetting
{
    QSqlDatabase db;
    QString projectDir;
    QString runId;       // the current run's RUNID as stored
    double flagpole = 0; // the run's FLAGPOLE; above 0 the receptor files get flagpole heights
};

// Update Source Elevations. A location line's id is matched without regard to case against
// the run's sources, then (with building processing on) the run's building names; only
// rows that changed are counted. The status lines.
QStringList UpdateSourceElevations(const AermapJob& job, const ElevationSetting& setting);

// Update Receptor Elevations: the Cartesian results into the "outgrid" points and, with
// them, the receptor files; the discrete polar results into the discrete polar files by
// distance and direction; each grid named as staying without elevations, since the run's
// AERMOD input describes grids without them. The status lines.
QStringList UpdateReceptorElevations(const AermapJob& job, const ElevationSetting& setting);

// A receptor file line with elevation, hill height and (flagpole) height after its point.
QString elevatedReceptorLine(const QString& line, double z, double h, const double* f);
