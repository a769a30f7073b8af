#include "emissionlist.h"

#include "runstop.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

using namespace sievekit;

TEST(EmissionList, IdsUpperCasedAndEmissionsWithImpliedDecimals)
{
    TempFolder folder;
    writeFileText(folder / "emiss.dat", "   3\r\n"
                                        "stk_1a          12.500000000\r\n"
                                        "Boiler 2           150000000\r\n"
                                        "X\r\n");
    const EmissionList list = readEmissionList(folder / "emiss.dat");
    EXPECT_EQ(list.EMISSID, (std::vector<std::string>{"STK_1A      ", "BOILER 2    ",
                                                      "X           "}));
    EXPECT_EQ(list.EMISS, (std::vector<double>{12.5, 1.5, 0.0}));
}

TEST(EmissionList, NoEntriesForACountOfZeroAndANegativeCountRefused)
{
    TempFolder folder;
    writeFileText(folder / "emiss.dat", "   0\nSTK1              1.00000000\n");
    EXPECT_TRUE(readEmissionList(folder / "emiss.dat").EMISSID.empty());
    // It would analyse every source with no emission: a result of zeros.
    writeFileText(folder / "emiss.dat", "  -1\nSTK1              1.00000000\n");
    EXPECT_THROW(readEmissionList(folder / "emiss.dat"), Refusal);
}

TEST(EmissionList, ReadErrors)
{
    const char* const kTexts[] = {
        "",
        "   2\nSTK1              1.00000000\n",
        "   1\nSTK1              1.0x000000\n",
        "  a1\n",
    };
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        TempFolder folder;
        writeFileText(folder / "emiss.dat", text);
        EXPECT_THROW(readEmissionList(folder / "emiss.dat"), ReadError);
    }
    TempFolder empty;
    EXPECT_THROW(readEmissionList(empty / "emiss.dat"), ReadError);
}
