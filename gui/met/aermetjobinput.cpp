#include "aermetjobinput.h"

#include "aermetinputreader.h"
#include "aermetinputwriter.h"
#include "aermetjob.h"
#include "aermetsubmitpage_core.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Not a file this program wrote: one the user brought or edited.
bool isUsersFile(const QString& path)
{
    QStringList lines;
    return QFileInfo(path).isFile() && readTextLines(path, lines)
        && (lines.isEmpty() || !isMetControlHeader(lines.first()));
}

// A file the user brought (not one this program wrote) is kept once, as it was; an earlier
// backup gives way only where the user said so.
QString backupOf(const QString& path, const QStringList& replacingBackups)
{
    const QString backup = ChangeFileExt(path, ".bak");
    if (!isUsersFile(path) || (QFileInfo::exists(backup) && !replacingBackups.contains(path))) {
        return {};
    }
    return backup;
}

// The stage file's lines naming the report and messages its file named; a file that named
// none (or is new) gets names of its own.
QStringList withOwnJobNames(const QString& path, const QStringList& lines)
{
    QStringList existing;
    readTextLines(path, existing);
    QStringList names = jobNamesOf(existing);
    const QString name = QFileInfo(path).fileName();
    if (names[0].isEmpty()) {
        names[0] = ChangeFileExt(name, ".rpt");
    }
    if (names[1].isEmpty()) {
        names[1] = ChangeFileExt(name, ".msg");
    }
    return withJobNames(lines, names[0], names[1]);
}

} // namespace

QStringList jobInputPaths(const AermetJob& job, const QString& projectDir)
{
    const QString folder = projectDir + "/" + kJobFolder + "/";
    const bool isSameJob = !job.inputFiles.isEmpty()
        && jobStem(job.inputFiles.first()).compare(jobStem(job.jobid.Frunfile), Qt::CaseInsensitive) == 0;
    if (!isSameJob) {
        return {jobFilePath(projectDir, job.jobid.Frunfile)};
    }
    QStringList paths;
    for (const QString& name : job.inputFiles) {
        paths << folder + name;
    }
    return paths;
}

QStringList usersInputsBackedUpBefore(const AermetJob& job, const QString& projectDir)
{
    QStringList inputs;
    for (const QString& path : jobInputPaths(job, projectDir)) {
        if (isUsersFile(path) && QFileInfo::exists(ChangeFileExt(path, ".bak"))) {
            inputs << path;
        }
    }
    return inputs;
}

MetInputResult writeJobInputs(AermetJob& job, MetInputRequest request, const QString& projectDir,
                              const QStringList& replacingBackups)
{
    const QStringList paths = jobInputPaths(job, projectDir);
    const bool isTwoStage = paths.size() == 2;
    AermetJob record = job;
    // Two stage files run with the public AERMET, to which MERGE is obsolete.
    record.singleStepMode = record.singleStepMode || isTwoStage;
    if (job.keepsItsNames) {
        request.header = "** Written by Brevolan from the job's pages on: " + metDateText(request.today);
    }
    QString error;
    const std::optional<QStringList> whole = metInputLines(record, request, error);
    if (!whole) {
        return {false, error};
    }
    QVector<QPair<QString, QStringList>> files{{paths.first(), *whole}};
    if (isTwoStage) {
        const TwoStages stages = twoStageLines(*whole);
        if (stages.extraction.isEmpty()) {
            return {false, "The job has no upper air, surface or onsite data for its stage 1."};
        }
        files = {{paths[0], withOwnJobNames(paths[0], stages.extraction)},
                 {paths[1], withOwnJobNames(paths[1], stages.modelFiles)}};
    }
    for (const auto& [path, lines] : files) {
        const WriteResult written = writeTextFile(path, lines, LineEnd::CrLf, backupOf(path, replacingBackups));
        if (!written.ok) {
            return {false, written.error};
        }
    }
    record.singleStepMode = job.singleStepMode;
    job = record;
    job.inputFiles.clear();
    for (const QString& path : paths) {
        job.inputFiles << QFileInfo(path).fileName();
    }
    return {true, {}};
}

QString jobModelFile(const AermetJob& job, const QString& projectDir, const QString& extension)
{
    if (job.keepsItsNames) {
        const QString& name = extension == ".pfl" ? job.metprep.profile : job.metprep.output;
        return name.isEmpty() ? QString() : findFileIgnoringCase(QDir(jobWorkingFolder(job, projectDir)).filePath(name));
    }
    const QString found = existingModelFile(projectDir, job.jobid.Frunfile, extension);
    if (!found.isEmpty()) {
        return found;
    }
    return projectDir + "/" + kJobFolder + "/"
        + QFileInfo(modelFilePath(projectDir, job.jobid.Frunfile, extension)).fileName();
}
