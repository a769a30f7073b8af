#include "met/aermetinputchooser_core.h"

#include "met/aermetinputreader.h"
#include "met/aermetjob.h"
#include "met/aermetjobfile.h"

#include "testenvironment.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// EPA's way to run AERMET in two stages: stage 1 extracts and checks the data into its QAOUT
// files, stage 2 reads them and makes the model files.
const QByteArray kStage1 = "JOB\r\n  REPORT S1.RPT\r\nUPPERAIR\r\n  DATA 14735-88.UA 6201FB 1\r\n"
                           "  QAOUT EX01_UA.OQA\r\nSURFACE\r\n  DATA S1473588.144 CD144 1\r\n"
                           "  QAOUT EX01_SF.OQA\r\n";
const QByteArray kStage2 = "JOB\r\n  REPORT S2.RPT\r\nUPPERAIR\r\n  QAOUT ex01_ua.oqa\r\nSURFACE\r\n"
                           "  QAOUT EX01_SF.OQA\r\nMETPREP\r\n  OUTPUT EX01.SFC\r\n";

} // namespace

TEST(AermetInputChooserCore, StageFilesOfATwoStageJob)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        MetStageRole role;
    };
    const Case kCases[] = {
        {"stage 1", kStage1, MetStageRole::Extraction},
        {"stage 2", kStage2, MetStageRole::ModelFiles},
        {"whole job", kStage1 + "METPREP\r\n  OUTPUT A.SFC\r\n", MetStageRole::Whole},
        {"merge stage", "UPPERAIR\r\n  QAOUT A.OQA\r\nMERGE\r\n  OUTPUT A.MRG\r\n", MetStageRole::Other},
        {"model stage of this program", "JOB\r\nMETPREP\r\n  DATA A.MRG\r\n", MetStageRole::Other},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(metStageFileOf(QString::fromLatin1(c.text).split("\r\n")).role, c.role);
    }

    TestEnvironment env;
    const QString first = writeFixture(env.filePath("ex/EX01_S1.INP"), kStage1);
    const QString second = writeFixture(env.filePath("ex/EX01_S2.INP"), kStage2);
    // A stage 2 that reads a file stage 1 does not write is not its partner.
    writeFixture(env.filePath("ex/A_S2.INP"), QByteArray(kStage2).replace("EX01_SF.OQA", "OTHER.OQA"));
    writeFixture(env.filePath("ex/run.inp"), "CO STARTING\r\n");

    const std::optional<MetStagePartner> ofSecond = stagePartnerOf(second);
    ASSERT_TRUE(ofSecond.has_value());
    EXPECT_EQ(ofSecond->path, first);
    EXPECT_EQ(ofSecond->role, MetStageRole::Extraction);
    EXPECT_EQ(stagePartnerQuestion(second, *ofSecond),
              "EX01_S2.INP is stage 2 of a two-stage AERMET job: it reads ex01_ua.oqa, EX01_SF.OQA, which "
              "EX01_S1.INP (stage 1) writes.\nOpen EX01_S1.INP with it, so that the job is whole and runs as "
              "its two stages?");
    const std::optional<MetStagePartner> ofFirst = stagePartnerOf(first);
    ASSERT_TRUE(ofFirst.has_value());
    EXPECT_EQ(ofFirst->path, second);
    EXPECT_EQ(ofFirst->role, MetStageRole::ModelFiles);
    EXPECT_FALSE(stagePartnerOf(env.filePath("ex/run.inp")).has_value());
    QFile::remove(first);
    EXPECT_FALSE(stagePartnerOf(second).has_value());
}

// A job brought in from another folder keeps finding the data beside it; names AERMET finds
// from the project folder, and absolute names, stay.
TEST(AermetInputChooserCore, DataFilesOfAJobFromElsewhereStayFound)
{
    TestEnvironment env;
    writeFixture(env.filePath("ex/14735-88.UA"), "x");
    writeFixture(env.filePath("ex/S1473588.144"), "x");
    writeFixture(env.filePath("project/S1473588.144"), "x");
    AermetJob job;
    job.upperair.afile = "14735-88.UA";
    job.surface.afile = "S1473588.144";
    job.surface.asos1min = "none.dat";
    job.metprep.aersurf = "/data/aersurface.out";
    anchorDataFiles(job, env.filePath("ex"), env.filePath("project"));
    EXPECT_EQ(job.upperair.afile, env.filePath("ex/14735-88.UA"));
    EXPECT_EQ(job.surface.afile, "S1473588.144");
    EXPECT_EQ(job.surface.asos1min, "none.dat");
    EXPECT_EQ(job.metprep.aersurf, "/data/aersurface.out");
}

namespace {

void saveJobNamed(const QString& folder, const QString& runFile, const QString& location)
{
    AermetJob job;
    job.ClearJob();
    job.jobid = {runFile, "A24142", location};
    writeFixture(folder + "/" + jobStem(runFile) + ".sav", jobFileLines(job).join("\r\n").toLatin1() + "\r\n");
}

} // namespace

// One row a job: a two-stage job's two stage files are one job, as are an input file and the
// job file saved of it; the stage files cut from an input file to run it are none, and a job
// saved only as its job file is one.
TEST(AermetInputChooserCore, JobsOfAFolderOneAName)
{
    TestEnvironment env;
    const QString folder = env.filePath("mruns");
    writeFixture(folder + "/EX01_S1.INP", kStage1);
    writeFixture(folder + "/EX01_S2.INP", kStage2);
    writeFixture(folder + "/EX01_S1.inx", kStage1); // cut by Prepare Submission
    writeFixture(folder + "/EX01_S1.bak", kStage1);
    writeFixture(folder + "/b.INP", "**Met Control for SiteA  A22112 Created by Brevolan on: 24/05/17\r\nJOB\r\n");
    writeFixture(folder + "/d.inp", "old: **Met Control for Power plant  A19191 Created by Brevolan on: 24/05/17");
    writeFixture(folder + "/notes.inp", "** AERMOD run\r\nCO STARTING\r\n");
    writeFixture(folder + "/empty.inp", "");
    saveJobNamed(folder, "d.inp", "Power plant");
    saveJobNamed(folder, "saved.inp", "Lake");
    saveJobNamed(folder, "EX01_S1.INP", "Albany");
    writeFixture(folder + "/saved_sec1.sav", "Sector1\r\n");

    const QVector<MetJobEntry> jobs = metJobsIn(folder);
    struct Row
    {
        const char* shown;
        const char* saved;
        const char* model;
        const char* location;
    };
    const Row kRows[] = {{"b.INP", "", "A22112", "SITEA"},
                         // Saved after its input: the job opens, and is listed, as saved.
                         {"d.inp", "d.sav", "A24142", "Power plant"},
                         // Files of others name no version or site: the job file does.
                         {"EX01_S1.INP + EX01_S2.INP", "EX01_S1.sav", "A24142", "Albany"},
                         {"saved.inp", "saved.sav", "A24142", "Lake"}};
    ASSERT_EQ(jobs.size(), int(std::size(kRows)));
    for (int i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(kRows[i].shown);
        EXPECT_EQ(jobs[i].shownFiles(), kRows[i].shown);
        EXPECT_EQ(jobs[i].savedFile, kRows[i].saved);
        EXPECT_EQ(jobs[i].model, kRows[i].model);
        EXPECT_EQ(jobs[i].location, kRows[i].location);
    }
    EXPECT_EQ(jobs[2].inputFiles, QStringList({"EX01_S1.INP", "EX01_S2.INP"}));
    EXPECT_EQ(jobs[3].inputFiles, QStringList());
    ASSERT_TRUE(metJobNamed(folder, "ex01_s1.inp").has_value());
    EXPECT_EQ(metJobNamed(folder, "ex01_s1.inp")->runFile, "EX01_S1.INP");
    EXPECT_TRUE(metJobsIn(env.filePath("none")).isEmpty());

    // Stage 2 alone (its stage 1 gone) is a job of its own.
    QFile::remove(folder + "/EX01_S1.INP");
    ASSERT_TRUE(metJobNamed(folder, "EX01_S2.INP").has_value());
    EXPECT_EQ(metJobNamed(folder, "EX01_S2.INP")->inputFiles, QStringList({"EX01_S2.INP"}));
}

// A job opens as it was saved last: from its job file when that was written with or after
// every input file, or when the job file is all there is.
TEST(AermetInputChooserCore, AJobOpensAsSavedLast)
{
    TestEnvironment env;
    const QString folder = env.path();
    const auto touch = [&](const QString& name, int seconds) {
        QFile file(env.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 5, 17), QTime(12, 0, seconds)),
                                     QFileDevice::FileModificationTime));
    };
    writeFixture(env.filePath("a.inp"), kStage1);
    writeFixture(env.filePath("b.inp"), kStage2);
    writeFixture(env.filePath("a.sav"), "jobid\r\n");
    const MetJobEntry entry{{"a.inp", "b.inp"}, "a.sav", {}, {}, "a.inp"};
    touch("a.inp", 1);
    touch("b.inp", 3);
    touch("a.sav", 2);
    EXPECT_FALSE(opensAsSaved(folder, entry));
    touch("a.sav", 3); // written with the last input file, in one clock tick
    EXPECT_TRUE(opensAsSaved(folder, entry));
    touch("a.sav", 4);
    EXPECT_TRUE(opensAsSaved(folder, entry));
    EXPECT_TRUE(opensAsSaved(folder, {{}, "a.sav", {}, {}, "a.inp"}));
    EXPECT_FALSE(opensAsSaved(folder, {{"a.inp"}, {}, {}, {}, "a.inp"}));
}

// A two-stage job of others' files is read whole from its two files, keeps the names they
// give, and brings the data files its stage 1 names beside it.
TEST(AermetInputChooserCore, ATwoStageJobOfOthersIsReadWhole)
{
    TestEnvironment env;
    writeFixture(env.filePath("EX01_S1.INP"), kStage1);
    writeFixture(env.filePath("EX01_S2.INP"), kStage2);
    AermetJob job;
    ASSERT_TRUE(readJobInputs(job, env.path(), {"EX01_S1.INP", "EX01_S2.INP"}).ok);
    EXPECT_EQ(job.inputFiles, QStringList({"EX01_S1.INP", "EX01_S2.INP"}));
    EXPECT_TRUE(job.keepsItsNames);
    EXPECT_EQ(job.jobid.Frunfile, "EX01_S1.INP");
    EXPECT_EQ(job.jobid.Frunmodel, kPublicAermetVersion);
    EXPECT_EQ(job.upperair.afile, "14735-88.UA");
    EXPECT_EQ(job.metprep.output, "EX01.SFC");
    EXPECT_EQ(job.jobpath.report, "S2.RPT");
    deriveFileNames(job); // the job's own names stay
    EXPECT_EQ(job.metprep.output, "EX01.SFC");
    EXPECT_EQ(jobWorkingFolder(job, "/p"), "/p/mruns");

    EXPECT_EQ(relativeDataFiles(env.filePath("EX01_S1.INP")), QStringList({"14735-88.UA", "S1473588.144"}));
    EXPECT_TRUE(relativeDataFiles(env.filePath("EX01_S2.INP")).isEmpty());

    writeFixture(env.filePath("site1.inp"),
                 "**Met Control for SiteA  A22112 Created by Brevolan on: 24/05/17\r\nJOB\r\n  REPORT    mruns/site1.rpt\r\n");
    ASSERT_TRUE(readJobInputs(job, env.path(), {"site1.inp"}).ok);
    EXPECT_FALSE(job.keepsItsNames);
    EXPECT_EQ(job.jobid.Frunmodel, "A22112");
    EXPECT_EQ(job.jobid.Flocation, "SITEA");
}
