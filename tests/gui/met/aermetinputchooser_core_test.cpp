#include "met/aermetinputchooser_core.h"

#include "met/aermetjob.h"

#include "testenvironment.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(AermetInputChooserCore, ListsTheMetControlFiles)
{
    TestEnvironment env;
    writeFixture(env.filePath("a.inp"), "** AERMOD run\r\nCO STARTING\r\n");
    writeFixture(env.filePath("b.INP"),
                 "**Met Control for SiteA  A22112 Created by Brevolan on: 24/05/17\r\nJOB\r\n");
    writeFixture(env.filePath("c.inp"), "");
    writeFixture(env.filePath("d.inp"), "old: **Met Control for Power plant  A19191 Created by Brevolan on: 24/05/17");
    writeFixture(env.filePath("e.txt"), "**Met Control for X  A19191 Created by Brevolan on: 24/05/17\r\n");
    int fileCount = 0;
    const QVector<MetControlFile> files = metControlFiles(env.path(), fileCount);
    EXPECT_EQ(fileCount, 4);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].runFile, "b.INP");
    EXPECT_EQ(files[0].model, "A22112");
    EXPECT_EQ(files[0].location, "SITEA");
    EXPECT_EQ(files[1].runFile, "d.inp");
    EXPECT_EQ(files[1].location, "POWER PLANT");

    metControlFiles(env.filePath("none"), fileCount);
    EXPECT_EQ(fileCount, 0);
}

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
              "EX01_S1.INP (stage 1) writes.\nRead EX01_S1.INP with it, so that the job is whole and runs in "
              "one step?");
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
