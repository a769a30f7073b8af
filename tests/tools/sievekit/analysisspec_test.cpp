#include "analysisspec.h"

#include "runlog.h"
#include "runstop.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sievekit;

namespace {

struct SpecFile {
    TempFolder folder;
    RunLog log{folder / "analysis.log"};

    AnalysisSpec read(const std::string& text)
    {
        writeFileText(folder / "anltmp.cnt", text);
        return readAnalysisSpec(folder / "anltmp.cnt", log);
    }
    std::string logText() const { return readFileText(folder / "analysis.log"); }
};

std::vector<int> selected(const AnalysisSpec& spec)
{
    return std::vector<int>(spec.receptorSlots.begin(),
                            spec.receptorSlots.begin() + spec.receptorCount);
}

const std::string kPeriod = "PERIOD 2020010101 2020010124 1\n";

}  // namespace

TEST(AnalysisSpec, ReadsTheWritersLayoutInAnyOrder)
{
    SpecFile file;
    const AnalysisSpec spec = file.read(
        "CALCMETHOD Frequency 35.5\r\n"
        "a comment line\r\n"
        "RECEPTORINT  500123.45 4512345.67 Interpolate\r\n"
        "PERIOD 2020010105 2020010304 24\r\n"
        "OUTPUT runs/out.txt\r\n"
        "BASEFILE runs/a folder/base.nc1\r\n"
        "END\r\n"
        "BASEFILE never/read.nc1\r\n");
    EXPECT_EQ(spec.baseFile, "runs/a folder/base.nc1");
    EXPECT_EQ(spec.outputFile, "runs/out.txt");
    EXPECT_EQ(spec.startStamp, 2020010105);
    EXPECT_EQ(spec.endStamp, 2020010304);
    EXPECT_EQ(spec.averagingHours, 24);
    EXPECT_TRUE(spec.frequency);
    EXPECT_DOUBLE_EQ(spec.threshold, 35.5);
    EXPECT_DOUBLE_EQ(spec.pointX, 500123.45);
    EXPECT_DOUBLE_EQ(spec.pointY, 4512345.67);
    EXPECT_TRUE(spec.interpolate);
    EXPECT_FALSE(spec.nearest);
    EXPECT_EQ(spec.receptorCount, 0);
}

TEST(AnalysisSpec, PointCoordinatesAndMethod)
{
    struct Case { const char* line; double x; double y; bool interpolate; bool nearest; };
    const Case kCases[] = {
        {"RECEPTORINT     100.00     -20.50 Nearest Receptor", 100.0, -20.5, false, true},
        {"RECEPTORINT      12345      67890 NEAREST", 123.45, 678.90, false, true},
        {"RECEPTORINT       1.00       2.00 INTERPOLATE", 1.0, 2.0, true, false},
        {"RECEPTORINT       1.00       2.00 interpolate", 1.0, 2.0, false, false},
        {"RECEPTORINT       1.00       2.00", 1.0, 2.0, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        SpecFile file;
        const AnalysisSpec spec = file.read(kPeriod + c.line + "\nEND\n");
        EXPECT_DOUBLE_EQ(spec.pointX, c.x);
        EXPECT_DOUBLE_EQ(spec.pointY, c.y);
        EXPECT_EQ(spec.interpolate, c.interpolate);
        EXPECT_EQ(spec.nearest, c.nearest);
    }
}

TEST(AnalysisSpec, CalcMethodWords)
{
    struct Case { const char* line; bool frequency; double threshold; };
    const Case kCases[] = {
        {"CALCMETHOD FREQUENCY 2.5", true, 2.5},
        {"CALCMETHOD Frequency 1E1", true, 10.0},
        {"CALCMETHOD FrequencyX 35.5", false, 0.0},
        {"CALCMETHOD frequency 35.5", false, 0.0},
        {"CALCMETHOD Values", false, 0.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        SpecFile file;
        const AnalysisSpec spec = file.read(kPeriod + c.line + "\nEND\n");
        EXPECT_EQ(spec.frequency, c.frequency);
        EXPECT_DOUBLE_EQ(spec.threshold, c.threshold);
    }
}

TEST(AnalysisSpec, ReceptorListsAndTheirCountLine)
{
    struct Case { const char* line; std::vector<int> receptors; const char* log; };
    const Case kCases[] = {
        {"RECEPTORS 3    7      12", {3, 7, 12}, "           4           3\n"},
        {"RECEPTORS ALL", {}, ""},
        {"RECEPTORS ALLE", {}, ""},
        {"RECEPTORS 5 0 9", {5}, "           2           1\n"},
        {"RECEPTORS 0", {}, "           1           0\n"},
        {"RECEPTORS 3,7,12", {3}, "           2           1\n"},
        {"RECEPTORS 4, 8", {4, 8}, "           3           2\n"},
        {"RECEPTORS    6 2", {6, 2}, "           3           2\n"},
        {"RECEPTORS 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        SpecFile file;
        const AnalysisSpec spec = file.read(kPeriod + c.line + "\nEND\n");
        EXPECT_EQ(selected(spec), c.receptors);
        EXPECT_EQ(file.logText(), c.log);
    }
}

// The parser reads the first 20 numbers of the list's first 80 columns; a number those
// columns cut is left out, never read as another receptor.
TEST(AnalysisSpec, ListKeepsTheFirstTwentyNumbersOfItsEightyColumns)
{
    const auto numbers = [](int first, int count) {
        std::string text;
        std::vector<int> values;
        for (int n = first; n < first + count; ++n) {
            text += (text.empty() ? "" : " ") + std::to_string(n);
            values.push_back(n);
        }
        return std::pair(text, values);
    };
    const auto [twentyOne, oneToTwentyOne] = numbers(1, 21);
    const auto [fiveDigits, fourteen] = numbers(10001, 14);   // 14th from column 79 to 83
    const auto [fourDigits, sixteen] = numbers(1001, 16);     // 16th ends in column 79
    const auto [twoDigits, twentySix] = numbers(10, 26);      // 27th would start in column 79
    std::vector<int> endingInColumnEighty = {12};
    endingInColumnEighty.insert(endingInColumnEighty.end(), fourteen.begin(), fourteen.begin() + 13);
    struct Case { std::string list; std::vector<int> receptors; const char* log; };
    const Case kCases[] = {
        {twentyOne, {oneToTwentyOne.begin(), oneToTwentyOne.begin() + 20}, ""},
        {fiveDigits, {fourteen.begin(), fourteen.begin() + 13}, "          14          13\n"},
        {fourDigits + " 1017", sixteen, "          17          16\n"},
        {"12 " + fiveDigits.substr(0, 77) + " 99", endingInColumnEighty, "          15          14\n"},
        {twoDigits + " 99", {twentySix.begin(), twentySix.begin() + 20}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.list);
        SpecFile file;
        const AnalysisSpec spec = file.read(kPeriod + "RECEPTORS " + c.list + "\nEND\n");
        EXPECT_EQ(selected(spec), c.receptors);
        EXPECT_EQ(file.logText(), c.log);
    }
}

TEST(AnalysisSpec, LaterReceptorLineKeepsSlotsBeyondItsNumbers)
{
    SpecFile file;
    const AnalysisSpec spec = file.read(kPeriod + "RECEPTORS 1 2 3\nRECEPTORS 9\nEND\n");
    EXPECT_EQ(selected(spec), (std::vector<int>{9, 2, 3}));
}

TEST(AnalysisSpec, ReadErrors)
{
    const char* const kTexts[] = {
        "PERIOD 2020010101 2020010124 1\n",                      // no END line
        "PERIOD 2020010101 2020010124 \nEND\n",                  // two numbers
        "PERIOD 2020010101 2020010124 x\nEND\n",                 // not a number
        "OUTPUT out.txt\nEND\n",                                 // no PERIOD line
        "PERIOD 2020010101 2020010124 1\nRECEPTORS all\nEND\n",  // lower-case ALL
        "PERIOD 2020010101 2020010124 1\nCALCMETHOD Frequency \nEND\n",
        "PERIOD 2020010101 2020010124 1\nRECEPTORINT       1.x0       2.00 Nearest\nEND\n",
    };
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        SpecFile file;
        EXPECT_THROW(file.read(text), ReadError);
    }
    SpecFile missing;
    EXPECT_THROW(readAnalysisSpec(missing.folder / "none.cnt", missing.log), ReadError);
}
