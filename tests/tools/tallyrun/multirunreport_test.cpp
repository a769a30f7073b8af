#include "multirunreport.h"

#include "dateroutines.h"
#include "fixedformat.h"
#include "resultfixture.h"
#include "tallyrun.h"
#include "tempfolder.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <sstream>

using namespace tallyrun;

namespace {

const char* const kRunDate = "14-Dec-26   ";

// Values exact in binary: slot 1 is 0.5 (receptor 1) or 1.0 (receptor 2), slot 2 half of
// that, both plus an eighth for each hour of a four-hour cycle.
float goldenValue(std::size_t h, std::size_t slot, std::size_t receptor)
{
    const float base = slot == 0 ? 0.5F : slot == 1 ? 0.25F : 0.0F;
    return base * float(receptor + 1) + 0.125F * float(h % 4);
}

void writeValues(const std::filesystem::path& path, float scale = 1.0F)
{
    int ncid = -1;
    ASSERT_EQ(nc_open(path.c_str(), NC_WRITE, &ncid), NC_NOERR);
    int val = -1;
    ASSERT_EQ(nc_inq_varid(ncid, "val", &val), NC_NOERR);
    std::size_t hours = 0;
    int time = -1;
    ASSERT_EQ(nc_inq_dimid(ncid, "time", &time), NC_NOERR);
    ASSERT_EQ(nc_inq_dimlen(ncid, time, &hours), NC_NOERR);
    for (std::size_t h = 0; h < hours; ++h) {
        float slab[3][2];
        for (std::size_t s = 0; s < 3; ++s) {
            for (std::size_t r = 0; r < 2; ++r) {
                slab[s][r] = goldenValue(h, s, r) * scale;
            }
        }
        const std::size_t start[3] = {h, 0, 0};
        const std::size_t count[3] = {1, 3, 2};
        ASSERT_EQ(nc_put_vara_float(ncid, val, start, count, &slab[0][0]), NC_NOERR);
    }
    ASSERT_EQ(nc_close(ncid), NC_NOERR);
}

std::string runList(const std::string& outfil)
{
    return "#  1   2     7   12  SC001  " + padRight("Sulphur dioxide", 40) + "      3.0000"
        + "      2.0000" + "  " + outfil + "\r\n" + padRight("stk1", 14)
        + FixedLine().fixedField(2.0, 16, 8).str() + "\r\n" + padRight("STK2", 14)
        + FixedLine().fixedField(4.0, 16, 8).str() + "\r\n";
}

struct Study
{
    TempFolder folder;

    explicit Study(const std::string& mode, std::size_t hours = 48,
                   const std::string& outfil = "sruns/job.out", std::size_t missingHour = 0,
                   int firstStamp = 2021010101)
    {
        std::filesystem::create_directory(folder / "sruns");
        writeFileText(folder / "procnc.cnt", "base.nc1\r\n  1\r\nlist.mrn\r\n" + mode + "\r\n");
        writeFileText(folder / "list.mrn", runList(outfil));
        ResultFixture fixture =
            makeResultFixture(2, {"STK1", "STK2", ""}, hourlyStamps(firstStamp, hours));
        fixture.title = "Golden study";
        if (missingHour > 0) {
            fixture.stamps[missingHour - 1] = kMissingStamp;
        }
        writeResultFile(folder / "base.nc1", fixture);
        writeValues(folder / "base.nc1");
    }

    int run()
    {
        MultiRunReport report(folder.path(), kRunDate);
        return tallyrun::run(folder.path(), report);
    }

    std::string text(const std::string& name) const { return readFileText(folder / name); }
};

// Index of the first line holding text; lines.size() when none does.
std::size_t lineWith(const std::vector<std::string>& lines, const std::string& text)
{
    return std::size_t(std::ranges::find_if(lines, [&](const std::string& line) {
                           return line.find(text) != std::string::npos;
                       }) - lines.begin());
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; in >> field;) {
        fields.push_back(field);
    }
    return fields;
}

std::string golden(const std::string& name)
{
    return readFileText(std::filesystem::path(BREVOLAN_TALLYRUN_GOLDEN) / name);
}

} // namespace

TEST(MultiRunReport, GoldenReportAndPlotFiles)
{
    Study study("Detailed");
    ASSERT_EQ(study.run(), 0) << study.text("procnc.log");
    for (const char* name : {"job.out", "job_1.plf", "job_2.plf", "job_yr_1.plf"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(study.text(std::string("sruns/") + name), golden(name));
    }
}

// The scenario views read the report by its headings and line offsets; a reader that does
// the same finds every rank and every contribution where the report put them.
TEST(MultiRunReport, ReadByOffsets)
{
    Study study("Detailed");
    ASSERT_EQ(study.run(), 0);
    const std::vector<std::string> lines = linesOf(study.text("sruns/job.out"));
    const auto find = [&](const std::string& heading) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(heading) != std::string::npos) {
                return i;
            }
        }
        ADD_FAILURE() << heading;
        return lines.size();
    };
    const std::size_t sources = find("Sources included in this run");
    const std::size_t year = find("Maxima and apportionment data for year 1");
    const std::size_t nsrc = year - sources - 3;
    ASSERT_EQ(nsrc, 2U);
    EXPECT_EQ(fieldsOf(lines[year + 3 + 1]).at(2), "2.75000"); // STK1's hourly maximum

    const std::size_t top = find("Top One Hundred Hourly Maxima of concentration");
    EXPECT_EQ(fieldsOf(lines[top + 1 + 1]), (std::vector<std::string>{
        "1", "6.25000", "2021010224", "2", "100.00", "50.00", "1.00"}));
    EXPECT_TRUE(fieldsOf(lines[top + 48 + 2]).empty()); // the table ends after rank 48

    // One matched source carrying everything would give the rank's value; here the two
    // sources of each rank add up to it.
    const std::size_t hourly = find("Contribution to Top Hourly Maxima of concentration");
    for (int k : {1, 12, 13, 48}) {
        SCOPED_TRACE(k);
        double total = 0.0;
        for (std::size_t i = 1; i <= nsrc; ++i) {
            const auto fields = fieldsOf(lines[hourly + (k - 1) / 10 * (nsrc + 5) + 2 + i]);
            EXPECT_EQ(fields.at(1), i == 1 ? "STK1" : "STK2");
            total += std::stod(fields.at((k - 1) % 10 + 2));
        }
        EXPECT_EQ(total, std::stod(fieldsOf(lines[top + k + 1]).at(1)));
    }
    const std::size_t daily = find("Contribution to Top Daily Maxima of concentration");
    // Rank k of source i: line heading + 2 + i, field k + 2 (from 1).
    EXPECT_EQ(fieldsOf(lines[daily + 2 + 1]).at(1 + 1), "2.37500");
    EXPECT_EQ(fieldsOf(lines[daily + 2 + 2]).at(2 + 1), "2.75000");
}

// Summary mode: each year ends with the annual line; the year title of year 2 follows.
TEST(MultiRunReport, SummaryModeEndsEachYearAfterTheAnnualLine)
{
    Study study("Summary", 8760 + 48);
    ASSERT_EQ(study.run(), 0);
    const std::string report = study.text("sruns/job.out");
    EXPECT_EQ(report.find("Contribution"), std::string::npos);
    EXPECT_EQ(report.find("Exceedence"), std::string::npos);
    const std::vector<std::string> lines = linesOf(report);
    const auto second = std::ranges::find(lines, " Maxima and apportionment data for year 2 ");
    ASSERT_NE(second, lines.end());
    EXPECT_EQ(*(second - 1), "");
    EXPECT_EQ(fieldsOf(*(second - 2)).size(), 2U); // value and receptor
    EXPECT_EQ(*(second - 4), " Annual Maximum");
    EXPECT_TRUE(report.ends_with("              2\r\n"));
    EXPECT_TRUE(std::filesystem::exists(study.folder / "sruns/job_yr_2.plf"));
}

// The eight-hour maximum is reported at the date and hour its window ends, also for data
// that start after 1 January (counting days from the data's start as days of the year
// would put it in January).
TEST(MultiRunReport, EightHourMaximumAtTheHourItsWindowEnds)
{
    Study study("Summary", 48, "sruns/job.out", 0, 2021030501);
    ASSERT_EQ(study.run(), 0) << study.text("procnc.log");
    const std::vector<std::string> lines = linesOf(study.text("sruns/job.out"));
    const std::size_t heading = lineWith(lines, "8 Hours Ending");
    ASSERT_LT(heading + 1, lines.size());
    EXPECT_EQ(fieldsOf(lines[heading + 1]), (std::vector<std::string>{"5.12500", "2021030508", "2"}));
}

// A year whose first hour is calm or missing: its days' contributions are still found and
// add up to the days' averages.
TEST(MultiRunReport, DailyContributionsOfAYearBeginningWithAMissingHour)
{
    Study study("Detailed", 48, "sruns/job.out", 1);
    ASSERT_EQ(study.run(), 0) << study.text("procnc.log");
    const std::vector<std::string> lines = linesOf(study.text("sruns/job.out"));
    const std::size_t days = lineWith(lines, "Top Ten Daily Average Maxima");
    const std::size_t daily = lineWith(lines, "Contribution to Top Daily Maxima");
    ASSERT_LT(daily + 4, lines.size());
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        const double total = std::stod(fieldsOf(lines[daily + 3]).at(k + 1)) + std::stod(fieldsOf(lines[daily + 4]).at(k + 1));
        EXPECT_NEAR(total, std::stod(fieldsOf(lines[days + k + 1]).at(1)), 2e-5);
        EXPECT_GT(total, 0.0);
    }
}

TEST(MultiRunReport, ReportInAMissingFolder)
{
    Study study("Detailed", 48, "missing/job.out");
    EXPECT_EQ(study.run(), kOutputError);
    EXPECT_TRUE(study.text("procnc.log").ends_with(
        " Could not write " + (study.folder / "missing/job_yr_1.plf").string() + "\n"));
}

// A companion's deposition sections follow the concentration sections in the report; its
// pass leaves the concentration plot files alone.
TEST(MultiRunReport, DepositionSectionsAppended)
{
    Study study("Detailed");
    ASSERT_EQ(study.run(), 0);
    const std::string concentration = study.text("sruns/job.out");
    const std::string oneHour = study.text("sruns/job_1.plf");

    std::filesystem::copy_file(study.folder / "base.nc1", study.folder / "base.nc2");
    writeValues(study.folder / "base.nc2", 1.0e-6F);
    ASSERT_EQ(study.run(), 0);
    const std::string report = study.text("sruns/job.out");
    ASSERT_TRUE(report.starts_with(concentration));
    EXPECT_EQ(study.text("sruns/job_1.plf"), oneHour);

    const std::vector<std::string> lines = linesOf(report.substr(concentration.size()));
    ASSERT_GT(lines.size(), 130U);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " Top One Hundred Hourly Maxima of concentration in MICROGRAMS/M**E-06");
    EXPECT_EQ(lines[2], " RANK      DEPOS    (YYYYMMDDHH)   RECEPTOR     XR         YR         ZR");
    EXPECT_EQ(fieldsOf(lines[3]).at(1), "6.25000");
    // Ranks without an hour: stamp 0 and zero coordinates, never the first hour's; -1 times
    // the scale overflows its field.
    EXPECT_EQ(lines[3 + 99],
              " 100  *************           0         0        0.00        0.00        0.00");
    EXPECT_EQ(lines[104], " Top Ten Daily Average Maxima of concentration in MICROGRAMS/M**E-06");
    EXPECT_EQ(fieldsOf(lines[106]).at(1), "123.00000"); // 5.125E-6 x 24 x 1E6
    const auto annual = std::ranges::find(lines, " Annual Maximum DEPOS MICROGRAMS/M**E-06");
    ASSERT_NE(annual, lines.end());
    EXPECT_NEAR(std::stod(fieldsOf(*(annual + 2)).at(0)), 44895.0, 0.001); // 5.125E-6 x 8760 x 1E6
    EXPECT_EQ(lines.back().substr(0, 20), "   2  STK2          ");
}

// A run that names one source: its contributions are the ranks' values, hour and day.
TEST(MultiRunReport, OneSourceCarriesEverything)
{
    Study study("Detailed");
    writeFileText(study.folder / "list.mrn",
                  runList("sruns/job.out").replace(1, 3, "  1").replace(5, 3, "  1"));
    ASSERT_EQ(study.run(), 0);
    const std::vector<std::string> lines = linesOf(study.text("sruns/job.out"));
    const auto at = [&](const std::string& heading) { return lineWith(lines, heading); };
    const std::size_t top = at("Top One Hundred Hourly Maxima");
    const std::size_t days = at("Top Ten Daily Average Maxima");
    const std::size_t hourly = at("Contribution to Top Hourly Maxima");
    const std::size_t daily = at("Contribution to Top Daily Maxima");
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(fieldsOf(lines[hourly + 3]).at(k + 1), fieldsOf(lines[top + k + 1]).at(1));
        if (k <= 2) {
            EXPECT_EQ(fieldsOf(lines[daily + 3]).at(k + 1), fieldsOf(lines[days + k + 1]).at(1));
        }
    }
}

// A day whose hour 24 is missing: its 23 hours divide both the daily maximum and the
// sources' shares of it, so the shares still add up to it.
TEST(MultiRunReport, DailyContributionsOfADayWithAMissingHour)
{
    Study study("Detailed", 48, "sruns/job.out", 24);
    ASSERT_EQ(study.run(), 0);
    const std::vector<std::string> lines = linesOf(study.text("sruns/job.out"));
    const auto at = [&](const std::string& heading) { return lineWith(lines, heading); };
    const std::size_t days = at("Top Ten Daily Average Maxima");
    const std::size_t daily = at("Contribution to Top Daily Maxima");
    // Rank 2 is 1 January: (123 - 6.25) / 23 at receptor 2.
    const auto rank2 = fieldsOf(lines[days + 1 + 2]);
    EXPECT_EQ(rank2.at(1), "5.07609");
    EXPECT_EQ(rank2.at(2), "2021010124");
    EXPECT_EQ(fieldsOf(lines[daily + 6]).at(1), "5.07609"); // the sum line, rank 2
}
