/*
 * Tests a file lookup that prefers the exact name, then accepts another letter case, and gives the
 * path back unchanged when nothing matches.
 */
#include "filelookup.h"

#include "tempfolder.h"

#include <gtest/gtest.h>

TEST(Filelookup, ExactNameFirstThenAnyLetterCase)
{
    TempFolder folder;
    writeFileText(folder / "Base.NC1", "");
    writeFileText(folder / "exact.nc1", "");
    writeFileText(folder / "EXACT.NC1", "");
    // Both spellings exist here, so a search that ignored case from the start could return the
    // wrong one.
    EXPECT_EQ(findFileIgnoringCase(folder / "exact.nc1"), folder / "exact.nc1");
    EXPECT_EQ(findFileIgnoringCase(folder / "BASE.nc1"), folder / "Base.NC1");
    EXPECT_EQ(findFileIgnoringCase(folder / "none.nc1"), folder / "none.nc1");
    EXPECT_EQ(findFileIgnoringCase(folder / "nofolder" / "a.nc1"), folder / "nofolder" / "a.nc1");
    EXPECT_EQ(findFileIgnoringCase(""), "");
}
