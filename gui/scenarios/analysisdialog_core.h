#pragma once
// What the analysis form asks of the result analyser: the keyword file sruns/anltmp.cnt
// (base file, output, period with its averaging time, calculation, receptors), checked
// against the hours the base run modelled before anything is written, and the saved
// analyses the form writes and reads back.

#include "common/gridcsv.h"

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

// An hour as the analysis names it (hours 1 to 24).
struct HourStamp
{
    int year = 0, month = 0, day = 0, hour = 0;
    qint64 number() const { return qint64(year) * 1000000 + month * 10000 + day * 100 + hour; }
};

// The hours the base run modelled, which its base file holds: the run's period, or for a run
// without one, the whole met file it reads (as AERMOD models it).
struct ModelledPeriod
{
    HourStamp first, last;
    bool isWholeMetFile = false;
    QString problem; // the log-area text when the hours are not known
};
// run: the base run's cotab row; projectDir: where its met file's stored path starts.
ModelledPeriod modelledPeriod(const QSqlRecord& run, const QString& projectDir);

// The analysis over every hour the base run modelled (its own period, or its whole met file)
// when the form gives no period (all eight fields empty) and those hours are known;
// otherwise as given.
AnalysisSettings withModelledPeriod(AnalysisSettings spec, const ModelledPeriod& modelled);

// Why the analyser cannot read a text typed into a field of the form, beyond the field's rule,
// checked where it is typed; empty when it can, and for an empty field. The period's parts
// (index 0 to 7: start year, month, day, hour, then the end's) are whole numbers a date can
// have; the receptors ALL or receptor numbers.
QString periodFieldRefusal(int index, const QString& text);
QString receptorsRefusal(const QString& text);
// The index of the first empty part of the period (0 to 7); none when all eight are given.
// hasNoPeriod: all eight are empty.
std::optional<int> missingPeriodPart(const AnalysisSettings& spec);
bool hasNoPeriod(const AnalysisSettings& spec);

// The lines of anltmp.cnt, ending with "END".
AnalysisLines analysisControlLines(const AnalysisSettings& spec, const QString& baseFile, const QString& outputName,
                                   const ModelledPeriod& modelled);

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

// What the log area says beside a result that is not whole, each an empty text when it is;
// in short lines, since the log area does not wrap them.
// The receptors: a run of a receptor list whose result (kind 1 or 3) covers fewer receptors
// than the list names, since the analyser reads the first 20 numbers of its first 80
// columns; analysedCount is the count of the result's second line.
QString unanalysedReceptorsNote(const AnalysisSettings& spec, int kind, int analysedCount);
// The sources: the emission list's entries with an emission above 0 that the analyser's log
// (analysis.log) says the base file does not hold, as the list spells them.
QStringList analysisSourcesLeftOut(const QStringList& analysisLog, const StringGrid& emissionList);
QString sourcesLeftOutNote(const QStringList& analysisLog, const StringGrid& emissionList);
// The same in one line, for the windows showing the analysis's results (its chart and
// contours); empty when it left nothing out.
QString analysisLeftOutNotice(const QStringList& sourcesLeftOut);
// An analysis that made no output file: why, from what the analyser wrote to standard
// error, else from the last line of its log.
QString analysisStopNote(const QString& errorOutput, const QStringList& analysisLog);
