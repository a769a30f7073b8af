#pragma once
// The AERMOD input file of one scenario: its base run's input with the scenario's pollutant,
// only the sources the scenario emits from and the scenario's rates, read from the
// scenario's emission block of a Multi Run Input File.

#include <QString>
#include <QStringList>

#include <vector>

struct RunInputContext;

// One source line of an emission block.
struct EmissionBlockEntry
{
    QString sourceId; // columns 1-12, trimmed
    double emission = 0; // columns 15-30
};

// Index of the first line holding text (then its upper-case form); -1 when none does.
int FindEmissionBlock(const QString& text, const QStringList& lines);

// Whether a scenario's source id names a base run's source as the scenario processor matches
// them, so a scenario's AERMOD input and its processed results take the same sources: the
// ids' first 12 characters up to the first blank, the letters a to z in either case.
bool isSameSourceId(const QString& scenarioId, const QString& baseId);

// The emission of the first entry whose trimmed id is the same source as id; 0 when none is.
double BlockEmissionOf(const QString& id, const std::vector<EmissionBlockEntry>& entries);

// The AERMOD pollutant id of a chemical name: a fixed id for the pollutants AERMOD knows,
// otherwise the name with blanks as "_", at most 8 characters.
QString PollutantIdOf(const QString& name);

// The block that begins with key (its header's first four characters, "#  1"): the
// chemical (columns 29-68) and the source entries its header counts (columns 5-8). False,
// with the reason in problem, when the block is missing, short or holds no numbers.
bool ReadEmissionBlock(const QString& key, const QStringList& block, QString& chemical,
                       std::vector<EmissionBlockEntry>& entries, QString& problem);

// Appends the scenario's input lines to output. The context names the base run (the
// current run) and its run file; a missing base-run input file is written anew first. False
// after a message, with output as it was.
bool WriteScenarioInput(RunInputContext& context, QStringList& output, const QString& key,
                        const QStringList& block);
