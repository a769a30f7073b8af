#include "filechanges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errnoText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

WriteResult failed(const QString& what, const QString& systemText)
{
    return {false, what + ": " + systemText};
}

QString couldNotMove(const QString& from, const QString& to)
{
    return "Could not move " + QDir::toNativeSeparators(from) + " to " + QDir::toNativeSeparators(to);
}

// Whether two paths are two hard links of one file (not one path named twice).
bool isSecondNameOf(const QString& from, const QString& to)
{
    struct stat a;
    struct stat b;
    return ::lstat(encoded(from).constData(), &a) == 0 && ::lstat(encoded(to).constData(), &b) == 0
        && a.st_dev == b.st_dev && a.st_ino == b.st_ino
        && QFileInfo(from).canonicalFilePath() != QFileInfo(to).canonicalFilePath();
}

// A move across file systems is a copy, whole before the source goes.
WriteResult copyThenRemove(const QString& from, const QString& to)
{
    if (const WriteResult copied = copyReplacing(from, to); !copied.ok) {
        return copied;
    }
    return removeFile(from);
}

} // namespace

WriteResult removeFile(const QString& path)
{
    if (::unlink(encoded(path).constData()) != 0 && errno != ENOENT) {
        return failed("Could not delete " + QDir::toNativeSeparators(path), errnoText(errno));
    }
    return {true, {}};
}

WriteResult removeFiles(const QStringList& paths)
{
    WriteResult first{true, {}};
    for (const QString& path : paths) {
        if (const WriteResult removed = removeFile(path); !removed.ok && first.ok) {
            first = removed;
        }
    }
    return first;
}

WriteResult removeFolder(const QString& path)
{
    std::error_code error;
    std::filesystem::remove_all(encoded(path).toStdString(), error);
    if (error && error != std::errc::no_such_file_or_directory) {
        return failed("Could not delete the folder " + QDir::toNativeSeparators(path),
                      QString::fromStdString(error.message()));
    }
    return {true, {}};
}

WriteResult moveReplacing(const QString& from, const QString& to)
{
    // rename(2) does nothing where the two names are links of one file: the old name goes.
    if (isSecondNameOf(from, to)) {
        return removeFile(from);
    }
    // rename(2) replaces the target in one step: there is no moment without either file.
    if (::rename(encoded(from).constData(), encoded(to).constData()) == 0) {
        return {true, {}};
    }
    if (errno == EXDEV) {
        return copyThenRemove(from, to);
    }
    return failed(couldNotMove(from, to), errnoText(errno));
}

WriteResult linkReplacing(const QString& from, const QString& to)
{
    // The second name is made under a free name beside the target, then renamed over it.
    QByteArray linked;
    int linkResult = -1;
    for (int attempt = 0; attempt < 100 && linkResult != 0; ++attempt) {
        linked = encoded(to) + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        linkResult = ::link(encoded(from).constData(), linked.constData());
        if (linkResult != 0 && errno != EEXIST) {
            break;
        }
    }
    if (linkResult == 0) {
        if (::rename(linked.constData(), encoded(to).constData()) == 0) {
            return {true, {}};
        }
        const int renameError = errno;
        ::unlink(linked.constData());
        return failed(couldNotMove(from, to), errnoText(renameError));
    }
    // A copy onto a link would write through it into the file it points at.
    if (QFileInfo(to).isSymLink()) {
        if (const WriteResult removed = removeFile(to); !removed.ok) {
            return removed;
        }
    }
    return copyReplacing(from, to);
}

WriteResult moveToNewName(const QString& from, const QString& to)
{
    // A hard link refuses a name that is taken, where a rename would replace what holds it.
    if (::link(encoded(from).constData(), encoded(to).constData()) == 0) {
        return removeFile(from);
    }
    const int linkError = errno;
    const QFileInfo target(to);
    // A file system without hard links: the name is looked at first.
    if (linkError == EEXIST || target.exists() || target.isSymLink()) {
        return failed(couldNotMove(from, to), errnoText(EEXIST));
    }
    return moveReplacing(from, to);
}

QStringList presentFiles(const QString& projectDir, const QStringList& paths)
{
    const QDir project(projectDir);
    QStringList shown;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (!file.exists() && !file.isSymLink()) {
            continue;
        }
        const QString relative = project.relativeFilePath(file.absoluteFilePath());
        shown << (relative.startsWith("../") ? QDir::toNativeSeparators(file.absoluteFilePath()) : relative);
    }
    return shown;
}

QString backupQuestion(const QString& kind, const QString& shownFile, const QString& shownBackup,
                       bool isBackupThere, const QString& yesAction, const QString& noAction)
{
    return "Do you want to back up the present " + kind + " file " + shownFile + "?\nYes " + yesAction
        + " it to " + shownBackup + (isBackupThere ? ", replacing the backup there" : QString()) + "; No "
        + noAction + ".";
}
