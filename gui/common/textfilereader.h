#pragma once
// Reading the program's text files (receptor, building, boundary and model files): 8-bit
// text, LF or CR LF line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file's lines, without a line after a final line end. False when the file cannot be
// read.
bool readTextLines(const QString& path, QStringList& lines);

// Text that other programs wrote (spreadsheet CSV files): a byte-order mark selects UTF-8 or
// UTF-16, else 8-bit; a line ends at CR LF, a lone CR or a lone LF; a line end at the very
// end adds no line.
QStringList foreignTextLines(const QByteArray& bytes);
bool readForeignTextLines(const QString& path, QStringList& lines);
