/*
 * Runs the merge that appends hourly result files to the first file named in fuselot.cnt, and
 * checks what it leaves behind. A test writes its files into a fresh Merge folder, then the
 * control file, then runs the merge and reads the result file, fuselot.log and fuselot.out. Since
 * the merge changes the base file in place, expected contents and bytes are taken before the run.
 * A refusal is recognised by its return code, the last log line and a base file left as it was.
 */
#include "fuselot.h"

#include "dateroutines.h"
#include "filesizelimit.h"
#include "fixedformat.h"
#include "ncheader.h"
#include "resultfixture.h"
#include "tempfolder.h"

#include <netcdf.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <sstream>

namespace {

// The third slot has no name. It counts as a source in the log and in the checks but is left out
// of the inventory, which is why the tests below see 3 sources in one place and 2 in the other.
const std::vector<std::string> kSources = {"STACK1", "STACK2", ""};

std::string pad80(const std::string& name)
{
    // A longer name keeps its full length, as padding does not cut it.
    return padRight(name, std::max<std::size_t>(80, name.size()));
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A merge in a temporary project folder: the base file and its pieces, fuselot.cnt, the run.
class Merge {
public:
    // Two receptors and three slots, so an hour has six values. The offset is added to the values
    // and shows in the merged file which piece an hour came from.
    ResultFixture piece(int firstStamp, std::size_t hours, float offset = 0.0F) const
    {
        ResultFixture f = makeResultFixture(2, kSources, hourlyStamps(firstStamp, hours));
        f.valueOffset = offset;
        return f;
    }
    void write(const std::string& name, const ResultFixture& fixture) const
    {
        writeResultFile(folder / name, fixture);
    }
    void control(const std::vector<std::string>& names) const
    {
        std::string text;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The last name has no line end, so the merge has to accept an unfinished last line.
            // An empty list gives an empty file.
            text += names[i] + (i + 1 < names.size() ? "\r\n" : "");
        }
        writeFileText(folder / "fuselot.cnt", text);
    }
    int run() const { return fuselot::run(folder.path()); }
    std::vector<std::string> log() const { return lines(readFileText(folder / "fuselot.log")); }
    ResultContents read(const std::string& name) const { return readResultFile(folder / name); }
    std::string bytes(const std::string& name) const { return readFileText(folder / name); }

    TempFolder folder;
};

// The values and stamps of the files one after the other, as the merge must leave them.
ResultContents concatenated(const std::vector<ResultContents>& parts)
{
    // Slots, receptors and coordinates come from the first file. The result holds for files that
    // follow each other without a gap, since no fill records are put between them.
    ResultContents all = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        all.records += parts[i].records;
        all.values.insert(all.values.end(), parts[i].values.begin(), parts[i].values.end());
        all.stamps.insert(all.stamps.end(), parts[i].stamps.begin(), parts[i].stamps.end());
    }
    return all;
}

void expectSameContents(const ResultContents& actual, const ResultContents& expected)
{
    EXPECT_EQ(actual.records, expected.records);
    EXPECT_EQ(actual.slots, expected.slots);
    EXPECT_EQ(actual.receptors, expected.receptors);
    EXPECT_TRUE(actual.values == expected.values);
    EXPECT_EQ(actual.stamps, expected.stamps);
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

} // namespace

TEST(Fuselot, CleanMergeAppendsThePiecesInOrder)
{
    for (NcFormat format : {NcFormat::Classic, NcFormat::Netcdf4}) {
        SCOPED_TRACE(int(format));
        Merge m;
        // The files have 30, 250 and 101 hours, each starting one hour after the last stamp of the
        // one before. The base runs from 2019123101 to 2020010106, so the stamps cross a year's
        // end as well.
        ResultFixture base = m.piece(2019123101, 30);
        ResultFixture second = m.piece(DATEADD(base.stamps.back(), 1), 250, 100.0F);
        ResultFixture third = m.piece(DATEADD(second.stamps.back(), 1), 101, 200.0F);
        for (ResultFixture* f : {&base, &second, &third}) {
            f->format = format;
        }
        m.write("base.nc1", base);
        m.write("base_2.nc1", second);
        m.write("base_3.nc1", third);
        // Read before the run, because base.nc1 is then overwritten with the merged hours.
        const ResultContents expected =
            concatenated({m.read("base.nc1"), m.read("base_2.nc1"), m.read("base_3.nc1")});
        m.control({"base.nc1", "base_2.nc1", "base_3.nc1"});

        EXPECT_EQ(m.run(), fuselot::kFinished);

        expectSameContents(m.read("base.nc1"), expected);
        const std::vector<std::string> log = m.log();
        // A block starts before hours 1, 101 and 201 of a piece; every hour adds a record.
        EXPECT_TRUE(contains(log, "  recno =           30           1"));
        // A block line gives the records in the file so far and the piece's hour it starts at: the
        // second piece's hour 101 comes after 30 + 100 = 130 records, the third piece's first
        // after 30 + 250 = 280. The last hour makes 381.
        EXPECT_TRUE(contains(log, "  recno =           31"));
        EXPECT_TRUE(contains(log, "  recno =          130         101"));
        EXPECT_TRUE(contains(log, "  recno =          230         201"));
        EXPECT_TRUE(contains(log, "  recno =          280           1"));
        EXPECT_TRUE(contains(log, "  recno =          380         101"));
        EXPECT_EQ(log.back(), "  recno =          381");
        // 250 hours start 3 blocks and 101 hours start 2, and to these comes one line for each
        // hour appended.
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& l) { return l.rfind("  recno = ", 0) == 0; }),
                  3 + 250 + 2 + 101);
    }
}

TEST(Fuselot, LogAndInventoryOfASmallMerge)
{
    Merge m;
    ResultFixture base = m.piece(2020010101, 2);
    m.write("base.nc1", base);
    ResultFixture second = m.piece(2020010103, 2);
    second.stamps.back() = kMissingStamp;  // the last stamp falls back on the one before
    m.write("base_2.nc1", second);
    m.control({"base.nc1", "base_2.nc1"});

    EXPECT_EQ(m.run(), fuselot::kFinished);

    std::vector<std::string> log = m.log();
    ASSERT_EQ(log.size(), 17U);
    EXPECT_EQ(log[10].rfind(" Total Free Space MB = ", 0), 0U);
    // The free space depends on the disk, so its line is checked by its beginning and then
    // replaced by a fixed text.
    log[10] = "free space";
    // The size lines follow from the fixture: 2 hours * 3 sources * 2 receptors * 4 bytes are 48
    // bytes, and 48 / 1048576 is 0.0000457763671875 MB. The second line adds the piece's 48 bytes
    // to give the total, which the line after it repeats. The piece's end is logged as 2020010104,
    // although its last stamp is the missing one.
    const std::vector<std::string> expected = {
        "  Output file " + pad80("base.nc1"),
        "           2 Input file " + pad80("base_2.nc1"),
        "           2 hours in data file " + pad80("base.nc1"),
        "           3 sources in data file " + pad80("base.nc1"),
        "           2 receptors in data file " + pad80("base.nc1"),
        " ts(1)   te(1)  2020010101  2020010102",
        "           2 hours in data file " + pad80("base_2.nc1"),
        "           3 sources in data file " + pad80("base_2.nc1"),
        "           2 receptors in data file " + pad80("base_2.nc1"),
        " ts(i)   te(i)  2020010103  2020010104",
        "free space",
        "  0.457763671875000E-004           3           2           2",
        "  0.915527343750000E-004           3           2           2",
        " Operation will need   0.915527343750000E-004 MB on destination disk",
        "  recno =            2           1",
        "  recno =            3",
        "  recno =            4",
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(log[i], expected[i]) << "line " << i + 1;
    }
    // The stamps written are the piece's own, the missing one included.
    EXPECT_EQ(m.read("base.nc1").stamps,
              (std::vector<int>{2020010101, 2020010102, 2020010103, kMissingStamp}));

    // Ids are set to the right in 12 columns, coordinates in 15 with one decimal. The total counts
    // the named sources, the maximum counts the slots.
    EXPECT_EQ(m.bytes("fuselot.out"), "Sources total       2\n"
                                      "  Max Sources       3\n"
                                      "      STACK1\n"
                                      "      STACK2\n"
                                      "\n"
                                      "Receptors total       2\n"
                                      "    1            0.0            0.0            0.0\n"
                                      "    2          100.0           50.0            1.0\n");
}

// The base ends at 2020010105 and the unchanged piece starts at 2020010106, so it would merge. A
// case changes one aspect of the piece, and its message shows which check refused it.
TEST(Fuselot, RefusedPieceLeavesTheOutputFileAsItWas)
{
    struct Case {
        const char* what;
        void (*change)(ResultFixture& piece);
        const char* message;  // the last log line, before the piece's name
        const char* suffix;
    };
    // Names are compared exactly: ids in another letter case differ, and a dimension "Time" counts
    // as no hours at all. A source's slot comes from its variable's name and not from the order in
    // the file, so swapping two variable names swaps the ids. Coordinates have no tolerance, as
    // 0.01 off in one z is enough. A stamp that is no date refuses the piece wherever it stands,
    // first, in the middle or at the end.
    const Case kCases[] = {
        {"more sources", [](ResultFixture& p) { p.slots.push_back({"src4", "NEW"}); },
         "Number of sources for file ", " does not match"},
        {"fewer receptors",
         [](ResultFixture& p) { p.x.pop_back(); p.y.pop_back(); p.z.pop_back(); },
         "Number of receptors for file ", " does not match"},
        {"other id", [](ResultFixture& p) { p.slots[1].longName = "STACK9"; },
         "Source mismatch for file ", ""},
        {"id in other case", [](ResultFixture& p) { p.slots[0].longName = "stack1"; },
         "Source mismatch for file ", ""},
        {"ids swapped by variable order",
         [](ResultFixture& p) { std::swap(p.slots[0].variable, p.slots[1].variable); },
         "Source mismatch for file ", ""},
        {"other x", [](ResultFixture& p) { p.x[1] = 100.5F; }, "Receptor mismatch for file ", ""},
        {"other z", [](ResultFixture& p) { p.z[0] = 0.01F; }, "Receptor mismatch for file ", ""},
        {"no hours", [](ResultFixture& p) { p.stamps.clear(); }, "No hours in data file ", ""},
        {"time in capitals", [](ResultFixture& p) { p.timeDimension = "Time"; },
         "No hours in data file ", ""},
        {"no receptors",
         [](ResultFixture& p) {
             p.format = NcFormat::Netcdf4;  // a "rec" of length 0 is a second unlimited one
             p.x.clear();
             p.y.clear();
             p.z.clear();
         },
         "No receptors in data file ", ""},
        {"five years later",
         [](ResultFixture& p) { p.stamps = hourlyStamps(2025010101, 3); },
         "File is out of time range for ", ""},
        // Its hours would be written twice and the merged stamps would go backwards.
        {"overlapping the file before",
         [](ResultFixture& p) { p.stamps = hourlyStamps(2020010105, 3); },
         "File is out of time sequence for ", ""},
        // Its first hours have no stamp; its clock starts on the base's last two hours.
        {"hours without stamps reaching back over the file before",
         [](ResultFixture& p) { p.stamps = {kMissingStamp, kMissingStamp, 2020010106}; },
         "File is out of time sequence for ", ""},
        {"stamps going backwards",
         [](ResultFixture& p) { std::swap(p.stamps[1], p.stamps[2]); },
         "File is out of time sequence for ", ""},
        {"stamp of 0", [](ResultFixture& p) { p.stamps[1] = 0; },
         "Hour stamp that is no date in file ", ""},
        // Hours a writer never reached, in a file of full length.
        {"last stamps 0", [](ResultFixture& p) { p.stamps[1] = p.stamps[2] = 0; },
         "Hour stamp that is no date in file ", ""},
        {"stamp of -5", [](ResultFixture& p) { p.stamps[0] = -5; },
         "Hour stamp that is no date in file ", ""},
        {"no val", [](ResultFixture& p) { p.valVariable = "value"; },
         "Variable val is missing in data file ", ""},
        {"no timevar", [](ResultFixture& p) { p.hasTimevar = false; },
         "Variable timevar is missing in data file ", ""},
        {"val over receptors, then sources", [](ResultFixture& p) { p.isValTransposed = true; },
         "Variable val is not real over time, src, rec in data file ", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Merge m;
        m.write("base.nc1", m.piece(2020010101, 5));
        ResultFixture second = m.piece(2020010106, 3);
        c.change(second);
        m.write("base_2.nc1", second);
        const std::string before = m.bytes("base.nc1");
        m.control({"base.nc1", "base_2.nc1"});

        EXPECT_EQ(m.run(), fuselot::kRefused);

        EXPECT_EQ(m.log().back(), " " + std::string(c.message) + pad80("base_2.nc1") + c.suffix);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two binary files.
        EXPECT_TRUE(m.bytes("base.nc1") == before);
    }
}

TEST(Fuselot, CoordinatesMatchExactlyAndIdsIgnoreTrailingBlanks)
{
    Merge m;
    ResultFixture base = m.piece(2020010101, 2);
    base.x[0] = 0.0F;
    m.write("base.nc1", base);
    ResultFixture second = m.piece(2020010103, 2);
    // 0.0 and -0.0 have different bytes but are equal as floats, so coordinates have to be
    // compared as numbers. A byte comparison would refuse this piece.
    second.x[0] = -0.0F;
    second.slots[0].longName = "STACK1      ";
    m.write("base_2.nc1", second);
    m.control({"base.nc1", "base_2.nc1"});

    m.run();

    EXPECT_EQ(m.read("base.nc1").records, 4U);

    Merge withNan;
    // NaN is not equal to itself, so two files with the same NaN coordinate do not match and the
    // piece is refused.
    base.x[1] = std::numeric_limits<float>::quiet_NaN();
    second.x[1] = base.x[1];
    withNan.write("base.nc1", base);
    withNan.write("base_2.nc1", second);
    withNan.control({"base.nc1", "base_2.nc1"});
    withNan.run();
    EXPECT_EQ(withNan.log().back(), " Receptor mismatch for file " + pad80("base_2.nc1"));
}

TEST(Fuselot, ALaterPieceThatFailsItsChecksStopsTheWholeMerge)
{
    Merge m;
    m.write("base.nc1", m.piece(2020010101, 3));
    m.write("base_2.nc1", m.piece(2020010104, 3));
    ResultFixture third = m.piece(2020010107, 3);
    third.slots[0].longName = "OTHER";
    m.write("base_3.nc1", third);
    m.control({"base.nc1", "base_2.nc1", "base_3.nc1"});

    m.run();

    EXPECT_EQ(m.log().back(), " Source mismatch for file " + pad80("base_3.nc1"));
    // base_2.nc1 passes its checks, yet the base keeps its 3 records: the pieces are checked up to
    // the last one before the first is appended.
    EXPECT_EQ(m.read("base.nc1").records, 3U);
}

// Source variables go by their names "src1" to "src3": others are never read.
TEST(Fuselot, SourceVariablesWithoutTheirSlotNameAreIgnored)
{
    Merge m;
    m.write("base.nc1", m.piece(2020010101, 2));
    ResultFixture second = m.piece(2020010103, 2);
    second.slots.push_back({"src0", "ZERO"});
    second.slots.push_back({"src9999", "HIGH"});
    second.slots.push_back({"srcX", "LETTER"});
    m.write("base_2.nc1", second);
    m.control({"base.nc1", "base_2.nc1"});

    EXPECT_EQ(m.run(), fuselot::kRefused);

    // Six slots against three: refused by the count.
    EXPECT_EQ(m.log().back(), " Number of sources for file " + pad80("base_2.nc1") + " does not match");
}

TEST(Fuselot, PieceOverlappingTheFileBeforeIsRefused)
{
    Merge m;
    m.write("base.nc1", m.piece(2020010101, 3));
    m.write("base_2.nc1", m.piece(2020010102, 2, 50.0F));  // overlaps the base's last hours
    const std::string before = m.bytes("base.nc1");
    m.control({"base.nc1", "base_2.nc1"});

    EXPECT_EQ(m.run(), fuselot::kRefused);

    const std::vector<std::string> log = m.log();
    ASSERT_GE(log.size(), 2U);
    // The line before the refusal shows the two stamps compared: the end of the file before and
    // the start of the piece. The start has to be the later one.
    EXPECT_EQ(log[log.size() - 2], "  2020010103  2020010102");
    EXPECT_EQ(log.back(), " File is out of time sequence for " + pad80("base_2.nc1"));
    EXPECT_TRUE(m.bytes("base.nc1") == before);
}

TEST(Fuselot, GapBetweenPiecesHoldsFillValues)
{
    Merge m;
    m.write("base.nc1", m.piece(2020010101, 2));
    m.write("base_2.nc1", m.piece(2020010106, 2));
    m.control({"base.nc1", "base_2.nc1"});

    m.run();

    const ResultContents merged = m.read("base.nc1");
    // The base ends at hour 02 and the piece starts at hour 06, so hours 03 to 05 become records
    // of their own: 2 + 3 + 2 = 7. A record's place thus follows from its hour, whether or not a
    // file had data for it.
    ASSERT_EQ(merged.records, 7U);
    EXPECT_EQ(merged.stamps, (std::vector<int>{2020010101, 2020010102, NC_FILL_INT, NC_FILL_INT,
                                               NC_FILL_INT, 2020010106, 2020010107}));
    const std::size_t hourValues = merged.slots * merged.receptors;
    for (std::size_t record = 2; record < 5; ++record) {
        EXPECT_EQ(merged.values[record * hourValues], NC_FILL_FLOAT);
    }
    // Record 5 is the piece's first hour. With six values an hour, its values start at index 30.
    EXPECT_EQ(merged.values[5 * hourValues], fixtureValue(0, 0, 0));
}

// The "time" variable's values: the hour number of each record.
std::vector<int> timeValues(const std::filesystem::path& path)
{
    // Uses EXPECT instead of ASSERT, since a fatal assertion returns without a value and so needs
    // a void function.
    int ncid = -1;
    int varid = -1;
    std::size_t records = 0;
    int dimension = -1;
    EXPECT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
    EXPECT_EQ(nc_inq_dimid(ncid, "time", &dimension), NC_NOERR);
    EXPECT_EQ(nc_inq_dimlen(ncid, dimension, &records), NC_NOERR);
    EXPECT_EQ(nc_inq_varid(ncid, "time", &varid), NC_NOERR);
    std::vector<int> values(records);
    const std::size_t start = 0;
    EXPECT_EQ(nc_get_vara_int(ncid, varid, &start, &records, values.data()), NC_NOERR);
    nc_close(ncid);
    return values;
}

void setFillValues(const std::filesystem::path& path, float value, int stamp)
{
    int ncid = -1;
    int val = -1;
    int timevar = -1;
    // A failed ASSERT here leaves just this helper; the calling test goes on.
    ASSERT_EQ(nc_open(path.c_str(), NC_WRITE, &ncid), NC_NOERR);
    ASSERT_EQ(nc_inq_varid(ncid, "val", &val), NC_NOERR);
    ASSERT_EQ(nc_inq_varid(ncid, "timevar", &timevar), NC_NOERR);
    // A new attribute in an existing classic file needs define mode, and nc_close ends that mode.
    // The netCDF library refuses a new _FillValue on a netCDF-4 variable that already holds data,
    // so the cases that set one use classic or 64-bit offset bases.
    ASSERT_EQ(nc_redef(ncid), NC_NOERR);
    ASSERT_EQ(nc_put_att_float(ncid, val, "_FillValue", NC_FLOAT, 1, &value), NC_NOERR);
    ASSERT_EQ(nc_put_att_int(ncid, timevar, "_FillValue", NC_INT, 1, &stamp), NC_NOERR);
    ASSERT_EQ(nc_close(ncid), NC_NOERR);
}

// Every value of every record, in each file format and mixed ones (records are copied byte for
// byte where the formats allow it): pieces where their stamps put them, gaps with fill values,
// the files' own where they have them, and every record its hour number, as in a file of one
// process.
TEST(Fuselot, MergedFileHoldsEveryValueInEachFormat)
{
    struct Case {
        NcFormat base, piece;
        std::optional<std::pair<float, int>> fill;
    };
    // The fill values are set in the base file alone, so the cases with -1 and -9 show that gaps
    // take the output's own fill values. Mixed formats make the merge read one layout and write
    // another.
    const Case kCases[] = {
        {NcFormat::Classic, NcFormat::Classic, {}},
        {NcFormat::Offset64, NcFormat::Offset64, {}},
        {NcFormat::Netcdf4, NcFormat::Netcdf4, {}},
        {NcFormat::Classic, NcFormat::Offset64, {}},
        {NcFormat::Offset64, NcFormat::Netcdf4, {}},
        {NcFormat::Classic, NcFormat::Classic, std::pair{-1.0F, -9}},
        {NcFormat::Offset64, NcFormat::Classic, std::pair{-1.0F, -9}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.base) * 10 + int(c.piece));
        Merge m;
        ResultFixture base = m.piece(2020010101, 2);
        base.format = c.base;
        ResultFixture piece = m.piece(2020010106, 3, 100.0F);
        piece.format = c.piece;
        m.write("base.nc1", base);
        m.write("base_2.nc1", piece);
        // Without fill values of their own, the gaps hold the library's defaults for float and
        // int.
        const auto [fillValue, fillStamp] = c.fill.value_or(std::pair{NC_FILL_FLOAT, NC_FILL_INT});
        if (c.fill) {
            setFillValues(m.folder / "base.nc1", fillValue, fillStamp);
        }
        m.control({"base.nc1", "base_2.nc1"});

        EXPECT_EQ(m.run(), fuselot::kFinished);

        const ResultContents merged = m.read("base.nc1");
        ASSERT_EQ(merged.records, 8U);
        EXPECT_EQ(merged.stamps, (std::vector<int>{2020010101, 2020010102, fillStamp, fillStamp,
                                                   fillStamp, 2020010106, 2020010107,
                                                   2020010108}));
        const std::size_t hourValues = merged.slots * merged.receptors;
        for (std::size_t record = 0; record < merged.records; ++record) {
            for (std::size_t slot = 0; slot < merged.slots; ++slot) {
                for (std::size_t receptor = 0; receptor < merged.receptors; ++receptor) {
                    // Records 0 and 1 are the base's and 2 to 4 the gap. From record 5 on come the
                    // piece's hours, counted from 0 again and raised by its offset: record 6 is
                    // 100 plus the fixture's hour 1.
                    const float expected = record < 2 ? fixtureValue(record, slot, receptor)
                        : record < 5                  ? fillValue
                                     : 100.0F + fixtureValue(record - 5, slot, receptor);
                    // Values lie by record, then slot, then receptor: record 5, slot 1, receptor 1
                    // is at 5 * 6 + 1 * 2 + 1 = 33.
                    ASSERT_EQ(merged.values[record * hourValues + slot * merged.receptors + receptor],
                              expected)
                        << record << " " << slot << " " << receptor;
                }
            }
        }
        // Hour numbers run on through the gap, although its stamps are fill values.
        EXPECT_EQ(timeValues(m.folder / "base.nc1"), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

// Records of 12 kB: a block of 100 and a long gap each take more than one pass of the copy
// buffer.
TEST(Fuselot, LargeRecordsAreCopiedWholeAcrossBufferPasses)
{
    Merge m;
    // 1000 receptors * 3 slots * 4 bytes make the 12,000 bytes of values in a record.
    const std::size_t receptors = 1000;
    m.write("base.nc1", makeResultFixture(receptors, kSources, hourlyStamps(2020010101, 20)));
    ResultFixture piece = makeResultFixture(receptors, kSources, hourlyStamps(2020010504, 150));
    piece.valueOffset = 100.0F;
    m.write("base_2.nc1", piece);
    m.control({"base.nc1", "base_2.nc1"});

    EXPECT_EQ(m.run(), fuselot::kFinished);

    const ResultContents merged = m.read("base.nc1");
    // Four hours are left of the first day, three whole days give 72, and three hours lie on the
    // fifth: 4 + 72 + 3 = 79.
    const std::size_t gap = 79;  // hours 2020010121 to 2020010503
    ASSERT_EQ(merged.records, 20 + gap + 150);
    const std::size_t hourValues = merged.slots * receptors;
    // Counts the wrong values and asserts once. The file has 249 records of 3000 values, and a
    // shifted copy would otherwise report a failure for nearly each of them.
    std::size_t wrong = 0;
    for (std::size_t record = 0; record < merged.records; ++record) {
        for (std::size_t v = 0; v < hourValues; ++v) {
            const std::size_t slot = v / receptors;
            const std::size_t receptor = v % receptors;
            const float expected = record < 20 ? fixtureValue(record, slot, receptor)
                : record < 20 + gap             ? NC_FILL_FLOAT
                             : 100.0F + fixtureValue(record - 20 - gap, slot, receptor);
            wrong += merged.values[record * hourValues + v] != expected ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0U);
    EXPECT_EQ(merged.stamps[19], 2020010120);
    EXPECT_EQ(merged.stamps[20], NC_FILL_INT);
    EXPECT_EQ(merged.stamps[20 + gap], 2020010504);
    EXPECT_EQ(merged.stamps.back(), piece.stamps.back());
}

// Calm and missing hours of AERMOD have no stamp, and a piece may begin or end with more of
// them than the stamp rule looks at, or hold nothing else. Each file lies where its clock
// puts it: its own stamps, the hours without one counted from them; a file without any stamp
// right after the file before it (the output right before the first piece).
TEST(Fuselot, PiecesBeginningOrEndingInHoursWithoutStampsAreMerged)
{
    const int none = kMissingStamp;
    struct Case {
        const char* what;
        std::vector<int> output, second, third; // the second starts at 2020010104
    };
    // In the first case the fourth hour is 2020010107, so the piece starts three hours earlier, at
    // 04, right after the output's end at 03. In the second the output's one stamp, 01, puts its
    // end at 03, and the third file's 09 puts its start at 08. The third case has nothing to count
    // from, so its four hours follow 03 and end at 07. In the last the output's three hours are
    // placed to end just before 04.
    const Case kCases[] = {
        {"three missing at the piece's start", {2020010101, 2020010102, 2020010103},
         {none, none, none, 2020010107}, {2020010108, 2020010109}},
        {"four missing at the output's end", {2020010101, none, none},
         {2020010104, none, none, none}, {none, 2020010109}},
        {"a piece without any stamp", {2020010101, 2020010102, 2020010103},
         {none, none, none, none}, {2020010108, 2020010109}},
        {"an output without any stamp", {none, none, none},
         {2020010104, 2020010105, 2020010106, 2020010107}, {2020010108, none}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Merge m;
        std::vector<ResultContents> parts;
        int offset = 0;
        for (const auto& [name, stamps] : {std::pair{"base.nc1", c.output}, std::pair{"base_2.nc1", c.second},
                                           std::pair{"base_3.nc1", c.third}}) {
            // The stamps made by piece() are replaced on the next line, so just their number
            // matters here. The offsets 0, 100 and 200 tell the files' values apart.
            ResultFixture fixture = m.piece(2020010101, stamps.size(), float(100 * offset++));
            fixture.stamps = stamps;
            m.write(name, fixture);
            // Read back while the file is still as written; after the run base.nc1 holds the
            // merged hours.
            parts.push_back(m.read(name));
        }
        m.control({"base.nc1", "base_2.nc1", "base_3.nc1"});

        EXPECT_EQ(m.run(), fuselot::kFinished) << readFileText(m.folder / "fuselot.log");

        const ResultContents merged = m.read("base.nc1");
        const ResultContents expected = concatenated(parts);
        // The files join without a gap, so the merged file is their plain concatenation. Hours
        // without a stamp keep the missing stamp: the clock places them but is not written into
        // them.
        EXPECT_EQ(merged.stamps, expected.stamps);
        EXPECT_TRUE(merged.values == expected.values);
    }
}

// Without a stamp in any file no hour can be placed: nothing is written.
TEST(Fuselot, FilesWithoutAnyStampAreRefused)
{
    Merge m;
    ResultFixture none = m.piece(2020010101, 3);
    // Unlike the cases above, no file here gives an hour from which the others could be counted.
    none.stamps.assign(3, kMissingStamp);
    m.write("base.nc1", none);
    m.write("base_2.nc1", none);
    const std::string before = m.bytes("base.nc1");
    m.control({"base.nc1", "base_2.nc1"});

    EXPECT_EQ(m.run(), fuselot::kRefused);

    EXPECT_EQ(m.log().back(), " No hour stamp in any file: the hours cannot be placed");
    EXPECT_TRUE(m.bytes("base.nc1") == before);
}

TEST(Fuselot, FirstStampFallsBackOnTheNextHours)
{
    struct Case { std::vector<int> stamps; const char* logged; };
    // The first stamp is counted back from the first one found: with 2020010101 in the second hour
    // it is 2019123124, as hours run from 01 to 24; with 2020010203 in the third it is two hours
    // earlier, 2020010201. The last case shows that the output's end is logged as stored, even if
    // it is missing. A piece's end is worked out from the hour before it, as the small merge above
    // shows.
    const Case kCases[] = {
        {{kMissingStamp, 2020010101, 2020010102}, " ts(1)   te(1)  2019123124  2020010102"},
        {{kMissingStamp, kMissingStamp, 2020010203}, " ts(1)   te(1)  2020010201  2020010203"},
        {{2020010101, 2020010102, kMissingStamp}, " ts(1)   te(1)  2020010101 -2147483647"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.logged);
        Merge m;
        ResultFixture base = m.piece(2020010101, 3);
        base.stamps = c.stamps;
        m.write("base.nc1", base);
        m.write("base_2.nc1", m.piece(2020030101, 1));
        m.control({"base.nc1", "base_2.nc1"});
        m.run();
        EXPECT_TRUE(contains(m.log(), c.logged));
    }
}

// A later piece that cannot be read whole is refused before anything is written.
TEST(Fuselot, ALaterPieceWithoutValuesStopsTheMergeBeforeItStarts)
{
    Merge m;
    m.write("base.nc1", m.piece(2020010101, 2));
    m.write("base_2.nc1", m.piece(2020010103, 2));
    ResultFixture third = m.piece(2020010105, 2);
    third.valVariable = "value";
    m.write("base_3.nc1", third);
    m.control({"base.nc1", "base_2.nc1", "base_3.nc1"});

    EXPECT_EQ(m.run(), fuselot::kRefused);

    EXPECT_EQ(m.log().back(), " Variable val is missing in data file " + pad80("base_3.nc1"));
    EXPECT_EQ(m.read("base.nc1").records, 2U);
}

TEST(Fuselot, MalformedControlFilesEndInAnOrderlyWay)
{
    struct Case {
        const char* what;
        // An unset control leaves the file out, an empty list writes an empty file; the two end in
        // different messages.
        std::optional<std::vector<std::string>> control;  // none: no fuselot.cnt
        std::vector<std::string> logTail;
    };
    // The names are logged as they are read, and whether the files exist is looked at after that,
    // so a missing output is reported below the list of pieces. A blank line is not skipped: it
    // counts as a piece with an empty name, which then does not exist. The last case names the
    // control file itself, which exists but is no netCDF file, so the library's own message ends
    // the log.
    const Case kCases[] = {
        {"no control file", std::nullopt,
         {" File " + pad80("fuselot.cnt") + " does not exist"}},
        {"empty", std::vector<std::string>{},
         {" At least 2 files are required for a merge operation"}},
        {"one file", std::vector<std::string>{"base.nc1"},
         {"  Output file " + pad80("base.nc1"),
          " At least 2 files are required for a merge operation"}},
        {"missing output", std::vector<std::string>{"none.nc1", "base_2.nc1"},
         {"           2 Input file " + pad80("base_2.nc1"),
          " File " + pad80("none.nc1") + " does not exist"}},
        {"missing piece", std::vector<std::string>{"base.nc1", "base_2.nc1", "base_9.nc1"},
         {" File " + pad80("base_9.nc1") + " does not exist"}},
        {"blank line", std::vector<std::string>{"base.nc1", "", "base_2.nc1"},
         {"           2 Input file " + pad80(""), "           3 Input file " + pad80("base_2.nc1"),
          " File " + pad80("") + " does not exist"}},
        {"piece is no netCDF file", std::vector<std::string>{"base.nc1", "fuselot.cnt"},
         {" " + pad80(nc_strerror(NC_ENOTNC))}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Merge m;
        m.write("base.nc1", m.piece(2020010101, 2));
        m.write("base_2.nc1", m.piece(2020010103, 2));
        const std::string before = m.bytes("base.nc1");
        if (c.control) {
            m.control(*c.control);
        }

        EXPECT_EQ(m.run(), fuselot::kRefused);

        const std::vector<std::string> log = m.log();
        // Has to be fatal: with a shorter log, log.end() minus the tail's size would point before
        // its beginning.
        ASSERT_GE(log.size(), c.logTail.size());
        EXPECT_TRUE(std::equal(c.logTail.begin(), c.logTail.end(), log.end() - c.logTail.size()));
        EXPECT_TRUE(m.bytes("base.nc1") == before);
        // The inventory file is there after a refusal too, even if no data file could be opened.
        EXPECT_TRUE(std::filesystem::exists(m.folder / "fuselot.out"));
    }
}

TEST(Fuselot, SixteenFilesTakeTheFirstFourteenPieces)
{
    Merge m;
    std::vector<std::string> names = {"base.nc1"};
    int stamp = 2020010101;
    m.write("base.nc1", m.piece(stamp, 2));
    for (int k = 2; k <= 16; ++k) {
        // Two hours further on for each file, so the pieces follow one another without a gap.
        stamp = DATEADD(DATEADD(stamp, 1), 1);
        names.push_back("base_" + std::to_string(k) + ".nc1");
        m.write(names.back(), m.piece(stamp, 2));
    }
    m.control(names);

    m.run();

    const std::vector<std::string> log = m.log();
    EXPECT_TRUE(contains(log, "          15 Input file " + pad80("base_15.nc1")));
    EXPECT_FALSE(contains(log, "          16 Input file " + pad80("base_16.nc1")));
    // The output and 14 pieces of two hours make 30 records. The sixteenth name is ignored, not
    // refused.
    EXPECT_EQ(m.read("base.nc1").records, 30U);
}

TEST(Fuselot, PathsAreReadToTheEndOfTheLineAndMatchAnyLetterCase)
{
    Merge m;
    const std::filesystem::path folder = m.folder / std::string(90, 'd');
    std::filesystem::create_directory(folder);
    writeResultFile(folder / "base.nc1", m.piece(2020010101, 2));
    m.write("base_2.nc1", m.piece(2020010103, 2));
    const std::string longName = (folder / "base.nc1").string();
    // Makes sure the path is longer than the 80 columns names are padded to; otherwise the test
    // would prove nothing about long ones.
    ASSERT_GT(longName.size(), 80U);
    // The blanks around the first name have to be dropped, and the second name differs in letter
    // case from the file on disk.
    m.control({"  " + longName + "  ", "BASE_2.NC1"});

    m.run();

    EXPECT_EQ(m.log().front(), "  Output file " + longName);
    EXPECT_EQ(readResultFile(folder / "base.nc1").records, 4U);
}

TEST(Fuselot, ProgramMergesInItsWorkingFolder)
{
    Merge m;
    m.write("base.nc1", m.piece(2020010101, 2));
    m.write("base_2.nc1", m.piece(2020010103, 2));
    m.control({"base.nc1", "base_2.nc1"});
    // The program takes no arguments and finds fuselot.cnt in its working folder, hence the cd.
    // The single quotes keep blanks in the paths from splitting the command.
    const std::string command = "cd '" + m.folder.path().string() + "' && '"
        + (buildProgramFolder() / "Fuselot").string() + "'";

    EXPECT_EQ(std::system(command.c_str()), 0);

    EXPECT_EQ(m.read("base.nc1").records, 4U);
}

TEST(Fuselot, InventoryListsNamedSourcesAndStarsNumbersThatDoNotFit)
{
    Merge m;
    ResultFixture base = m.piece(2020010101, 2);
    // The second source's variable is not called "src2", so its slot stays unnamed: two sources
    // are listed, three counted. The last id fills its 12 columns and has no padding.
    base.slots = {{"src1", "A"}, {"other2", "B"}, {"src3", "CCCCCCCCCCCC"}};
    // Written with one decimal, this value needs more than the 15 columns of its field, which is
    // therefore filled with stars.
    base.x[1] = 1.0e15F;
    m.write("base.nc1", base);
    // The piece holds the same two hours as the base. The test looks at the inventory and the log
    // and leaves the outcome of the merge open.
    m.write("base_2.nc1", base);
    m.control({"base.nc1", "base_2.nc1"});

    m.run();

    EXPECT_EQ(m.bytes("fuselot.out"), "Sources total       2\n"
                                      "  Max Sources       3\n"
                                      "           A\n"
                                      "CCCCCCCCCCCC\n"
                                      "\n"
                                      "Receptors total       2\n"
                                      "    1            0.0            0.0            0.0\n"
                                      "    2***************           50.0            1.0\n");
    // Source 2 has no variable: its id and units cannot be read in the output file, its id in
    // the piece.
    const std::string notFound = " " + pad80(nc_strerror(NC_ENOTVAR));
    const std::vector<std::string> log = m.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), notFound), 3);
}

// Appending a file to itself reads what the append writes.
TEST(Fuselot, AFileNamedTwiceIsRefused)
{
    // The second control names the output by another path and the third a piece in another letter
    // case. Comparing the names as text would miss both, so the files they lead to have to be
    // compared. The message gives the name as the control file spells it.
    const std::vector<std::string> kControls[] = {
        {"base.nc1", "base.nc1"},
        {"base.nc1", "base_2.nc1", "./base.nc1"},
        {"base.nc1", "base_2.nc1", "BASE_2.NC1"},
    };
    for (const std::vector<std::string>& control : kControls) {
        SCOPED_TRACE(control.back());
        Merge m;
        m.write("base.nc1", m.piece(2020010101, 2));
        m.write("base_2.nc1", m.piece(2020010103, 2));
        const std::string before = m.bytes("base.nc1");
        m.control(control);

        EXPECT_EQ(m.run(), fuselot::kRefused);

        EXPECT_EQ(m.log().back(), " File " + pad80(control.back()) + " is named twice");
        EXPECT_TRUE(m.bytes("base.nc1") == before);
    }
}

// A piece cut short would be merged with fill values for its lost hours; one whose header
// claims more hours than it holds would fill the disk.
TEST(Fuselot, DamagedPieceIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the damages must be lambdas without captures.
        void (*damage)(const std::filesystem::path& piece);
        NcFormat format = NcFormat::Classic;
    };
    const auto cutToTwoThirds = [](const std::filesystem::path& piece) {
        std::filesystem::resize_file(piece, std::filesystem::file_size(piece) * 2 / 3);
    };
    const auto lastByteMissing = [](const std::filesystem::path& piece) {
        std::filesystem::resize_file(piece, std::filesystem::file_size(piece) - 1);
    };
    const auto lastRecordMissing = [](const std::filesystem::path& piece) {
        // The header is read while the file is still whole. The new size is the start of the
        // records plus 47 of the 48, so the file ends exactly between two records and just the
        // count in the header shows that one is lost.
        const NcHeaderCheck header = checkNcHeader(piece);
        std::filesystem::resize_file(piece,
                                     header.recordBegin + (header.records - 1) * header.recordBytes);
    };
    const Case kCases[] = {
        {"cut to two thirds", cutToTwoThirds},
        {"64-bit offsets cut to two thirds", cutToTwoThirds, NcFormat::Offset64},
        {"netCDF-4 cut to two thirds", cutToTwoThirds, NcFormat::Netcdf4},
        {"netCDF-4 last byte missing", lastByteMissing, NcFormat::Netcdf4},
        {"last byte missing", lastByteMissing},
        {"last record missing", lastRecordMissing},
        {"record count beyond the file",
         [](const std::filesystem::path& piece) {
             std::string bytes = readFileText(piece);
             // Bytes 4 to 7 hold the record count of a classic file, here raised to 2^31 - 1 while
             // the file keeps its size.
             bytes.replace(4, 4, std::string("\x7f\xff\xff\xff", 4));
             writeFileText(piece, bytes);
         }},
        {"dimension name longer than any buffer",
         [](const std::filesystem::path& piece) {
             std::string bytes = readFileText(piece);
             // Byte 18 belongs to the four-byte length of the first dimension's name and adds 4 *
             // 256 = 1024 to it.
             bytes[18] = '\x04';
             writeFileText(piece, bytes);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Merge m;
        m.write("base.nc1", m.piece(2020010101, 48));
        // The base covers two whole days, so the piece follows it directly and would merge if it
        // were not damaged.
        ResultFixture piece = m.piece(2020010301, 48);
        piece.format = c.format;
        m.write("base_2.nc1", piece);
        c.damage(m.folder / "base_2.nc1");
        const std::string before = m.bytes("base.nc1");
        m.control({"base.nc1", "base_2.nc1"});

        EXPECT_EQ(m.run(), fuselot::kRefused);

        // The header check covers the classic formats and gives its own message. A netCDF-4 file
        // has no such header, so there the damage shows in the error text of the library.
        EXPECT_NE(m.log().back().find(c.format == NcFormat::Netcdf4 ? "HDF error"
                                                                    : "base_2.nc1 is damaged: "),
                  std::string::npos)
            << m.log().back();
        EXPECT_TRUE(m.bytes("base.nc1") == before);
    }
}

// A listing that cannot be written stops the merge before the base file changes.
TEST(Fuselot, AListingThatCannotBeWrittenRefusesTheMerge)
{
    Merge m;
    m.write("base.nc1", m.piece(2020010101, 48));
    m.write("base_2.nc1", m.piece(2020010301, 48));
    m.control({"base.nc1", "base_2.nc1"});
    // A folder stands where the listing should go. The folder inside it keeps it from being empty,
    // so it can be neither opened as a file nor removed by a plain remove.
    std::filesystem::create_directories(m.folder / "fuselot.out" / "in the way");
    const std::string before = m.bytes("base.nc1");

    EXPECT_EQ(m.run(), fuselot::kRefused);

    EXPECT_EQ(m.log().back(), " Could not write fuselot.out");
    EXPECT_TRUE(m.bytes("base.nc1") == before);
}

// The disk fills during the append: the merge says so and does not end as a success, so
// the caller keeps the pieces.
TEST(Fuselot, AFullDiskFailsTheMerge)
{
    Merge m;
    // 50 receptors * 3 slots * 4 bytes are 600 bytes of values an hour, so a file of 100 hours
    // holds 60,000. The starts lie 100 hours apart, which leaves no gap to fill.
    const auto piece = [&](int first) {
        ResultFixture f = makeResultFixture(50, kSources, hourlyStamps(first, 100));
        return f;
    };
    m.write("base.nc1", piece(2020010101));
    m.write("base_2.nc1", piece(2020010505));
    m.write("base_3.nc1", piece(2020010909));
    m.control({"base.nc1", "base_2.nc1", "base_3.nc1"});
    // Leaves 80,000 bytes of growth: the first piece's values fit, those of both pieces, 120,000
    // bytes, do not. The append therefore breaks off in the middle.
    const std::uint64_t limit = std::filesystem::file_size(m.folder / "base.nc1") + 80000;

    // A failed merge has a code of its own. After kRefused the base file is as it was; here hours
    // have already been written into it.
    EXPECT_EQ(runWithFileSizeLimit(limit, [&] { return m.run(); }), fuselot::kMergeFailed);

    EXPECT_EQ(m.log().back(), " Merge failed: " + pad80("base.nc1") + " holds only part of the pieces");
    // The record count is written last: the base still reads as it was.
    EXPECT_EQ(m.read("base.nc1").records, 100U);
}
