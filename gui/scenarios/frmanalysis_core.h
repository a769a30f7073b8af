#pragma once
// What the analysis form asks of the result analyser: the keyword file sruns/anltmp.cnt
// (base file, output, period with its averaging time, calculation, receptors), checked
// against the run's modelled period before anything is written.

#include <QSqlRecord>
#include <QString>
#include <QStringList>

struct AnalysisSpec
{
    QString startYear, startMonth, startDay, startHour;
    QString endYear, endMonth, endDay, endHour;
    QString averaging;    // hours
    QString receptors;    // "ALL", receptor numbers separated by blanks, or empty
    bool isSelected = false; // "Selected" ticked: a receptor list is written
    QString locationX, locationY, method;
    QString calculation;  // "Values" or "Frequency"
    QString threshold;
};

struct AnalysisLines
{
    QStringList lines;
    QString problem; // the log-area text of the first failed check; the lines are then empty
};

// "sruns/<name>.dat" for the File box's text ("anltmp" when it is empty).
QString analysisOutputName(const QString& fileText);

// The lines of anltmp.cnt, ending with "END". run: the base run's cotab row (its period).
AnalysisLines analysisControlLines(const AnalysisSpec& spec, const QString& baseFile, const QString& outputName,
                                   const QSqlRecord& run);
