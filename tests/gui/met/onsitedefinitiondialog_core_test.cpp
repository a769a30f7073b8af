#include "met/onsitedefinitiondialog_core.h"

#include "met/aermetjob.h"
#include "testenvironment.h"

#include <gtest/gtest.h>

namespace {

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
    ASSERT_EQ(shown.grid.size(), 13);
    EXPECT_EQ(shown.grid[0], QStringList({"Quarter", "Sector", "Albedo", "Bowen", "Roughness"}));
    EXPECT_EQ(shown.grid[1].mid(0, 2), QStringList({"1", "1"}));
    EXPECT_EQ(shown.grid[4].mid(0, 2), QStringList({"2", "1"}));
    EXPECT_EQ(shown.grid[12].mid(0, 2), QStringList({"4", "3"}));
    EXPECT_EQ(shown.columnWidths, QVector<int>({60, 60, 105, 105, 105}));
    EXPECT_EQ(shown.fixedColumns, 2);

    StringGrid grid = shown.grid;
    grid[2][3] = "0.5"; // first albedo empty: nothing stored
    EXPECT_EQ(storeDefinition(job, DefinitionTable::Site1, grid), "");
    EXPECT_EQ(job.metprep.sitechar[0][1].bowen, "");

    grid[1][2] = "0.15";
    grid[6][2] = "0.2";
    grid[6][4] = "0.1";
    EXPECT_EQ(storeDefinition(job, DefinitionTable::Site1, grid), "");
    EXPECT_EQ(job.metprep.sitechar[0][0].albedo, "0.15");
    EXPECT_EQ(job.metprep.sitechar[0][1].bowen, "0.5");
    EXPECT_EQ(job.metprep.sitechar[1][2].roughness, "0.1");
    EXPECT_EQ(definitionGrid(job, env.path(), DefinitionTable::Site1).grid[6][2], "0.2");

    AermetJob other = jobWithSectors("x", "ANNUAL");
    EXPECT_EQ(definitionGrid(other, env.path(), DefinitionTable::Site1).error, "'x' is not a valid integer value");
    EXPECT_EQ(storeDefinition(other, DefinitionTable::Site1, grid), "'x' is not a valid integer value");
    EXPECT_EQ(other.metprep.sitechar[0][0].albedo, "");
    EXPECT_EQ(definitionGrid(jobWithSectors("2", "OTHER"), env.path(), DefinitionTable::Site1).grid.size(), 1);
}

TEST(OnsiteDefinitionDialogCore, AStaleFileGivesWayToTheRecord)
{
    TestEnvironment env;
    AermetJob job = jobWithSectors("12", "ANNUAL");
    StringGrid grid = definitionGrid(job, env.path(), DefinitionTable::Site1).grid;
    for (int r = 1; r <= 12; ++r) {
        grid[r][2] = "0." + QString::number(r);
    }
    ASSERT_EQ(storeDefinition(job, DefinitionTable::Site1, grid), "");
    const QString file = definitionFilePath(job, env.path(), DefinitionTable::Site1);
    EXPECT_EQ(file, env.path() + "/site1_s1par.csv");
    ASSERT_TRUE(saveGridCsv(file, grid).ok);
    EXPECT_EQ(definitionGrid(job, env.path(), DefinitionTable::Site1).grid, grid);

    // Six sectors now: the file's twelve rows would land in period 2.
    job.metprep.numsect = "6";
    const StringGrid rebuilt = definitionGrid(job, env.path(), DefinitionTable::Site1).grid;
    ASSERT_EQ(rebuilt.size(), 7);
    EXPECT_EQ(rebuilt[6][2], "0.6");
}

TEST(OnsiteDefinitionDialogCore, SectorsHeightsAndLevels)
{
    TestEnvironment env;
    AermetJob job = jobWithSectors("2", "");
    job.metprep.numsect2 = "14";
    StringGrid sectors = definitionGrid(job, env.path(), DefinitionTable::Sector2).grid;
    ASSERT_EQ(sectors.size(), 13); // a count above 12 is held to the record's 12 sectors
    sectors[1][1] = "0";
    sectors[1][2] = "30";
    sectors << QStringList{"13", "1", "2"};
    storeDefinition(job, DefinitionTable::Sector2, sectors);
    EXPECT_EQ(job.metprep.sector2[0].end, "30");
    EXPECT_EQ(definitionGrid(job, env.path(), DefinitionTable::Sector2).grid[1],
              QStringList({"1", "0", "30"}));

    clearDefinition(job, DefinitionTable::Sector2, sectors);
    EXPECT_EQ(sectors[1], QStringList({"1", "", ""}));
    EXPECT_EQ(job.metprep.sector2[0].end, "");

    StringGrid heights = definitionGrid(job, env.path(), DefinitionTable::Heights).grid;
    ASSERT_EQ(heights.size(), 21);
    EXPECT_EQ(heights[0], QStringList({"Level", "Height"}));
    heights[1][1] = "10";
    heights[2][1] = "60";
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
    EXPECT_EQ(definitionTableOf("Data Entry"), DefinitionTable::None);
}
