/*
 * Turns a source's stored emission factors into grids of text and back, and checks, exports,
 * imports and copies them. kindLayoutOf fixes the pages and grid size of a variation kind, and the
 * conversions in both directions follow that layout. For showing, readFactorRow feeds factorGrids;
 * for a save, factorColumns checks and converts the grids and saveFactorRow writes the columns it
 * gives. Kinds from position 5 on keep a page as one string of three-character cells, the others
 * one number per column. The caller holds the layout, grids and database between calls, and
 * failures come back as message texts.
 */
#include "emissionfactoreditor_core.h"

#include "common/numbertext.h"
#include "projectdb/runbase.h"
#include "projectdb/columnrule.h"
#include "projectdb/transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHours = 24;
constexpr int kCellChars = 3;     // one packed cell: the factor in whole percent, "%3.0f"
constexpr double kLargeFactor = 10; // larger factors are allowed but worth a second look

// The order decides where a factor is stored, since a label's row goes into the factor number: for
// kind SEASON, SPRING is row 2 and is kept in QFACT2.
const QStringList kSeasons = {"WINTER", "SPRING", "SUMMER", "FALL"};
const QStringList kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

QStringList numbered(int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i) {
        texts << Format("%5d", {i});
    }
    return texts;
}

QString errorOf(const QSqlQuery& query)
{
    return RunBase::driverText(query.lastError());
}

// The factor of a cell's text; the conversion message when it is none (an empty text too).
struct CellNumber
{
    double value = 0;
    QString error;
};

CellNumber cellNumber(const QString& text)
{
    // The null value is tested as well as the error, because an empty text has to be refused like
    // one that is no number.
    const FieldInput input = fieldInput({ColumnKind::Float, 0}, text);
    if (!input.error.isEmpty() || input.value.isNull()) {
        return {0, "'" + text + "' is not a valid floating point value"};
    }
    return {input.value.toDouble(), {}};
}

// The packed cell of a factor; none when its three characters cannot hold it as it is: a
// negative factor (AERMOD's EMISFACT stops at it, E209), one of 10 or more, or one with a
// third decimal, which the whole percent would drop.
std::optional<QString> packedCell(double factor)
{
    // The tolerance absorbs binary rounding in the product: 0.07 * 100 need not be exactly 7 and
    // still passes, while 0.555 gives 55.5, half a percent off a whole one, and is refused.
    const double percent = factor * 100;
    if (factor < 0 || std::abs(percent - std::round(percent)) > 1e-6) {
        return std::nullopt;
    }
    // The width of 3 is only a minimum, so the size test catches larger factors: 0.5 becomes " 50"
    // and 9.99 becomes "999", but 10 becomes "1000", one character too many.
    const QString cell = Format("%3.0f", {percent});
    return cell.size() == kCellChars ? std::optional<QString>(cell) : std::nullopt;
}

QString doesNotFit(const QString& text)
{
    return "'" + text + "' does not fit a day profile, which holds factors from 0 to 9.99 with at most two decimals";
}

// Why a cell's text cannot be stored: not a number, or a day-type factor too large for its
// three characters; empty when it can.
QString cellProblem(const QString& text, bool isPacked)
{
    if (!isPacked && text.trimmed().isEmpty()) {
        return {}; // an empty numeric factor is stored as an empty column
    }
    const CellNumber number = cellNumber(text);
    if (!number.error.isEmpty()) {
        return number.error;
    }
    return isPacked && !packedCell(number.value) ? doesNotFit(text) : QString();
}

// The factor or packed cell number of data cell (column, row), both from 1.
int cellNumberOf(const KindLayout& layout, int column, int row)
{
    // Counts row by row over the data columns, without the label column. SEASHR has 25 columns, so
    // SPRING (row 2) at hour 3 is (2 - 1) * 24 + 3 = 27, stored in QFACT27. Another numbering
    // would misread the rows already saved.
    return (row - 1) * (layout.columns - 1) + column;
}

QString cellText(const GridCells& grid, int column, int row)
{
    // A cell outside the grid reads as empty, which cellNumber refuses, so a grid smaller than its
    // layout stops a save instead of being read out of bounds.
    return row < grid.size() && column < grid[row].size() ? grid[row][column] : QString();
}

GridCells emptyGrid(const KindLayout& layout)
{
    GridCells grid(layout.rows, QStringList());
    for (QStringList& row : grid) {
        for (int column = 0; column < layout.columns; ++column) {
            row << QString();
        }
    }
    grid[0][0] = layout.corner;
    for (int column = 1; column < layout.columns; ++column) {
        grid[0][column] = layout.headers.value(column - 1);
    }
    for (int row = 1; row < layout.rows; ++row) {
        grid[row][0] = layout.labels.value(row - 1);
    }
    return grid;
}

// Appends the cells in the order cellNumberOf counts them, which is how packedCellText finds them
// again. An MHRDOW page has 12 rows of 24 hours: 288 cells, 864 characters. The first refused cell
// ends the work with its message and place in out, which the caller must test before using the
// result.
QString packedString(const KindLayout& layout, const GridCells& grid, FactorColumns& out)
{
    QString packed;
    for (int row = 1; row < layout.rows; ++row) {
        for (int column = 1; column < layout.columns; ++column) {
            const QString text = cellText(grid, column, row);
            const CellNumber number = cellNumber(text);
            const std::optional<QString> cell =
                number.error.isEmpty() ? packedCell(number.value) : std::nullopt;
            if (!cell) {
                out.error = number.error.isEmpty() ? doesNotFit(text) : number.error;
                out.row = row;
                out.column = column;
                return {};
            }
            packed += *cell;
        }
    }
    return packed;
}

// A CSV line split at commas outside double quotes, enclosing quotes removed.
QStringList csvFields(const QString& line)
{
    QStringList fields;
    QString field;
    bool isQuoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Has to be tested before the plain quote, which would close the field. The field "a,""b"
        // reads as a,"b: the doubled quote gives one and ++i skips its second half.
        if (c == '"' && isQuoted && i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            ++i;
        } else if (c == '"') {
            isQuoted = !isQuoted;
        } else if (c == ',' && !isQuoted) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // No comma follows the last field, so it is added here; an empty line therefore gives one
    // empty field.
    return fields << field;
}

QString csvField(const QString& text)
{
    if (!text.contains(',') && !text.contains('"')) {
        return text;
    }
    return '"' + QString(text).replace("\"", "\"\"") + '"';
}

} // namespace

const QVector<FactorPage>& allFactorPages()
{
    // kindLayoutOf picks pages by their position in this list, so a page moved or inserted here
    // needs the indexes there changed too.
    static const QVector<FactorPage> kPages = {
        {"alldays", "All Days", 0},   {"weekday", "Weekday", 0},
        {"monday", "Monday", 0},      {"tuesday", "Tuesday", 0},
        {"wednesday", "Wednesday", 0}, {"thursday", "Thursday", 0},
        {"friday", "Friday", 0},      {"saturday", "Saturday", 0},
        {"sunday", "Sunday", 0}};
    return kPages;
}

std::optional<KindLayout> kindLayoutOf(const QString& kind)
{
    // The position drives both the switch below and KindLayout::isPacked(), whose limit of 5 is
    // where the default branch begins; the two have to change together.
    const int position = kVariationKinds.indexOf(kind);
    if (position < 0) {
        return {};
    }
    const QVector<FactorPage>& all = allFactorPages();
    KindLayout layout;
    layout.kind = position;
    const QStringList hours = numbered(kHours);
    switch (position) {
    case 0: layout = {position, {all[0]}, 2, 5, "SEASON", {"ALL HRS"}, kSeasons}; break;
    case 1: layout = {position, {all[0]}, 2, 13, "MONTH", {"ALL HRS"}, kMonths}; break;
    case 2: layout = {position, {all[0]}, 25, 2, "HOUR", hours, {"ALL PER"}}; break;
    case 3: layout = {position, {all[0]}, 2, 7, "SPEED", {"ALL PERIODS"}, numbered(6)}; break;
    case 4: layout = {position, {all[0]}, 25, 5, "HOUR", hours, kSeasons}; break;
    default: {
        const bool isSevenDays = kind.endsWith('7');
        const QVector<FactorPage> days =
            isSevenDays ? QVector<FactorPage>{all[2], all[3], all[4], all[5], all[6], all[7], all[8]}
                        : QVector<FactorPage>{all[1], all[7], all[8]};
        // The start of the name picks the rows: seasons for SHRDOW, months for MHRDOW, and a
        // single unlabelled row for HRDOW. The row count follows from the list, so SHRDOW7 gets 4
        // + 1 = 5.
        const QStringList labels = kind.startsWith("SHR")  ? kSeasons
                                   : kind.startsWith("MHR") ? kMonths
                                                            : QStringList{QString()};
        layout = {position, days, 25, int(labels.size()) + 1, "HOUR", hours, labels};
        // Pages take the QT columns in the order shown, so Saturday is QT2 for SHRDOW but QT6 for
        // SHRDOW7, and a string stored for one kind can mean another day in the other.
        for (int i = 0; i < layout.pages.size(); ++i) {
            layout.pages[i].packedColumn = i + 1;
        }
    }
    }
    return layout;
}

std::optional<FactorRow> readFactorRow(const QSqlDatabase& database, int runSrcId,
                                       QString& error)
{
    QSqlQuery query(database);
    query.prepare("SELECT * FROM srchour WHERE RUNSRCID = ? ORDER BY SRCHOURID");
    query.addBindValue(runSrcId);
    if (!query.exec()) {
        error = errorOf(query);
        return {};
    }
    error.clear();
    // A source without a row is no failure: error is already cleared, which is how the caller
    // tells the two empty results apart. Of several rows, the one with the lowest SRCHOURID
    // counts.
    if (!query.next()) {
        return {};
    }
    const QSqlRecord record = query.record();
    FactorRow row;
    for (int n = 1; n <= 144; ++n) {
        row.QFACT[n - 1] = record.value(QString("QFACT%1").arg(n));
    }
    for (int n = 1; n <= 7; ++n) {
        row.QT[n - 1] = record.value(QString("QT%1").arg(n)).toString();
    }
    return row;
}

QString ensureFactorRow(const QSqlDatabase& database, int runSrcId)
{
    QSqlQuery query(database);
    // Test and insert are one statement, so a row that exists stays as it is and the call can be
    // repeated. The key is bound once for each question mark.
    query.prepare("INSERT INTO srchour (RUNSRCID) SELECT ? WHERE NOT EXISTS "
                  "(SELECT 1 FROM srchour WHERE RUNSRCID = ?)");
    query.addBindValue(runSrcId);
    query.addBindValue(runSrcId);
    return query.exec() ? QString() : errorOf(query);
}

QString packedCellText(const QString& packed, int cell)
{
    // Cell 27 starts at character 26 * 3 = 78. Past the end of the string mid() gives an empty
    // text, which marks a cell that was not stored.
    const QString digits = packed.mid((cell - 1) * kCellChars, kCellChars);
    if (digits.isEmpty()) {
        return {};
    }
    bool isNumber = false;
    const int percent = digits.trimmed().toInt(&isNumber);
    // " 50" shows as 0.50 padded to five characters; a cell that is no whole number shows its
    // trimmed text, so three blanks show as empty.
    return isNumber ? Format("%5.2f", {percent / 100.0}) : digits.trimmed();
}

namespace {

// Every digit stored (an imported 0.555 too), in fixed notation as every grid shows a
// number: the grid saves what it shows. No value stored
// (NULL, '') shows none, and a text that is no number as it is, for a save to refuse.
QString storedFactorText(const QVariant& stored)
{
    const QString text = stored.toString().trimmed();
    bool isNumber = false;
    const double factor = text.toDouble(&isNumber);
    return isNumber ? cellNumberText(factor, 2) : text;
}

} // namespace

QVector<GridCells> factorGrids(const KindLayout& layout, const std::optional<FactorRow>& row)
{
    QVector<GridCells> grids;
    for (const FactorPage& page : layout.pages) {
        GridCells grid = emptyGrid(layout);
        for (int r = 1; r < layout.rows; ++r) {
            for (int c = 1; c < layout.columns; ++c) {
                const int n = cellNumberOf(layout, c, r);
                // A missing row has to be caught first, since both branches below read through
                // row.
                if (!row) {
                    grid[r][c] = "1.00";
                } else if (layout.isPacked()) {
                    // packedColumn is 0 on the page "All Days" and would index before the array;
                    // isPacked() keeps that page out of this branch.
                    grid[r][c] = packedCellText(row->QT[page.packedColumn - 1], n);
                } else {
                    grid[r][c] = storedFactorText(row->QFACT[n - 1]);
                }
            }
        }
        grids << grid;
    }
    return grids;
}

FactorColumns factorColumns(const KindLayout& layout, const QVector<GridCells>& grids)
{
    FactorColumns out;
    for (int i = 0; i < layout.pages.size(); ++i) {
        // A page without a grid gets an empty one here, whose first cell is then refused.
        const GridCells grid = grids.value(i);
        const FactorPage& page = layout.pages[i];
        if (layout.isPacked()) {
            const QString packed = packedString(layout, grid, out);
            if (!out.error.isEmpty()) {
                // The values of pages already converted are dropped, so a save gets all pages of
                // the kind or nothing.
                return {{}, out.error, i, out.row, out.column};
            }
            out.values[QString("QT%1").arg(page.packedColumn)] = packed;
            continue;
        }
        for (int r = 1; r < layout.rows; ++r) {
            for (int c = 1; c < layout.columns; ++c) {
                // An empty column would reach the input file as a factor of 0: refused.
                const CellNumber number = cellNumber(cellText(grid, c, r));
                if (!number.error.isEmpty()) {
                    return {{}, number.error, i, r, c};
                }
                // Only this kind's columns are named, so the update leaves the rest of the row
                // alone: SEASON writes just QFACT1 to QFACT4.
                out.values[QString("QFACT%1").arg(cellNumberOf(layout, c, r))] = number.value;
            }
        }
    }
    return out;
}

QString saveFactorRow(const QSqlDatabase& database, int runSrcId,
                      const QMap<QString, QVariant>& columns)
{
    // Making the row and filling it belong to one transaction, and commit() is reached only when
    // both have succeeded.
    TransactionGuard guard(database);
    QString error = ensureFactorRow(database, runSrcId);
    // Without columns the UPDATE would have an empty SET list, so the call ends once the row
    // exists.
    if (!error.isEmpty() || columns.isEmpty()) {
        return !error.isEmpty() ? error : guard.commit() ? QString() : guard.error();
    }
    QStringList assignments;
    for (const QString& column : columns.keys()) {
        assignments << column + " = ?"; // the names come from factorColumns' fixed patterns
    }
    QSqlQuery query(database);
    query.prepare("UPDATE srchour SET " + assignments.join(',') + " WHERE RUNSRCID = ?");
    // Names and values both come out of the map in ascending key order, which pairs each value
    // with its own question mark; the key comes last, for the WHERE.
    for (const QVariant& value : columns) {
        query.addBindValue(value);
    }
    query.addBindValue(runSrcId);
    if (!query.exec()) {
        return errorOf(query);
    }
    return guard.commit() ? QString() : guard.error();
}

QString dayFactorRefusal(const QString& text)
{
    const CellNumber number = cellNumber(text);
    return number.error.isEmpty() && !packedCell(number.value) ? doesNotFit(text) : QString();
}

CellCheck checkFactorCell(const QString& text, bool isPacked)
{
    const CellNumber number = cellNumber(text);
    if (!number.error.isEmpty()) {
        return {number.error + ". Please re-enter value!", true, false};
    }
    if (isPacked && !packedCell(number.value)) {
        return {doesNotFit(text) + ". Please re-enter value!", false, true};
    }
    // Reached with a large value only in a numeric grid, as the test above already refuses 10 and
    // more in a day grid. There 12 gives the message but is accepted, and exactly 10 passes
    // without one.
    if (number.value > kLargeFactor) {
        return {"Large value detected!", false, false};
    }
    return {};
}

QString factorCsvName(const QString& runId, const QString& pageName)
{
    return "run" + runId.trimmed() + pageName + ".csv";
}

QByteArray factorCsvText(const GridCells& grid)
{
    QString text;
    for (const QStringList& row : grid) {
        QStringList fields;
        for (const QString& cell : row) {
            fields << csvField(cell);
        }
        text += fields.join(',') + "\r\n";
    }
    return text.toLatin1();
}

std::optional<GridCells> parseFactorCsv(const QByteArray& text, bool isPacked, QString& error)
{
    QStringList lines = QString::fromLatin1(text).split('\n');
    // The line end after the last row leaves an empty piece behind, which would otherwise count as
    // a row.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    GridCells grid;
    // Starts at the label column and one data column and grows to the widest line. Shorter lines
    // are padded to it, so a field missing from a day grid is refused as an empty cell.
    int columns = 2;
    for (QString line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        grid << csvFields(line);
        columns = std::max(columns, int(grid.last().size()));
    }
    for (int row = 0; row < grid.size(); ++row) {
        while (grid[row].size() < columns) {
            grid[row] << QString();
        }
        for (int column = 1; row > 0 && column < columns; ++column) {
            error = cellProblem(grid[row][column], isPacked);
            if (!error.isEmpty()) {
                error += Format(" (line %d, field %d)", {row + 1, column + 1});
                return {};
            }
        }
    }
    return grid;
}

QStringList applyProfile(const QSqlDatabase& database, const QString& runId,
                         const QString& currentSrcId, const QStringList& picked)
{
    QStringList failures;
    TransactionGuard all(database);
    QSqlQuery key(database);
    key.prepare("SELECT RUNSRCID FROM source WHERE RUNID = ? AND SRCID = ?");
    auto keyOf = [&](const QString& srcId) {
        key.bindValue(0, runId);
        key.bindValue(1, srcId);
        return key.exec() && key.next() ? key.value(0).toInt() : -1;
    };
    const int currentKey = keyOf(currentSrcId);
    // One list serves both INSERT and SELECT, so each value lands in the column it came from. All
    // 151 columns are copied whatever the kind, but not the row's own SRCHOURID.
    const QString columns = [] {
        QStringList names;
        for (int n = 1; n <= 144; ++n) {
            names << QString("QFACT%1").arg(n);
        }
        for (int n = 1; n <= 7; ++n) {
            names << QString("QT%1").arg(n);
        }
        return names.join(',');
    }();
    QSqlQuery remove(database);
    remove.prepare("DELETE FROM srchour WHERE RUNSRCID = ?");
    QSqlQuery copy(database);
    copy.prepare("INSERT INTO srchour (RUNSRCID," + columns + ") SELECT ?," + columns
                 + " FROM srchour WHERE RUNSRCID = ?");
    for (const QString& srcId : picked) {
        // The current source must be passed over, since its row would be deleted before it could
        // be copied.
        if (srcId == currentSrcId) {
            continue;
        }
        const int target = keyOf(srcId);
        if (target < 0) {
            failures << "Source " + srcId + " is not in the run";
            continue;
        }
        // Delete and insert share the inner guard, and a failure is noted before the loop goes on
        // to the next source. When the current source has no row the copy inserts none, and the
        // target then shows 1.00 everywhere.
        TransactionGuard one(database);
        remove.bindValue(0, target);
        copy.bindValue(0, target);
        copy.bindValue(1, currentKey);
        if (!remove.exec() || !copy.exec() || !one.commit()) {
            const QSqlQuery& failed = remove.lastError().isValid() ? remove : copy;
            failures << "Source " + srcId + ": " + errorOf(failed);
        }
    }
    if (!all.commit()) {
        failures << all.error();
    }
    return failures;
}
