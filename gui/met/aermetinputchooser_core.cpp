#include "aermetinputchooser_core.h"

#include "aermetinputreader.h"
#include "aermetjob.h"
#include "aermetjobfile.h"
#include "common/textfilereader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// The first lines of a file without their line ends; enough to find its first statement.
QStringList firstLines(const QString& path)
{
    constexpr int kLines = 40;
    QStringList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    while (!file.atEnd() && lines.size() < kLines) {
        QString line = QString::fromLatin1(file.readLine(64 * 1024));
        while (line.endsWith('\n') || line.endsWith('\r')) {
            line.chop(1);
        }
        lines << line;
    }
    return lines;
}

// AERMET input files are small; a larger file of the folder (an AERMOD input with its
// receptors) is no stage file.
constexpr qint64 kLargestInputBytes = 1024 * 1024;

const QStringList kExtractionPathways{"UPPERAIR", "SURFACE", "ONSITE", "PROG"};

// An AERMET input file by its name; the stage files cut from one (".inx", ".inm", ".ina")
// are no inputs of their own.
bool isInputName(const QString& name)
{
    return name.endsWith(".inp", Qt::CaseInsensitive);
}

bool sameNames(const QString& first, const QString& second)
{
    return first.compare(second, Qt::CaseInsensitive) == 0;
}

bool containsName(const QStringList& names, const QString& name)
{
    return std::any_of(names.begin(), names.end(), [&](const QString& n) { return sameNames(n, name); });
}

// The names of the first list that the second lists too, case ignored.
QStringList sharedNames(const QStringList& first, const QStringList& second)
{
    QStringList shared;
    for (const QString& name : first) {
        if (containsName(second, name)) {
            shared << name;
        }
    }
    return shared;
}

MetStageFile stageFileAt(const QString& path)
{
    QStringList lines;
    if (QFileInfo(path).size() > kLargestInputBytes || !readTextLines(path, lines)) {
        return {};
    }
    return metStageFileOf(lines);
}

// Whether the candidate completes the opened file as its other stage: a stage 2 reads QAOUT
// files of stage 1 only, and every one of them.
bool isPartner(const MetStageFile& opened, const MetStageFile& candidate)
{
    if (opened.role == MetStageRole::Extraction && candidate.role == MetStageRole::ModelFiles) {
        return sharedNames(candidate.qaoutFiles, opened.qaoutFiles).size() == candidate.qaoutFiles.size();
    }
    if (opened.role == MetStageRole::ModelFiles && candidate.role == MetStageRole::Extraction) {
        return sharedNames(opened.qaoutFiles, candidate.qaoutFiles).size() == opened.qaoutFiles.size();
    }
    return false;
}

} // namespace

QString metControlFileFilter()
{
    return dataFileFilter("AERMET input files", {{"AERMET input", {"inp"}}});
}

std::optional<MetControlFile> metControlFileAt(const QString& path)
{
    const QStringList lines = firstLines(path);
    if (!holdsMetStatements(lines)) {
        return std::nullopt;
    }
    const MetHeader header = isMetControlHeader(lines.first()) ? metHeaderOf(lines.first()) : MetHeader();
    return MetControlFile{QFileInfo(path).fileName(), header.model, header.location};
}

QString MetJobEntry::shownFiles() const
{
    return inputFiles.isEmpty() ? runFile : inputFiles.join(" + ");
}

namespace {

// The job files of the folder (not the sector files beside them) by their run file's stem.
QHash<QString, QString> savedJobsByStem(const QDir& dir)
{
    QHash<QString, QString> saved;
    for (const QString& name : dir.entryList({"*.sav", "*.SAV"}, QDir::Files, QDir::Name)) {
        if (isSavedJobFile(dir.filePath(name))) {
            saved.insert(QFileInfo(name).completeBaseName().toLower(), name);
        }
    }
    return saved;
}

// A job known only by its job file: its run file, version and location as saved.
MetJobEntry savedOnlyJob(const QDir& dir, const QString& name)
{
    QStringList lines;
    readTextLines(dir.filePath(name), lines);
    const auto value = [&lines](int line, const char* key) {
        return keyValue(lines.value(line - 1), key).value_or(QString());
    };
    const QString runFile = value(2, "Frunfile");
    MetJobEntry entry;
    entry.savedFile = name;
    entry.runFile = runFile.trimmed().isEmpty() ? name : normalizedRunFile(runFile);
    entry.model = value(3, "Frunmodel");
    entry.location = value(4, "Flocation");
    return entry;
}

// The input file's job: with its stage 2 when it is a stage 1; nothing for a stage 2 whose
// stage 1 lies in the folder (the job is that stage 1's).
std::optional<MetJobEntry> inputJob(const QDir& dir, const QString& name)
{
    const std::optional<MetControlFile> file = metControlFileAt(dir.filePath(name));
    if (!file) {
        return std::nullopt;
    }
    MetJobEntry entry{{name}, {}, file->model, file->location, name};
    if (const std::optional<MetStagePartner> partner = stagePartnerOf(dir.filePath(name))) {
        if (partner->role == MetStageRole::Extraction) {
            return std::nullopt;
        }
        entry.inputFiles << QFileInfo(partner->path).fileName();
    }
    return entry;
}

} // namespace

QVector<MetJobEntry> metJobsIn(const QString& folder)
{
    const QDir dir(folder);
    QHash<QString, QString> saved = savedJobsByStem(dir);
    QVector<MetJobEntry> jobs;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        std::optional<MetJobEntry> entry = isInputName(name) ? inputJob(dir, name) : std::nullopt;
        if (!entry) {
            continue;
        }
        entry->savedFile = saved.take(QFileInfo(name).completeBaseName().toLower());
        // Files of others name no version or site: the job file does, as it does for a job
        // that opens as saved.
        if (!entry->savedFile.isEmpty() && (entry->model.isEmpty() || opensAsSaved(folder, *entry))) {
            const MetJobEntry asSaved = savedOnlyJob(dir, entry->savedFile);
            entry->model = asSaved.model;
            entry->location = asSaved.location;
        }
        jobs << *entry;
    }
    // A stage 2 goes with its stage 1: so does its job file, when the job was saved by it.
    for (const MetJobEntry& job : jobs) {
        for (const QString& input : job.inputFiles.mid(1)) {
            saved.remove(QFileInfo(input).completeBaseName().toLower());
        }
    }
    for (const QString& name : saved) {
        jobs << savedOnlyJob(dir, name);
    }
    std::sort(jobs.begin(), jobs.end(), [](const MetJobEntry& a, const MetJobEntry& b) {
        return a.runFile.compare(b.runFile, Qt::CaseInsensitive) < 0;
    });
    return jobs;
}

std::optional<MetJobEntry> metJobNamed(const QString& folder, const QString& runFile)
{
    const QString stem = jobStem(runFile);
    for (const MetJobEntry& entry : metJobsIn(folder)) {
        if (jobStem(entry.runFile).compare(stem, Qt::CaseInsensitive) == 0) {
            return entry;
        }
    }
    return std::nullopt;
}

MetReadResult readJobInputs(AermetJob& job, const QString& folder, const QStringList& inputFiles)
{
    job.ClearJob();
    MetReadResult all{true, {}, {}};
    for (const QString& name : inputFiles) {
        const std::optional<MetControlFile> file = metControlFileAt(QDir(folder).filePath(name));
        const MetReadResult read = ReadMetInput(job, name, folder, file ? file->model : QString());
        if (!read.ok) {
            return read;
        }
        job.keepsItsNames = job.keepsItsNames || (file && file->model.isEmpty());
        for (const QString& line : read.ignored) {
            all.ignored << name + ", " + line;
        }
    }
    job.inputFiles = inputFiles;
    const std::optional<MetControlFile> first =
        inputFiles.isEmpty() ? std::nullopt : metControlFileAt(QDir(folder).filePath(inputFiles.first()));
    job.jobid = {inputFiles.value(0), first && !first->model.isEmpty() ? first->model : kPublicAermetVersion,
                 first ? first->location : QString()};
    return all;
}

bool opensAsSaved(const QString& folder, const MetJobEntry& entry)
{
    if (entry.savedFile.isEmpty()) {
        return false;
    }
    const QDir dir(folder);
    const QDateTime saved = QFileInfo(dir.filePath(entry.savedFile)).lastModified();
    // Written together, they carry one time on a file system of coarse clock ticks.
    return std::all_of(entry.inputFiles.begin(), entry.inputFiles.end(), [&](const QString& input) {
        return QFileInfo(dir.filePath(input)).lastModified() <= saved;
    });
}

MetStageFile metStageFileOf(const QStringList& lines)
{
    MetStageFile file;
    QString pathway;
    bool hasData = false;
    bool hasMetprep = false;
    for (const QString& line : lines) {
        if (const QString opened = MetPathwayOf(line); !opened.isEmpty()) {
            pathway = opened;
            hasMetprep = hasMetprep || pathway == "METPREP";
            continue;
        }
        if (!kExtractionPathways.contains(pathway)) {
            continue;
        }
        const QString keyword = MetKeywordOf(line);
        hasData = hasData || keyword == "DATA";
        if (keyword == "QAOUT" && metFieldsOf(line).size() > 1) {
            file.qaoutFiles << metFieldsOf(line).at(1);
        }
    }
    if (hasData) {
        file.role = hasMetprep ? MetStageRole::Whole : MetStageRole::Extraction;
    } else if (hasMetprep && !file.qaoutFiles.isEmpty()) {
        file.role = MetStageRole::ModelFiles;
    }
    return file;
}

std::optional<MetStagePartner> stagePartnerOf(const QString& path)
{
    const MetStageFile opened = stageFileAt(path);
    if (opened.role != MetStageRole::Extraction && opened.role != MetStageRole::ModelFiles) {
        return std::nullopt;
    }
    const QFileInfo info(path);
    const QDir folder = info.dir();
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (!isInputName(name)) {
            continue;
        }
        const QString candidatePath = folder.filePath(name);
        if (QFileInfo(candidatePath) == info) {
            continue;
        }
        const MetStageFile candidate = stageFileAt(candidatePath);
        if (isPartner(opened, candidate)) {
            return MetStagePartner{candidatePath, candidate.role,
                                   sharedNames(opened.qaoutFiles, candidate.qaoutFiles)};
        }
    }
    return std::nullopt;
}

QString stagePartnerQuestion(const QString& opened, const MetStagePartner& partner)
{
    const QString openedName = QFileInfo(opened).fileName();
    const QString partnerName = QFileInfo(partner.path).fileName();
    const QString shared = partner.qaoutFiles.join(", ");
    const QString role = partner.role == MetStageRole::Extraction
        ? openedName + " is stage 2 of a two-stage AERMET job: it reads " + shared + ", which "
              + partnerName + " (stage 1) writes."
        : openedName + " is stage 1 of a two-stage AERMET job: " + partnerName + " (stage 2) reads "
              + shared + ", which it writes.";
    return role + "\nOpen " + partnerName + " with it, so that the job is whole and runs as its two stages?";
}

QStringList relativeDataFiles(const QString& inputPath)
{
    static const QStringList kPathways{"UPPERAIR", "SURFACE", "ONSITE", "PROG", "METPREP"};
    QStringList lines;
    readTextLines(inputPath, lines);
    QStringList names;
    QString pathway;
    for (const QString& line : lines) {
        if (const QString opened = MetPathwayOf(line); !opened.isEmpty()) {
            pathway = opened;
            continue;
        }
        const QString keyword = MetKeywordOf(line);
        // METPREP's DATA names the merged data AERMET writes, not data of the job.
        const bool namesData = (keyword == "DATA" && pathway != "METPREP") || keyword == "ASOS1MIN"
            || keyword == "AERSURF" || keyword == "AERSURF2";
        const QString name = metFieldsOf(line).value(1);
        if (kPathways.contains(pathway) && namesData && !name.isEmpty() && QFileInfo(name).isRelative()
            && !names.contains(name)) {
            names << name;
        }
    }
    return names;
}

void anchorDataFiles(AermetJob& job, const QString& sourceFolder, const QString& workingFolder)
{
    for (QString* name : {&job.upperair.afile, &job.surface.afile, &job.surface.asos1min, &job.onsite.afile,
                          &job.metprep.aersurf, &job.metprep.aersurf2}) {
        if (name->isEmpty() || QFileInfo(*name).isAbsolute()) {
            continue;
        }
        const QString inSource = QDir(sourceFolder).filePath(*name);
        if (QFileInfo::exists(inSource) && !QFileInfo::exists(QDir(workingFolder).filePath(*name))) {
            *name = QDir::cleanPath(QFileInfo(inSource).absoluteFilePath());
        }
    }
}
