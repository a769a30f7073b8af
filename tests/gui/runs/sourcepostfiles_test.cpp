/*
 * Checks the additions that make an AERMOD input write hourly concentrations for each source, and
 * the control file through which postcast converts them. withSourcePostfiles works on the lines
 * alone; prepareSourcePostfiles applies it to a process's copy of the input, makes the folder for
 * the files and writes postcast.cnt. The names it returns have to agree with the added lines,
 * since the control file refers to them. The last test runs the public AERMOD on such an input.
 */
#include "runs/sourcepostfiles.h"

#include "runs/programverdict.h"
#include "runs/programrun.h"
#include "publicprograms.h"
#include "qtprinters.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A MULTI run as the writer writes it: a group of its own, three sources.
const QStringList kRunLines{
    "CO STARTING",
    "   TITLEONE  Plant A, all stacks ",
    "   AVERTIME 24 PERIOD ",
    "   POLLUTID MULTI",
    "CO FINISHED",
    "SO STARTING",
    "   LOCATION stk1         POINT      500.00 500.00 120.00",
    "   LOCATION VOL2         VOLUME     350.00 650.00 120.00",
    "   SRCPARAM stk1         12.5 40.0 420.0 15.0 2.0",
    "   EMISUNIT       1000000.000000 GRAMS/SEC MICROGRAMS/M**3",
    "   SRCGROUP P0000001   VOL2        ",
    "   SRCGROUP ALL",
    "SO FINISHED",
    "ME STARTING",
    "   STARTEND 19 01 01 01 19 12 31 24",
    "ME FINISHED",
    "OU STARTING",
    "   RECTABLE ALLAVE FIRST",
    "OU FINISHED",
};

} // namespace

// A group of its own and an unformatted 1-hour POSTFILE for each source, the receptors
// from a plot file of period values, group names and file units the input does not use,
// the averaging periods those need, and a message file for the calm and missing hours.
TEST(SourcePostfiles, AdditionsForEachSource)
{
    const SourcePostfiles added = withSourcePostfiles(kRunLines);
    EXPECT_TRUE(added.hasSources);
    // The input's stk1 comes back in capitals.
    EXPECT_EQ(added.sourceIds, (QStringList{"STK1", "VOL2"}));
    // Numbering starts at P0000002 because the input already has a group P0000001. VOL2 still gets
    // a new group of its own.
    EXPECT_EQ(added.postfiles, (QStringList{"postfiles/P0000002.pst", "postfiles/P0000003.pst"}));
    EXPECT_EQ(added.receptorFile, "postfiles/receptors.plt");
    EXPECT_EQ(added.messageFile, "postfiles/aermod.msg");
    QStringList expected = kRunLines;
    expected[2] = "   AVERTIME 1 24 PERIOD";
    // The insertions go from the bottom of the input to the top, so that 18, 12 and 4 remain the
    // positions of OU FINISHED, SO FINISHED and CO FINISHED in kRunLines. The plot file is asked
    // for the first source alone, as it serves just to list the receptors.
    expected.insert(18, "   PLOTFILE PERIOD P0000002 postfiles/receptors.plt 20000");
    expected.insert(19, "   POSTFILE 1 P0000002 UNFORM postfiles/P0000002.pst 20001");
    expected.insert(20, "   POSTFILE 1 P0000003 UNFORM postfiles/P0000003.pst 20002");
    expected.insert(12, "   SRCGROUP P0000002   STK1        ");
    expected.insert(13, "   SRCGROUP P0000003   VOL2        ");
    expected.insert(4, "   ERRORFIL postfiles/aermod.msg");
    EXPECT_EQ(added.lines, expected);
}

// The input's own message file serves: AERMOD writes one ERRORFIL, ERRORS.LST without a name.
TEST(SourcePostfiles, TheInputsOwnMessageFile)
{
    struct Case { QString line; QString messageFile; };
    const Case kCases[] = {{"   ERRORFIL runs/site.err", "runs/site.err"},
                           {"   ERRORFIL \"runs/my site.err\"", "runs/my site.err"},
                           {"   ERRORFIL", "ERRORS.LST"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line.toStdString());
        QStringList lines = kRunLines;
        // Position 4 is that of CO FINISHED, so the line becomes the last one of the control
        // pathway.
        lines.insert(4, c.line);
        const SourcePostfiles added = withSourcePostfiles(lines);
        EXPECT_EQ(added.messageFile, c.messageFile);
        // The input's line is kept once, neither repeated nor replaced.
        EXPECT_EQ(added.lines.count(c.line), 1);
        EXPECT_FALSE(added.lines.join('\n').contains("postfiles/aermod.msg"));
    }
}

TEST(SourcePostfiles, AveragingPeriodsTheFilesNeed)
{
    struct Case { QString line; QString expected; QString plotPeriod; };
    // Hour 1 goes in front and PERIOD at the end where they are missing, so "3 8" becomes "1 3 8
    // PERIOD". ANNUAL serves in place of PERIOD, and the plot file then uses it. A line that has
    // both already keeps even its trailing blank.
    const Case kCases[] = {
        {"   AVERTIME 1 24 PERIOD ", "   AVERTIME 1 24 PERIOD ", "PERIOD"},
        {"   AVERTIME 3 8  ", "   AVERTIME 1 3 8 PERIOD", "PERIOD"},
        {"   AVERTIME 24 ANNUAL ", "   AVERTIME 1 24 ANNUAL", "ANNUAL"},
        {"   AVERTIME 1 ", "   AVERTIME 1 PERIOD", "PERIOD"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line.toStdString());
        QStringList lines = kRunLines;
        lines[2] = c.line;
        const SourcePostfiles added = withSourcePostfiles(lines);
        EXPECT_EQ(added.lines[2], c.expected);
        EXPECT_TRUE(added.lines.contains("   PLOTFILE " + c.plotPeriod
                                         + " P0000002 postfiles/receptors.plt 20000"));
    }
}

// An input without a source or without the end of its source or output pathway gets
// nothing added.
TEST(SourcePostfiles, NothingAddedWithoutSourcesOrPathwayEnds)
{
    // Each prefix takes out the lines that begin with it, so "   LOCATION" removes both sources at
    // once.
    for (const QString& dropped :
         {QString("   LOCATION"), QString("SO FINISHED"), QString("OU FINISHED")}) {
        SCOPED_TRACE(dropped.toStdString());
        QStringList lines;
        for (const QString& line : kRunLines) {
            if (!line.startsWith(dropped)) {
                lines << line;
            }
        }
        const SourcePostfiles added = withSourcePostfiles(lines);
        EXPECT_FALSE(added.hasSources);
        EXPECT_EQ(added.lines, lines);
        EXPECT_TRUE(added.postfiles.isEmpty());
    }
}

TEST(SourcePostfiles, TitleUnitsAndFirstYearOfTheInput)
{
    EXPECT_EQ(inputTitle(kRunLines), "Plant A, all stacks");
    // The units are the last word of EMISUNIT. CONCUNIT is read the same way, DEPOUNIT is passed
    // over, and an input with none of them gets MICROGRAMS/M**3.
    EXPECT_EQ(concentrationUnits(kRunLines), "MICROGRAMS/M**3");
    EXPECT_EQ(concentrationUnits({"   CONCUNIT 1.0 GRAMS/SEC GRAMS/M**3", "   DEPOUNIT 1.0 G/S G/M**2"}),
              "GRAMS/M**3");
    EXPECT_EQ(concentrationUnits({"   POLLUTID SO2"}), "MICROGRAMS/M**3");
    struct Case { QString line; int year; };
    // Two-digit years up to 50 belong to 2000 and those from 51 to 1900, so 50 gives 2050 and 51
    // gives 1951. Four digits are taken as they are, and 0 means that no year was found.
    const Case kCases[] = {{"   STARTEND 19 01 01 01 19 12 31 24", 2019},
                           {"   STARTEND 50 01 01 01 50 12 31 24", 2050},
                           {"   STARTEND 51 01 01 01 51 12 31 24", 1951},
                           {"   STARTEND 2016 1 1 1 2020 12 31 24", 2016},
                           {"   STARTEND x 1 1", 0},
                           {"   SURFFILE met/a.sfc", 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(firstYearOfInput({c.line}, QString()), c.year);
    }
}

TEST(SourcePostfiles, PostcastControlLines)
{
    // The order is fixed: result file, mode, first year, receptors, title, units and message file,
    // then one line per source. The id is padded so that the emission starts at the sixteenth
    // character, even after a twelve-character id, and nine decimals keep 2.5e-9 from becoming 0.
    EXPECT_EQ(postcastControlLines({"../../runs/multi_2.nc1", "postfiles/receptors.plt", "postfiles/aermod.msg"},
                                   false, 2019, "Plant A", "MICROGRAMS/M**3",
                                   {{"STK1", 12.5, "postfiles/P0000001.pst"},
                                    {"AREA12345678", 2.5e-9, "postfiles/P0000002.pst"}}),
              (QStringList{"../../runs/multi_2.nc1", "NEW", "2019", "postfiles/receptors.plt",
                           "Plant A", "MICROGRAMS/M**3", "postfiles/aermod.msg",
                           "STK1           1.250000000E+01  postfiles/P0000001.pst",
                           "AREA12345678   2.500000000E-09  postfiles/P0000002.pst"}));
    // The flag turns NEW into UPDATE. value(1) yields an empty text if the list is too short, so
    // the comparison fails instead of the program.
    EXPECT_EQ(postcastControlLines({"base.nc1", "r.plt", "m.msg"}, true, 2019, "", "u", {}).value(1), "UPDATE");
}

// Process 2's copy gets the additions, its folder the POSTFILEs' folder and a postcast.cnt
// naming the result file from there, each source with its emission.
TEST(SourcePostfiles, ProcessFolderPreparedForTheConversion)
{
    TestEnvironment env;
    const QString project = env.filePath("project");
    QDir(project).mkpath("runs/2/runs");
    writeFixture(project + "/runs/2/runs/site.inp", kRunLines.join("\r\n").toLatin1() + "\r\n");
    // The input is named as the run stores it, but the file changed is the copy below runs/2. An
    // empty text means success.
    EXPECT_EQ(prepareSourcePostfiles(project, "runs\\site.inp", 2, project + "/runs/multi_2.nc1",
                                     false, {{"STK1", 12.5}, {"VOL2", 3.0}}),
              "");
    QStringList copy;
    for (const QByteArray& line : readAll(project + "/runs/2/runs/site.inp").split('\n')) {
        copy << QString::fromLatin1(line).remove('\r');
    }
    // The file ends with a line break, so splitting it leaves an empty last entry, which is
    // dropped before comparing.
    EXPECT_EQ(copy.mid(0, copy.size() - 1), withSourcePostfiles(kRunLines).lines);
    EXPECT_TRUE(QFileInfo(project + "/runs/2/postfiles").isDir());
    // The result file was given by its full path in runs and is written as seen from runs/2. The
    // year 2019 comes from the 19 in STARTEND.
    EXPECT_EQ(readAll(project + "/runs/2/postcast.cnt"),
              QByteArray("../multi_2.nc1\r\nNEW\r\n2019\r\npostfiles/receptors.plt\r\n"
              "Plant A, all stacks\r\nMICROGRAMS/M**3\r\npostfiles/aermod.msg\r\n"
              "STK1           1.250000000E+01  postfiles/P0000002.pst\r\n"
              "VOL2           3.000000000E+00  postfiles/P0000003.pst\r\n"));

    // A copy that models no source is left as it is.
    writeFixture(project + "/runs/2/runs/site.inp", "CO STARTING\r\nCO FINISHED\r\n");
    // Replaces the copy in the same process folder; the refusal names the file and leaves its text
    // alone.
    EXPECT_EQ(prepareSourcePostfiles(project, "runs/site.inp", 2, project + "/base.nc1", true, {}),
              "the input " + project + "/runs/2/runs/site.inp models no source");
    EXPECT_EQ(readAll(project + "/runs/2/runs/site.inp"), "CO STARTING\r\nCO FINISHED\r\n");
}

// The demo deck with the additions: the public AERMOD accepts it and writes a POSTFILE for
// its source and the receptors' plot file.
TEST(SourcePostfilesPublic, ThePublicAermodWritesTheAddedFiles)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    TestEnvironment env;
    const QDir demo(qEnvironmentVariable("BREVOLAN_SOURCE_DIR") + "/gui/mainwindow/demo");
    for (const QString& name : demo.entryList(QDir::Files)) {
        // The demo files are copied so that the run reads and writes in the test's own folder.
        ASSERT_TRUE(QFile::copy(demo.filePath(name), env.filePath(name)));
    }
    QStringList deck;
    for (const QByteArray& line : readAll(env.filePath("atest.inp")).split('\n')) {
        deck << QString::fromLatin1(line).remove('\r');
    }
    const SourcePostfiles added = withSourcePostfiles(deck);
    ASSERT_TRUE(added.hasSources);
    writeFixture(env.filePath("multi.inp"), added.lines.join("\r\n").toLatin1() + "\r\n");
    // The folder has to exist before the run, as the added lines name files inside it.
    QDir(env.path()).mkpath(postfileFolder());
    QProcess aermod;
    aermod.setWorkingDirectory(env.path());
    aermod.start(publicProgramPath("aermod"), {"multi.inp", "multi.out"});
    ASSERT_TRUE(aermod.waitForFinished(60000));
    ProgramResult exited;
    // The exit code of the process is not copied over, so the verdict has to come from what
    // multi.out says.
    exited.end = ProgramEnd::Exited;
    const ProgramVerdict verdict = aermodVerdict(exited, env.filePath("multi.out"));
    // That makes 24 x 992 = 23808 bytes. Any other size means that the records differ in layout or
    // number from what is expected here.
    EXPECT_TRUE(verdict.isSuccess) << verdict.failureText("refused").toStdString();
    // 121 receptors, 24 hours of 16 + 8 x 121 bytes framed by two lengths.
    EXPECT_EQ(QFileInfo(env.filePath(added.postfiles.first())).size(), 24 * (8 + 16 + 8 * 121));
    EXPECT_TRUE(QFile::exists(env.filePath(added.receptorFile)));
}
