/*
 * Expands each run file into the ten file names a scenario can have, collects those that exist
 * under sruns, and packs them through libzip into one archive. scenarioFileNames supplies the
 * names, writeStagingFile builds the zip with addEntry, and archiveScenarioFiles joins the steps
 * and picks the final name. A step that fails ends the work at once, leaves ok false and hands its
 * text up through the error parameter. runFilePrefix stands apart: callers use it to group
 * scenarios before they ask for an archive.
 */
#include "scenarioarchive.h"

#include "common/filechanges.h"
#include "common/textfilewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace {

const char* const kEndings[] = {".mrn",      ".out",      ".ain",      "_1.plf",    "_2.plf",
                                "_yr_1.plf", "_yr_2.plf", "_yr_3.plf", "_yr_4.plf", "_yr_5.plf"};

// libzip removes an archive that would hold no entry; the empty archive is this one record.
const QByteArray kEmptyZip = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');

QString freeArchivePath(const QDir& folder, const QString& base)
{
    QString path = folder.filePath(base + ".zip");
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = folder.filePath(base + "_" + QString::number(n) + ".zip");
    }
    return path;
}

QString zipErrorText(zip_t* archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

bool addEntry(zip_t* archive, const QFileInfo& file, QString& error)
{
    // Start 0 and length -1 take the whole file. libzip reads the data when the archive is closed,
    // so the file must stay in place until then.
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(file.filePath()).constData(), 0, -1);
    const zip_int64_t index = source == nullptr
        ? -1
        : zip_file_add(archive, file.fileName().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        error = zipErrorText(archive);
        // libzip owns the source only after a successful add; until then it is ours to free. A
        // null source is accepted here.
        zip_source_free(source);
        return false;
    }
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    zip_file_set_mtime(archive, zip_uint64_t(index), time_t(file.lastModified().toSecsSinceEpoch()), 0);
    return true;
}

bool writeStagingFile(const QString& staging, const QList<QFileInfo>& files, QString& error)
{
    removeFile(staging);
    if (files.isEmpty()) {
        const WriteResult written = writeTextFile(staging, kEmptyZip);
        error = written.error;
        return written.ok;
    }
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(staging).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        // Without an archive there is only a code to ask, so an error object is made just to get
        // its text.
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        error = QString::fromLocal8Bit(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return false;
    }
    for (const QFileInfo& file : files) {
        if (!addEntry(archive, file, error)) {
            zip_discard(archive);
            return false;
        }
    }
    // Closing writes the data. A failed close leaves the archive open, so its text is read before
    // zip_discard frees it.
    if (zip_close(archive) != 0) {
        error = zipErrorText(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace

QStringList scenarioFileNames(const QString& runFile)
{
    const QString name = runFile.trimmed();
    const qsizetype dot = name.lastIndexOf('.');
    // A dot in first place does not count as an ending. "S1_a.mrn" gives base "S1_a" and so
    // "S1_a.out" and "S1_a_yr_1.plf".
    const QString base = dot > 0 ? name.left(dot) : name;
    QStringList names;
    for (const char* ending : kEndings) {
        names << base + QString::fromLatin1(ending);
    }
    return names;
}

QString runFilePrefix(const QString& runFile)
{
    const qsizetype underscore = runFile.trimmed().indexOf('_');
    return underscore < 0 ? QString() : runFile.trimmed().left(underscore + 1);
}

ArchiveResult archiveScenarioFiles(const QString& projectDir, const QStringList& runFiles,
                                   const QString& archiveBase)
{
    const QDir scenarios(QDir(projectDir).filePath("sruns"));
    const QDir folder(scenarios.filePath("archive"));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        return {false, {}, "Could not create " + folder.path()};
    }
    QList<QFileInfo> files;
    for (const QString& runFile : runFiles) {
        for (const QString& name : scenarioFileNames(runFile)) {
            const QFileInfo file(scenarios.filePath(name));
            if (file.isFile()) {
                files << file;
            }
        }
    }
    const QString staging = folder.filePath("mruntemp.zip");
    ArchiveResult result;
    if (!writeStagingFile(staging, files, result.error)) {
        return result;
    }
    result.archivePath = freeArchivePath(folder, archiveBase);
    // An archive is never replaced.
    const WriteResult moved = moveToNewName(staging, result.archivePath);
    // archivePath is already set when the move fails, so callers must test ok before using it.
    result.ok = moved.ok;
    result.error = moved.error;
    return result;
}
