#pragma once
// The working state of one ImportRunInput call and its pathway handlers. Each handler reads
// one statement line and returns false after it has shown the message that ends the import.
// Rows are written inside one transaction that lands only when the whole file was read;
// the files the import writes are held until then.

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>
#include <vector>

class RunBase;

// A decimal number as input files write them ("-12", ".5", "1.0E-05", Fortran's "3.6D6");
// nothing for any other text, blanks around it included.
std::optional<double> numberOf(QStringView text);

// The values of a list field: AERMOD's repeat form "36*4.5" gives 36 values; nothing when
// the text is not a number in either form.
std::optional<QVector<double>> repeatedNumbers(QStringView text);

// A number's text as the run base stores it ("3.6D6" -> "3600000"); other text unchanged.
QString numberText(const QString& text);

// The fewest digits that read back as exactly the value ("0.1", "508691.0147172578").
QString shortestText(double value);

// A whole number AERMOD reads from a word (an averaging period, a rank) as the run's columns
// hold it: Fortran's real forms "1.0" and "24." give "1" and "24"; other text unchanged.
QString wholeNumberText(const QString& text);

// Heights and elevations given in FEET are stored in metres.
inline constexpr double kMetresPerFoot = 0.3048;

// "SECT1" ..: the sector id AERMOD puts before the values of a sector.
bool isSectorId(const QString& field);

// One statement line: its number (from 1), its text with tabs as blanks, the keyword (its
// own or, on a continuation line, the one before) and the column its parameters begin in.
struct StatementLine
{
    int number = 0;
    QString text;
    QString keyword;
    int parameterColumn = 12;
    QString origin; // the included file the line comes from; empty for the input file itself
    QString pathway;

    // "line 12", or "line 3 of sources.inc" for a line of an included file.
    QString where() const;

    // Field k (from 1) of the parameters: upper-cased, or as written; a quoted field is one
    // field, given without its quotes.
    QString field(int k) const;
    QString fieldAsWritten(int k) const;
    // Every field as written, commas between fields read as blanks when asked.
    QStringList fields(bool commasSeparate = false) const;
    // Every field as written, a quoted one whole and without its quotes.
    QStringList fieldsAsWritten() const;
};

class RunInputReader
{
public:
    RunInputReader(RunBase& runbase, const QString& projectDir, const QString& runId);

    bool read(const QString& inputPath, const QString& modelVersion);
    // Set when the user chose not to keep a run that lacks lines the notice named.
    bool isCancelled() const { return cancelled; }

private:
    // A source the run holds: its key and type as stored.
    struct SourceKey
    {
        qint64 runSourceId = -1;
        QString type;
    };
    // The emission factors of one source, in file order, and their qualifier.
    struct Factors
    {
        QString qualifier;
        std::vector<double> values;
        int firstLine = 0;
    };
    // A polygon's SRCPARAM values, stored once its vertices are all known.
    struct PolygonParameters
    {
        QStringList values;
        int line = 0;
    };
    // A file the import writes, held until the whole input has been read.
    struct PendingFile
    {
        QString storedPath;
        QStringList lines;
        QString copiedFrom; // a file copied as it is, in place of lines
    };

    // Frame (aermodinputreader.cpp).
    bool loadLines(const QString& inputPath, const QString& modelVersion);
    QString headerRunIdOf(const QString& firstLine) const;
    bool statement(const QString& text, int number, const QString& origin);
    bool pathwayLine(const StatementLine& line);
    bool includedLines(const StatementLine& line);
    bool finish();
    bool isKeptDespiteNotices();
    bool writePendingFiles(QStringList& written);
    bool stop(const QString& message);
    bool stopAt(const QString& message, const StatementLine& line);
    bool incomplete(const StatementLine& line);
    // A line whose meaning the run cannot hold: named in the one notice before the run is kept.
    void notice(const StatementLine& line, const QString& why);
    // An input file the deck names: its path, found beside the input file or in the project.
    QString deckFile(const QString& name) const;
    // The deck's file as a file of the project: kept where it is when it lies in the project,
    // else copied into folder ("met", "runs"); the stored path, empty when there is no file.
    QString projectFile(const QString& name, const QString& folder);
    // An input file the deck names, as the run names it: brought into the project, or, when
    // it is not there, its name as written while that points inside the project. A name that
    // points outside is refused with a notice: empty.
    QString inputFile(const StatementLine& line, const QString& name, const QString& folder);
    // An output file the deck names, as the run writes it: its file name in the runs folder
    // (one no other file of the import or run of the base takes, nor a file there). A change of name is listed in the notice.
    // False after the message for a name without a file name.
    bool outputFile(const StatementLine& line, const QString& name, QString& stored);
    // Notes the file names the base's other runs write in the runs folder.
    bool readOtherRunsOutputs();
    // Lists a file the run names otherwise than the deck ("runs\x" as stored).
    void noteRenamed(const StatementLine& line, const QString& name, const QString& stored);
    // A line kept as written, for the writer to write again; file is a stored path.
    void keepLine(const StatementLine& line, const QString& params, const QString& file = {},
                  const QString& tail = {});
    bool writeKeptLines();
    // A number of the line: a missing field is incomplete data, a field that is not a
    // number stops the import with the conversion's message.
    bool readNumber(const StatementLine& line, int field, double& value);
    bool isNumberText(const StatementLine& line, const QString& text);
    // The run's cotab row as the import leaves it; the names come from the handlers' lists.
    void setColumn(const QString& name, const QVariant& value);
    QVariant column(const QString& name) const;
    bool isColumnSet(const QString& name) const;
    bool setNumberColumn(const QString& name, const StatementLine& line, int field, bool isRequired = true);
    void surfaceDataYears(const QString& path);
    bool wholeColumn(const QString& name, const StatementLine& line, int field);
    bool writeCotab();
    bool insertRow(const QString& table, const QStringList& columns, const QVariantList& values);
    bool deposRow(QSqlRecord& row);
    bool updateDepos(const QStringList& columns, const QVariantList& values);
    void queueCopy(const QString& oldFile, const QString& newFile);

    // Control pathway (aermodinputreader_control.cpp).
    bool controlLine(const StatementLine& line);
    bool ozoneOrOtherLine(const StatementLine& line);
    bool modelOptions(const StatementLine& line);
    bool averagingTimes(const StatementLine& line);
    bool urbanOption(const StatementLine& line);
    bool pollutant(const StatementLine& line);
    bool decay(const StatementLine& line);
    bool gasDepositionDefaults(const StatementLine& line);
    bool landUseOrSeasons(const StatementLine& line, const char* prefix, int count);
    bool ozoneColumnsOrLines();
    bool keptFileLine(const StatementLine& line, int fileAt);
    bool sectors(const StatementLine& line, const char* valuesColumn, const char* countColumn);
    bool saveFile(const StatementLine& line);
    void eventOption(const StatementLine& line);
    bool initFile(const StatementLine& line);
    bool multiYear(const StatementLine& line);
    bool debugOptions(const StatementLine& line);
    bool ratioPair(const StatementLine& line, const char* first, const char* second);
    bool armRatio(const StatementLine& line);
    bool lowWind(const StatementLine& line);
    void downwashOptions(const StatementLine& line, const char* option, const QStringList& words);

    // Source pathway (aermodinputreader_sources.cpp).
    bool sourceLine(const StatementLine& line);
    bool sourceAttributeLine(const StatementLine& line);
    bool location(const StatementLine& line);
    bool sourceParameters(const StatementLine& line);
    bool applySourceParameters(const StatementLine& line, const QString& id, const QString& type,
                               QStringList values);
    bool areaVertices(const StatementLine& line);
    bool writePolygonRates();
    bool urbanSources(const StatementLine& line);
    bool emissionFactors(const StatementLine& line);
    bool packedFactors(const Factors& source, int dayTypes, int rows, QStringList& packed);
    bool writeEmissionFactors();
    bool units(const StatementLine& line);
    bool particleValues(const StatementLine& line);
    bool writeParticles();
    bool sourceKeyword(const StatementLine& line, const QString& kind, int count);
    bool gasDeposition(const StatementLine& line);
    bool background(const StatementLine& line);
    bool groupMembers(const StatementLine& line, const QString& kind);
    bool buoyantLineAverages(const StatementLine& line);
    bool buildingFile();
    bool buildingDimensions(const StatementLine& line);
    bool writeBuildingDimensions();
    bool buoyantLineGroup(const StatementLine& line);
    bool writeBuoyantLineAverages();
    bool hourlyEmissions(const StatementLine& line);
    bool writeGroupMembers();
    void checkSourceGroupAll();
    QStringList numberFields(const StatementLine& line, int first, bool& isRead);
    std::optional<SourceKey> sourceKey(const QString& id) const;
    QStringList sourcesNamed(const QString& member) const;
    bool isLeftOut(const QString& id) const { return leftOutSources.contains(id); }

    // Receptor pathway (aermodinputreader_receptors.cpp).
    bool receptorLine(const StatementLine& line);
    bool grid(const StatementLine& line, bool isCartesian);
    bool networkName(const StatementLine& line, const char* column);
    bool cartesianDefinition(const StatementLine& values, const StatementLine& line);
    void storeCartesianGrid();
    bool polarDefinition(const StatementLine& values, const StatementLine& line);
    bool polarOrigin(const StatementLine& values, const StatementLine& line);
    void storePolarGrid();
    QVector<double> gridColumns(bool isCartesian) const;
    QVector<double> gridRows(bool isCartesian) const;
    bool gridValues(const StatementLine& values, bool isCartesian);
    bool discreteHeights(const StatementLine& line, const QStringList& fields, QVector<double>& values);
    bool discreteCartesian(const StatementLine& line);
    bool discretePolar(const StatementLine& line);
    bool included(const StatementLine& line);
    void queueReceptorFiles();
    // The receptor pathway as it was written, when the run's receptor columns cannot hold it.
    void keepReceptorStatement(const StatementLine& line);
    bool writeReceptorInclude();
    void cannotHoldReceptors() { receptorsFitColumns = false; }

    // Meteorology and output pathways (aermodinputreader_output.cpp).
    bool meteorologyLine(const StatementLine& line);
    bool period(const StatementLine& line);
    bool outputLine(const StatementLine& line);
    QList<int> periodSlots(const QString& period) const;
    bool periodTable(const StatementLine& line);
    void dayTable(const StatementLine& line);
    bool periodFile(const StatementLine& line);
    void keepOutputLine(const StatementLine& line);
    bool periodFileValue(const StatementLine& line, const QString& keyword, const QString& prefix);
    void wholeMetPeriod();
    void keepExtraPeriodLines(const StatementLine& line);

    RunBase& runbase;
    QString projectDir;
    QString runId;       // as stored, blank-padded
    QString fileRunId;   // without blanks, as file names use it
    QString headerRunId; // the run the file was written for, when its header names one
    QString deckDir;     // the input file's folder: its relative file names start there
    QStringList lines;
    int columnShift = 0; // AERMOD takes the columns of every line from line 1's first non-blank
    bool cancelled = false;
    int includeDepth = 0;

    // Pathway state.
    QString pathway;
    bool isPathwayOpen = false;
    bool mayChangePathway = true;
    QString previousKeyword;

    // The run's cotab row as read, and the values the import gives it.
    QSqlRecord runRow;
    QMap<QString, QVariant> cotabValues;
    int debugOptionCount = 0;

    // Sources.
    QHash<QString, SourceKey> sources; // the first row of an id counts, as lookups take it
    QStringList sourceOrder;
    QSet<QString> leftOutSources;      // of types the run cannot hold
    QString currentSourceId;
    bool isSourceElevationInFeet = false;
    bool hasFlatSources = false; // MODELOPT names FLAT and ELEV: a source may ignore terrain
    QHash<QString, int> vertexCounts;
    QMap<QString, PolygonParameters> polygonParameters;
    QMap<QString, Factors> factors;
    // The particle size classes of a source: each keyword's values in file order.
    struct Particles
    {
        QVector<double> diameters, fractions, densities;
    };
    QMap<QString, Particles> particleData;
    QVariantList gasParameters; // Da, Dw, rcl and Henry of the first GASDEPOS line giving them
    QStringList urbanAreas;
    bool isBuildingFileHandled = false;
    // Building dimensions: source -> keyword -> values in file order.
    QMap<QString, QMap<QString, QVector<double>>> buildingValues;
    QMap<QString, QStringList> groupAverages; // BLPINPUT group ("" without one) -> six values
    QHash<QString, QString> buoyantLineGroups;       // source -> BLPGROUP id
    struct Membership
    {
        QString group;
        QString member;
    };
    std::vector<Membership> groupMembershipRows; // beyond each source's one SRCGRP
    QStringList allGroupMembers;                 // what the deck's group ALL names
    bool hasAllGroup = false;
    QHash<QString, QString> sourceGroupOf; // the one source group a source's row holds
    QString hourlyFileName; // as the first HOUREMIS line names it; empty before one is taken
    struct KeptLine
    {
        QString pathway, keyword, params, file, tail;
    };
    std::vector<KeptLine> keptLines;

    // Receptors: the grid definitions, point lists and files to write.
    double xStart = 0, yStart = 0, xSpacing = 0, ySpacing = 0;
    int xCount = 0, yCount = 0;
    QString xPoints, yPoints;
    int directionCount = 0;
    double firstDirection = 0, directionSpacing = 0;
    QString distanceText, directionText, originSource;
    QHash<QString, int> gridProgress; // the next column of a grid row that goes on over lines
    QStringList cartesianPoints, polarPoints, discreteCartesianPoints, discretePolarPoints;
    bool isBoundaryCopied = false;
    bool receptorsFitColumns = true;
    bool isReceptorElevationInFeet = false;
    QStringList receptorStatements; // as written, for the include file
    QStringList cartesianNetworks, polarNetworks;
    QString includedReceptorFile; // the RE INCLUDED file as the deck names it
    bool isIncludedAermapOutput = false;
    bool hasReceptorLinesOfItsOwn = false;
    std::vector<PendingFile> pendingFiles;

    std::vector<StatementLine> ozoneLines;
    QStringList notices; // "line n: why" for each line the run cannot hold
    QStringList renamedFiles; // "line n: KEYWORD name is runs/x" for each file named otherwise
    QSet<QString> copiedFiles; // upper-case stored paths the import's copies, inputs and outputs take
    QSet<QString> otherRunsOutputs; // upper-case names of the files other runs write in the runs folder
    QHash<QString, int> keptOutputCounts; // kept output lines of each keyword so far
};
