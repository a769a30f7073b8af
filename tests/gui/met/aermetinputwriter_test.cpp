// The AERMET input file: whole files of fixture jobs byte for byte against golden/, the
// conditions of single lines, and writer -> reader -> writer round trips.
// BREVOLAN_UPDATE_GOLDEN=1 writes the golden files instead (review every changed line).

#include "met/aermetinputreader.h"
#include "met/aermetinputwriter.h"
#include "met/aermetjobfile.h"
#include "metjobfixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Takes model and location from the job itself, so a test that changes jobid changes the request
// with it. The day is fixed, since the header line carries it and the golden files are compared
// byte for byte.
MetInputRequest requestFor(const AermetJob& job, const QString& path)
{
    return {path, job.jobid.Frunmodel, job.jobid.Flocation, job.jobid.Frunmodel, kHeaderDay};
}

// The lines written for a job; the test fails when nothing is written.
QStringList linesOf(AermetJob job)
{
    // The job comes in by value because metInputLines rewrites its dates; the caller's record
    // stays as the test set it up.
    QString error;
    const auto lines = metInputLines(job, requestFor(job, {}), error);
    EXPECT_TRUE(lines.has_value()) << error.toStdString();
    // An empty list lets the caller's checks go on to fail normally after the EXPECT above, where
    // dereferencing an empty optional would be undefined.
    return lines.value_or(QStringList());
}

// The job as "Open Existing Run" makes it from a file: a cleared record, the reader, the
// chooser's three names and the window's derived names.
AermetJob reopened(const QString& folder, const QString& fileName, AermetJob previous)
{
    AermetJob job;
    // Both settings are taken from the previous job, not from the file, and are in place before
    // ClearJob and the reader run.
    job.onsiteKind = previous.onsiteKind;
    job.singleStepMode = previous.singleStepMode;
    job.ClearJob();
    // The previous job's model is passed because the reader compares it with the one in the file's
    // header.
    const MetReadResult read = ReadMetInput(job, fileName, folder, previous.jobid.Frunmodel);
    EXPECT_TRUE(read.ok) << read.message.toStdString();
    // Set after the read, so that the previous job's names are what deriveFileNames finds in the
    // record, whatever the header said.
    job.jobid = previous.jobid;
    deriveFileNames(job);
    return job;
}

} // namespace

// Writes each fixture job, compares it with its golden file, then reads the file back and writes
// it again. The second text has to equal the first, so a value that the reader drops or changes
// shows up even when the golden file is right.
TEST(AermetInputWriter, GoldenFilesAndRoundTrips)
{
    struct Case
    {
        const char* name;
        AermetJob job;
    };
    const Case kCases[] = {
        {"upperair_ishd.inp", upperAirSurfaceJob()},
        {"asos.inp", asosJob()},
        {"onsite_heights.inp", onsiteJob()},
        {"prog_singlestep.inp", progJob()},
    };
    TestEnvironment env;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A copy, since the cases are const and WriteMetInput changes the job it is given.
        AermetJob job = c.job;
        const QString path = env.filePath(c.name);
        const MetInputResult result = WriteMetInput(job, requestFor(job, path));
        ASSERT_TRUE(result.written) << result.error.toStdString();
        // Read now, because the second write below goes to the same path and replaces these bytes.
        const QByteArray first = readAll(path);
        expectGolden(first, c.name);

        AermetJob again = reopened(env.path(), c.name, job);
        ASSERT_TRUE(WriteMetInput(again, requestFor(again, path)).written);
        EXPECT_EQ(readAll(path).toStdString(), first.toStdString());
    }
}

TEST(AermetInputWriter, MissingPathwaysWriteNothingAndKeepTheOldFile)
{
    TestEnvironment env;
    // The old content is the witness: it has to be unchanged after each refused write.
    const QString path = writeFixture(env.filePath("old.inp"), "old\r\n");
    using Change = void (*)(AermetJob&);
    const QString setup = "The job set-up lacks its frequency of change, number of sectors or start date.";
    const QString upperAir = "The upper air data lack their station id or start date.";
    const QString surface = "The surface data lack their station id or start date.";
    // Each entry clears one field of a job that is otherwise complete, so the reason returned can
    // only come from that field. Fields of one pathway share one reason.
    const std::pair<Change, QString> kMissing[] = {
        {[](AermetJob& j) { j.metprep.freqsect.clear(); }, setup},
        {[](AermetJob& j) { j.metprep.numsect.clear(); }, setup},
        {[](AermetJob& j) { j.metprep.start.clear(); }, setup},
        {[](AermetJob& j) { j.upperair.start.clear(); }, upperAir},
        {[](AermetJob& j) { j.upperair.siteid.clear(); }, upperAir},
        {[](AermetJob& j) { j.surface.siteid.clear(); }, surface},
        {[](AermetJob& j) { j.surface.start.clear(); }, surface},
    };
    for (const auto& [change, reason] : kMissing) {
        // A fresh job for each case keeps the cleared fields from adding up.
        AermetJob job = upperAirSurfaceJob();
        change(job);
        const MetInputResult result = WriteMetInput(job, requestFor(job, path));
        EXPECT_FALSE(result.written);
        EXPECT_EQ(result.error, reason);
        EXPECT_EQ(readAll(path), "old\r\n");
        EXPECT_EQ(writeFailureText(path, result), "Could not write the data\n" + path + "\n" + reason);
    }

    AermetJob job = upperAirSurfaceJob();
    // A different kind of failure: the job is complete, but its target folder doesn't exist. An
    // error text is still expected, though not a fixed one.
    EXPECT_FALSE(WriteMetInput(job, requestFor(job, env.filePath("nofolder/x.inp"))).error.isEmpty());
}

// AERMET reads numbers where the pages hold them, within the ranges it takes: a job holding
// letters or a number AERMET refuses there (typed before the fields refused them, or read
// from a file) is not written, and the message names the page and field; the job file is not
// saved either.
TEST(AermetInputWriter, ValuesAermetDoesNotReadAreRefusedWithTheirField)
{
    TestEnvironment env;
    // The folder is made so that the check for site1.sav below means something: without it the
    // file could be absent merely because there was nowhere to save it.
    QDir(env.path()).mkpath("mruns");
    const QString path = writeFixture(env.filePath("old.inp"), "old\r\n");
    using Change = void (*)(AermetJob&);
    // Each message gives page, field and value, with array indices turned into counts from 1:
    // sitechar[1][0] is "period 2 sector 1". Case matters, so annual, bulkrn and 73.80w are
    // refused although their upper-case forms are taken. Range cases sit near the limit, such as
    // 361 degrees for 0 to 360. A control character inside a quoted value is shown as "?", so that
    // the message itself stays on one line.
    const std::pair<Change, const char*> kCases[] = {
        {[](AermetJob& j) { j.metprep.nwswndht = "6.1m"; },
         "Job Setup, Anemometer Height (m): '6.1m' is not a valid floating point value"},
        {[](AermetJob& j) { j.metprep.sector[0].start = "a0"; },
         "Job Setup, Primary Surface Data Location, Sector1 Definition, sector 1, Start Direction: 'a0' is not a "
         "valid floating point value"},
        {[](AermetJob& j) { j.metprep.sitechar[1][0].albedo = "0.l5"; },
         "Job Setup, Primary Surface Data Location, Site1 Characteristics, period 2 sector 1, Albedo: '0.l5' is not a "
         "valid floating point value"},
        {[](AermetJob& j) { j.metprep.numsect2 = "two"; },
         "Job Setup, Secondary Surface Data Location, Number of Sectors: 'two' is not a valid integer value"},
        {[](AermetJob& j) { j.metprep.freqsect = "annual"; },
         "Job Setup, Primary Surface Data Location, Frequency of Change: 'annual' is not one of ANNUAL, SEASONAL, "
         "MONTHLY"},
        {[](AermetJob& j) { j.metprep.timeb = "-6.5"; },
         "Job Setup, Upper Air Window (hr) Before Synoptic Time: '-6.5' is not a valid integer value"},
        {[](AermetJob& j) { j.upperair.latitude = "42.70"; },
         "Upper Air Data, Lat: '42.70' is not a valid latitude: degrees up to 90, then N or S (42.70N)"},
        {[](AermetJob& j) { j.surface.longitude = "73.80w"; },
         "Surface Data, Long: '73.80w' is not a valid longitude: degrees up to 180, then E or W (73.83W)"},
        {[](AermetJob& j) { j.surface.tadjust = "EST"; }, "Surface Data, Time offset: 'EST' is not a valid integer value"},
        {[](AermetJob& j) { j.surface.range[0].missing = "-9x"; },
         "Surface Data, audit range of PRCP, Missval: '-9x' is not a valid integer value"},
        {[](AermetJob& j) { j.onsite.heights[1] = "ten"; },
         "Onsite Data, Observation Heights, level 2: 'ten' is not a valid floating point value"},
        // Station ids, time offsets, methods, formats and the version as AERMET reads them.
        {[](AermetJob& j) { j.surface.siteid = "ALB CNTY"; },
         "Surface Data, Site ID: 'ALB CNTY' is not a station id: one word of up to 8 letters or digits"},
        {[](AermetJob& j) { j.surface.siteid = "ALBANY COUNTY"; },
         "Surface Data, Site ID: 'ALBANY COUNTY' is longer than 8 characters"},
        {[](AermetJob& j) { j.upperair.tadjust = "13"; }, "Upper Air Data, Time offset: '13' is not between -12 and 12"},
        {[](AermetJob& j) { j.metprep.method[0] = "RAND"; }, "Job Setup, WIND_DIR: 'RAND' is not one of NORAND, RANDOM"},
        {[](AermetJob& j) { j.metprep.method[2] = "bulkrn"; }, "Job Setup, STABLEBL: 'bulkrn' is not one of BULKRN, ADJ_U*"},
        {[](AermetJob& j) { j.upperair.aformat = "TD6201"; },
         "Upper Air Data, Format: 'TD6201' is not one of 6201FB, 6201VB, FSL, IGRA"},
        {[](AermetJob& j) { j.metprep.numsect = "13"; },
         "Job Setup, Primary Surface Data Location, Number of Sectors: '13' is not between 1 and 12"},
        {[](AermetJob& j) { j.jobid.Frunmodel = "A 24142"; }, "Job Setup, Target Model: 'A 24142' is not a version: letters and digits (A24142)"},
        {[](AermetJob& j) { j.onsite.formats[0] = "4(I2,1X)"; },
         "Onsite Data, Format Specification, Record 1, Format AnsiString: '4(I2,1X)' is not a Fortran format: FREE, "
         "or its items between matching parentheses, such as (4(I2,1X))"},
        {[](AermetJob& j) { j.onsite.readVars[1][1] = "WIND"; },
         "Onsite Data, Format Specification, Record 2, Variables: 'WIND' is not an onsite variable AERMET reads "
         "(OSYR, TT01, WS01, ...)"},
        {[](AermetJob& j) { j.surface.afile = "sf\"1.ish"; },
         "Surface Data, File Name: 'sf\"1.ish' is not a file name AERMET reads: it holds a quote"},
        {[](AermetJob& j) { j.surface.siteid = "14735\n  XDATES 1/1/1 TO 1/1/2"; },
         "Surface Data, Site ID: The text holds a line end or another control character, which no input of the "
         "model programs can take: remove it."},
        {[](AermetJob& j) { j.upperair.elevation = "93\n"; },
         "Upper Air Data, Elevation (m ASL): '93?' holds a line end or another control character"},
        // Numbers outside the ranges AERMET reads.
        {[](AermetJob& j) { j.metprep.nwswndht = "0"; }, "Job Setup, Anemometer Height (m): '0' is not above 0"},
        {[](AermetJob& j) { j.metprep.thresh1min = "1.5"; },
         "Job Setup, Speed Threshold for 1 min data (m/s): '1.5' is not between 0 and 1"},
        {[](AermetJob& j) { j.metprep.timea = "-1"; }, "Job Setup, After Synoptic Time: '-1' is not between 0 and 12"},
        {[](AermetJob& j) { j.metprep.sector[1].end = "361"; },
         "Job Setup, Primary Surface Data Location, Sector1 Definition, sector 2, End Direction: '361' is not between 0 "
         "and 360"},
        {[](AermetJob& j) { j.metprep.sitechar[0][1].albedo = "1.2"; },
         "Job Setup, Primary Surface Data Location, Site1 Characteristics, period 1 sector 2, Albedo: '1.2' is not "
         "between 0 and 1"},
        {[](AermetJob& j) { j.metprep.sitechar[0][0].bowen = "-999"; },
         "Job Setup, Primary Surface Data Location, Site1 Characteristics, period 1 sector 1, Bowen: '-999' is "
         "AERMET's missing value, not a Bowen ratio"},
        {[](AermetJob& j) { j.metprep.sitechar[0][0].roughness = "0"; },
         "Job Setup, Primary Surface Data Location, Site1 Characteristics, period 1 sector 1, Roughness: '0' is not "
         "above 0"},
        {[](AermetJob& j) { j.onsite.nobsphr = "13"; }, "Onsite Data, Observations per Hour: '13' is not between 1 and 12"},
        {[](AermetJob& j) { j.onsite.thspd = "1.5"; }, "Onsite Data, Wind Speed Threshold: '1.5' is not between 0 and 1"},
        {[](AermetJob& j) { j.onsite.heights[0] = "0"; }, "Onsite Data, Observation Heights, level 1: '0' is not above 0"},
        {[](AermetJob& j) { j.onsite.deltaTempLower[0] = "-2"; },
         "Onsite Data, Delta T Levels, level 1, Lower Height: '-2' is negative"},
    };
    for (const auto& [change, message] : kCases) {
        SCOPED_TRACE(message);
        // The onsite fixture is used throughout because several cases change onsite fields; each
        // case starts from a new copy.
        AermetJob job = onsiteJob();
        change(job);
        const MetInputResult result = WriteMetInput(job, requestFor(job, path));
        // The table leaves out this prefix, which names the job's input file and is the same for
        // each case.
        const QString problem = "AERMET job site1.inp, " + QString(message);
        EXPECT_FALSE(result.written);
        EXPECT_EQ(result.error, problem);
        EXPECT_EQ(readAll(path), "old\r\n");
        // Saving runs the same check and returns the same text, so the two ways out of the record
        // can't disagree about what is acceptable.
        EXPECT_EQ(saveJobFiles(job, env.path()), problem);
        EXPECT_FALSE(QFileInfo::exists(env.filePath("mruns/site1.sav")));
    }
    // What AERMET reads is taken, blanks around it included.
    AermetJob job = onsiteJob();
    // The unchanged fixture has to pass first; otherwise the cases above could be failing on
    // something they didn't change.
    EXPECT_EQ(jobValueProblem(job), "");
    job.metprep.nwswndht = " 6.1 ";
    // Degrees need no decimals, and the limit itself is allowed: 180.0E is taken.
    job.upperair.latitude = "42N";
    job.surface.longitude = "180.0E";
    EXPECT_EQ(jobValueProblem(job), "");
}

// A line end in a job field would add lines to AERMET's input: the file is not written, and
// the message names the pathway and keyword of the field.
TEST(AermetInputWriter, ControlCharactersInJobFieldsAreRefused)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("old.inp"), "old\r\n");
    using Change = void (*)(AermetJob&);
    // Tab, carriage return and line feed are tried in one field each. The first two are caught by
    // the check of the job's values, the third only when the finished lines are checked.
    const std::pair<Change, const char*> kCases[] = {
        {[](AermetJob& j) { j.upperair.afile = "ua\t14735.fsl"; }, "AERMET job site1.inp, Upper Air Data, File Name"},
        {[](AermetJob& j) { j.jobid.Flocation = "SITE\rA"; }, "AERMET job site1.inp, Job Setup, Site Name"},
        // One the job's values do not name: the lines themselves are checked again.
        {[](AermetJob& j) { j.jobpath.report = "site1\n.rpt"; }, "JOB REPORT"},
    };
    for (const auto& [change, field] : kCases) {
        SCOPED_TRACE(field);
        AermetJob job = upperAirSurfaceJob();
        change(job);
        const MetInputResult result = WriteMetInput(job, requestFor(job, path));
        EXPECT_FALSE(result.written);
        // The two checks word their messages differently: the one on job values puts ": " after
        // the field, the one on finished lines puts " (" after pathway and keyword. The test picks
        // the separator by how the expected text begins.
        EXPECT_TRUE(result.error.startsWith(QString(field) + (QString(field).startsWith("AERMET") ? ": " : " (")))
            << result.error.toStdString();
        EXPECT_EQ(readAll(path), "old\r\n");
    }
}

TEST(AermetInputWriter, LinesFollowTheirConditions)
{
    AermetJob job = upperAirSurfaceJob();
    // An empty time offset is written as 0, as the first LOCATION line expected below shows;
    // leaving it out would move the elevation into its place.
    job.upperair.tadjust.clear();
    // Without a format there is no DATA line at all, so the surface file name must not turn up
    // anywhere in the output.
    job.surface.aformat.clear();
    job.metprep.method[1].clear();
    job.metprep.end.clear();
    // Naming an AERSURF file takes the place of the site characteristics typed into the job, so
    // the FREQ_SECT line has to disappear.
    job.metprep.aersurf = "FIRST.OUT";
    for (int i = 0; i < 30; ++i) {
        // Names run from V001 to V030, padded to three digits, so the order and the break between
        // lines can be read off the result.
        job.surface.audit[i] = QString("V%1").arg(i + 1, 3, 10, QChar('0'));
    }
    job.upperair.nomiss[1] = "UAWS"; // entry 1 empty: no line
    const QStringList lines = linesOf(job);

    EXPECT_TRUE(lines.contains("  LOCATION  14735  42.70N  73.83W  0  93"));
    EXPECT_TRUE(lines.contains("  LOCATION  14735  42.75N  73.80W  5  85"));
    EXPECT_TRUE(lines.filter("sf14735.ish").isEmpty());
    EXPECT_TRUE(lines.contains("  METHOD    REFLEVEL  SUBNWS")); // no onsite data
    // The end date is empty, but TO and the blanks after it are still written.
    EXPECT_TRUE(lines.contains("  XDATES    10/01/01  TO  "));
    EXPECT_TRUE(lines.contains("  AERSURF   FIRST.OUT"));
    // The blank after the keyword matters: it keeps a FREQ_SECT2 line from matching.
    EXPECT_TRUE(lines.filter("FREQ_SECT ").isEmpty());
    EXPECT_EQ(lines.filter("  NO_MISSING ").size(), 1);
    const QStringList audit = lines.filter("  AUDIT     V");
    // A line takes 25 names, so 30 entries give one line of 25 and one of 5, and the second
    // repeats the keyword.
    ASSERT_EQ(audit.size(), 2);
    EXPECT_TRUE(audit[0].startsWith("  AUDIT     V001  V002"));
    EXPECT_TRUE(audit[0].endsWith("V025"));
    EXPECT_EQ(audit[1], "  AUDIT     V026  V027  V028  V029  V030");

    job = upperAirSurfaceJob();
    job.surface.audit[0] = "CLHT";
    // Entry 1 stays empty between the two. The audit list closes such a gap, so CLHT and PRCP end
    // up side by side on one line.
    job.surface.audit[2] = "PRCP";
    // Without a version, the METHOD lines for CCVR and TEMP are left out.
    job.jobid.Frunmodel.clear();
    QString error;
    const QStringList noVersion = *metInputLines(job, requestFor(job, {}), error);
    EXPECT_TRUE(noVersion.contains("  AUDIT     CLHT  PRCP"));
    EXPECT_TRUE(noVersion.filter("METHOD    CCVR").isEmpty());
    EXPECT_TRUE(noVersion.filter("METHOD    TEMP").isEmpty());
    // Three blanks remain after SITEA: the two in front of the model and the one after it, with
    // the empty model between them.
    EXPECT_EQ(noVersion[0], "**Met Control for SITEA   Created by Brevolan on: 24/05/17");
}

TEST(AermetInputWriter, ReadRecordsOverTwentyVariablesTakeTwoLines)
{
    AermetJob job = onsiteJob();
    // One more than the 20 names a READ line holds, in record 3 (index 2), so exactly one name
    // spills onto a second line.
    for (int i = 0; i < 21; ++i) {
        job.onsite.readVars[2][i] = QString("TT%1").arg(i + 1, 2, 10, QChar('0'));
    }
    job.onsite.formats[2] = "(21F5.1)";
    const QStringList reads = linesOf(job).filter("  READ      3");
    ASSERT_EQ(reads.size(), 2);
    EXPECT_TRUE(reads[0].endsWith("  TT19  TT20"));
    // The second line is padded to 20 places. One is used, and the other 19 leave two blanks each:
    // 19 x 2 = 38.
    EXPECT_EQ(reads[1], "  READ      3  TT21" + QString(38, ' '));
}

TEST(AermetInputWriter, DatesAreNormalisedInTheRecord)
{
    // AERMET takes four-digit years only, in every pathway and stage.
    AermetJob written = upperAirSurfaceJob();
    QString error;
    const QStringList stages = *metInputLines(written, requestFor(written, {}), error);
    // The long years are expected in the job as well as in the lines: metInputLines takes the
    // record by reference and changes it.
    EXPECT_EQ(written.upperair.start, "2010/01/01");
    EXPECT_EQ(written.upperair.end, "2010/01/02");
    // The same period appears under four pathway or stage headings, and each of them has to show
    // the widened years.
    EXPECT_EQ(stages.filter("  XDATES    2010/01/01  TO  2010/01/02").size(), 4);
    // Two digits and a slash right after the blanks match 10/01/01 but not 2010/01/01, so this
    // finds any date that was left short.
    EXPECT_TRUE(stages.filter(QRegularExpression("XDATES +\\d\\d/")).isEmpty());

    AermetJob single = progJob();
    const QStringList lines = *metInputLines(single, requestFor(single, {}), error);
    // The fixture's onsite and metprep dates lie in different centuries, so both directions of the
    // widening are covered in one job.
    EXPECT_EQ(single.onsite.start, "1998/07/01");
    EXPECT_EQ(single.metprep.start, "2010/01/01");
    EXPECT_TRUE(lines.contains("  XDATES    1998/07/01  TO  1998/12/31"));
    // A single-step job has no separate merge stage. The anchors make this look for the pathway
    // line itself, not for text that contains the word.
    EXPECT_TRUE(lines.filter(QRegularExpression("^MERGE$")).isEmpty());
    EXPECT_TRUE(lines.contains("PROG"));
}

TEST(AermetInputWriter, FullYearOf)
{
    struct Case
    {
        const char* date;
        const char* widened;
    };
    // The split lies between 50 and 51: 50 becomes 2050 and 51 becomes 1951. A year that already
    // has four digits comes back unchanged, so widening the same date twice does no harm. That
    // matters because the record keeps the widened date and may be written again.
    const Case kCases[] = {
        {"98/07/01", "1998/07/01"}, {"10/01/01", "2010/01/01"}, {"50/01/01", "2050/01/01"},
        {"51/01/01", "1951/01/01"}, {"2010/01/01", "2010/01/01"},
        // Two-digit years 19 and 20 are years of this century like any other.
        {"19/01/01", "2019/01/01"}, {"20/03/31", "2020/03/31"}, {"01/06/30", "2001/06/30"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(FullYearOf(c.date), c.widened) << c.date;
    }
}

TEST(AermetInputWriter, FileNamesWithABlankAreQuotedAndReadBackWhole)
{
    // AERMET splits an unquoted field at a blank; a name without one stays as it was.
    struct Case
    {
        // Returns a reference so that one function serves both ends: it sets the name in the job
        // to be written and fetches it from the job that was read.
        std::function<QString&(AermetJob&)> name;
        const char* line; // written with "my data/x.dat" as the name
    };
    // The DATA lines end in two blanks because the format follows the name there; with them, the
    // check also covers where the name field stops.
    const Case kCases[] = {
        {[](AermetJob& j) -> QString& { return j.jobpath.report; }, "  REPORT    \"my data/x.dat\""},
        {[](AermetJob& j) -> QString& { return j.jobpath.messages; }, "  MESSAGES  \"my data/x.dat\""},
        {[](AermetJob& j) -> QString& { return j.upperair.afile; }, "  DATA      \"my data/x.dat\"  "},
        {[](AermetJob& j) -> QString& { return j.upperair.extract; }, "  EXTRACT   \"my data/x.dat\""},
        {[](AermetJob& j) -> QString& { return j.surface.afile; }, "  DATA      \"my data/x.dat\"  "},
        {[](AermetJob& j) -> QString& { return j.surface.qaout; }, "  QAOUT     \"my data/x.dat\""},
        {[](AermetJob& j) -> QString& { return j.metprep.output; }, "  OUTPUT    \"my data/x.dat\""},
        {[](AermetJob& j) -> QString& { return j.metprep.profile; }, "  PROFILE   \"my data/x.dat\""},
        {[](AermetJob& j) -> QString& { return j.metprep.aersurf2; }, "  AERSURF2   \"my data/x.dat\""},
    };
    struct Name
    {
        // The three forms of one name: as held in the record, as it stands in the file, and as the
        // reader returns it. Stored and read back have to be equal, and only the middle one may
        // have quotes.
        const char* stored;
        const char* field;
        const char* readBack;
    };
    // Names keep their case: on Linux another case names another file.
    const Name kNames[] = {{"my data/x.dat", "\"my data/x.dat\"", "my data/x.dat"},
                           {"data/x.dat", "data/x.dat", "data/x.dat"}};
    TestEnvironment env;
    const QString path = env.filePath("blank.inp");
    for (const Case& c : kCases) {
        for (const Name& name : kNames) {
            // Puts the expected form of the name into the case's line. For data/x.dat the quotes
            // go away with the replaced text, which checks that a name without a blank is not
            // quoted.
            const QString line = QString(c.line).replace("\"my data/x.dat\"", name.field);
            SCOPED_TRACE(line.toStdString());
            AermetJob job = upperAirSurfaceJob();
            c.name(job) = name.stored;
            ASSERT_TRUE(WriteMetInput(job, requestFor(job, path)).written);
            const QString written = QString::fromLatin1(readAll(path));
            // The leading line end ties the match to the start of a line.
            EXPECT_TRUE(written.contains("\r\n" + line)) << written.toStdString();
            AermetJob read; // read as it stands, without the window's derived names
            read.ClearJob();
            ASSERT_TRUE(ReadMetInput(read, "blank.inp", env.path(), job.jobid.Frunmodel).ok);
            EXPECT_EQ(c.name(read).toStdString(), name.readBack);
        }
    }
}

TEST(AermetInputWriter, OnsiteRangesNameAMultiLevelVariableByItsLetters)
{
    // AERMET refuses "RANGE TT01": a variable measured at every height takes one range.
    AermetJob job = onsiteJob();
    // DT01 keeps its number because it stands for one height difference, while TT and WS are
    // measured at each height and lose theirs.
    job.onsite.range[2] = {"DT01", "-2", "5", true, "9"};
    job.onsite.range[3] = {"WS03", "0", "50", true, "999"};
    // The same name in the surface data is the counter-case: there TT01 has to be written in full.
    job.surface.range[1] = {"TT01", "-30", "35", true, "99"};
    const QStringList lines = linesOf(job);
    // Splits the output at the ONSITE line, so that the same filter can tell onsite ranges from
    // those written before it.
    const qsizetype onsite = lines.indexOf("ONSITE");
    // This part runs to the end of the file, and the comparison is with the full list, so a stray
    // RANGE line further down would fail it too.
    EXPECT_EQ(lines.mid(onsite).filter("  RANGE     "),
              QStringList({"  RANGE     TT  -30  <  35  99", "  RANGE     DT01  -2  <  5  9",
                           "  RANGE     WS  0  <  50  999"}));
    EXPECT_TRUE(lines.mid(0, onsite).contains("  RANGE     TT01  -30  <  35  99")); // not onsite
}
