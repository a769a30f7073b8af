#include "met/aermetjob.h"
#include "testenvironment.h"

#include <QDir>

#include <gtest/gtest.h>

// A cleared job has no dates: a date never entered stays empty.
TEST(AermetJob, ClearJobSetsNoDatesAndKeepsTheWindowSettings)
{
    AermetJob job;
    EXPECT_EQ(job.upperair.start, "");
    job.onsiteKind = "prog";
    job.singleStepMode = true;
    job.onsite.heightCount = 3;
    job.upperair.siteid = "14735";
    job.upperair.modify = true;
    job.surface.range[4] = {"TMPD", "-300", "350", true, "999"};
    job.metprep.sitechar2[11][11].albedo = "0.2";
    job.onsite.readVars[19][39] = "TT01";
    job.jobpath.chkSyntax = true;
    job.metprep.start = "2010/01/01";
    job.inputFiles = QStringList{"EX01_S1.INP", "EX01_S2.INP"};
    job.keepsItsNames = true;

    job.ClearJob();

    for (const QString& date : {job.upperair.start, job.upperair.end, job.surface.start,
                                job.surface.end, job.onsite.start, job.onsite.end,
                                job.metprep.start, job.metprep.end}) {
        EXPECT_EQ(date, "");
    }
    EXPECT_TRUE(job.inputFiles.isEmpty());
    EXPECT_FALSE(job.keepsItsNames);
    EXPECT_EQ(job.upperair.siteid, "");
    EXPECT_FALSE(job.upperair.modify);
    EXPECT_FALSE(job.surface.range[4].strict);
    EXPECT_EQ(job.surface.range[4].variable, "");
    EXPECT_EQ(job.metprep.sitechar2[11][11].albedo, "");
    EXPECT_EQ(job.onsite.readVars[19][39], "");
    EXPECT_FALSE(job.jobpath.chkSyntax);
    EXPECT_EQ(job.onsiteKind, "prog");
    EXPECT_TRUE(job.singleStepMode);
    EXPECT_EQ(job.onsite.heightCount, 3);
}

TEST(AermetJob, RunFileForms)
{
    struct Case
    {
        const char* typed;
        const char* onPage;     // the job set-up page's form when the box is left
        const char* normalized; // the window's form on reload
        const char* stem;       // companion files
    };
    const Case kCases[] = {
        {"site1.inp", "mruns\\site1.inp", "site1.inp", "site1"},
        {"  run1  ", "mruns\\run1.inp", "run1.inp", "run1"},
        {"a\\b\\run2.dat", "mruns\\run2.inp", "run2.inp", "run2"},
        {"C:\\data\\site1.txt", "mruns\\site1.inp", "site1.inp", "site1"},
        {"site1", "mruns\\site1.inp", "site1.inp", "site1"},
        {"mruns\\site1.inp", "mruns\\site1.inp", "site1.inp", "site1"},
        {"   ", "   ", ".inp", ""},
        {"", "", ".inp", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(typedRunFile(c.typed), c.onPage);
        EXPECT_EQ(normalizedRunFile(c.typed), c.normalized);
        EXPECT_EQ(jobStem(c.typed), c.stem);
    }
    EXPECT_EQ(jobFilePath("/p", "mruns\\site1.inp", ".sav"), "/p/mruns/site1.sav");
    EXPECT_EQ(jobFilePath("/p", "site1"), "/p/mruns/site1.inp");

    // One input file a job name: a file brought in as "EX01_S1.INP" is the job's input file.
    TestEnvironment env;
    writeFixture(env.filePath("mruns/EX01_S1.INP"), "x");
    EXPECT_EQ(jobFilePath(env.path(), "EX01_S1.INP"), env.filePath("mruns/EX01_S1.INP"));
    EXPECT_EQ(jobFilePath(env.path(), "ex01_s1.inp"), env.filePath("mruns/EX01_S1.INP"));
    EXPECT_EQ(jobFilePath(env.path(), "EX01_S1.INP", ".inx"), env.filePath("mruns/EX01_S1.inx"));
    EXPECT_EQ(jobFilePath(env.path(), "EX01_S2.INP"), env.filePath("mruns/EX01_S2.inp"));
}

TEST(AermetJob, DerivedNamesFollowTheRunFile)
{
    AermetJob job;
    job.jobpath.chkSyntax = true;
    job.jobid.Frunfile = "site1.inp";
    deriveFileNames(job);
    // What AERMET writes of the job stays with the job, in mruns.
    EXPECT_EQ(job.jobpath.report, "mruns/site1.rpt");
    EXPECT_EQ(job.jobpath.messages, "mruns/site1.msg");
    EXPECT_EQ(job.surface.extract, "mruns/site1-sfx.out");
    EXPECT_EQ(job.surface.qaout, "mruns/site1-sfq.out");
    EXPECT_EQ(job.upperair.extract, "mruns/site1-uax.out");
    EXPECT_EQ(job.upperair.qaout, "mruns/site1-uaq.out");
    EXPECT_EQ(job.onsite.qaout, "mruns/site1-onq.out");
    EXPECT_EQ(job.merge.output, "mruns/site1-mrg.out");
    EXPECT_EQ(job.metprep.data, "mruns/site1-mrg.out");
    // The model files go where the run's meteorology page takes them from.
    EXPECT_EQ(job.metprep.output, "met/site1.sfc");
    EXPECT_EQ(job.metprep.profile, "met/site1.pfl");
    EXPECT_EQ(modelFilePath("/p", "mruns\\site1.txt", ".pfl"), "/p/met/site1.pfl");
    EXPECT_FALSE(job.jobpath.chkSyntax);

    job.jobid.Frunfile = ".inp";
    deriveFileNames(job);
    EXPECT_EQ(job.jobpath.report, "mruns/.rpt");
    EXPECT_EQ(job.surface.extract, "mruns/-sfx.out");
}

TEST(AermetJob, DatesAndListSlots)
{
    EXPECT_EQ(metDateOf("10/01/01"), QDate(2010, 1, 1));
    EXPECT_EQ(metDateOf("50/12/31"), QDate(2050, 12, 31));
    EXPECT_EQ(metDateOf("51/01/01"), QDate(1951, 1, 1));
    EXPECT_FALSE(metDateOf("70/01/01").isValid()); // "no date" in job files written before
    EXPECT_EQ(metDateOf("1998/07/01"), QDate(1998, 7, 1));
    EXPECT_EQ(metDateOf("10-12-31"), QDate(2010, 12, 31));
    EXPECT_FALSE(metDateOf("").isValid());
    EXPECT_FALSE(metDateOf("10/13/01").isValid());
    EXPECT_EQ(metDateText(QDate(2001, 6, 30)), "01/06/30");

    MetList list;
    EXPECT_EQ(FirstFreeSlot(list), 1);
    list[0] = "TMPD";
    list[2] = "WSPD";
    EXPECT_EQ(FirstFreeSlot(list), 2);
    list.fill("X");
    EXPECT_EQ(FirstFreeSlot(list), 0);

    RangeList ranges;
    ranges[0].variable = "TMPD";
    EXPECT_EQ(FirstFreeRange(ranges), 1);
    for (AermetRange& range : ranges) {
        range.variable = "X";
    }
    EXPECT_EQ(FirstFreeRange(ranges), 0);

    EXPECT_TRUE(isPlainVersion("A22112"));
    EXPECT_FALSE(isPlainVersion("../A22112"));
    EXPECT_FALSE(isPlainVersion(""));
}

// Each data picker offers the files of every format its page offers, named as EPA names
// them ("14735-88.UA", "S1473588.144"), and all files.
// A job file may hold a date no calendar has, or a period backwards: the job is not saved or
// written with it, and the message names the page and field.
TEST(AermetJob, DatesThatNameNoDayOrRunBackwardsAreRefused)
{
    struct Case
    {
        const char* start;
        const char* end;
        const char* refusal;
    };
    const Case kCases[] = {
        {"88/02/30", "", "Upper Air Data, From: '88/02/30' is not a date"},
        {"88/02/01", "1988/13/01", "Upper Air Data, To: '1988/13/01' is not a date"},
        {"88/02/01", "88/01/31", "Upper Air Data, To: the period ends (1988/01/31) before it starts (1988/02/01)"},
        {"88/02/01", "88/02/01", ""},
        {"70/01/01", "88/02/01", ""}, // no date
        {"", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.refusal);
        AermetJob job;
        job.ClearJob();
        job.jobid.Frunfile = "site1.inp";
        job.upperair.start = c.start;
        job.upperair.end = c.end;
        EXPECT_EQ(jobValueProblem(job), QString(c.refusal).isEmpty() ? QString() : "AERMET job site1.inp, " + QString(c.refusal));
    }
}

TEST(AermetJob, DataPickersOfferEveryFormatsFiles)
{
    struct Case
    {
        const QVector<DataFormat>& formats;
        const char* format;
        const char* file;
    };
    const Case kCases[] = {
        {upperAirFormats(), "6201FB", "14735-88.UA"}, {upperAirFormats(), "FSL", "ua14735.fsl"},
        {surfaceFormats(), "CD144", "S1473588.144"},  {surfaceFormats(), "ISHD", "sf14735.ish"},
        {surfaceFormats(), "SAMSON", "14735.SAM"},    {surfaceFormats(), "SCRAM", "14735-88.scr"},
        {onsiteFormats(), "Onsite or PROG", "os14735.dat"}, {aersurfaceFormats(), "AERSURFACE", "aersurf2.out"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(formatNames(c.formats).contains(c.format));
        const QStringList entries = dataFileFilter("Files", c.formats).split(";;");
        EXPECT_EQ(entries.last(), "All files (*)");
        const QString every = entries.first().section('(', 1).chopped(1);
        EXPECT_TRUE(QDir::match(every.split(' '), c.file)) << entries.first().toStdString();
        const QStringList own = entries.filter(QString(c.format) + " (");
        if (c.formats.size() > 1) {
            ASSERT_EQ(own.size(), 1);
            EXPECT_TRUE(QDir::match(own.first().section('(', 1).chopped(1).split(' '), c.file));
        }
    }
    EXPECT_EQ(formatNames(surfaceFormats()),
              QStringList({"ISHD", "HUSWO", "3280FB", "3280VB", "SAMSON", "CD144", "SCRAM"}));
    EXPECT_EQ(formatNames(upperAirFormats()), QStringList({"6201FB", "6201VB", "FSL"}));
}
