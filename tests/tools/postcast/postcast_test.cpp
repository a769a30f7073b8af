/*
 * Tests the conversion of AERMOD POSTFILEs into a result file at three depths: the control file
 * parser alone, whole runs in a run folder, and the output of a real AERMOD. Where the fixture
 * writes the inputs, the expected values come from unitValue, so a value read back shows its
 * source, hour and receptor; the real run is instead checked against its own other POSTFILEs. The
 * tests go through readControlFile, run, convert or the built program, depending on whether
 * parsing, files, values or standard error matter. Each test works in its own TempFolder, but the
 * steps inside a test build on the files left by the steps before.
 */
#include "postcast.h"

#include "fixturemet.h"
#include "fixturerun.h"
#include "fuselot.h"
#include "postfile.h"
#include "publicprogramfile.h"
#include "resultfixture.h"
#include "runlog.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <bit>
#include <cmath>
#include <sstream>

namespace {

// Builds one source line in fixed columns: the id fills the first 14, the emission ends at column
// 30, and the path starts at column 33 after two blanks. A longer id is cut at 14. The emission
// may have at most 16 characters, as the unsigned subtraction would wrap around beyond that.
std::string sourceLine(const std::string& id, const std::string& emission, const std::string& path)
{
    std::string line = id;
    line.resize(14, ' ');
    line += std::string(16 - emission.size(), ' ') + emission + "  " + path;
    return line;
}

// Ends every line, the last one too, with a carriage return and line feed, so the parser has to
// cope with both characters.
std::string controlText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

} // namespace

TEST(Postcast, ControlFile)
{
    // The accepted text holds the awkward cases on purpose: a blank after the result file's name,
    // an id in small letters that must come back as STK1, a POSTFILE path with a blank inside, and
    // an empty last line that must not count as a third source.
    std::istringstream good(controlText({"../../runs/base_2.nc1 ", "NEW", "2019", "receptors.plt",
                                         "A title with blanks", "MICROGRAMS/M**3", "post/aermod.msg",
                                         sourceLine("stk1", "2.5E-09", "post/stk 1.pst"),
                                         sourceLine("AR1", "12.125", "post/AR1.pst"), ""}));
    std::string problem;
    const std::optional<Conversion> conversion = postcast::readControlFile(good, problem);
    ASSERT_TRUE(conversion) << problem;
    EXPECT_EQ(conversion->resultFile, "../../runs/base_2.nc1");
    EXPECT_FALSE(conversion->isUpdate);
    EXPECT_EQ(conversion->firstYear, 2019);
    EXPECT_EQ(conversion->receptorFile, "receptors.plt");
    EXPECT_EQ(conversion->title, "A title with blanks");
    EXPECT_EQ(conversion->valUnits, "MICROGRAMS/M**3");
    EXPECT_EQ(conversion->messageFile, "post/aermod.msg");
    ASSERT_EQ(conversion->sources.size(), 2U);
    EXPECT_EQ(conversion->sources[0].id, "STK1");
    EXPECT_DOUBLE_EQ(conversion->sources[0].emission, 2.5E-09);
    EXPECT_EQ(conversion->sources[0].postfile, "post/stk 1.pst");
    EXPECT_EQ(conversion->sources[1].id, "AR1");
    EXPECT_DOUBLE_EQ(conversion->sources[1].emission, 12.125);

    // A source line that is right in itself, so that the cases using it are refused for what their
    // name says and not for their source.
    const std::string source = sourceLine("STK1", "1.0", "stk1.pst");
    struct Case { const char* what; std::vector<std::string> lines; };
    const Case kCases[] = {
        {"no source", {"base.nc1", "NEW", "2019", "r.plt", "t", "u", "m.msg"}},
        {"another mode", {"base.nc1", "APPEND", "2019", "r.plt", "t", "u", "m.msg", source}},
        {"a two-digit year", {"base.nc1", "UPDATE", "19", "r.plt", "t", "u", "m.msg", source}},
        {"no result file", {" ", "NEW", "2019", "r.plt", "t", "u", "m.msg", source}},
        {"no message file", {"base.nc1", "NEW", "2019", "r.plt", "t", "u", " ", source}},
        {"an emission that is no number", {"base.nc1", "NEW", "2019", "r.plt", "t", "u", "m.msg",
                                           sourceLine("STK1", "1.0x", "stk1.pst")}},
        {"no POSTFILE",
         {"base.nc1", "NEW", "2019", "r.plt", "t", "u", "m.msg", sourceLine("STK1", "1.0", "")}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(controlText(c.lines));
        // Cleared for each case, since a message left from the case before would satisfy the check
        // that a refusal gives its reason.
        problem.clear();
        EXPECT_FALSE(postcast::readControlFile(in, problem));
        EXPECT_FALSE(problem.empty());
    }
}

// Started in a run folder, with paths relative to it: the piece lands beside the base file,
// the log says it finished and the progress follows what the folder's log held.
TEST(Postcast, RunsInTheRunFolder)
{
    // The run folder lies two levels below the project, so the control file's ../../base_2.nc1
    // resolves to base_2.nc1 in the project folder.
    TempFolder project;
    const auto runFolder = project / "runs/2";
    std::filesystem::create_directories(runFolder / "post");
    // Stands for progress already in the folder's log; the check further down wants this line kept
    // and Postcast's own line after it.
    writeFileText(runFolder / "aerrun.log", "AERMOD                  Day      2 of 2024\r\n");
    FixtureRun run;
    const Conversion written = writeFixtureRun(runFolder / "post", run);
    // The fixture has no calm or missing hours and so writes no message file, but a control file
    // must name one; an empty file serves.
    writeFileText(runFolder / "post/aermod.msg", "");
    std::vector<std::string> lines{"../../base_2.nc1", "NEW", "2024", "post/receptors.plt",
                                   "Fixture run", "MICROGRAMS/M**3", "post/aermod.msg"};
    // The fixture's paths lead through the temporary folder, so just the file name is kept and put
    // behind post/, relative to the run folder. The six decimals of to_string hold the emissions
    // 2, 0.5 and 4 exactly.
    for (const SourcePostfile& source : written.sources) {
        lines.push_back(sourceLine(source.id, std::to_string(source.emission),
                                   "post/" + source.postfile.filename().string()));
    }
    writeFileText(runFolder / "postcast.cnt", controlText(lines));
    EXPECT_EQ(postcast::run(runFolder), postcast::kFinished);
    const ResultContents result = readResultFile(project / "base_2.nc1");
    EXPECT_EQ(result.records, run.hours);
    // Index 1 is the first hour, first source, second receptor. The POSTFILE holds 2.0 * 0.501 =
    // 1.002 there, and the result must hold 0.501, the value with the emission divided out again.
    EXPECT_FLOAT_EQ(result.values[1], float(unitValue(run, 0, 0, 1)));
    const std::string log = readFileText(runFolder / "postcast.log");
    EXPECT_NE(log.find(" Finished\n"), std::string::npos) << log;
    EXPECT_EQ(readFileText(runFolder / "aerrun.log"),
              "AERMOD                  Day      2 of 2024\r\n"
              "Postcast                Hr  000030 of 000030\r\n");
    // What it converted is gone, what it did not convert stays.
    EXPECT_FALSE(std::filesystem::exists(runFolder / "post/STK1.pst"));
    EXPECT_FALSE(std::filesystem::exists(runFolder / "post/receptors.plt"));
    // The conversion above removed its inputs, so they are written anew for the refusals that
    // follow.
    writeFixtureRun(runFolder / "post", run);

    // The program says why it did not convert on its standard error, for the desktop program.
    const std::filesystem::path program = buildProgramFolder() / "Postcast";
    std::string text = readFileText(runFolder / "post/STK2.pst");
    // Half the file is 15 of the 30 hours, and the five bytes more begin a sixteenth that is cut
    // short. The message must count 15, the whole hours.
    text.resize(text.size() / 2 + 5);
    writeFileText(runFolder / "post/STK2.pst", text);
    EXPECT_EQ(runProgram(program, {}, runFolder), postcast::kRefused);
    EXPECT_EQ(readFileText(runFolder / "program.stderr"),
              "POSTFILE " + (runFolder / "post/STK2.pst").string() + " holds 15 hours, "
                  + (runFolder / "post/STK1.pst").string() + " 30\nNot converted\n");
    // STK1's file was whole, yet it must outlast the refusal: inputs go after a conversion that
    // finished, not after one that was refused.
    EXPECT_TRUE(std::filesystem::exists(runFolder / "post/STK1.pst"));
    // A control file whose result names one of its inputs: refused, the input kept.
    lines[0] = "post/STK1.pst";
    writeFileText(runFolder / "postcast.cnt", controlText(lines));
    // Brings STK2 back to its 30 hours, so that the clash of names is the one reason left to
    // refuse.
    writeFixtureRun(runFolder / "post", run);
    EXPECT_EQ(runProgram(program, {}, runFolder), postcast::kRefused);
    EXPECT_EQ(readFileText(runFolder / "program.stderr"),
              "The result file " + (runFolder / "post/STK1.pst").string()
                  + " is also an input of the conversion\nNot converted\n");
    EXPECT_TRUE(std::filesystem::exists(runFolder / "post/STK1.pst"));
    std::filesystem::remove(runFolder / "postcast.cnt");
    EXPECT_EQ(runProgram(program, {}, runFolder), postcast::kRefused);
    // Compared whole, so the log must start afresh with each run: nothing of the earlier runs in
    // this folder may remain. The same message stands on standard error without the leading blank.
    EXPECT_EQ(readFileText(runFolder / "postcast.log"), " File postcast.cnt does not exist\n");
    EXPECT_EQ(readFileText(runFolder / "program.stderr"), "File postcast.cnt does not exist\n");
}

// The pieces of a split run, each made by Postcast from its own process's POSTFILEs, merge
// with Fuselot into one file holding every hour, as the maker's pieces do.
TEST(Postcast, PiecesOfASplitRunMergeWithFuselot)
{
    TempFolder project;
    FixtureRun first;
    first.hours = 24;
    // Copies the 24 hours, sources and emissions of the first run; with another first date and
    // file prefix, the second run continues at the next hour and does not overwrite the first
    // one's files.
    FixtureRun second = first;
    second.firstDate = 25010101;
    second.prefix = "second_";
    for (auto [run, piece] : {std::pair{&first, "base_1.nc1"}, std::pair{&second, "base_2.nc1"}}) {
        Conversion conversion = writeFixtureRun(project.path(), *run);
        // Replaces the base.nc1 that the fixture names, which would be the same for both pieces.
        conversion.resultFile = project / piece;
        RunLog log(project / "postcast.log");
        ASSERT_EQ(convert(conversion, log, [](std::size_t, std::size_t) {}), postcast::kFinished);
    }
    // The merged hours are read from base.nc1, the first file in fuselot.cnt, so it starts as a
    // copy of the first piece.
    std::filesystem::copy_file(project / "base_1.nc1", project / "base.nc1");
    writeFileText(project / "fuselot.cnt", "base.nc1\r\nbase_2.nc1\r\n");
    ASSERT_EQ(fuselot::run(project.path()), fuselot::kFinished) << readFileText(project / "fuselot.log");
    const ResultContents merged = readResultFile(project / "base.nc1");
    ASSERT_EQ(merged.records, 48U);
    std::vector<int> stamps = hourlyStamps(2024123101, 24);
    const std::vector<int> next = hourlyStamps(2025010101, 24);
    stamps.insert(stamps.end(), next.begin(), next.end());
    EXPECT_EQ(merged.stamps, stamps);
    for (std::size_t h = 0; h < 48; ++h) {
        for (std::size_t s = 0; s < 3; ++s) {
            // Both runs hold the same values, hence the hour modulo 24. An hour has four slots,
            // the last one blank, of four receptors each. For hour 25, source 1 and receptor 2 the
            // index is (25 * 4 + 1) * 4 + 2 = 406 and the value 1.0 + 0.01 + 0.002 = 1.012.
            const float expected = float(unitValue(first, s, h % 24, 2));
            EXPECT_FLOAT_EQ(merged.values[(h * 4 + s) * 4 + 2], expected) << h << " " << s;
        }
    }
}

namespace {

// Three sources of three kinds, each in a group of its own with an unformatted POSTFILE, the
// first once more in a PLOT POSTFILE, the whole run in a PLOT POSTFILE, and the receptors
// (a grid and a discrete one) in a plot file; values written with seven digits.
const char* const kPublicInput = R"(CO STARTING
   TITLEONE Postcast acceptance
   MODELOPT DFAULT CONC
   AVERTIME 1 PERIOD
   POLLUTID MULTI
   RUNORNOT RUN
CO FINISHED
SO STARTING
   ELEVUNIT METERS
   LOCATION STK1     POINT      500.0     500.0     120.0
   LOCATION VOL2     VOLUME     350.0     650.0     120.0
   LOCATION AREA3    AREA       600.0     300.0     120.0
   SRCPARAM STK1     12.5     40.0     420.0     15.0     2.0
   SRCPARAM VOL2     3.0      10.0     5.0     4.0
   SRCPARAM AREA3    0.0004   5.0     50.0     30.0
   SRCGROUP ALL
   SRCGROUP G1 STK1
   SRCGROUP G2 VOL2
   SRCGROUP G3 AREA3
   SRCGROUP H1 STK1
SO FINISHED
RE STARTING
   GRIDCART GRID1 STA
   GRIDCART GRID1 XYINC 0.0 6 200.0 0.0 6 200.0
   GRIDCART GRID1 END
   DISCCART 420.0 560.0
RE FINISHED
ME STARTING
   SURFFILE fixture.sfc
   PROFFILE fixture.pfl
   SURFDATA 99999 2024
   UAIRDATA 99999 2024
   PROFBASE 120.0 METERS
   STARTEND 2024 1 1 1 2024 1 2 24
ME FINISHED
OU STARTING
   FILEFORM EXP
   POSTFILE 1 G1 UNFORM g1.pst 20001
   POSTFILE 1 G2 UNFORM g2.pst 20002
   POSTFILE 1 G3 UNFORM g3.pst 20003
   POSTFILE 1 H1 PLOT h1.pst 20004
   POSTFILE 1 ALL PLOT all.pst 20005
   PLOTFILE PERIOD G1 receptors.plt 20006
OU FINISHED
)";

// The 6 by 6 grid and the one discrete receptor; the 48 hours below are the two days of STARTEND.
// Both must change along with the input text.
constexpr std::size_t kPublicReceptors = 37;
constexpr std::size_t kPublicHours = 48;

struct PublicRun {
    std::vector<int> dates;
    std::vector<float> values; // hour by hour, receptor by receptor
};

// Read against the run's receptors, as its plot file prints them: a PLOT POSTFILE prints them
// alike, line by line.
PublicRun readPublicPostfile(const std::filesystem::path& path, const ReceptorList& receptors)
{
    PostfileReader reader(path, receptors.receptors);
    PublicRun run;
    // Room for 100 hours, more than the run's 48, so a single read takes in the whole file.
    std::vector<std::uint32_t> words(100 * kPublicReceptors);
    reader.read(100, run.dates, {words.data(), kPublicReceptors, 1.0, false});
    EXPECT_EQ(reader.problem(), "") << path;
    for (std::size_t n = 0; n < run.dates.size() * kPublicReceptors; ++n) {
        // Each word carries the bits of a float, so it is reinterpreted; converting it by value
        // would give a meaningless number.
        run.values.push_back(std::bit_cast<float>(words[n]));
    }
    return run;
}

// The expected value sets the scale: for 100 and a relative 1e-5 the values may differ by 0.001.
// The small absolute term lets an expected zero pass despite rounding, where the relative term
// vanishes.
bool isNear(double actual, double expected, double relative)
{
    return std::fabs(actual - expected) <= relative * std::fabs(expected) + 1e-12;
}

} // namespace

// The public AERMOD's own POSTFILEs: the unformatted form reads as the PLOT form of the same
// source prints it, the plot file gives every receptor, and the result file Postcast makes
// of them holds each source's values per gram a second, hour by hour, which times the
// emissions add up to the whole run's.
TEST(PostcastPublic, ResultFileOfThePublicAermodsPostfiles)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM_FILE("aermod");
    TempFolder folder;
    ASSERT_TRUE(writeFixtureMet(folder.path(), 2));
    writeFileText(folder / "run.inp", kPublicInput);
    ASSERT_EQ(runProgram(publicProgramFile("aermod"), {"run.inp", "run.out"}, folder.path()), 0);
    ASSERT_NE(readFileText(folder / "run.out").find("*** AERMOD Finishes Successfully ***"),
              std::string::npos)
        << readFileText(folder / "run.out");

    const ReceptorList receptors = readPlotReceptors(folder / "receptors.plt");
    ASSERT_EQ(receptors.receptors.size(), kPublicReceptors) << receptors.problem;
    // Receptor 7 is one full row of six and one step further, so both coordinates are 200. Index
    // 36 is the discrete receptor, after the 36 of the grid.
    EXPECT_DOUBLE_EQ(receptors.receptors[7].x, 200.0);
    EXPECT_DOUBLE_EQ(receptors.receptors[7].y, 200.0);
    EXPECT_DOUBLE_EQ(receptors.receptors[36].x, 420.0);
    EXPECT_DOUBLE_EQ(receptors.receptors[36].y, 560.0);

    // G1 and H1 both hold STK1 alone, so the two files differ in form but not in what they
    // describe.
    const PublicRun first = readPublicPostfile(folder / "g1.pst", receptors);
    const PublicRun printed = readPublicPostfile(folder / "h1.pst", receptors);
    EXPECT_EQ(PostfileReader(folder / "g1.pst", receptors.receptors).form(),
              PostfileForm::Unformatted);
    ASSERT_EQ(first.dates.size(), kPublicHours);
    EXPECT_EQ(first.dates, printed.dates);
    for (std::size_t n = 0; n < first.values.size(); ++n) {
        ASSERT_TRUE(isNear(first.values[n], printed.values[n], 1e-5)) << n;
    }

    Conversion conversion;
    conversion.resultFile = folder / "base.nc1";
    conversion.firstYear = 2024;
    conversion.receptorFile = folder / "receptors.plt";
    // Emissions must be in grams a second for the whole source. The area source's rate is per
    // square metre, so it is multiplied by its sides: 0.0004 * 50 * 30 = 0.6.
    conversion.sources = {{"STK1", 12.5, folder / "g1.pst"},
                          {"VOL2", 3.0, folder / "g2.pst"},
                          {"AREA3", 0.0004 * 50.0 * 30.0, folder / "g3.pst"}};
    RunLog log(folder / "postcast.log");
    ASSERT_EQ(convert(conversion, log, [](std::size_t, std::size_t) {}), postcast::kFinished);
    const ResultContents result = readResultFile(conversion.resultFile);
    EXPECT_EQ(result.stamps, hourlyStamps(2024010101, kPublicHours));
    ASSERT_EQ(result.slots, 4U);
    const PublicRun all = readPublicPostfile(folder / "all.pst", receptors);
    std::vector<double> sums(all.values.size());
    for (std::size_t s = 0; s < 3; ++s) {
        const PublicRun source =
            readPublicPostfile(folder / ("g" + std::to_string(s + 1) + ".pst"), receptors);
        for (std::size_t h = 0; h < kPublicHours; ++h) {
            for (std::size_t r = 0; r < kPublicReceptors; ++r) {
                // The result file has four slots an hour, the POSTFILE one. For hour 1, source 2
                // and receptor 5 the value is at (4 + 2) * 37 + 5 = 227 in the result and at 37 +
                // 5 = 42 in the POSTFILE.
                const double value = result.values[(h * 4 + s) * kPublicReceptors + r]
                    * conversion.sources[s].emission;
                // Tighter than the other comparisons, since both sides come from unformatted
                // values and differ by float rounding alone, not by printed digits.
                ASSERT_TRUE(isNear(value, source.values[h * kPublicReceptors + r], 1e-6))
                    << "source " << s << " hour " << h << " receptor " << r;
                sums[h * kPublicReceptors + r] += value;
            }
        }
    }
    for (std::size_t n = 0; n < sums.size(); ++n) {
        ASSERT_TRUE(isNear(sums[n], all.values[n], 1e-5))
            << n << ": " << sums[n] << " " << all.values[n];
    }
    // A run of nothing but zeros would pass every comparison above, so at least one concentration
    // has to be positive.
    EXPECT_GT(*std::max_element(sums.begin(), sums.end()), 0.0);
}
