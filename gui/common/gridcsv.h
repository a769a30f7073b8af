#pragma once
// The text form in which a table of cells (a string grid) is saved and loaded: one line per
// row, header row included, cells joined by commas, CR LF ends. A cell holding a comma is
// enclosed in double quotes with inner quotes doubled; blanks are kept.

#include "common/textfilewriter.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// Rows of cells; every row of a loaded grid has the same number of cells.
using StringGrid = QVector<QStringList>;

QString gridCsvLine(const QStringList& cells);
// The cells of one line, as many as it holds (an empty line is one empty cell).
QStringList gridCsvCells(const QString& line);
// One row per line, as many columns as the widest line (at least two), short rows padded
// with empty cells.
StringGrid parseGridCsv(const QStringList& lines);

WriteResult saveGridCsv(const QString& path, const StringGrid& grid);
// Nothing when the file does not exist or cannot be read.
std::optional<StringGrid> loadGridCsv(const QString& path);
