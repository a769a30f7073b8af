// The AERMET job file and its sector files: golden bytes, save and retrieve round trips,
// and damaged files.

#include "met/aermetjobfile.h"

#include "met/aermetjob.h"
#include "metjobfixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A job as the pages leave it: values with blanks, an ASOS station, both sector sets.
AermetJob savedJob()
{
    AermetJob job = onsiteJob();
    job.jobid.Flocation = "Power plant 2";
    job.upperair.afile = "/data/upper air/ua 2010.ua";
    job.surface.modify = "ASOS";
    job.surface.asos1min = "AM14735.DAT";
    job.upperair.start = "10/01/01";
    job.upperair.end = "10/12/31";
    job.metprep.aersurf2.clear();
    job.metprep.numsect2 = "1";
    job.metprep.sector2[0] = {"0", "360"};
    job.metprep.sitechar2[0][0] = {"0.18", "0.6", "0.2"};
    return job;
}

struct Project
{
    TestEnvironment env;
    QString dir = env.path();
    Project() { QDir(dir).mkpath("mruns"); }
    QString file(const QString& name) const { return dir + "/mruns/" + name; }
};

// Retrieve Data as the window runs it: the job file, then the sector files of the run file.
AermetJob retrieved(const Project& project, const QString& name, QString* message = nullptr)
{
    AermetJob job;
    EXPECT_EQ(retrieveJobFile(project.file(name), job), "");
    job.jobid.Frunfile = normalizedRunFile(job.jobid.Frunfile);
    const QString loaded = loadSectorFiles(job, project.dir);
    if (message) {
        *message = loaded;
    }
    return job;
}

} // namespace

TEST(AermetJobFile, GoldenFilesAndRoundTrip)
{
    Project project;
    AermetJob job = savedJob();
    ASSERT_EQ(saveJobFiles(job, project.dir), "");
    EXPECT_EQ(jobFileLines(job)[61], " uaelevation= 93");
    EXPECT_EQ(jobFileLines(job)[62], "lists");
    expectGolden(readAll(project.file("site1.sav")), "site1.sav");
    expectGolden(readAll(project.file("site1_sec1.sav")), "site1_sec1.sav");
    expectGolden(readAll(project.file("site1_sec2.sav")), "site1_sec2.sav");

    const AermetJob back = retrieved(project, "site1.sav");
    EXPECT_EQ(back.jobid.Flocation, "Power plant 2");
    EXPECT_EQ(back.upperair.afile, "/data/upper air/ua 2010.ua");
    EXPECT_TRUE(back.upperair.modify);
    EXPECT_EQ(back.upperair.elevation, "93");
    EXPECT_EQ(back.surface.modify, "ASOS");
    EXPECT_EQ(back.onsite.nomiss[0], "WD01");
    EXPECT_EQ(back.metprep.method[6], "SUB_TT");
    EXPECT_EQ(back.metprep.sector[1].end, "360");
    EXPECT_EQ(back.metprep.sitechar[3][1].albedo, "0.13");
    EXPECT_EQ(back.metprep.sitechar2[0][0].roughness, "0.2");
    // The whole job is saved: its lists come back, so a saved job opens as it was saved.
    EXPECT_EQ(back.upperair.audit, job.upperair.audit);
    EXPECT_EQ(back.upperair.range, job.upperair.range);
    EXPECT_EQ(back.surface.range, job.surface.range);
    EXPECT_EQ(back.onsite.audit, job.onsite.audit);
    EXPECT_EQ(back.onsite.nomiss, job.onsite.nomiss);
    EXPECT_EQ(back.onsite.range, job.onsite.range);
    EXPECT_EQ(back.onsite.heights, job.onsite.heights);
    EXPECT_EQ(back.onsite.deltaTempUpper, job.onsite.deltaTempUpper);
    EXPECT_EQ(back.onsite.formats, job.onsite.formats);
    EXPECT_EQ(back.onsite.readVars, job.onsite.readVars);

    AermetJob again = back;
    ASSERT_EQ(saveJobFiles(again, project.dir), "");
    expectGolden(readAll(project.file("site1.sav")), "site1.sav");
}

TEST(AermetJobFile, EveryKindOfJobKeepsItsBytesThroughARoundTrip)
{
    struct Case
    {
        const char* stem;
        AermetJob job;
    };
    const Case kCases[] = {
        {"upperair_ishd", upperAirSurfaceJob()},
        {"asos", asosJob()},
        {"onsite_heights", onsiteJob()},
        {"prog_singlestep", progJob()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stem);
        Project project;
        AermetJob job = c.job;
        // Dates as the date edits leave them: the file is read back with '/'.
        job.upperair.start = "10/01/01";
        job.upperair.end = "10/12/31";
        ASSERT_EQ(saveJobFiles(job, project.dir), "");
        QMap<QString, QByteArray> written;
        for (const QString suffix : {".sav", "_sec1.sav", "_sec2.sav"}) {
            const QString golden = c.stem + suffix;
            if (QFileInfo::exists(project.file("site1" + suffix))) {
                written[suffix] = readAll(project.file("site1" + suffix));
                expectGolden(written[suffix], golden);
            } else {
                EXPECT_FALSE(QFileInfo::exists(goldenPath(golden))) << golden.toStdString();
            }
        }
        AermetJob again = retrieved(project, "site1.sav");
        ASSERT_EQ(saveJobFiles(again, project.dir), "");
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            EXPECT_EQ(readAll(project.file("site1" + it.key())).toStdString(), it.value().toStdString())
                << it.key().toStdString();
        }
    }
}

TEST(AermetJobFile, OlderKeysAndMisplacedSections)
{
    Project project;
    AermetJob job = savedJob();
    QStringList lines = jobFileLines(job);
    lines[25] = " asos= ASOS";
    lines[13] = " start= 10-01-01";
    lines[26] = " start= 70/01/01"; // the old "no date"
    lines[28] = "onsite moved";
    lines = lines.mid(0, 61); // files written before the upper-air station elevation and the lists
    writeFixture(project.file("old.sav"), lines.join("\r\n").toLatin1() + "\r\n");
    AermetJob back;
    ASSERT_EQ(retrieveJobFile(project.file("old.sav"), back), "");
    EXPECT_EQ(back.surface.modify, "ASOS");
    EXPECT_EQ(back.upperair.start, "10/01/01");
    EXPECT_EQ(back.upperair.elevation, "");
    EXPECT_EQ(back.upperair.siteid, "14735");
    EXPECT_EQ(back.onsite.afile, "");
    EXPECT_EQ(back.onsite.start, "");
    EXPECT_EQ(back.surface.start, "");
    EXPECT_EQ(back.surface.end, "10/01/02");
    EXPECT_EQ(back.upperair.audit[0], "");
    EXPECT_EQ(back.metprep.freqsect, "SEASONAL");

    writeFixture(project.file("short.sav"), "jobid\r\n Frunfile= x.inp\r\n");
    EXPECT_EQ(retrieveJobFile(project.file("short.sav"), back), "the file holds 2 of its 61 lines");
}

TEST(AermetJobFile, SectorFilesOfARunFileWithoutExtension)
{
    Project project;
    AermetJob job = savedJob();
    job.jobid.Frunfile = "site2";
    ASSERT_EQ(saveJobFiles(job, project.dir), "");
    EXPECT_TRUE(QFileInfo::exists(project.file("site2.sav")));
    EXPECT_TRUE(QFileInfo::exists(project.file("site2_sec1.sav")));
    const AermetJob back = retrieved(project, "site2.sav");
    EXPECT_EQ(back.metprep.sector[0].end, "180");
}

TEST(AermetJobFile, SectorSetsWithoutCountsOrFrequency)
{
    Project project;
    writeFixture(project.file("site1_sec2.sav"), "stale\r\n");
    AermetJob job = savedJob();
    job.metprep.numsect2.clear();
    job.metprep.freqsect = "";
    ASSERT_EQ(saveJobFiles(job, project.dir), "");
    EXPECT_EQ(readAll(project.file("site1_sec2.sav")), "stale\r\n");
    // Written with 12 periods, not read back without a frequency.
    EXPECT_EQ(readAll(project.file("site1_sec1.sav")).count('\n'), 2 + 2 + 12 * 2);
    const AermetJob back = retrieved(project, "site1.sav");
    EXPECT_EQ(back.metprep.sector[0].start, "");
}

TEST(AermetJobFile, DamagedSectorFiles)
{
    struct Case
    {
        const char* name;
        QByteArray set1;
        const char* message;
    };
    const Case kCases[] = {
        {"heading", "Sector2\r\n", "Incorrect Grid File."},
        {"characteristics heading", "Sector1\r\n1 0 180\r\n2 180 360\r\nChars\r\n",
         "Incorrect Grid File."},
        {"sector 13", "Sector1\r\n13 0 180\r\n2 180 360\r\n", "Incorrect Grid File."},
        {"period 0", "Sector1\r\n1 0 180\r\n2 180 360\r\nChar1\r\n0 1 0.1 0.5 0.1\r\n",
         "Incorrect Grid File."},
        {"not a number", "Sector1\r\nA 0 180\r\n", "Error retrieving data 'A' is not a valid integer value"},
        {"short", "Sector1\r\n1 0 180\r\n",
         "Error retrieving data the sector file holds fewer lines than its counts"},
        {"ends after heading", "Sector1\r\n", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Project project;
        AermetJob job = savedJob();
        ASSERT_EQ(saveJobFiles(job, project.dir), "");
        writeFixture(project.file("site1_sec1.sav"), c.set1);
        QString message;
        const AermetJob back = retrieved(project, "site1.sav", &message);
        // The message names the damaged file, which the user did not choose.
        EXPECT_EQ(message, *c.message ? c.message + QString("\n") + project.file("site1_sec1.sav") : "");
        EXPECT_EQ(back.metprep.sector2[0].end, ""); // set 2 is not read after set 1 stopped
        EXPECT_EQ(back.jobid.Flocation, "Power plant 2");
    }
}
