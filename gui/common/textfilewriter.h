#pragma once
// Writes a file whole: to a temporary file in the same folder, renamed over the old file only
// when every byte is written, flushed to the disk and found there, so a failure (a full disk
// among them) leaves the old file as it was. A file that keeps its previous content as a
// backup names the backup path: the old file is moved there once the new one is whole.

#include <QString>
#include <QStringList>

#include <memory>

class PartFile;

enum class LineEnd { CrLf, Lf };

struct WriteResult
{
    bool ok = false;
    QString error; // when not ok: what failed, on which file, in the system's words
};

// Lines are written as 8-bit text (Latin-1), each followed by the line end.
WriteResult writeTextFile(const QString& path, const QStringList& lines, LineEnd lineEnd,
                          const QString& backupPath = {});

// The same for text that already holds its line ends.
WriteResult writeTextFile(const QString& path, const QByteArray& bytes,
                          const QString& backupPath = {});

// Copies source over target, replacing an earlier target only once the copy is whole; a
// source that is the target itself stays. Not ok when source is not a file ("Could not copy
// <source>: ...") or the copy could not be written.
WriteResult copyReplacing(const QString& source, const QString& target);

// The same, line by line, for files too large to hold in memory. Nothing replaces the old
// file until commit(); a stream dropped uncommitted leaves it as it was.
class TextFileStream
{
public:
    TextFileStream(const QString& path, LineEnd lineEnd);
    ~TextFileStream();
    TextFileStream(const TextFileStream&) = delete;
    TextFileStream& operator=(const TextFileStream&) = delete;

    // Latin-1, followed by the line end.
    void addLine(const QString& line);
    qint64 lineCount() const { return lines; }
    WriteResult commit(const QString& backupPath = {});

private:
    QByteArray end;
    QByteArray pending; // lines not yet handed to the file
    std::unique_ptr<PartFile> file;
    qint64 lines = 0;
};
