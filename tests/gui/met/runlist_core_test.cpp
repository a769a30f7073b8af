/*
 * Checks that metControlFiles counts a folder's .inp files whatever the letter case of the
 * extension, but returns just those with a Met Control header, their location in upper case.
 */
#include "met/runlist_core.h"

#include "testenvironment.h"

#include <gtest/gtest.h>

TEST(RunlistCore, ListsTheMetControlFiles)
{
    TestEnvironment env;
    writeFixture(env.filePath("a.inp"), "** AERMOD run\r\nCO STARTING\r\n");
    writeFixture(env.filePath("b.INP"),
                 "**Met Control for SiteA  A22112 Created by Brevolan on: 24/05/17\r\nJOB\r\n");
    writeFixture(env.filePath("c.inp"), "");
    writeFixture(env.filePath("d.inp"), "old: **Met Control for Power plant  A19191 Created by Brevolan on: 24/05/17");
    writeFixture(env.filePath("e.txt"), "**Met Control for X  A19191 Created by Brevolan on: 24/05/17\r\n");
    int fileCount = 0;
    const QVector<MetControlFile> files = metControlFiles(env.path(), fileCount);
    // The empty c.inp counts too; e.txt has a header but another extension.
    EXPECT_EQ(fileCount, 4);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].runFile, "b.INP");
    EXPECT_EQ(files[0].model, "A22112");
    EXPECT_EQ(files[0].location, "SITEA");
    EXPECT_EQ(files[1].runFile, "d.inp");
    EXPECT_EQ(files[1].location, "POWER PLANT");

    // A folder that does not exist sets the count of 4 back to 0.
    metControlFiles(env.filePath("none"), fileCount);
    EXPECT_EQ(fileCount, 0);
}
