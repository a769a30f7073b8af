#pragma once
// The run status checks: for the current run, whether each group of inputs is complete,
// whether the AERMOD input file can be created and whether the model can be run. The run
// page creates inputs and runs the model only on the gate texts below.

#include "aermodinput/aermodinputwriter.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSqlRecord;

constexpr int kStatusRows = 8;

// Rows of the checks, counted from 1 as in the grid.
enum StatusRow {
    kControlRow = 1,
    kSourcesRow,
    kBuildingsRow,
    kReceptorsRow,
    kMeteorologyRow,
    kOutputRow,
    kCreateInputRow,
    kRunModelRow,
};

inline const QString kStatusComplete = "Complete";
inline const QString kCanCreateInputFile = "Can Create Input File";
inline const QString kModelCanBeRun = "Model can be run";

struct RunStatus
{
    QStringList statusTexts;    // entry r - 1 for row r, mixed case ("Complete")
    QStringList statusComments; // entry r - 1 for row r
};

// What the checks read besides the run's cotab row.
struct RunStatusContext
{
    QSqlDatabase database; // the run base: sources, particle sizes, Henry constants
    QString projectDir;    // relative paths of the run resolve here
    QString currentRunId;  // as stored, blank-padded
    QString runFile;       // the run's RUNFILE, "runs\<name>.inp"
    // What Create Input File would say (createInputCheck): its refusals, and the stored
    // values it would leave out; unset, nothing is asked.
    std::function<RunInputCheck(bool treatAsParticulate)> inputCheck = {};
};

// Everything Create Input File refuses of a run, all at once: a BPIP input file that no
// longer holds the buildings and stacks (but for a MULTI base run, which makes it again, and
// refuses a run with no stack for it), a new MULTI base file the public AERMOD of
// programFolder runs and Postcast cannot make, an update whose base file cannot be updated,
// and every message of the input writer (CheckRunInput), with the stored values the file
// would leave out. The status gives each in the row of the page it names (Control for the
// others), so "Can Create Input File" is never followed by a refusal or a message, and Create
// Input File refuses by the status. No refusal when the file would be written without a word.
RunInputCheck createInputCheck(RunInputContext& context, const QString& programFolder);

// The main window's particulate decision for the current run.
struct ParticulateDecision
{
    bool treatAsParticulate = false;
    bool particulateDecided = false;
};

// The grid's titles: row 0 and column 0 (each with its leading blank).
QStringList statusColumnTitles();
QStringList statusRowTitles();

// The groups of inputs that keep the status from "Can Create Input File", each
// "<group>: <comment>" as its row tells it, for a refusal that says what to put right where
// it is given.
QStringList incompleteInputs(const RunStatus& status);

// Evaluates the eight checks of the current run from its cotab row; no value when there is
// no current run. Asks "Treat this substance as particulate?" when deposition is requested
// and the decision is still open. Nothing fails: an unreadable query or file makes its
// check incomplete, so no earlier evaluation can survive a refresh. An update of a base run
// is checked with every source, as any may be chosen at Create Input File, and its Sources
// row says so.
std::optional<RunStatus> evaluateRunStatus(const QSqlRecord& run,
                                           const RunStatusContext& context,
                                           ParticulateDecision& particulate);

// What the grid shows for a status: "Complete" in capitals in rows 1 to 6.
QString statusCellText(int row, const QString& status);

// Decides, while the decision is open, whether the current run's pollutant is treated as
// particulate: by its name, else by asking "Treat this substance as particulate?". Once made,
// the decision holds until the current run changes.
void decideParticulateOf(const QString& pollutant, ParticulateDecision& particulate);

// Whether a pollutant is particulate by its name alone ("PART", "TSP", "PM" prefixes) or
// a gas ("SO2", "NO2", "CO"); no value for any other name.
std::optional<bool> particulateByName(const QString& pollutant);
// The prefix test alone: "PART" or "PM" in any case, "TSP" as written.
bool hasParticulatePrefix(const QString& pollutant);
