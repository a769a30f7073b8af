#pragma once
// The background concentration editor's work that needs no widget: the plant-base rows of
// one plant, chemical and sector (period keys (sector - 1) x 20 + 1 .. 18), the value
// buffer, the grids laid out for a time-variation keyword, the save of the grids and the
// grid file of one page.

#include "common/gridcsv.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

inline constexpr int kPeriodsPerSectorBlock = 18;
inline constexpr int kHoursPerDay = 24;
inline constexpr int kValuesPerPeriod = 192; // eight day columns of 24 hours
inline constexpr int kWindSpeedClasses = 6;
inline constexpr int kDayGridCount = 9;

// What a value cell shows, and the grid file holds, for an entry with no value stored (no
// row for its period, or NULL): a Save stores what the cell shows, 0.
inline const QString kEmptyCellText = QStringLiteral("0.00");

// The value columns' day groups in table order: MON 0 ... SUN 6, WKD 7.
extern const QStringList kDayColumnPrefixes;

// One of the nine day grids (sgrid1 .. sgrid9) with its tab sheet.
struct DayGrid
{
    int number;      // 1 .. 9
    QString page;    // component name of its sheet ("alldays", ...): the grid file's name part
    QString caption; // "All Days", ...
    int dayColumn;   // index into kDayColumnPrefixes
};

// The nine grids in the order of the editor's tabs.
const std::array<DayGrid, kDayGridCount>& dayGridsInTabOrder();
const DayGrid& dayGrid(int number);

// What a time-variation keyword shows: its grid rows (periods), whether a row holds 24 hours,
// its grids in order, and whether a failed row ends the save or only its grid.
enum class PeriodRows { Single, Seasons, Months, WindClasses };
struct KeywordLayout
{
    QString keyword;
    PeriodRows rows;
    bool isHourly;
    QVector<int> grids;
    bool skipsToNextGrid;
};

// The layout of one of the twelve keywords (exact, case kept); nothing for any other text.
std::optional<KeywordLayout> keywordLayout(const QString& keyword);

// Period numbers of the grid rows 1.. of a layout (17 single, 13-16 seasons, 1-12 months,
// 18 wind-speed classes).
QVector<int> periodsOf(PeriodRows rows);

// The texts of one sector's rows: entry (period - 1) x 192 + day x 24 + hour - 1, each empty
// (nothing stored) or the stored value as "%8.3f", with more decimals where it has them.
class ValueBuffer
{
public:
    static constexpr int kSize = kPeriodsPerSectorBlock * kValuesPerPeriod;

    QString& entry(int period, int dayColumn, int hour);
    const QString& entry(int period, int dayColumn, int hour) const;
    void clearPeriod(int period);
    void clear();

private:
    std::array<QString, kSize> texts;
};

struct BackgroundRows
{
    QString plantId;
    QString chemical;
};

int periodKey(int sector, int period);

// Reads the 18 rows of the sector into the buffer; it creates none (a row of empty values
// would reach the input file as values of 0). The block of a period without a row is emptied,
// so its cells show nothing rather than the sector shown before. Empty on success, else the
// database's text.
QString LoadBackgroundSector(const QSqlDatabase& db, const BackgroundRows& rows, int sector,
                             ValueBuffer& buffer);

// The grid of one of the layout's grids, title row and column included, cells from the
// buffer (kEmptyCellText for an empty entry, so an exported grid reads back as it is).
StringGrid keywordGrid(const KeywordLayout& layout, int gridNumber, const ValueBuffer& buffer);

// Where a message of a grid is: place(grid number, cell or row name as backgroundCellName
// gives it, empty for the whole grid) gives "<window>, <sheet>, <cell> (<owner>)".
using GridPlace = std::function<QString(int gridNumber, const QString& what)>;

// How a message names a cell of a grid (title row and column included): its row's and its
// column's titles, "SPRING, HOUR 5", "JAN, ALL HRS", "SPEED 3, ALL PERIODS"; "row <n>" for a
// row without a title. A column of 0 names the row alone.
QString backgroundCellName(const StringGrid& grid, int row, int column);

// Writes the keyword's grids into the sector's rows (a missing row is made, QFLAG the
// keyword): one update per grid row with bound values, all grids in one transaction. A cell
// its rule refuses (backgroundValueRefusal) or a refused update gives one message naming the
// cell or row through place: "<place>: Error saving to Plant Base: <why>"; the save then ends,
// or for the keywords with several grids of periods goes on with the next grid to name its
// refusal too. A save with any refusal stores nothing. grids holds sgrid1 .. sgrid9 at index
// number - 1; a cell outside a grid is empty. Returns the messages, empty when everything was
// written.
QStringList SaveBackgroundGrids(const QSqlDatabase& db, const BackgroundRows& rows,
                                const QString& keyword, int sector,
                                const std::array<StringGrid, kDayGridCount>& grids,
                                const GridPlace& place = {});

// A cell shows what another shows: the same text, or the same number however it is written
// ("0" and the "0.00" of no value are both saved as 0).
bool isSameCellValue(const QString& text, const QString& other);
// Two grids show the same cells, each as isSameCellValue takes them.
bool isSameGrid(const StringGrid& grid, const StringGrid& other);

// The key of the values of a day grid in the table of field rules ("plant.bckval.WKD#"): a
// background concentration AERMOD's BACKGRND reads, never below 0.
QString backgroundValueKey(int gridNumber);

// Why a value cell of the grid cannot hold text: no number ("'<text>' is not a valid floating
// point value", the empty text included) or one its rule refuses ("'-1' is negative"). Empty
// when it can.
QString backgroundValueRefusal(int gridNumber, const QString& text);

// The sector list of a run: the bounds text, a blank and its first bound again ("0" written
// "360").
QString SectorBoundsList(const QString& boundsText);
// What the editor shows for sector n: "<bound n>-<bound n + 1>", or "0 - 360" without a list.
QString SectorRangeText(const QString& sectorBounds, int sector, int sectorCount);

// "run<RUNID trimmed><page>_<sector>.csv".
QString backgroundGridFileName(const QString& runId, const QString& page, int sector);

// A grid file read into a grid: rows = the file's lines (at least one), columns at least two
// and as many as the longest line; cells beyond a line's last field keep their text. An empty
// value field (not in the title row or column) is an empty entry, kEmptyCellText; one the
// values' rule of grid gridNumber refuses (no number, a negative one) refuses the whole file:
// the message names its line and field ("line 2, field 3" through place when given), and grid
// is unchanged.
QString importGridLines(const QStringList& lines, int gridNumber, StringGrid& grid,
                        const std::function<QString(const QString&)>& place = {});
