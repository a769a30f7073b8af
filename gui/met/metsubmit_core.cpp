/*
 * Cuts a job's input lines into the lines of one stage file by finding the pathway lines and
 * copying ranges between them, and picks the program that runs the result. stageLines sends a
 * stage to its cutter; the merge and model cutters first ask missingOf for a lacking pathway, so
 * their index arithmetic works on pathways that were found. The ranges rely on the pathways
 * standing in the order UPPERAIR, SURFACE, ONSITE, MERGE, METPREP, with ONSITE optional. No state
 * is kept between calls.
 */
#include "metsubmit_core.h"

#include "aermet_core.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Index of the first line that is the pathway's name, case ignored; -1 when none.
int pathwayLine(const QStringList& lines, const QString& pathway)
{
    for (int i = 0; i < lines.size(); ++i) {
        // The whole line has to equal the name, so a line with blanks around it or more text after
        // it does not count as a pathway line.
        if (lines[i].compare(pathway, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// Lines 0 to end - 1 with the JOB pathway's report and messages lines (index 2 and 3)
// given the suffix.
QStringList jobLines(const QStringList& lines, int end, const QString& suffix)
{
    QStringList cut;
    for (int i = 0; i < end && i < lines.size(); ++i) {
        cut << (i == 2 || i == 3 ? withSuffix(lines[i], suffix) : lines[i]);
    }
    return cut;
}

// The pathway line at from and the QAOUT lines up to end.
QStringList qaoutLines(const QStringList& lines, int from, int end)
{
    QStringList cut{lines[from]};
    for (int i = from + 1; i < end; ++i) {
        if (lines[i].left(7) == "  QAOUT") {
            cut << lines[i];
        }
    }
    return cut;
}

QString missingOf(const QStringList& lines, const QStringList& pathways)
{
    // The pathways are tried in the order given, so the caller learns of the first one lacking,
    // not of all of them.
    for (const QString& pathway : pathways) {
        if (pathwayLine(lines, pathway) < 0) {
            return pathway;
        }
    }
    return {};
}

bool isProgram(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString stageFilePath(const QString& jobInputPath, MetStage stage)
{
    // Indexed by the value of MetStage: the order here must follow the order of the enum.
    static const char* const kExtensions[] = {".inx", ".inm", ".ina"};
    return ChangeFileExt(jobInputPath, kExtensions[int(stage)]);
}

QString withSuffix(const QString& line, const QString& suffix)
{
    if (line.size() < 4) {
        return line;
    }
    // The cut is by count, not at the dot, so it expects a three-letter extension at the very end:
    // "a.text" would become "a._exttext".
    return line.left(line.size() - 4) + suffix + line.right(4);
}

StageLines retrievalStageLines(const QStringList& job)
{
    int end = pathwayLine(job, "MERGE");
    if (end < 0) {
        end = pathwayLine(job, "METPREP");
    }
    // When neither pathway is found, both lines and missing are empty, so here only the empty
    // lines tell the caller that nothing was cut.
    return {end < 0 ? QStringList() : jobLines(job, end, "_ext"), {}};
}

StageLines mergeStageLines(const QStringList& job)
{
    const QString missing = missingOf(job, {"UPPERAIR", "SURFACE", "MERGE", "METPREP"});
    if (!missing.isEmpty()) {
        return {{}, missing};
    }
    const int u = pathwayLine(job, "UPPERAIR");
    const int s = pathwayLine(job, "SURFACE");
    const int o = pathwayLine(job, "ONSITE");
    const int m = pathwayLine(job, "MERGE");
    const int p = pathwayLine(job, "METPREP");
    QStringList lines = jobLines(job, u, "_mrg") + qaoutLines(job, u, s);
    // pathwayLine gives -1 for a job without ONSITE; the search for the surface QAOUT lines then
    // runs on to METPREP instead of stopping at ONSITE.
    if (o < 1) {
        lines += qaoutLines(job, s, p);
    } else {
        lines += qaoutLines(job, s, o) + qaoutLines(job, o, p);
    }
    for (int i = m; i < p; ++i) {
        lines << job[i];
    }
    return {lines, {}};
}

StageLines modelStageLines(const QStringList& job)
{
    const QString missing = missingOf(job, {"UPPERAIR", "METPREP"});
    if (!missing.isEmpty()) {
        return {{}, missing};
    }
    return {jobLines(job, pathwayLine(job, "UPPERAIR"), "_prep") + job.mid(pathwayLine(job, "METPREP")),
            {}};
}

StageLines stageLines(const QStringList& job, MetStage stage)
{
    switch (stage) {
    case MetStage::Retrieval:
        return retrievalStageLines(job);
    case MetStage::Merge:
        return mergeStageLines(job);
    // Left to the return below the switch, so that every path through the function returns a
    // value.
    case MetStage::ModelFiles:
        break;
    }
    return modelStageLines(job);
}

void applySyntaxCheck(QStringList& lines, bool syntaxOnly)
{
    const auto isCheckLine = [](const QString& line) { return line.trimmed() == "CHK_SYNTAX"; };
    const auto found = std::find_if(lines.begin(), lines.end(), isCheckLine);
    if (syntaxOnly && found == lines.end()) {
        // Index 4 is just behind the report and messages lines at 2 and 3; a shorter list gets the
        // line at its end, since an insert past the end is not allowed.
        lines.insert(std::min<qsizetype>(4, lines.size()), "  CHK_SYNTAX   ");
    } else if (!syntaxOnly && found != lines.end()) {
        lines.erase(found);
    }
}

QStringList aermetControlLines(const QString& stageFilePath)
{
    return {stageFilePath, ChangeFileExt(stageFilePath, ".out")};
}

std::optional<MetProgram> metProgramFor(const QString& programDir, const QString& version,
                                        bool singleStep, const QString& input)
{
    // The version becomes part of a file name below, so it is checked before any path is built
    // from it.
    if (!isPlainVersion(version)) {
        return std::nullopt;
    }
    if (!singleStep && isProgram(programDir + "/Hovard_" + version)) {
        return MetProgram{programDir + "/Hovard_" + version, {}, true};
    }
    // The name with the version goes first, so plain aermet is only the fallback. Multi-stage runs
    // get here too when there is no Hovard program.
    for (const QString& name : {"aermet_" + version, QString("aermet")}) {
        if (isProgram(programDir + "/" + name)) {
            return MetProgram{programDir + "/" + name, {input}, false};
        }
    }
    return std::nullopt;
}
