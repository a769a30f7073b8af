#pragma once
// What the analysis form asks of the result analyser: the keyword file sruns/anltmp.cnt
// (base file, output, period with its averaging time, calculation, receptors), checked
// against the run's modelled period before anything is written, and the saved
// analyses the form writes and reads back.

#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <optional>

// One analysis as the form's controls hold it (texts as typed).
struct AnalysisSettings
{
    QString startYear, startMonth, startDay, startHour;
    QString endYear, endMonth, endDay, endHour;
    QString averaging;    // hours
    QString receptors;    // "ALL", receptor numbers separated by blanks, or empty
    bool isAll = false;      // "All" ticked
    bool isSelected = false; // "Selected" ticked: a receptor list is written
    QString locationX, locationY, method;
    QString calculation;  // "Values" or "Frequency"
    QString threshold;
};

struct AnalysisLines
{
    QStringList lines;
    QString problem;       // the log-area text of the first failed check; the lines are then empty
    bool isError = false;  // the problem is a conversion error, shown in a message box
    QString note;          // log-area text of a check that passed with a default
};

// "sruns/<name>.dat" for the File box's text ("anltmp" when it is empty).
QString analysisOutputName(const QString& fileText);

// The lines of anltmp.cnt, ending with "END". run: the base run's cotab row (its period).
AnalysisLines analysisControlLines(const AnalysisSettings& spec, const QString& baseFile, const QString& outputName,
                                   const QSqlRecord& run);

// The lines of a saved analysis: no "END", OUTPUT names the saved file with
// ".dat" for its extension, the location as typed; the period is checked against itself.
AnalysisLines savedAnalysisLines(const AnalysisSettings& spec, const QString& baseFile, const QString& specFileName);

// The analysis after the keyword lines of a saved file (PERIOD, CALCMETHOD, RECEPTORS,
// RECEPTORINT; read upper-cased) replaced what they name in spec.
AnalysisSettings retrievedSpec(const QStringList& lines, AnalysisSettings spec);

// The averaging hours as the views divide by them: a whole number above 0.
std::optional<int> averagingHours(const QString& text);
// The log-area text for an averaging that is not.
QString averagingProblem();
