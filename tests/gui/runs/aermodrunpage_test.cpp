// Runs of the public AERMOD (its stand-in where this machine lacks it) from the run page:
// the process works in runs/1, reaches every file it reads and brings back every file it
// writes, and is judged by AERMOD's own words.

#include "aermodcase.h"
#include "mainwindow/aermodmonitor.h"
#include "runpagefixture.h"

#include <QFileInfo>

#include <map>

#include <gtest/gtest.h>

namespace {

// Reads a hill file from rec/ and an hourly emission file from outside runs/, writes an
// error file at the project's top, plot and post files under runs/ and a file of a folder
// the run folder lacks.
const char* const kRunInput = R"(CO STARTING
   TITLEONE Run page walk
   MODELOPT CONC FLAT
   AVERTIME 1 24 PERIOD
   POLLUTID OTHER
   RUNORNOT NOT
   ERRORFIL one.err
CO FINISHED
SO STARTING
   LOCATION STK1 POINT 500.0 500.0 0.0
   SRCPARAM STK1 10.0 30.0 400.0 15.0 2.0
   HOUREMIS emissions/stk1.hfl STK1
   SRCGROUP ALL
SO FINISHED
RE STARTING
   GRIDCART G1 STA
   GRIDCART G1 XYINC 0.0 3 500.0 0.0 3 500.0
   GRIDCART G1 END
   INCLUDED rec/points.inc
RE FINISHED
ME STARTING
   SURFFILE met/short.sfc
   PROFFILE met/short.pfl
   SURFDATA 99999 2024
   UAIRDATA 99999 2024
   PROFBASE 0.0 METERS
   STARTEND 2024 1 1 1 2024 1 2 24
ME FINISHED
OU STARTING
   RECTABLE ALLAVE FIRST
   PLOTFILE 1 ALL FIRST runs/one_1.plt
   PLOTFILE PERIOD ALL runs/one_period.plt
   POSTFILE 24 ALL PLOT plots/one_24.pst
   SUMMFILE runs/one.sum
OU FINISHED
)";

// The hourly emission file of STK1 over the short met file's 48 hours.
QByteArray hourlyEmissions()
{
    QByteArray text;
    for (int day = 1; day <= 2; ++day) {
        for (int hour = 1; hour <= 24; ++hour) {
            text += QString::asprintf("SO HOUREMIS  24 01 %02d %02d STK1     10.0   400.0   15.0\n", day, hour).toLatin1();
        }
    }
    return text;
}

void prepareWalk(RunPageFixture& page, const QByteArray& input = kRunInput)
{
    page.installedPublic = page.programs.installModel("aermod", "aermod_standin", "aermod");
    page.run.writeFile("runs/one.inp", input);
    writeShortMet(page.run.path("met"));
    page.run.writeFile("rec/points.inc", "RE DISCCART 250.0 250.0\nRE DISCCART 750.0 750.0\n");
    page.run.writeFile("emissions/stk1.hfl", hourlyEmissions());
}

QStringList memoLines(const RunPageFixture& page)
{
    return page.memo.join('\n').split('\n');
}

} // namespace

TEST(AermodRunPagePublic, EveryFileTheRunWritesReachesTheProject)
{
    RunPageFixture page;
    prepareWalk(page);
    page.launch();
    ASSERT_TRUE(page.finishRun());

    EXPECT_EQ(page.memo.last(), "\n Successfully completed the AERMOD run") << page.memoText();
    EXPECT_TRUE(readAll(page.run.path("runs/one.out")).contains("*** AERMOD Finishes Successfully ***"));
    for (const char* file : {"one.err", "runs/one_1.plt", "runs/one_period.plt", "plots/one_24.pst", "runs/one.sum",
                             "aerrun.log"}) {
        EXPECT_GT(QFileInfo(page.run.path(file)).size(), 0) << file;
    }
    // AERMOD's day lines, as the progress monitor reads them: the day counter in its columns.
    const std::optional<QString> lastProgress = lastLineOfFile(page.run.path("aerrun.log"));
    EXPECT_EQ(progressPiece(lastProgress.value_or(""), 1).toStdString(), "Day      2 of 2024");
    EXPECT_EQ(progressPiece(lastProgress.value_or(""), 2).toStdString(), " | 2");
    const QStringList plot = QString::fromLatin1(readAll(page.run.path("runs/one_1.plt"))).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(plot.size(), 8 + 9 + 2); // the header, the grid and the included points
    EXPECT_FALSE(QFileInfo::exists(page.run.path("runs/1")));
    EXPECT_EQ(page.cotab("LastSuccessfulModel"), "AERMOD");
}

// A run AERMOD refused shows AERMOD's fatal lines, keeps its folder and its output for
// inspection and is not stamped.
TEST(AermodRunPagePublic, RefusedRunShowsAermodsFatalLines)
{
    RunPageFixture page;
    prepareWalk(page, QByteArray(kRunInput).replace("   RECTABLE ALLAVE FIRST\n", ""));
    page.launch();
    ASSERT_TRUE(page.finishRun());

    const QStringList lines = memoLines(page);
    const qsizetype headline = lines.indexOf("The AERMOD run did not complete successfully.");
    ASSERT_GE(headline, 0) << page.memoText();
    EXPECT_TRUE(lines.value(headline + 1).startsWith("OU E203")) << page.memoText();
    EXPECT_TRUE(lines.value(headline + 1).contains("HIVALU")) << page.memoText();
    EXPECT_EQ(lines.last(), "The files of run 1 are kept in " + page.run.path("runs/1"));
    EXPECT_TRUE(QFileInfo::exists(page.run.path("runs/1/runs/one.inp")));
    EXPECT_TRUE(readAll(page.run.path("runs/one.out")).contains("*** AERMOD Finishes UN-successfully ***"));
    EXPECT_EQ(page.cotab("LastSuccessfulRun"), "2010-01-01 00:00:00");
    EXPECT_EQ(page.cotab("LastSuccessfulModel"), "");
    EXPECT_NE(page.cotab("LastRunEnd"), "");
}

// A test run after a real one: AERMOD only reads the input, and the results of the real
// run (its output, its plot files, no backup made of them) stay as they were.
TEST(AermodRunPagePublic, TestRunLeavesThePreviousResultsWhole)
{
    RunPageFixture page;
    prepareWalk(page);
    page.launch();
    ASSERT_TRUE(page.finishRun());
    const char* const kResults[] = {"runs/one.out", "runs/one_1.plt", "runs/one_period.plt", "plots/one_24.pst"};
    std::map<std::string, QByteArray> before;
    for (const char* file : kResults) {
        before[file] = readAll(page.run.path(file));
        ASSERT_FALSE(before[file].isEmpty()) << file;
    }
    const QString lastRunEnd = page.cotab("LastRunEnd");

    page.run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    page.core->runaermodClick();
    ASSERT_TRUE(page.finishRun());

    for (const char* file : kResults) {
        EXPECT_EQ(readAll(page.run.path(file)), before[file]) << file;
    }
    EXPECT_FALSE(QFileInfo::exists(page.run.path("runs/one.bao")));
    const QByteArray testOutput = readAll(page.run.path("runs/1/runs/one.out"));
    EXPECT_TRUE(testOutput.contains("*** SETUP Finishes Successfully ***"));
    EXPECT_TRUE(page.memo.join('\n').contains("The AERMOD test run completed")) << page.memoText();
    EXPECT_FALSE(page.memo.contains("\n Successfully completed the AERMOD run")) << page.memoText();
    EXPECT_EQ(page.cotab("LastRunEnd"), lastRunEnd);
}
