#pragma once
// What the scenario page does without a window: scenario rows and their files, the emission
// blocks of Multi Run Input Files, the post-processor's control file, the preparation of a
// run's files for one working folder, its completion, and the dealing of scenarios over
// the batch workers.

#include "common/textfilewriter.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct RunInputContext;

// One row of mrun as the runs need it.
struct ScenarioRow
{
    int mrunId = 0;
    QString runFile;    // mrunRunFile, the base name of every file of the scenario
    QString chemical;   // mrunChemical
    QString scenarioId; // mrunscenID
    double poi = 0;     // mrunPOI, 1-hour threshold (NULL reads 0)
    double poi24 = 0;   // mrunPOI24
};

// The row of a scenario; false with the driver's text (or "Scenario run not found").
bool readScenarioRow(QSqlDatabase db, int mrunId, ScenarioRow& row, QString& error);

// <project>/sruns/<run file with its extension replaced by extension>.
QString scenarioFile(const QString& projectDir, const QString& runFile, const QString& extension);

enum class BlockOutcome { Built, NoEmission, Refused, DoesNotFit, Failed };

struct BlockResult
{
    BlockOutcome outcome = BlockOutcome::Failed;
    // What does not fit, the refusal or why there is no emission (each naming the scenario,
    // source and field), or the driver's text.
    QString problem;
};

// Appends the scenario's emission block: its fixed-column header (sequence, source count,
// base run id, mrunID, scenario id, chemical, thresholds, report path) and one line per
// source with a rate above zero, in stored order. A value wider than its columns is
// refused, never written into its neighbour's; so is a stored rate that is no number
// (Refused), named where the scenario page shows it. A source without a stored rate is left
// out. NoEmission when no rate is above zero, naming the sources without one.
// The block is unchanged when it is not Built.
BlockResult BuildEmissionBlock(QSqlDatabase db, int sequence, const QString& baseRunId,
                               const QString& baseFile, const ScenarioRow& scenario,
                               const QString& reportPath, QStringList& block);

// The widest path the post-processor reads from its control file and run list.
constexpr int kControlPathColumns = 80;

// path as written into a control file read in folder: relative to it, with '/'.
QString pathFrom(const QString& folder, const QString& path);

// procnc.cnt: the base result file, the run count, the run list, "Detailed"; CR LF.
QStringList procncLines(const QString& baseFile, int runCount, const QString& listPath);

// A post-processor run to prepare: its working folder (the project folder or sruns/<n>),
// its run list file and the scenarios in run-list order.
struct ScenarioRunPlan
{
    QString workFolder;
    QString listFile;
    QList<ScenarioRow> scenarios;
};

struct PreparedRun
{
    enum class Status { Ready, NoEmission, Refused, Failed } status = Status::Failed;
    QString message;          // why it is not Ready, naming the scenario, source and field
    int mrunId = 0;           // NoEmission: the scenario without a rate above zero
    QList<ScenarioRow> runs{};  // Ready: the scenarios of the run list
    QList<int> inputsMissing{}; // Ready: scenarios whose AERMOD input could not be written
};

// Writes the scenarios' blocks into the run list, each scenario's AERMOD input (.ain) and
// procnc.cnt into the working folder. Every path is checked against the control files'
// columns before anything is written. input names the base run (the current run).
PreparedRun prepareScenarioRun(RunInputContext& input, const QString& baseFile,
                               const ScenarioRunPlan& plan);

// The scenario's sources with a rate above zero that none of the given ids names, by the
// scenario processor's rule (isSameSourceId), in stored order. False with the driver's text.
bool scenarioSourcesNotIn(QSqlDatabase db, int mrunId, const QStringList& ids, QStringList& missing,
                          QString& error);
// The same against the base run's sources, which a MULTI base run's file holds.
bool scenarioSourcesNotInBaseRun(QSqlDatabase db, int mrunId, const QString& baseRunId,
                                 QStringList& missing, QString& error);
// The ids the scenario processor's log (procnc.log) says the base file does not hold.
QStringList sourcesNotFoundInLog(const QStringList& logLines);
// The scenario's sources among those ids, by the same rule; false with the driver's text.
bool scenarioSourcesAmong(QSqlDatabase db, int mrunId, const QStringList& ids, QStringList& found,
                          QString& error);

// Stamps a column (mrunLastRunStart, mrunLastRunEnd, mrunLastRunSuccessful) with today.
bool stampScenario(QSqlDatabase db, int mrunId, const char* column, QString& error);

// Puts the scenario's AERMOD input text in front of its report: the .ain lines, a line naming
// the scenario's sources the base file does not hold (only when there are such), the report's
// lines, one empty line. Readers find the report's parts by their headings, so the line before
// its title moves none of them. Written through a temporary file; false with the reason.
bool prependInputToReport(const QString& inputFile, const QString& reportFile,
                          const QStringList& sourcesLeftOut, QString& error);

// The line a scenario's report holds above its title when its run left sources out (the one
// prependInputToReport writes), trimmed; empty for a report of a complete run.
QString leftOutNoteOf(const QStringList& reportLines);
// The same from a scenario's report file, or from the report beside a scenario's plot file
// ("S1_A_1.plf", "S1_A_yr_2.plf" -> "S1_A.out"); empty when there is no such report. Only
// the lines before the report's title are read.
QString scenarioLeftOutNote(const QString& reportOrPlotFile);

// The scenarios a batch worker gets: n over at most limit workers, one each while they
// last, else n / workers each (rounded down) and the last worker all that are left over.
std::vector<int> dealScenarios(int count, int workerLimit);

// Logical processors less one, within 1..7.
int scenarioWorkerLimit(int logicalProcessors);

// The bar value of progress.log's first line (a fraction), 0..100; none when not a number.
std::optional<int> progressPercent(const QString& firstLine);

// The emission block holds a scenario's chemical name in 40 columns.
constexpr int kChemicalColumns = 40;

// The message refusing a chemical name too long for a scenario, or an empty text.
QString chemicalNameRefusal(const QString& chemical);

// The run file proposed for a new scenario: "<scenario text>_<chemical>" with every
// character but letters, digits, blanks, "(", ")", "-" and "_" removed, then made unique
// among all scenarios with "(2)", "(3)" ...
bool proposeRunFile(QSqlDatabase db, const QString& scenarioText, const QString& chemical, QString& runFile,
                    QString& error);

// Inserts a scenario of the base run (RUNID as held) with today as its creation date; its
// new mrunID in mrunId.
bool insertScenario(QSqlDatabase db, const QString& baseRunId, const QString& runFile, const QString& chemical,
                    const QString& scenarioId, int& mrunId, QString& error);

// Deletes a scenario with its sources, both or neither.
bool deleteScenario(QSqlDatabase db, int mrunId, QString& error);

// The chemicals with emissions of a plant, and the scenario ids used with a base run.
QStringList plantChemicals(QSqlDatabase db, const QString& plantId);
QStringList usedScenarioIds(QSqlDatabase db, const QString& baseRunId);
