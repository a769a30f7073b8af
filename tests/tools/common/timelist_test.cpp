/*
 * Checks the text list of hour stamps kept beside a result file: its name, its layout and its
 * reading. Stamps are written ten to a record in fields of 12 columns, and a reader asks for a
 * number of them. It gets that many or none, with a problem text.
 */
#include "timelist.h"

#include "dateroutines.h"
#include "resultfixture.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

TEST(Timelist, NameReplacesTheLastFourCharacters)
{
    EXPECT_EQ(timeListName("runs/base.nc1"), "runs/base_times.lst");
    EXPECT_EQ(timeListName("runs/base.nc9"), "runs/base_times.lst");
    // A name shorter than four characters is dropped whole.
    EXPECT_EQ(timeListName("nc1"), "_times.lst");
}

TEST(Timelist, LayoutAndRead)
{
    TempFolder folder;
    const auto path = folder / "base_times.lst";
    std::vector<std::int32_t> stamps = hourlyStamps(2021010101, 12);
    stamps[3] = kMissingStamp;
    // Twelve stamps make a record of ten and one of two. The missing stamp has 11 characters and
    // still leaves a blank in its field.
    const std::string first = "  2021010101  2021010102  2021010103 -2147483647  2021010105"
                              "  2021010106  2021010107  2021010108  2021010109  2021010110";
    const std::string second = "  2021010111  2021010112";
    for (const auto& [lineEnd, end] : {std::pair{LineEnd::CrLf, "\r\n"}, {LineEnd::Lf, "\n"}}) {
        SCOPED_TRACE(end);
        ASSERT_TRUE(writeTimeList(path, stamps, lineEnd));
        const std::string expected = first + end + second + end;
        EXPECT_EQ(readFileText(path), expected);
        EXPECT_EQ(readTimeList(path, 12).stamps, stamps);
        // A reader may ask for fewer stamps than the list holds, even for part of a record.
        EXPECT_EQ(readTimeList(path, 5).stamps,
                  std::vector<std::int32_t>(stamps.begin(), stamps.begin() + 5));
    }
    // Only the list itself is left in the folder: the temporary file was renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A list that cannot give the stamps asked for gives none, and says why.
TEST(Timelist, RefusesListsWithoutTheStamps)
{
    TempFolder folder;
    const auto path = folder / "base_times.lst";
    const std::string tooFew = "fewer stamps than hours in " + path.string();
    struct Case { const char* what; const char* text; std::size_t count; std::string problem; };
    // A record that ends early is not continued from the next line, and a blank field is not taken
    // as 0. 99999999999 fits its 12 columns but not a 32-bit stamp. The malformed record is quoted
    // as read, with its carriage return.
    const Case kCases[] = {
        {"ends early", "  2021010101  2021010102\r\n", 3, tooFew},
        {"short record before the end", "  2021010101\r\n  2021010102\r\n", 2, tooFew},
        {"blank field", "  2021010101              2021010103\r\n", 3, tooFew},
        {"empty record", "\r\n  2021010101\r\n", 1, tooFew},
        {"no integer", "  2021010101  20210x0102\r\n", 2,
         "malformed stamp in " + path.string() + ":   2021010101  20210x0102\r"},
        {"past 32 bits", " 99999999999\n", 1,
         "malformed stamp in " + path.string() + ":  99999999999"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        writeFileText(path, c.text);
        const TimeListRead read = readTimeList(path, c.count);
        EXPECT_FALSE(read.stamps);
        EXPECT_EQ(read.problem, c.problem);
    }
    const TimeListRead missing = readTimeList(folder / "missing.lst", 1);
    EXPECT_FALSE(missing.stamps);
    // A missing file gives the same problem as a list that is too short.
    EXPECT_EQ(missing.problem, "fewer stamps than hours in " + (folder / "missing.lst").string());
}
