/*
 * Turns the onsite tables of a job into grids and back. definitionGrid takes the saved file if its
 * row count fits the job and otherwise builds the rows from the record; storeDefinition checks the
 * whole grid with definitionGridProblem before it writes any of it into the record. In a grid, row
 * 0 is the header and the leading columns number the rows, so grid row r belongs to record entry r
 * - 1. The number of sectors and the frequency in the sector set decide how many rows there are
 * and how site rows map to periods and sectors.
 */
#include "onsitedefinitiondialog_core.h"

#include "aermetjob.h"
#include "keywordvalue.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// Used in both directions, by definitionTableOf and captionOf. The texts must equal the dialog's
// window title exactly; a title not listed here gives None, and the dialog then shows no table.
const std::pair<const char*, DefinitionTable> kCaptions[] = {
    {"Sector1 Definition", DefinitionTable::Sector1},
    {"Sector2 Definition", DefinitionTable::Sector2},
    {"Site1 Characteristics", DefinitionTable::Site1},
    {"Site2 Characteristics", DefinitionTable::Site2},
    {"Observation Heights", DefinitionTable::Heights},
    {"Temperature Levels", DefinitionTable::TemperatureLevels}};

bool isSectorTable(DefinitionTable table)
{
    return table == DefinitionTable::Sector1 || table == DefinitionTable::Sector2;
}

bool isSiteTable(DefinitionTable table)
{
    return table == DefinitionTable::Site1 || table == DefinitionTable::Site2;
}

int setOf(DefinitionTable table)
{
    // Tables that belong to no sector set also get 1, so callers can fetch a set for any table
    // without a special case.
    return table == DefinitionTable::Sector2 || table == DefinitionTable::Site2 ? 2 : 1;
}

// The set's number of sectors as a whole number; error names its field when it is not one.
std::optional<int> sectorCount(AermetJob& job, int set, QString& error)
{
    const QString& text = *sectorSet(job, set).numsect;
    bool isNumber = false;
    // An empty field is refused like any other text that is no number. Negative and too large
    // numbers pass, so the callers clamp the result.
    const int number = text.trimmed().toInt(&isNumber);
    if (!isNumber) {
        error = jobPlace(job) + ", " + sectorSetPlace(set) + ", Number of Sectors: '" + text
            + "' is not a valid integer value";
        return std::nullopt;
    }
    return number;
}

// Data rows the record gives a table (sectors, periods x sectors, 20 or 3), at most what
// the record holds.
std::optional<int> expectedRows(AermetJob& job, DefinitionTable table, QString& error)
{
    if (table == DefinitionTable::Heights) {
        return kReadRecords;
    }
    if (table == DefinitionTable::TemperatureLevels) {
        return kDeltaTempPairs;
    }
    const SectorSet set = sectorSet(job, setOf(table));
    const std::optional<int> sectors = sectorCount(job, setOf(table), error);
    if (!sectors) {
        return std::nullopt;
    }
    // Keeps a count outside the record's range from asking for rows that do not exist; zero or
    // less gives a grid with only its header.
    const int shown = std::clamp(*sectors, 0, kSectors);
    // A site table has one row for each sector in each period: 4 periods with 3 sectors make 12
    // rows.
    return isSiteTable(table) ? periodsOf(*set.freqsect) * shown : shown;
}

QString number(int n)
{
    return QString::number(n);
}

QStringList headersOf(DefinitionTable table, const QString& frequency)
{
    switch (table) {
    case DefinitionTable::Sector1:
    case DefinitionTable::Sector2:
        return {"Sector", "Start Direction", "End Direction"};
    case DefinitionTable::Site1:
    case DefinitionTable::Site2: {
        const int periods = periodsOf(frequency);
        // The period column is titled by the number of periods; a count other than 1, 4 or 12
        // leaves the title empty.
        const QString period = periods == 1 ? "Year" : periods == 4 ? "Quarter" : periods == 12 ? "Month" : "";
        return {period, "Sector", "Albedo", "Bowen", "Roughness"};
    }
    case DefinitionTable::Heights:
        return {"Level", "Height"};
    default:
        return {"Level", "Lower Height", "Upper Height"};
    }
}

// One width per column, so each list must be as long as the one headersOf returns for the same
// table.
QVector<int> widthsOf(DefinitionTable table)
{
    if (isSectorTable(table)) {
        return {80, 160, 200};
    }
    if (isSiteTable(table)) {
        return {60, 60, 105, 105, 105};
    }
    return table == DefinitionTable::Heights ? QVector<int>{60, 100} : QVector<int>{60, 100, 100};
}

// One data row from the record, with r counted from 0. Only the table's first value is tested: if
// that is empty, every row shows just its numbers and blank value cells, whatever the later
// entries hold.
QStringList recordRow(AermetJob& job, DefinitionTable table, int r)
{
    const SectorSet set = sectorSet(job, setOf(table));
    switch (table) {
    case DefinitionTable::Sector1:
    case DefinitionTable::Sector2: {
        const AermetSector& sector = (*set.sector)[r];
        return (*set.sector)[0].start.isEmpty() ? QStringList{number(r + 1), "", ""}
                                                 : QStringList{number(r + 1), sector.start, sector.end};
    }
    case DefinitionTable::Site1:
    case DefinitionTable::Site2: {
        // The count is a divisor below, so it is at least 1.
        const int sectors = std::clamp(set.numsect->trimmed().toInt(), 1, kSectors);
        // The sectors of one period stand together: with 3 sectors, r = 7 gives period 2 and
        // sector 1, shown as 3 and 2. storeDefinition must split its rows the same way.
        const int period = r / sectors;
        const int sector = r % sectors;
        const AermetSiteCharacteristics& c = (*set.sitechar)[period][sector];
        const QStringList numbers{number(period + 1), number(sector + 1)};
        return (*set.sitechar)[0][0].albedo.isEmpty() ? numbers + QStringList{"", "", ""}
                                                       : numbers + QStringList{c.albedo, c.bowen, c.roughness};
    }
    case DefinitionTable::Heights:
        return {number(r + 1), job.onsite.heights[0].isEmpty() ? "" : job.onsite.heights[r]};
    default:
        return job.onsite.deltaTempLower[0].isEmpty()
                   ? QStringList{number(r + 1), "", ""}
                   : QStringList{number(r + 1), job.onsite.deltaTempLower[r], job.onsite.deltaTempUpper[r]};
    }
}

QString cell(const StringGrid& grid, int row, int column)
{
    // A row may be shorter than the header, and its lacking cells count as empty. The row itself
    // has to exist.
    return column < grid[row].size() ? grid[row][column] : QString();
}

// The grid's data rows that the record's tables can hold.
int storedRows(const StringGrid& grid, int limit)
{
    // The header is not counted. An empty grid gives -1, so loops that run from 1 to this number
    // do nothing.
    return std::min(int(grid.size()) - 1, limit);
}

} // namespace

DefinitionTable definitionTableOf(const QString& caption)
{
    for (const auto& [text, table] : kCaptions) {
        if (caption == text) {
            return table;
        }
    }
    return DefinitionTable::None;
}

QString captionOf(DefinitionTable table)
{
    for (const auto& [text, captioned] : kCaptions) {
        if (captioned == table) {
            return text;
        }
    }
    return {};
}

QString definitionFilePath(const AermetJob& job, const QString& projectDir, DefinitionTable table)
{
    // Indexed by the value of DefinitionTable, with an unused first entry for None: a new table
    // needs its suffix at the matching place.
    static const char* const kSuffixes[] = {"",          "_s1def.csv", "_s2def.csv", "_s1par.csv",
                                            "_s2par.csv", "_ohts.csv",  "_odtlevs.csv"};
    if (table == DefinitionTable::None) {
        return {};
    }
    return jobFilePath(projectDir, job.jobid.Frunfile, kSuffixes[int(table)]);
}

DefinitionGrid definitionGrid(const AermetJob& job, const QString& projectDir,
                              DefinitionTable table)
{
    DefinitionGrid result;
    if (table == DefinitionTable::None) {
        return result;
    }
    // The sector set helpers take a job that can be changed, so they work on a copy and the
    // caller's job stays const.
    AermetJob record = job;
    const std::optional<int> rows = expectedRows(record, table, result.error);
    if (!rows) {
        return result;
    }
    // A site row is numbered by period and sector, the rows of the other tables by one number.
    result.fixedColumns = isSiteTable(table) ? 2 : 1;
    // A file whose rows no longer fit the counts (sectors or frequency changed since)
    // would put its values into the wrong periods and sectors.
    const std::optional<StringGrid> saved = loadGridCsv(
        jobFileToRead(projectDir, QFileInfo(definitionFilePath(job, projectDir, table)).fileName()));
    // One row more than the data rows, for the header: 12 site rows need a file of 13. A file that
    // fits wins over the values in the record.
    if (saved && saved->size() == *rows + 1) {
        result.grid = *saved;
        return result;
    }
    result.grid << headersOf(table, *sectorSet(record, setOf(table)).freqsect);
    for (int r = 0; r < *rows; ++r) {
        result.grid << recordRow(record, table, r);
    }
    result.columnWidths = widthsOf(table);
    return result;
}

QString definitionColumnKey(DefinitionTable table, int column)
{
    if (isSectorTable(table)) {
        return column >= 1 ? "aermet.SECTOR" : QString();
    }
    if (isSiteTable(table)) {
        // value() gives an empty key for a column outside the list, where indexing would fail.
        return QStringList{"", "", "aermet.ALBEDO", "aermet.BOWEN", "aermet.Z0"}.value(column);
    }
    if (table == DefinitionTable::None || column < 1) {
        return {};
    }
    return table == DefinitionTable::Heights ? "aermet.OSHEIGHTS" : "aermet.DELTA_TEMP";
}

QString definitionCellName(DefinitionTable table, const StringGrid& grid, int row, int column)
{
    const int fixedColumns = isSiteTable(table) ? 2 : 1;
    // The job window's page the table is opened from.
    const QString page = isSectorTable(table) || isSiteTable(table) ? sectorSetPlace(setOf(table)) : "Onsite Data";
    QStringList names{page, captionOf(table)};
    for (int c = 0; c < fixedColumns; ++c) {
        // Each numbering column adds its header and its number, such as "Sector 2", so a site cell
        // is named by both period and sector.
        names << cell(grid, 0, c) + " " + cell(grid, row, c);
    }
    return (names << cell(grid, 0, column)).join(", ");
}

QString definitionGridProblem(const AermetJob& job, DefinitionTable table, const StringGrid& grid)
{
    if (grid.isEmpty()) {
        return {};
    }
    const int fixedColumns = isSiteTable(table) ? 2 : 1;
    const int columns = int(grid[0].size());
    // The last row holding a value, whichever of its cells holds it.
    int lastUsed = 0;
    // Only value columns are looked at, because the numbering columns are filled even in an empty
    // table. With nothing entered, lastUsed stays 0 and no cell is required.
    for (int r = 1; r < grid.size(); ++r) {
        for (int c = fixedColumns; c < columns; ++c) {
            lastUsed = cell(grid, r, c).trimmed().isEmpty() ? lastUsed : r;
        }
    }
    // AERMET needs each sector and each period's characteristics of every sector whole (a
    // SITE_CHAR line that lacks a value is refused), and the heights and levels it reads as
    // a list without gaps, each level with both heights.
    const bool isWhole = (isSectorTable(table) || isSiteTable(table)) && lastUsed > 0;
    for (int r = 1; r < grid.size(); ++r) {
        const bool isRowUsed = isWhole || r <= lastUsed;
        for (int c = fixedColumns; c < columns; ++c) {
            const QString where = jobPlace(job) + ", " + definitionCellName(table, grid, r, c);
            const QString text = cell(grid, r, c);
            // Cells in rows past the last used one are checked as well; only the test for a
            // lacking value depends on isRowUsed.
            if (const QString problem = keywordValueProblem(where, definitionColumnKey(table, c), text); !problem.isEmpty()) {
                return problem;
            }
            if (isRowUsed && text.trimmed().isEmpty()) {
                return where + ": no value; AERMET needs a number here";
            }
        }
    }
    return {};
}

QString storeDefinition(AermetJob& job, DefinitionTable table, const StringGrid& grid)
{
    if (table == DefinitionTable::None || grid.size() < 2) {
        return {};
    }
    // Comes before every assignment, so a refused grid leaves the record as it was.
    if (const QString problem = definitionGridProblem(job, table, grid); !problem.isEmpty()) {
        return problem;
    }
    const SectorSet set = sectorSet(job, setOf(table));
    // After the check above, a blank first value cell means that the whole table is blank, because
    // any other value would have made this cell required. A blank table is not an error, but it
    // stores nothing and the record keeps its entries. The branches below follow the same rule.
    if (isSectorTable(table) && !cell(grid, 1, 1).isEmpty()) {
        for (int r = 1; r <= storedRows(grid, kSectors); ++r) {
            (*set.sector)[r - 1] = {cell(grid, r, 1), cell(grid, r, 2)};
        }
    } else if (isSiteTable(table) && !cell(grid, 1, 2).isEmpty()) {
        QString error;
        const std::optional<int> sectors = sectorCount(job, setOf(table), error);
        if (!sectors) {
            return error;
        }
        // The same clamp as in recordRow. With 3 sectors, grid row 8 goes to period (8 - 1) / 3 =
        // 2 and sector (8 - 1) % 3 = 1, the entry that recordRow reads for r = 7.
        const int perPeriod = std::clamp(*sectors, 1, kSectors);
        for (int r = 1; r <= storedRows(grid, kSectors * perPeriod); ++r) {
            (*set.sitechar)[(r - 1) / perPeriod][(r - 1) % perPeriod] = {
                cell(grid, r, 2), cell(grid, r, 3), cell(grid, r, 4)};
        }
    } else if (table == DefinitionTable::Heights && !cell(grid, 1, 1).isEmpty()) {
        for (int r = 1; r <= storedRows(grid, kReadRecords); ++r) {
            job.onsite.heights[r - 1] = cell(grid, r, 1);
        }
    } else if (table == DefinitionTable::TemperatureLevels && !cell(grid, 1, 1).isEmpty()) {
        for (int r = 1; r <= storedRows(grid, kDeltaTempPairs); ++r) {
            job.onsite.deltaTempLower[r - 1] = cell(grid, r, 1);
            job.onsite.deltaTempUpper[r - 1] = cell(grid, r, 2);
        }
    }
    return {};
}

void clearDefinition(AermetJob& job, DefinitionTable table, StringGrid& grid)
{
    for (int r = 1; r < grid.size(); ++r) {
        for (int column = 1; column <= 4 && column < grid[r].size(); ++column) {
            grid[r][column].clear();
        }
    }
    // storeDefinition skips a blank table, so a later save would not remove the old directions;
    // they are emptied here instead. At most as many entries as the grid has data rows are reset.
    if (isSectorTable(table)) {
        SectorTable& sectors = *sectorSet(job, setOf(table)).sector;
        for (int r = 1; r <= storedRows(grid, kSectors); ++r) {
            sectors[r - 1] = {};
        }
    }
}
