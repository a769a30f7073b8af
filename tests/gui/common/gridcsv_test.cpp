/*
 * Writes grids as comma-separated lines and reads them back, cell for cell, with blanks kept; a
 * missing file gives no grid at all rather than an empty one.
 */
#include "common/gridcsv.h"

#include "testenvironment.h"

#include <gtest/gtest.h>

TEST(Gridcsv, CellsWithCommasQuotesAndBlanksComeBack)
{
    const StringGrid grid{{"Variable", "Description", "Inc"},
                          {"CLC1", "Sky cond//cover,level 1", "  "},
                          {"Q", "say \"hi\", twice", ""},
                          {"\"quoted", "a\"b", " "}};
    EXPECT_EQ(gridCsvLine(grid[1]), "CLC1,\"Sky cond//cover,level 1\",  ");
    EXPECT_EQ(gridCsvLine(grid[2]), "Q,\"say \"\"hi\"\", twice\",");
    // A leading quote forces quoting and doubling, while the quote inside a"b stays bare.
    EXPECT_EQ(gridCsvLine(grid[3]), "\"\"\"quoted\",a\"b, ");

    TestEnvironment env;
    const QString path = env.filePath("grid.csv");
    ASSERT_TRUE(saveGridCsv(path, grid).ok);
    EXPECT_TRUE(readAll(path).endsWith(",a\"b, \r\n"));
    EXPECT_EQ(loadGridCsv(path), grid);
    EXPECT_FALSE(loadGridCsv(env.filePath("none.csv")).has_value());
}

TEST(Gridcsv, RowsTakeTheWidestLine)
{
    const StringGrid grid = parseGridCsv({"a", "b,c,d", ""});
    ASSERT_EQ(grid.size(), 3);
    EXPECT_EQ(grid[0], QStringList({"a", "", ""}));
    EXPECT_EQ(grid[1], QStringList({"b", "c", "d"}));
    // Even a single column is widened to two.
    EXPECT_EQ(parseGridCsv({"only"})[0], QStringList({"only", ""}));
}
