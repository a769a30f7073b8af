#pragma once
// Which runs' stored data changed since their input file was created. Table runstamp keeps
// per run a count of changes to what the AERMOD input writer reads, and the count and time
// at which the input file was last created. Temporary triggers of the connection keep the
// count: they live only as long as the connection, so the file other programs open holds
// the one small table and nothing that runs on their writes.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The table's create statement, part of the run base's script.
QString runStampTable();

// Makes (again) the connection's triggers over the tables the input writer reads: cotab
// (less the stamps a run's end writes), the sources and their detail rows, deposition,
// groups and kept keyword lines, and the plant base's background values when the plant
// base is attached. Nothing is made while the run base has no runstamp table. The
// driver's text on failure, empty on success.
QString watchRunChanges(const QSqlDatabase& db);
// Drops the triggers on the plant base, which must not outlive its attachment.
void unwatchPlantChanges(const QSqlDatabase& db);

// Records that the run's input file was created now from its data as stored. The driver's
// text on failure, empty on success.
QString recordInputCreated(const QSqlDatabase& db, const QString& runId);

// The run's row of runstamp: no value when it has none or the table cannot be read.
struct RunStamp
{
    qint64 changes = 0;
    std::optional<qint64> inputChanges; // the count when the input file was last created
    QDateTime inputCreated;             // UTC; invalid when never created since kept
};
std::optional<RunStamp> readRunStamp(const QSqlDatabase& db, const QString& runId);
