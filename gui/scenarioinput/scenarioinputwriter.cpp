/*
 * Turns one emission block of a Multi Run Input File into the AERMOD input of a scenario.
 * WriteScenarioInput reads the block, makes sure the base run's input file exists, and gives
 * BuildScenarioLines a pollutant id and a function that looks up each source's rate. Source ids
 * are matched by isSameSourceId alone, so the spelling of an id may differ between block and base
 * run.
 */
#include "scenarioinputwriter.h"

#include "aermodinput/aermodinputwriter.h"
#include "aermodinput/runinputtables.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"

#include <QFileInfo>

namespace {

// Pairs a piece of a chemical's name with the AERMOD id it stands for.
struct KnownPollutant
{
    // Searched for anywhere in the name, with capitals and small letters told apart.
    const char* nameHolds;
    const char* id;
};

// Tested in this order; the first name held gives the id.
const KnownPollutant kKnownPollutants[] = {
    {"Sulphur dioxide", "SO2"}, {"Sulfur dioxide", "SO2"}, {"Nitrogen oxides", "NO2"},
    {"Carbon monoxide", "CO"},  {"Hydrogen sul", "H2S"},   {"Total reduced", "TRS"},
    {"Lead", "LEAD"},           {"PM -", "PART"},          {"PM10 -", "PM10"},
    {"PM2.5 -", "PM25"}};

// Columns from first (counted from 1), as far as the line reaches.
QString columns(const QString& line, int first, int count)
{
    // A line that ends before first gives an empty text, so short lines need no test of their own.
    return line.mid(first - 1, count);
}

// Writes the base run's input file anew with every source of the run, leaving the main
// window's source selection as it found it.
bool recreateBaseInput(RunInputContext& context)
{
    RunInputTables tables(context.runbase.database());
    RowValues cotab;
    std::vector<SourceRecord> sources;
    if (!tables.cotabRow(context.currentRunId, cotab) || !tables.runSources(context.currentRunId, sources)) {
        prompter().message(tables.lastError());
        return false;
    }
    QStringList everySource;
    for (const SourceRecord& source : sources) {
        everySource << source.SRCID;
    }
    // The full list is in place only for the one call that writes the file, and is put back before
    // the result is looked at, so a failed write also leaves the user's selection intact.
    const std::optional<QStringList> selection = std::exchange(context.selectedSources, everySource);
    // One of the three deposition options is enough.
    const bool isDeposition = cotab.bit("MODELODEPOS") || cotab.bit("MODELODDEP") || cotab.bit("MODELOWDEP");
    const WriteRunInputResult written = WriteRunInput(context, isDeposition);
    context.selectedSources = selection;
    if (!written.failure.isEmpty()) {
        prompter().message("\nError creating the input file! Returned error " + written.failure);
    }
    return written.isWritten;
}

// The part of an id the scenario processor compares.
QString matchedPart(const QString& id)
{
    // The cut to 12 characters comes before the search for a blank. "Stack 1" and "STACK 2"
    // therefore both give STACK and count as the same source.
    QString part = id.left(12);
    const qsizetype blank = part.indexOf(' ');
    if (blank >= 0) {
        part.truncate(blank);
    }
    for (QChar& c : part) {
        // Only a to z are raised; other letters, such as accented ones, must be equal as they
        // stand.
        if (c >= 'a' && c <= 'z') {
            c = QChar(c.unicode() - 'a' + 'A');
        }
    }
    return part;
}

} // namespace

bool isSameSourceId(const QString& scenarioId, const QString& baseId)
{
    // Without the trim a leading blank would leave an empty part, and such ids would all match
    // each other.
    return matchedPart(scenarioId.trimmed()) == matchedPart(baseId.trimmed());
}

int FindEmissionBlock(const QString& text, const QStringList& lines)
{
    const QString upper = text.toUpper();
    for (int i = 0; i < lines.size(); ++i) {
        // Both spellings are tried on a line before the next one, so the earliest line wins
        // whichever spelling it has.
        if (lines[i].contains(text) || lines[i].contains(upper)) {
            return i;
        }
    }
    return -1;
}

double BlockEmissionOf(const QString& id, const std::vector<EmissionBlockEntry>& entries)
{
    for (const EmissionBlockEntry& entry : entries) {
        // An entry without an id is skipped, as it would otherwise match an empty id. When an id
        // occurs twice, the first rate counts and the rates are not added up.
        if (!entry.sourceId.isEmpty() && isSameSourceId(entry.sourceId, id)) {
            return entry.emission;
        }
    }
    return 0.0;
}

QString PollutantIdOf(const QString& name)
{
    const QString trimmed = TrimControls(name);
    for (const KnownPollutant& known : kKnownPollutants) {
        if (trimmed.contains(QLatin1String(known.nameHolds))) {
            return QString::fromLatin1(known.id);
        }
    }
    // "Vinyl chloride" becomes "Vinyl_ch". The replacement works on a copy because it changes the
    // text in place.
    return QString(trimmed).replace(' ', '_').left(8);
}

bool ReadEmissionBlock(const QString& key, const QStringList& block, QString& chemical,
                       std::vector<EmissionBlockEntry>& entries, QString& problem)
{
    const int header = FindEmissionBlock(key, block);
    bool isCount = false;
    const int count = header < 0 ? 0 : columns(block[header], 5, 4).trimmed().toInt(&isCount);
    // The header and all its entries must fit: a header at index 0 that counts 3 needs at least 4
    // lines. A count of 0 is accepted and gives no entries.
    if (header < 0 || !isCount || count < 0 || header + count >= block.size()) {
        problem = "The emission block " + key + " is missing or incomplete";
        return false;
    }
    chemical = columns(block[header], 29, 40).trimmed();
    // Emptied only once the header is good; when a rate cannot be read further down, the entries
    // before it remain in the list.
    entries.clear();
    for (int k = 1; k <= count; ++k) {
        const QString& line = block[header + k];
        bool isNumber = false;
        const double emission = columns(line, 15, 16).trimmed().toDouble(&isNumber);
        if (!isNumber) {
            problem = "'" + columns(line, 15, 16).trimmed() + "' is not a valid floating point value";
            return false;
        }
        entries.push_back({columns(line, 1, 12).trimmed(), emission});
    }
    return true;
}

bool WriteScenarioInput(RunInputContext& context, QStringList& output, const QString& key,
                        const QStringList& block)
{
    QString chemical;
    std::vector<EmissionBlockEntry> entries;
    QString problem;
    if (!ReadEmissionBlock(key, block, chemical, entries, problem)) {
        prompter().message(problem);
        return false;
    }
    const QString baseInput = nativePath(context.projectDir, context.runFile);
    // The base input is written anew only when the file is absent; an existing one is used as it
    // is.
    if (!QFileInfo(baseInput).isFile() && !recreateBaseInput(context)) {
        prompter().message("The base run input file is not available and could not be recreated!");
        return false;
    }
    QStringList baseLines;
    if (!readTextLines(baseInput, baseLines)) {
        prompter().message("The base run input file is not available and could not be recreated!");
        return false;
    }
    ScenarioEmission scenario;
    scenario.pollutantId = PollutantIdOf(chemical);
    // Holds entries by reference, so it may be called only while this function runs.
    scenario.emissionOf = [&entries](const QString& id) { return BlockEmissionOf(id, entries); };
    // The first line of an input file is its comment header.
    scenario.hasParticleData = FindEmissionBlock("MASSFRAX", baseLines) >= 1
        || (context.treatAsParticulate && FindEmissionBlock("FINEMASS", baseLines) >= 1);
    QStringList lines;
    const WriteRunInputResult built = BuildScenarioLines(context, scenario, lines);
    if (!built.isWritten) {
        if (!built.failure.isEmpty()) {
            prompter().message("\nError creating the input file! Returned error " + built.failure);
        }
        return false;
    }
    // The lines are collected apart and added only after success, which keeps output unchanged on
    // every failure.
    output += lines;
    return true;
}
