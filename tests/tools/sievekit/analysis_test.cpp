#include "analysis.h"

#include "analysisspec.h"
#include "dateroutines.h"
#include "emissionlist.h"
#include "clockstamps.h"
#include "resultfixture.h"
#include "runlog.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

using namespace sievekit;

namespace {

// Three receptors at (0,0), (100,0), (0,100) and sources STK1, STK2, STK3 whose values are
// exact in binary: (hour + 1) x (1, 0.5, 0.25 by source) x (receptor + 1). With the default
// emissions 2 and 3 an hour's concentration is 3.5 (hour + 1) (receptor + 1).
struct InMemoryAnalysis {
    TempFolder folder;
    RunLog log{folder / "analysis.log"};
    AnalysisSpec spec;
    ResultData data;
    EmissionList emissions{{"STK1        ", "STK2        "}, {2.0, 3.0}};
    std::function<float(std::size_t, std::size_t, std::size_t)> value =
        [](std::size_t h, std::size_t s, std::size_t r) {
            return float(h + 1) * (s == 0 ? 1.0f : s == 1 ? 0.5f : 0.25f) * float(r + 1);
        };
    std::vector<std::int64_t> hoursRead;

    explicit InMemoryAnalysis(std::size_t hours, std::vector<std::size_t> missing = {})
    {
        log.open();
        spec.baseFile = "base.nc1";
        spec.outputFile = "out.txt";
        data.nrec = 3;
        data.RECX = {0.0f, 100.0f, 0.0f};
        data.RECY = {0.0f, 0.0f, 100.0f};
        data.SRCNAME = {"STK1        ", "STK2        ", "STK3        "};
        data.RAWSTAMP = hourlyStamps(2020010101, hours);
        for (const std::size_t h : missing) {
            data.RAWSTAMP[h] = kMissingStamp;
        }
        data.HRSTAMP = *filledStamps(data.RAWSTAMP);
    }

    void period(std::size_t first, std::size_t last, int averagingHours)
    {
        spec.startStamp = data.HRSTAMP[first];
        spec.endStamp = data.HRSTAMP[last];
        spec.averagingHours = averagingHours;
    }
    void receptors(std::vector<int> numbers)
    {
        std::copy(numbers.begin(), numbers.end(), spec.receptorSlots.begin());
        spec.receptorCount = static_cast<int>(numbers.size());
    }

    AnalysisEnd run()
    {
        const HourReader reader = [this](std::int64_t h, std::span<float> values) {
            hoursRead.push_back(h);
            for (std::size_t s = 0; s < data.SRCNAME.size(); ++s) {
                const std::size_t receptors = std::size_t(data.nrec);
                for (std::size_t r = 0; r < receptors; ++r) {
                    values[s * receptors + r] = value(std::size_t(h), s, r);
                }
            }
            return true;
        };
        return analyse(spec, data, emissions, folder / spec.outputFile, reader, log);
    }
    std::string output() const { return readFileText(folder / "out.txt"); }
    std::vector<std::string> outputLines() const
    {
        std::istringstream in(output());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    std::string logText() const { return readFileText(folder / "analysis.log"); }
};

const std::string kTitle = " Brevolan V3 multi-run analysis of base.nc1\n";

}  // namespace

TEST(Analysis, ListedReceptorsWithAttributionBlock)
{
    InMemoryAnalysis analysis(4);
    analysis.emissions = {{"STK1        ", "GONE        ", "STK3        ", "MISSING     ",
                           "STK2        "},
                          {2.0, 1.0, 0.0, 5.0, 3.0}};
    const float fill = 9.96921e36f;
    const auto plain = analysis.value;
    analysis.value = [plain, fill](std::size_t h, std::size_t s, std::size_t r) {
        return h == 0 && s == 0 && r == 0 ? fill : plain(h, s, r);
    };
    analysis.period(0, 1, 1);
    analysis.receptors({1, 2});
    ASSERT_EQ(analysis.run(), AnalysisEnd::Done);
    EXPECT_EQ(analysis.output(),
              kTitle
                  + " 1     2       2\n"
                    "    1  2020010101        1.50000000\n"
                    "    2  2020010101        7.00000000\n"
                    "    1  2020010102        7.00000000\n"
                    "    2  2020010102       14.00000000\n"
                    "attribution array\n"
                    "    5\n"
                    "receptors          2         1         2\n"
                    "2020010101\n"
                    "STK1                2.00000000       -0.10000000        4.00000000\n"
                    "STK2                3.00000000        1.50000000        3.00000000\n"
                    "2020010102\n"
                    "STK1                2.00000000        4.00000000        8.00000000\n"
                    "STK2                3.00000000        3.00000000        6.00000000\n");
    EXPECT_EQ(analysis.logText(),
              " STK1           2.00000000000000     \n"
              " Source STK1         was found in file at location            1\n"
              " Source GONE         not found in file\n"
              " STK3           0.00000000000000     \n"
              " Source STK3         was found in file at location            3\n"
              " Source MISSING      not found in file\n"
              " STK2           3.00000000000000     \n"
              " Source STK2         was found in file at location            2\n"
              "  2020010101\n"
              "  2020010102\n");
}

TEST(Analysis, AllReceptorsAveragedOverMissingHours)
{
    InMemoryAnalysis analysis(4, {1});
    analysis.period(0, 3, 2);
    ASSERT_EQ(analysis.run(), AnalysisEnd::Done);
    // Two-hour periods need one valid hour: the first divides by 1, the second by 2.
    EXPECT_EQ(analysis.output(), kTitle
                                     + " 2       4          3\n"
                                       "2020010102\n"
                                       "    1        0.00       0.00       3.50000000\n"
                                       "    2      100.00       0.00       7.00000000\n"
                                       "    3        0.00     100.00      10.50000000\n"
                                       "2020010104\n"
                                       "    1        0.00       0.00      12.25000000\n"
                                       "    2      100.00       0.00      24.50000000\n"
                                       "    3        0.00     100.00      36.75000000\n");
    EXPECT_EQ(analysis.hoursRead, (std::vector<std::int64_t>{0, 2, 3}));
}

TEST(Analysis, DailyAverageDividesByValidHoursOrEighteen)
{
    std::vector<std::size_t> missing = {4, 5};
    for (std::size_t h = 34; h < 48; ++h) {
        missing.push_back(h);
    }
    InMemoryAnalysis analysis(48, missing);
    analysis.value = [](std::size_t, std::size_t, std::size_t r) { return float(r + 1); };
    analysis.period(0, 47, 24);
    analysis.receptors({1, 3});
    ASSERT_EQ(analysis.run(), AnalysisEnd::Done);
    EXPECT_EQ(analysis.output(), kTitle
                                     + " 1    48       2\n"
                                       "    1  2020010124        5.00000000\n"
                                       "    3  2020010124       15.00000000\n"
                                       "    1  2020010224        2.77777778\n"
                                       "    3  2020010224        8.33333333\n");
}

TEST(Analysis, AveragingPeriodsCountFromTheStartHour)
{
    InMemoryAnalysis analysis(24);
    analysis.period(4, 13, 3);
    analysis.receptors({1});
    ASSERT_EQ(analysis.run(), AnalysisEnd::Done);
    // Hours 5-7, 8-10 and 11-13 close; hour 14 is an incomplete period and gives no row.
    const std::vector<std::string> lines = analysis.outputLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[2], "    1  2020010107       21.00000000");
    EXPECT_EQ(lines[3], "    1  2020010110       31.50000000");
    EXPECT_EQ(lines[4], "    1  2020010113       42.00000000");
    EXPECT_EQ(lines[5], "attribution array");
}

TEST(Analysis, MissingHourWritesZeroAndIsNotCounted)
{
    InMemoryAnalysis analysis(3, {0});
    analysis.period(0, 1, 1);
    analysis.receptors({1});
    ASSERT_EQ(analysis.run(), AnalysisEnd::Done);
    const std::vector<std::string> lines = analysis.outputLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "    1  2020010101        0.00000000");
    EXPECT_EQ(lines[3], "    1  2020010102        7.00000000");
    EXPECT_EQ(lines[8], "STK1                2.00000000       -0.10000000");

    InMemoryAnalysis counted(3, {0});
    counted.period(0, 1, 1);
    counted.receptors({1});
    counted.spec.frequency = true;
    counted.spec.threshold = 5.0;
    ASSERT_EQ(counted.run(), AnalysisEnd::Done);
    EXPECT_EQ(counted.outputLines()[2], "    1           1           1");
}

TEST(Analysis, FrequencyCountsWithoutValueRows)
{
    InMemoryAnalysis analysis(3);
    analysis.period(0, 2, 1);
    analysis.receptors({1, 2, 3});
    analysis.spec.frequency = true;
    analysis.spec.threshold = 5.0;
    ASSERT_EQ(analysis.run(), AnalysisEnd::Done);
    const std::vector<std::string> lines = analysis.outputLines();
    ASSERT_EQ(lines.size(), 2u + 3u + 3u + 3u * 3u);
    EXPECT_EQ(lines[1], " 3     3       3");
    EXPECT_EQ(lines[2], "    1           2           3");
    EXPECT_EQ(lines[3], "    2           3           3");
    EXPECT_EQ(lines[4], "    3           3           3");
    EXPECT_EQ(lines[5], "attribution array");
}

TEST(Analysis, AttributionOnlyUpToTwentyFourHours)
{
    for (const std::size_t hours : {24u, 25u}) {
        SCOPED_TRACE(hours);
        InMemoryAnalysis analysis(30);
        analysis.period(0, hours - 1, 1);
        analysis.receptors({2});
        ASSERT_EQ(analysis.run(), AnalysisEnd::Done);
        EXPECT_EQ(analysis.output().find("attribution array") != std::string::npos,
                  hours == 24);
    }
}

TEST(Analysis, NearestReceptorToThePoint)
{
    struct Case { double x; double y; const char* row; };
    const Case kCases[] = {
        {90.0, 10.0, "    2  2020010101        7.00000000"},
        {50.0, 0.0, "    1  2020010101        3.50000000"},  // equal distances: lower number
        {0.0, 100.0, "    3  2020010101       10.50000000"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.row);
        InMemoryAnalysis analysis(2);
        analysis.period(0, 0, 1);
        analysis.receptors({1, 2});
        analysis.spec.nearest = true;
        analysis.spec.pointX = c.x;
        analysis.spec.pointY = c.y;
        ASSERT_EQ(analysis.run(), AnalysisEnd::Done);
        const std::vector<std::string> lines = analysis.outputLines();
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[1], " 1     1       1");
        EXPECT_EQ(lines[2], c.row);
        EXPECT_EQ(lines[5], "receptors          1     " + std::string(c.row).substr(0, 5));
    }
}

TEST(Analysis, InterpolatedPointFromFourNeighbours)
{
    InMemoryAnalysis analysis(2);
    analysis.period(0, 1, 2);
    analysis.spec.interpolate = true;
    analysis.spec.pointX = 0.0;
    analysis.spec.pointY = 0.0;
    ASSERT_EQ(analysis.run(), AnalysisEnd::Done);
    // Receptor 1 at distance 0, receptors 2 and 3 at 100; the fourth rank repeats receptor 3
    // at the search radius.
    const double weights[4] = {1.0, 1.0 / (101.0 * 101.0), 1.0 / (101.0 * 101.0),
                               1.0 / (50001.0 * 50001.0)};
    const double concentrations[4] = {3.5, 7.0, 10.5, 10.5};
    double weighted = 0.0;
    double total = 0.0;
    for (int k = 0; k < 4; ++k) {
        weighted += weights[k] * concentrations[k];
        total += weights[k];
    }
    const double expected = weighted / total * 3.0 / 2.0;  // the second hour doubles the first
    const std::vector<std::string> lines = analysis.outputLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], " 1     2       1");
    EXPECT_EQ(lines[2].substr(0, 17), "    0  2020010102");
    EXPECT_NEAR(std::stod(lines[2].substr(17)), expected, 1e-8);
}

TEST(Analysis, InterpolatedPointCountsLikeAReceptorNumberedZero)
{
    InMemoryAnalysis analysis(3);
    analysis.period(0, 2, 1);
    analysis.spec.interpolate = true;
    analysis.spec.frequency = true;
    analysis.spec.threshold = 5.0;
    ASSERT_EQ(analysis.run(), AnalysisEnd::Done);
    // Close to receptor 1 (3.5, 7, 10.5 in the three hours): two hours above 5.
    EXPECT_EQ(analysis.output(), kTitle
                                     + " 3     3       1\n"
                                       "    0           2           3\n");
}

TEST(Analysis, RefusalsLeaveNoOutputFile)
{
    struct Case { const char* name; std::function<void(InMemoryAnalysis&)> set; const char* log; };
    const Case kCases[] = {
        {"period not in file", [](InMemoryAnalysis& a) { a.spec.endStamp = 2020010201; },
         " requested interval is not in the nc file\n"},
        // It would write a period of -1 hours.
        {"end before start", [](InMemoryAnalysis& a) { a.period(2, 0, 1); },
         " requested interval ends before it starts\n"},
        {"averaging time 0", [](InMemoryAnalysis& a) { a.spec.averagingHours = 0; },
         " Averaging time must be at least 1 hour\n"},
        {"receptor out of range", [](InMemoryAnalysis& a) { a.receptors({2, 4}); },
         " Receptor           4 is not in the nc file\n"},
        {"point out of reach",
         [](InMemoryAnalysis& a) {
             a.spec.nearest = true;
             a.spec.pointX = 50100.0;  // receptor 2 exactly at the search radius
             a.spec.pointY = 0.0;
         },
         " No receptor within 50000 of the point\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        InMemoryAnalysis analysis(3);
        analysis.period(0, 2, 1);
        c.set(analysis);
        EXPECT_EQ(analysis.run(), AnalysisEnd::Refused);
        EXPECT_EQ(analysis.logText(), c.log);
        EXPECT_FALSE(std::filesystem::exists(analysis.folder / "out.txt"));
        EXPECT_TRUE(analysis.hoursRead.empty());
    }
}

// Receptors are summed side by side in blocks, the rest one by one: every concentration is
// still the sum over the sources in their order, large and small products apart, with fill
// values and negative values left out.
TEST(Analysis, AllReceptorsSumLargeAndSmallProductsInSourceOrder)
{
    constexpr std::size_t kReceptors = 21;
    InMemoryAnalysis analysis(2);
    analysis.data.nrec = int(kReceptors);
    analysis.data.RECX.assign(kReceptors, 0.0f);
    analysis.data.RECY.assign(kReceptors, 0.0f);
    analysis.emissions = {{"STK1        ", "STK2        ", "STK3        "}, {1234.567, 0.001, 3.0}};
    std::mt19937 random(15);
    std::vector<float> values(2 * 3 * kReceptors);
    for (float& value : values) {
        const int kind = int(random() % 5);
        const float uniform = float(random() % 1000000) / 1000.0f;
        value = kind == 0 ? 9.96921e36f : kind == 1 ? -uniform : kind == 2 ? uniform * 1e-6f : uniform;
    }
    analysis.value = [&](std::size_t h, std::size_t s, std::size_t r) {
        return values[(h * 3 + s) * kReceptors + r];
    };
    analysis.period(0, 1, 1);
    ASSERT_EQ(analysis.run(), AnalysisEnd::Done);
    const std::vector<std::string> lines = analysis.outputLines();
    ASSERT_EQ(lines.size(), 2 + 2 * (1 + kReceptors));
    for (std::size_t h = 0; h < 2; ++h) {
        for (std::size_t r = 0; r < kReceptors; ++r) {
            double high = 0.0;
            double low = 0.0;
            for (std::size_t s = 0; s < 3; ++s) {
                const double value = analysis.value(h, s, r);
                if (value > 9e36 || value < 0.0) {
                    continue;
                }
                const double product = value * analysis.emissions.EMISS[s];
                (product > double(1.0e-4f) ? high : low) += product;
            }
            char expected[32];
            std::snprintf(expected, sizeof expected, "%16.8f", high + low);
            const std::string& line = lines[2 + h * (1 + kReceptors) + 1 + r];
            EXPECT_EQ(line.substr(line.size() - 16), expected) << "hour " << h << " receptor " << r;
        }
    }
}
