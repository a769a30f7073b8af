#pragma once
// The AERMOD input file of the current single run: the control, source, receptor,
// meteorology and output pathways built from the run's tables and files, saved whole.

#include "aermodinput/aermodlines.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class RunBase;
struct RunModelVersion;

// What the main window holds for the run being written; the writer reads the inputs and
// sets the outputs.
struct RunInputContext
{
    RunInputContext(RunBase& runbase, RunModelVersion& runVersion) : runbase(runbase), runVersion(runVersion) {}

    RunBase& runbase;
    RunModelVersion& runVersion;               // modelVersion is set from the run's MODEL
    QString projectDir;               // every stored relative path resolves against it
    QString runFile;                  // as stored, "runs\<name>.inp"
    QString currentRunId;             // as held, blank-padded to 5 characters
    bool particulateDecided = false;
    bool treatAsParticulate = false;  // in and out: the pollutant classification
    std::optional<QStringList> selectedSources; // in update mode only these are written
    QDateTime lastSuccessfulRun;      // out: the run's last successful run, 2010-01-01 when none
    QDate today = QDate::currentDate();
    QLocale locale = QLocale::system(); // the header date's short format
};

struct WriteRunInputResult
{
    bool isWritten = false;
    // Set when a table, a file or a number could not be read or written; the caller reports
    // it ("\nError creating the input file! Returned error " + failure). Empty after an early
    // exit whose message the writer has shown.
    QString failure;
};

// What a scenario's input takes from its emission block instead of the base run: the
// scenario's pollutant, its sources with their rates, and whether the base run's input
// carries particle data.
struct ScenarioEmission
{
    QString pollutantId;
    // The scenario's rate of a source by its trimmed SRCID; 0 leaves the source out.
    std::function<double(const QString&)> emissionOf;
    bool hasParticleData = false;
    SourceParamLayout paramLayout = SourceParamLayout::Scenario;
};

// The input lines of a scenario over its base run (the context's run), built as the run's
// own input is, line for line, with the scenario's pollutant, sources and rates, and closed
// by three empty lines, a line of 93 asterisks and an empty line; nothing is saved and no
// stored value changes. On failure, as for WriteRunInput.
WriteRunInputResult BuildScenarioLines(RunInputContext& context, const ScenarioEmission& scenario,
                                       QStringList& lines);

// Writes the run file. The file on disk changes only when the whole file was built and
// saved; the particulate question may come first, the output backup question last.
// beforeSave, when given, runs once the whole file is built, before anything on disk
// changes, and deals with the old files in the question's place; false from it ends the
// write with nothing saved.
WriteRunInputResult WriteRunInput(RunInputContext& context, bool depositionRequested,
                                  const std::function<bool()>& beforeSave = {});

// What Create Input File would say of the context's run: every message the writer would show
// and the refusal that ends it, in order, each named where it is put right where the writer
// knows the place (every source of an update taken as chosen, the pollutant's particulate
// decision as the context holds it), found as writing finds them with nothing asked, shown
// or stored; empty when the file would be written without a word.
QStringList RunInputRefusals(RunInputContext& context);

// RunInputRefusals, and the stored values the file would leave out (a source marked Urban
// in a run without URBAN, the ozone of a run without an ozone method, an option AERMOD's
// regulatory default sets aside), each named where it is kept; these refuse nothing.
struct RunInputCheck
{
    QStringList refusals;
    QStringList leftOut;
};
RunInputCheck CheckRunInput(RunInputContext& context);

// The lines Create Input File would write for the context's run, built as RunInputRefusal
// builds them (nothing asked, shown or stored); nothing when it would refuse the run.
std::optional<QStringList> RunInputLines(RunInputContext& context);

// The stored run file name with another extension ("runs\x.inp" -> "runs\x.out").
QString withExtension(const QString& storedPath, const QString& extension);

// Text of a stored path after its last separator ("met\day.sfc" -> "day.sfc").
QString fileNamePart(const QString& path);

// The run's own result file of the index-th (from 0) output line of the keyword kept from an
// imported input file ("runs/7plt4.plf"); empty for a keyword that writes no file.
QString keptOutputFile(const QString& runId, const QString& keyword, int index);
// The output keywords whose kept lines write a result file of the run (PLOTFILE, POSTFILE, ...).
QStringList keptResultFileKeywords();

// The index-th of the run's kept lines (stored order) as the input file writes it, without
// its indent ("PLOTFILE PERIOD ALL runs/1plt4.plf"): an output line with the run's own
// result file.
QString keptLineText(const QString& runId, const std::vector<KeptLine>& keptLines, std::size_t index);
