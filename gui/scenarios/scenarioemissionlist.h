#pragma once
// A scenario's emission list (its scenstack rows): totals, copies from the base run, CSV
// files read and written, and emiss.dat for the analyser. Every change of several rows
// lands whole or not at all.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

// A source id fills columns 1-12 of the analyser's emission list and the post-processor's
// run list; a longer one would be cut there.
constexpr int kSourceIdLength = 12;

// The message refusing a source id longer than kSourceIdLength, or an empty text.
QString sourceIdRefusal(const QString& sourceId);

// "%3d" and "%13.9g" of the totals (gridtotals.h), as the detail page shows them.
QString totalSourcesText(int sources);
QString totalEmissionText(double emission);

// Appends one row per source of the base run with its stored rate (MEMISS) that the list does
// not hold yet (appendBaseRunSources); note, where given, gets what From Base Run says of it.
bool copyBaseRunSources(QSqlDatabase db, int mrunId, const QString& baseRunId, QString& error,
                        QString* note = nullptr);
bool clearScenarioSources(QSqlDatabase db, int mrunId, QString& error);

// One source of a scenario emission list.
struct EmissionRow
{
    QString sourceId;
    QString type;
    double emission = 0;
};

// One line of an emission CSV file: source id, type and emission, separated by ',' (or by
// ';' where a line has no ','), upper case and trimmed; a field in double quotes is taken
// without them. A line without a separator is read as three blank-separated words.
struct EmissionCsvLine
{
    QString sourceId;
    QString type;
    QString emission;
};
EmissionCsvLine splitEmissionCsvLine(const QString& line);

// The rows of an emission CSV file for "Stacks and Emissions": sorted by line, of each
// source id the first kept ("Duplicate source removed from list: " + id), lines whose
// emission is not a number or whose source id is too long reported and left out.
struct EmissionCsvRead
{
    std::vector<EmissionRow> rows;
    QStringList messages;
};
EmissionCsvRead readStacksAndEmissions(QStringList lines);

// Adds the rows to the scenario, all or none.
bool insertScenarioSources(QSqlDatabase db, int mrunId, const std::vector<EmissionRow>& rows, QString& error);

// Sets the emission of the scenario's rows of each line's source id (the last line of an id
// wins); lines whose emission is not a number are reported in messages and change nothing.
bool updateScenarioEmissions(QSqlDatabase db, int mrunId, const QStringList& lines, QStringList& messages,
                             QString& error);

// Lines of a CSV file of the scenario's rows: id, type, "%16.9f" emission (NULL as 0).
bool emissionCsvLines(QSqlDatabase db, int mrunId, QStringList& lines, QString& error);

// One source line of emiss.dat: the id left-justified in 12 columns, a blank, "%16.9f".
QString emissDatLine(const QString& sourceId, double emission);

// emiss.dat for the analyser: "%4d" count, then "%-12s %16.9f" per row above zero. A
// source id too long for its columns fails with sourceIdRefusal's text.
bool emissDatLines(QSqlDatabase db, int mrunId, QStringList& lines, QString& error);
