#pragma once
// Writes a text file whole: to a temporary file in the same folder, renamed over the old
// file only when every byte is written, so a failure leaves the old file as it was.

#include <QString>
#include <QStringList>

enum class LineEnd { CrLf, Lf };

struct WriteResult
{
    bool ok = false;
    QString error; // the system's text when not ok
};

// Lines are written as 8-bit text (Latin-1), each followed by the line end.
WriteResult writeTextFile(const QString& path, const QStringList& lines, LineEnd lineEnd);

// The same for text that already holds its line ends.
WriteResult writeTextFile(const QString& path, const QByteArray& bytes);
