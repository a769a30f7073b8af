#include "met/aermetstatuspage_core.h"

#include "met/aermetjob.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

template <typename Pathway>
void fillStation(Pathway& pathway)
{
    pathway.afile = "DATA.DAT";
    pathway.aformat = "ISHD";
    pathway.siteid = "14735";
    pathway.latitude = "42N";
    pathway.longitude = "73W";
    pathway.tadjust = "5";
    pathway.elevation = "85";
    pathway.start = "10/01/01";
    pathway.end = "10/12/31";
}

// A job whose set-up is complete, without onsite data.
AermetJob completeJob()
{
    AermetJob job;
    job.ClearJob();
    job.jobid.Frunfile = "site.inp";
    deriveFileNames(job);
    job.metprep.sector[0].start = "0";
    job.metprep.start = "10/01/01";
    fillStation(job.upperair);
    fillStation(job.surface);
    return job;
}

} // namespace

TEST(AermetStatusPageCore, UntouchedJob)
{
    TestEnvironment env;
    AermetJob job;
    job.ClearJob();
    job.jobid.Frunfile = ".inp";
    deriveFileNames(job);
    const MetStageStatus status = stageStatus(job, env.path());
    EXPECT_EQ(status.statusTexts, QStringList({"Incomplete", "Incomplete", "Incomplete", "Complete",
                                               "Can Not Extract Data", "Can Not Merge Data",
                                               "Can Not prepare AERMOD Files"}));
    EXPECT_EQ(status.commentTexts[0], " ; Sectors not defined; Dates not specified");
    EXPECT_EQ(status.commentTexts[1],
              " Specify the Upper Air Data file & format; Location not defined; Dates not specified");
    EXPECT_EQ(status.commentTexts[3], " ");
    EXPECT_EQ(status.commentTexts[4], "Fill in the missing data");
    EXPECT_EQ(status.commentTexts[5], "Perform the Retrieval Procedure");
    EXPECT_EQ(status.commentTexts[6], "Perform the Merge Procedure");
}

TEST(AermetStatusPageCore, SetupConditions)
{
    TestEnvironment env;
    AermetJob job = completeJob();
    EXPECT_EQ(stageStatus(job, env.path()).statusTexts.mid(0, 4),
              QStringList({"Complete", "Complete", "Complete", "Complete"}));

    job.onsite.afile = "TOWER.DAT";
    job.upperair.end = "70/01/01"; // no date in job files written before
    job.metprep.end.clear(); // either METPREP date is enough
    job.metprep.sector[0].start.clear();
    job.metprep.aersurf = "AS.OUT";
    job.onsite.start.clear(); // a date never entered
    job.upperair.elevation.clear(); // AERMET needs the upper-air station's elevation
    job.surface.elevation.clear();
    const MetStageStatus status = stageStatus(job, env.path());
    EXPECT_EQ(status.statusTexts.mid(0, 4), QStringList({"Complete", "Incomplete", "Complete", "Incomplete"}));
    EXPECT_EQ(status.commentTexts[1], " ; Location not defined; Dates not specified");
    EXPECT_EQ(status.commentTexts[3], " ; Location not defined; Dates not specified");
    job.metprep.start.clear();
    EXPECT_EQ(stageStatus(job, env.path()).commentTexts[0], " ; Dates not specified");
}

TEST(AermetStatusPageCore, StagesFromTheFilesTheyLeave)
{
    TestEnvironment env;
    const QString project = env.path();
    QDir(project).mkpath("mruns");
    AermetJob job = completeJob();
    job.upperair.afile.clear();
    writeFixture(project + "/mruns/site-sfx.out", "x");
    writeFixture(project + "/mruns/site-uax.out", "x");
    MetStageStatus status = stageStatus(job, project);
    EXPECT_EQ(status.statusTexts[4], "Can Not Extract Data");
    EXPECT_EQ(status.statusTexts[5], "Can Merge Data");
    EXPECT_EQ(status.commentTexts[5], "Run the Merge from the Submit Procedure");

    job = completeJob();
    writeFixture(project + "/mruns/site.inp", "x");
    status = stageStatus(job, project);
    EXPECT_EQ(status.statusTexts[4], "Can Extract Data");
    EXPECT_EQ(status.commentTexts[4], "Extracted Files Exist. To rerun use the Submit Procedure");

    // A job run before its outputs went to mruns left them in the project folder.
    writeFixture(project + "/site-mrg.out", "x");
    writeFixture(project + "/met/site.sfc", "x");
    status = stageStatus(job, project);
    EXPECT_EQ(status.commentTexts[5], "Merged file exists. To rerun use the Submit Procedure");
    EXPECT_EQ(status.statusTexts[6], "Can Prepare Model Files");
    EXPECT_EQ(status.commentTexts[6], "Model Files exist. To rerun use the Submit Procedure");

    EXPECT_EQ(statusRowHeight(400), 43);
    EXPECT_EQ(statusFontSize(400), 8);
    EXPECT_EQ(statusFontSize(926), 15);
}

TEST(AermetStatusPageCore, OneStepLeavesNoMergedFile)
{
    TestEnvironment env;
    const QString project = env.path();
    QDir(project).mkpath("mruns");
    AermetJob job = completeJob();
    job.singleStepMode = true;
    MetStageStatus status = stageStatus(job, project);
    EXPECT_EQ(status.statusTexts.mid(5), QStringList({"Merged with Model Files", "Can Not prepare AERMOD Files"}));
    EXPECT_EQ(status.commentTexts[6], "Fill in the missing data");

    writeFixture(project + "/mruns/site.inp", "x");
    status = stageStatus(job, project);
    EXPECT_EQ(status.statusTexts[6], "Can Prepare Model Files");
    EXPECT_EQ(status.commentTexts[6], "Run the AERMOD Files from the Submit Procedure");
    // Jobs written before the model files went to met left them in the project folder.
    writeFixture(project + "/site.sfc", "x");
    EXPECT_EQ(stageStatus(job, project).commentTexts[6], "Model Files exist. To rerun use the Submit Procedure");
    QFile::remove(project + "/site.sfc");
    writeFixture(project + "/met/site.sfc", "x");
    EXPECT_EQ(stageStatus(job, project).commentTexts[6], "Model Files exist. To rerun use the Submit Procedure");
}
