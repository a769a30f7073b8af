#pragma once
// The stage files of an AERMET job, cut from its input file J at the pathway lines
// (retrieval ".inx", merge ".inm", model files ".ina"), the control file "aermet.cnt" and
// the choice of the AERMET executable that runs a stage.

#include <QString>
#include <QStringList>

#include <optional>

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

// "aermet.cnt": the stage file's path and the same path with ".out".
QStringList aermetControlLines(const QString& stageFilePath);

struct MetProgram
{
    QString program;
    QStringList arguments;
    bool readsControlFile = false; // the multi-stage build takes its stage from aermet.cnt
};

// The executable that runs input (J in single-step mode, else a stage file): in single-step
// mode aermet_<version>, else aermet; in multi-stage mode Hovard_<version> when present,
// else the public AERMET with the stage file as its argument. Nothing when neither exists
// or the version is no plain word.
std::optional<MetProgram> metProgramFor(const QString& programDir, const QString& version,
                                        bool singleStep, const QString& input);
