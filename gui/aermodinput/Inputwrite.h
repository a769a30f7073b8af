#pragma once
// The AERMOD input file of the current single run: the control, source, receptor,
// meteorology and output pathways built from the run's tables and files, saved whole.

#include <QDate>
#include <QHash>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

class TRunbase;
struct ModcntCore;

// One chemical of a multi-chemical series: the base run's input is written for it, with its
// pollutant id and its own emission per source (g/s) in place of the run's.
struct ChemicalEmissions
{
    QString pollutantId;
    QHash<QString, double> emissions; // trimmed source id -> emission; a source not here emits 0
    bool hasParticleData = false;     // the base run's input carries particle lines
    QStringList lines;                // out: the whole file
};

// What the main window holds for the run being written; the writer reads the inputs and
// sets the outputs.
struct RunInputContext
{
    RunInputContext(TRunbase& runbase, ModcntCore& modcnt) : runbase(runbase), modcnt(modcnt) {}

    TRunbase& runbase;
    ModcntCore& modcnt;               // modelVersion is set from the run's MODEL
    QString projectDir;               // every stored relative path resolves against it
    QString runFile;                  // as stored, "runs\<name>.inp"
    QString currentRunId;             // as held, blank-padded to 5 characters
    bool particulateDecided = false;
    bool treatAsParticulate = false;  // in and out: the pollutant classification
    std::optional<QStringList> selectedSources; // in update mode only these are written
    QDateTime lastSuccessfulRun;      // out: the run's last successful run, 2010-01-01 when none
    QDate today = QDate::currentDate();
    QLocale locale = QLocale::system(); // the header date's short format
    // Set: the lines are built for this chemical and handed back in it, not saved;
    // the run's tables are only read.
    std::optional<ChemicalEmissions> chemical;
};

struct WriteRunInputResult
{
    bool isWritten = false;
    // Set when a table, a file or a number could not be read or written; the caller reports
    // it ("\nError creating the input file! Returned error " + failure). Empty after an early
    // exit whose message the writer has shown.
    QString failure;
};

// Writes the run file. The file on disk changes only when the whole file was built and
// saved; the particulate question may come first, the output backup question last.
WriteRunInputResult WriteRunInput(RunInputContext& context, bool depositionRequested);
