#pragma once
// The averaging periods an imported input file gave after the three of Control Specs
// (cotab.AVERTIMEX) and the output lines kept for them, which the input file writes; shown
// beside the three periods and cleared there.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct FurtherPeriods
{
    QStringList periods; // as the AVERTIME line writes them: "PERIOD"
    QStringList lines;   // as the input file writes them: "PLOTFILE PERIOD ALL runs/1plt4.plf"
    bool isEmpty() const { return periods.isEmpty() && lines.isEmpty(); }
};

// The run's further periods; false, with the driver's text in error, when a table cannot be
// read.
bool readFurtherPeriods(const QSqlDatabase& db, const QString& runId, FurtherPeriods& further, QString& error);

// "averaging period PERIOD and the output line PLOTFILE PERIOD ALL runs/1plt4.plf"; empty
// when there is none.
QString furtherPeriodsText(const FurtherPeriods& further);

// Clears the run's further periods and their output lines together; the driver's text on
// failure, empty on success.
QString clearFurtherPeriods(const QSqlDatabase& db, const QString& runId);
