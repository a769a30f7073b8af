/*
 * Runs the whole program, mostly in process through tallyrun::run, on small folders built for one
 * case, and compares the return code, log, progress file, time list and reports with expected text
 * or with values computed here. A Project writes the control file and a run list, a ResultFixture
 * becomes the netCDF file beside them, and a Recorder keeps yearly statistics for checks after the
 * run has returned. Order matters: inputs are written first, then changed or damaged, and only
 * then is the program started. Tests that look at the report files call run without the recorder.
 */
#include "tallyrun.h"

#include "dateroutines.h"
#include "filesizelimit.h"
#include "fixedformat.h"
#include "resultfixture.h"
#include "runlog.h"
#include "tempfolder.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <regex>
#include <thread>

using namespace tallyrun;

namespace {

using Values = std::function<float(std::size_t h, std::size_t slot, std::size_t receptor)>;

// Replaces every record of "val".
void writeValues(const std::filesystem::path& path, const Values& value)
{
    int ncid = -1;
    ASSERT_EQ(nc_open(path.c_str(), NC_WRITE, &ncid), NC_NOERR);
    int val = -1;
    ASSERT_EQ(nc_inq_varid(ncid, "val", &val), NC_NOERR);
    // The lengths come from the file itself, so the same helper serves fixtures of any size. It
    // relies on val having three dimensions in the order time, source slot, receptor.
    std::array<int, 3> dims{};
    ASSERT_EQ(nc_inq_vardimid(ncid, val, dims.data()), NC_NOERR);
    std::array<std::size_t, 3> lengths{};
    for (int d = 0; d < 3; ++d) {
        ASSERT_EQ(nc_inq_dimlen(ncid, dims[d], &lengths[d]), NC_NOERR);
    }
    std::vector<float> slab(lengths[1] * lengths[2]);
    for (std::size_t h = 0; h < lengths[0]; ++h) {
        for (std::size_t s = 0; s < lengths[1]; ++s) {
            for (std::size_t r = 0; r < lengths[2]; ++r) {
                // Receptors vary fastest, as in the file. The callback is called in the order
                // hour, slot, receptor, which a callback drawing random numbers depends on for a
                // repeatable field.
                slab[s * lengths[2] + r] = value(h, s, r);
            }
        }
        const std::size_t start[3] = {h, 0, 0};
        const std::size_t count[3] = {1, lengths[1], lengths[2]};
        // The library converts the floats when val is stored as double, so both kinds of file
        // receive the same numbers.
        ASSERT_EQ(nc_put_vara_float(ncid, val, start, count, slab.data()), NC_NOERR);
    }
    ASSERT_EQ(nc_close(ncid), NC_NOERR);
}

std::string runHeader(int sequence, int sources, const std::string& poi = "      0.0000",
                      const std::string& poi24 = "      0.0000")
{
    // The thresholds are taken as they are and must be 12 characters wide, because the report file
    // name after them is found by its column.
    return "#" + rightAligned(std::to_string(sequence), 3) + " "
        + rightAligned(std::to_string(sources), 3) + " " + "    1" + "    2" + "  " + "SC001"
        + "  " + padRight("Sulphur dioxide", 40) + poi + poi24 + "  " + "run.out";
}

std::string runSource(const std::string& id, double emission)
{
    // The emission is written with eight decimals in 16 columns, so it carries its own point and
    // the implied decimals of the reader play no part.
    return padRight(id, 14) + FixedLine().fixedField(emission, 16, 8).str();
}

// One scenario per entry, each naming its sources with their emissions.
using Scenario = std::vector<std::pair<std::string, double>>;

std::string runList(const std::vector<Scenario>& scenarios)
{
    std::string text;
    for (std::size_t n = 0; n < scenarios.size(); ++n) {
        // Sequence numbers count from 1 and the source count is taken from the scenario, so the
        // list agrees with itself. Tests that need a wrong number or count build their records
        // with runHeader directly.
        text += runHeader(static_cast<int>(n) + 1, static_cast<int>(scenarios[n].size())) + "\r\n";
        for (const auto& [id, emission] : scenarios[n]) {
            text += runSource(id, emission) + "\r\n";
        }
    }
    return text;
}

// Keeps a copy of every run's statistics at each year end.
class Recorder : public PassObserver
{
public:
    struct Year
    {
        int pass;
        std::string VCHAR;
        int y;
        std::vector<RunStatistics> runs;
    };

    bool yearEnd(const PassContext& pass, int y) override
    {
        Year year{pass.pass, pass.VCHAR, y, {}};
        for (int n = 0; n < pass.statistics.runCount(); ++n) {
            // The statistics are copied by value, since the checks read them after the run has
            // ended.
            year.runs.push_back(pass.statistics.run(n));
        }
        years.push_back(year);
        return true;
    }
    bool passEnd(const PassContext&) override { return true; }

    std::vector<Year> years;
};

struct Project
{
    TempFolder folder;

    // The four records of procnc.cnt are the result file, the number of runs, the run list and the
    // mode. The list written here holds one run with source STK1 at emission 1, so a test with
    // another number of runs normally replaces it. No result file is made, which lets a test leave
    // it out or choose its shape.
    Project(const std::string& runs = " 1", const std::string& mode = "Detailed")
    {
        writeFileText(folder / "procnc.cnt", "base.nc1\r\n" + runs + "\r\nlist.mrn\r\n" + mode + "\r\n");
        writeFileText(folder / "list.mrn", runList({{{"STK1", 1.0}}}));
    }

    // Another name than the default makes a companion file, such as base.nc2, next to the base
    // file.
    void result(ResultFixture fixture, const std::string& name = "base.nc1")
    {
        writeResultFile(folder / name, fixture);
    }

    int run() { return tallyrun::run(folder.path(), recorder); }
    std::string log() const { return readFileText(folder / "procnc.log"); }

    Recorder recorder;
};

ResultFixture oneYear(std::size_t receptors = 2, std::size_t hours = 48)
{
    // The third slot has a blank name, so the log counts three sources although only two can be
    // named by a run. The stamps are year, month, day and hour, with hours running from 01 to 24;
    // 48 hours make two whole days.
    return makeResultFixture(receptors, {"STK1", "STK2", ""}, hourlyStamps(2021010101, hours));
}

std::string nameLines()
{
    // The log names the three companion files even when only the base file exists.
    return " base.nc1           8\n " + padRight("base.nc2", 80) + "\n " + padRight("base.nc3", 80)
        + "\n " + padRight("base.nc4", 80) + "\n";
}

// The log after the name lines and the file's count lines.
std::string afterCounts(const std::string& log)
{
    const auto at = log.find("receptors in data file\n");
    // The phrase with its line end is 23 characters long, so the rest starts on the next line.
    // When the phrase is absent the whole log is returned, which makes a failed comparison show
    // what was logged.
    return at == std::string::npos ? log : log.substr(at + 23);
}

} // namespace

TEST(Tallyrun, NormalEnd)
{
    Project project;
    project.result(oneYear());
    ASSERT_EQ(project.run(), 0);
    const std::string log = project.log();
    EXPECT_TRUE(log.starts_with(nameLines() + "          48 hours in data file\n"
                                                "           3 sources in data file\n"
                                                "           2 receptors in data file\n"))
        << log;
    EXPECT_TRUE(afterCounts(log).starts_with(
        " TIMELEN =           48\n"
        " numyrs            1\n"
        " STK1           1.00000000000000     \n"
        " Source STK1         was found in file at location           1\n"))
        << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("\n Total processing time  +[0-9]+\\.[0-9]{3} seconds\n\n$")))
        << log;
    // The progress file holds only its latest value. With 48 hours the first step at 720 hours is
    // never reached, so the starting value 0 is still there.
    EXPECT_EQ(readFileText(project.folder / "progress.log"), LogRecord().doublePrecision(0.0).str() + "\n");
}

TEST(Tallyrun, StopCodes)
{
    struct Case
    {
        const char* what;
        std::function<void(Project&)> setUp;
        int code;
        std::string logTail; // the end of the log
    };
    // Names are padded to 80 columns in these log lines. The file names used here, list.mrn and
    // base.nc1 to base.nc4, have eight characters, so one padding of 72 blanks fits them.
    const std::string padded = std::string(80 - 8, ' ');
    // The cases also fix the order of the checks. The first one has no result file either, yet
    // ends with 1 and not 3, so the run list is looked for before the base file. Code 11 is shared
    // by a run without a matching source and by years that go backwards, so only the log line
    // tells these two apart.
    const Case cases[] = {
        {"run list missing",
         [](Project& p) { std::filesystem::remove(p.folder / "list.mrn"); }, 1,
         " File list.mrn" + padded + " does not exist\n"},
        {"result file no netCDF",
         [](Project& p) { writeFileText(p.folder / "base.nc1", "not a netCDF file"); }, 2,
         " " + padRight(nc_strerror(NC_ENOTNC), 80) + "\n Error on openning of base.nc1" + padded
             + "\n"},
        {"base file missing", [](Project&) {}, 3,
         " File base.nc1" + padded + " does not exist\n File base.nc2" + padded
             + " does not exist\n File base.nc3" + padded + " does not exist\n File base.nc4"
             + padded + " does not exist\n"},
        {"no hours",
         [](Project& p) { p.result(makeResultFixture(2, {"STK1", ""}, {})); }, 5,
         " No hours in data file\n"},
        {"no src dimension",
         [](Project& p) {
             // Renaming the dimension keeps the data but hides it from a lookup by name. The hours
             // line in the expected tail shows that the hours were found before the sources were
             // looked for.
             ResultFixture f = makeResultFixture(2, {"STK1", ""}, hourlyStamps(2021010101, 2));
             f.srcDimension = "sources";
             p.result(f);
         },
         6,
         "           2 hours in data file\n No sources in data file\n"},
        {"no rec dimension",
         [](Project& p) {
             ResultFixture f = makeResultFixture(2, {"STK1", ""}, hourlyStamps(2021010101, 2));
             f.recDimension = "receptors";
             p.result(f);
         },
         7, "           2 sources in data file\n No receptors in data file\n"},
        {"no source matches",
         [](Project& p) {
             p.result(makeResultFixture(2, {"OTHER", ""}, hourlyStamps(2021010101, 2)));
         },
         11,
         " Source STK1         not found in file\n"
         " None of the sources specified match the file sources\n"},
        {"years out of order",
         [](Project& p) { p.result(makeResultFixture(2, {"STK1", ""}, {2022010101, 2021010101})); },
         11, " Incorrect time interval\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the log and time list of one case out of the next.
        Project project;
        c.setUp(project);
        EXPECT_EQ(project.run(), c.code);
        const std::string log = project.log();
        EXPECT_TRUE(log.ends_with(c.logTail)) << log;
    }
}

// Work arrays too large for the machine: refused before they are created.
TEST(Tallyrun, AllocationFailures)
{
    struct Case
    {
        std::size_t receptors;
        std::size_t sources;
        const char* runs;
        int code;
        const char* line;
    };
    // The first case asks for 2000000000 x 100 = 2e11 receptor and source pairs. The second has
    // only 1e8 of them and gets past the main block, but 100 runs make 1e10 receptor and run pairs
    // for the second block.
    const Case cases[] = {{2000000000, 100, "  1", 8, " Allocation Failure Main Block\n"},
                          {100000000, 1, "100", 9, " Allocation Failure Second Block\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The run list still holds a single run when the count is 100. The expected code 9
        // therefore also shows that the sizes are checked before the list is read, which would end
        // as an input error.
        Project project(c.runs);
        // Dimensions without values: the file stays small.
        int ncid = -1;
        ASSERT_EQ(nc_create((project.folder / "base.nc1").c_str(), NC_CLOBBER | NC_64BIT_DATA, &ncid),
                  NC_NOERR);
        int time = -1, rec = -1, src = -1, timevar = -1;
        nc_def_dim(ncid, "time", NC_UNLIMITED, &time);
        nc_def_dim(ncid, "rec", c.receptors, &rec);
        nc_def_dim(ncid, "src", c.sources, &src);
        // Only timevar is defined, without val. A missing val normally ends with code 10, so codes
        // 8 and 9 show that the sizes are refused before val is looked for.
        nc_def_var(ncid, "timevar", NC_INT, 1, &time, &timevar);
        nc_enddef(ncid);
        const std::size_t first = 0;
        const int stamp = 2021010101;
        // Writing one stamp gives the unlimited time dimension a length of 1; with no record the
        // run would end earlier with code 5 for a file without hours.
        nc_put_var1_int(ncid, timevar, &first, &stamp);
        ASSERT_EQ(nc_close(ncid), NC_NOERR);
        EXPECT_EQ(project.run(), c.code);
        EXPECT_TRUE(project.log().ends_with(c.line)) << project.log();
    }
}

// Input that the program refuses or cannot read: a code outside 0-11.
TEST(Tallyrun, InputErrors)
{
    struct Case
    {
        const char* what;
        std::function<void(Project&)> setUp;
        std::string logTail;
    };
    const auto withResult = [](Project& p, ResultFixture f) { p.result(std::move(f)); };
    // The cases that spoil procnc.cnt have no result file, so they must be refused before the base
    // file is looked for, which would give code 3. A blank run count is read as 0 and then fails
    // the range check. A run list that ends too early adds no line of its own, so its log ends
    // with the receptor count.
    const Case cases[] = {
        {"procnc.cnt missing",
         [](Project& p) { std::filesystem::remove(p.folder / "procnc.cnt"); },
         " File procnc.cnt does not exist\n"},
        {"procnc.cnt empty", [](Project& p) { writeFileText(p.folder / "procnc.cnt", ""); },
         " Record 1 of procnc.cnt is missing\n"},
        {"run count no number",
         [](Project& p) { writeFileText(p.folder / "procnc.cnt", "base.nc1\nx\nlist.mrn\n\n"); },
         " Number of runs in procnc.cnt is no number\n"},
        {"more than 100 runs",
         [](Project& p) { writeFileText(p.folder / "procnc.cnt", "base.nc1\n101\nlist.mrn\n\n"); },
         " Number of runs         101 is outside 1 to 100\n"},
        // No run would report nothing and end as a success.
        {"blank run count",
         [](Project& p) { writeFileText(p.folder / "procnc.cnt", "base.nc1\n   \nlist.mrn\n\n"); },
         " Number of runs           0 is outside 1 to 100\n"},
        {"run list too short",
         [&](Project& p) {
             writeFileText(p.folder / "list.mrn", runHeader(1, 2) + "\r\n" + runSource("STK1", 1) + "\r\n");
             withResult(p, oneYear());
         },
         " receptors in data file\n"},
        {"run out of sequence",
         [&](Project& p) {
             writeFileText(p.folder / "list.mrn", runHeader(2, 0) + "\r\n");
             withResult(p, oneYear());
         },
         " Run           1 of the run list is numbered           2\n"},
        {"last stamp missing, nothing to repair it from",
         [&](Project& p) {
             withResult(p, makeResultFixture(2, {"STK1", ""}, {kMissingStamp}));
         },
         " No hour stamp for the first or last hour of the data file\n"},
        {"seven years in fewer hours than five years hold",
         [&](Project& p) {
             // Two hours span the years 2020 to 2026. The stamps are in order, so the refusal
             // comes from the number of hours and not from the time interval check.
             withResult(p, makeResultFixture(2, {"STK1", ""}, {2020010101, 2026010101}));
         },
         " TIMELEN =            2\n Fewer hours in data file than its five first years hold\n"},
        {"companion larger than the base file",
         [&](Project& p) {
             withResult(p, oneYear());
             p.result(oneYear(3), "base.nc2");
         },
         " File base.nc2 is larger than the base file\n"},
        // A run that wrote no results would be reported as maxima of zero.
        {"val holding the fill value in every hour",
         [&](Project& p) {
             ResultFixture fixture = oneYear();
             // With no record marked as written, val keeps its fill value throughout, while the
             // stamps are complete. The refusal therefore rests on the values alone.
             fixture.writtenRecords.assign(fixture.stamps.size(), false);
             withResult(p, fixture);
         },
         " File base.nc1 holds no value in any hour\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project project;
        c.setUp(project);
        EXPECT_EQ(project.run(), kInputError);
        EXPECT_TRUE(project.log().ends_with(c.logTail)) << project.log();
    }
    // One hour of values, however late, is a file with results.
    Project project;
    ResultFixture fixture = oneYear();
    fixture.writtenRecords.assign(fixture.stamps.size(), false);
    // This is the other side of the last case above: marking just record 48 as written is enough
    // for a normal end.
    fixture.writtenRecords.back() = true;
    project.result(fixture);
    EXPECT_EQ(project.run(), 0) << project.log();
}

// Calm and missing hours of AERMOD reach the file without a stamp, often at a piece's or a
// file's ends. Three at each end: the file is processed, those hours stand for their hours of
// the clock and count in no average (days by their counted hours, at least 18; the year by
// its counted hours), as AERMOD leaves them out.
TEST(Tallyrun, CalmAndMissingHoursAtTheEndsAreLeftOut)
{
    Project project;
    ResultFixture fixture = oneYear(2, 72);
    // These are indices from 0. They leave 21 counted hours in the first day, 24 in the second and
    // 21 in the third, 66 in the year.
    const std::vector<std::size_t> uncounted{0, 1, 2, 69, 70, 71};
    for (const std::size_t h : uncounted) {
        fixture.stamps[h] = kMissingStamp;
    }
    project.result(fixture);
    ASSERT_EQ(project.run(), 0) << project.log();
    EXPECT_TRUE(afterCounts(project.log()).starts_with(" TIMELEN =           72\n numyrs            1\n"))
        << project.log();
    const RunStatistics& run = project.recorder.years.at(0).runs.at(0);
    EXPECT_EQ(run.yearHours, 66);
    for (std::size_t r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        double year = 0.0;
        std::vector<double> days(3, 0.0);
        for (std::size_t h = 0; h < 72; ++h) {
            if (std::find(uncounted.begin(), uncounted.end(), h) == uncounted.end()) {
                // The run names only STK1, which is slot 0, with emission 1, so the fixture value
                // needs no weight and no second source.
                year += fixtureValue(h, 0, r);
                days[h / 24] += fixtureValue(h, 0, r);
            }
        }
        EXPECT_NEAR(run.YAV[r], year / 66, 1e-9);
        // The sums are divided by the counted hours and not by 24. Dividing by 24 would pull down
        // the first and third day, and could change which day is highest.
        const double highestDay = std::max({days[0] / 21, days[1] / 24, days[2] / 21});
        EXPECT_NEAR(run.MAXDAY[r], highestDay, 1e-9);
        // A daily maximum carries the stamp of hour 24 of its day. For the third day that hour has
        // no stamp in the file, so it has to be worked out from the clock.
        EXPECT_EQ(run.MAXDAYT[r], highestDay == days[2] / 21 ? 2021010324 : 2021010224);
    }
}

// The list is written from "timevar" when missing and read, instead of it, when present.
TEST(Tallyrun, TimeList)
{
    Project project;
    ResultFixture fixture = oneYear(2, 25);
    fixture.stamps[3] = kMissingStamp;
    project.result(fixture);
    ASSERT_EQ(project.run(), 0);
    std::string expected;
    for (std::size_t h = 0; h < 25; ++h) {
        // Ten stamps of 12 columns make a line. With 25 stamps the line ends fall after the 10th
        // and 20th, and the last five need the line end that is added below. The missing stamp is
        // expected as it stands in the file, not as a repaired date.
        expected += rightAligned(std::to_string(fixture.stamps[h]), 12) + (h % 10 == 9 ? "\r\n" : "");
    }
    EXPECT_EQ(readFileText(project.folder / "base_times.lst"), expected + "\r\n");

    // A list of other stamps wins over "timevar": the maxima carry its stamps.
    std::vector<std::int32_t> listed = hourlyStamps(2019010101, 25);
    std::string text;
    for (std::size_t h = 0; h < 25; ++h) {
        text += rightAligned(std::to_string(listed[h]), 12) + (h % 10 == 9 || h == 24 ? "\r\n" : "");
    }
    writeFileText(project.folder / "base_times.lst", text);
    // Without this the first entry would still be the one from the run before, with the stamps of
    // timevar.
    project.recorder.years.clear();
    ASSERT_EQ(project.run(), 0);
    // Dividing a stamp such as 2019010101 by 1000000 drops month, day and hour and leaves the
    // year.
    EXPECT_EQ(project.recorder.years.at(0).runs.at(0).MAXRECT.at(0) / 1000000, 2019);

    // A list shorter than the file is written again.
    writeFileText(project.folder / "base_times.lst", text.substr(0, 2 * 122));
    ASSERT_EQ(project.run(), 0);
    EXPECT_NE(project.log().find(" Reached EOF on timelist. Need to reread\n"), std::string::npos);
    EXPECT_EQ(readFileText(project.folder / "base_times.lst"), expected + "\r\n");
}

// Seven processes of a batch read one result file; the list they all write must stay whole.
TEST(Tallyrun, ProcessesStartedTogetherLeaveOneCompleteTimeList)
{
    TempFolder shared;
    writeResultFile(shared / "base.nc1", oneYear(2, 2000));
    const std::filesystem::path program = buildProgramFolder() / "Tallyrun";
    // Four workers are started, each with its own control file, run list and log, and share only
    // the result file and the time list beside it. Holding them by pointer keeps a Project in
    // place while the vector grows.
    std::vector<std::unique_ptr<Project>> workers;
    std::string command;
    for (int w = 0; w < 4; ++w) {
        workers.push_back(std::make_unique<Project>());
        Project& p = *workers.back();
        writeFileText(p.folder / "procnc.cnt",
                      (shared / "base.nc1").string() + "\n 1\nlist.mrn\nSummary\n");
        // The subshells run in the background, so the processes overlap. The closing wait hides
        // their exit codes, which is why each one is saved in rc in the worker's own folder and
        // checked later.
        command += "(cd '" + p.folder.path().string() + "' && '" + program.string()
            + "'; echo $? > rc) & ";
    }
    ASSERT_EQ(std::system((command + "wait").c_str()), 0);
    std::string expected;
    const std::vector<int> stamps = hourlyStamps(2021010101, 2000);
    for (std::size_t h = 0; h < stamps.size(); ++h) {
        // 2000 is a multiple of ten, so the last stamp already ends its line and no further line
        // end follows.
        expected += rightAligned(std::to_string(stamps[h]), 12) + (h % 10 == 9 ? "\r\n" : "");
    }
    EXPECT_EQ(readFileText(shared / "base_times.lst"), expected);
    for (const auto& p : workers) {
        EXPECT_EQ(readFileText(p->folder / "rc"), "0\n");
    }
    // The two entries are the result file and its time list; a leftover temporary file of any
    // worker would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared.path()),
                            std::filesystem::directory_iterator()),
              2);
}

// One year, three runs: 0 first, then every 720 hours, the last at hour 8640.
TEST(Tallyrun, Progress)
{
    Project project(" 3");
    writeFileText(project.folder / "list.mrn",
                  runList({{{"STK1", 1.0}}, {{"STK1", 2.0}}, {{"STK2", 1.0}}}));
    project.result(makeResultFixture(1, {"STK1", "STK2", ""}, hourlyStamps(2021010101, 8760)));
    ASSERT_EQ(project.run(), 0);
    // 8760 hours contain 12 whole steps of 720. Each run adds 0.02 to the divisor, so three runs
    // give 12 / (12 x 1.06), about 0.943. The sum is done in float and widened afterwards because
    // the logged digits depend on that rounding.
    const float last = 12.0F / (12.0F * (3 * 0.02F + 1.0F));
    EXPECT_EQ(readFileText(project.folder / "progress.log"),
              LogRecord().doublePrecision(last).str() + "\n");
}

// A constant field through the whole program: the weights of the run list, the companion
// passes that exist, and the cumulative bands of the base pass in detailed mode.
TEST(Tallyrun, PassesOverTheFileSet)
{
    Project project(" 2");
    ResultFixture fixture = oneYear(2, 48);
    project.result(fixture);
    project.result(fixture, "base.nc3");
    for (const char* name : {"base.nc1", "base.nc3"}) {
        writeValues(project.folder / name, [](std::size_t, std::size_t s, std::size_t) {
            // The blank slot gets 100 so that a slot counted by mistake would stand out. Run 1
            // gives 2 x 3 + 0.5 x 4 = 8 and run 2 gives 1 x 4 = 4. The lower-case stk2 in the list
            // must still find STK2.
            return s == 0 ? 3.0F : s == 1 ? 4.0F : 100.0F;
        });
    }
    writeFileText(project.folder / "list.mrn",
                  runHeader(1, 2, "      3.5000") + "\r\n" + runSource("STK1", 2.0) + "\r\n"
                      + runSource("stk2", 0.5) + "\r\n" + runHeader(2, 1) + "\r\n"
                      + runSource("STK2", 1.0) + "\r\n");
    ASSERT_EQ(project.run(), 0);

    const auto& years = project.recorder.years;
    // Files 2 and 4 don't exist, so their passes are skipped, but the pass number and its label
    // still follow the place in the set: the second entry is pass 3.
    ASSERT_EQ(years.size(), 2U);
    EXPECT_EQ(years[0].pass, 1);
    EXPECT_EQ(years[0].VCHAR, "CONC ");
    EXPECT_EQ(years[1].pass, 3);
    EXPECT_EQ(years[1].VCHAR, "DDEP ");
    for (const auto& year : years) {
        EXPECT_EQ(year.runs[0].MAXREC[1], 8.0);
        // The field is constant, so all hours tie for the maximum and the first hour has to be the
        // one kept.
        EXPECT_EQ(year.runs[0].MAXRECT[1], 2021010101);
        EXPECT_EQ(year.runs[0].HI2V[0], 8.0);
        EXPECT_EQ(year.runs[1].MAXREC[0], 4.0);
    }
    // 8 is band 2 of 3.5 in all 48 hours; only the base pass makes the bands cumulative.
    EXPECT_EQ(years[0].runs[0].F[0], 48);
    EXPECT_EQ(years[0].runs[0].F[1], 48);
    EXPECT_EQ(years[1].runs[0].F[0], 0);
    EXPECT_EQ(years[1].runs[0].F[1], 48);
}

// Every output file, whatever the number of threads and whether the file stores its values
// as floats or doubles: the report, the plot files, the log but for its processing time.
TEST(Tallyrun, OutputsAreTheSameForAnyNumberOfThreadsAndEitherPrecision)
{
    std::mt19937 random(15);
    std::uniform_real_distribution<float> value(0.0F, 40.0F);
    std::vector<Scenario> scenarios;
    for (int n = 0; n < 7; ++n) {
        // For n from 0 to 6 the first emission rises from 0.5 to 6.5 and the second falls from 2
        // to 0.5, so the runs have different weights and a mix-up between them would change the
        // output.
        scenarios.push_back({{"STK1", 0.5 + n}, {"STK2", 2.0 - 0.25 * n}});
    }
    const auto outputs = [&](const char* threads, const std::string& mode, bool isDouble = false) {
        Project project(" 7", mode);
        ResultFixture fixture =
            makeResultFixture(23, {"STK1", "STK2", ""}, hourlyStamps(2020120101, 24 * 62));
        fixture.isValDouble = isDouble;
        project.result(fixture);
        // Seeding anew in every call gives the same field each time. A generator shared between
        // calls would make the outputs differ for reasons that have nothing to do with threads.
        std::mt19937 values(7);
        writeValues(project.folder / "base.nc1", [&](std::size_t h, std::size_t s, std::size_t) {
            const float drawn = value(values) * value(values) / 40.0F;
            // The value is netCDF's default fill for floats. The random numbers are drawn before
            // the choice, so the filled hour doesn't shift the values after it.
            return h == 30 && s == 1 ? 9.96921E36F : drawn; // one hour of a source filled
        });
        writeFileText(project.folder / "list.mrn", runList(scenarios));
        ::setenv("TALLYRUN_THREADS", threads, 1);
        EXPECT_EQ(tallyrun::run(project.folder.path()), 0);
        ::unsetenv("TALLYRUN_THREADS");
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(project.folder.path())) {
            const std::string name = entry.path().filename().string();
            // The result file is left out because it is input, and its bytes differ between float
            // and double storage.
            if (name != "base.nc1") {
                files[name] = readFileText(entry.path());
            }
        }
        files["procnc.log"] = std::regex_replace(files["procnc.log"],
                                                 std::regex("time  +[0-9]+\\.[0-9]+"), "time");
        return files;
    };
    for (const std::string mode : {"Summary", "Detailed"}) {
        SCOPED_TRACE(mode);
        const auto one = outputs("1", mode);
        EXPECT_GT(one.size(), 4U);
        EXPECT_EQ(outputs("3", mode), one);
        EXPECT_EQ(outputs("", mode), one); // the processor's cores
        EXPECT_EQ(outputs("3", mode, true), one);
    }
}

namespace {

// Replaces the bytes at offset with those of text.
void overwriteBytes(const std::filesystem::path& path, std::size_t offset, const std::string& text)
{
    std::string bytes = readFileText(path);
    // The replaced stretch has the same length as text, so the file keeps its size and later
    // offsets stay valid.
    bytes.replace(offset, text.size(), text);
    writeFileText(path, bytes);
}

} // namespace

// Files that would give a report of zeros, misplaced values or dates that are none: each is
// refused with its line before the pass.
TEST(Tallyrun, MisshapenAndDamagedResultFilesAreRefused)
{
    struct Case
    {
        const char* what;
        std::function<void(Project&)> setUp;
        int code;
        std::string logged;
    };
    const auto withResult = [](const std::function<void(ResultFixture&)>& change) {
        // The change is captured by value, because the returned function is called long after
        // withResult has returned.
        return [change](Project& p) {
            ResultFixture f = oneYear();
            change(f);
            p.result(f);
        };
    };
    // Code 10 marks a variable that is missing or has the wrong shape, code 2 a file that can't be
    // opened as it stands, and kInputError contents that are read but refused. Hours in the log
    // count from 1, so stamps[5] is hour 6, while the value check names the hour by its stamp.
    const Case cases[] = {
        {"val missing", withResult([](ResultFixture& f) { f.valVariable = "value"; }), 10,
         " Variable val is missing in data file\n"},
        {"val over receptors, then sources",
         withResult([](ResultFixture& f) { f.isValTransposed = true; }), 10,
         " Variable val is not real over time, src, rec in data file\n"},
        {"timevar missing", withResult([](ResultFixture& f) { f.hasTimevar = false; }), 10,
         " Variable timevar is missing in data file\n"},
        {"stamp of 0", withResult([](ResultFixture& f) { f.stamps[5] = 0; }), kInputError,
         " Hour stamp           0 of hour           6 in data file is no date\n"},
        {"stamp of -5", withResult([](ResultFixture& f) { f.stamps[0] = -5; }), kInputError,
         " Hour stamp          -5 of hour           1 in data file is no date\n"},
        {"value that is no number",
         [](Project& p) {
             p.result(oneYear());
             writeValues(p.folder / "base.nc1", [](std::size_t h, std::size_t, std::size_t r) {
                 return h == 2 && r == 1 ? std::numeric_limits<float>::quiet_NaN() : 1.0F;
             });
         },
         kInputError, " Value that is no number in hour  2021010103 of data file\n"},
        {"record count of the header beyond the file",
         [](Project& p) {
             p.result(oneYear());
             // In the classic netCDF header the record count is the four bytes after the magic
             // number, highest byte first. The new count is 2147483647, far more than 48 records
             // can fill.
             overwriteBytes(p.folder / "base.nc1", 4, std::string("\x7f\xff\xff\xff", 4));
         },
         2, " Error on openning of base.nc1" + std::string(72, ' ') + "\n"},
        // One flipped bit: the first dimension's name becomes 1028 characters long.
        {"dimension name longer than any buffer",
         [](Project& p) {
             p.result(oneYear());
             // The length of the first dimension name is at offsets 16-19, highest byte first.
             // Setting the third byte to 4 adds 4 x 256 = 1024 to the length 4, which gives 1028.
             overwriteBytes(p.folder / "base.nc1", 18, std::string("\x04", 1));
         },
         2, " Error on openning of base.nc1" + std::string(72, ' ') + "\n"},
        {"companion cut in half",
         [](Project& p) {
             p.result(oneYear());
             p.result(oneYear(), "base.nc2");
             const std::filesystem::path cut = p.folder / "base.nc2";
             // The header stays whole and still promises 48 records, but half of the bytes are
             // gone. The base file is good, so the log must name the companion.
             std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
         },
         2, " Error on openning of base.nc2" + std::string(72, ' ') + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project project;
        c.setUp(project);
        EXPECT_EQ(project.run(), c.code);
        EXPECT_TRUE(project.log().ends_with(c.logged)) << project.log();
    }
}

TEST(Tallyrun, DamagedFileSaysWhatItsHeaderClaims)
{
    Project project;
    project.result(oneYear());
    const std::filesystem::path base = project.folder / "base.nc1";
    overwriteBytes(base, 18, std::string("\x04", 1));
    EXPECT_EQ(project.run(), 2);
    // The line is searched for anywhere in the log, since the general line about opening the file
    // comes after it. It gives the full path and the length read from the header.
    EXPECT_NE(project.log().find(" File " + base.string()
                                 + " is damaged: its header holds a name of 1028 characters\n"),
              std::string::npos)
        << project.log();
}

// Names the system refuses or cannot resolve are files that are not there, never an abort.
TEST(Tallyrun, NamesTheSystemRefusesEndWithTheirLogLine)
{
    // With 300 characters the name is over the usual limit of 255 for one file name, so the system
    // reports an error and not just a missing file. It is also wider than the 80 columns of
    // padding, and the log must show it uncut.
    const std::string tooLong(300, 'n');
    {
        Project project;
        writeFileText(project.folder / "procnc.cnt", tooLong + ".nc1\r\n 1\r\nlist.mrn\r\nSummary\r\n");
        EXPECT_EQ(project.run(), 3);
        EXPECT_TRUE(project.log().ends_with(" File " + tooLong + ".nc4 does not exist\n"));
    }
    {
        Project project;
        project.result(oneYear());
        writeFileText(project.folder / "procnc.cnt", "base.nc1\r\n 1\r\n" + tooLong + "\r\nSummary\r\n");
        EXPECT_EQ(project.run(), 1);
        EXPECT_TRUE(project.log().ends_with(" File " + tooLong + " does not exist\n"));
    }
    {
        // A time list that links to itself is written anew in its place.
        Project project;
        project.result(oneYear());
        std::filesystem::create_symlink("base_times.lst", project.folder / "base_times.lst");
        EXPECT_EQ(project.run(), 0) << project.log();
        // The check follows links, so it holds only once the link has been replaced by a real
        // file.
        EXPECT_TRUE(std::filesystem::is_regular_file(project.folder / "base_times.lst"));
    }
    {
        // The base name fits, its time list's name does not: the pass reads "timevar".
        Project project;
        // The name has 251 + 4 = 255 characters, just within the usual limit. Its time list swaps
        // .nc1 for _times.lst and would need 261.
        const std::string base = std::string(251, 'b') + ".nc1";
        project.result(oneYear(), base);
        writeFileText(project.folder / "procnc.cnt", base + "\r\n 1\r\nlist.mrn\r\nSummary\r\n");
        EXPECT_EQ(project.run(), 0) << project.log();
        EXPECT_NE(project.log().find(" Could not write "), std::string::npos);
    }
}

// A run that stops part-way, or cannot write, leaves the reports of the run before whole.
TEST(Tallyrun, EarlierReportsStayWholeWhenARunFails)
{
    const std::string oldReport = "report of an earlier run\r\n";
    const auto folderNames = [](const Project& p) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(p.folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        // Directory entries come in no fixed order, so they are sorted before the comparison with
        // a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    };
    {
        // The companion is refused after the base pass has written its sections.
        Project project;
        project.result(oneYear());
        // Three receptors against two in the base file make the companion too large. The exact
        // folder listing below also shows that no partly written report is left behind.
        project.result(oneYear(3), "base.nc2");
        writeFileText(project.folder / "run.out", oldReport);
        EXPECT_EQ(tallyrun::run(project.folder.path()), kInputError);
        EXPECT_EQ(readFileText(project.folder / "run.out"), oldReport);
        EXPECT_EQ(folderNames(project),
                  (std::vector<std::string>{"base.nc1", "base.nc2", "base_times.lst", "list.mrn",
                                            "procnc.cnt", "procnc.log", "progress.log",
                                            "run.out"}));
    }
    {
        // A full disk: the report cannot be written whole.
        Project project;
        project.result(oneYear());
        writeFileText(project.folder / "run.out", oldReport);
        // The inputs are written before the limit applies. The time list of 48 stamps takes 586
        // bytes and fits under 3000, so it is the report that runs into the limit.
        const int code = runWithFileSizeLimit(3000, [&] { return tallyrun::run(project.folder.path()); });
        EXPECT_EQ(code, kOutputError);
        EXPECT_EQ(readFileText(project.folder / "run.out"), oldReport);
        EXPECT_NE(project.log().find(" Could not write "), std::string::npos) << project.log();
        // The seven names are the three inputs, the two logs, the time list and the old report; a
        // temporary file left by the failed write would be an eighth.
        EXPECT_EQ(folderNames(project).size(), 7U);
    }
    {
        Project project;
        project.result(oneYear());
        writeFileText(project.folder / "run.out", oldReport);
        EXPECT_EQ(tallyrun::run(project.folder.path()), 0);
        // A good run replaces the old report. Its size above 3000 bytes also confirms that the
        // limit in the block before was low enough to stop this report.
        EXPECT_TRUE(readFileText(project.folder / "run.out").size() > 3000U);
    }
}
