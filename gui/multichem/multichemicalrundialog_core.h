#pragma once
// The multi-chemical series' tables and files: MC runs (mcrun) of a base run and their
// sources with one emission each (mcstack), their totals, the run file name of a new run,
// the CSV files, the plant base's emissions and the emission list a run is started with.
// Every value is bound; every command that writes several rows lands whole or not at all.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

struct McStackRow
{
    qint64 id = 0;
    QString sourceId;
    QString type;
    QVariant emission; // NULL reads as 0
};

// "%3d" and "%16.8g" as the manager shows them.
QString sourcesText(int sources);
QString totalText(double total);

bool McStackRows(QSqlDatabase db, qint64 mcrunId, std::vector<McStackRow>& rows, QString& error);

// The run file name of a new run: letters A-Z, digits, blank, "(", ")", "-" and "_" kept.
QString CleanRunFileName(const QString& text);
// prefix + "_" + chemical, cleaned, with "(2)", "(3)", ... until no MC run has it.
bool ProposeRunFileName(QSqlDatabase db, const QString& prefix, const QString& chemical, QString& name,
                        QString& error);
// The prefix of a series: trimmed, at most 5 characters.
QString SeriesPrefix(const QString& text);
// The plant's chemicals and the prefixes the base run's MC runs use.
bool PlantChemicals(QSqlDatabase db, const QString& plantId, QStringList& chemicals, QString& error);
bool SeriesPrefixes(QSqlDatabase db, const QString& baseRunId, QStringList& prefixes, QString& error);

bool InsertMcRun(QSqlDatabase db, const QString& baseRunId, const QString& runFile, const QString& chemical,
                 const QString& series, qint64& mcrunId, QString& error);
// Each MC run with its sources.
bool DeleteMcRuns(QSqlDatabase db, const std::vector<qint64>& mcrunIds, QString& error);
// One row per source of the base run, with its SRCID, SRCTP and MEMISS, that the list does not
// hold yet (appendBaseRunSources); rows already there stay. note, where given, gets what From
// Base Run says of it.
bool CopyBaseRunSources(QSqlDatabase db, qint64 mcrunId, const QString& baseRunId, QString& error,
                        QString* note = nullptr);
bool ClearMcRunSources(QSqlDatabase db, qint64 mcrunId, QString& error);
// The run's rows of these keys (mcstackID); another row of the same source stays.
bool DeleteMcRunSources(QSqlDatabase db, qint64 mcrunId, const std::vector<qint64>& rowIds, QString& error);
bool InsertMcRunSource(QSqlDatabase db, qint64 mcrunId, const QString& sourceId, const QString& type,
                       double emission, QString& error);
// "%-12s" + " : " + type of each source of the base run, for the source dialog.
bool BaseSourceChoices(QSqlDatabase db, const QString& baseRunId, QStringList& choices, QString& error);

// CSV lines (id, type, emission separated by "," or, without a comma, by ";") with the type
// moved to column 15 and the rest to column 25.
void ParseCsvFields(QStringList& lines, int restColumn, int typeColumn);
QString Blanks(int count);

struct CsvImport
{
    QStringList messages; // duplicates removed and records that are not numbers, in order
    int inserted = 0;
};
// Sorts the lines, keeps the first line of each id (ids compared in upper case), skips a
// line whose emission is not a number, and inserts the rest in one transaction.
bool ImportCsvLines(QSqlDatabase db, qint64 mcrunId, QStringList lines, CsvImport& import, QString& error);
// id,type,"%16.8g" per row.
QStringList CsvExportLines(const std::vector<McStackRow>& rows);
// A chemical or series in a file name: path separators and characters no file name may
// hold become "_".
QString FileNameStem(const QString& text);

// The plant's emission points that emit exactly this chemical replace the run's rows.
bool ImportPlantStacks(QSqlDatabase db, qint64 mcrunId, const QString& plantId, const QString& chemical,
                       QString& error);
// Each row's emission becomes the plant's emission of the chemical from that source (NULL
// when the plant has none); nothing changes when the plant has no emission of it. The
// chemical is matched as a whole name, without regard to letter case.
bool ImportPlantEmissions(QSqlDatabase db, qint64 mcrunId, const QString& plantId, const QString& chemical,
                          QString& error);
bool PlantHasEmissionPoints(QSqlDatabase db, const QString& plantId, bool& hasPoints, QString& error);
// The rows' emissions of the chemical into the plant base: an emission point is added for a
// source the plant does not have (when it has points at all), an existing emission updated,
// a missing one added.
bool SaveEmissionsToPlant(QSqlDatabase db, qint64 mcrunId, const QString& plantId, const QString& chemical,
                          QString& error);

struct McRunNames
{
    QString chemical;
    QString series;
    bool exists = false;
};
bool McRunNamesOf(QSqlDatabase db, qint64 mcrunId, McRunNames& names, QString& error);

// The emission list of a run: the header "#" slot "%3d", count "%3d", base run id "%5d",
// MC run id "%5d", series "%-5s", chemical "%-40s", then "%-12s" id, two blanks, "%16.9g"
// emission of every row with an emission above 0. False with an empty list and the reason
// naming the MC run, source and field when no row emits or a stored emission is no number,
// or with the driver's text when a query fails.
bool BuildEmissionList(QSqlDatabase db, int slot, const QString& baseRunId, qint64 mcrunId,
                       QStringList& list, QString& error);
