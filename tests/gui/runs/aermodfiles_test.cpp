/*
 * Checks the functions that find the file names in an AERMOD input and fit them to a run in a
 * folder of its own. aermodNamedFiles lists the names with their use, inputForRunFolder rewrites
 * them for a folder two levels below the project, and withWrittenFilePrefix renames the outputs.
 * gatherWrittenFiles brings results back to the project, and runFolderProblem names the line that
 * makes an input unfit. Most tests share kInput and refer to its lines by index from 0, so adding
 * or moving a line there means changing those numbers.
 */
#include "runs/aermodfiles.h"

#include "testenvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// An input naming a file through every keyword the writers (or a user's imported run) use.
const QStringList kInput{
    "CO STARTING",
    "   EVENTFIL events.inp",
    "   SAVEFILE runs/save.fil 5 runs/save2.fil",
    "   INITFILE runs/init.fil",
    "   MULTYEAR H6H runs/year2.sav runs/year1.sav",
    "   ERRORFIL \"out dir/errors.lst\"",
    "   DEBUGOPT MODEL dbg/model.dbg METEOR PRIME prime.dbg",
    "   OZONEFIL SECT1 met/ozone.o3 PPB (4I2,F8.3)",
    "   OZONEFIL /data/ozone.o3 UG/M3",
    "CO FINISHED",
    "SO STARTING",
    "   HOUREMIS C:/data/hour.hfl STK1",
    "   BACKGRND HOURLY bkg/hourly.bg",
    "   BACKGRND SECT2 HOURLY bkg/sect2.bg",
    "   BACKGRND ANNUAL 1.0",
    "   INCLUDED ../shared/sources.inc",
    "SO FINISHED",
    "RE STARTING",
    "   INCLUDED rec/grid.rec",
    "RE FINISHED",
    "ME STARTING",
    "   SURFFILE met/day.sfc",
    "   PROFFILE met/day.pfl",
    "ME FINISHED",
    "OU STARTING",
    "   PLOTFILE 1  ALL  1ST runs/plt1.plf",
    "   PLOTFILE PERIOD  ALL    runs/plt3.plf 40",
    "   MAXIFILE 1  ALL    100.500 runs/max1.mxf",
    "   POSTFILE 24  ALL  UNFORM runs/post2.pst",
    "   TOXXFILE 1    0.000100 runs/tox1.txf",
    "   RANKFILE 24    10.000000 runs/rank2.rnk",
    "   MAXDAILY ALL runs/maxd.dat",
    "   SUMMFILE ../summary.sum",
    "OU FINISHED",
};

} // namespace

TEST(AermodFiles, EveryKeywordThatNamesAFile)
{
    // One name found in the input. A keyword appears again for every further file on its line, and
    // use can differ within a line: MULTYEAR writes its first file and reads its second.
    struct Expected
    {
        const char* keyword;
        const char* path;
        FileUse use;
    };
    // Listed in the order of the input, line by line and from left to right. Quotes are taken off
    // a name, as with out dir/errors.lst. In the DEBUGOPT line METEOR is followed by another
    // option instead of a file, so it adds nothing, and prime.dbg belongs to PRIME. BACKGRND
    // ANNUAL 1.0 gives a value, not a file, and has no entry.
    const Expected kExpected[] = {
        {"EVENTFIL", "events.inp", FileUse::Written},       {"SAVEFILE", "runs/save.fil", FileUse::Written},
        {"SAVEFILE", "runs/save2.fil", FileUse::Written},   {"INITFILE", "runs/init.fil", FileUse::Read},
        {"MULTYEAR", "runs/year2.sav", FileUse::Written},   {"MULTYEAR", "runs/year1.sav", FileUse::Read},
        {"ERRORFIL", "out dir/errors.lst", FileUse::Written}, {"DEBUGOPT", "dbg/model.dbg", FileUse::Written},
        {"DEBUGOPT", "prime.dbg", FileUse::Written},       {"OZONEFIL", "met/ozone.o3", FileUse::Read},
        {"OZONEFIL", "/data/ozone.o3", FileUse::Read},     {"HOUREMIS", "C:/data/hour.hfl", FileUse::Read},
        {"BACKGRND", "bkg/hourly.bg", FileUse::Read},      {"BACKGRND", "bkg/sect2.bg", FileUse::Read},
        {"INCLUDED", "../shared/sources.inc", FileUse::Read}, {"INCLUDED", "rec/grid.rec", FileUse::Read},
        {"SURFFILE", "met/day.sfc", FileUse::Read},        {"PROFFILE", "met/day.pfl", FileUse::Read},
        {"PLOTFILE", "runs/plt1.plf", FileUse::Written},   {"PLOTFILE", "runs/plt3.plf", FileUse::Written},
        {"MAXIFILE", "runs/max1.mxf", FileUse::Written},   {"POSTFILE", "runs/post2.pst", FileUse::Written},
        {"TOXXFILE", "runs/tox1.txf", FileUse::Written},   {"RANKFILE", "runs/rank2.rnk", FileUse::Written},
        {"MAXDAILY", "runs/maxd.dat", FileUse::Written},   {"SUMMFILE", "../summary.sum", FileUse::Written},
    };
    const std::vector<NamedFile> files = aermodNamedFiles(kInput);
    // Stops the test on a different count, as the loop indexes both lists and would otherwise run
    // past the end of kExpected.
    ASSERT_EQ(files.size(), std::size(kExpected));
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(kExpected[i].path);
        EXPECT_EQ(files[i].keyword, kExpected[i].keyword);
        EXPECT_EQ(files[i].path, kExpected[i].path);
        EXPECT_EQ(files[i].use, kExpected[i].use);
    }
}

// From runs/<k>: a file read is two folders up, a file written inside the project is
// written in the folder (which gets its sub-folders), absolute names stay.
TEST(AermodFiles, InputMadeToRunInAFolderBelowTheProject)
{
    const RunFolderInput input = inputForRunFolder(kInput);
    // Starts as a copy, so every line not replaced below must come back unchanged, spaces
    // included.
    QStringList expected = kInput;
    expected[3] = "   INITFILE ../../runs/init.fil";
    // Only the second name is read, so it alone is led back to the project; the first is written
    // inside the run folder.
    expected[4] = "   MULTYEAR H6H runs/year2.sav ../../runs/year1.sav";
    expected[7] = "   OZONEFIL SECT1 ../../met/ozone.o3 PPB (4I2,F8.3)";
    expected[12] = "   BACKGRND HOURLY ../../bkg/hourly.bg";
    expected[13] = "   BACKGRND SECT2 HOURLY ../../bkg/sect2.bg";
    // The two steps up are added to the one already there, so the name still leads to the folder
    // beside the project.
    expected[15] = "   INCLUDED ../../../shared/sources.inc";
    expected[18] = "   INCLUDED ../../rec/grid.rec";
    // This file is written, but outside the project, so it gets the steps up that runs/plt1.plf
    // does not.
    expected[32] = "   SUMMFILE ../../../summary.sum";
    EXPECT_EQ(input.lines, expected);
    // The SURFFILE and PROFFILE lines keep their names, though these files are read; they are
    // reported here instead.
    EXPECT_EQ(input.metFiles, (QStringList{"met/day.sfc", "met/day.pfl"}));
    // Folders come once each, in the order they are first met: runs from SAVEFILE, out dir from
    // ERRORFIL, dbg from DEBUGOPT. events.inp has no folder and ../summary.sum lies outside, so
    // neither adds one.
    EXPECT_EQ(input.writtenFolders, (QStringList{"runs", "out dir", "dbg"}));
}

TEST(AermodFiles, WrittenFilesCarryAPrefix)
{
    const QStringList lines = withWrittenFilePrefix(kInput, "S1_");
    EXPECT_EQ(lines[1], "   EVENTFIL S1_events.inp");
    // The prefix goes before the file's own name, not its folder, and the 5 between the two names
    // is left alone.
    EXPECT_EQ(lines[2], "   SAVEFILE runs/S1_save.fil 5 runs/S1_save2.fil");
    // INITFILE names a file that is read, which must keep its name to be found.
    EXPECT_EQ(lines[3], kInput[3]);
    // The prefix lands inside the quotes, which the space in the folder's name makes necessary.
    EXPECT_EQ(lines[5], "   ERRORFIL \"out dir/S1_errors.lst\"");
    EXPECT_EQ(lines[25], "   PLOTFILE 1  ALL  1ST runs/S1_plt1.plf");
    EXPECT_EQ(lines[26], "   PLOTFILE PERIOD  ALL    runs/S1_plt3.plf 40");
    EXPECT_EQ(lines[32], kInput[32]); // outside the project: the user's own name
}

TEST(AermodFiles, GatheringBringsWhatTheProgramWrote)
{
    TestEnvironment env;
    const QString folder = env.filePath("runs/1");
    writeFixture(folder + "/runs/site.inp", "input copy");
    writeFixture(folder + "/met/day.sfc", "met copy");
    // Must be taken after the inputs are laid out and before the outputs appear: what is missing
    // from this set counts as written by the program.
    const QSet<QString> prepared = filesUnder(folder);
    writeFixture(folder + "/runs/site.out", "output");
    writeFixture(folder + "/ERRORS.LST", "errors");
    // An older result at the same place in the project, which gathering has to replace.
    writeFixture(env.filePath("runs/site.out"), "older output");

    // Turns a name relative to the run folder into its destination; here the relative path stays
    // the same.
    const auto toProject = [&env](const QString& written) { return env.filePath(written); };
    // The result is empty although two files were brought over, so it is not a list of what was
    // gathered.
    EXPECT_EQ(gatherWrittenFiles(folder, prepared, toProject), QStringList{});
    EXPECT_EQ(readAll(env.filePath("runs/site.out")), "output");
    EXPECT_EQ(readAll(env.filePath("ERRORS.LST")), "errors");
    // site.inp was in the prepared set, so it is not taken for a result.
    EXPECT_FALSE(QFile::exists(env.filePath("runs/site.inp")));
    EXPECT_TRUE(QFile::exists(folder + "/runs/site.out")); // kept for inspection

    // A second gathering copes with files already brought over. With Move the originals go too,
    // which leaves the run folder with just its prepared files.
    EXPECT_EQ(gatherWrittenFiles(folder, prepared, toProject, Gathering::Move), QStringList{});
    EXPECT_FALSE(QFile::exists(folder + "/runs/site.out"));
    EXPECT_EQ(filesUnder(folder), prepared);
}

// An input is refused, the line named, before a run folder is touched: when a met file climbs
// out of the met folder, a relative name would write outside the project, or a file the
// run reads would be written over.
TEST(AermodFiles, InputsThatWouldWriteWhereTheUserDidNotMeanAreRefused)
{
    // A few lines stand in for an input; they need no section around them. The problem names its
    // line counted from 1.
    struct Case
    {
        QStringList lines;
        const char* problem; // empty: accepted
    };
    // Names are compared by where they lead, not as written. Backslashes part folders too, so
    // met\..\runs\one.inp leaves met, and runs/./hour.dat is the same file as runs/hour.dat. A met
    // file counts under its own name in the met folder: /elsewhere/aermet2.pfl becomes
    // met/aermet2.pfl, and as letter case is ignored, writing MET/AERMET2.PFL would hit it.
    const Case kCases[] = {
        {{"   SURFFILE met/../../../x"}, "The met file met/../../../x climbs out of the met folder at line # 1"},
        {{"   SURFFILE met/day.sfc", "   PROFFILE met\\..\\runs\\one.inp"},
         "The met file met\\..\\runs\\one.inp climbs out of the met folder at line # 2"},
        {{"   PROFFILE \"/data/day 1.pfl\""}, ""}, // the met rule takes met/day 1.pfl
        {{"   ERRORFIL ../escaped_err.txt"}, "The file ../escaped_err.txt would be written outside the project folder at line # 1"},
        {{"   DEBUGOPT MODEL runs/../../x"}, "The file runs/../../x would be written outside the project folder at line # 1"},
        {{"   ERRORFIL /home/user/errors.lst"}, ""}, // a whole path is the user's own
        {{"   PROFFILE met/aermet2.pfl", "   DEBUGOPT METEOR met/aermet2.pfl"},
         "The file met/aermet2.pfl, which the run reads at line # 1, would be written at line # 2"},
        {{"   PROFFILE /elsewhere/aermet2.pfl", "   DEBUGOPT METEOR MET/AERMET2.PFL"},
         "The file MET/AERMET2.PFL, which the run reads at line # 1, would be written at line # 2"},
        {{"SO STARTING", "   HOUREMIS runs/hour.dat STK1", "SO FINISHED", "OU STARTING",
          "   SUMMFILE runs/./hour.dat", "OU FINISHED"},
         "The file runs/./hour.dat, which the run reads at line # 2, would be written at line # 5"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lines.join('|').toStdString());
        EXPECT_EQ(runFolderProblem(c.lines).toStdString(), c.problem);
    }
    // Index 32 of kInput is line # 33. No line before it is refused, not even those that read from
    // outside the project.
    EXPECT_EQ(runFolderProblem(kInput).toStdString(),
              "The file ../summary.sum would be written outside the project folder at line # 33");
    // With that one name moved inside the project the whole input is accepted, so nothing else in
    // it was at fault.
    QStringList inside = kInput;
    inside[32] = "   SUMMFILE runs/summary.sum";
    EXPECT_EQ(runFolderProblem(inside).toStdString(), "");
}
