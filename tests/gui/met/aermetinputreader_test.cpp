#include "met/aermetinputreader.h"

#include "met/aermetjob.h"
#include "testenvironment.h"

#include <gtest/gtest.h>

namespace {

// The model here has to stay equal to the one the tests ask ReadMetInput for, or the reader
// refuses the file before it looks at a statement.
const QByteArray kHeader = "**Met Control for SITEA  A19191 Created by Brevolan on: 24/05/17\r\n";

// Reads the statements (after the header) into a cleared record.
struct Read
{
    MetReadResult result;
    AermetJob job;
};
// The fixture goes into mruns and the reader gets that folder with the bare file name. Result and
// record are returned by value because the environment ends with this call.
Read readStatements(const QByteArray& statements, const QString& model = "A19191")
{
    TestEnvironment env;
    writeFixture(env.filePath("mruns/site.inp"), kHeader + statements);
    Read read;
    // Clearing has to come before the read: ReadMetInput adds to whatever the record holds, as the
    // two-stage test below relies on.
    read.job.ClearJob();
    read.result = ReadMetInput(read.job, "site.inp", env.filePath("mruns"), model);
    return read;
}

} // namespace

TEST(AermetInputReader, BadFilesAreReportedWithTheirLine)
{
    struct Case
    {
        const char* name;
        // The whole file, so a case that needs a valid header puts kHeader in front itself.
        QByteArray content;
        const char* message;
    };
    const Case kCases[] = {
        {"empty", "", "This file is not a valid input file!"},
        {"other model", "**Met Control for SITEA  A22112 Created by Brevolan on: 24/05/17\r\n",
         "This file is not a valid input file for A19191"},
        {"statement first", kHeader + "  DATA      ua.fsl  FSL\r\nUPPERAIR\r\n",
         "Inverted statement order at line # 2"},
        {"unknown pathway", kHeader + "** comment\r\n\r\nFOO\r\n", "Error in Path Designator at line # 4"},
        {"sector not a number", kHeader + "METPREP\r\n  SECTOR    X  0  90\r\n",
         "'X' is not a valid integer value at line # 3"},
        {"sector 13", kHeader + "METPREP\r\n  SECTOR    13  0  90\r\n",
         "Number 13 is outside 1 to 12 at line # 3"},
        {"site char period 0", kHeader + "JOB\r\nMETPREP\r\n  SITE_CHAR 0 1  0.1  0.5  0.1\r\n",
         "Number 0 is outside 1 to 12 at line # 4"},
        {"fourth temperature pair", kHeader + "ONSITE\r\n  DELTA_TEMP 4  2  10\r\n",
         "Number 4 is outside 1 to 3 at line # 3"},
        {"format 21", kHeader + "PROG\r\n  FORMAT    21  (F5.1)\r\n",
         "Number 21 is outside 1 to 20 at line # 3"},
        {"read without record", kHeader + "ONSITE\r\n  READ      \r\n",
         "'' is not a valid integer value at line # 3"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        writeFixture(env.filePath("bad.inp"), c.content);
        AermetJob job;
        const MetReadResult read = ReadMetInput(job, "bad.inp", env.path(), "A19191");
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.message, c.message);
    }
    AermetJob job;
    // A file that can't be found fails with an empty message, unlike an empty file, which gets a
    // text of its own.
    const MetReadResult missing = ReadMetInput(job, "none.inp", "/nonexistent", "A19191");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "");
}

TEST(AermetInputReader, StatementsFillTheRecord)
{
    const Read read = readStatements(
        "JOB\r\n"
        "  REPORT    site.rpt\r\n"
        "  NOPRINT\r\n"
        "FOO\r\n"
        "  CHK_SYNTAX\r\n"
        "UPPERAIR\r\n"
        "  AUDIT     UATT  UAWS\r\n"
        "  AUDIT     UATD\r\n"
        "  DATA    data/ua14735.fsl  fsl\r\n"
        "  XDATES    2010/01/01 TO 2010/12/31\r\n"
        "  LOCATION  14735  73.83W  42.70N  5  93\r\n"
        "  RANGE     UATT  -350  <  350  -9990\r\n"
        "  RANGE     UAWS  0  <=  500\r\n"
        "SURFACE\r\n"
        "  DATA      Surf.dat  CD144  ASOS\r\n"
        "  NO_MISSING TMPD  PRES\r\n"
        "  XDATES    10/01/01\r\n"
        "ONSITE\r\n"
        "  OSHEIGHTS 10 30 60\r\n"
        "  READ      1  a    c\r\n"
        "  FORMAT    1  (4(I2,1X), F6.1)\r\n"
        "METPREP\r\n"
        "  UAWINDOW  -6  6\r\n"
        "  METHOD    REFLEVEL  SUBNWS\r\n"
        "  METHOD    UNKNOWN  X\r\n"
        "  NWS_HGT   WIND  10\r\n"
        "  THRESH_1MIN  0.5\r\n"
        "  FREQ_SECT2 MONTHLY  12\r\n"
        "  SITE_CHAR2 12 12  0.2  0.7  0.3\r\n"
        "** a comment ** inside\r\n");
    ASSERT_TRUE(read.result.ok) << read.result.message.toStdString();
    const AermetJob& job = read.job;
    EXPECT_EQ(job.jobpath.report, "site.rpt"); // file names keep their case
    EXPECT_TRUE(job.jobpath.chkSyntax); // the unknown word FOO leaves the pathway as it was
    EXPECT_EQ(job.upperair.audit[0], "UATT");
    EXPECT_EQ(job.upperair.audit[1], "UAWS");
    // A second AUDIT statement continues the list: the first filled entries 0 and 1, so UATD lands
    // in entry 2 instead of replacing UATT.
    EXPECT_EQ(job.upperair.audit[2], "UATD");
    EXPECT_EQ(job.upperair.afile, "data/ua14735.fsl"); // free format: any column
    // Written as fsl: keywords are stored in upper case, while the file name beside it is not
    // touched.
    EXPECT_EQ(job.upperair.aformat, "FSL");
    EXPECT_EQ(job.upperair.start, "2010/01/01"); // years as written
    EXPECT_EQ(job.upperair.end, "2010/12/31");
    EXPECT_EQ(job.upperair.latitude, "42.70N"); // told from the longitude by its letter
    EXPECT_EQ(job.upperair.longitude, "73.83W");
    EXPECT_EQ(job.upperair.elevation, "93");
    EXPECT_EQ(job.upperair.range[0].variable, "UATT");
    // The operator sets the flag: "<" gives strict, and "<=" in the UAWS range below does not.
    EXPECT_TRUE(job.upperair.range[0].strict);
    EXPECT_EQ(job.upperair.range[0].missing, "-9990");
    EXPECT_FALSE(job.upperair.range[1].strict);
    EXPECT_EQ(job.upperair.range[1].upper, "500");
    EXPECT_EQ(job.surface.afile, "Surf.dat");
    EXPECT_EQ(job.surface.modify, "ASOS");
    EXPECT_EQ(job.surface.nomiss[1], "PRES");
    EXPECT_EQ(job.surface.start, "10/01/01");
    // XDATES with one date and no TO fills the start only.
    EXPECT_EQ(job.surface.end, "");
    EXPECT_EQ(job.onsite.heightCount, 3);
    // The wide gap between a and c is one separator, not an empty variable, so C follows directly
    // in entry 1.
    EXPECT_EQ(job.onsite.readVars[0][0], "A");
    EXPECT_EQ(job.onsite.readVars[0][1], "C");
    EXPECT_EQ(job.onsite.formats[0], "(4(I2,1X), F6.1)"); // blanks and commas of a format kept
    EXPECT_EQ(job.metprep.timeb, "-6");
    EXPECT_EQ(job.metprep.timea, "6");
    EXPECT_EQ(job.metprep.method[1], "SUBNWS");
    EXPECT_EQ(job.metprep.nwswndht, "10");
    EXPECT_EQ(job.metprep.thresh1min, "0.5");
    EXPECT_EQ(job.metprep.freqsect2, "MONTHLY");
    EXPECT_EQ(job.metprep.numsect2, "12");
    // Period and sector are written from 1 and stored from 0, so "12 12" reaches the last cell,
    // [11][11]. The three values follow as albedo, Bowen ratio and roughness.
    EXPECT_EQ(job.metprep.sitechar2[11][11].roughness, "0.3");
    // Once a pathway is open, a word the reader doesn't know is listed and skipped. The same FOO
    // before any pathway is an error, as the bad-file test shows.
    EXPECT_EQ(read.result.ignored, QStringList({"line # 5: FOO", "line # 26: METHOD    UNKNOWN  X"}));
}

// Files written by others, as AERMET reads them: any indent, no header, the report named
// before the JOB pathway, commas, compact and spaced dates, and the stage files of one job
// read one after the other.
TEST(AermetInputReader, StageFilesOfOthersMakeOneJob)
{
    TestEnvironment env;
    writeFixture(env.filePath("first.inp"),
                 "   REPORT  First.rpt\r\n"
                 "   MESSAGES First.msg\r\n"
                 "UPPERAIR\r\n"
                 "      DATA  UA.fsl, FSL\r\n"
                 "      QAOUT  UAQA.DAT\r\n"
                 "      XDATES 20100101 20100102\r\n"
                 "SURFACE\r\n"
                 "   XDATES 2010 1 1 TO 2010 1 2\r\n"
                 "   DATA  \"sf data.ish\"  ISHD\r\n");
    writeFixture(env.filePath("second.inp"),
                 "JOB\r\n   REPORT  Second.rpt\r\n"
                 "UPPERAIR\r\n      QAOUT  UAQA.DAT\r\n"
                 "METPREP\r\n"
                 "   FREQ_SECT  ANNUAL 1\r\n"
                 "   SECTOR     1  0  360\r\n"
                 "   SITE_CHAR  1  1  0.15  2.0  0.12\r\n"
                 "   OUTPUT     Second.sfc\r\n");
    AermetJob job;
    // Cleared once, before the loop and not inside it, so that the second file adds to what the
    // first one left.
    job.ClearJob();
    for (const char* name : {"first.inp", "second.inp"}) {
        const MetReadResult read = ReadMetInput(job, name, env.path(), {});
        ASSERT_TRUE(read.ok) << name << ": " << read.message.toStdString();
        EXPECT_TRUE(read.ignored.isEmpty()) << read.ignored.join('|').toStdString();
    }
    EXPECT_EQ(job.jobpath.report, "Second.rpt");
    // Only the first file names a message file, so this value has to survive the second read,
    // while REPORT is replaced.
    EXPECT_EQ(job.jobpath.messages, "First.msg");
    EXPECT_EQ(job.upperair.afile, "UA.fsl");
    EXPECT_EQ(job.upperair.aformat, "FSL");
    EXPECT_EQ(job.upperair.start, "2010/01/01");
    EXPECT_EQ(job.upperair.end, "2010/01/02");
    // The spaced form is joined with slashes and gets no leading zeros, whereas the compact
    // 20100101 is cut into 2010/01/01.
    EXPECT_EQ(job.surface.start, "2010/1/1");
    EXPECT_EQ(job.surface.end, "2010/1/2");
    EXPECT_EQ(job.surface.afile, "sf data.ish");
    EXPECT_EQ(job.metprep.freqsect, "ANNUAL");
    EXPECT_EQ(job.metprep.numsect, "1");
    EXPECT_EQ(job.metprep.sector[0].end, "360");
    EXPECT_EQ(job.metprep.sitechar[0][0].bowen, "2.0");
    EXPECT_EQ(job.metprep.sitechar[0][0].roughness, "0.12");
    EXPECT_EQ(job.metprep.output, "Second.sfc");

    const QStringList lines{"** comment", "", "   Upperair", "  DATA  x FSL"};
    EXPECT_TRUE(holdsMetStatements(lines));
    EXPECT_TRUE(holdsMetStatements({"   REPORT  First.rpt"}));
    // JOB on a later line doesn't help when the list opens with a statement of another program.
    EXPECT_FALSE(holdsMetStatements({"CO STARTING", "JOB"}));
    EXPECT_FALSE(holdsMetStatements({}));
    EXPECT_EQ(MetPathwayOf("   Metprep  "), "METPREP");
    // A pathway word counts only when it stands alone on its line.
    EXPECT_EQ(MetPathwayOf("METPREP DATA"), "");
    EXPECT_EQ(MetKeywordOf("      freq_sect  ANNUAL 1"), "FREQ_SECT");
    EXPECT_EQ(metFieldsOf("  DATA  \"a b.ish\",ISHD"), QStringList({"DATA", "a b.ish", "ISHD"}));
}

TEST(AermetInputReader, ReadRecordContinuesOnItsSecondLine)
{
    QByteArray statements = "ONSITE\r\n  READ      2";
    for (int i = 1; i <= 20; ++i) {
        statements += "  V" + QByteArray::number(i);
    }
    // Twenty names fit on one READ line. The 38 blanks are the padding the writer leaves for the
    // 19 unused places, two blanks each, and they must not turn into variables.
    statements += "\r\n  READ      2  V21" + QByteArray(38, ' ') + "\r\n";
    const Read read = readStatements(statements);
    ASSERT_TRUE(read.result.ok);
    EXPECT_EQ(read.job.onsite.readVars[1][0], "V1");
    EXPECT_EQ(read.job.onsite.readVars[1][19], "V20");
    // The second READ for record 2 goes on at entry 20 and doesn't start over at 0.
    EXPECT_EQ(read.job.onsite.readVars[1][20], "V21");
}

TEST(AermetInputReader, HeaderLocationAndModel)
{
    struct Case
    {
        const char* line;
        const char* location;
        const char* model;
    };
    // The location may be several words, end in a digit or be missing, so the model can't be found
    // by column or word count. Locations come back in upper case.
    const Case kCases[] = {
        {"**Met Control for SiteA  A22112 Created by Brevolan on: 24/05/17", "SITEA", "A22112"},
        {"**Met Control for Power plant 2  A19191 Created by Brevolan on: 24/05/17",
         "POWER PLANT 2", "A19191"},
        {"**Met Control for   A24142 Created by Brevolan on: 24/05/17", "", "A24142"},
        {"**Met Control for SITEB A19191 (foreign)", "SITEB", "A19191"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        const MetHeader header = metHeaderOf(c.line);
        EXPECT_EQ(header.location, c.location);
        EXPECT_EQ(header.model, c.model);
        EXPECT_TRUE(isMetControlHeader(c.line));
    }
    EXPECT_FALSE(isMetControlHeader("** AERMET input"));

    TestEnvironment env;
    writeFixture(env.filePath("plant.inp"),
                 "**Met Control for Power plant 2  A19191 Created by Brevolan on: 24/05/17\r\n");
    AermetJob job;
    // A header with no statements after it is still a valid file, and the blanks in the location
    // don't disturb the model check.
    EXPECT_TRUE(ReadMetInput(job, "plant.inp", env.path(), "A19191").ok);
}

TEST(AermetInputReader, UpperCasedNamesFindTheirFile)
{
    TestEnvironment env;
    writeFixture(env.filePath("Site1.inp"), kHeader + "JOB\r\n  REPORT    x.rpt\r\n");
    AermetJob job;
    // The file on disk is Site1.inp, so on a case-sensitive file system the exact name doesn't
    // exist and the reader has to match it without regard to case.
    EXPECT_TRUE(ReadMetInput(job, "SITE1.INP", env.path(), "A19191").ok);
    EXPECT_EQ(job.jobpath.report, "x.rpt");
}
