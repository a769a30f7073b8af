#pragma once
// The emission-factor profiles of a source, as the editor lays them out and the run base
// stores them: the eleven variation kinds with their grids, the numeric factors QFACT1..144,
// the packed day-type strings QT1..QT7 (three characters per cell, the factor in whole
// percent, "%3.0f"), the cell check, the CSV file of a grid and applying a profile to other
// sources. The input writers read the same columns by the same rules.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <optional>

class QSqlDatabase;

inline const QStringList kVariationKinds = {"SEASON", "MONTH",  "HROFDY",  "WSPEED",
                                            "SEASHR", "HRDOW",  "HRDOW7",  "SHRDOW",
                                            "SHRDOW7", "MHRDOW", "MHRDOW7"};

// A page of the editor: its name (also in the CSV file name), caption and the packed column
// (1..7) its grid is stored in for the kind shown; 0 for the numeric page "All Days".
struct FactorPage
{
    QString name;
    QString caption;
    int packedColumn = 0;
};

// The pages and grid of a kind. Grids count the fixed header row and label column.
struct KindLayout
{
    int kind = -1; // position in kVariationKinds
    QVector<FactorPage> pages;
    int columns = 0;
    int rows = 0;
    QString corner;
    QStringList headers; // row 0 from column 1
    QStringList labels;  // column 0 from row 1; blank for the day grids' single row
    bool isPacked() const { return kind >= 5; }
};
std::optional<KindLayout> kindLayoutOf(const QString& kind);

// The nine pages of the editor in their order, with no packed column set.
const QVector<FactorPage>& allFactorPages();

// A grid's texts row by row, the header row and label column included.
using GridCells = QVector<QStringList>;

// The stored row of a source (srchour).
struct FactorRow
{
    std::array<QVariant, 144> QFACT;
    std::array<QString, 7> QT;
};

// The source's stored row; no value (and an empty error) when it has none.
std::optional<FactorRow> readFactorRow(const QSqlDatabase& database, int runSrcId,
                                       QString& error);
// Gives the source a row holding only its key when it has none yet. Only a save makes one:
// a row of empty columns would give the input file factors of 0.
QString ensureFactorRow(const QSqlDatabase& database, int runSrcId);

// The grids of the kind's pages, in the layout's page order, showing the stored factors:
// a numeric factor "%3.2f" with every stored digit, a packed cell "%5.2f"; 1.00 everywhere
// for a source without a row. A value the row does not hold (NULL, '', a packed string
// short of it) shows empty, never as a factor nobody typed, and a save refuses it.
QVector<GridCells> factorGrids(const KindLayout& layout, const std::optional<FactorRow>& row);

// The text of cell k (from 1) of a packed string; empty when the string is too short.
QString packedCellText(const QString& packed, int cell);

// The columns a save writes for the grids of the kind (QFACTn or QTn -> value); on a cell
// that is not a number (an empty one included), or a day-type factor its three characters
// cannot hold (dayFactorRefusal), nothing and the message naming it.
struct FactorColumns
{
    QMap<QString, QVariant> values;
    QString error;
    // The refused cell: its page (index of the layout's pages), row and column in the grid.
    int page = -1;
    int row = 0;
    int column = 0;
};
FactorColumns factorColumns(const KindLayout& layout, const QVector<GridCells>& grids);

// Writes the columns into the source's row (made when it has none).
QString saveFactorRow(const QSqlDatabase& database, int runSrcId,
                      const QMap<QString, QVariant>& columns);

// Why a day-type factor typed as text cannot be stored in its three characters: below 0,
// 10 or more, or a third decimal. Empty when it can, or when the text is no number (the
// factors' rule refuses that).
QString dayFactorRefusal(const QString& text);

// The check of an edited cell: a message to show (empty: none), whether the current cell
// moves on (a text that is not a number) and whether the value is refused (a day-type
// factor dayFactorRefusal refuses).
struct CellCheck
{
    QString message;
    bool movesOn = false;
    bool isRefused = false;
};
CellCheck checkFactorCell(const QString& text, bool isPacked);

// "run" + run id without blanks + page name + ".csv".
QString factorCsvName(const QString& runId, const QString& pageName);
// The grid as CSV: fields with a comma or quote quoted, inner quotes doubled, CR LF.
QByteArray factorCsvText(const GridCells& grid);
// The grid of a CSV file: one row per line, fields split at commas outside quotes. A data
// cell (not in the header row or label column) that could not be saved (no number, empty
// in a day grid, or too large for a day grid) gives no grid and a message naming it.
std::optional<GridCells> parseFactorCsv(const QByteArray& text, bool isPacked, QString& error);

// Copies the stored row of source currentSrcId to each picked source of the run (not the
// current one), replacing the rows they had; one savepoint per source. The messages of the
// sources that failed (the others are done).
QStringList applyProfile(const QSqlDatabase& database, const QString& runId,
                         const QString& currentSrcId, const QStringList& picked);
