#pragma once
// A plant's stored sources and background values as AERMOD keyword text for the plant base
// manager. The lines are the ones the run input writer writes for the same values: both are
// made by the shared line builders. Each formatter appends to lines and returns false, with
// the driver's text in error, when a read fails.

#include "aermodinput/aermodlines.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlRecord;

// The plant.source row of a source; no value when there is none or the read fails (then
// error holds the driver's text).
std::optional<SourceRecord> ReadPlantSource(const QSqlDatabase& db, const QString& plantId,
                                            const QString& srcId, QString& error);

// The LOCATION line; every type gets one, a type the model does not know its three
// coordinates.
QString FormatSourceLocation(const QString& srcId, const QString& type, const SourceRecord& source);

// The SRCPARAM line (an empty line for a type the model does not know, or an area source
// without area), the BLPINPUT line of a buoyant line and the AREAVERT lines of a polygon.
// The emission rate is per square metre where the model reads it so, as the writer works it
// out from MEMISS.
bool FormatSourceParams(const QSqlDatabase& db, const QString& plantId, const QString& srcId,
                        const QString& type, const SourceRecord& source, QStringList& lines,
                        QString& error);

// The particle lines of the source's size classes, their scavenging coefficients with them, in
// stored order; none without classes.
bool FormatParticleData(const QSqlDatabase& db, const QString& plantId, const QString& srcId,
                        QStringList& lines, QString& error);

// The EMISFACT lines of the source's stored factors; none without exactly one factor row.
// A packed cell that is not a number ends the lines there, with its text in error.
bool FormatEmissionFactors(const QSqlDatabase& db, const QString& plantId, const QString& srcId,
                           QStringList& lines, QString& error);

// How many sectors the current run gives a chemical's values ("O3": O3SECTORS, else
// BGSECTORS; at least one), and whether the lines name them.
struct BackgroundSectors
{
    int count = 1;
    bool hasSectorIds = false;
};
BackgroundSectors BackgroundSectorsOf(const QSqlRecord& run, const QString& chemical);

// The BACKGRND ("O3": O3VALUES) lines of one variation flag, sector by sector.
bool FormatBackground(const QSqlDatabase& db, const QString& plantId, const QString& flag,
                      const QString& chemical, const BackgroundSectors& sectors,
                      QStringList& lines, QString& error);
