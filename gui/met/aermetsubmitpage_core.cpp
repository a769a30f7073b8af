#include "aermetsubmitpage_core.h"

#include "aermetinputreader.h"
#include "aermetjob.h"
#include "common/filechanges.h"
#include "common/projectpath.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Index of the first line that is the pathway's name, case ignored; -1 when none.
int pathwayLine(const QStringList& lines, const QString& pathway)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(pathway, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

bool isJobNameLine(const QString& line)
{
    const QString keyword = MetKeywordOf(line);
    return keyword == "REPORT" || keyword == "MESSAGES";
}

// Lines 0 to end - 1 with the JOB pathway's report and messages lines (in this program's
// files, the lines with index 2 and 3) given the suffix.
QStringList jobLines(const QStringList& lines, int end, const QString& suffix)
{
    QStringList cut;
    for (int i = 0; i < end && i < lines.size(); ++i) {
        cut << (isJobNameLine(lines[i]) ? withSuffix(lines[i], suffix) : lines[i]);
    }
    return cut;
}

// The first line of an extraction pathway (UPPERAIR, SURFACE, ONSITE or PROG); -1 when none.
int firstExtractionLine(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString pathway = MetPathwayOf(lines[i]);
        if (pathway == "UPPERAIR" || pathway == "SURFACE" || pathway == "ONSITE" || pathway == "PROG") {
            return i;
        }
    }
    return -1;
}

// The pathway line at from and the QAOUT lines up to end.
QStringList qaoutLines(const QStringList& lines, int from, int end)
{
    QStringList cut{lines[from]};
    for (int i = from + 1; i < end; ++i) {
        if (MetKeywordOf(lines[i]) == "QAOUT") {
            cut << lines[i];
        }
    }
    return cut;
}

QString missingOf(const QStringList& lines, const QStringList& pathways)
{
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
    static const char* const kExtensions[] = {".inx", ".inm", ".ina"};
    return ChangeFileExt(jobInputPath, kExtensions[int(stage)]);
}

QString withSuffix(const QString& line, const QString& suffix)
{
    if (line.size() < 4) {
        return line;
    }
    return line.left(line.size() - 4) + suffix + line.right(4);
}

StageLines retrievalStageLines(const QStringList& job)
{
    int end = pathwayLine(job, "MERGE");
    if (end < 0) {
        end = pathwayLine(job, "METPREP");
    }
    // A stage 1 file of others (no MERGE, no METPREP) is retrieval all through.
    return {jobLines(job, end < 0 ? int(job.size()) : end, "_ext"), {}};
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
        // After the JOB pathway's report and messages lines (index 2 and 3 in this program's
        // files), else after its pathway line.
        const auto named = std::find_if(lines.rbegin(), lines.rend(), isJobNameLine);
        const qsizetype at = named != lines.rend() ? lines.rend() - named : pathwayLine(lines, "JOB") + 1;
        lines.insert(std::clamp<qsizetype>(at, 0, lines.size()), "  CHK_SYNTAX   ");
    } else if (!syntaxOnly && found != lines.end()) {
        lines.erase(found);
    }
}

TwoStages twoStageLines(const QStringList& job)
{
    const int metprep = pathwayLine(job, "METPREP");
    const int extraction = firstExtractionLine(job);
    if (metprep < 0 || extraction < 0 || extraction > metprep) {
        return {};
    }
    TwoStages stages;
    stages.extraction = job.mid(0, metprep);
    stages.modelFiles = job.mid(0, extraction);
    // Each extraction pathway with the QAOUT files stage 1 writes and stage 2 reads.
    int from = extraction;
    while (from < metprep) {
        int to = from + 1;
        while (to < metprep && MetPathwayOf(job[to]).isEmpty()) {
            ++to;
        }
        if (MetPathwayOf(job[from]) != "MERGE") {
            stages.modelFiles += qaoutLines(job, from, to);
        }
        from = to;
    }
    stages.modelFiles += job.mid(metprep);
    return stages;
}

QStringList withJobNames(const QStringList& lines, const QString& report, const QString& messages)
{
    QStringList named;
    for (const QString& line : lines) {
        const QString keyword = MetKeywordOf(line);
        if (keyword == "REPORT" && !report.isEmpty()) {
            named << "  REPORT    " + keywordPath(report);
        } else if (keyword == "MESSAGES" && !messages.isEmpty()) {
            named << "  MESSAGES  " + keywordPath(messages);
        } else {
            named << line;
        }
    }
    return named;
}

QStringList jobNamesOf(const QStringList& lines)
{
    QStringList names{QString(), QString()};
    for (const QString& line : lines) {
        const QString keyword = MetKeywordOf(line);
        if (keyword == "REPORT" || keyword == "MESSAGES") {
            names[keyword == "REPORT" ? 0 : 1] = metFieldsOf(line).value(1);
        }
    }
    return names;
}

QStringList aermetControlLines(const QString& stageFilePath)
{
    return {stageFilePath, ChangeFileExt(stageFilePath, ".out")};
}

bool runsSingleStep(const QString& programDir, const QString& version)
{
    return version == "A22112" || !isPlainVersion(version) || !isProgram(programDir + "/Hovard_" + version);
}

std::optional<MetProgram> metProgramFor(const QString& programDir, const QString& version,
                                        bool singleStep, const QString& input)
{
    if (!isPlainVersion(version)) {
        return std::nullopt;
    }
    if (!singleStep) {
        const QString build = programDir + "/Hovard_" + version;
        return isProgram(build) ? std::optional<MetProgram>(MetProgram{build, {}, true}) : std::nullopt;
    }
    for (const QString& name : {"aermet_" + version, QString("aermet")}) {
        if (isProgram(programDir + "/" + name)) {
            return MetProgram{programDir + "/" + name, {input}, false};
        }
    }
    return std::nullopt;
}

MetRunFiles metRunFiles(const QStringList& inputLines, const QString& workingFolder)
{
    const QDir folder(workingFolder);
    MetRunFiles files;
    QString pathway;
    for (const QString& line : inputLines) {
        if (!MetPathwayOf(line).isEmpty()) {
            pathway = MetPathwayOf(line);
            continue;
        }
        const QString keyword = MetKeywordOf(line);
        const QString name = metFieldsOf(line).value(1);
        if (name.isEmpty()) {
            continue;
        }
        if (keyword == "REPORT" || keyword == "MESSAGES") {
            files.reports << folder.filePath(name);
        } else if (pathway == "METPREP" && keyword == "OUTPUT") {
            files.surfaceFile = folder.filePath(name);
        } else if (pathway == "METPREP" && keyword == "PROFILE") {
            files.profileFile = folder.filePath(name);
        }
    }
    return files;
}

ModelFileGuard::ModelFileGuard(const MetRunFiles& runFiles)
{
    for (const QString& file : {runFiles.surfaceFile, runFiles.profileFile}) {
        if (file.isEmpty()) {
            continue;
        }
        files << file;
        // A file set aside by a run that never ended stands for the last good one.
        const QString kept = file + ".kept";
        if (QFileInfo::exists(file)) {
            if (!moveReplacing(file, kept).ok) {
                setAsideError = "Could not set " + file + " aside for the run; AERMET was not started.";
                return;
            }
        }
        setAside << (QFileInfo::exists(kept) ? kept : QString());
    }
}

void ModelFileGuard::keep()
{
    isKept = true;
}

ModelFileGuard::~ModelFileGuard()
{
    for (int i = 0; i < setAside.size(); ++i) {
        if (!isKept) {
            removeFile(files[i]);
        }
        if (setAside[i].isEmpty()) {
            continue;
        }
        isKept ? removeFile(setAside[i]) : moveReplacing(setAside[i], files[i]);
    }
}

ProgramVerdict metRunVerdict(const ProgramResult& result, const MetRunFiles& files,
                             const QDateTime& started)
{
    ProgramVerdict verdict = aermetVerdict(result, files.reports);
    if (!verdict.isSuccess || files.surfaceFile.isEmpty()) {
        return verdict;
    }
    const QFileInfo surface(files.surfaceFile);
    // File times may be kept to the second.
    const bool isWritten = surface.isFile() && surface.size() > 0
        && surface.lastModified() >= started.addMSecs(-started.time().msec());
    if (!isWritten) {
        verdict.isSuccess = false;
        verdict.reason = "AERMET wrote no surface met file " + files.surfaceFile + ".";
    }
    return verdict;
}

QStringList metRunStatusLines(const ProgramResult& result, const ProgramVerdict& verdict,
                              const QString& successText, const QString& launchSuffix)
{
    if (result.end == ProgramEnd::Missing || result.end == ProgramEnd::LaunchFailed) {
        return {"", result.errorText + launchSuffix};
    }
    if (verdict.isSuccess) {
        return {"\n" + successText};
    }
    if (result.end == ProgramEnd::Exited && result.code != 0) {
        return QStringList{"\nProgram returned code " + QString::number(result.code)} + verdict.fatalLines;
    }
    return {"\n" + verdict.failureText("AERMET did not complete successfully.")};
}
