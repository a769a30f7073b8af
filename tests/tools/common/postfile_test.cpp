/*
 * Checks the reading of AERMOD POSTFILEs, unformatted or as PLOT text, and of the plot files that
 * give their receptors. The tests write files of known dates and values, damage some of them as
 * byte strings, and read them back in blocks of hours into a caller's word buffer. The reader
 * keeps its place between calls and appends the dates, and a block shorter than asked for ends the
 * loop. After that, the problem text tells a plain end from damage.
 */
#include "postfile.h"

#include "postfilefixture.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

constexpr std::size_t kReceptors = 3;

// The fixture's receptors as its plot file gives them.
std::vector<PlotReceptor> plotReceptors(std::size_t count = kReceptors)
{
    std::vector<PlotReceptor> receptors;
    for (const FixtureReceptor& receptor : fixtureReceptors(count)) {
        receptors.push_back({receptor.x, receptor.y, receptor.elevation});
    }
    return receptors;
}

// The value of a fixture hour, receptor and output type.
double fixtureValue(std::size_t hour, std::size_t receptor, std::size_t type)
{
    // The terms keep hours, receptors and types apart: hour 1, receptor 2, type 1 gives 1.5 + 1 +
    // 0.02 + 100 = 102.52. Hour 1 at receptor 0 gives 2.5, which a damage case below looks up as
    // the text "2.50000".
    return 1.5 + double(hour) + 0.01 * double(receptor) + 100.0 * double(type);
}

// hours hours of a POSTFILE in the form; the unformatted one with types output types.
void writePostfile(const std::filesystem::path& path, PostfileWriter::Form form, bool hasHeader,
                   std::size_t hours, std::size_t types)
{
    PostfileWriter writer(path, form, "G1", fixtureReceptors(kReceptors), hasHeader);
    const std::vector<int> dates = postfileDates(24123101, hours);
    for (std::size_t h = 0; h < hours; ++h) {
        std::vector<double> values;
        // Values go out type by type with the receptors inside, so the first type's values come
        // first in the hour. The PLOT form gets one type, whatever the caller passes.
        for (std::size_t type = 0; type < (form == PostfileWriter::Form::Plot ? 1 : types); ++type) {
            for (std::size_t r = 0; r < kReceptors; ++r) {
                values.push_back(fixtureValue(h, r, type));
            }
        }
        writer.writeHour(dates[h], values);
    }
}

struct Read {
    std::vector<int> dates;
    std::vector<float> values; // stride 5 per hour
    std::string problem;
};

// New words start with this pattern, and a word that still holds it was not written by the reader.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// The whole file in blocks of 4 hours, each value scaled by 0.5, hours 5 values apart, in
// either byte order.
Read readAll(const std::filesystem::path& path, bool isBigEndian = false)
{
    constexpr std::size_t kStride = 5;
    PostfileReader reader(path, plotReceptors());
    Read read;
    std::vector<std::uint32_t> words;
    // got starts at 4 just to enter the loop. Ten hours come as blocks of 4, 4 and 2, and the 2
    // ends it; a count divisible by 4 would take one more call that returns 0.
    for (std::size_t got = 4; got == 4;) {
        const std::size_t hours = read.dates.size();
        words.resize((hours + 4) * kStride, kUntouched);
        // The target is worked out after the resize, which may move the buffer. The dates read so
        // far give the place of the next hour: after 4 hours the block starts at word 20.
        got = reader.read(4, read.dates, {words.data() + hours * kStride, kStride, 0.5, isBigEndian});
    }
    // Drops the words of the last block that no hour filled.
    words.resize(read.dates.size() * kStride);
    for (std::uint32_t word : words) {
        // The pattern is compared before the swap, since an untouched word is not in the file's
        // byte order.
        if (isBigEndian && word != kUntouched) {
            word = __builtin_bswap32(word);
        }
        // Fixture values are positive, so -1 can stand for an untouched word.
        read.values.push_back(word == kUntouched ? -1.0F : std::bit_cast<float>(word));
    }
    read.problem = reader.problem();
    return read;
}

} // namespace

// Unformatted records of one or two output types, and PLOT lines with or without the header,
// read alike: the dates as written, the first type's values scaled, in blocks across the
// block ends, in the machine's or the netCDF file's byte order, and nothing written between
// the hours.
TEST(Postfile, FormsReadAlike)
{
    TempFolder folder;
    struct Case {
        const char* what;
        PostfileWriter::Form form;
        bool hasHeader;
        std::size_t types;
        PostfileForm expectedForm;
        std::size_t hourCount;
        std::size_t valuesPerHour;
    };
    // For the PLOT form hourCount is 0 although the file holds ten hours, so a 0 there does not
    // mean an empty file. Two output types double the values per hour to 6, while the values read
    // stay those of the first type.
    const Case kCases[] = {
        {"unformatted", PostfileWriter::Form::Unformatted, true, 1, PostfileForm::Unformatted, 10, 3},
        {"unformatted, two types", PostfileWriter::Form::Unformatted, true, 2,
         PostfileForm::Unformatted, 10, 6},
        {"plot", PostfileWriter::Form::Plot, true, 1, PostfileForm::Plot, 0, 3},
        {"plot without header", PostfileWriter::Form::Plot, false, 1, PostfileForm::Plot, 0, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto path = folder / "g1.pst";
        writePostfile(path, c.form, c.hasHeader, 10, c.types);
        EXPECT_EQ(PostfileReader(path, plotReceptors()).form(), c.expectedForm);
        EXPECT_EQ(PostfileReader(path, plotReceptors()).hourCount(), c.hourCount);
        EXPECT_EQ(PostfileReader(path, plotReceptors()).valuesPerHour(), c.valuesPerHour);
        for (const bool isBigEndian : {false, true}) {
            const Read read = readAll(path, isBigEndian);
            EXPECT_EQ(read.problem, "");
            EXPECT_EQ(read.dates, postfileDates(24123101, 10));
            ASSERT_EQ(read.values.size(), 50U);
            for (std::size_t h = 0; h < 10; ++h) {
                for (std::size_t r = 0; r < kReceptors; ++r) {
                    // Hour 2 at receptor 1 is read as 0.5 * 3.51 = 1.755, at index 2 * 5 + 1 = 11.
                    EXPECT_FLOAT_EQ(read.values[h * 5 + r], float(0.5 * fixtureValue(h, r, 0)));
                }
                EXPECT_EQ(read.values[h * 5 + 3], -1.0F);
                EXPECT_EQ(read.values[h * 5 + 4], -1.0F);
            }
        }
    }
}

// A damaged file, a line of another receptor than the plot file's, or a value the result file
// cannot hold as a float gives the hours before it and says where it is.
TEST(Postfile, DamageStopsAtItsHour)
{
    TempFolder folder;
    const auto path = folder / "g1.pst";
    // One unformatted record: a 4-byte length marker at either end, 16 bytes ahead of the values,
    // then one double per receptor, 48 bytes for three. Hour n starts at byte (n - 1) * 48 and its
    // values 20 bytes further on.
    const std::size_t frame = 8 + 16 + 8 * kReceptors;
    struct Case {
        const char* what;
        PostfileWriter::Form form;
        std::function<void(std::string&)> damage;
        std::size_t hours;
        std::string problem;
    };
    // The first two lines of the hour with the date swapped.
    const auto swapFirstLines = [](const char* date) {
        return [date](std::string& bytes) {
            // Finds the start of the first line holding the date, then the two line starts after
            // it, and puts the second line before the first. Both lines stay well formed, so the
            // order of the receptors is the one thing wrong.
            const std::size_t first = bytes.rfind('\n', bytes.find(date)) + 1;
            const std::size_t second = bytes.find('\n', first) + 1;
            const std::size_t third = bytes.find('\n', second) + 1;
            bytes = bytes.substr(0, first) + bytes.substr(second, third - second)
                + bytes.substr(first, second - first) + bytes.substr(third);
        };
    };
    // Hours in the messages count from 1, and the expected number is that of the whole hours
    // before the damage. Eight header lines and three lines an hour put the first line of hour 4
    // at 8 + 9 + 1 = 18. The replacement 8.0E+38 is as long as the text it replaces, and even
    // halved by the scale it exceeds the float range of about 3.4e38. The wrong framing sits in
    // byte 239, the last of hour 5's closing marker.
    const Case kCases[] = {
        {"PLOT hour 1 of the receptors in another order", PostfileWriter::Form::Plot,
         swapFirstLines("24123101"), 0,
         "line 9 gives the receptor at (500100, 4100000) where the plot file has receptor 1 at "
         "(500000, 4100000)"},
        {"PLOT hour 4 of the receptors in another order", PostfileWriter::Form::Plot,
         swapFirstLines("24123104"), 3,
         "line 18 gives the receptor at (500100, 4100000) where the plot file has receptor 1 at "
         "(500000, 4100000)"},
        {"PLOT hour 2 with a value beyond the float range", PostfileWriter::Form::Plot,
         [](std::string& bytes) { bytes.replace(bytes.find("2.50000"), 7, "8.0E+38"); }, 1,
         "line 12 holds the value 8e+38, which the result file cannot hold"},
        {"hour 6 with a value beyond the float range", PostfileWriter::Form::Unformatted,
         [&](std::string& bytes) {
             const double value = 1e300;
             // Receptor 2 of hour 6 lies at byte 240 + 20 + 8 = 268. That is no multiple of 8, so
             // memcpy does the write instead of a double pointer.
             std::memcpy(bytes.data() + 5 * frame + 4 + 16 + 8, &value, sizeof value);
         },
         5, "hour 6 holds the value 1e+300 at receptor 2, which the result file cannot hold"},
        {"hour 2 with a value that is no number", PostfileWriter::Form::Unformatted,
         [&](std::string& bytes) {
             const double value = std::nan("");
             std::memcpy(bytes.data() + frame + 4 + 16, &value, sizeof value);
         },
         1, "hour 2 holds the value nan at receptor 1, which the result file cannot hold"},
        {"cut inside hour 7", PostfileWriter::Form::Unformatted,
         [&](std::string& bytes) { bytes.resize(6 * frame + 10); }, 6,
         "ends inside the record of hour 7"},
        {"hour 5 framed wrongly", PostfileWriter::Form::Unformatted,
         [&](std::string& bytes) { bytes[5 * frame - 1] = 9; }, 4, "has a damaged record at hour 5"},
        {"PLOT hour 3 with two dates", PostfileWriter::Form::Plot,
         [](std::string& bytes) {
             // The second occurrence belongs to the hour's second receptor, so the date changes in
             // the middle of the hour.
             const auto at = bytes.find("24123103", bytes.find("24123103") + 1);
             bytes.replace(at, 8, "24123104");
         },
         2, "has a damaged line in hour 3"},
        {"PLOT hour 4 with a date of ten digits", PostfileWriter::Form::Plot,
         [](std::string& bytes) {
             // The new text begins with the date searched for. Going on 10 characters later keeps
             // the loop from finding its own replacement for ever.
             for (std::size_t at = bytes.find("24123104"); at != std::string::npos;
                  at = bytes.find("24123104", at + 10)) {
                 bytes.replace(at, 8, "2412310400");
             }
         },
         3, "has a damaged line in hour 4"},
        {"PLOT hour 2 with a NUL byte", PostfileWriter::Form::Plot,
         [](std::string& bytes) { bytes[bytes.find("24123102") - 30] = '\0'; }, 1,
         "has a damaged line in hour 2"},
        {"PLOT cut inside hour 9", PostfileWriter::Form::Plot,
         [](std::string& bytes) { bytes.resize(bytes.rfind('\n', bytes.rfind("24123109")) + 1); }, 8,
         "ends inside hour 9"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        writePostfile(path, c.form, true, 10, 1);
        std::string bytes = readFileText(path);
        c.damage(bytes);
        writeFileText(path, bytes);
        const Read read = readAll(path);
        EXPECT_EQ(read.dates.size(), c.hours);
        EXPECT_EQ(read.problem, c.problem);
    }
}

// Records of other receptors than the run's are refused whole: their values would be read as
// the run's receptors'.
TEST(Postfile, RecordsOfOtherReceptorsAreNotRead)
{
    TempFolder folder;
    const auto path = folder / "g1.pst";
    writePostfile(path, PostfileWriter::Form::Unformatted, true, 10, 1);
    // The file has three receptors and the reader is given two. The mismatch is known once the
    // reader is constructed, before a call of read.
    PostfileReader reader(path, plotReceptors(kReceptors - 1));
    EXPECT_EQ(reader.problem(), "holds 3 values an hour for 2 receptors");
    std::vector<int> dates;
    std::vector<std::uint32_t> words(20, kUntouched);
    EXPECT_EQ(reader.read(10, dates, {words.data(), 2, 1.0, false}), 0U);
    EXPECT_EQ(words, std::vector<std::uint32_t>(20, kUntouched));
}

TEST(Postfile, ReceptorsOfAPlotFile)
{
    TempFolder folder;
    const auto path = folder / "receptors.plt";
    std::vector<FixtureReceptor> receptors = fixtureReceptors(4);
    receptors[3].network = ""; // a discrete receptor has no network id
    writePeriodPlotFile(path, "G1", receptors, 8760);
    const ReceptorList list = readPlotReceptors(path);
    EXPECT_EQ(list.problem, "");
    ASSERT_EQ(list.receptors.size(), 4U);
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_DOUBLE_EQ(list.receptors[r].x, receptors[r].x);
        EXPECT_DOUBLE_EQ(list.receptors[r].y, receptors[r].y);
        EXPECT_DOUBLE_EQ(list.receptors[r].elevation, receptors[r].elevation);
    }
    struct Case { const char* what; std::string text; std::string problem; };
    // The text with a NUL byte is built with its length, 9 + 2 = 11, because a plain literal would
    // end at the NUL. A list with a problem holds no receptors, not even those before the bad
    // line.
    const Case kCases[] = {
        {"no receptor", "* header only\n", "holds no receptor"},
        {"a line of something else", "* header\n       0.00000       0.00000  ********\n",
         "line 2 is no receptor line"},
        {"a NUL byte", std::string("* header\n\0\n", 11), "line 2 is no receptor line"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        writeFileText(path, c.text);
        EXPECT_EQ(readPlotReceptors(path).problem, c.problem);
        EXPECT_TRUE(readPlotReceptors(path).receptors.empty());
    }
    EXPECT_EQ(readPlotReceptors(folder / "missing.plt").problem, "cannot be opened");
}

TEST(Postfile, TwoDigitYearsNearTheRunsFirstYear)
{
    struct Case { int date; int referenceYear; int stamp; };
    // The century is the one that puts the year nearest to the reference: against 2000, 51 becomes
    // 1951 (49 years off, not 51) and 49 becomes 2049. The date 10101 is year 00 without its
    // leading zeros. Negative dates and those of more than eight digits give 0.
    const Case kCases[] = {
        {24010101, 2024, 2024010101}, {25010124, 2024, 2025010124}, {99123124, 2000, 1999123124},
        {10101, 1999, 2000010101}, {51070112, 2000, 1951070112}, {49070112, 2000, 2049070112},
        {100000000, 2000, 0}, {2147483647, 2000, 0}, {-24010101, 2024, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(widenPostfileDate(c.date, c.referenceYear), c.stamp);
    }
}
