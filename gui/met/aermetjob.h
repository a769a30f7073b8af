#pragma once
// The AERMET job record: every setting of one AERMET job, held as the texts the user typed
// or the input file held, plus the file names derived from the job's run file. The job
// window owns the one record; its pages, dialogs, the job file, the input file writer and
// reader and the stage runs all work on it.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

inline constexpr int kMetListSize = 50;    // audit, no-missing and range entries per pathway
inline constexpr int kDeltaTempPairs = 3;
inline constexpr int kReadRecords = 20;    // READ records, formats and heights
inline constexpr int kReadVariables = 40;  // variables of one READ record
inline constexpr int kMethods = 7;
inline constexpr int kSectors = 12;        // sectors per set, and periods per set
// The "no date" of job files written before a date never entered stayed empty: read as empty.
inline const QString kNoMetDate = "70/01/01";

using MetList = std::array<QString, kMetListSize>;

struct AermetRange
{
    QString variable;
    QString lower;
    QString upper;
    bool strict = false; // the bounds themselves are out of range ("<")
    QString missing;

    bool operator==(const AermetRange&) const = default;
};

struct AermetSector
{
    QString start;
    QString end;

    bool operator==(const AermetSector&) const = default;
};

struct AermetSiteCharacteristics
{
    QString albedo;
    QString bowen;
    QString roughness;

    bool operator==(const AermetSiteCharacteristics&) const = default;
};

using RangeList = std::array<AermetRange, kMetListSize>;
using SectorTable = std::array<AermetSector, kSectors>;
// First index the period, second the sector.
using SiteCharTable = std::array<std::array<AermetSiteCharacteristics, kSectors>, kSectors>;

struct AermetJobPathway
{
    QString messages;
    QString report;
    bool chkSyntax = false;

    bool operator==(const AermetJobPathway&) const = default;
};

struct AermetUpperAirPathway
{
    MetList audit;
    QString afile;
    QString aformat;
    QString extract;
    QString siteid;
    QString latitude;
    QString longitude;
    QString tadjust;
    QString elevation; // of the station: AERMET needs it to place the soundings
    MetList nomiss;
    bool modify = false;
    QString qaout;
    RangeList range;
    QString start;
    QString end;

    bool operator==(const AermetUpperAirPathway&) const = default;
};

struct AermetSurfacePathway
{
    MetList audit;
    QString asos1min;
    QString modify; // "ASOS" for an ASOS station, else empty
    QString afile;
    QString aformat;
    QString extract;
    QString siteid;
    QString latitude;
    QString longitude;
    QString tadjust;
    QString elevation;
    MetList nomiss;
    QString qaout;
    RangeList range;
    QString start;
    QString end;

    bool operator==(const AermetSurfacePathway&) const = default;
};

struct AermetOnsitePathway
{
    MetList audit;
    QString afile;
    std::array<QString, kDeltaTempPairs> deltaTempLower;
    std::array<QString, kDeltaTempPairs> deltaTempUpper;
    std::array<QString, kReadRecords> formats;
    QString siteid;
    QString latitude;
    QString longitude;
    QString tadjust;
    QString elevation;
    MetList nomiss;
    std::array<QString, kReadRecords> heights;
    int heightCount = 0; // heights of the last OSHEIGHTS line read; kept by clearing
    QString nobsphr;
    QString qaout;
    RangeList range;
    std::array<std::array<QString, kReadVariables>, kReadRecords> readVars;
    QString thspd;
    QString start;
    QString end;

    bool operator==(const AermetOnsitePathway&) const = default;
};

struct AermetMergePathway
{
    QString output;

    bool operator==(const AermetMergePathway&) const = default;
};

struct AermetMetprepPathway
{
    QString data;
    QString freqsect;
    QString numsect;
    QString freqsect2;
    QString numsect2;
    // WIND_DIR, REFLEVEL, STABLEBL, ASOS_ADJ, UASELECT, CCVR, TEMP (method0 to method6).
    std::array<QString, kMethods> method;
    QString model;
    QString nwswndht;
    QString output;
    QString profile;
    QString thresh1min;
    QString timeb;
    QString timea;
    QString aersurf;
    QString aersurf2;
    SectorTable sector;
    SiteCharTable sitechar;
    SectorTable sector2;
    SiteCharTable sitechar2;
    QString start;
    QString end;

    bool operator==(const AermetMetprepPathway&) const = default;
};

struct AermetJobIdentity
{
    QString Frunfile;
    QString Frunmodel;
    QString Flocation;

    bool operator==(const AermetJobIdentity&) const = default;
};

// The record. onsiteKind ("onsite" or "prog") and singleStepMode are the window's own
// settings that the writer reads; ClearJob keeps them.
struct AermetJob
{
    AermetJobPathway jobpath;
    AermetUpperAirPathway upperair;
    AermetSurfacePathway surface;
    AermetOnsitePathway onsite;
    AermetMergePathway merge;
    AermetMetprepPathway metprep;
    AermetJobIdentity jobid;
    QString onsiteKind;
    bool singleStepMode = false;
    // The input files the job was opened from, in the order AERMET runs them (a two-stage
    // job's stage 1, then stage 2), as they lie in mruns; empty for a job made on the pages.
    QStringList inputFiles;
    // The input files were written by others: they name their files relative to their own
    // folder, so AERMET runs them in mruns, and the job keeps the names they give its
    // outputs (report, messages, extracted data, model files).
    bool keepsItsNames = false;

    // Empties every text, date and flag of the pathways and forgets the input files.
    void ClearJob();

    bool operator==(const AermetJob&) const = default;
};

// One of the two sector sets of METPREP (1 or 2), for code that treats both alike.
struct SectorSet
{
    QString* freqsect;
    QString* numsect;
    QString* aersurf;
    SectorTable* sector;
    SiteCharTable* sitechar;
};
SectorSet sectorSet(AermetJob& job, int set);

// Periods of a frequency of change: "ANNUAL" 1, "SEASONAL" 4, "MONTHLY" 12, else 0.
int periodsOf(const QString& frequency);

// The extension of a file name (from its last '.' after the last folder separator)
// replaced, or the ending appended when there is none; the folder part is kept.
QString ChangeFileExt(const QString& fileName, const QString& extension);
// The name after the last '\', '/' or ':'.
QString ExtractFileName(const QString& path);

// The run file as the job window keeps it: the file name only, trimmed, ".inp" in place of
// its extension. An empty run file becomes ".inp".
QString normalizedRunFile(const QString& runFile);
// The job set-up page's form of a typed file name: "<folder>\<name><extension>" ("mruns\<name>.inp"),
// from the name after the last folder separator; a blank text stays.
QString typedRunFile(const QString& text, const QString& folder = "mruns",
                     const QString& extension = ".inp");
// The stem the job's companion files are named from: the bare run file without extension.
QString jobStem(const QString& runFile);
// <project>/mruns/<bare run file> with its extension replaced. Without an extension the
// job's input file: the one of that name in mruns whatever the case of its letters (a file
// brought in as "EX01_S1.INP" is the job "EX01_S1.inp"), so a job has one input file.
QString jobFilePath(const QString& projectDir, const QString& runFile,
                    const QString& extension = {});

// The folder of the project that holds a job's files: its input, job and stage files, and
// what AERMET writes of the job but the model files (report, messages, extract, QA, merge).
inline const QString kJobFolder = "mruns";
// A file of the job named name, to be read: in <project>/mruns, or in the project folder
// where jobs kept it before their files went to mruns; the mruns path when neither holds it.
QString jobFileToRead(const QString& projectDir, const QString& name);

// The folder of the project where a job's model files (".sfc", ".pfl") land: the run's
// meteorology page takes them from there.
inline const QString kModelFileFolder = "met";
// <project>/met/<bare run file> with its extension replaced.
QString modelFilePath(const QString& projectDir, const QString& runFile, const QString& extension);
// That file where it is: in met/, or in the project folder where jobs written before the
// model files went to met left it; empty when neither holds it.
QString existingModelFile(const QString& projectDir, const QString& runFile, const QString& extension);

// Sets the names every stage derives from the bare run file (report, messages, extract, QA
// and merge outputs in mruns/, the model files in met/) and clears the syntax-check flag; a
// job that keeps the names of its input files keeps them.
void deriveFileNames(AermetJob& job);

// The folder AERMET runs a job in: mruns for a job whose input files were written by others
// (their names are relative to it), else the project folder.
QString jobWorkingFolder(const AermetJob& job, const QString& projectDir);

// "AERMET job <run file>": what a message about a value of the job names first.
QString jobPlace(const AermetJob& job);

// "AERMET job <run file>, <page>, <field>: <why>" for the first value of the job its AERMET
// keyword does not take (numbers, station coordinates and ids, the frequency of change, the
// methods and formats), page by page as the job window shows them; empty when AERMET takes
// them all. Neither the input file nor the job file is written while one is left.
QString jobValueProblem(const AermetJob& job);
// The keys of the METHOD processes WIND_DIR, REFLEVEL, STABLEBL, ASOS_ADJ, UASELECT, CCVR and
// TEMP (metprep.method0 to method6) in the table of field rules, the words AERMET reads for
// each (the job page offers them), and the page's labels of the seven.
const std::array<QString, kMethods>& methodKeys();
const std::array<QStringList, kMethods>& methodChoices();
const QStringList& methodLabels();

// Where a sector set's count and definitions are entered, for messages: "Job Setup, Primary
// Surface Data Location" (set 1) or "Job Setup, Secondary Surface Data Location".
QString sectorSetPlace(int set);

// Dates as the job keeps them ("yy/mm/dd") and the date they stand for (two-digit years:
// up to 50 are 20yy, above 19yy); an invalid date for other texts, the empty one (no date)
// and "70/01/01" (no date in job files written before) included.
QString metDateText(const QDate& date);
QDate metDateOf(const QString& text);
// The year a two-digit year stands for, by the same rule.
int metFullYear(int twoDigitYear);
// "'<text>' is not a date" for a date text of the job's form that names no day of the
// calendar ("88/02/30"); empty for a date and for no date.
QString metDateRefusal(const QString& text);
// "the period ends (<end>) before it starts (<start>)" when both are dates and the end comes
// first; empty otherwise.
QString metPeriodRefusal(const QString& start, const QString& end);

// Position (from 1) of the first empty entry, 0 when every entry holds text.
int FirstFreeSlot(const MetList& list);
// Index (from 0) of the first entry without variable; 0 when all have one.
int FirstFreeRange(const RangeList& ranges);

// The message that keeps a sector set's definition dialog (sectors, or site
// characteristics) from opening while the set lacks its count or frequency, or holds one
// AERMET does not take; empty when it may open.
QString sectorDialogRefusal(const AermetJob& job, int set, bool isCharacteristics,
                            const QString& sectors, const QString& frequency);

// What the job window shows after AERSURFACE or AERMINUTE (title "Aersurface" or
// "Aerminute"): the exit code, or why the program could not run.
QString consoleToolMessage(bool isStarted, const QString& error, quint32 exitCode,
                           const QString& title);

// A data format a job page offers and the extensions its files are commonly named with.
struct DataFormat
{
    QString format;
    QStringList extensions;
};
// The upper-air formats (6201FB, 6201VB, FSL), the surface formats (ISHD, HUSWO, 3280FB,
// 3280VB, SAMSON, CD144, SCRAM), the onsite data and AERSURFACE's files, in the order offered.
const QVector<DataFormat>& upperAirFormats();
const QVector<DataFormat>& surfaceFormats();
const QVector<DataFormat>& onsiteFormats();
const QVector<DataFormat>& aersurfaceFormats();
QStringList formatNames(const QVector<DataFormat>& formats);
// The file chooser's filter: "<description> (*.ext ...)" of every format, then one entry a
// format when there are several, then "All files (*)". Each extension in lower and upper case
// (EPA's files carry upper-case names, "14735-88.UA").
QString dataFileFilter(const QString& description, const QVector<DataFormat>& formats);

// A version word the executables may be named from: letters and digits only.
bool isPlainVersion(const QString& version);
