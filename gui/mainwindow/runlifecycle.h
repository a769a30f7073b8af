#pragma once
// The run life cycle without widgets: where a new run's input file goes, the new run's row
// with its defaults, copying another run into it, deleting a run with all its rows and
// marking a run as never run. Each write to the run base lands whole or not at all.
// Failures come back as the database's text; an empty text means success.

#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;

// RUNID as cotab stores it: the run number right-aligned in five characters ("%5d").
QString formatRunId(int runNumber);
// The run id without its blanks, as the names of the run's own files use it.
inline QString runFileId(const QString& runId)
{
    return runId.trimmed();
}

// "runs\<file part>" with the extension ".inp" for a run file name that names no folder, or
// the project folder or its runs folder (compared without regard to case, either
// separator). Any other folder gives no value.
std::optional<QString> placeRunFile(const QString& runFileName, const QString& projectDir);

// Whether a run already uses runFile as its RUNFILE or EVENTFIL (case significant).
QString runFileInUse(const QSqlDatabase& database, const QString& runFile, bool& inUse);

// Makes room for a new run file that exists on disk: deletes it, and its ".out" output, which
// becomes the ".bao" backup (replacing an older one) when keepOutput is set. An output that
// cannot become its backup stays, and the text returned says so, as it names a file that could
// not be deleted; empty otherwise.
QString clearRunFile(const QString& projectDir, const QString& runFile, bool keepOutput);
// The files Reset Run deletes that are there, as the user reads them (relative to the project
// folder): the run's input file when the run is locked, and the base file with its time list
// and companions.
QStringList resetRunFiles(const QString& projectDir, const QString& runFile, const QString& baseFile, bool isLocked);
// The question whether the output of runFile is backed up before it goes, naming both files.
QString runOutputBackupQuestion(const QString& projectDir, const QString& runFile);
// The ".out" output of a run file exists.
bool hasRunOutput(const QString& projectDir, const QString& runFile);

struct NewRun
{
    QString runFile;      // "runs\<name>.inp"
    QString modelVersion; // MODEL
    QString plantId;      // PLANT
    // RUNIDs that running work holds: their stamps and results land on that RUNID, so the
    // new run's number lies above them even when their rows are gone.
    QStringList heldRunIds = {};
};

// Adds a run with the largest RUNID (of the run table and the held ones) plus one and the
// defaults of a new run; runId receives the new RUNID.
QString createRun(const QSqlDatabase& database, const NewRun& run, QString& runId);

// A run that running work holds: its AERMOD run or the merge of its result files, its
// scenario post-processor runs or re-runs, its multi-chemical runs.
struct RunHold
{
    QString runId; // RUNID as stored
    QString work;  // what holds it, as a message names it: "its AERMOD run"
};

// The message refusing to delete or reset (action) run runId while work holds it, or an
// empty text when nothing does.
QString heldRunRefusal(const QList<RunHold>& holds, const QString& runId, const QString& action);

// The run options copied from one run to another: every cotab column but the run's identity
// and titles, its pollutant, its event, restart, debug and error files and options, its own
// files (receptor, building and base files), its output files and its run history. MODEL is
// not copied either.
const QStringList& copiedRunColumns();

// The last step of every way of making a run: PLANT becomes plantId and the run history
// (LastRunStart, LastRunEnd, LastSuccessfulRun, LastSuccessfulModel) is emptied.
QString finishNewRun(const QSqlDatabase& database, const QString& runId, const QString& plantId);

// Copies the run options of fromRunId into run toRunId and sets its MODEL to "A21112". A
// NULL or empty value keeps the value the target has. The texts of the two failures are
// the messages to show: "Error :" + the database's text, or "Could not retrieve the record
// to copy".
QString CopyRunRecord(const QSqlDatabase& database, const QString& fromRunId,
                      const QString& toRunId);

struct RunCopy
{
    QString fromRunId;
    QString toRunId;
    QStringList sourceIds; // the sources of fromRunId to copy, in this order
    QString plantId;       // PLANT of the new run, whatever the copied run holds
    QString projectDir;
};

struct RunCopyReport
{
    QString error;              // the copy stopped and nothing of it stayed
    QString optionsError;       // the options could not be copied; nothing else was tried
    QStringList sourceErrors;   // one text per source that could not be copied
    QString buildingError;      // why the new run has none of the copied run's buildings
};

// Copies a run into a new run in one transaction: its options, the picked sources with their
// rows, its deposition row, its buildings and the names of its receptor files, which the new
// run gets under its own id ("rec\<id>dca.dca", ...), and the files AERMOD writes under the
// copied options' names (the summary and MULTYEAR save files), which it gets under its own
// run name ("runs\<new>.sum" for "runs\<copied>.sum"). A source that fails is left out and
// reported; the others are copied. After the commit the files are written: the receptor
// files copied (a missing one keeps its new name and is not reported), the buildings as the
// new run's building definition file and, when the run had one, a BPIP input file of the
// new run's own stacks (buildingsForCopy).
RunCopyReport copyRun(const QSqlDatabase& database, const RunCopy& copy);

// Deletes a run with its sources and their emission-factor, particle and vertex rows, its
// scenario runs with their emission lists, its deposition row and its multi-chemical runs
// with their emission lists, all or none. Files are not touched.
QString deleteRun(const QSqlDatabase& database, const QString& runId);

// Marks a run as never successfully run: LastSuccessfulRun becomes 2010-01-01.
QString markRunNotRun(const QSqlDatabase& database, const QString& runId);
