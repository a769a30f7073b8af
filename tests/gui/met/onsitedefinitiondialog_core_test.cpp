/*
 * Checks how an AERMET job record becomes the string grid of a definition dialog and how the grid
 * goes back into the record. Row 0 of a grid holds the column titles and the leading columns hold
 * labels, so values start at row 1 behind them. The usual path is definitionGrid, a few edited
 * cells, storeDefinition, then a look at the job's fields. An empty text from storeDefinition
 * means no complaint; other text is the message for the user, and the job must then be unchanged.
 * definitionGrid also takes the project folder, because a grid saved there as CSV can supply the
 * cells instead of the record.
 */
#include "met/onsitedefinitiondialog_core.h"

#include "met/aermetjob.h"
#include "testenvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Every value cell of the grid's data rows holds value.
void fill(StringGrid& grid, int fixedColumns, const QString& value)
{
    // Starts below the title row; fixedColumns keeps the labels, 2 for site characteristics
    // (period and sector), 1 for the other tables.
    for (int r = 1; r < grid.size(); ++r) {
        for (int column = fixedColumns; column < grid[r].size(); ++column) {
            grid[r][column] = value;
        }
    }
}

// The count is text, as in the record, so a test can pass one that is no number. Only sector set 1
// is filled; a test of set 2 sets numsect2 itself. Messages begin with the run file name, and the
// CSV names are built from it: site1.inp gives site1_s1par.csv.
AermetJob jobWithSectors(const QString& sectors, const QString& frequency)
{
    AermetJob job;
    job.ClearJob();
    job.jobid.Frunfile = "site1.inp";
    job.metprep.numsect = sectors;
    job.metprep.freqsect = frequency;
    return job;
}

} // namespace

TEST(OnsiteDefinitionDialogCore, SiteCharacteristicsRowsByPeriodAndSector)
{
    TestEnvironment env;
    AermetJob job = jobWithSectors("3", "SEASONAL");
    const DefinitionGrid shown = definitionGrid(job, env.path(), DefinitionTable::Site1);
    // 4 quarters of 3 sectors and the title row make 13.
    ASSERT_EQ(shown.grid.size(), 13);
    EXPECT_EQ(shown.grid[0], QStringList({"Quarter", "Sector", "Albedo", "Bowen", "Roughness"}));
    EXPECT_EQ(shown.grid[1].mid(0, 2), QStringList({"1", "1"}));
    // The sector runs fastest: row = (quarter - 1) * 3 + sector, so quarter 2, sector 1 is row 4.
    EXPECT_EQ(shown.grid[4].mid(0, 2), QStringList({"2", "1"}));
    EXPECT_EQ(shown.grid[12].mid(0, 2), QStringList({"4", "3"}));
    EXPECT_EQ(shown.columnWidths, QVector<int>({60, 60, 105, 105, 105}));
    EXPECT_EQ(shown.fixedColumns, 2);

    StringGrid grid = shown.grid;
    grid[2][3] = "0.5"; // the table is needed whole: nothing stored
    // The message names the first empty cell in row order, Albedo of row 1, not the row that was
    // typed into.
    EXPECT_EQ(storeDefinition(job, DefinitionTable::Site1, grid),
              "AERMET job site1.inp, Job Setup, Primary Surface Data Location, Site1 Characteristics, Quarter 1, "
              "Sector 1, Albedo: no value; AERMET needs a number here");
    // The record counts from 0: grid row 2 is quarter 1, sector 2, thus sitechar[0][1], where the
    // 0.5 would have gone.
    EXPECT_EQ(job.metprep.sitechar[0][1].bowen, "");

    fill(grid, 2, "0.5");
    grid[1][2] = "0.15";
    // Row 6 is quarter 2, sector 3: (6 - 1) / 3 = 1 and (6 - 1) % 3 = 2, which is sitechar[1][2]
    // below.
    grid[6][2] = "0.2";
    grid[6][4] = "0.1";
    EXPECT_EQ(storeDefinition(job, DefinitionTable::Site1, grid), "");
    EXPECT_EQ(job.metprep.sitechar[0][0].albedo, "0.15");
    EXPECT_EQ(job.metprep.sitechar[0][1].bowen, "0.5");
    EXPECT_EQ(job.metprep.sitechar[1][2].roughness, "0.1");
    // No CSV was saved in this test, so the value shown comes from the record.
    EXPECT_EQ(definitionGrid(job, env.path(), DefinitionTable::Site1).grid[6][2], "0.2");

    AermetJob other = jobWithSectors("x", "ANNUAL");
    const QString notCount =
        "AERMET job site1.inp, Job Setup, Primary Surface Data Location, Number of Sectors: 'x' is not a valid "
        "integer value";
    // Reading and storing both report a count that is no number, and the store writes nothing
    // although the grid itself was accepted above.
    EXPECT_EQ(definitionGrid(other, env.path(), DefinitionTable::Site1).error, notCount);
    EXPECT_EQ(storeDefinition(other, DefinitionTable::Site1, grid), notCount);
    EXPECT_EQ(other.metprep.sitechar[0][0].albedo, "");
    // A frequency that gives no periods leaves the title row alone.
    EXPECT_EQ(definitionGrid(jobWithSectors("2", "OTHER"), env.path(), DefinitionTable::Site1).grid.size(), 1);
}

TEST(OnsiteDefinitionDialogCore, AStaleFileGivesWayToTheRecord)
{
    TestEnvironment env;
    AermetJob job = jobWithSectors("12", "ANNUAL");
    StringGrid grid = definitionGrid(job, env.path(), DefinitionTable::Site1).grid;
    fill(grid, 2, "1.0");
    // Each sector gets its own albedo text, 0.1 to 0.12, so a row that lands in the wrong place
    // shows. All stay between 0 and 1, which the store demands.
    for (int r = 1; r <= 12; ++r) {
        grid[r][2] = "0." + QString::number(r);
    }
    ASSERT_EQ(storeDefinition(job, DefinitionTable::Site1, grid), "");
    const QString file = definitionFilePath(job, env.path(), DefinitionTable::Site1);
    EXPECT_EQ(file, env.path() + "/mruns/site1_s1par.csv"); // with the job's other files
    ASSERT_TRUE(QDir(env.path()).mkpath("mruns"));
    ASSERT_TRUE(saveGridCsv(file, grid).ok);
    // File and record hold the same cells here, so the grid must come back unchanged.
    EXPECT_EQ(definitionGrid(job, env.path(), DefinitionTable::Site1).grid, grid);

    // Six sectors now: the file's twelve rows would land in period 2.
    job.metprep.numsect = "6";
    const StringGrid rebuilt = definitionGrid(job, env.path(), DefinitionTable::Site1).grid;
    // One year of 6 sectors and the title row make 7 rows, where the file would give 13; sector 6
    // keeps the 0.6 stored for it.
    ASSERT_EQ(rebuilt.size(), 7);
    EXPECT_EQ(rebuilt[6][2], "0.6");
}

TEST(OnsiteDefinitionDialogCore, SectorsHeightsAndLevels)
{
    TestEnvironment env;
    // The frequency may stay empty: a sector table has one row per sector and no periods.
    AermetJob job = jobWithSectors("2", "");
    job.metprep.numsect2 = "14";
    StringGrid sectors = definitionGrid(job, env.path(), DefinitionTable::Sector2).grid;
    ASSERT_EQ(sectors.size(), 13); // a count above 12 is held to the record's 12 sectors
    fill(sectors, 1, "30");
    sectors[1][1] = "0";
    // A thirteenth row has no place in the record; the store must pass over it without a
    // complaint.
    sectors << QStringList{"13", "1", "2"};
    ASSERT_EQ(storeDefinition(job, DefinitionTable::Sector2, sectors), "");
    EXPECT_EQ(job.metprep.sector2[0].end, "30");
    EXPECT_EQ(job.metprep.sector2[11].start, "30");
    EXPECT_EQ(definitionGrid(job, env.path(), DefinitionTable::Sector2).grid[1],
              QStringList({"1", "0", "30"}));

    // Clearing a sector table empties the value cells and the record at once and keeps the labels.
    // For temperature levels, further down, it empties the grid only.
    clearDefinition(job, DefinitionTable::Sector2, sectors);
    EXPECT_EQ(sectors[1], QStringList({"1", "", ""}));
    EXPECT_EQ(job.metprep.sector2[0].end, "");

    StringGrid heights = definitionGrid(job, env.path(), DefinitionTable::Heights).grid;
    ASSERT_EQ(heights.size(), 21);
    EXPECT_EQ(heights[0], QStringList({"Level", "Height"}));
    heights[1][1] = "10";
    heights[2][1] = "60";
    // Levels 1 and 2 are typed without a gap, so the empty levels after them are no fault.
    storeDefinition(job, DefinitionTable::Heights, heights);
    EXPECT_EQ(job.onsite.heights[1], "60");

    StringGrid levels = definitionGrid(job, env.path(), DefinitionTable::TemperatureLevels).grid;
    EXPECT_EQ(levels[0], QStringList({"Level", "Lower Height", "Upper Height"}));
    levels[1][1] = "2";
    levels[1][2] = "10";
    storeDefinition(job, DefinitionTable::TemperatureLevels, levels);
    EXPECT_EQ(job.onsite.deltaTempUpper[0], "10");
    clearDefinition(job, DefinitionTable::TemperatureLevels, levels);
    EXPECT_EQ(levels[1], QStringList({"1", "", ""}));
    EXPECT_EQ(job.onsite.deltaTempUpper[0], "10"); // only Save changes these
    // A title that belongs to no table gives None.
    EXPECT_EQ(definitionTableOf("Data Entry"), DefinitionTable::None);
}

// AERMET reads numbers in every value cell, within the ranges it takes, and a sector table or
// a site-characteristics table whole: a grid holding letters or a number AERMET refuses (the
// cell editor refuses them where typed; a saved grid file may still hold them) or an empty
// cell there stores nothing, and the message names the job, table, row and column.
TEST(OnsiteDefinitionDialogCore, ValueCellsTakeNumbersOnly)
{
    TestEnvironment env;
    AermetJob job = jobWithSectors("2", "ANNUAL");
    // One bad cell and its message, without the job name that the loop puts in front. Row and
    // column are grid indexes: in a sector table row 2, column 2 is the End Direction of sector 2.
    struct Case
    {
        DefinitionTable table;
        int row;
        int column;
        const char* typed;
        const char* message;
    };
    // A cell holding only a blank counts as empty, and 0.l5 is refused for its letter l. Roughness
    // and observation height must be above 0, while the lower temperature height is refused as
    // negative.
    const Case kCases[] = {
        // Numbers AERMET refuses.
        {DefinitionTable::Sector1, 2, 1, "-10",
         "Job Setup, Primary Surface Data Location, Sector1 Definition, Sector 2, Start Direction: '-10' is not "
         "between 0 and 360"},
        {DefinitionTable::Site1, 1, 2, "1.5",
         "Job Setup, Primary Surface Data Location, Site1 Characteristics, Year 1, Sector 1, Albedo: '1.5' is not "
         "between 0 and 1"},
        {DefinitionTable::Site1, 1, 3, "-999",
         "Job Setup, Primary Surface Data Location, Site1 Characteristics, Year 1, Sector 1, Bowen: '-999' is "
         "AERMET's missing value, not a Bowen ratio"},
        {DefinitionTable::Site1, 2, 4, "0",
         "Job Setup, Primary Surface Data Location, Site1 Characteristics, Year 1, Sector 2, Roughness: '0' is not "
         "above 0"},
        {DefinitionTable::Heights, 1, 1, "0", "Onsite Data, Observation Heights, Level 1, Height: '0' is not above 0"},
        {DefinitionTable::TemperatureLevels, 1, 1, "-2",
         "Onsite Data, Temperature Levels, Level 1, Lower Height: '-2' is negative"},
        {DefinitionTable::Sector1, 1, 1, "a0", "Job Setup, Primary Surface Data Location, Sector1 Definition, Sector 1, Start Direction: 'a0' is not a valid floating point value"},
        {DefinitionTable::Site1, 2, 2, "0.l5",
         "Job Setup, Primary Surface Data Location, Site1 Characteristics, Year 1, Sector 2, Albedo: '0.l5' is not a valid floating point value"},
        {DefinitionTable::Heights, 3, 1, "10m", "Onsite Data, Observation Heights, Level 3, Height: '10m' is not a valid floating point value"},
        {DefinitionTable::TemperatureLevels, 1, 2, "x",
         "Onsite Data, Temperature Levels, Level 1, Upper Height: 'x' is not a valid floating point value"},
        // AERMET refuses a SITE_CHAR line without its roughness, and needs every sector.
        {DefinitionTable::Site1, 1, 4, "", "Job Setup, Primary Surface Data Location, Site1 Characteristics, Year 1, Sector 1, Roughness: no value; AERMET needs a number here"},
        {DefinitionTable::Site1, 2, 3, " ", "Job Setup, Primary Surface Data Location, Site1 Characteristics, Year 1, Sector 2, Bowen: no value; AERMET needs a number here"},
        {DefinitionTable::Sector1, 2, 2, "", "Job Setup, Primary Surface Data Location, Sector1 Definition, Sector 2, End Direction: no value; AERMET needs a number here"},
        {DefinitionTable::TemperatureLevels, 2, 1, "",
         "Onsite Data, Temperature Levels, Level 2, Lower Height: no value; AERMET needs a number here"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        StringGrid grid = definitionGrid(job, env.path(), c.table).grid;
        for (int r = 1; r < grid.size(); ++r) {
            // 0.5 is valid in every value cell of these tables, so the cell changed below is the
            // only fault. Site1 has two label columns, the others one.
            for (int column = c.table == DefinitionTable::Site1 ? 2 : 1; column < grid[r].size(); ++column) {
                grid[r][column] = "0.5";
            }
        }
        grid[c.row][c.column] = c.typed;
        // Comparing the whole record shows that the good cells of a refused grid were not stored
        // either.
        const AermetJob before = job;
        EXPECT_EQ(storeDefinition(job, c.table, grid), "AERMET job site1.inp, " + QString(c.message));
        EXPECT_TRUE(job == before);
        // Blanks around a number are accepted and are stored with it.
        grid[c.row][c.column] = " 0.2 ";
        EXPECT_EQ(storeDefinition(job, c.table, grid), "");
    }
    // These are the cells of the last case of each table. Earlier ones are gone, since each store
    // writes the full table again with 0.5 in the other cells.
    EXPECT_EQ(job.metprep.sector[1].end, " 0.2 ");
    EXPECT_EQ(job.metprep.sitechar[0][1].bowen, " 0.2 ");
    EXPECT_EQ(job.onsite.deltaTempLower[1], " 0.2 ");
}

// Any value typed into a row makes AERMET read it: a sector or site-characteristics table is
// then needed whole (a row with Albedo empty and Bowen and Roughness typed was stored as a
// SITE_CHAR line without values), heights and levels up to the last row holding one. An empty
// table stores nothing and is no fault.
TEST(OnsiteDefinitionDialogCore, ARowWithAnyValueIsNeededWhole)
{
    TestEnvironment env;
    AermetJob job = jobWithSectors("2", "ANNUAL");
    struct Typed
    {
        int row;
        int column;
        const char* text;
    };
    // The message is only the path to the first empty cell; the loop adds the job name and the
    // ending.
    struct Case
    {
        DefinitionTable table;
        std::vector<Typed> typed;
        const char* message; // empty: stored
    };
    // The first gap in row order is named even when a later row is complete: with only sector 2
    // typed, Sector 1, Albedo is reported, and a height at level 3 alone reports level 1.
    const Case kCases[] = {
        {DefinitionTable::Site1, {{1, 3, "1.5"}, {1, 4, "0.2"}},
         "Job Setup, Primary Surface Data Location, Site1 Characteristics, Year 1, Sector 1, Albedo"},
        {DefinitionTable::Site1, {{2, 2, "0.2"}, {2, 3, "1.5"}, {2, 4, "0.2"}},
         "Job Setup, Primary Surface Data Location, Site1 Characteristics, Year 1, Sector 1, Albedo"},
        {DefinitionTable::Sector1, {{2, 2, "360"}},
         "Job Setup, Primary Surface Data Location, Sector1 Definition, Sector 1, Start Direction"},
        {DefinitionTable::TemperatureLevels, {{2, 1, "2"}, {2, 2, "10"}},
         "Onsite Data, Temperature Levels, Level 1, Lower Height"},
        {DefinitionTable::Heights, {{3, 1, "10"}}, "Onsite Data, Observation Heights, Level 1, Height"},
        {DefinitionTable::Heights, {{1, 1, "10"}, {2, 1, "60"}}, ""},
        {DefinitionTable::Site1, {}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(captionOf(c.table).toStdString() + " " + c.message);
        // The cases rely on their order: refused grids leave the job as it was, so each table
        // still comes up empty. Only the pair of heights is stored, and the case after it uses
        // another table.
        StringGrid grid = definitionGrid(job, env.path(), c.table).grid;
        for (const Typed& typed : c.typed) {
            grid[typed.row][typed.column] = typed.text;
        }
        const AermetJob before = job;
        const QString message = QString(c.message).isEmpty()
            ? QString()
            : "AERMET job site1.inp, " + QString(c.message) + ": no value; AERMET needs a number here";
        EXPECT_EQ(storeDefinition(job, c.table, grid), message);
        // The job must stay equal when a message came back or nothing was typed; only the heights
        // 10 and 60 may change it.
        EXPECT_EQ(job == before, !message.isEmpty() || c.typed.empty());
    }
    EXPECT_EQ(job.onsite.heights[1], "60");
}

// A grid saved in the project folder before the job's files went to mruns is still shown.
TEST(OnsiteDefinitionDialogCore, AGridSavedInTheProjectFolderIsStillRead)
{
    TestEnvironment env;
    AermetJob job = jobWithSectors("1", "ANNUAL");
    // The sector record is empty, so 0 and 360 can only come from the file, whose single data row
    // fits the job's one sector.
    writeFixture(env.filePath("site1_s1def.csv"), "Sector,Start Direction,End Direction\r\n1,0,360\r\n");
    EXPECT_EQ(definitionGrid(job, env.path(), DefinitionTable::Sector1).grid[1], QStringList({"1", "0", "360"}));
    // With both files present the one in mruns wins, so 10 and 350 are shown.
    writeFixture(env.filePath("mruns/site1_s1def.csv"), "Sector,Start Direction,End Direction\r\n1,10,350\r\n");
    EXPECT_EQ(definitionGrid(job, env.path(), DefinitionTable::Sector1).grid[1], QStringList({"1", "10", "350"}));
}
