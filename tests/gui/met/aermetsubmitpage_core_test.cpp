#include "met/aermetsubmitpage_core.h"

#include "common/textfilewriter.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"
#include "metjobfixture.h"
#include "testenvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A written input file: the golden file of an onsite job, one of a job without onsite data.
QStringList goldenLines(const QString& name)
{
    QStringList lines = QString::fromLatin1(readAll(goldenPath(name))).split("\r\n");
    lines.removeLast();
    return lines;
}

void makeProgram(const QString& path)
{
    writeFixture(path, "#!/bin/sh\n");
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(AermetSubmitPageCore, StageFilesCutFromTheInputFile)
{
    const QStringList job = goldenLines("onsite_heights.inp");
    const StageLines retrieval = retrievalStageLines(job);
    EXPECT_EQ(retrieval.lines, QStringList({job[0], "JOB", "  REPORT    mruns/site1_ext.rpt", "  MESSAGES  mruns/site1_ext.msg"})
                                   + job.mid(4, job.indexOf("MERGE") - 4));

    const StageLines merge = mergeStageLines(job);
    EXPECT_EQ(merge.missing, "");
    EXPECT_EQ(merge.lines, QStringList({job[0], "JOB", "  REPORT    mruns/site1_mrg.rpt",
                                        "  MESSAGES  mruns/site1_mrg.msg",
                                        "  NOPRINT", " ", "UPPERAIR", "  QAOUT     mruns/site1-uaq.out", "SURFACE",
                                        "  QAOUT     mruns/site1-sfq.out", "ONSITE", "  QAOUT     mruns/site1-onq.out",
                                        "MERGE", "  OUTPUT    mruns/site1-mrg.out", "  XDATES    2010/01/01  TO  2010/01/02"}));

    const StageLines model = modelStageLines(job);
    EXPECT_EQ(model.lines.mid(0, 7), QStringList({job[0], "JOB", "  REPORT    mruns/site1_prep.rpt",
                                                  "  MESSAGES  mruns/site1_prep.msg", "  NOPRINT", " ", "METPREP"}));
    EXPECT_EQ(model.lines.last(), "  METHOD    TEMP  SUB_TT");

    const QStringList withoutOnsite = goldenLines("upperair_ishd.inp");
    EXPECT_EQ(mergeStageLines(withoutOnsite).lines.mid(6, 5),
              QStringList({"UPPERAIR", "  QAOUT     mruns/site1-uaq.out", "SURFACE", "  QAOUT     mruns/site1-sfq.out", "MERGE"}));
}

TEST(AermetSubmitPageCore, StageFilesOfEachGoldenInputFile)
{
    TestEnvironment env;
    for (const QString stem : {"upperair_ishd", "asos", "onsite_heights"}) {
        SCOPED_TRACE(stem.toStdString());
        const QStringList job = goldenLines(stem + ".inp");
        const QString input = env.filePath(stem + ".inp");
        for (const MetStage stage : {MetStage::Retrieval, MetStage::Merge, MetStage::ModelFiles}) {
            const QString path = stageFilePath(input, stage);
            ASSERT_TRUE(writeTextFile(path, stageLines(job, stage).lines, LineEnd::CrLf).ok);
            expectGolden(readAll(path), QFileInfo(path).fileName());
        }
    }
}

TEST(AermetSubmitPageCore, InputFilesLackingPathways)
{
    const QStringList noMerge{"**Met Control", "JOB", "  REPORT    x.rpt", "  MESSAGES  x.msg", "UPPERAIR"};
    // A stage 1 file of others is all retrieval.
    EXPECT_EQ(retrievalStageLines(noMerge).lines,
              QStringList({"**Met Control", "JOB", "  REPORT    x_ext.rpt", "  MESSAGES  x_ext.msg", "UPPERAIR"}));
    EXPECT_EQ(mergeStageLines(noMerge).missing, "SURFACE");
    EXPECT_EQ(modelStageLines(noMerge).missing, "METPREP");
    EXPECT_EQ(retrievalStageLines(noMerge + QStringList{"metprep"}).lines.size(), 5);
    EXPECT_EQ(withSuffix("abc", "_ext"), "abc");
    EXPECT_EQ(stageFilePath("/p/mruns/site.inp", MetStage::Retrieval), "/p/mruns/site.inx");
    EXPECT_EQ(stageFilePath("/p/mruns/site.inp", MetStage::Merge), "/p/mruns/site.inm");
    EXPECT_EQ(stageFilePath("/p/mruns/site.inp", MetStage::ModelFiles), "/p/mruns/site.ina");
    EXPECT_EQ(aermetControlLines("/p/mruns/site.inx"), QStringList({"/p/mruns/site.inx", "/p/mruns/site.out"}));
}

TEST(AermetSubmitPageCore, SyntaxCheckLine)
{
    QStringList lines = goldenLines("upperair_ishd.inp").mid(0, 8);
    applySyntaxCheck(lines, true);
    applySyntaxCheck(lines, true);
    EXPECT_EQ(lines.count("  CHK_SYNTAX   "), 1);
    EXPECT_EQ(lines[4], "  CHK_SYNTAX   ");
    applySyntaxCheck(lines, false);
    EXPECT_TRUE(lines.filter("CHK_SYNTAX").isEmpty());

    // The line as the input file writer writes it.
    lines.insert(4, "  CHK_SYNTAX");
    applySyntaxCheck(lines, true);
    EXPECT_EQ(lines.filter("CHK_SYNTAX").size(), 1);
    applySyntaxCheck(lines, false);
    EXPECT_TRUE(lines.filter("CHK_SYNTAX").isEmpty());
}

TEST(AermetSubmitPageCore, ProgramOfAStage)
{
    TestEnvironment env;
    const QString dir = env.path();
    EXPECT_FALSE(metProgramFor(dir, "A22112", true, "J").has_value());
    makeProgram(dir + "/aermet");
    struct Case
    {
        const char* version;
        bool singleStep;
        const char* program; // empty: none
        bool readsControlFile;
    };
    // Without the maker's build every version runs in one step with the public AERMET.
    const Case kBefore[] = {
        {"A22112", true, "aermet", false},
        {"A19191", true, "aermet", false},
        {"A19191", false, "", false},
        {"../bin/x", true, "", false},
    };
    const Case kAfter[] = {
        {"A22112", true, "aermet_A22112", false},
        {"A19191", false, "Hovard_A19191", true},
        {"A24142", true, "aermet", false},
    };
    for (const char* version : {"A22112", "A19191", "A24142", "../x", ""}) {
        EXPECT_TRUE(runsSingleStep(dir, version)) << version;
    }
    const auto check = [&](const Case& c) {
        SCOPED_TRACE(c.version);
        const std::optional<MetProgram> program = metProgramFor(dir, c.version, c.singleStep, "/p/site.inx");
        if (QString(c.program).isEmpty()) {
            EXPECT_FALSE(program.has_value());
            return;
        }
        ASSERT_TRUE(program.has_value());
        EXPECT_EQ(program->program, dir + "/" + c.program);
        EXPECT_EQ(program->readsControlFile, c.readsControlFile);
        EXPECT_EQ(program->arguments, c.readsControlFile ? QStringList() : QStringList{"/p/site.inx"});
    };
    for (const Case& c : kBefore) {
        check(c);
    }
    makeProgram(dir + "/aermet_A22112");
    makeProgram(dir + "/Hovard_A19191");
    makeProgram(dir + "/Hovard_A22112");
    for (const Case& c : kAfter) {
        check(c);
    }
    EXPECT_FALSE(runsSingleStep(dir, "A19191"));
    EXPECT_TRUE(runsSingleStep(dir, "A22112")); // its maker's build aside, A22112 runs in one step
    EXPECT_TRUE(runsSingleStep(dir, "A24142"));
}

// What AERMET says of a run, and what the page shows of it.
TEST(AermetSubmitPageCore, RunsAreJudgedByAermetsOwnWords)
{
    TestEnvironment env;
    const QString folder = env.path();
    const QStringList input{"JOB", "   REPORT  run.rpt", "   MESSAGES  \"run msg.txt\"", "METPREP",
                            "   OUTPUT  run.sfc", "   PROFILE  run.pfl"};
    const MetRunFiles files = metRunFiles(input, folder);
    EXPECT_EQ(files.reports, QStringList({folder + "/run.rpt", folder + "/run msg.txt"}));
    EXPECT_EQ(files.surfaceFile, folder + "/run.sfc");
    EXPECT_EQ(metRunFiles({"UPPERAIR", "  OUTPUT  x.out"}, folder).surfaceFile, "");

    const ProgramResult exited{ProgramEnd::Exited, 0, "aermet", {}, {}};
    const QDateTime started = QDateTime::currentDateTime();
    writeFixture(folder + "/run.rpt", "\r\n AERMET FINISHED SUCCESSFULLY\r\n");
    writeFixture(folder + "/run.sfc", "");
    // AERMET opens the surface met file before it reads its data: an empty one is no result.
    ProgramVerdict verdict = metRunVerdict(exited, files, started);
    EXPECT_FALSE(verdict.isSuccess);
    EXPECT_EQ(verdict.reason, "AERMET wrote no surface met file " + folder + "/run.sfc.");
    EXPECT_EQ(metRunStatusLines(exited, verdict, "AERMET model file preparation has completed successfully", " x"),
              QStringList({"\nAERMET did not complete successfully.\nAERMET wrote no surface met file " + folder
                           + "/run.sfc."}));
    writeFixture(folder + "/run.sfc", "  header\r\n");
    verdict = metRunVerdict(exited, files, started);
    EXPECT_TRUE(verdict.isSuccess);
    EXPECT_EQ(metRunStatusLines(exited, verdict, "done", " x"), QStringList({"\ndone"}));
    // A surface met file of an earlier run does not count.
    EXPECT_FALSE(metRunVerdict(exited, files, started.addSecs(5)).isSuccess);

    writeFixture(folder + "/run msg.txt", " UPPERAIR   E05     UPPER_PATH STATION ELEVATION NOT ENTERED\r\n");
    writeFixture(folder + "/run.rpt", "\r\n AERMET FINISHED UN-SUCCESSFULLY\r\n");
    verdict = metRunVerdict(exited, files, started);
    EXPECT_EQ(metRunStatusLines(exited, verdict, "done", " x"),
              QStringList({"\nAERMET did not complete successfully.\nAERMET FINISHED UN-SUCCESSFULLY\n"
                           "UPPERAIR   E05     UPPER_PATH STATION ELEVATION NOT ENTERED"}));
    const ProgramResult code4{ProgramEnd::Exited, 4, "aermet", {}, {}};
    EXPECT_EQ(metRunStatusLines(code4, metRunVerdict(code4, files, started), "done", " x"),
              QStringList({"\nProgram returned code 4", "UPPERAIR   E05     UPPER_PATH STATION ELEVATION NOT ENTERED"}));
    const ProgramResult missing{ProgramEnd::LaunchFailed, 0, "aermet", "No such file", {}};
    EXPECT_EQ(metRunStatusLines(missing, metRunVerdict(missing, files, started), "done", " Error launching!"),
              QStringList({"", "No such file Error launching!"}));
}
