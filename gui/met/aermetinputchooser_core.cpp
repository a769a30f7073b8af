#include "aermetinputchooser_core.h"

#include "aermetinputreader.h"
#include "aermetjob.h"
#include "common/textfilereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

namespace {

const QStringList kMetControlExtensions{"inp", "inx", "inm", "ina"};

} // namespace

QStringList metControlFilePatterns()
{
    QStringList patterns;
    for (const QString& extension : kMetControlExtensions) {
        patterns << "*." + extension;
    }
    return patterns;
}

QString metControlFileFilter()
{
    return dataFileFilter("AERMET input files", {{"AERMET input", kMetControlExtensions}});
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

QVector<MetControlFile> metControlFiles(const QString& folder, int& fileCount)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(metControlFilePatterns(), QDir::Files, QDir::Name);
    fileCount = int(names.size());
    QVector<MetControlFile> files;
    for (const QString& name : names) {
        if (const std::optional<MetControlFile> file = metControlFileAt(dir.filePath(name))) {
            files.append(*file);
        }
    }
    return files;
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
    for (const QString& name : folder.entryList(metControlFilePatterns(), QDir::Files, QDir::Name)) {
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
    return role + "\nRead " + partnerName + " with it, so that the job is whole and runs in one step?";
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
