#include "postcast.h"

#include "fixturerun.h"
#include "fuselot.h"
#include "resultfixture.h"
#include "runlog.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string sourceLine(const std::string& id, const std::string& emission, const std::string& path)
{
    std::string line = id;
    line.resize(14, ' ');
    line += std::string(16 - emission.size(), ' ') + emission + "  " + path;
    return line;
}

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
    std::istringstream good(controlText({"../../runs/base_2.nc1 ", "NEW", "2019", "receptors.plt",
                                         "A title with blanks", "MICROGRAMS/M**3",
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
    ASSERT_EQ(conversion->sources.size(), 2U);
    EXPECT_EQ(conversion->sources[0].id, "STK1");
    EXPECT_DOUBLE_EQ(conversion->sources[0].emission, 2.5E-09);
    EXPECT_EQ(conversion->sources[0].postfile, "post/stk 1.pst");
    EXPECT_EQ(conversion->sources[1].id, "AR1");
    EXPECT_DOUBLE_EQ(conversion->sources[1].emission, 12.125);

    const std::string source = sourceLine("STK1", "1.0", "stk1.pst");
    struct Case { const char* what; std::vector<std::string> lines; };
    const Case kCases[] = {
        {"no source", {"base.nc1", "NEW", "2019", "r.plt", "t", "u"}},
        {"another mode", {"base.nc1", "APPEND", "2019", "r.plt", "t", "u", source}},
        {"a two-digit year", {"base.nc1", "UPDATE", "19", "r.plt", "t", "u", source}},
        {"no result file", {" ", "NEW", "2019", "r.plt", "t", "u", source}},
        {"an emission that is no number", {"base.nc1", "NEW", "2019", "r.plt", "t", "u",
                                           sourceLine("STK1", "1.0x", "stk1.pst")}},
        {"no POSTFILE", {"base.nc1", "NEW", "2019", "r.plt", "t", "u", sourceLine("STK1", "1.0", "")}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(controlText(c.lines));
        problem.clear();
        EXPECT_FALSE(postcast::readControlFile(in, problem));
        EXPECT_FALSE(problem.empty());
    }
}

// Started in a run folder, with paths relative to it: the piece lands beside the base file,
// the log says it finished and the progress follows what the folder's log held.
TEST(Postcast, RunsInTheRunFolder)
{
    TempFolder project;
    const auto runFolder = project / "runs/2";
    std::filesystem::create_directories(runFolder / "post");
    writeFileText(runFolder / "aerrun.log", "AERMOD                  Day      2 of 2024\r\n");
    FixtureRun run;
    const Conversion written = writeFixtureRun(runFolder / "post", run);
    std::vector<std::string> lines{"../../base_2.nc1", "NEW", "2024", "post/receptors.plt",
                                   "Fixture run", "MICROGRAMS/M**3"};
    for (const SourcePostfile& source : written.sources) {
        lines.push_back(sourceLine(source.id, std::to_string(source.emission),
                                   "post/" + source.postfile.filename().string()));
    }
    writeFileText(runFolder / "postcast.cnt", controlText(lines));
    EXPECT_EQ(postcast::run(runFolder), postcast::kFinished);
    const ResultContents result = readResultFile(project / "base_2.nc1");
    EXPECT_EQ(result.records, run.hours);
    EXPECT_FLOAT_EQ(result.values[1], float(unitValue(run, 0, 0, 1)));
    const std::string log = readFileText(runFolder / "postcast.log");
    EXPECT_NE(log.find(" Finished\n"), std::string::npos) << log;
    EXPECT_EQ(readFileText(runFolder / "aerrun.log"),
              "AERMOD                  Day      2 of 2024\r\n"
              "Postcast                Hr  000030 of 000030\r\n");

    std::filesystem::remove(runFolder / "postcast.cnt");
    EXPECT_EQ(postcast::run(runFolder), postcast::kRefused);
    EXPECT_EQ(readFileText(runFolder / "postcast.log"), " File postcast.cnt does not exist\n");
}

// The pieces of a split run, each made by Postcast from its own process's POSTFILEs, merge
// with Fuselot into one file holding every hour, as the maker's pieces do.
TEST(Postcast, PiecesOfASplitRunMergeWithFuselot)
{
    TempFolder project;
    FixtureRun first;
    first.hours = 24;
    FixtureRun second = first;
    second.firstDate = 25010101;
    second.prefix = "second_";
    for (auto [run, piece] : {std::pair{&first, "base_1.nc1"}, std::pair{&second, "base_2.nc1"}}) {
        Conversion conversion = writeFixtureRun(project.path(), *run);
        conversion.resultFile = project / piece;
        RunLog log(project / "postcast.log");
        ASSERT_EQ(convert(conversion, log, [](std::size_t, std::size_t) {}), postcast::kFinished);
    }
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
            const float expected = float(unitValue(first, s, h % 24, 2));
            EXPECT_FLOAT_EQ(merged.values[(h * 4 + s) * 4 + 2], expected) << h << " " << s;
        }
    }
}
