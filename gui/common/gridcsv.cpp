/*
 * Turns grids into comma-separated lines and back. Saving goes from saveGridCsv through
 * gridCsvLine to csvCell for each cell; loading goes from loadGridCsv through parseGridCsv to
 * gridCsvCells for each line. The quoting in csvCell must stay the inverse of the parsing in
 * gridCsvCells.
 */
#include "gridcsv.h"

#include "common/textfilereader.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// A quote further inside needs no quoting by itself: 5"x is written as it is, while a,"b becomes
// "a,""b".
QString csvCell(const QString& cell)
{
    // A cell that starts with a quote is quoted too, so it reads back as it was.
    if (!cell.contains(',') && !cell.startsWith('"')) {
        return cell;
    }
    QString quoted = cell;
    return '"' + quoted.replace("\"", "\"\"") + '"';
}

} // namespace

QStringList gridCsvCells(const QString& line)
{
    QStringList cells;
    QString cell;
    qsizetype i = 0;
    while (true) {
        cell.clear();
        if (i < line.size() && line[i] == '"') {
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else if (line[i] == '"') {
                    ++i;
                    break;
                } else {
                    cell += line[i];
                }
            }
        }
        // Text between a closing quote and the next comma joins the cell. After a trailing comma i
        // equals the line's length, so the line a, gives the cell a and an empty one.
        const qsizetype comma = line.indexOf(',', i);
        cell += line.mid(i, comma < 0 ? -1 : comma - i);
        cells << cell;
        if (comma < 0) {
            return cells;
        }
        i = comma + 1;
    }
}

QString gridCsvLine(const QStringList& cells)
{
    QStringList texts;
    for (const QString& cell : cells) {
        texts << csvCell(cell);
    }
    return texts.join(',');
}

StringGrid parseGridCsv(const QStringList& lines)
{
    StringGrid grid;
    qsizetype columns = 2;
    for (const QString& line : lines) {
        grid << gridCsvCells(line);
        columns = std::max(columns, grid.last().size());
    }
    // For the lines a,b,c and d, columns is 3, so the second row gains two empty cells.
    for (QStringList& row : grid) {
        while (row.size() < columns) {
            row << QString();
        }
    }
    return grid;
}

WriteResult saveGridCsv(const QString& path, const StringGrid& grid)
{
    QStringList lines;
    for (const QStringList& row : grid) {
        lines << gridCsvLine(row);
    }
    return writeTextFile(path, lines, LineEnd::CrLf);
}

std::optional<StringGrid> loadGridCsv(const QString& path)
{
    QStringList lines;
    if (!QFileInfo(path).isFile() || !readTextLines(path, lines)) {
        return std::nullopt;
    }
    return parseGridCsv(lines);
}
