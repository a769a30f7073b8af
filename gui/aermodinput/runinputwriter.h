#pragma once
// The working state of one WriteRunInput call and its pathway steps. Each step appends to
// the line list and returns false to end the call: after showing its message, or with
// `failure` set when a table, file or number could not be read. Checking keeps each such
// message and goes on with the next step, source and pathway (goesOn), so that every
// refusal is told at once.

#include "aermodinput/aermodlines.h"
#include "aermodinput/aermodinputwriter.h"
#include "aermodinput/runinputtables.h"
#include "common/prompter.h"
#include "common/textfilereader.h"

#include <QHash>
#include <QPointF>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

class RunInputWriter
{
public:
    // Writing shows its messages and stores the area rates it derives; checking asks, shows
    // and stores nothing, takes every source of an update as chosen and keeps every message
    // writing would show (refusals()).
    enum class Mode { Write, Check };

    // scenario: set for a scenario's input over the context's run (the base run).
    explicit RunInputWriter(RunInputContext& context, const ScenarioEmission* scenario = nullptr,
                            Mode mode = Mode::Write);
    ~RunInputWriter();
    RunInputWriter(const RunInputWriter&) = delete;
    RunInputWriter& operator=(const RunInputWriter&) = delete;

    WriteRunInputResult write(bool depositionRequested, const std::function<bool()>& beforeSave);
    // The whole input as lines, without saving.
    WriteRunInputResult buildLines(bool depositionRequested);
    QStringList takeLines() { return std::move(lines); }
    // Checking: every message writing would show and every failure, in order, each source's
    // and each pathway's, not only the first; empty when the lines were built without a
    // word. A message is named where it is put right ("Sources, AR1, Sigma z (m) (run 1):
    // ...") where the writer knows the place.
    QStringList refusals() const;
    // Checking: the stored values the lines leave out, each named where it is kept ("Sources,
    // URBAN (run 1): ..."); they refuse nothing.
    QStringList leftOutValues() const { return toldLeftOut; }

private:
    // Frame.
    void classifyPollutant();
    void addAlphaOptionWhereNeeded();
    bool pathwayLines();
    bool saveRunFile();
    void dealWithOlderOutput();
    // Shows a message while writing; keeps it while checking, named after field (a page and
    // a field, as failValue names them) when one is given.
    void tell(const QString& message, const QString& field = {});
    bool stop(const QString& message, const QString& field = {});
    // Checking: a stored value the lines leave out, named where it is kept.
    void leaveOut(const QString& field, const QString& why);
    // Checking: AERMOD's setup on the built lines (setupFindings): what it stops at refuses
    // the input, named where it is put right; what it sets aside is named as left out.
    bool setupLines();
    // Writing: failure keeps the text and the call ends. Checking: it is kept with the
    // messages.
    bool fail(const QString& text);
    // Checking: keeps a message, once for each field it names.
    void keepMessage(const QString& text, const QString& field);
    // Whether the call goes on after a step: when the step was done, and always while
    // checking, which tells every refusal.
    bool goesOn(bool isDone) const;
    // A stored value its keyword cannot take, named where the run shows it: "<page>, <field>
    // (run <id>): <refusal>".
    bool failValue(const QString& field, const QString& refusal);
    // A stored number of the run's row its keyword refuses (the rule of its column) stops the
    // input, named as the page shows it; true when the keyword reads it or none is stored.
    bool readsStored(const char* column, const QString& field);
    QString projectPath(const QString& storedPath) const;
    QString existingPath(const QString& storedPath) const;
    QString existingFileText(const QString& storedPath) const;
    bool isExistingFile(const char* column) const;
    QString modelVersionText() const;

    // Lines an imported input file gave that the run's columns have no place for.
    bool readKeptLines();
    void keptLineTexts(const QString& pathway, const QStringList& keywords = {}, bool areOthers = false);
    bool hasKeptLines(const QString& pathway, const QString& keyword) const;

    // Control pathway.
    bool controlPathway();
    QString modelOptionWords() const;
    bool hasFlagpoles() const;
    bool gasDepositionLines();
    bool urbanOptionLine();
    bool isUrbanWithoutUrbanSource() const;
    bool pollutantLines();
    void scenarioPollutantLines();
    void decayLines(const QString& pollutant);
    double scenarioEmission(const SourceRecord& source) const;
    bool no2OptionLines();
    void leaveOutUnusedChemistry(int ozoneMethodCount, int armCount);
    void leaveOutSourceValues(const std::vector<SourceRecord>& sources);
    QStringList ozoneMethods() const;
    QString olmTypeMethod() const; // the first of ozoneMethods, empty when none
    bool needsSourceNo2Ratios() const;
    bool armRatioLine();
    bool hasOzoneSectors() const;
    // The stored sector count and directions of kind ("O3", "BACKGRND") as AERMOD reads them.
    bool readsSectors(const QString& kind);
    bool ozoneLines();
    QString ozoneFileLine(const QString& sectorId) const;
    bool readsOzoneFile();
    bool lowWindLines();
    void downwashLines();
    bool fileLines();
    void debugOptionLine();

    // Source pathway.
    bool sourceRecords();
    void readHourlySources(const std::vector<SourceRecord>& sources);
    bool isHourlySource(const SourceRecord& source) const;
    std::vector<const SourceRecord*> writingOrder(const std::vector<SourceRecord>& sources) const;
    bool sourceBlocks(const std::vector<SourceRecord>& sources);
    void buildSourceGroups(const std::vector<SourceRecord>& sources);
    bool readBuildingData();
    bool buildingLines(const QString& id);
    bool storedBuildingLines(const SourceRecord& source);
    void buoyantLineGroupLines();
    void groupKindLines(const char* kind, const QString& keyword);
    bool addGroupMemberships(const std::vector<SourceRecord>& sources);
    bool sourceBlock(const QString& type, const SourceRecord& source);
    bool isSourceWritten(const QString& type, const SourceRecord& source) const;
    bool isSourceDefined(const SourceRecord& source) const;
    bool hasEmission(const QString& type, const SourceRecord& source) const;
    // The columns the type must hold that the source leaves empty.
    QStringList missingParameters(const QString& type, const SourceRecord& source) const;
    bool parameterLines(const QString& type, const SourceRecord& source);
    SourceParamLayout paramLayout() const { return scenario ? scenario->paramLayout : SourceParamLayout::Run; }
    enum class AreaRate { Found, ZeroArea, Failed };
    AreaRate areaEmissionRate(const QString& type, const SourceRecord& source, double& rate);
    bool hasEveryVertex(const SourceRecord& source);
    bool emissionFactorLines(const SourceRecord& source);
    bool depositionLines(const SourceRecord& source);
    bool hasEveryDepositionDataNeeded();
    void groupLines(const SourceRecord& source);
    bool sourceTail();
    void unitLines();
    bool hourlyEmissionLines();
    bool readsHourlyRecordsOf(const QStringList& named);
    int backgroundSectorCount(const QString& kind) const;
    bool backgroundSectorLines(const QString& flag, const QString& kind, std::vector<QStringList>& sectors);

    // Receptor, meteorology and output pathways.
    bool receptorPathway();
    bool gridAndDiscreteLines();
    bool readReceptorFile(const char* column, const QString& emptyMessage, QStringList& receptors);
    void discreteReceptorLines(const QStringList& receptors, const QString& keyword);
    void polarReceptorLines(const QStringList& receptors, const QString& origin);
    bool includeFileLines();
    bool isCartesianGridWhole();
    bool isPolarGridWhole();
    bool isUnnamedGridEmpty(const QString& kind, const QStringList& columns);
    void cartesianGridLines();
    void polarGridLines();
    bool meteorologyPathway();
    QString stationName(const char* column) const;
    bool periodLine();
    bool hasDefaultWindCategories() const;
    bool outputPathway();
    bool periodFileLines(const QString& keyword, int period);
    void keptOutputLines();

    RunInputContext& context;
    const ScenarioEmission* scenario;
    bool isChecking = false;
    QStringList toldMessages; // checking: the messages the writer would have shown
    QStringList toldLeftOut;  // checking: the stored values the lines leave out
    std::unique_ptr<Prompter> shownPrompter; // checking: the prompter put back when done
    RunInputTables tables;
    RowValues cotab;
    QStringList lines;
    QStringList includedLines; // of the receptor files the lines include, as AERMOD's setup reads them
    bool isParticulate = false;
    bool isUpdateMode = false;
    bool isAlphaAdded = false; // the lines need ALPHA, which the run's options leave out
    QString gasDepositionText;
    std::vector<SourceGroup> sourceGroups;
    QStringList buildingFileLines;
    QHash<QString, qsizetype> buildingBlockHeads; // first 29 characters -> first line index
    bool isBuildingDataValid = false;
    QStringList sourcesWithoutDeposition; // written sources with no particle or gas deposition line
    QHash<QString, QPointF> sourceCentres; // where AERMOD centres receptors round each source, by upper-case id
    QSet<QString> definedSourceIds;          // upper-case ids of the sources the file defines
    QSet<QString> hourlySourceIds;           // upper-case ids of the sources the hourly file gives rates
    QHash<QString, int> hourlyRecordOrder;   // upper-case id -> place of its record within an hour
    QStringList hourlyRecordIds;             // the ids of the hourly file's first hour, in order
    QStringList hourlyDefinedIds;            // the hourly sources the file defines, trimmed
    bool isEveryHourly = false;              // the file gives every source its rates (HOUREMIS ALL)
    QString failure; // writing: the text of the failure that ended the call
    std::vector<KeptLine> keptLines;
    std::vector<SourceRecord> writtenSources; // in the order their blocks were written
    bool hasFlatSources = false;
};
