#include "met/aermetjobinput.h"

#include "met/aermetinputchooser_core.h"
#include "met/aermetinputreader.h"
#include "met/aermetinputwriter.h"
#include "met/aermetjob.h"
#include "metjobfixture.h"
#include "smalldisk.h"
#include "testenvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

MetInputRequest request()
{
    return {{}, "A24142", "Albany", "A24142", kHeaderDay, {}};
}

QStringList linesOf(const QString& path)
{
    QStringList lines = QString::fromLatin1(readAll(path)).split("\r\n");
    lines.removeLast();
    return lines;
}

} // namespace

// A two-stage job of others changed on the pages is written as its two stage files again:
// stage 1 extracts, stage 2 reads stage 1's QAOUT files, each naming its own report; the
// user's files are kept once as ".bak".
TEST(AermetJobInput, ATwoStageJobIsWrittenAsItsStages)
{
    TestEnvironment env;
    const QString project = env.filePath("project");
    ASSERT_TRUE(copyMetData(project + "/mruns"));
    AermetJob job;
    ASSERT_TRUE(readJobInputs(job, project + "/mruns", {"stage1.inp", "stage2.inp"}).ok);
    EXPECT_EQ(jobInputPaths(job, project), QStringList({project + "/mruns/stage1.inp", project + "/mruns/stage2.inp"}));
    const QByteArray first = readAll(project + "/mruns/stage1.inp");
    const QByteArray second = readAll(project + "/mruns/stage2.inp");
    job.singleStepMode = true;
    job.metprep.start = "2010/01/01"; // as the date boxes give them
    job.metprep.end = "2010/01/01";

    ASSERT_TRUE(writeJobInputs(job, request(), project).written);
    EXPECT_EQ(readAll(project + "/mruns/stage1.bak"), first);
    EXPECT_EQ(readAll(project + "/mruns/stage2.bak"), second);
    const QStringList stage1 = linesOf(project + "/mruns/stage1.inp");
    const QStringList stage2 = linesOf(project + "/mruns/stage2.inp");
    EXPECT_EQ(stage1.first(), "** Written by Brevolan from the job's pages on: 24/05/17");
    EXPECT_EQ(stage1.mid(1, 3), QStringList({"JOB", "  REPORT    Stage1.rpt", "  MESSAGES  Stage1.msg"}));
    EXPECT_TRUE(stage1.contains("  DATA      ua14735.fsl  FSL"));
    EXPECT_TRUE(stage1.contains("  EXTRACT   SFEXOUT.DAT"));
    EXPECT_FALSE(stage1.contains("METPREP"));
    EXPECT_EQ(stage2.mid(1, 3), QStringList({"JOB", "  REPORT    Stage2.rpt", "  MESSAGES  Stage2.msg"}));
    EXPECT_EQ(stage2.mid(6, 5), QStringList({"UPPERAIR", "  QAOUT     UAQAOUT.DAT", "SURFACE",
                                             "  QAOUT     SFQAOUT.DAT", "METPREP"}));
    EXPECT_TRUE(stage2.contains("  XDATES    2010/01/01  TO  2010/01/01"));
    EXPECT_TRUE(stage2.contains("  OUTPUT    Stage2.sfc"));
    // Still a two-stage job of others: listed and read as one.
    EXPECT_EQ(metJobNamed(project + "/mruns", "stage1.inp")->inputFiles, QStringList({"stage1.inp", "stage2.inp"}));
    AermetJob again;
    ASSERT_TRUE(readJobInputs(again, project + "/mruns", {"stage1.inp", "stage2.inp"}).ok);
    EXPECT_TRUE(again.keepsItsNames);
    EXPECT_EQ(again.metprep.end, "2010/01/01");

    // The user's original is kept once: a later write leaves it.
    job.metprep.end = "2010/01/02";
    ASSERT_TRUE(writeJobInputs(job, request(), project).written);
    EXPECT_EQ(readAll(project + "/mruns/stage1.bak"), first);
    EXPECT_EQ(readAll(project + "/mruns/stage2.bak"), second);
}

// A rewrite that cannot be written whole says so and leaves the user's stage files as they
// were, with no backup taken in their place.
TEST(AermetJobInput, OnAFullDiskTheStageFilesStayAsTheyWere)
{
    TestEnvironment env;
    const QString project = env.filePath("project");
    ASSERT_TRUE(copyMetData(project + "/mruns"));
    AermetJob job;
    ASSERT_TRUE(readJobInputs(job, project + "/mruns", {"stage1.inp", "stage2.inp"}).ok);
    const QByteArray first = readAll(project + "/mruns/stage1.inp");
    const QByteArray second = readAll(project + "/mruns/stage2.inp");
    job.metprep.end = "2010/01/01";
    SmallDisk disk((project + "/mruns").toStdString());
    if (!disk.isReady()) {
        GTEST_SKIP() << disk.skipReason();
    }
    ASSERT_TRUE(disk.fill());

    const MetInputResult refused = writeJobInputs(job, request(), project);
    EXPECT_FALSE(refused.written);
    EXPECT_TRUE(refused.error.contains("No space left on device")) << refused.error.toStdString();
    EXPECT_EQ(readAll(project + "/mruns/stage1.inp"), first);
    EXPECT_EQ(readAll(project + "/mruns/stage2.inp"), second);
    EXPECT_FALSE(QFileInfo::exists(project + "/mruns/stage1.bak"));
    EXPECT_FALSE(QFileInfo::exists(project + "/mruns/stage2.bak"));
}

// A job of this program's own file is written whole, replacing its file without a copy; a
// job that lacks a part is not written and its files stay.
TEST(AermetJobInput, AJobOfThisProgramIsOneFile)
{
    TestEnvironment env;
    const QString project = env.filePath("project");
    QDir().mkpath(project + "/mruns");
    AermetJob job = upperAirSurfaceJob();
    EXPECT_EQ(jobInputPaths(job, project), QStringList({project + "/mruns/site1.inp"}));
    ASSERT_TRUE(writeJobInputs(job, request(), project).written);
    EXPECT_EQ(job.inputFiles, QStringList({"site1.inp"}));
    EXPECT_TRUE(readAll(project + "/mruns/site1.inp").startsWith("**Met Control for Albany  A24142 Created by Brevolan"));
    ASSERT_TRUE(writeJobInputs(job, request(), project).written);
    EXPECT_FALSE(QFileInfo::exists(project + "/mruns/site1.bak"));

    const QByteArray written = readAll(project + "/mruns/site1.inp");
    job.surface.siteid.clear();
    const MetInputResult refused = writeJobInputs(job, request(), project);
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(refused.error, "The surface data lack their station id or start date.");
    EXPECT_EQ(readAll(project + "/mruns/site1.inp"), written);

    // The model files: in met for a job of this program, where the input names them else.
    EXPECT_EQ(jobModelFile(job, project, ".sfc"), project + "/mruns/site1.sfc");
    writeFixture(project + "/met/site1.sfc", "x");
    EXPECT_EQ(jobModelFile(job, project, ".sfc"), project + "/met/site1.sfc");
    job.keepsItsNames = true;
    job.metprep.output = "EX01_MP.SFC";
    EXPECT_EQ(jobModelFile(job, project, ".sfc"), project + "/mruns/EX01_MP.SFC");
}
