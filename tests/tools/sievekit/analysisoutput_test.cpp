#include "analysisoutput.h"

#include "filesizelimit.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <random>
#include <vector>

using namespace sievekit;

TEST(AnalysisOutput, NumberFields)
{
    struct Case { double value; int width; int decimals; const char* text; };
    const Case kCases[] = {
        {6.5, 16, 8, "      6.50000000"},
        {0.123456785, 16, 8, "      0.12345678"},
        {-0.1, 16, 8, "     -0.10000000"},
        {1234567.0, 16, 8, "1234567.00000000"},
        {12345678.9, 16, 8, "****************"},
        {-12345.678f, 10, 2, " -12345.68"},
        {-1234567.0, 10, 2, "**********"},
        {0.0, 10, 2, "      0.00"},
        {std::numeric_limits<double>::quiet_NaN(), 16, 8, "             NaN"},
        {1e300, 16, 8, "****************"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        std::string line;
        appendFixed(line, c.value, c.width, c.decimals);
        EXPECT_EQ(line, c.text);
    }
    struct IntegerCase { long long value; int width; const char* text; };
    const IntegerCase kIntegers[] = {
        {7, 5, "    7"}, {99999, 5, "99999"}, {100000, 5, "*****"}, {-9999, 5, "-9999"},
        {-10000, 5, "*****"}, {2020123124, 10, "2020123124"},
    };
    for (const IntegerCase& c : kIntegers) {
        SCOPED_TRACE(c.text);
        std::string line;
        appendInteger(line, c.value, c.width);
        EXPECT_EQ(line, c.text);
    }
}

TEST(AnalysisOutput, FixedNotationRoundsAsPrintf)
{
    std::vector<double> values = {0.125, 0.375, -0.125, 2.5e-9, 7.5e-9, -1e-12, 0.0, -0.0,
                                  1.005, 9999999999.995, 123456789.123456785, 5e-324};
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-40, 36);
    for (int i = 0; i < 200000; ++i) {
        values.push_back(std::ldexp(mantissa(random), exponent(random)));
    }
    for (const double value : values) {
        for (const int decimals : {2, 8}) {
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
            const std::string text = expected;
            const std::string field = text.size() > 30 ? std::string(30, '*')
                                                       : std::string(30 - text.size(), ' ') + text;
            std::string line;
            appendFixed(line, value, 30, decimals);
            ASSERT_EQ(line, field) << value;
        }
    }
}

TEST(AnalysisOutput, RecordLayouts)
{
    TempFolder folder;
    {
        AnalysisOutput out(folder / "out.txt");
        ASSERT_TRUE(out.isOpen());
        out.title("runs/base.nc1");
        out.header(1, 24, 3);
        out.header(2, -5, 12345);
        out.valueRow(12, 2020010124, 3.25);
        out.frequencyRow(3, 17, 8760);
        out.stampRow(2020010101);
        const std::string prefix = AnalysisOutput::receptorPrefix(5, 500123.5f, -1.25f);
        out.receptorRows({&prefix, 1}, {0.5});
        const std::vector<int> receptors = {1, 20};
        out.attributionStart(5, receptors);
        const std::vector<double> contributions = {0.25, -0.1};
        out.sourceRow("STK1        ", 12.5, contributions);
        EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(readFileText(folder / "out.txt"),
              " Brevolan V3 multi-run analysis of runs/base.nc1\n"
              " 1    24       3\n"
              " 2      -5      12345\n"
              "   12  2020010124        3.25000000\n"
              "    3          17        8760\n"
              "2020010101\n"
              "    5   500123.50      -1.25       0.50000000\n"
              "attribution array\n"
              "    5\n"
              "receptors          2         1        20\n"
              "STK1               12.50000000        0.25000000       -0.10000000\n");
}

// Hours are formatted side by side: their rows and the rows between them keep their order.
// The output replaces the older file and leaves nothing beside it.
TEST(AnalysisOutput, HoursComeOutInTheirOrder)
{
    TempFolder folder;
    writeFileText(folder / "out.txt", "older\n");
    std::vector<std::string> prefixes;
    for (int r = 1; r <= 7; ++r) {
        prefixes.push_back(AnalysisOutput::receptorPrefix(r, 10.0F * r, 20.0F * r));
    }
    std::string expected = " Brevolan V3 multi-run analysis of base.nc1\n";
    char line[64];
    {
        AnalysisOutput out(folder / "out.txt");
        out.title("base.nc1");
        for (int h = 0; h < 200; ++h) {
            out.stampRow(2020010101 + h);
            std::snprintf(line, sizeof line, "%10d\n", 2020010101 + h);
            expected += line;
            std::vector<double> values;
            for (std::size_t r = 0; r < prefixes.size(); ++r) {
                values.push_back(h + double(r) / 8.0);
                std::snprintf(line, sizeof line, "%16.8f\n", values.back());
                expected += prefixes[r] + line;
            }
            out.receptorRows(prefixes, std::move(values));
        }
        out.frequencyRow(3, 17, 8760);
        expected += "    3          17        8760\n";
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(readFileText(folder / "out.txt"), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()), 1);
}

TEST(AnalysisOutput, UncommittedOutputLeavesTheOlderFile)
{
    TempFolder folder;
    writeFileText(folder / "out.txt", "older\n");
    {
        AnalysisOutput out(folder / "out.txt");
        out.title("base.nc1");
    }
    EXPECT_EQ(readFileText(folder / "out.txt"), "older\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()), 1);
}

TEST(AnalysisOutput, UncreatableFileIsReported)
{
    TempFolder folder;
    AnalysisOutput out(folder / "no such folder" / "out.txt");
    EXPECT_FALSE(out.isOpen());
    EXPECT_FALSE(out.commit());
}

// A write that fails on its own thread still fails the commit, and the older file stays.
TEST(AnalysisOutput, FullDiskFailsTheCommit)
{
    TempFolder folder;
    writeFileText(folder / "out.txt", "older\n");
    const int committed = runWithFileSizeLimit(1 << 20, [&] {
        AnalysisOutput out(folder / "out.txt");
        const std::vector<std::string> prefixes(1000, AnalysisOutput::receptorPrefix(1, 100.0F, 200.0F));
        for (int hour = 0; hour < 400; ++hour) {
            out.receptorRows(prefixes, std::vector<double>(prefixes.size(), hour));
        }
        return out.commit() ? 1 : 0;
    });
    EXPECT_EQ(committed, 0);
    EXPECT_EQ(readFileText(folder / "out.txt"), "older\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()), 1);
}
