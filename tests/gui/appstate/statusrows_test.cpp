/*
 * Walks one StatusRows through its life; the steps depend on each other. Two texts fill it, equal
 * ones included, and a third is refused until a row is cleared.
 */
#include "appstate/statusrows.h"

#include <gtest/gtest.h>

TEST(StatusRows, AddRemoveReplaceAndContains)
{
    StatusRows rows;
    EXPECT_TRUE(rows.StatusAdd("BPIP is running"));
    EXPECT_TRUE(rows.StatusAdd("BPIP is running"));
    EXPECT_FALSE(rows.StatusAdd("AERMOD is running"));
    // Part of a text is enough to find a row, and the first match alone is cleared; the other row
    // doesn't move up.
    EXPECT_TRUE(rows.StatusRemove("BPIP"));
    EXPECT_EQ(rows.row(0), "");
    EXPECT_EQ(rows.row(1), "BPIP is running");
    EXPECT_FALSE(rows.StatusReplace("AERMOD is running", "AERMOD completed execution!"));
    EXPECT_TRUE(rows.StatusAdd("AERMOD is running"));
    EXPECT_EQ(rows.row(0), "AERMOD is running");
    EXPECT_TRUE(rows.StatusReplace("AERMOD is", "AERMOD completed execution!"));
    EXPECT_EQ(rows.row(0), "AERMOD completed execution!");
    EXPECT_TRUE(rows.StatusContains("completed"));
    EXPECT_FALSE(rows.StatusContains(""));
    EXPECT_FALSE(rows.StatusRemove("nothing"));
}
