/*
 * Checks the trip of the onsite READ formats from the job record into a grid of 20 records and
 * back; the variable names of a record share one cell, joined by blanks.
 */
#include "met/onsiteformatdialog_core.h"

#include "met/aermetjob.h"
#include "testenvironment.h"

#include <gtest/gtest.h>

TEST(OnsiteFormatDialogCore, GridFromTheRecordAndBack)
{
    TestEnvironment env;
    AermetJob job;
    job.jobid.Frunfile = "site1.inp";
    StringGrid grid = formatGrid(job, env.path());
    ASSERT_EQ(grid.size(), 21);
    EXPECT_EQ(grid[0], QStringList({"Record No", "Variables", "Format AnsiString"}));
    EXPECT_EQ(grid[20], QStringList({"20", "", ""}));

    job.onsite.formats[0] = "(4I2)";
    job.onsite.readVars[0][0] = "OSYR";
    // Slot 1 stays empty, yet the cell shows one blank between the names.
    job.onsite.readVars[0][2] = "OSMO";
    grid = formatGrid(job, env.path());
    EXPECT_EQ(grid[1], QStringList({"1", "OSYR OSMO", "(4I2)"}));

    // Split at any run of blanks and put in upper case, three names fill slots 0 to 2; slot 3 is
    // not cleared.
    grid[2][1] = "tt01 ws01  wd01";
    grid[2][2] = "(3F6.1)";
    grid[1][1] = "";
    job.onsite.readVars[1][3] = "KEPT";
    storeFormats(job, grid);
    EXPECT_EQ(job.onsite.readVars[1][0], "TT01");
    EXPECT_EQ(job.onsite.readVars[1][2], "WD01");
    EXPECT_EQ(job.onsite.readVars[1][3], "KEPT");
    EXPECT_EQ(job.onsite.formats[1], "(3F6.1)");
    EXPECT_EQ(job.onsite.readVars[0][2], "OSMO"); // an empty cell leaves the record

    grid << QStringList{"21", "TOO MANY", "(F5.1)"};
    storeFormats(job, grid);
    EXPECT_EQ(formatFilePath(job, env.path()), env.path() + "/mruns/site1_oformats.csv");
}
