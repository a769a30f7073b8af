#include "controlfile.h"

#include "tempfolder.h"

#include <gtest/gtest.h>

using namespace tallyrun;

TEST(ControlFile, RecordsAndRunCount)
{
    struct Case
    {
        const char* count;
        long long expected;
    };
    const Case cases[] = {{"1  ", 1}, {"  3", 3}, {"", 0}, {"12 extra text", 12}, {"-2", -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        TempFolder folder;
        writeFileText(folder / "procnc.cnt",
                      std::string("runs/base.nc1   \r\n") + c.count + "\r\nsruns/list.mrn\r\nDetailed\r\n");
        const auto control = readControlFile(folder / "procnc.cnt");
        ASSERT_TRUE(control);
        EXPECT_EQ(control->INPFIL, "runs/base.nc1");
        EXPECT_EQ(control->NRUNS, c.expected);
        EXPECT_EQ(control->runListPath, "sruns/list.mrn");
        EXPECT_TRUE(control->isDetailed);
    }
}

TEST(ControlFile, InputErrors)
{
    TempFolder folder;
    EXPECT_FALSE(readControlFile(folder / "procnc.cnt"));
    writeFileText(folder / "procnc.cnt", "base.nc1\n1\nlist.mrn\n");
    EXPECT_FALSE(readControlFile(folder / "procnc.cnt"));
    writeFileText(folder / "procnc.cnt", "base.nc1\nx1\nlist.mrn\nDetailed\n");
    EXPECT_FALSE(readControlFile(folder / "procnc.cnt"));
}

TEST(ControlFile, ReportMode)
{
    struct Case
    {
        const char* text;
        bool isDetailed;
    };
    const Case cases[] = {{"Detailed", true},           {"Detailed_plus_Aermod   ", true},
                          {"detailed", false},          {" Detailed", false},
                          {"Detailed and more", false}, {"", false},
                          {"Summary", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isDetailedMode(c.text), c.isDetailed);
    }
}
