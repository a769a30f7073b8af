#include "textfilewriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>

namespace {

QByteArray lineEndBytes(LineEnd lineEnd)
{
    return lineEnd == LineEnd::CrLf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

// Renames the written temporary file into place; the old file goes to backupPath first
// (replacing a file there) and comes back when the rename fails.
WriteResult commitFile(QSaveFile& file, const QString& path, const QString& backupPath)
{
    const bool keepsBackup = !backupPath.isEmpty() && QFile::exists(path);
    if (keepsBackup) {
        QFile::remove(backupPath);
        QFile old(path);
        if (!old.rename(backupPath)) {
            const QString error = old.errorString();
            file.cancelWriting();
            return {false, error};
        }
    }
    if (!file.commit()) {
        const QString error = file.errorString();
        if (keepsBackup) {
            QFile::rename(backupPath, path);
        }
        return {false, error};
    }
    return {true, {}};
}

} // namespace

WriteResult writeTextFile(const QString& path, const QByteArray& bytes, const QString& backupPath)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {false, file.errorString()};
    }
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return {false, error};
    }
    return commitFile(file, path, backupPath);
}

WriteResult writeTextFile(const QString& path, const QStringList& lines, LineEnd lineEnd,
                          const QString& backupPath)
{
    const QByteArray end = lineEndBytes(lineEnd);
    QByteArray bytes;
    qsizetype size = 0;
    for (const QString& line : lines) {
        size += line.size() + end.size();
    }
    bytes.reserve(size);
    for (const QString& line : lines) {
        bytes += line.toLatin1();
        bytes += end;
    }
    return writeTextFile(path, bytes, backupPath);
}

TextFileStream::TextFileStream(const QString& path, LineEnd lineEnd)
    : path(path)
    , end(lineEndBytes(lineEnd))
    , file(std::make_unique<QSaveFile>(path))
{
    if (!file->open(QIODevice::WriteOnly)) {
        openError = file->errorString();
    }
}

TextFileStream::~TextFileStream()
{
    if (file->isOpen()) {
        file->cancelWriting();
    }
}

void TextFileStream::addLine(const QString& line)
{
    if (file->isOpen()) {
        file->write(line.toLatin1());
        file->write(end);
        ++lines;
    }
}

WriteResult TextFileStream::commit(const QString& backupPath)
{
    if (!openError.isEmpty()) {
        return {false, openError};
    }
    return commitFile(*file, path, backupPath);
}

bool copyReplacing(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    if (!from.isFile()) {
        return false;
    }
    // Removing the target first would destroy a source that is the target under another name.
    if (from.canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
        return true;
    }
    const QString partial = target + ".copying";
    QFile::remove(partial);
    std::error_code error;
    if (QFile::copy(source, partial)) {
        std::filesystem::rename(QFile::encodeName(partial).toStdString(),
                                QFile::encodeName(target).toStdString(), error);
        if (!error) {
            return true;
        }
    }
    QFile::remove(partial);
    return false;
}
