#pragma once
// The stage files of an AERMET job, cut from its input file J at the pathway lines
// (retrieval ".inx", merge ".inm", model files ".ina"), the control file "aermet.cnt" and
// the choice of the AERMET executable that runs a stage.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct ProgramResult;
struct ProgramVerdict;

enum class MetStage { Retrieval, Merge, ModelFiles };

// J with ".inx", ".inm" or ".ina".
QString stageFilePath(const QString& jobInputPath, MetStage stage);

// The line with suffix inserted before its last four characters ("site.rpt" -> "site_ext.rpt").
QString withSuffix(const QString& line, const QString& suffix);

struct StageLines
{
    QStringList lines;
    QString missing; // the pathway J lacks for this stage; empty when the lines were cut
};

// Everything before MERGE (or METPREP); empty when J has neither.
StageLines retrievalStageLines(const QStringList& job);
// The JOB lines, each extraction pathway with its QAOUT lines, and the MERGE block.
StageLines mergeStageLines(const QStringList& job);
// The JOB lines and everything from METPREP on.
StageLines modelStageLines(const QStringList& job);
// The lines of the given stage's file.
StageLines stageLines(const QStringList& job, MetStage stage);

// Syntax check only: one "CHK_SYNTAX" line after the JOB pathway's report and messages
// lines; otherwise none.
void applySyntaxCheck(QStringList& lines, bool syntaxOnly);

// A whole job (the lines of an input file without MERGE) as the two stage files EPA runs
// AERMET with: stage 1 everything before METPREP (the data extracted and checked into the
// QAOUT files), stage 2 the JOB lines, each extraction pathway with its QAOUT lines only and
// METPREP (the model files made from those QAOUT files). Both empty when the job has no
// extraction pathway before METPREP.
struct TwoStages
{
    QStringList extraction;
    QStringList modelFiles;
};
TwoStages twoStageLines(const QStringList& job);

// The lines with the JOB pathway's REPORT and MESSAGES naming the given files (an empty name
// leaves its line), and the names a file's lines give them (report, messages; empty when it
// names none).
QStringList withJobNames(const QStringList& lines, const QString& report, const QString& messages);
QStringList jobNamesOf(const QStringList& lines);

// "aermet.cnt": the stage file's path and the same path with ".out".
QStringList aermetControlLines(const QString& stageFilePath);

struct MetProgram
{
    QString program;
    QStringList arguments;
    bool readsControlFile = false; // the multi-stage build takes its stage from aermet.cnt
};

// Whether a job runs in one step: version A22112, or no maker's build Hovard_<version> in
// the program folder. The public AERMET has no merge stage and refuses a stage file holding
// only METPREP, so it runs the whole input file in one step.
bool runsSingleStep(const QString& programDir, const QString& version);

// The executable that runs input (J or a stage file): in single-step mode aermet_<version>,
// else aermet, with input as its argument; in multi-stage mode Hovard_<version>, which reads
// aermet.cnt. Nothing when it does not exist or the version is no plain word.
std::optional<MetProgram> metProgramFor(const QString& programDir, const QString& version,
                                        bool singleStep, const QString& input);

// What a run of an input file leaves in the working folder: its report and messages files
// (JOB REPORT and MESSAGES) and its surface and profile met files (METPREP OUTPUT and
// PROFILE; empty when the input makes none).
struct MetRunFiles
{
    QStringList reports;
    QString surfaceFile;
    QString profileFile;
};
MetRunFiles metRunFiles(const QStringList& inputLines, const QString& workingFolder);

// The model files a run is about to replace, set aside (renamed in their folder) until AERMET
// says it made new ones: AERMET empties its output files before it refuses a job, and a
// failed run must leave neither an empty or partial file that looks like a result nor the
// last good files gone. Unless kept, the guard's end removes what the run wrote and puts the
// set-aside files back.
class ModelFileGuard
{
public:
    explicit ModelFileGuard(const MetRunFiles& files);
    ~ModelFileGuard();
    ModelFileGuard(const ModelFileGuard&) = delete;
    ModelFileGuard& operator=(const ModelFileGuard&) = delete;

    // Why an existing model file could not be set aside (the run must not start); empty
    // when all is ready.
    const QString& error() const { return setAsideError; }
    // The run made the files: the set-aside ones are dropped.
    void keep();

private:
    QStringList files;
    QStringList setAside; // beside each model file that existed, in the order of files
    QString setAsideError;
    bool isKept = false;
};

// AERMET's verdict on a run started at started: its own words, and for a run that makes
// model files a surface met file written by it (AERMET opens the file, empty, before it
// refuses a job).
ProgramVerdict metRunVerdict(const ProgramResult& result, const MetRunFiles& files,
                             const QDateTime& started);

// The status lines of an ended run: the success text, or why it failed with AERMET's own
// lines; a program that could not start gives its error and the command's launch suffix.
QStringList metRunStatusLines(const ProgramResult& result, const ProgramVerdict& verdict,
                              const QString& successText, const QString& launchSuffix);
