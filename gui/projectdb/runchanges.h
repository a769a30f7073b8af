#pragma once
// Which runs' stored data changed since their input file was created. Table runstamp keeps
// per run a count of changes to what the AERMOD input writer reads, and the counts, time and
// digest of the bytes with which the input file was last created. Temporary triggers of the connection keep the
// run base's count: they live only as long as the connection, so the file other programs
// open holds the one small table and nothing that runs on their writes. The plant base is
// one file for every run base of its folder, changed through any of them: its background
// values are counted by triggers in its own file (table bckstamp), whoever writes them.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The table's create statement, part of the run base's script.
QString runStampTable();

// The plant base's count of changes of its background values, by plant and chemical, with
// the triggers on plant.bckval that keep it, part of the plant base's script (written in
// SQL any SQLite reads). backgroundColumns: bckval's columns; a row stored again as it was
// counts nothing.
QString plantStampScript(const QStringList& backgroundColumns);

// Makes (again) the connection's triggers over the tables of the run base the input writer
// reads: cotab (less the stamps a run's end writes), the sources and their detail rows,
// deposition, groups and kept keyword lines; gives an earlier runstamp table the column of
// the plant base's count and of the input's digest. Nothing is made while the run base has no
// runstamp table. The driver's text on failure, empty on success.
QString watchRunChanges(const QSqlDatabase& db);

// The digest of a file's bytes (SHA-256, hex); empty when it cannot be read.
QByteArray fileDigest(const QString& path);

// Records that the run's input file was created now from its data as stored, with the
// plant base's count of the background values it read and the digest of the file written
// (empty: its bytes are not recorded). The driver's text on failure, empty on success.
QString recordInputCreated(const QSqlDatabase& db, const QString& runId, const QByteArray& inputDigest = {});

// Records the digest of the run's input file again after the program itself changed the
// file it had recorded (the run-or-test line). The driver's text on failure, empty on success.
QString recordInputDigest(const QSqlDatabase& db, const QString& runId, const QByteArray& inputDigest);

// The run's row of runstamp: no value when it has none or the table cannot be read.
struct RunStamp
{
    qint64 changes = 0;
    std::optional<qint64> inputChanges; // the count when the input file was last created
    QDateTime inputCreated;             // UTC; invalid when never created since kept
    // The plant base's count (plantChanges) when the input file was last created; none when
    // it was created before the plant base kept one, or without a plant base attached.
    std::optional<qint64> inputPlantChanges;
    // The digest of the input file as Create Input File wrote it; empty when not recorded.
    QByteArray inputDigest;
};
std::optional<RunStamp> readRunStamp(const QSqlDatabase& db, const QString& runId);

// The plant base's count of changes of the background values the run's input reads (its
// pollutant's under its background flag, ozone's under its ozone flag), made through any
// connection; none without an attached plant base that keeps the count.
std::optional<qint64> plantChanges(const QSqlDatabase& db, const QString& runId);
