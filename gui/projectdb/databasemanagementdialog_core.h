#pragma once
// Backup, validation and restore of the databases in the database folder: SQLite's online
// backup into "<name>.backup", PRAGMA integrity_check, and a restore that lands whole or
// not at all. The three operations of the "Data Base Management" dialog, with its messages.

#include <QString>
#include <QStringList>

#include <functional>

struct DbFileResult
{
    bool ok = false;
    QString error; // SQLite's or the system's text when not ok
};

struct IntegrityReport
{
    QString error;        // why the check could not run; empty when it ran
    QStringList findings; // the rows of the check; "ok" alone for a sound database

    bool isSound() const { return error.isEmpty() && findings == QStringList{"ok"}; }
};

// Called between backup steps with the pages still to copy and the database's page count.
using BackupProgress = std::function<void(int remainingPages, int totalPages)>;

// "<name>.backup" for "<name>.s3db".
QString backupPathFor(const QString& runBasePath);
// "<name>.s3db" for "<name>.backup".
QString restoreTargetFor(const QString& backupPath);

// Online backup of source's main database into destination. The copy goes to a temporary
// file beside destination, renamed over it once complete, so a failure keeps an earlier
// destination whole.
DbFileResult backupDatabase(const QString& source, const QString& destination,
                            const BackupProgress& progress = {});

// PRAGMA integrity_check on the file, read only; nothing is repaired.
IntegrityReport checkIntegrity(const QString& path);

// The backup list of the dialog: per "*.backup" file of the folder, its name, " : " and its
// modification date and time in the user's short date and long time format.
QStringList backupListItems(const QString& databaseDir);
// The file name of a backup list item.
QString backupNameOfItem(const QString& item);

// The dialog's operations, with their messages through the prompter. openRunBasePath is
// the run base the main window has open, empty when none is; the plant base is attached
// to it while it is open. Both clear the temporary copies an earlier backup or restore left
// when it was killed. A restore takes only a backup of the target's kind (a run base, or a
// plant base for plant.s3db) and writes it under the target's lock, so it is refused with
// "database is locked" while another program writes the target.
// True when the backup was written.
bool backupRunBase(const QString& runBasePath, const BackupProgress& progress = {});
void validateRunBase(const QString& path);
void restoreRunBase(const QString& backupPath, const QString& openRunBasePath,
                    const BackupProgress& progress = {});
