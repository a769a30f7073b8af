/*
 * Exercises the background editor's logic without its window. LoadBackgroundSector reads the
 * stored rows of one sector into a ValueBuffer, keywordGrid lays that buffer out as the grids of a
 * keyword, and SaveBackgroundGrids writes edited grids back, returning a list of refusals that is
 * empty on success. Grids are numbered from 1 but kept in an array from 0, so grid 3 is slot 2. A
 * row's key is (sector - 1) * 20 + period. Later tests follow saved values into the run's input
 * file and through CSV export and import.
 */
#include "background/backgroundeditor_core.h"

#include "../aermodinput/runinputfixture.h"
#include "backgroundfixture.h"
#include "aermodinput/aermodlines.h"
#include "aermodinput/inputrefusals.h"
#include "aermodinput/runinputtables.h"
#include "common/numbertext.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const BackgroundRows kRows{"P1", "SO2"};
// These are the prefixes of the value columns, so Thursday must stay "THR". "MON" also serves the
// keywords without day types, which means that grid 1 and the Monday grid use the same columns.
const QStringList kSevenDays = {"MON", "TUE", "WED", "THR", "FRI", "SAT", "SUN"};
const QStringList kDayTypes = {"WKD", "SAT", "SUN"};

QVector<int> range(int first, int last)
{
    QVector<int> values;
    for (int n = first; n <= last; ++n) {
        values << n;
    }
    return values;
}

// What a keyword must lay out and store. The grids stand in the same order as the prefixes, so
// grid 5 goes with MON and grid 3 with SAT. Periods are 1 to 12 for months, 13 to 16 for seasons,
// 17 for the whole year and 18 for wind speeds.
struct KeywordCase
{
    const char* keyword;
    QVector<int> grids;
    int rows; // title row included
    int columns;
    QVector<int> periods;
    QStringList prefixes;
    // Number of value columns per prefix: MON1 alone for ANNUAL, MON1 to MON6 for the six speeds
    // of WSPEED.
    int hours;
};

// In general there is a row per period plus the title, and a column per hour plus the label:
// SEASHR has 4 + 1 rows and 24 + 1 columns. WSPEED is the exception, as its six values of one
// period stand below each other.
const KeywordCase kKeywords[] = {
    {"ANNUAL", {1}, 2, 2, {17}, {"MON"}, 1},
    {"SEASON", {1}, 5, 2, range(13, 16), {"MON"}, 1},
    {"MONTH", {1}, 13, 2, range(1, 12), {"MON"}, 1},
    {"HROFDY", {1}, 2, 25, {17}, {"MON"}, 24},
    {"WSPEED", {1}, 7, 2, {18}, {"MON"}, 6},
    {"SEASHR", {1}, 5, 25, range(13, 16), {"MON"}, 24},
    {"HRDOW", {2, 3, 4}, 2, 25, {17}, kDayTypes, 24},
    {"HRDOW7", {5, 6, 7, 8, 9, 3, 4}, 2, 25, {17}, kSevenDays, 24},
    {"SHRDOW", {2, 3, 4}, 5, 25, range(13, 16), kDayTypes, 24},
    {"SHRDOW7", {5, 6, 7, 8, 9, 3, 4}, 5, 25, range(13, 16), kSevenDays, 24},
    {"MHRDOW", {2, 3, 4}, 13, 25, range(1, 12), kDayTypes, 24},
    {"MHRDOW7", {5, 6, 7, 8, 9, 3, 4}, 13, 25, range(1, 12), kSevenDays, 24},
};

// The keyword's grids with every value cell set to a number of its own.
std::array<StringGrid, kDayGridCount> filledGrids(const KeywordLayout& layout,
                                                  const ValueBuffer& buffer)
{
    std::array<StringGrid, kDayGridCount> grids;
    for (int number : layout.grids) {
        StringGrid grid = keywordGrid(layout, number, buffer);
        // Starts at 1 in both directions, so the title row and the label column keep their texts.
        for (int row = 1; row < grid.size(); ++row) {
            for (int column = 1; column < grid[row].size(); ++column) {
                // Grid 3, row 5, column 3 gets 30503.25. QString::number keeps six significant
                // digits by default, so one decimal is left of it; the cells still differ, because
                // grid, row and column are all in the whole part.
                grid[row][column] = QString::number(number * 10000 + row * 100 + column + 0.25);
            }
        }
        // Slots of grids that the keyword doesn't use stay empty.
        grids[std::size_t(number - 1)] = grid;
    }
    return grids;
}

} // namespace

TEST(BackgroundEditorCore, EveryKeywordLaysOutItsGridsAndSavesExactlyItsColumns)
{
    for (const KeywordCase& c : kKeywords) {
        SCOPED_TRACE(c.keyword);
        // A new database for each keyword, since the check of the filled columns below would also
        // see what an earlier keyword had stored.
        BackgroundFixture fixture;
        const QSqlDatabase db = fixture.runbase->database();
        ValueBuffer buffer;
        ASSERT_EQ(LoadBackgroundSector(db, kRows, 2, buffer), "");
        const std::optional<KeywordLayout> layout = keywordLayout(c.keyword);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->grids, c.grids);
        for (int number : c.grids) {
            const StringGrid grid = keywordGrid(*layout, number, buffer);
            EXPECT_EQ(grid.size(), c.rows);
            EXPECT_EQ(grid[1].size(), c.columns);
            EXPECT_EQ(grid[1][1], "0.00") << "nothing stored: an empty entry";
        }

        const std::array<StringGrid, kDayGridCount> grids = filledGrids(*layout, buffer);
        EXPECT_EQ(SaveBackgroundGrids(db, kRows, c.keyword, 2, grids), QStringList());

        // The rows of the keyword's periods, made by the save.
        std::map<int, std::set<QString>> expected;
        for (int period : c.periods) {
            for (const QString& prefix : c.prefixes) {
                for (int hour = 1; hour <= c.hours; ++hour) {
                    // Sector 2 adds 20 to the period: its January is 21 and its whole year 37.
                    expected[20 + period].insert(prefix + QString::number(hour));
                }
            }
        }
        // Compares the complete map, so a column filled beyond the keyword's own fails as much as
        // a missing one.
        EXPECT_EQ(fixture.filledColumns("SO2"), expected);

        ValueBuffer reloaded;
        ASSERT_EQ(LoadBackgroundSector(db, kRows, 2, reloaded), "");
        for (int number : c.grids) {
            StringGrid saved = grids[std::size_t(number - 1)];
            for (int row = 1; row < saved.size(); ++row) {
                for (int column = 1; column < saved[row].size(); ++column) {
                    // The grid shows stored values in eight characters with three decimals, while
                    // the saved texts were plain numbers; they are brought to that form before the
                    // comparison.
                    saved[row][column] = FormatFloat(saved[row][column].toDouble(), 'f', 8, 3);
                }
            }
            EXPECT_EQ(keywordGrid(*layout, number, reloaded), saved) << "grid " << number;
        }
    }
}

TEST(BackgroundEditorCore, LoadingShowsWhatIsStoredAndCreatesNoRow)
{
    // Key 57 is 2 * 20 + 17, the whole year of sector 3.
    BackgroundFixture fixture;
    fixture.exec("insert into plant.bckval (PLANT_ID, CHEM, QFLAG, MON, MON1, MON7)"
                 " values ('P1', 'SO2', 'HROFDY', 57, 12.5, 1234.5)");
    ValueBuffer buffer;
    ASSERT_EQ(LoadBackgroundSector(fixture.runbase->database(), kRows, 3, buffer), "");
    QSqlQuery query(fixture.runbase->database());
    // Counts the rows after the load, to show that reading a sector with one stored row adds none
    // for its other periods.
    ASSERT_TRUE(query.exec("select MON, QFLAG, count(*) from plant.bckval group by MON, QFLAG"));
    QStringList keys;
    while (query.next()) {
        keys << query.value(0).toString() + ":" + query.value(1).toString() + ":"
                    + query.value(2).toString();
    }
    EXPECT_EQ(keys, QStringList{"57:HROFDY:1"}) << "a row of empty values would be written as 0";

    const StringGrid grid = keywordGrid(*keywordLayout("HROFDY"), 1, buffer);
    EXPECT_EQ(grid[0].mid(0, 3), QStringList({"HOUR", "    1", "    2"}));
    EXPECT_EQ(grid[1][0], "ALL PER");
    EXPECT_EQ(grid[1][1], "  12.500");
    EXPECT_EQ(grid[1][7], "1234.500");
    EXPECT_EQ(grid[1][2], "0.00") << "a NULL column of a stored row is an empty entry, not a stored 0";
    // The buffer isn't tied to the QFLAG of the stored row: ANNUAL and HROFDY both take hour 1 of
    // period 17, so both show 12.5.
    EXPECT_EQ(keywordGrid(*keywordLayout("ANNUAL"), 1, buffer)[1], QStringList({"ANNUAL", "  12.500"}));
    EXPECT_EQ(keywordGrid(*keywordLayout("MONTH"), 1, buffer)[2], QStringList({"FEB", "0.00"})) << "an empty entry";
}

// An HRDOW row with SAT1 NULL: the Saturday grid showed "   0.000" there, like a stored 0,
// while Create Input File found the value missing. It shows "0.00", the text of an entry with
// no value, in the grid and its export; a Save stores what the grid shows, 0, which Create
// Input File then writes. A stored value keeps every digit in the grid, so a Save of the
// grid as loaded never rounds it to three decimals.
TEST(BackgroundEditorCore, AnEmptyEntryOfAStoredRowShowsAsEmptyAndASaveStoresWhatIsShown)
{
    BackgroundFixture fixture;
    const QSqlDatabase db = fixture.runbase->database();
    QStringList values;
    for (const QString& day : kDayTypes) {
        for (int hour = 1; hour <= kHoursPerDay; ++hour) {
            values << day + QString::number(hour) + " = 5";
        }
    }
    fixture.exec("insert into plant.bckval (PLANT_ID, CHEM, QFLAG, MON) values ('P1', 'SO2', 'HRDOW', 17)");
    // SAT1 and SUN2 appear twice in this update. SQLite uses the last assignment of a column, so
    // the exceptions must stay behind the joined list.
    fixture.exec("update plant.bckval set " + values.join(", ") + ", SAT1 = NULL, SUN2 = 12.3456");
    // Takes the path of Create Input File: it reads sector 1 from the database, appends the
    // BACKGRND lines to the list and returns the refusal, which is empty when the values are
    // complete.
    const auto inputFile = [&db](QStringList& lines) {
        BackgroundSector periods;
        EXPECT_TRUE(RunInputTables(db).backgroundSector("P1", "SO2", 1, periods));
        BackgroundValueLines(lines, "   BACKGRND", "HRDOW", periods);
        return backgroundSectorRefusal("SO2", 1, "HRDOW", periods).refusal;
    };
    QStringList lines;
    EXPECT_EQ(inputFile(lines), "the plant base holds no HRDOW value for the year");

    ValueBuffer buffer;
    ASSERT_EQ(LoadBackgroundSector(db, kRows, 1, buffer), "");
    const KeywordLayout layout = *keywordLayout("HRDOW");
    std::array<StringGrid, kDayGridCount> grids;
    for (int number : layout.grids) {
        grids[std::size_t(number - 1)] = keywordGrid(layout, number, buffer);
    }
    // Slot 2 is grid 3, Saturday; slot 3, used below, is Sunday.
    const StringGrid& saturday = grids[2];
    EXPECT_EQ(saturday[1].mid(1, 2), QStringList({"0.00", "   5.000"}));
    EXPECT_TRUE(gridCsvLine(saturday[1]).startsWith(",0.00,   5.000,")) << "the export writes what the grid shows";
    // Four decimals are kept, so the text still fits eight characters without losing a digit.
    EXPECT_EQ(grids[3][1][2], " 12.3456");

    ASSERT_EQ(SaveBackgroundGrids(db, kRows, "HRDOW", 1, grids), QStringList());
    ASSERT_EQ(LoadBackgroundSector(db, kRows, 1, buffer), "");
    EXPECT_EQ(keywordGrid(layout, 3, buffer)[1][1], "   0.000") << "stored as shown";
    EXPECT_EQ(keywordGrid(layout, 4, buffer)[1][2], " 12.3456") << "not rounded by the save";
    // The helper appends, so the lines of the first, refused attempt have to go before the new
    // ones are counted.
    lines.clear();
    EXPECT_EQ(inputFile(lines), "");
    // Saturday's first line begins with hour 1, now 0; the other lines begin with 5, so exactly
    // one matches.
    const QStringList saturdayLines = lines.filter(QRegularExpression("^   BACKGRND HRDOW +0\\.000 "));
    EXPECT_EQ(saturdayLines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(" 12.3456 ").size(), 1) << lines.join('\n').toStdString();
}

TEST(BackgroundEditorCore, ANewSectorShowsItsEmptyEntries)
{
    BackgroundFixture fixture;
    const QSqlDatabase db = fixture.runbase->database();
    fixture.exec("insert into plant.bckval (PLANT_ID, CHEM, MON, MON1) values ('P1', 'SO2', 17, 4)");
    ValueBuffer buffer;
    ASSERT_EQ(LoadBackgroundSector(db, kRows, 1, buffer), "");
    EXPECT_EQ(keywordGrid(*keywordLayout("ANNUAL"), 1, buffer)[1][1], "   4.000");
    // Loads into the same buffer again: the 4 of sector 1 must be gone, because sector 2 looks for
    // key 37 and finds no row.
    ASSERT_EQ(LoadBackgroundSector(db, kRows, 2, buffer), "");
    EXPECT_EQ(keywordGrid(*keywordLayout("ANNUAL"), 1, buffer)[1][1], "0.00");
}

TEST(BackgroundEditorCore, WorkedCellsOfTheLayout)
{
    ValueBuffer buffer;
    // The arguments are period, day and hour. Day 0 stands for all days and for Monday, day 5 is
    // Saturday. No database is needed, as the layout works on the buffer alone.
    buffer.entry(17, 0, 7) = "   7.000";
    buffer.entry(2, 5, 3) = "   3.000";
    buffer.entry(18, 0, 6) = "   6.000";
    EXPECT_EQ(keywordGrid(*keywordLayout("HROFDY"), 1, buffer)[1][7], "   7.000");
    // Grid 3 is Saturday and row 2 is February, so the entry of period 2, day 5, hour 3 appears in
    // cell [2][3].
    EXPECT_EQ(keywordGrid(*keywordLayout("MHRDOW"), 3, buffer)[2][3], "   3.000");
    const StringGrid speeds = keywordGrid(*keywordLayout("WSPEED"), 1, buffer);
    EXPECT_EQ(speeds[0], QStringList({"SPEED", "ALL PERIODS"}));
    EXPECT_EQ(speeds[6], QStringList({"    6", "   6.000"}));
    const StringGrid weekday = keywordGrid(*keywordLayout("HRDOW"), 2, buffer);
    // The single row of HRDOW has no label, which is why refusals call it "row 1".
    EXPECT_EQ(weekday[1][0], "");
    EXPECT_EQ(keywordGrid(*keywordLayout("SHRDOW7"), 8, buffer)[4][0], "FALL");
    // Keywords are matched with their case; an unknown or empty one has no layout.
    EXPECT_FALSE(keywordLayout("hrdow"));
    EXPECT_FALSE(keywordLayout(""));
}

// A refused row or cell in any grid refuses the whole Save: no grid is stored, not even one
// written before the refusal was met (the Weekday grid of an HRDOW key is written before its
// Saturday one), and each refusal is named.
TEST(BackgroundEditorCore, ARefusedRowOrCellStoresNoGridAndNamesIt)
{
    struct Case
    {
        const char* keyword;
        const char* trigger; // condition of the refused update
        int badGrid;         // grid index of the bad cell: row 5 hour 3 (month rows) or row 1
        const char* badCell; // else nothing
        QStringList messages;
    };
    const Case cases[] = {
        {"MONTH", "NEW.MON = 7", 0, nullptr, {"All Days, JUL: Error saving to Plant Base: injected"}},
        {"MHRDOW", "NEW.MON = 5 and NEW.WKD1 is not OLD.WKD1", 0, nullptr,
         {"Weekday, MAY: Error saving to Plant Base: injected"}},
        {"MHRDOW", nullptr, 1, "abc",
         {"Weekday, MAY, HOUR 3: Error saving to Plant Base: 'abc' is not a valid floating point value"}},
        {"HRDOW", nullptr, 1, "1 --",
         {"Weekday, row 1, HOUR 3: Error saving to Plant Base: '1 --' is not a valid floating point value"}},
        {"HRDOW", nullptr, 1, "",
         {"Weekday, row 1, HOUR 3: Error saving to Plant Base: '' is not a valid floating point value"}},
        {"HRDOW", nullptr, 2, "",
         {"Saturday, row 1, HOUR 3: Error saving to Plant Base: '' is not a valid floating point value"}},
        // AERMOD's BACKGRND refuses a negative value (E209).
        {"HRDOW", nullptr, 1, "-0.5", {"Weekday, row 1, HOUR 3: Error saving to Plant Base: '-0.5' is negative"}},
        {"SHRDOW7", "1", 0, nullptr, QStringList(7, "Monday, WINTER: Error saving to Plant Base: injected")},
    };
    for (const Case& c : cases) {
        // A case must set a trigger or a bad cell, since the trace text is built from whichever is
        // there.
        SCOPED_TRACE(std::string(c.keyword) + " " + (c.trigger ? c.trigger : c.badCell));
        BackgroundFixture fixture;
        const QSqlDatabase db = fixture.runbase->database();
        // All 18 periods of sector 1 get a row beforehand, so the save updates instead of
        // inserting, and the update trigger can fire.
        for (int key = 1; key <= 18; ++key) {
            fixture.exec(QString("insert into plant.bckval (PLANT_ID, CHEM, QFLAG, MON) values "
                                 "('P1', 'SO2', '%1', %2)").arg(c.keyword).arg(key));
        }
        fixture.exec("update plant.bckval set MON1 = 5, WKD1 = 5, WKD24 = 5");
        ValueBuffer buffer;
        ASSERT_EQ(LoadBackgroundSector(db, kRows, 1, buffer), "");
        const KeywordLayout layout = *keywordLayout(c.keyword);
        // The trigger has to come after the update that seeds the values, or it would refuse that
        // one too. In SQLite, abort undoes the failed statement and keeps earlier ones of the
        // transaction, so the rows saved before it must be rolled back by the save itself.
        if (c.trigger) {
            fixture.exec(QString("create trigger plant.refuse before update on bckval when %1"
                                 " begin select raise(abort, 'injected'); end")
                             .arg(c.trigger));
        }
        std::array<StringGrid, kDayGridCount> grids = filledGrids(layout, buffer);
        if (c.badCell) {
            StringGrid& bad = grids[std::size_t(c.badGrid)];
            // Column 3 is hour 3. The month keywords have 13 rows and get the bad cell in row 5,
            // May; HRDOW has two rows and gets it in row 1.
            bad[bad.size() > 5 ? 5 : 1][3] = c.badCell;
        }
        const QStringList before = fixture.tableText();
        QStringList messages = SaveBackgroundGrids(db, kRows, c.keyword, 1, grids);
        if (QString(c.keyword) == "SHRDOW7") {
            // The seven messages differ in the name of the day, so all are turned into Monday to
            // match the repeated expected text.
            for (int i = 0; i < messages.size(); ++i) {
                messages[i].replace(QRegularExpression("^\\w+day,"), "Monday,");
            }
        }
        EXPECT_EQ(messages, c.messages);
        // Compares the whole table with its state before the save, including grids that had no
        // fault of their own.
        EXPECT_EQ(fixture.tableText(), before);
    }
}

TEST(BackgroundEditorCore, PlantAndChemicalWithQuotesAreBoundValues)
{
    BackgroundFixture fixture;
    // The doubled quote is the SQL spelling of P'1. The rows struct below takes the plain text, so
    // the code under test has to bind it.
    fixture.exec("insert into plant.plant (ID) values ('P''1')");
    const BackgroundRows rows{"P'1", "NH'3"};
    ValueBuffer buffer;
    const QSqlDatabase db = fixture.runbase->database();
    ASSERT_EQ(LoadBackgroundSector(db, rows, 1, buffer), "");
    std::array<StringGrid, kDayGridCount> grids;
    // Filled by hand, to show that a leading blank and an exponent are accepted as a number.
    grids[0] = {{"ANNUAL", "ALL HRS"}, {"ANNUAL", " 1.5E-3"}};
    EXPECT_EQ(SaveBackgroundGrids(db, rows, "ANNUAL", 1, grids), QStringList());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("select MON1 from plant.bckval where PLANT_ID = 'P''1' and MON = 17"));
    ASSERT_TRUE(query.next());
    EXPECT_DOUBLE_EQ(query.value(0).toDouble(), 0.0015);
    // Nothing may land under another chemical.
    EXPECT_EQ(fixture.filledColumns("SO2"), (std::map<int, std::set<QString>>()));
}

TEST(BackgroundEditorCore, SectorBoundsAndRanges)
{
    struct Case
    {
        const char* bounds;
        int count;
        int sector;
        const char* shown;
    };
    // A sector runs from its bound to the next one, and the last closes with the first. A first
    // bound written as "0" is then shown as 360, but "0.0" is kept as typed. A list shorter than
    // the count leaves part of the range blank, and an empty list covers the full circle.
    const Case cases[] = {
        {"0 90 180 270", 4, 1, "0-90"},      {"0 90 180 270", 4, 4, "270-360"},
        {"45 135 225 315", 4, 4, "315-45"},  {"0.0 90 180 270", 4, 4, "270-0.0"},
        {"0 90 180", 4, 4, "360-"},          {"0 90", 4, 4, "-"},
        {"", 0, 1, "0 - 360"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bounds);
        EXPECT_EQ(SectorRangeText(SectorBoundsList(c.bounds), c.sector, c.count), c.shown);
    }
    // The blanks of the padded run id don't get into the file name.
    EXPECT_EQ(backgroundGridFileName("    7", "weekday", 2), "run7weekday_2.csv");
}

TEST(BackgroundEditorCore, ImportedLinesReplaceTheGridOrChangeNothing)
{
    // Larger than most of the imported texts and filled with "x", so the size shows whether the
    // grid was replaced or left alone.
    const StringGrid design(13, QStringList(25, "x"));
    struct Case
    {
        const char* name;
        QStringList lines;
        int rows;
        int columns;
        QString error;
    };
    QStringList wide;
    for (int line = 0; line < 3; ++line) {
        wide << QStringList(25, "1").join(',');
    }
    // On success the grid takes the number of lines and the number of fields in the first line:
    // "a,b," has three, the last one empty. On an error it keeps its 13 by 25. The quoted "1,5" is
    // one field, so it is refused as a number and not split in two.
    const Case cases[] = {
        {"three lines of 25 fields", wide, 3, 25, ""},
        {"empty file", {}, 1, 2, ""},
        {"bad value", {"HOUR,1", "JAN,\"1,5\""}, 13, 25,
         "line 2, field 2: '1,5' is not a valid floating point value"},
        {"empty value: an empty entry", {"a,b,", "c,1,"}, 2, 3, ""},
        {"negative value", {"HOUR,1", "JAN,0", "FEB,-1"}, 13, 25, "line 3, field 2: '-1' is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringGrid grid = design;
        EXPECT_EQ(importGridLines(c.lines, 1, grid), c.error);
        EXPECT_EQ(grid.size(), c.rows);
        EXPECT_EQ(grid[0].size(), c.columns);
    }
    StringGrid grid = design;
    // The title line sets three columns, but the second line has two fields, so the last cell of
    // that row keeps its former "x".
    ASSERT_EQ(importGridLines({"a,b,", "JAN,2"}, 1, grid), "");
    EXPECT_EQ(grid[0], QStringList({"a", "b", ""}));
    EXPECT_EQ(grid[1], QStringList({"JAN", "2", "x"})); // beyond the line's fields: kept
}

// A sector with nothing stored shows its entries as "0.00": the grid exported reads back
// unchanged and saves as it is, where empty cells stopped both. An older export's empty
// value field reads as that empty entry.
TEST(BackgroundEditorCore, AnExportedGridOfEmptyEntriesReadsBackAndSaves)
{
    BackgroundFixture fixture;
    const QSqlDatabase db = fixture.runbase->database();
    ValueBuffer buffer;
    ASSERT_EQ(LoadBackgroundSector(db, kRows, 1, buffer), "");
    const KeywordLayout layout = *keywordLayout("SEASHR");
    const StringGrid shown = keywordGrid(layout, 1, buffer);
    EXPECT_EQ(shown[2].mid(0, 3), QStringList({"SPRING", "0.00", "0.00"}));
    QStringList exported;
    for (const QStringList& row : shown) {
        exported << gridCsvLine(row);
    }
    // Starts with 25 rows although SEASHR has five, so the comparison below also proves that the
    // import shortens the grid.
    StringGrid read(25, QStringList(25, "x"));
    ASSERT_EQ(importGridLines(exported, 1, read), "");
    EXPECT_EQ(read, shown);
    std::array<StringGrid, kDayGridCount> grids;
    grids[0] = read;
    EXPECT_EQ(SaveBackgroundGrids(db, kRows, "SEASHR", 1, grids), QStringList());

    exported[2].replace("SPRING,0.00,", "SPRING,,");
    ASSERT_EQ(importGridLines(exported, 1, read), "");
    EXPECT_EQ(read, shown);
    EXPECT_EQ(backgroundCellName(shown, 2, 5), "SPRING, HOUR 5");
    EXPECT_EQ(backgroundCellName(keywordGrid(*keywordLayout("WSPEED"), 1, buffer), 3, 1), "SPEED 3, ALL PERIODS");
}

TEST(BackgroundEditorCore, SavedValuesReachTheInputFileOfTheRun)
{
    struct Case
    {
        Columns cotab;
        const char* keyword;
        const char* pollutant;
        const char* chemical;
        int sectors;
        const char* from; // the lines from the one that starts with from
        const char* to;   // to the one that starts with to
        std::string expected;
    };
    // The second case has a pollutant other than its stored chemical: the run is for NO2, the
    // values are those of O3, and they come out as O3VALUES instead of BACKGRND lines.
    const Case cases[] = {
        {{{"BKGFLAG", "SEASON"}, {"BGSECTORS", 2}, {"BGSECTVALS", "0 180"}}, "SEASON", "SO2", "SO2", 2,
         "   BGSECTOR", "   SRCGROUP",
         "   BGSECTOR 0 180\r\n"
         "   BACKGRND SECT1 SEASON    1.250   2.250   3.250   4.250\r\n"
         "   BACKGRND SECT2 SEASON    2.250   3.250   4.250   5.250\r\n"
         "   SRCGROUP ALL BACKGROUND\r\n"},
        // Weekdays, Saturdays, Sundays: twelve hours a line.
        {{{"MODELOOLM", 1}, {"O3FLAG", "HRDOW"}}, "HRDOW", "NO2", "O3", 1, "   O3VALUES", "   RUNORNOT",
         "   O3VALUES HRDOW   11.250  11.260  11.270  11.280  11.290  11.300  11.310  11.320  11.330  11.340  11.350  11.360\r\n"
         "   O3VALUES HRDOW   11.370  11.380  11.390  11.400  11.410  11.420  11.430  11.440  11.450  11.460  11.470  11.480\r\n"
         "   O3VALUES HRDOW   21.250  21.260  21.270  21.280  21.290  21.300  21.310  21.320  21.330  21.340  21.350  21.360\r\n"
         "   O3VALUES HRDOW   21.370  21.380  21.390  21.400  21.410  21.420  21.430  21.440  21.450  21.460  21.470  21.480\r\n"
         "   O3VALUES HRDOW   31.250  31.260  31.270  31.280  31.290  31.300  31.310  31.320  31.330  31.340  31.350  31.360\r\n"
         "   O3VALUES HRDOW   31.370  31.380  31.390  31.400  31.410  31.420  31.430  31.440  31.450  31.460  31.470  31.480\r\n"
         "   RUNORNOT NOT\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        RunFixture run;
        run.setCotab({{"PLANT", "P1"}, {"POLLUTID", c.pollutant}});
        // Adds the case's own columns to the plant and pollutant set just before; the run needs
        // both groups.
        run.setCotab(c.cotab);
        run.insert("plant.plant", {{"ID", "P1"}});
        const QSqlDatabase db = run.runbase->database();
        const BackgroundRows rows{"P1", c.chemical};
        const KeywordLayout layout = *keywordLayout(c.keyword);
        for (int sector = 1; sector <= c.sectors; ++sector) {
            // A new buffer per sector, so the grids of sector 2 don't start from those of sector
            // 1.
            ValueBuffer buffer;
            ASSERT_EQ(LoadBackgroundSector(db, rows, sector, buffer), "");
            std::array<StringGrid, kDayGridCount> grids;
            for (int number : layout.grids) {
                StringGrid grid = keywordGrid(layout, number, buffer);
                for (int row = 1; row < grid.size(); ++row) {
                    for (int column = 1; column < grid[row].size(); ++column) {
                        grid[row][column] =
                            QString::number((number - 1) * 10 + sector + row + column / 100.0 - 0.76);
                    }
                }
                grids[std::size_t(number - 1)] = grid;
            }
            ASSERT_EQ(SaveBackgroundGrids(db, rows, c.keyword, sector, grids), QStringList());
        }
        ASSERT_TRUE(run.write().isWritten);
        // The line that starts with the end text is part of the result, so the expected strings
        // finish with SRCGROUP and RUNORNOT.
        EXPECT_EQ(linesBetween(run.runFile(), c.from, c.to), c.expected);
    }
}

// A grid differs from what is stored only where Save would store another value: "0" typed
// over the "0.00" of no value saves the same 0.
TEST(BackgroundEditorCore, GridsDifferWhereTheirValuesDo)
{
    struct Case
    {
        const char* text;
        const char* other;
        bool isSame;
    };
    // Numbers are compared by value, whatever their blanks and decimals, and other texts as they
    // are. "abc" must not equal "0", though a failed conversion gives 0, and an empty text is not
    // the same as "0.00".
    const Case kCases[] = {{"0", "0.00", true},       {" 2.5", "   2.500", true}, {"WINTER", "WINTER", true},
                           {"0.5", "0.50001", false}, {"", "0.00", false},       {"abc", "0", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.text) + " | " + c.other);
        EXPECT_EQ(isSameCellValue(c.text, c.other), c.isSame);
        EXPECT_EQ(isSameGrid({{"SEASON", "ALL HRS"}, {"WINTER", c.text}}, {{"SEASON", "ALL HRS"}, {"WINTER", c.other}}),
                  c.isSame);
    }
    // Grids with different numbers of rows differ, even when the rows they share are equal.
    EXPECT_FALSE(isSameGrid({{"SEASON", "ALL HRS"}}, {{"SEASON", "ALL HRS"}, {"WINTER", "0.00"}}));
}
