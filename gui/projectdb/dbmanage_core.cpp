#include "dbmanage_core.h"

#include "common/prompter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <filesystem>
#include <memory>

namespace {

// Pages copied per backup step: small enough to report progress often.
constexpr int kPagesPerStep = 256;
// Pause before a step is tried again when another connection holds a lock.
constexpr int kBusyWaitMilliseconds = 50;

struct CloseDatabase
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// sqlite3_open_v2 may hand back a handle even when it fails; it is closed either way.
Database openDatabase(const QString& path, int flags, QString& error)
{
    sqlite3* handle = nullptr;
    const int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr);
    Database db(handle);
    if (code != SQLITE_OK) {
        // Without a handle there is no connection to ask, so the text comes from the result code
        // alone. The text is copied into a QString before db closes the handle on return.
        error = handle != nullptr ? QString::fromUtf8(sqlite3_errmsg(handle))
                                  : QString::fromUtf8(sqlite3_errstr(code));
        return nullptr;
    }
    return db;
}

QString errorOf(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Copies source's main database into the open destination, step by step.
DbFileResult copyPages(sqlite3* source, sqlite3* destination, const BackupProgress& progress)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (backup == nullptr) {
        // SQLite records a failed backup_init on the destination connection, not on the source.
        return {false, errorOf(destination)};
    }
    int code = SQLITE_OK;
    do {
        // SQLITE_OK means pages remain and SQLITE_DONE ends the loop. A database of 600 pages
        // takes three steps of 256, 256 and 88 pages, and progress is told 344, 88 and 0 remaining
        // of 600.
        code = sqlite3_backup_step(backup, kPagesPerStep);
        if (progress) {
            progress(sqlite3_backup_remaining(backup), sqlite3_backup_pagecount(backup));
        }
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            sqlite3_sleep(kBusyWaitMilliseconds);
        }
    } while (code == SQLITE_OK || code == SQLITE_BUSY || code == SQLITE_LOCKED);
    // Must run whatever the outcome, as it frees the backup object and ends its hold on both
    // connections. The code of the last step is kept for the error text.
    sqlite3_backup_finish(backup);
    if (code != SQLITE_DONE) {
        return {false, QString::fromUtf8(sqlite3_errstr(code))};
    }
    return {true, {}};
}

// A journal left beside the replaced file would be rolled back into the new one.
void removeStaleJournals(const QString& path)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        QFile::remove(path + suffix);
    }
}

// Canonical paths see through symbolic links, but are empty for a file that does not exist. Two
// missing files would then compare equal, so absolute paths are compared unless both exist.
bool isSameFile(const QString& left, const QString& right)
{
    const QFileInfo a(left);
    const QFileInfo b(right);
    if (a.exists() && b.exists()) {
        return a.canonicalFilePath() == b.canonicalFilePath();
    }
    return a.absoluteFilePath() == b.absoluteFilePath();
}

void showError(const QString& text)
{
    prompter().message(" Error " + text, Prompter::Icon::Error);
}

} // namespace

// Expects a path ending in ".s3db": the last five characters are cut without a look at them, so
// "db/run1.s3db" gives "db/run1.backup".
QString backupPathFor(const QString& runBasePath)
{
    return runBasePath.chopped(QStringLiteral(".s3db").size()) + ".backup";
}

// Only the last suffix is replaced and the folder is kept: "db/a.b.backup" gives "db/a.b.s3db".
QString restoreTargetFor(const QString& backupPath)
{
    const QFileInfo info(backupPath);
    return info.dir().filePath(info.completeBaseName() + ".s3db");
}

DbFileResult backupDatabase(const QString& source, const QString& destination,
                            const BackupProgress& progress)
{
    QString error;
    const Database from = openDatabase(source, SQLITE_OPEN_READONLY, error);
    if (!from) {
        return {false, error};
    }
    // Being in the destination's folder keeps the later rename within one file system. Until
    // auto-removal is switched off below, each early return deletes this file.
    QTemporaryFile temporary(destination + ".XXXXXX");
    if (!temporary.open()) {
        return {false, temporary.errorString()};
    }
    // Closing leaves the file on disk under its unique name, which SQLite then opens itself.
    temporary.close();
    // A temporary file is created for its owner alone, so the permissions of the file being
    // replaced are carried over; a new destination is also readable by group and others.
    const QFileDevice::Permissions kept = QFileInfo::exists(destination)
        ? QFile::permissions(destination)
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther;
    {
        // The inner scope closes this connection before the file is renamed.
        const Database to = openDatabase(temporary.fileName(), SQLITE_OPEN_READWRITE, error);
        if (!to) {
            return {false, error};
        }
        const DbFileResult copied = copyPages(from.get(), to.get(), progress);
        if (!copied.ok) {
            return copied;
        }
    }
    temporary.setPermissions(kept);
    removeStaleJournals(destination);
    std::error_code renameError;
    // Unlike QFile::rename, this replaces an existing destination; the error_code overload reports
    // failure without throwing.
    std::filesystem::rename(QFile::encodeName(temporary.fileName()).toStdString(),
                            QFile::encodeName(destination).toStdString(), renameError);
    if (renameError) {
        return {false, QString::fromStdString(renameError.message())};
    }
    // The temporary name is gone after the rename, so there is nothing left to remove.
    temporary.setAutoRemove(false);
    return {true, {}};
}

IntegrityReport checkIntegrity(const QString& path)
{
    IntegrityReport report;
    const Database db = openDatabase(path, SQLITE_OPEN_READONLY, report.error);
    if (!db) {
        return report;
    }
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &prepared, nullptr)
        != SQLITE_OK) {
        report.error = errorOf(db.get());
        return report;
    }
    // Declared after db and so finalized before it: sqlite3_close refuses a connection that still
    // has statements.
    const Statement statement(prepared);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        report.findings << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    }
    // A check that stops early keeps the rows read so far, but the error makes isSound() false.
    if (code != SQLITE_DONE) {
        report.error = errorOf(db.get());
    }
    return report;
}

QStringList backupListItems(const QString& databaseDir)
{
    const QLocale locale = QLocale::system();
    QStringList items;
    const QFileInfoList files =
        QDir(databaseDir).entryInfoList({"*.backup"}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const QDateTime modified = file.lastModified();
        items << file.fileName() + " : " + locale.toString(modified.date(), QLocale::ShortFormat)
                + " " + locale.toString(modified.time(), QLocale::LongFormat);
    }
    return items;
}

QString backupNameOfItem(const QString& item)
{
    // The last separator is the one put before the date, so a file name that itself contains " : "
    // comes back whole. An item without a separator is returned as it is.
    const qsizetype separator = item.lastIndexOf(" : ");
    return separator < 0 ? item : item.left(separator);
}

bool backupRunBase(const QString& runBasePath, const BackupProgress& progress)
{
    const QString destination = backupPathFor(runBasePath);
    const DbFileResult result = backupDatabase(runBasePath, destination, progress);
    if (!result.ok) {
        showError(result.error);
        return false;
    }
    prompter().message("Database has been successfully backed up to " + destination);
    return true;
}

void validateRunBase(const QString& path)
{
    const IntegrityReport report = checkIntegrity(path);
    if (!report.error.isEmpty()) {
        showError(report.error);
        return;
    }
    prompter().message("Completed Validation of " + path + "\n\nIntegrity check: "
                           + report.findings.join('\n'),
                       report.isSound() ? Prompter::Icon::Information : Prompter::Icon::Warning);
}

// The refusals come first, then the check of the backup, then the question, so the user is asked
// to overwrite only with a backup that passed.
void restoreRunBase(const QString& backupPath, const QString& openRunBasePath,
                    const BackupProgress& progress)
{
    const QString target = restoreTargetFor(backupPath);
    if (!openRunBasePath.isEmpty()) {
        // Replacing a file under an open connection corrupts what that connection writes.
        if (isSameFile(target, openRunBasePath)) {
            prompter().message("The database " + target + " is open. Switch to another "
                                   "database before restoring it.",
                               Prompter::Icon::Warning);
            return;
        }
        // Only the file name is compared, so a plant.s3db in whatever folder is refused while a
        // run base is open.
        if (QFileInfo(target).fileName().compare("plant.s3db", Qt::CaseInsensitive) == 0) {
            prompter().message("The plant database is attached to the open database. Restore "
                               "it before a database is opened.",
                               Prompter::Icon::Warning);
            return;
        }
    }
    const IntegrityReport report = checkIntegrity(backupPath);
    if (!report.error.isEmpty()) {
        showError(report.error);
        return;
    }
    if (!report.isSound()) {
        prompter().message("The backup " + backupPath + " failed the integrity check and was "
                               "not restored:\n" + report.findings.join('\n'),
                           Prompter::Icon::Warning);
        return;
    }
    if (QFileInfo::exists(target)
        && !prompter().confirm("Overwrite existing database file " + target + "?")) {
        return;
    }
    // The same copy with the roles turned round: the backup is the source and the database the
    // destination.
    const DbFileResult result = backupDatabase(backupPath, target, progress);
    if (!result.ok) {
        showError(result.error);
        return;
    }
    prompter().message("Database has been successfully restored from " + backupPath);
}
