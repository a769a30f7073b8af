#include "sievekit.h"

#include "dateroutines.h"
#include "fixedformat.h"
#include "resultfixture.h"
#include "runstop.h"
#include "tempfolder.h"

#include <netcdf.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// A project folder with runs/base.nc1: receptors at (0,0), (100,0) and (0,100), sources
// STK1 and STK2 and four hours from 21:00 on 30 June 2021. Values are exact in binary:
// (hour + 1) x (1 for STK1, 0.5 for STK2) x (receptor + 1), so with the emissions 2 and 3
// of the default list an hour's concentration is 3.5 (hour + 1) (receptor + 1).
struct Project {
    TempFolder folder;
    ResultFixture fixture = makeResultFixture(3, {"STK1", "STK2"}, hourlyStamps(2021063021, 4));

    Project()
    {
        fixture.x = {0.0F, 100.0F, 0.0F};
        fixture.y = {0.0F, 0.0F, 100.0F};
        std::filesystem::create_directories(folder / "runs");
        std::filesystem::create_directories(folder / "sruns");
        emissions("   2\r\nSTK1              2.00000000\r\nstk2              3.00000000\r\n");
    }

    void writeBase()
    {
        writeResultFile(folder / "runs/base.nc1", fixture);
        putValues();
    }
    void spec(const std::string& lines)
    {
        writeFileText(folder / "sruns/anltmp.cnt", "BASEFILE runs/base.nc1\r\nOUTPUT out.txt\r\n"
                                                       + lines + "END\r\n");
    }
    void emissions(const std::string& text) { writeFileText(folder / "sruns/emiss.dat", text); }
    int run() const { return sievekit::run(folder.path()); }
    std::string log() const { return readFileText(folder / "analysis.log"); }
    std::string output() const { return readFileText(folder / "out.txt"); }
    bool hasOutput() const { return std::filesystem::exists(folder / "out.txt"); }

private:
    void putValues()
    {
        const std::size_t slots = fixture.slots.size();
        const std::size_t receptors = fixture.x.size();
        std::vector<float> values;
        for (std::size_t h = 0; h < fixture.stamps.size(); ++h) {
            for (std::size_t s = 0; s < slots; ++s) {
                for (std::size_t r = 0; r < receptors; ++r) {
                    values.push_back(float(h + 1) * (s == 0 ? 1.0F : 0.5F) * float(r + 1));
                }
            }
        }
        int ncid = -1;
        int varid = -1;
        const std::size_t start[3] = {0, 0, 0};
        const std::size_t count[3] = {fixture.stamps.size(), slots, receptors};
        if (nc_open((folder / "runs/base.nc1").c_str(), NC_WRITE, &ncid) != NC_NOERR
            || nc_inq_varid(ncid, "val", &varid) != NC_NOERR
            || nc_put_vara_float(ncid, varid, start, count, values.data()) != NC_NOERR
            || nc_close(ncid) != NC_NOERR) {
            throw std::runtime_error("cannot write the fixture values");
        }
    }
};

std::string nameField(const std::string& name)
{
    return padRight(name, 80);
}

const std::string kTitle = " Brevolan V3 multi-run analysis of runs/base.nc1\n";

}  // namespace

TEST(Sievekit, KindOneListedReceptors)
{
    Project project;
    project.writeBase();
    project.spec("PERIOD 2021063021 2021063022 1\r\nCALCMETHOD Values\r\nRECEPTORS 1 3\r\n");
    ASSERT_EQ(project.run(), 0);
    EXPECT_EQ(project.output(),
              kTitle
                  + " 1     2       2\n"
                    "    1  2021063021        3.50000000\n"
                    "    3  2021063021       10.50000000\n"
                    "    1  2021063022        7.00000000\n"
                    "    3  2021063022       21.00000000\n"
                    "attribution array\n"
                    "    2\n"
                    "receptors          2         1         3\n"
                    "2021063021\n"
                    "STK1                2.00000000        2.00000000        6.00000000\n"
                    "STK2                3.00000000        1.50000000        4.50000000\n"
                    "2021063022\n"
                    "STK1                2.00000000        4.00000000       12.00000000\n"
                    "STK2                3.00000000        3.00000000        9.00000000\n");
    EXPECT_EQ(project.log(),
              "           3           2\n"
              " runs/base.nc1          13\n"
                  " " + nameField("runs/base.nc2") + "\n"
                  " " + nameField("runs/base.nc3") + "\n"
                  " " + nameField("runs/base.nc4") + "\n"
                  "           4 hours in data file\n"
                  "           2 sources in data file\n"
                  "           3 receptors in data file\n"
                  "           1 srcname STK1        \n"
                  "           2 srcname STK2        \n"
                  " TIMELEN =            4\n"
                  " numyrs            1\n"
                  " STK1           2.00000000000000     \n"
                  " Source STK1         was found in file at location            1\n"
                  " STK2           3.00000000000000     \n"
                  " Source STK2         was found in file at location            2\n"
                  "  2021063021\n"
                  "  2021063022\n");
}

TEST(Sievekit, KindTwoAllReceptorsAveraged)
{
    Project project;
    project.writeBase();
    project.spec("PERIOD 2021063021 2021063024 2\r\nRECEPTORS ALL\r\n");
    ASSERT_EQ(project.run(), 0);
    EXPECT_EQ(project.output(), kTitle
                                    + " 2       4          3\n"
                                      "2021063022\n"
                                      "    1        0.00       0.00       5.25000000\n"
                                      "    2      100.00       0.00      10.50000000\n"
                                      "    3        0.00     100.00      15.75000000\n"
                                      "2021063024\n"
                                      "    1        0.00       0.00      12.25000000\n"
                                      "    2      100.00       0.00      24.50000000\n"
                                      "    3        0.00     100.00      36.75000000\n");
}

TEST(Sievekit, KindThreeFrequencyWithAverages)
{
    Project project;
    project.fixture.format = NcFormat::Netcdf4;
    project.writeBase();
    project.spec("PERIOD 2021063021 2021063024 2\r\nCALCMETHOD Frequency 10.0\r\nRECEPTORS 2\r\n");
    ASSERT_EQ(project.run(), 0);
    EXPECT_EQ(project.output(),
              kTitle
                  + " 3     4       1\n"
                    "    2  2021063022       10.50000000\n"
                    "    2  2021063024       24.50000000\n"
                    "    2           2           2\n"
                    "attribution array\n"
                    "    2\n"
                    "receptors          1         2\n"
                    "2021063021\n"
                    "STK1                2.00000000        4.00000000\n"
                    "STK2                3.00000000        3.00000000\n"
                    "2021063022\n"
                    "STK1                2.00000000        8.00000000\n"
                    "STK2                3.00000000        6.00000000\n"
                    "2021063023\n"
                    "STK1                2.00000000       12.00000000\n"
                    "STK2                3.00000000        9.00000000\n"
                    "2021063024\n"
                    "STK1                2.00000000       16.00000000\n"
                    "STK2                3.00000000       12.00000000\n");
}

TEST(Sievekit, StopsBeforeTheAnalysisWithTheirLogLine)
{
    struct Case {
        const char* name;
        std::function<void(Project&)> prepare;
        std::string lastLog;
    };
    const Case kCases[] = {
        {"base file missing", [](Project&) {},
         " File " + nameField("runs/base.nc4") + " does not exist\n"},
        {"not a netCDF file",
         [](Project& p) { writeFileText(p.folder / "runs/base.nc1", "plain text\n"); },
         " Error on openning of " + nameField("runs/base.nc1") + "\n"},
        {"no hours",
         [](Project& p) {
             p.fixture.stamps.clear();
             p.writeBase();
         },
         " No hours in data file\n"},
        {"no sources",
         [](Project& p) {
             p.fixture.format = NcFormat::Netcdf4;  // classic files allow one empty dimension
             p.fixture.slots.clear();
             p.writeBase();
         },
         " No sources in data file\n"},
        {"emission list longer than the sources",
         [](Project& p) {
             p.writeBase();
             p.emissions("   3\nSTK1              2.00000000\nSTK2              3.00000000\n"
                         "STK3              1.00000000\n");
         },
         " Emission list has more entries than the file has sources\n"},
        {"no valid stamp",
         [](Project& p) {
             p.fixture.stamps.assign(4, kMissingStamp);
             p.writeBase();
         },
         " No valid hour stamps in data file\n"},
        {"period not in the file",
         [](Project& p) {
             p.writeBase();
             p.spec("PERIOD 2021063021 2021070101 1\n");
         },
         " numyrs            1\n requested interval is not in the nc file\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Project project;
        project.spec("PERIOD 2021063021 2021063024 1\n");
        writeFileText(project.folder / "out.txt", "older output\n");
        c.prepare(project);
        EXPECT_EQ(project.run(), sievekit::kStoppedExit);
        const std::string log = project.log();
        EXPECT_EQ(log.substr(log.size() - std::min(log.size(), c.lastLog.size())), c.lastLog);
        EXPECT_EQ(project.output(), "older output\n");
    }
}

TEST(Sievekit, MissingBaseFileNamesAllFourEntries)
{
    Project project;
    project.spec("PERIOD 2021063021 2021063024 1\n");
    EXPECT_EQ(project.run(), sievekit::kStoppedExit);
    std::string expected = " runs/base.nc1          13\n";
    for (const char* name : {"runs/base.nc2", "runs/base.nc3", "runs/base.nc4"}) {
        expected += " " + nameField(name) + "\n";
    }
    for (const char* name : {"runs/base.nc1", "runs/base.nc2", "runs/base.nc3", "runs/base.nc4"}) {
        expected += " File " + nameField(name) + " does not exist\n";
    }
    EXPECT_EQ(project.log(), expected);
}

TEST(Sievekit, ReadErrorsAndOtherFailuresGiveNonZeroCodes)
{
    struct Case {
        const char* name;
        std::function<void(Project&)> prepare;
        int code;
        std::string logTail = {};
    };
    const Case kCases[] = {
        {"no specification",
         [](Project& p) { std::filesystem::remove(p.folder / "sruns/anltmp.cnt"); },
         sievekit::kReadErrorExit},
        {"no emission list",
         [](Project& p) { std::filesystem::remove(p.folder / "sruns/emiss.dat"); },
         sievekit::kReadErrorExit},
        {"short time list",
         [](Project& p) { writeFileText(p.folder / "runs/base_times.lst", "  2021063021\n"); },
         sievekit::kReadErrorExit},
        {"output not creatable",
         [](Project& p) {
             p.spec("OUTPUT no/such/folder/out.txt\nPERIOD 2021063021 2021063024 1\n");
         },
         sievekit::kOutputErrorExit},
        // The run's own folder, with its control files, is never moved aside.
        {"output names a folder",
         [](Project& p) { p.spec("OUTPUT sruns\nPERIOD 2021063021 2021063024 1\n"); },
         sievekit::kOutputErrorExit, " Output file " + nameField("sruns") + " is a folder\n"},
        {"old log not removable",
         [](Project& p) {
             std::filesystem::create_directories(p.folder / "analysis.log/held");
         },
         1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Project project;
        project.writeBase();
        project.spec("PERIOD 2021063021 2021063024 1\n");
        c.prepare(project);
        EXPECT_EQ(project.run(), c.code);
        if (!c.logTail.empty()) {
            EXPECT_TRUE(project.log().ends_with(c.logTail)) << project.log();
        }
        EXPECT_TRUE(std::filesystem::is_directory(project.folder / "sruns"));
        EXPECT_FALSE(std::filesystem::exists(project.folder / "sruns.old"));
    }
}

TEST(Sievekit, TimeListWrittenOnceThenTrusted)
{
    Project project;
    project.fixture.stamps = hourlyStamps(2021063014, 12);
    project.fixture.stamps[11] = kMissingStamp;
    project.writeBase();
    project.spec("PERIOD 2021063024 2021070101 1\nRECEPTORS 1\n");
    ASSERT_EQ(project.run(), 0);
    EXPECT_EQ(readFileText(project.folder / "runs/base_times.lst"),
              "  2021063014  2021063015  2021063016  2021063017  2021063018  2021063019"
              "  2021063020  2021063021  2021063022  2021063023\r\n"
              "  2021063024 -2147483647\r\n");
    // The missing last hour continues the sequence and reads as zero.
    EXPECT_NE(project.output().find("    1  2021070101        0.00000000\n"), std::string::npos);

    writeFileText(project.folder / "runs/base_times.lst",
                  "  2022010101  2022010102  2022010103  2022010104  2022010105  2022010106"
                  "  2022010107  2022010108  2022010109  2022010110\n"
                  "  2022010111  2022010112\n");
    project.spec("PERIOD 2022010102 2022010102 1\nRECEPTORS 1\n");
    ASSERT_EQ(project.run(), 0);
    EXPECT_NE(project.output().find("    1  2022010102        7.00000000\n"), std::string::npos);
}

TEST(Sievekit, LeadingMissingStampsAreCountedBack)
{
    Project project;
    project.fixture.stamps[0] = kMissingStamp;
    project.writeBase();
    project.spec("PERIOD 2021063021 2021063022 1\nRECEPTORS 1\n");
    ASSERT_EQ(project.run(), 0);
    EXPECT_NE(project.output().find("    1  2021063021        0.00000000\n"
                                    "    1  2021063022        7.00000000\n"),
              std::string::npos);
}

TEST(Sievekit, SourcesInUseEndAtTheFirstWithoutAnId)
{
    Project project;
    project.fixture = makeResultFixture(3, {"STK1", "", "STK2"}, hourlyStamps(2021063021, 4));
    project.writeBase();
    project.spec("PERIOD 2021063021 2021063021 1\nRECEPTORS 2\n");
    ASSERT_EQ(project.run(), 0);
    const std::string log = project.log();
    EXPECT_NE(log.find("           1 srcname STK1        \n TIMELEN"), std::string::npos);
    EXPECT_NE(log.find(" Source STK2         not found in file\n"), std::string::npos);
    // Only STK1 counts: 1 x 2 at receptor 2.
    EXPECT_NE(project.output().find("    2  2021063021        4.00000000\n"), std::string::npos);
}

// Source variables go by their names "src1", "src2", ...: others are never read, and a slot
// without its variable ends the sources in use.
TEST(Sievekit, SourceVariablesWithoutTheirSlotNameAreIgnored)
{
    for (const char* name : {"src9", "srcX", "src03"}) {
        SCOPED_TRACE(name);
        Project project;
        project.fixture.slots.push_back({name, std::string("STK9")});
        project.writeBase();
        project.spec("PERIOD 2021063021 2021063021 1\nRECEPTORS 1\n");
        ASSERT_EQ(project.run(), 0);
        EXPECT_NE(project.log().find("           2 srcname STK2        \n TIMELEN"),
                  std::string::npos);
        EXPECT_EQ(project.log().find("STK9"), std::string::npos);
    }
}

TEST(Sievekit, BaseFileWithBackslashesAndOtherLetterCase)
{
    Project project;
    project.writeBase();
    writeFileText(project.folder / "sruns/anltmp.cnt",
                  "BASEFILE runs\\Base.NC1\nOUTPUT out.txt\nPERIOD 2021063021 2021063021 1\n"
                  "RECEPTORS 1\nEND\n");
    ASSERT_EQ(project.run(), 0);
    EXPECT_EQ(project.output().substr(0, 50),
              " Brevolan V3 multi-run analysis of runs\\Base.NC1\n ");
    EXPECT_TRUE(std::filesystem::exists(project.folder / "runs/base_times.lst"));
}

TEST(Sievekit, PathsLongerThanEightyColumns)
{
    Project project;
    const std::string folder = "runs/" + std::string(90, 'f');
    std::filesystem::create_directories(project.folder / folder);
    writeResultFile(project.folder / folder / "base.nc1", project.fixture);
    writeFileText(project.folder / "sruns/anltmp.cnt",
                  "BASEFILE " + folder + "/base.nc1\nOUTPUT " + folder
                      + "/out.txt\nPERIOD 2021063021 2021063021 1\nRECEPTORS 1\nEND\n");
    ASSERT_EQ(project.run(), 0);
    EXPECT_TRUE(std::filesystem::exists(project.folder / folder / "out.txt"));
    EXPECT_NE(project.log().find(" " + folder + "/base.nc2\n"), std::string::npos);
}

// Input that would give a wrong result, or a time list that later runs would trust, is
// refused with its line and no output file.
TEST(Sievekit, InputGivingAWrongResultIsRefused)
{
    struct Case {
        const char* what;
        std::function<void(Project&)> prepare;
        int code;
        std::string logTail;
    };
    const auto overwrite = [](const std::filesystem::path& path, std::size_t at,
                              const std::string& bytes) {
        std::string text = readFileText(path);
        text.replace(at, bytes.size(), bytes);
        writeFileText(path, text);
    };
    const Case kCases[] = {
        {"no timevar",
         [](Project& p) {
             p.fixture.hasTimevar = false;
             p.writeBase();
         },
         1, " Variable timevar is missing in data file\n"},
        {"no val",
         [](Project& p) {
             p.fixture.valVariable = "value";
             writeResultFile(p.folder / "runs/base.nc1", p.fixture);
         },
         1, " Variable val is missing in data file\n"},
        {"stamp of 0",
         [](Project& p) {
             p.fixture.stamps[2] = 0;
             p.writeBase();
         },
         sievekit::kStoppedExit, " Hour stamp           0 of hour           3 in data file is no date\n"},
        {"time list holding a stamp of 0",
         [](Project& p) {
             p.writeBase();
             writeFileText(p.folder / "runs/base_times.lst",
                           "  2021063021           0  2021063023  2021063024\r\n");
         },
         sievekit::kStoppedExit, " Hour stamp           0 of hour           2 in the time list is no date\n"},
        {"period reversed",
         [](Project& p) {
             p.writeBase();
             p.spec("PERIOD 2021063023 2021063021 1\nRECEPTORS 1\n");
         },
         sievekit::kStoppedExit, " requested interval ends before it starts\n"},
        {"negative emission count",
         [](Project& p) {
             p.writeBase();
             p.emissions("  -2\r\nSTK1              2.00000000\r\n");
         },
         sievekit::kStoppedExit, " Emission list holds a negative number of entries\n"},
        {"record count beyond the file",
         [&](Project& p) {
             p.writeBase();
             overwrite(p.folder / "runs/base.nc1", 4, std::string("\x7f\xff\xff\xff", 4));
         },
         sievekit::kStoppedExit, " Error on openning of " + nameField("runs/base.nc1") + "\n"},
        {"dimension name longer than any buffer",
         [&](Project& p) {
             p.writeBase();
             overwrite(p.folder / "runs/base.nc1", 18, std::string("\x04", 1));
         },
         sievekit::kStoppedExit, " Error on openning of " + nameField("runs/base.nc1") + "\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Project project;
        project.spec("PERIOD 2021063021 2021063022 1\nRECEPTORS 1\n");
        c.prepare(project);
        EXPECT_EQ(project.run(), c.code);
        EXPECT_TRUE(project.log().ends_with(c.logTail)) << project.log();
        EXPECT_FALSE(project.hasOutput());
        if (c.logTail.find("stamp") != std::string::npos
            && c.logTail.find("time list") == std::string::npos) {
            EXPECT_FALSE(std::filesystem::exists(project.folder / "runs/base_times.lst"));
        }
    }
}

// Names the system refuses or cannot resolve are files that are not there, never an abort.
TEST(Sievekit, NamesTheSystemRefusesEndWithTheirLogLine)
{
    {
        Project project;
        project.writeBase();
        const std::string tooLong = "runs/" + std::string(300, 'n') + ".nc1";
        writeFileText(project.folder / "sruns/anltmp.cnt",
                      "BASEFILE " + tooLong + "\nOUTPUT out.txt\nPERIOD 2021063021 2021063021 1\nEND\n");
        EXPECT_EQ(project.run(), sievekit::kStoppedExit);
        EXPECT_TRUE(project.log().ends_with(" does not exist\n")) << project.log();
    }
    {
        // A time list that links to itself: the stamps come from "timevar".
        Project project;
        project.writeBase();
        std::filesystem::create_symlink("base_times.lst", project.folder / "runs/base_times.lst");
        project.spec("PERIOD 2021063021 2021063021 1\nRECEPTORS 1\n");
        EXPECT_EQ(project.run(), 0) << project.log();
        EXPECT_TRUE(project.hasOutput());
    }
}
