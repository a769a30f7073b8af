/*
 * Checks the emission factor editor's logic without opening a window. A kind name gives a layout,
 * factorGrids turns that layout and an optional stored row into text grids, and factorColumns
 * turns the grids back into named columns or an error with its position. The database tests then
 * send those columns through saveFactorRow and readFactorRow and build the grids again, so a loss
 * in either direction shows up as a changed cell. Checks of single cells and of CSV text cover the
 * other ways a factor enters a grid.
 */
#include "sources/emissionfactoreditor_core.h"

#include "aermodinput/aermodlines.h"
#include "runbasetest.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Every data cell of every grid set to text.
QVector<GridCells> filled(const KindLayout& layout, const QString& text)
{
    // Starting from a layout without a stored row gives grids of the right size with their headers
    // and labels in place.
    QVector<GridCells> grids = factorGrids(layout, {});
    for (GridCells& grid : grids) {
        // Row 0 holds the headers and column 0 the labels, so both loops start at 1. Overwriting
        // them would not change a factor but would spoil comparisons of the labels.
        for (int row = 1; row < grid.size(); ++row) {
            for (int column = 1; column < grid[row].size(); ++column) {
                grid[row][column] = text;
            }
        }
    }
    return grids;
}

// Gives run 1 three point sources without factor rows, so each test decides for itself which rows
// of srchour exist beforehand.
class FactorRowTest : public RunBaseTest
{
protected:
    void SetUp() override
    {
        // The base class opens the run base and adds run 1, which the inserts below need.
        RunBaseTest::SetUp();
        for (const char* id : {"A", "B", "C"}) {
            run(QString("INSERT INTO source (RUNID, SRCID, SRCTP) VALUES ('    1', '%1', 'POINT')")
                    .arg(id));
        }
    }
    // Factor rows hang on the numeric RUNSRCID, not on the source's name. The run id is text
    // padded to five characters, so it must be passed with its blanks.
    int key(const QString& id) { return base->GetRunSrcId("    1", id); }
};

} // namespace

TEST(EmissionFactorEditorCore, EachKindHasItsGridsAndStoredColumns)
{
    // One line of the table describes a kind by its pages, the size of a page, the texts at the
    // top left of the first page and the first and last column it is stored in.
    struct Case
    {
        const char* kind;
        QStringList pages;
        // Both counts include the header row or label column: SEASON with 2 columns and 5 rows
        // holds four factors.
        int columns, rows;
        const char* corner;
        const char* firstHeader;
        const char* firstLabel;
        QStringList stored;
    };
    const Case kCases[] = {
        {"SEASON", {"alldays"}, 2, 5, "SEASON", "ALL HRS", "WINTER", {"QFACT1", "QFACT4"}},
        {"MONTH", {"alldays"}, 2, 13, "MONTH", "ALL HRS", "JAN", {"QFACT1", "QFACT12"}},
        {"HROFDY", {"alldays"}, 25, 2, "HOUR", "    1", "ALL PER", {"QFACT1", "QFACT24"}},
        {"WSPEED", {"alldays"}, 2, 7, "SPEED", "ALL PERIODS", "    1", {"QFACT1", "QFACT6"}},
        {"SEASHR", {"alldays"}, 25, 5, "HOUR", "    1", "WINTER", {"QFACT1", "QFACT96"}},
        {"HRDOW", {"weekday", "saturday", "sunday"}, 25, 2, "HOUR", "    1", "", {"QT1", "QT3"}},
        {"HRDOW7", {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"},
         25, 2, "HOUR", "    1", "", {"QT1", "QT7"}},
        {"SHRDOW", {"weekday", "saturday", "sunday"}, 25, 5, "HOUR", "    1", "WINTER", {"QT1", "QT3"}},
        {"SHRDOW7", {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"},
         25, 5, "HOUR", "    1", "WINTER", {"QT1", "QT7"}},
        {"MHRDOW", {"weekday", "saturday", "sunday"}, 25, 13, "HOUR", "    1", "JAN", {"QT1", "QT3"}},
        {"MHRDOW7", {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"},
         25, 13, "HOUR", "    1", "JAN", {"QT1", "QT7"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        // The layout is dereferenced below, so an unknown kind has to end the test here.
        const std::optional<KindLayout> layout = kindLayoutOf(c.kind);
        ASSERT_TRUE(layout);
        QStringList pages;
        for (const FactorPage& page : layout->pages) {
            pages << page.name;
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(layout->columns, c.columns);
        EXPECT_EQ(layout->rows, c.rows);
        const QVector<GridCells> grids = factorGrids(*layout, {});
        ASSERT_EQ(grids.size(), c.pages.size());
        EXPECT_EQ(grids[0][0][0], c.corner);
        EXPECT_EQ(grids[0][0][1], c.firstHeader);
        EXPECT_EQ(grids[0][1][0], c.firstLabel);
        EXPECT_EQ(grids.last()[c.rows - 1][c.columns - 1], "1.00") << "no row: factor one";
        // The untouched default grids must be storable as they are, since they already hold a
        // factor in each data cell.
        const FactorColumns columns = factorColumns(*layout, grids);
        ASSERT_EQ(columns.error, "");
        // The map is sorted by name as text. QFACT1 still comes first, because it is a prefix of
        // QFACT10 and sorts before it.
        EXPECT_EQ(columns.values.firstKey(), c.stored.first());
        EXPECT_TRUE(columns.values.contains(c.stored.last()));
        // A packed kind stores one string per page. The others store one column per data cell,
        // (columns - 1) * (rows - 1) multiplied out: SEASHR gives 125 - 25 - 5 + 1 = 96.
        EXPECT_EQ(columns.values.size(), layout->isPacked() ? c.pages.size() : c.columns * c.rows - c.columns - c.rows + 1);
    }
    // Kind names are matched with their case, and an empty name gets no default layout.
    EXPECT_FALSE(kindLayoutOf("season"));
    EXPECT_FALSE(kindLayoutOf(""));
}

TEST(EmissionFactorEditorCore, PackedStringsHoldThreeCharactersAPercent)
{
    // MHRDOW is the packed kind with three pages of 12 months by 24 hours, so a position counted
    // wrongly by month, hour or page becomes visible.
    const KindLayout mhrdow = *kindLayoutOf("MHRDOW");
    QVector<GridCells> grids = filled(mhrdow, "1");
    grids[0][3][5] = "0.5";   // March, hour 5 of the weekday grid
    // These three cells cover the padding: 1.23 becomes '123', 0.040 becomes '  4' because its
    // third decimal is only a zero, and 0 becomes '  0'.
    grids[1][1][1] = "1.23";
    grids[1][1][2] = "0.040";
    grids[1][1][3] = "0";
    // December, hour 24 of the last page must end up as the last three characters of the last
    // string.
    grids[2][12][24] = "9.99";
    const FactorColumns columns = factorColumns(mhrdow, grids);
    ASSERT_EQ(columns.error, "");
    const QString weekday = columns.values["QT1"].toString();
    // 12 months * 24 hours * 3 characters = 864.
    EXPECT_EQ(weekday.size(), 864);
    // Two full months and four hours come before this cell: (2 * 24 + 4) * 3 = 156 characters.
    EXPECT_EQ(weekday.mid(156, 3), " 50") << "characters 157 to 159";
    EXPECT_EQ(columns.values["QT2"].toString().left(12), "123  4  0100");
    EXPECT_EQ(columns.values["QT3"].toString().right(3), "999");
    EXPECT_EQ(factorColumns(*kindLayoutOf("HRDOW7"), filled(*kindLayoutOf("HRDOW7"), "1"))
                  .values["QT6"]
                  .toString(),
              QString("100").repeated(24));
    // Four seasons * 24 hours * 3 characters = 288.
    EXPECT_EQ(factorColumns(*kindLayoutOf("SHRDOW"), filled(*kindLayoutOf("SHRDOW"), "2"))
                  .values["QT2"]
                  .toString()
                  .size(),
              288);

    FactorRow row;
    // QT counts from 0, so this is the string of the second page, Saturday. It holds ten factors,
    // 30 characters, and leaves hours 11 to 24 without one.
    row.QT[1] = QString(" 50").repeated(10);
    const QVector<GridCells> shown = factorGrids(*kindLayoutOf("HRDOW"), row);
    EXPECT_EQ(shown[1][1][10], " 0.50");
    EXPECT_EQ(shown[1][1][11], "") << "past the stored characters";
    EXPECT_EQ(shown[0][1][1], "") << "an empty string";
    // Cells of a packed string count from 1: cell 2 is characters 4 to 6, '123', shown as 1.23
    // padded to five characters.
    EXPECT_EQ(packedCellText("100123  0", 2), " 1.23");
    EXPECT_EQ(packedCellText("100123  0", 3), " 0.00");
}

TEST(EmissionFactorEditorCore, ADayFactorThatDoesNotFitIsRefusedNeverCut)
{
    const KindLayout hrdow = *kindLayoutOf("HRDOW");
    // Three characters hold a whole percent from 0 to 999: a third decimal would be dropped,
    // and AERMOD stops at a negative factor (EMISFACT, E209).
    for (const char* text : {"10", "9.996", "-1", "12", "1.234", "0.004", "-0.5"}) {
        SCOPED_TRACE(text);
        QVector<GridCells> grids = filled(hrdow, "1");
        // Each text goes into one cell of an otherwise valid set of grids. 9.996 is the subtle
        // one: it is below 10, but rounded to whole percents it would be 1000 and need four
        // characters.
        grids[2][1][7] = text;
        const FactorColumns columns = factorColumns(hrdow, grids);
        // One bad cell withholds the columns of all pages, so a caller cannot store part of a
        // profile.
        EXPECT_TRUE(columns.values.isEmpty());
        EXPECT_EQ(columns.error, "'" + QString(text)
                                     + "' does not fit a day profile, which holds factors from "
                                       "0 to 9.99 with at most two decimals");
        // The page counts from 0, while row and column are grid indexes that include the header
        // and the label. The editor can use them directly to find the cell.
        EXPECT_EQ(std::tuple(columns.page, columns.row, columns.column), std::tuple(2, 1, 7)) << "Sunday";
    }
    QVector<GridCells> grids = filled(hrdow, "1");
    // An empty cell is reported as no number rather than as one that does not fit, also in a
    // packed kind.
    grids[0][1][24] = "";
    const FactorColumns weekday = factorColumns(hrdow, grids);
    EXPECT_EQ(weekday.error, "'' is not a valid floating point value");
    EXPECT_EQ(std::tuple(weekday.page, weekday.row, weekday.column), std::tuple(0, 1, 24));
    QVector<GridCells> season = filled(*kindLayoutOf("SEASON"), "12.5");
    // The limit of 9.99 belongs to the packed strings only. SEASON stores each factor in a numeric
    // column of its own, so 12.5 passes.
    EXPECT_EQ(factorColumns(*kindLayoutOf("SEASON"), season).values["QFACT1"].toDouble(), 12.5)
        << "numeric factors have room";
    // An empty column would be written as a factor of 0.
    season[0][4][1] = "";
    const FactorColumns numeric = factorColumns(*kindLayoutOf("SEASON"), season);
    EXPECT_TRUE(numeric.values.isEmpty());
    EXPECT_EQ(numeric.error, "'' is not a valid floating point value");
    // Row 4 is the last season; the three valid factors above it are withheld as well.
    EXPECT_EQ(std::tuple(numeric.page, numeric.row, numeric.column), std::tuple(0, 4, 1));
}

TEST(EmissionFactorEditorCore, CellCheck)
{
    // The two flags separate the outcomes: text that is no number sets movesOn, and a number that
    // does not fit a packed cell sets isRefused. A large value in an unpacked cell gives a message
    // but sets neither flag.
    struct Case { const char* text; bool isPacked; const char* message; bool movesOn, isRefused; };
    const Case kCases[] = {
        {"1.5", true, "", false, false},
        {"-3", false, "", false, false},
        {"10", false, "", false, false},
        {"12", false, "Large value detected!", false, false},
        {"9.99", true, "", false, false},
        {"10", true, "'10' does not fit a day profile, which holds factors from 0 to 9.99 with at most "
                    "two decimals. Please re-enter value!", false, true},
        {"1.234", true, "'1.234' does not fit a day profile, which holds factors from 0 to 9.99 with at "
                        "most two decimals. Please re-enter value!", false, true},
        {"1.234", false, "", false, false},
        {"abc", false, "'abc' is not a valid floating point value. Please re-enter value!", true, false},
        {"", true, "'' is not a valid floating point value. Please re-enter value!", true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // The same text can pass or fail depending on isPacked: 10 and 1.234 are accepted for a
        // numeric column and refused for a day string.
        const CellCheck check = checkFactorCell(c.text, c.isPacked);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.movesOn, c.movesOn);
        EXPECT_EQ(check.isRefused, c.isRefused);
    }
}

TEST(EmissionFactorEditorCore, GridsGoToCsvAndBack)
{
    // The blanks that pad the run id are left out of the file name.
    EXPECT_EQ(factorCsvName("   12", "weekday"), "run12weekday.csv");
    const GridCells season = factorGrids(*kindLayoutOf("SEASON"), {})[0];
    const QByteArray text = factorCsvText(season);
    // The header and the labels are written too, with CRLF after each line including the last.
    EXPECT_EQ(text, "SEASON,ALL HRS\r\nWINTER,1.00\r\nSPRING,1.00\r\nSUMMER,1.00\r\nFALL,1.00\r\n");
    QString error;
    // Reading the written text must give the same grid, labels included, so the line end after
    // FALL must not add an empty row.
    EXPECT_EQ(parseFactorCsv(text, false, error), season);
    // A field with a comma or a quote is put in quotes and its inner quotes are doubled; plain
    // fields stay bare.
    EXPECT_EQ(factorCsvText({{"a,b", "say \"hi\""}, {"x", "2"}}),
              "\"a,b\",\"say \"\"hi\"\"\"\r\nx,2\r\n");
    // Lines ending in a bare LF are read as well, although the writer uses CRLF.
    const auto quoted = parseFactorCsv("\"a,b\",\"say \"\"hi\"\"\"\nx,2\n", false, error);
    ASSERT_TRUE(quoted);
    EXPECT_EQ(*quoted, (GridCells{{"a,b", "say \"hi\""}, {"x", "2"}}));
    // The comma at the end of the header makes three fields, and the shorter lines are filled up
    // to that width. An empty field is no error here; factorColumns refuses it when the grid is
    // saved.
    const auto ragged = parseFactorCsv("MONTH,ALL HRS,\nJAN,1\nFEB\n", false, error);
    ASSERT_TRUE(ragged) << error.toStdString();
    EXPECT_EQ(*ragged, (GridCells{{"MONTH", "ALL HRS", ""}, {"JAN", "1", ""}, {"FEB", "", ""}}))
        << "three lines give three rows; missing fields are empty";

    // Positions in these messages count from 1 and include the header line and the label field, as
    // a text editor or spreadsheet would show them.
    struct Bad { const char* text; bool isPacked; const char* error; };
    const Bad kBad[] = {
        {"HOUR,1\nALL,x1\n", false, "'x1' is not a valid floating point value (line 2, field 2)"},
        {"HOUR,1,2\n,1,10\n", true, "'10' does not fit a day profile, which holds factors from "
                                    "0 to 9.99 with at most two decimals (line 2, field 3)"},
        {"HOUR,1,2\n,1,0.125\n", true, "'0.125' does not fit a day profile, which holds factors from "
                                       "0 to 9.99 with at most two decimals (line 2, field 3)"},
    };
    for (const Bad& b : kBad) {
        SCOPED_TRACE(b.text);
        // A refused text yields no grid at all, and the reason comes back through the last
        // argument.
        EXPECT_FALSE(parseFactorCsv(b.text, b.isPacked, error));
        EXPECT_EQ(error, b.error);
    }
}

TEST_F(FactorRowTest, SaveLoadRoundTripOfEveryKind)
{
    // All kinds are saved to the same source one after the other, so each save also has to cope
    // with the row the kind before it left.
    for (const QString& kind : kVariationKinds) {
        SCOPED_TRACE(kind.toStdString());
        const KindLayout layout = *kindLayoutOf(kind);
        QVector<GridCells> grids = filled(layout, "0.25");
        // The last cell differs from the filler, so a cell that is shifted or lost on the way
        // cannot go unnoticed.
        grids.last()[layout.rows - 1][layout.columns - 1] = "2.5";
        const FactorColumns columns = factorColumns(layout, grids);
        ASSERT_EQ(columns.error, "");
        ASSERT_EQ(saveFactorRow(base->database(), key("A"), columns.values), "");
        QString error;
        const std::optional<FactorRow> row = readFactorRow(base->database(), key("A"), error);
        ASSERT_TRUE(row);
        const QVector<GridCells> shown = factorGrids(layout, row);
        // The text may be padded to a fixed width, as day factors are, so only the trimmed number
        // is compared.
        EXPECT_EQ(shown.last()[layout.rows - 1][layout.columns - 1].trimmed(), "2.50");
        EXPECT_EQ(shown[0][1][1].trimmed(), "0.25");

        // The input writer reads the same columns back into the same factors.
        EmissionFactorRow factors;
        // QFACT counts from 0 in both structures, so QFACT1 is element 0 and QFACT144 is element
        // 143.
        for (int n = 0; n < 144; ++n) {
            factors.QFACT[n] = row->QFACT[n].toDouble();
        }
        factors.QT = row->QT;
        QStringList lines;
        ASSERT_TRUE(EmissionFactorLines(lines, "A", kind, factors, error)) << error.toStdString();
        // The filler 0.25 does not contain the text 2.5, so a filler cell cannot satisfy this
        // check in place of the last one.
        EXPECT_TRUE(lines.join('\n').contains("2.5")) << lines.join('\n').toStdString();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM srchour").toInt(), 1) << "one row per source";
}

// A single factor with more than two decimals (an imported one) is shown whole and in fixed
// notation (1E-7 showed "1.0E-007"), so saving the grid unchanged keeps it.
TEST_F(FactorRowTest, SingleFactorsKeepEveryDigitThroughTheGrid)
{
    const KindLayout layout = *kindLayoutOf("SEASON");
    // Each entry gives the typed text, the number it must keep and the text shown: 2 is filled up
    // to two decimals, while 1e-7 is written out with all seven.
    for (const auto& [typed, factor, text] : {std::tuple{"0.555", 0.555, "0.555"}, std::tuple{"1e-7", 1e-7, "0.0000001"},
                                              std::tuple{"2", 2.0, "2.00"}}) {
        SCOPED_TRACE(typed);
        QVector<GridCells> grids = filled(layout, typed);
        ASSERT_EQ(saveFactorRow(base->database(), key("A"), factorColumns(layout, grids).values), "");
        QString error;
        const std::optional<FactorRow> row = readFactorRow(base->database(), key("A"), error);
        ASSERT_TRUE(row);
        const QVector<GridCells> shown = factorGrids(layout, row);
        EXPECT_EQ(shown[0][1][1].trimmed(), text);
        // Saves the text as shown, not as typed. A rounded display would therefore change the
        // stored number, which the next line compares exactly.
        ASSERT_EQ(saveFactorRow(base->database(), key("A"), factorColumns(layout, shown).values), "");
        EXPECT_EQ(readFactorRow(base->database(), key("A"), error)->QFACT[0].toDouble(), factor);
    }
}

TEST_F(FactorRowTest, ASourceWithoutRowGetsOneAndShowsFactorOne)
{
    QString error;
    // A missing row is not an error: the result is empty and so is the message. Callers need both
    // to tell it from a failed read.
    EXPECT_FALSE(readFactorRow(base->database(), key("A"), error));
    EXPECT_EQ(error, "");
    ASSERT_EQ(ensureFactorRow(base->database(), key("A")), "");
    // A second call must find the row of the first and add none, as the count at the end confirms.
    ASSERT_EQ(ensureFactorRow(base->database(), key("A")), "");
    const std::optional<FactorRow> row = readFactorRow(base->database(), key("A"), error);
    ASSERT_TRUE(row);
    // With no row at all the grid would show 1.00 here. Once a row exists its columns count, even
    // when they are empty.
    EXPECT_EQ(factorGrids(*kindLayoutOf("MONTH"), row)[0][5][1], "")
        << "a stored row with an empty column shows no factor";
    EXPECT_EQ(value("SELECT COUNT(*) FROM srchour").toInt(), 1);
}

// A value the source's row does not hold (NULL, '', blanks, a day string short of it) shows
// empty and a text that is no number as it is, never as a factor nobody typed; a save of the
// grid as shown refuses it, so nothing is stored that was not typed.
TEST_F(FactorRowTest, StoredEmptiesShowEmptyAndASaveOfThemIsRefused)
{
    // The row is inserted directly because factorColumns refuses empty factors and could not
    // produce it.
    QSqlQuery query(base->database());
    ASSERT_TRUE(query.exec(QString("INSERT INTO srchour (RUNSRCID, QFACT1, QFACT2, QFACT3, QFACT4, QT1, QT2) "
                                   "VALUES (%1, '', NULL, ' ', 0.5, '', ' 50')").arg(key("A"))));
    QString error;
    const std::optional<FactorRow> row = readFactorRow(base->database(), key("A"), error);
    ASSERT_TRUE(row);
    const KindLayout season = *kindLayoutOf("SEASON");
    const GridCells seasons = factorGrids(season, row)[0];
    EXPECT_EQ((QStringList{seasons[1][1], seasons[2][1], seasons[3][1], seasons[4][1]}),
              (QStringList{"", "", "", "0.50"}));
    // The grid goes back exactly as shown. Three cells are empty, and the first of them, row 1, is
    // the one reported.
    const FactorColumns seasonSave = factorColumns(season, {seasons});
    EXPECT_EQ(seasonSave.error, "'' is not a valid floating point value");
    EXPECT_EQ(seasonSave.row, 1);

    const KindLayout days = *kindLayoutOf("HRDOW");
    const QVector<GridCells> daily = factorGrids(days, row);
    EXPECT_EQ(daily[0][1][1], "") << "a day string stored empty";
    // QT2 holds three characters, so only hour 1 has a factor and hour 2 lies past the end.
    EXPECT_EQ(daily[1][1][1] + "|" + daily[1][1][2], " 0.50|") << "a day string short of its factors";
    EXPECT_FALSE(factorColumns(days, daily).error.isEmpty());
}

TEST_F(FactorRowTest, ApplyProfileReplacesTheTargetsRowsOnly)
{
    // The targets cover four cases: A is the profile's own source, B has two rows, C has none and
    // MISSING is not a source of the run.
    QSqlQuery query(base->database());
    ASSERT_TRUE(query.exec(QString("INSERT INTO srchour (RUNSRCID, QFACT1, QT7) VALUES (%1, 0.5, "
                                   "'100')").arg(key("A"))));
    ASSERT_TRUE(query.exec(QString("INSERT INTO srchour (RUNSRCID, QFACT1) VALUES (%1, 9)")
                               .arg(key("B"))));
    // A second row for B shows that all old rows of a target are removed, not just one
    // overwritten.
    ASSERT_TRUE(query.exec(QString("INSERT INTO srchour (RUNSRCID, QFACT1) VALUES (%1, 8)")
                               .arg(key("B"))));
    // A is among its own targets, so its profile must survive the replacing of its row.
    const QStringList failures =
        applyProfile(base->database(), "    1", "A", {"A", "B", "C", "MISSING"});
    EXPECT_EQ(failures, QStringList{"Source MISSING is not in the run"});
    for (const char* id : {"A", "B", "C"}) {
        SCOPED_TRACE(id);
        // The count is joined to the values, so one text proves both that a single row is left and
        // that it carries A's factors, the numeric and the packed one.
        EXPECT_EQ(value(QString("SELECT COUNT(*) || ':' || QFACT1 || ':' || QT7 FROM srchour "
                                "WHERE RUNSRCID = %1").arg(key(id)))
                      .toString(),
                  "1:0.5:100");
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM srchour").toInt(), 3);
}
