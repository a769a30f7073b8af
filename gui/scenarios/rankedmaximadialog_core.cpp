/*
 * Finds the tables of a scenario report by their heading lines and cuts them into text cells. The
 * MaximaReport constructor works in a fixed order: it drops what precedes the source list, locates
 * the years' sections, then reads the sources, the hourly and the daily ranks at fixed distances
 * from those headings. The line numbers it stores serve later calls of contributions. Without a
 * first year or its hourly table it stops with a message, and the tables after that point stay
 * empty.
 */
#include "rankedmaximadialog_core.h"

#include "projectdb/textfields.h"

namespace {

constexpr int kYears = 5;

QString field(const QStringList& lines, int index, int n)
{
    // A report that ends early gives empty cells instead of an access past its last line.
    return index >= 0 && index < lines.size() ? FieldAsText(lines[index], 1, n) : QString();
}

QString rankHeading(bool isHourly)
{
    return isHourly ? "Top One Hundred Hourly Maxima of concentration"
                    : "Top Ten Daily Average Maxima of concentration";
}

} // namespace

MaximaReport::MaximaReport(const QStringList& reportLines)
{
    if (reportLines.size() < 10) {
        return;
    }
    lines = reportLines;
    const int start = findLine("Sources included in this run", 0);
    if (start < 1) {
        lines.clear();
        return;
    }
    lines = lines.mid(start);
    for (int year = 1; year <= kYears; ++year) {
        yearLine[year - 1] = findLine("Maxima and apportionment data for year " + QString::number(year), 0);
    }
    if (yearLine[0] < 0) {
        problems << "Could not find data in the file";
        return;
    }
    sourceRows = std::max(yearLine[0] - 3, 0);
    readSources();
    readRanks(true);
    if (!problems.isEmpty()) {
        return;
    }
    readRanks(false);
}

int MaximaReport::findLine(const QString& text, int start) const
{
    for (int i = std::max(start, 0); i < lines.size(); ++i) {
        if (lines[i].contains(text)) {
            return i;
        }
    }
    return -1;
}

void MaximaReport::readSources()
{
    sources.headings = QStringList{"Src_Num", "Src_ID", "Emiss"};
    for (int year = 1; year <= kYears; ++year) {
        if (year == 1 || yearLine[year - 1] > 0) {
            sources.headings << "Max_Conc_" + QString::number(year) << "Max_Rec_" + QString::number(year);
        }
    }
    for (int i = 1; i <= sourceRows; ++i) {
        QStringList row{field(lines, i + 1, 1), field(lines, i + 1, 2), field(lines, i + 1, 3)};
        for (int year = 1; year <= kYears; ++year) {
            const int heading = yearLine[year - 1];
            if (year == 1 || heading > 0) {
                row << field(lines, heading + 3 + i, 3) << field(lines, heading + 3 + i, 4);
            }
        }
        sources.rows.push_back(row);
    }
}

void MaximaReport::readRanks(bool isHourly)
{
    std::array<int, 5>& at = isHourly ? hourlyLine : dailyLine;
    MaximaTable& table = isHourly ? hourly : daily;
    for (int year = 1; year <= kYears; ++year) {
        // The rank heading reads the same for each year, so the search starts at the year's own
        // section.
        at[year - 1] = yearLine[year - 1] < 1 ? -1 : findLine(rankHeading(isHourly), yearLine[year - 1]);
    }
    if (at[0] < 0) {
        problems << (isHourly ? "Hourly Maxima not found in this file" : "Daily Maxima not available in this file");
        return;
    }
    table.headings = QStringList{"Rank"};
    for (int year = 1; year <= kYears; ++year) {
        if (year == 1 || at[year - 1] > 0) {
            const QString y = QString::number(year);
            table.headings << "Conc_" + y << "Date_" + y << "Rec_" + y;
        }
    }
    const int ranks = isHourly ? 100 : 10;
    for (int rank = 1; rank <= ranks && !field(lines, at[0] + 1 + rank, 1).isEmpty(); ++rank) {
        QStringList row{field(lines, at[0] + 1 + rank, 1)};
        for (int year = 1; year <= kYears; ++year) {
            if (year == 1 || at[year - 1] > 0) {
                for (int n = 2; n <= 4; ++n) {
                    row << field(lines, at[year - 1] + 1 + rank, n);
                }
            }
        }
        table.rows.push_back(row);
    }
}

MaximaTable MaximaReport::contributions(bool isHourly, int year, int rank) const
{
    MaximaTable table{{"Src_ID", "Conc"}, {}};
    const int heading = year >= 1 && year <= kYears ? (isHourly ? hourlyLine : dailyLine)[year - 1] : -1;
    const int first = heading < 0 ? -1
                                  : findLine(isHourly ? "Contribution to Top Hourly Maxima of concentration"
                                                      : "Contribution to Top Daily Maxima of concentration",
                                             heading);
    if (first < 0 || rank < 1) {
        return table;
    }
    // Hourly ranks are printed in blocks of ten columns, each block sourceRows + 5 lines after the
    // one before. Rank 23 with 4 sources lies in group 2, field 5, and its first source is on line
    // first + 2 * 9 + 2 + 1 = first + 21. The ten daily ranks fit in one block.
    const int group = isHourly ? (rank - 1) / 10 : 0;
    const int column = (rank - 1) % 10 + 3;
    for (int s = 1; s <= sourceRows; ++s) {
        const int line = first + group * (sourceRows + 5) + 2 + s;
        table.rows.push_back({field(lines, line, 2), field(lines, line, column)});
    }
    return table;
}

MaximaTable receptorMaxima(const QStringList& plotLines)
{
    MaximaTable table{{"Rec", "x", "y", "Conc", "Date"}, {}};
    for (int l = 6; l < plotLines.size(); ++l) {
        const QString& line = plotLines[l];
        // The receptor number is counted from the line's position, not read from the file: index 6
        // becomes receptor 1.
        table.rows.push_back({QString::number(l - 5), FieldAsText(line, 1, 1), FieldAsText(line, 1, 2),
                              FieldAsText(line, 1, 3), FieldAsText(line, 1, 6)});
    }
    return table;
}

QStringList csvLines(const MaximaTable& table)
{
    const auto line = [](const QStringList& cells) {
        QStringList quoted;
        for (const QString& cell : cells) {
            // replace changes the string it is called on, so it works on a copy of the cell.
            quoted << (cell.contains(',') ? '"' + QString(cell).replace("\"", "\"\"") + '"' : cell);
        }
        return quoted.join(',');
    };
    QStringList lines{line(table.headings)};
    for (const QStringList& row : table.rows) {
        lines << line(row);
    }
    return lines;
}
