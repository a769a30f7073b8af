#include "databasemanagementdialog_core.h"

#include "common/filechanges.h"
#include "common/prompter.h"
#include "sqlitefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <sqlite3.h>


namespace {

// Pages copied per backup step: small enough to report progress often.
constexpr int kPagesPerStep = 256;
constexpr int kBusyWaitMilliseconds = 50;
// A run base another program writes is waited for about five seconds, then the backup gives
// up with "database is locked" instead of freezing the dialog.
constexpr int kBusyRetries = 100;

QString errorOf(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Copies source's main database into the open destination, step by step; a database busy
// in another connection is waited for busyRetries times. SQLite's result code.
int copyPages(sqlite3* source, sqlite3* destination, const BackupProgress& progress,
              int busyRetries)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (backup == nullptr) {
        return sqlite3_errcode(destination);
    }
    int code = SQLITE_OK;
    int busy = 0;
    do {
        code = sqlite3_backup_step(backup, kPagesPerStep);
        if (progress) {
            progress(sqlite3_backup_remaining(backup), sqlite3_backup_pagecount(backup));
        }
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            if (busy++ >= busyRetries) {
                break;
            }
            sqlite3_sleep(kBusyWaitMilliseconds);
        }
    } while (code == SQLITE_OK || code == SQLITE_BUSY || code == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    return code;
}

DbFileResult resultOf(int code)
{
    if (code == SQLITE_DONE) {
        return {true, {}};
    }
    return {false, QString::fromUtf8(sqlite3_errstr(code))};
}

// Temporary copies ("<name>.XXXXXX") and their journals that a backup or restore killed
// part-way left beside the file.
void removeStaleTemporaries(const QString& path)
{
    const QFileInfo target(path);
    const QRegularExpression temporary("^" + QRegularExpression::escape(target.fileName())
                                       + "\\.[A-Za-z0-9]{6}(-journal|-wal|-shm)?$");
    const QDir folder = target.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (temporary.match(name).hasMatch()) {
            removeFile(folder.filePath(name));
        }
    }
}

// Copies the backup into the target through SQLite, under the target's own lock and
// journal: another connection sees the change whole, and one that holds the target busy
// makes the restore stop with "database is locked" instead of being written over. SQLite's
// result code.
int restoreInPlace(const QString& backupPath, const QString& target,
                   const BackupProgress& progress, QString& error)
{
    const SqliteDatabase from = openSqliteFile(backupPath, SQLITE_OPEN_READONLY, error);
    if (!from) {
        return SQLITE_CANTOPEN;
    }
    const SqliteDatabase to = openSqliteFile(target, SQLITE_OPEN_READWRITE, error);
    if (!to) {
        return SQLITE_CANTOPEN;
    }
    return copyPages(from.get(), to.get(), progress, 0);
}

bool isPlantBase(const QString& path)
{
    return QFileInfo(path).fileName().compare("plant.s3db", Qt::CaseInsensitive) == 0;
}

// Why the backup cannot replace the target: a database without the table its kind is known
// by (an empty one passes the integrity check). Empty when it can.
QString kindProblem(const QString& backupPath, const QString& target)
{
    const bool isPlant = isPlantBase(target);
    const char* table = isPlant ? "plant" : "cotab";
    QString error;
    const SqliteDatabase db = openSqliteFile(backupPath, SQLITE_OPEN_READONLY, error);
    sqlite3_stmt* prepared = nullptr;
    if (db
        && sqlite3_prepare_v2(db.get(),
                              "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1 "
                              "COLLATE NOCASE",
                              -1, &prepared, nullptr)
            == SQLITE_OK) {
        const SqliteStatement statement(prepared);
        sqlite3_bind_text(statement.get(), 1, table, -1, SQLITE_STATIC);
        if (sqlite3_step(statement.get()) == SQLITE_ROW) {
            return {};
        }
    }
    return "The backup " + backupPath + " holds no " + (isPlant ? "plant base" : "run base")
        + " (it has no table " + table + ") and was not restored.";
}

// A journal left beside the replaced file would be rolled back into the new one.
void removeStaleJournals(const QString& path)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        removeFile(path + suffix);
    }
}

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

QString backupPathFor(const QString& runBasePath)
{
    return runBasePath.chopped(QStringLiteral(".s3db").size()) + ".backup";
}

QString restoreTargetFor(const QString& backupPath)
{
    const QFileInfo info(backupPath);
    return info.dir().filePath(info.completeBaseName() + ".s3db");
}

DbFileResult backupDatabase(const QString& source, const QString& destination,
                            const BackupProgress& progress)
{
    QString error;
    const SqliteDatabase from = openSqliteFile(source, SQLITE_OPEN_READONLY, error);
    if (!from) {
        return {false, error};
    }
    QTemporaryFile temporary(destination + ".XXXXXX");
    if (!temporary.open()) {
        return {false, temporary.errorString()};
    }
    temporary.close();
    const QFileDevice::Permissions kept = QFileInfo::exists(destination)
        ? QFile::permissions(destination)
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther;
    {
        const SqliteDatabase to =
            openSqliteFile(temporary.fileName(), SQLITE_OPEN_READWRITE, error);
        if (!to) {
            return {false, error};
        }
        const DbFileResult copied =
            resultOf(copyPages(from.get(), to.get(), progress, kBusyRetries));
        if (!copied.ok) {
            return copied;
        }
    }
    temporary.setPermissions(kept);
    removeStaleJournals(destination);
    if (const WriteResult moved = moveReplacing(temporary.fileName(), destination); !moved.ok) {
        return {false, moved.error};
    }
    temporary.setAutoRemove(false);
    return {true, {}};
}

IntegrityReport checkIntegrity(const QString& path)
{
    IntegrityReport report;
    const SqliteDatabase db = openSqliteFile(path, SQLITE_OPEN_READONLY, report.error);
    if (!db) {
        return report;
    }
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &prepared, nullptr)
        != SQLITE_OK) {
        report.error = errorOf(db.get());
        return report;
    }
    const SqliteStatement statement(prepared);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        report.findings << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    }
    // The check may stop at a page it cannot read after telling what it found: a finding too.
    if (code == SQLITE_CORRUPT) {
        report.findings << errorOf(db.get());
    } else if (code != SQLITE_DONE) {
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
    const qsizetype separator = item.lastIndexOf(" : ");
    return separator < 0 ? item : item.left(separator);
}

bool backupRunBase(const QString& runBasePath, const BackupProgress& progress)
{
    const QString destination = backupPathFor(runBasePath);
    if (QFileInfo::exists(destination)
        && !prompter().confirmDestructive("The backup " + destination + " exists already.\nOverwrite it?\nYes "
                                          "replaces it by a backup of " + runBasePath + "; No keeps it and backs "
                                          "up nothing.")) {
        return false;
    }
    removeStaleTemporaries(destination);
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
    QString text = "Completed Validation of " + path + "\n\nIntegrity check: " + report.findings.join('\n');
    // A sound file of another program passes the check all the same.
    const bool isOtherProgramsFile = !isPlantBase(path) && isOtherProgramsDatabase(path);
    if (isOtherProgramsFile) {
        text += "\n\n" + notRunBaseText(path) + " It cannot be opened as a run base.";
    }
    prompter().message(text, report.isSound() && !isOtherProgramsFile ? Prompter::Icon::Information
                                                                      : Prompter::Icon::Warning);
}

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
        if (isPlantBase(target)) {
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
    if (const QString problem = kindProblem(backupPath, target); !problem.isEmpty()) {
        prompter().message(problem, Prompter::Icon::Warning);
        return;
    }
    const bool targetExists = QFileInfo::exists(target);
    if (targetExists
        && !prompter().confirmDestructive("Overwrite existing database file " + target + "?\nYes replaces it by "
                                          "the backup " + backupPath + "; No keeps it and restores nothing.")) {
        return;
    }
    // Only once the restore is decided: a declined one leaves the folder as it was.
    removeStaleTemporaries(target);
    DbFileResult result;
    QString error;
    const int code = targetExists ? restoreInPlace(backupPath, target, progress, error)
                                  : SQLITE_NOTADB;
    if (code == SQLITE_NOTADB) {
        // No program can hold a file that is no database: it is replaced whole.
        result = backupDatabase(backupPath, target, progress);
    } else {
        result = code == SQLITE_CANTOPEN ? DbFileResult{false, error} : resultOf(code);
    }
    if (!result.ok) {
        showError(result.error);
        return;
    }
    prompter().message("Database has been successfully restored from " + backupPath);
}
