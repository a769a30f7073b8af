#pragma once
// Reading the program's text files (receptor, building, boundary and model files): 8-bit
// text, LF or CR LF line ends.

#include <QString>
#include <QStringList>

// The file's lines, without a line after a final line end. False when the file cannot be
// read.
bool readTextLines(const QString& path, QStringList& lines);
