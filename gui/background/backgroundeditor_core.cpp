#include "backgroundeditor_core.h"

#include "common/numbertext.h"
#include "projectdb/fieldrules.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

const QStringList kDayColumnPrefixes = {"MON", "TUE", "WED", "THR", "FRI", "SAT", "SUN", "WKD"};

namespace {

constexpr int kFirstValueColumn = 4; // PLANT_ID, CHEM, QFLAG, MON come first
constexpr int kSinglePeriod = 17;
constexpr int kWindSpeedPeriod = 18;
const QStringList kSeasonNames = {"WINTER", "SPRING", "SUMMER", "FALL"};
const QStringList kMonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

enum Day { MON, TUE, WED, THR, FRI, SAT, SUN, WKD };

const std::array<DayGrid, kDayGridCount> kDayGrids = {{
    {1, "alldays", "All Days", MON},
    {2, "weekday", "Weekday", WKD},
    {5, "monday", "Monday", MON},
    {6, "tuesday", "Tuesday", TUE},
    {7, "wednesday", "Wednesday", WED},
    {8, "thursday", "Thursday", THR},
    {9, "friday", "Friday", FRI},
    {3, "saturday", "Saturday", SAT},
    {4, "sunday", "Sunday", SUN},
}};

const QVector<int> kDayTypeGrids = {2, 3, 4};
const QVector<int> kSevenDayGrids = {5, 6, 7, 8, 9, 3, 4};

const std::array<KeywordLayout, 12> kLayouts = {{
    {"ANNUAL", PeriodRows::Single, false, {1}, false},
    {"SEASON", PeriodRows::Seasons, false, {1}, false},
    {"MONTH", PeriodRows::Months, false, {1}, false},
    {"HROFDY", PeriodRows::Single, true, {1}, false},
    {"WSPEED", PeriodRows::WindClasses, false, {1}, false},
    {"SEASHR", PeriodRows::Seasons, true, {1}, false},
    {"HRDOW", PeriodRows::Single, true, kDayTypeGrids, false},
    {"HRDOW7", PeriodRows::Single, true, kSevenDayGrids, false},
    {"SHRDOW", PeriodRows::Seasons, true, kDayTypeGrids, true},
    {"SHRDOW7", PeriodRows::Seasons, true, kSevenDayGrids, true},
    {"MHRDOW", PeriodRows::Months, true, kDayTypeGrids, true},
    {"MHRDOW7", PeriodRows::Months, true, kSevenDayGrids, true},
}};

QString numberTitle(int number)
{
    return Format("%5d", {number});
}

QString rowTitle(const KeywordLayout& layout, int row)
{
    switch (layout.rows) {
    case PeriodRows::Seasons:
        return kSeasonNames.value(row - 1);
    case PeriodRows::Months:
        return kMonthNames.value(row - 1);
    case PeriodRows::WindClasses:
        return numberTitle(row);
    case PeriodRows::Single:
        break;
    }
    if (!layout.isHourly) {
        return layout.keyword;
    }
    return layout.grids.size() == 1 ? "ALL PER" : QString();
}

// Title row: the corner, then the column titles.
QStringList titleRow(const KeywordLayout& layout)
{
    if (layout.isHourly) {
        QStringList row{"HOUR"};
        for (int hour = 1; hour <= kHoursPerDay; ++hour) {
            row << numberTitle(hour);
        }
        return row;
    }
    if (layout.rows == PeriodRows::WindClasses) {
        return {"SPEED", "ALL PERIODS"};
    }
    return {layout.keyword, "ALL HRS"};
}

// One update of a save: the columns it sets and the grid cells (column, row) they take.
struct RowUpdate
{
    int gridNumber;
    int row;
    int period;
    QStringList columns;
    QVector<QPair<int, int>> cells;
};

QVector<RowUpdate> updatesOfGrid(const KeywordLayout& layout, int gridNumber)
{
    const QString prefix = kDayColumnPrefixes[dayGrid(gridNumber).dayColumn];
    QVector<RowUpdate> updates;
    if (layout.rows == PeriodRows::WindClasses) {
        RowUpdate update{gridNumber, 1, kWindSpeedPeriod, {}, {}};
        for (int speedClass = 1; speedClass <= kWindSpeedClasses; ++speedClass) {
            update.columns << prefix + QString::number(speedClass);
            update.cells.append(qMakePair(1, speedClass));
        }
        return {update};
    }
    const QVector<int> periods = periodsOf(layout.rows);
    const int hours = layout.isHourly ? kHoursPerDay : 1;
    for (int row = 1; row <= periods.size(); ++row) {
        RowUpdate update{gridNumber, row, periods[row - 1], {}, {}};
        for (int hour = 1; hour <= hours; ++hour) {
            update.columns << prefix + QString::number(hour);
            update.cells.append(qMakePair(hour, row));
        }
        updates << update;
    }
    return updates;
}

QString cellOf(const StringGrid& grid, int column, int row)
{
    return row < grid.size() ? grid[row].value(column) : QString();
}

// Makes the row of a period key when the plant has none yet; empty on success.
QString ensurePeriodRow(const QSqlDatabase& db, const BackgroundRows& rows, const QString& keyword,
                        int key)
{
    QSqlQuery insert(db);
    insert.prepare("insert into plant.bckval (PLANT_ID, CHEM, QFLAG, MON) select ?, ?, ?, ? "
                   "where not exists (select 1 from plant.bckval where plant_id = ? and chem = ? "
                   "and [mon] = ?)");
    const QVariantList values = {rows.plantId, rows.chemical, keyword, key,
                                 rows.plantId, rows.chemical, key};
    for (const QVariant& value : values) {
        insert.addBindValue(value);
    }
    return insert.exec() ? QString() : RunBase::driverText(insert.lastError());
}

// Empty when the row was written, else what went wrong; badCell is the cell that is no number.
QString writeRow(const QSqlDatabase& db, const BackgroundRows& rows, int sector,
                 const RowUpdate& update, const StringGrid& grid, QPair<int, int>& badCell)
{
    QStringList assignments;
    for (const QString& column : update.columns) {
        assignments << column + " = ?";
    }
    QSqlQuery query(db);
    if (!query.prepare("update plant.bckval set " + assignments.join(',')
                       + " where plant_id = ? and chem = ? and [mon] = ?")) {
        return RunBase::driverText(query.lastError());
    }
    for (const auto& [column, row] : update.cells) {
        const QString text = cellOf(grid, column, row);
        if (const QString refusal = backgroundValueRefusal(update.gridNumber, text); !refusal.isEmpty()) {
            badCell = qMakePair(column, row);
            return refusal;
        }
        query.addBindValue(ruledInput(backgroundValueKey(update.gridNumber), text).value);
    }
    query.addBindValue(rows.plantId);
    query.addBindValue(rows.chemical);
    query.addBindValue(periodKey(sector, update.period));
    return query.exec() ? QString() : RunBase::driverText(query.lastError());
}

// Empty when the grid was written whole, else the message of its failed row or cell.
QString writeGrid(const QSqlDatabase& db, const BackgroundRows& rows, int sector,
                  const KeywordLayout& layout, int gridNumber, const StringGrid& grid, const GridPlace& place)
{
    const auto message = [&](const QString& what, const QString& error) {
        const QString where = place ? place(gridNumber, what)
                                    : dayGrid(gridNumber).caption + (what.isEmpty() ? QString() : ", " + what);
        return where + ": Error saving to Plant Base: " + error;
    };
    TransactionGuard guard(db);
    if (!guard.isActive()) {
        return message({}, guard.error());
    }
    for (const RowUpdate& update : updatesOfGrid(layout, gridNumber)) {
        QPair<int, int> badCell(-1, -1);
        QString error = ensurePeriodRow(db, rows, layout.keyword, periodKey(sector, update.period));
        if (error.isEmpty()) {
            error = writeRow(db, rows, sector, update, grid, badCell);
        }
        if (error.isEmpty()) {
            continue;
        }
        // A refused update of the wind-speed classes is one row of them all.
        const QString what = badCell.first >= 0 ? backgroundCellName(grid, badCell.second, badCell.first)
            : layout.rows == PeriodRows::WindClasses ? QString()
                                                     : backgroundCellName(grid, update.row, 0);
        return message(what, error);
    }
    return guard.commit() ? QString() : message({}, guard.error());
}

// An entry as the buffer keeps it: empty for NULL or a blank text, so the grid shows it as
// an empty entry and not as a stored 0; a number as "%8.3f" with more decimals where the value
// needs them, so a save writes back the value that was stored, never a rounded one, and in
// exponent form where that would pass 20 characters, as every grid shows numbers; any other
// text as it stands.
QString storedValueText(const QVariant& stored)
{
    if (stored.isNull() || stored.toString().trimmed().isEmpty()) {
        return {};
    }
    bool isNumber = false;
    const double value = stored.toDouble(&isNumber);
    if (!isNumber) {
        return stored.toString();
    }
    return cellNumberText(value, 3).rightJustified(8);
}

// Reads the row of one period key; empty on success, else the database's text.
QString loadPeriod(const QSqlDatabase& db, const BackgroundRows& rows, int key, int period,
                   ValueBuffer& buffer)
{
    QSqlQuery select(db);
    select.setForwardOnly(true);
    select.prepare("select * from plant.bckval where plant_id = ? and chem = ? and [mon] = ?"
                   " order by rowid limit 1");
    select.addBindValue(rows.plantId);
    select.addBindValue(rows.chemical);
    select.addBindValue(key);
    if (!select.exec()) {
        return RunBase::driverText(select.lastError());
    }
    if (select.next()) {
        for (int j = 0; j < kValuesPerPeriod; ++j) {
            buffer.entry(period, j / kHoursPerDay, j % kHoursPerDay + 1) =
                storedValueText(select.value(kFirstValueColumn + j));
        }
        return {};
    }
    buffer.clearPeriod(period);
    return {};
}

} // namespace

const std::array<DayGrid, kDayGridCount>& dayGridsInTabOrder()
{
    return kDayGrids;
}

const DayGrid& dayGrid(int number)
{
    return *std::find_if(kDayGrids.begin(), kDayGrids.end(),
                         [number](const DayGrid& grid) { return grid.number == number; });
}

std::optional<KeywordLayout> keywordLayout(const QString& keyword)
{
    for (const KeywordLayout& layout : kLayouts) {
        if (layout.keyword == keyword) {
            return layout;
        }
    }
    return std::nullopt;
}

QVector<int> periodsOf(PeriodRows rows)
{
    switch (rows) {
    case PeriodRows::Seasons:
        return {13, 14, 15, 16};
    case PeriodRows::Months:
        return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    case PeriodRows::WindClasses:
        return {kWindSpeedPeriod};
    case PeriodRows::Single:
        break;
    }
    return {kSinglePeriod};
}

QString& ValueBuffer::entry(int period, int dayColumn, int hour)
{
    return texts[std::size_t((period - 1) * kValuesPerPeriod + dayColumn * kHoursPerDay + hour - 1)];
}

const QString& ValueBuffer::entry(int period, int dayColumn, int hour) const
{
    return texts[std::size_t((period - 1) * kValuesPerPeriod + dayColumn * kHoursPerDay + hour - 1)];
}

void ValueBuffer::clearPeriod(int period)
{
    std::fill_n(texts.begin() + (period - 1) * kValuesPerPeriod, kValuesPerPeriod, QString());
}

void ValueBuffer::clear()
{
    texts.fill(QString());
}

int periodKey(int sector, int period)
{
    return (sector - 1) * 20 + period;
}

QString LoadBackgroundSector(const QSqlDatabase& db, const BackgroundRows& rows, int sector,
                             ValueBuffer& buffer)
{
    for (int period = 1; period <= kPeriodsPerSectorBlock; ++period) {
        const QString error = loadPeriod(db, rows, periodKey(sector, period), period, buffer);
        if (!error.isEmpty()) {
            return error;
        }
    }
    return {};
}

StringGrid keywordGrid(const KeywordLayout& layout, int gridNumber, const ValueBuffer& buffer)
{
    const int dayColumn = dayGrid(gridNumber).dayColumn;
    StringGrid grid{titleRow(layout)};
    const QVector<int> periods = periodsOf(layout.rows);
    const int rowCount = layout.rows == PeriodRows::WindClasses ? kWindSpeedClasses
                                                                 : int(periods.size());
    const int hours = layout.isHourly ? kHoursPerDay : 1;
    for (int row = 1; row <= rowCount; ++row) {
        QStringList cells{rowTitle(layout, row)};
        for (int hour = 1; hour <= hours; ++hour) {
            const QString& text = layout.rows == PeriodRows::WindClasses
                ? buffer.entry(kWindSpeedPeriod, dayColumn, row)
                : buffer.entry(periods[row - 1], dayColumn, hour);
            cells << (text.isEmpty() ? kEmptyCellText : text);
        }
        grid << cells;
    }
    return grid;
}

QString backgroundCellName(const StringGrid& grid, int row, int column)
{
    const QString corner = grid.value(0).value(0).trimmed();
    // Numbered titles (hours, wind-speed classes) carry the corner's word.
    const auto titled = [&corner](const QString& title) {
        return IsAllDigits(title) ? corner + " " + title.trimmed() : title.trimmed();
    };
    const QString rowTitle = grid.value(row).value(0).trimmed();
    QString name = rowTitle.isEmpty() ? "row " + QString::number(row) : titled(rowTitle);
    if (column > 0) {
        const QString columnTitle = grid.value(0).value(column).trimmed();
        name += ", " + (columnTitle.isEmpty() ? "column " + QString::number(column) : titled(columnTitle));
    }
    return name;
}

QStringList SaveBackgroundGrids(const QSqlDatabase& db, const BackgroundRows& rows,
                                const QString& keyword, int sector,
                                const std::array<StringGrid, kDayGridCount>& grids, const GridPlace& place)
{
    const std::optional<KeywordLayout> layout = keywordLayout(keyword);
    if (!layout) {
        return {};
    }
    // A refused Save stores nothing: the grids are kept only when every one was written whole.
    TransactionGuard all(db);
    if (!all.isActive()) {
        return {"Error saving to Plant Base: " + all.error()};
    }
    QStringList messages;
    for (int gridNumber : layout->grids) {
        const QString message =
            writeGrid(db, rows, sector, *layout, gridNumber, grids[std::size_t(gridNumber - 1)], place);
        if (message.isEmpty()) {
            continue;
        }
        messages << message;
        if (!layout->skipsToNextGrid) {
            break;
        }
    }
    if (messages.isEmpty() && !all.commit()) {
        messages << "Error saving to Plant Base: " + all.error();
    }
    return messages;
}

bool isSameCellValue(const QString& text, const QString& other)
{
    bool isNumber = false;
    bool isOtherNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    const double otherValue = other.trimmed().toDouble(&isOtherNumber);
    return text == other || (isNumber && isOtherNumber && value == otherValue);
}

bool isSameGrid(const StringGrid& grid, const StringGrid& other)
{
    if (grid.size() != other.size()) {
        return false;
    }
    for (qsizetype row = 0; row < grid.size(); ++row) {
        for (qsizetype column = 0; column < std::max(grid[row].size(), other[row].size()); ++column) {
            if (!isSameCellValue(grid[row].value(column), other[row].value(column))) {
                return false;
            }
        }
    }
    return true;
}

QString backgroundValueKey(int gridNumber)
{
    return "plant.bckval." + kDayColumnPrefixes[dayGrid(gridNumber).dayColumn] + "#";
}

QString backgroundValueRefusal(int gridNumber, const QString& text)
{
    // An entry is a value: an emptied cell is no number, as no number is stored for it.
    if (text.trimmed().isEmpty()) {
        return "'" + text + "' is not a valid floating point value";
    }
    return ruledInput(backgroundValueKey(gridNumber), text).error;
}

QString SectorBoundsList(const QString& boundsText)
{
    QString first = FieldAsText(boundsText, 1, 1);
    if (first == "0") {
        first = "360";
    }
    return boundsText + " " + first;
}

QString SectorRangeText(const QString& sectorBounds, int sector, int sectorCount)
{
    if (sectorCount < 1) {
        return "0 - 360";
    }
    return FieldAsText(sectorBounds, 1, sector) + "-" + FieldAsText(sectorBounds, 1, sector + 1);
}

QString backgroundGridFileName(const QString& runId, const QString& page, int sector)
{
    return "run" + TrimControls(runId) + page + "_" + QString::number(sector) + ".csv";
}

QString importGridLines(const QStringList& lines, int gridNumber, StringGrid& grid,
                        const std::function<QString(const QString&)>& place)
{
    QVector<QStringList> fields;
    qsizetype columns = 2;
    for (int line = 0; line < lines.size(); ++line) {
        fields << gridCsvCells(lines[line]);
        for (int field = 1; line > 0 && field < fields.last().size(); ++field) {
            QString& text = fields.last()[field];
            if (text.trimmed().isEmpty()) {
                text = kEmptyCellText; // as the grid shows an empty entry
            } else if (const QString refusal = backgroundValueRefusal(gridNumber, text); !refusal.isEmpty()) {
                const QString what = "line " + QString::number(line + 1) + ", field " + QString::number(field + 1);
                return (place ? place(what) : what) + ": " + refusal;
            }
        }
        columns = std::max(columns, fields.last().size());
    }
    StringGrid result = grid;
    result.resize(std::max<qsizetype>(1, fields.size()));
    for (qsizetype row = 0; row < result.size(); ++row) {
        QStringList& cells = result[row];
        cells = cells.mid(0, columns);
        while (cells.size() < columns) {
            cells << QString();
        }
        for (qsizetype field = 0; row < fields.size() && field < fields[row].size(); ++field) {
            cells[field] = fields[row][field];
        }
    }
    grid = result;
    return {};
}
