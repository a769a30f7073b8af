/*
 * Drives convert over small AERMOD runs written into a temporary folder, then reads back the
 * result file, the log and the progress reports. A test describes a run, has its input files
 * written, changes the returned Conversion or those files where it needs to, and converts through
 * runConversion. New files, updates of an existing file and stopped conversions are covered; for
 * the stopped ones the result file must stay byte for byte as it was. Updates need a base
 * conversion in the same folder first, since they work on the result file that one leaves.
 */
#include "conversion.h"

#include "dateroutines.h"
#include "fixturerun.h"
#include "resultfixture.h"
#include "runlog.h"
#include "tempfolder.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <cstring>
#include <functional>
#include <utility>

namespace {

// What one conversion gave back. The result starts at -1 until convert returns a code, and
// progress keeps the pairs of hours done and total hours in the order they were reported.
struct Converted {
    int result = -1;
    std::string log;
    std::vector<std::pair<std::size_t, std::size_t>> progress;
};

Converted runConversion(const std::filesystem::path& folder, const Conversion& conversion)
{
    Converted converted;
    {
        // The inner scope ends the log's life before its file is read below, so the text read back
        // does not depend on anything the log might still hold.
        RunLog log(folder / "postcast.log");
        log.open();
        converted.result = convert(conversion, log, [&](std::size_t hours, std::size_t total) {
            converted.progress.emplace_back(hours, total);
        });
    }
    converted.log = readFileText(folder / "postcast.log");
    return converted;
}

// The value a result file holds for the run's source at the hour and receptor.
float resultValue(const ResultContents& result, std::size_t hour, std::size_t slot,
                  std::size_t receptor)
{
    // Values lie hour by hour, then slot by slot, with the receptor running fastest. With 4 slots
    // and 4 receptors, hour 1, slot 2, receptor 3 is at (1 * 4 + 2) * 4 + 3 = 27. The indices are
    // not checked against the file's dimensions, so a caller compares those first.
    return result.values[(hour * result.slots + slot) * result.receptors + receptor];
}

// Every value of the run's sources, at their slots, is its value per gram a second.
void expectRunValues(const ResultContents& result, const FixtureRun& run,
                     const std::vector<std::size_t>& slots)
{
    // Source s of the run is looked up at slots[s], so slots follows the order of the run's
    // sources and not that of the file: {3, 1} puts the first source in slot 3 and the second in
    // slot 1. A failed ASSERT leaves only this function; the calling test goes on.
    for (std::size_t s = 0; s < slots.size(); ++s) {
        for (std::size_t h = 0; h < run.hours; ++h) {
            for (std::size_t r = 0; r < run.receptors; ++r) {
                ASSERT_FLOAT_EQ(resultValue(result, h, slots[s], r), float(unitValue(run, s, h, r)))
                    << "source " << s << " hour " << h << " receptor " << r;
            }
        }
    }
}

std::vector<std::string> slotNames(const std::filesystem::path& file)
{
    std::vector<std::string> names;
    int ncid = -1;
    nc_open(file.c_str(), NC_NOWRITE, &ncid);
    // The variables are numbered from 1 without gaps, so the first number not found ends the list.
    // If the file did not open, the first lookup already fails and the list comes back empty.
    for (int n = 1;; ++n) {
        int varid = -1;
        if (nc_inq_varid(ncid, ("src" + std::to_string(n)).c_str(), &varid) != NC_NOERR) {
            break;
        }
        // netCDF copies a text attribute without a closing zero, so the buffer is zeroed
        // beforehand. A name has to stay below 64 characters to keep a zero after it.
        char name[64] = {};
        nc_get_att_text(ncid, varid, "long_name", name);
        names.emplace_back(name);
    }
    nc_close(ncid);
    return names;
}

} // namespace

// A new file: every value divided by its source's emission, the blank slot zero, the hours
// of the run in order with four-digit years, the receptors of the plot file; written in
// blocks (here four hours each), with progress after each.
TEST(Conversion, NewFileHoldsValuesPerGramASecond)
{
    TempFolder folder;
    FixtureRun run;
    Conversion conversion = writeFixtureRun(folder.path(), run);
    // That is 4 * 18 * 4 = 288 bytes: a record counts 16 values of the slots and receptors and two
    // more of the same size.
    conversion.blockBytes = 4 * (4 * 4 + 2) * sizeof(float); // four records of 4 slots, 4 receptors
    const Converted converted = runConversion(folder.path(), conversion);
    ASSERT_EQ(converted.result, postcast::kFinished) << converted.log;
    const ResultContents result = readResultFile(conversion.resultFile);
    EXPECT_EQ(result.records, 30U);
    EXPECT_EQ(result.slots, 4U);
    EXPECT_EQ(result.receptors, 4U);
    expectRunValues(result, run, {0, 1, 2});
    for (std::size_t h = 0; h < run.hours; ++h) {
        for (std::size_t r = 0; r < run.receptors; ++r) {
            EXPECT_EQ(resultValue(result, h, 3, r), 0.0F);
        }
    }
    // Thirty hours from hour 1 of 31 December 2024 run over the year's end: the 25th stamp is
    // 2025010101 and the last 2025010106.
    EXPECT_EQ(result.stamps, hourlyStamps(2024123101, 30));
    const std::vector<FixtureReceptor> receptors = fixtureReceptors(4);
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(result.x[r], float(receptors[r].x));
        EXPECT_EQ(result.y[r], float(receptors[r].y));
        EXPECT_EQ(result.z[r], float(receptors[r].elevation));
    }
    // The slots follow the order of the run's sources, and the blank slot at the end carries
    // twelve spaces as its name, not an empty one.
    EXPECT_EQ(slotNames(conversion.resultFile),
              (std::vector<std::string>{"STK1", "STK2", "AR1", std::string(12, ' ')}));
    // Thirty hours in blocks of four make seven full blocks and one of two hours, hence eight
    // reports. The last one gives 30 and not 32, as it counts the hours and not the blocks'
    // capacity.
    ASSERT_EQ(converted.progress.size(), 8U);
    EXPECT_EQ(converted.progress.front(), std::make_pair(std::size_t(4), std::size_t(30)));
    EXPECT_EQ(converted.progress.back(), std::make_pair(std::size_t(30), std::size_t(30)));
    // Nothing but the result and the log is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2 + 1 + 3);
}

// PLOT POSTFILEs carry five decimals.
TEST(Conversion, PlotPostfiles)
{
    TempFolder folder;
    FixtureRun run;
    run.form = PostfileWriter::Form::Plot;
    Conversion conversion = writeFixtureRun(folder.path(), run);
    ASSERT_EQ(runConversion(folder.path(), conversion).result, postcast::kFinished);
    const ResultContents result = readResultFile(conversion.resultFile);
    for (std::size_t s = 0; s < run.ids.size(); ++s) {
        for (std::size_t h = 0; h < run.hours; ++h) {
            for (std::size_t r = 0; r < run.receptors; ++r) {
                // Rounding to five decimals puts a printed value off by up to 0.000005. Division
                // by an emission of 0.5 g/s doubles that to 0.00001, which is why the tolerance is
                // not tighter.
                EXPECT_NEAR(resultValue(result, h, s, r), unitValue(run, s, h, r), 1e-5);
            }
        }
    }
}

// The hours AERMOD's message file lists as calm or missing get no stamp (the fill value),
// the first and the last among them: the readers leave them out of every average. An update
// keeps the base file's stamps bit for bit, whatever its own run lists.
TEST(Conversion, CalmAndMissingHoursHaveNoStamp)
{
    TempFolder folder;
    FixtureRun base;
    // Hours count from 0 here, so 0 and 29 are the first and the last of the 30.
    base.calmHours = {0, 1, 12};
    base.missingHours = {29};
    const Converted converted = runConversion(folder.path(), writeFixtureRun(folder.path(), base));
    ASSERT_EQ(converted.result, postcast::kFinished) << converted.log;
    std::vector<int> stamps = hourlyStamps(2024123101, 30);
    for (const std::size_t h : {0, 1, 12, 29}) {
        stamps[h] = kMissingStamp;
    }
    EXPECT_EQ(readResultFile(folder / "base.nc1").stamps, stamps);

    FixtureRun update;
    update.ids = {"STK2"};
    update.emissions = {8.0};
    update.prefix = "update_";
    // Hour 2 has a stamp in the base file, while hours 0, 1, 12 and 29 have none. Stamps taken
    // from the update's run would therefore differ at five hours, and the comparison at the end
    // would show it. The update must also get past the base hours that have no stamp to compare
    // its dates with.
    update.calmHours = {2};
    Conversion conversion = writeFixtureRun(folder.path(), update);
    conversion.isUpdate = true;
    ASSERT_EQ(runConversion(folder.path(), conversion).result, postcast::kFinished);
    EXPECT_EQ(readResultFile(folder / "base.nc1").stamps, stamps);
}

// A conversion killed on its way leaves its temporary file beside the result file; the next
// conversion of that file removes it, whether it converts or is refused.
TEST(Conversion, NextConversionClearsTheTemporaryOfAKilledOne)
{
    for (const bool isRefused : {false, true}) {
        SCOPED_TRACE(isRefused);
        TempFolder folder;
        FixtureRun run;
        Conversion conversion = writeFixtureRun(folder.path(), run);
        // The leftover is put there before the conversion starts, under the name temporaryOf gives
        // for this result file.
        writeFileText(temporaryOf(conversion.resultFile), "half a result file");
        if (isRefused) {
            // An emission of 0 g/s gets the conversion refused, which checks that the cleaning up
            // does not depend on values being converted.
            conversion.sources[0].emission = 0.0;
        }
        EXPECT_EQ(runConversion(folder.path(), conversion).result,
                  isRefused ? postcast::kRefused : postcast::kFinished);
        EXPECT_FALSE(std::filesystem::exists(temporaryOf(conversion.resultFile)));
    }
}

// An update replaces the values of its sources, adds a source the base file lacks before
// the blank slot, and keeps every other value, the title and the units.
TEST(Conversion, UpdateReplacesOnlyItsSources)
{
    TempFolder folder;
    const FixtureRun base;
    ASSERT_EQ(runConversion(folder.path(), writeFixtureRun(folder.path(), base)).result,
              postcast::kFinished);
    FixtureRun update;
    // The new source comes first and the known one is in lower case, so a source has to be matched
    // by name, whatever its case, and not by its place in the run. The base file's spelling STK2
    // stays.
    update.ids = {"NEW1", "stk2"};
    update.emissions = {3.0, 8.0};
    update.offset = 100.0;
    update.prefix = "update_";
    Conversion conversion = writeFixtureRun(folder.path(), update);
    conversion.isUpdate = true;
    // This title must not reach the file: the check at the end expects the base run's title.
    conversion.title = "Update title";
    // One byte is less than a single hour needs, and the conversion must still get through its 30
    // hours.
    conversion.blockBytes = 1;
    const Converted converted = runConversion(folder.path(), conversion);
    ASSERT_EQ(converted.result, postcast::kFinished) << converted.log;
    const ResultContents result = readResultFile(conversion.resultFile);
    // Three base sources, the added NEW1 and the blank slot, which moves from slot 3 to slot 4 to
    // stay last.
    EXPECT_EQ(result.slots, 5U);
    EXPECT_EQ(slotNames(conversion.resultFile),
              (std::vector<std::string>{"STK1", "STK2", "AR1", "NEW1", std::string(12, ' ')}));
    // Sources 0 and 2 of the base run as they were, the update's in slots 3 and 1.
    for (std::size_t s : {0, 2}) {
        for (std::size_t h = 0; h < base.hours; ++h) {
            for (std::size_t r = 0; r < base.receptors; ++r) {
                ASSERT_FLOAT_EQ(resultValue(result, h, s, r), float(unitValue(base, s, h, r)));
            }
        }
    }
    expectRunValues(result, update, {3, 1});
    EXPECT_EQ(result.stamps, hourlyStamps(2024123101, 30));
    int ncid = -1;
    ASSERT_EQ(nc_open(conversion.resultFile.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
    char title[64] = {};
    nc_get_att_text(ncid, NC_GLOBAL, "title", title);
    nc_close(ncid);
    EXPECT_STREQ(title, "Fixture run");
    EXPECT_EQ(converted.progress.back(), std::make_pair(std::size_t(30), std::size_t(30)));
}

// Whatever stops a conversion leaves the result file as it was and nothing beside it, and
// the log says why.
TEST(Conversion, StoppedConversionLeavesTheFileAsItWas)
{
    // One way to stop a conversion. The function changeRun acts on the description before the
    // input files are written, changeConversion on the Conversion and the files afterwards; either
    // may be null. The log has to contain the text in logged, not equal it.
    struct Case {
        const char* what;
        bool isUpdate;
        std::function<void(FixtureRun&)> changeRun;
        std::function<void(Conversion&)> changeConversion;
        int result;
        std::string logged;
    };
    const auto cutPostfile = [](std::size_t bytes) {
        return [bytes](Conversion& c) {
            std::string text = readFileText(c.sources[1].postfile);
            text.resize(bytes);
            writeFileText(c.sources[1].postfile, text);
        };
    };
    // Bytes of one hour in an unformatted POSTFILE: two length markers of 4 bytes around the
    // record, 16 bytes ahead of the values, and four values of 8 bytes, 56 in all. Cutting at 29 *
    // 56 = 1624 bytes therefore leaves 29 whole hours. It holds for four receptors only.
    const std::size_t frame = 8 + 16 + 8 * 4;
    // The second source's POSTFILE with another number of values an hour.
    const auto postfileOfValues = [](std::size_t values) {
        // The number of values decides which message is due: 5 is no multiple of the 4 receptors,
        // while 8 is twice 4 and so reads as two output types.
        return [values](Conversion& c) {
            PostfileWriter writer(c.sources[1].postfile, PostfileWriter::Form::Unformatted, "P0000002");
            for (const int date : postfileDates(24123101, 30)) {
                writer.writeHour(date, std::vector<double>(values, 1.0));
            }
        };
    };
    // The second source's POSTFILE in the form over the receptors, with the value at the hour
    // and receptor (from 0).
    const auto postfileWith = [](PostfileWriter::Form form, std::vector<FixtureReceptor> receptors,
                                 std::size_t hour, std::size_t receptor, double value) {
        // The returned function runs long after this call has ended, so it keeps copies of its
        // settings. References to the parameters would be dangling by then.
        return [=](Conversion& c) {
            PostfileWriter writer(c.sources[1].postfile, form, "P0000002", receptors);
            const std::vector<int> dates = postfileDates(24123101, 30);
            for (std::size_t h = 0; h < dates.size(); ++h) {
                // Every value is 1.0 but the chosen one. Cases that are only about receptors pass
                // hour 0, receptor 0 and 1.0, which changes nothing.
                std::vector<double> values(receptors.size(), 1.0);
                if (h == hour) {
                    values[receptor] = value;
                }
                writer.writeHour(dates[h], values);
            }
        };
    };
    const std::vector<FixtureReceptor> receptors = fixtureReceptors(4);
    std::vector<FixtureReceptor> reversed(receptors.rbegin(), receptors.rend());
    std::vector<FixtureReceptor> moved = receptors;
    // Floats near 4100000 lie 0.25 apart, so this shift shows only when the coordinates are
    // compared more finely than as floats.
    moved[2].y += 0.00001; // as printed, another receptor
    const auto plot = PostfileWriter::Form::Plot;
    const auto unformatted = PostfileWriter::Form::Unformatted;
    const auto plotRun = [](FixtureRun& r) { r.form = PostfileWriter::Form::Plot; };
    const Case kCases[] = {
        {"a PLOT POSTFILE of the receptors in another order", true, plotRun,
         postfileWith(plot, reversed, 0, 0, 1.0), postcast::kRefused,
         "STK2.pst line 9 gives the receptor at (500300, 4100000) where the plot file has receptor "
         "1 at (500000, 4100000)"},
        {"a PLOT POSTFILE of another receptor", false, plotRun,
         postfileWith(plot, moved, 0, 0, 1.0), postcast::kRefused,
         "STK2.pst line 11 gives the receptor at (500200, 4100000.00001) where the plot file has "
         "receptor 3 at (500200, 4100000)"},
        {"a PLOT POSTFILE whose hour 7 lists its receptors in another order", true, plotRun,
         [&](Conversion& c) {
             postfileWith(plot, receptors, 0, 0, 1.0)(c);
             // Hour 7's first two lines swapped.
             const std::string text = readFileText(c.sources[1].postfile);
             // The first place where the date 24123107 stands is on the hour's first line; going
             // back to the line break before it and one character on gives that line's start.
             const std::size_t first = text.rfind('\n', text.find("24123107")) + 1;
             const std::size_t second = text.find('\n', first) + 1;
             const std::size_t third = text.find('\n', second) + 1;
             writeFileText(c.sources[1].postfile,
                           text.substr(0, first) + text.substr(second, third - second)
                               + text.substr(first, second - first) + text.substr(third));
         },
         postcast::kFailed,
         "STK2.pst line 33 gives the receptor at (500100, 4100000) where the plot file has receptor "
         "1 at (500000, 4100000)"},
        {"an unformatted value beyond the float range", true, nullptr,
         postfileWith(unformatted, receptors, 4, 2, 1e300), postcast::kFailed,
         "STK2.pst hour 5 holds the value 1e+300 at receptor 3, which the result file cannot hold"},
        // The source's emission is 0.5 g/s: 2e38 a gram a second is beyond the float range.
        {"an unformatted value beyond the float range per gram a second", false, nullptr,
         postfileWith(unformatted, receptors, 29, 3, 2e38), postcast::kFailed,
         "STK2.pst hour 30 holds the value 2e+38 at receptor 4, which the result file cannot hold"},
        {"a PLOT value beyond the float range", true, plotRun,
         postfileWith(plot, receptors, 2, 1, 4e38), postcast::kFailed,
         "STK2.pst line 18 holds the value 4e+38, which the result file cannot hold"},
        {"a POSTFILE of fewer hours", false, nullptr, cutPostfile(29 * frame), postcast::kRefused,
         "STK2.pst holds 29 hours"},
        {"a POSTFILE damaged in hour 21", false, nullptr,
         [&](Conversion& c) {
             std::string text = readFileText(c.sources[1].postfile);
             // Byte 21 * 56 - 1 is the last one of hour 21, inside the marker that closes its
             // record. That marker no longer repeats the record length given by the opening one,
             // while the file keeps its size and so its count of 30 hours.
             text[21 * frame - 1] = 7;
             writeFileText(c.sources[1].postfile, text);
         },
         postcast::kFailed, "STK2.pst has a damaged record at hour 21"},
        {"a missing POSTFILE", false, nullptr,
         [](Conversion& c) { c.sources[2].postfile += ".gone"; }, postcast::kRefused,
         "AR1.pst.gone cannot be opened"},
        {"a source named twice", false, nullptr, [](Conversion& c) { c.sources[2].id = "stk1"; },
         postcast::kRefused, "Source STK1 is named twice"},
        // A value per gram a second cannot be made of a source run at 0 g/s: never zeros.
        {"a source without emission", false, nullptr, [](Conversion& c) { c.sources[1].emission = 0.0; },
         postcast::kRefused, "Source STK2 has no emission above 0 g/s"},
        {"a negative emission", false, nullptr, [](Conversion& c) { c.sources[2].emission = -4.0; },
         postcast::kRefused, "Source AR1 has no emission above 0 g/s"},
        {"a POSTFILE of other receptors", false, nullptr, postfileOfValues(5), postcast::kRefused,
         "STK2.pst holds 5 values an hour for 4 receptors"},
        {"a POSTFILE of two output types", false, nullptr, postfileOfValues(8), postcast::kRefused,
         "STK2.pst holds 8 values an hour, the plot file 4 receptors"},
        {"a result file that is an input", false, nullptr,
         [](Conversion& c) { c.resultFile = c.sources[0].postfile; }, postcast::kRefused,
         "is also an input of the conversion"},
        {"a message line without its date", false, nullptr,
         [](Conversion& c) {
             c.messageFile = c.receptorFile.parent_path() / "aermod.msg";
             // The line reports a calm hour with nothing to tell which hour it was, so no stamp
             // could be left out for it.
             writeFileText(c.messageFile, "MX I440       0       CHKCLM: Calm Hour Identified\n");
         },
         postcast::kRefused, "holds a calm or missing hour without its date"},
        {"no receptor file", false, nullptr,
         [](Conversion& c) { c.receptorFile = c.receptorFile.parent_path() / "none.plt"; },
         postcast::kRefused, "none.plt cannot be opened"},
        {"an update of other receptors", true, [](FixtureRun& r) { r.receptors = 5; }, nullptr,
         postcast::kRefused, "The receptors of the run are not those of the base file"},
        {"an update of fewer hours", true, [](FixtureRun& r) { r.hours = 29; }, nullptr,
         postcast::kFailed, "The run holds 29 hours, the base file 30"},
        {"an update of other hours", true, [](FixtureRun& r) { r.firstDate = 24123102; }, nullptr,
         postcast::kFailed, "Hour 2024123102 of the run is hour 2024123101 of the base file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // An unchanged run first makes the result file that the stopped conversion has to leave
        // alone.
        ASSERT_EQ(runConversion(folder.path(), writeFixtureRun(folder.path(), FixtureRun{})).result,
                  postcast::kFinished);
        const std::string before = readFileText(folder / "base.nc1");
        FixtureRun run;
        run.prefix = "second_";
        if (c.changeRun) {
            c.changeRun(run);
        }
        Conversion conversion = writeFixtureRun(folder.path(), run);
        // Cases with isUpdate false aim a new result at the existing file. When they stop, the old
        // file must still be there, just as after a stopped update.
        conversion.isUpdate = c.isUpdate;
        conversion.blockBytes = 1;
        if (c.changeConversion) {
            c.changeConversion(conversion);
        }
        const Converted converted = runConversion(folder.path(), conversion);
        EXPECT_EQ(converted.result, c.result);
        EXPECT_NE(converted.log.find(c.logged), std::string::npos) << converted.log;
        // Compared inside EXPECT_TRUE, so that a difference does not print two whole binary files.
        EXPECT_TRUE(readFileText(folder / "base.nc1") == before);
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            // The dot at the end keeps base.nc1 itself from matching; only names that go on after
            // it count as leftovers.
            EXPECT_EQ(entry.path().string().find("base.nc1."), std::string::npos) << entry.path();
        }
    }
}

// The hours must follow each other: a date out of step stops the conversion.
TEST(Conversion, HoursOutOfStepAreRefused)
{
    TempFolder folder;
    FixtureRun run;
    // With a single source there is no second POSTFILE to disagree with, so only the step from one
    // hour to the next can give the wrong date away.
    run.ids = {"STK1"};
    run.emissions = {1.0};
    Conversion conversion = writeFixtureRun(folder.path(), run);
    std::string bytes = readFileText(conversion.sources[0].postfile);
    const std::size_t frame = 8 + 16 + 8 * 4;
    const std::int32_t skipped = 24123123; // hour 12 claims to be hour 23
    // Eleven whole hours of 56 bytes and the opening marker of 4 bytes come first, so the date of
    // hour 12 starts at byte 620. Only its four bytes change; the record's length and values stay
    // valid.
    std::memcpy(bytes.data() + 11 * frame + 4, &skipped, 4);
    writeFileText(conversion.sources[0].postfile, bytes);
    const Converted converted = runConversion(folder.path(), conversion);
    EXPECT_EQ(converted.result, postcast::kFailed);
    EXPECT_NE(converted.log.find("the date 24123123 does not follow the hour before"),
              std::string::npos)
        << converted.log;
    // No result file existed before this conversion, so a failed one must not leave a partly
    // written file under that name.
    EXPECT_FALSE(std::filesystem::exists(conversion.resultFile));
}
