/*
 * Drives the plot commands of the run page and the main window from click to result, and checks
 * the files written, the texts shown and the dialogs opened. Each test picks a run in the list,
 * queues answers and file choices on the scripted prompter, and then calls the click handler
 * directly. The queue must be filled before the click and in the order the command asks. A test
 * that changes the run by SQL reselects the run cursor before the next command.
 */
#include "plots/plotcommands.h"

#include "../programfixture.h"
#include "../runs/programfolder.h"
#include "appstate/inifile.h"
#include "plotfilefixture.h"
#include "plotfixture.h"
#include "plots/aerplotdialog.h"
#include "plots/plotwindow.h"
#include "runs/runpage.h"

#include <QDialog>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Two runs of plant PLANT1, each with its own source, opened through the main window; Google
// Earth is a stand-in that records its start.
class PlotCommandsTest : public ::testing::Test
{
protected:
    PlotCommandsTest()
        : program([](RunBase& base) {
              // Run IDs are padded to five characters, and a source belongs to a run only through
              // the same padded text. Each run has a source of its own name, so the names in the
              // KML tell which run was drawn.
              ProgramFixture::exec(base, {
                  "INSERT INTO plant.plant (ID, lat, long) VALUES ('PLANT1', 36.0, -84.0)",
                  "INSERT INTO cotab (RUNID, RUNFILE, PLANT) VALUES ('    1', 'runs\\one.inp', 'PLANT1')",
                  "INSERT INTO cotab (RUNID, RUNFILE, PLANT) VALUES ('    2', 'runs\\two.inp', 'PLANT1')",
                  "INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS) VALUES ('    1', 'ONE', 'POINT', 0, 0, 0)",
                  "INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS) VALUES ('    2', 'TWO', 'POINT', 100, 100, 0)",
              });
          }),
          programs(program.env)
    {
        programs.install("programecho_standin", "google-earth-pro");
        IniFile settings;
        settings.load(settingsFilePath(*program.window));
        settings.writeString("PREFERENCES", "GOOGLEEARTH", programs.path() + "/google-earth-pro");
        settings.save();
        switches.set("STANDIN_RECORD_FILE", program.env.filePath("starts.txt").toUtf8());
    }

    // Both runs share the plant, so both plots write this one file.
    QByteArray kml() const { return readAll(program.projectFile("PLANT1.kml")); }

    void plantPlot()
    {
        // The command asks during the click, so the answer has to be waiting already.
        program.env.prompter().queueAnswer(Prompter::Answer::No); // not the site map
        runPage->PlantPlot1Click();
    }

    ProgramFixture program;
    // Takes program.env when constructed, so it must stay declared after program: members are
    // initialised in the order of their declaration.
    ProgramFolder programs;
    StandinSwitches switches;
};

TEST_F(PlotCommandsTest, PlantPlotFollowsTheCurrentRun)
{
    program.clickRunList(0);
    plantPlot();
    EXPECT_TRUE(kml().contains("<name>ONE</name>"));
    // Moves on from row 0, run 1, to row 1, run 2.
    program.clickNavigator("Next");
    plantPlot();
    EXPECT_TRUE(kml().contains("<name>TWO</name>"));
    // Shows that the second plot replaced the file and did not add to what run 1 left there.
    EXPECT_FALSE(kml().contains("<name>ONE</name>"));
    // Neither run names a boundary file, so each plot says so, yet still writes its KML. The first
    // text of each pair is the question answered No.
    EXPECT_EQ(spoken(program.env.prompter()),
              (QStringList{"Do you want to use Surfer for the Plot?", "Boundary File is not Defined",
                           "Do you want to use Surfer for the Plot?", "Boundary File is not Defined"}));
    // An answer left over would mean that a question was not asked.
    EXPECT_TRUE(program.env.prompter().allAnswersUsed());
}

// Nothing is asked while the run names no plot file or AERMOD has not written it yet; the
// user is told what to set or do.
TEST_F(PlotCommandsTest, ViewPlotSaysWhatTheRunLacksBeforeAsking)
{
    program.clickRunList(0);
    // No dialog may open here. One that does is recorded as a failure and rejected, so the test
    // goes on without a user.
    const ModalHandler previous = installModalHandler([](QDialog& dialog) {
        ADD_FAILURE() << dialog.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    runPage->ViewPlot1Click();
    // One name has no folder and the other has a Windows one. The message below shows both
    // relative to the project: one24.plf becomes runs/one24.plf, and runs\oneper.plf becomes
    // runs/oneper.plf.
    program.sql("UPDATE cotab SET AVERTIME1 = '24', PLTFL1NAM = 'one24.plf', AVERTIME2 = 'PERIOD', "
                "PLTFL2NAM = 'runs\\oneper.plf' WHERE RUNID = '    1'");
    // The update went straight to the database, past the cursor, so the row has to be selected
    // afresh before the command reads it.
    program.runbase().runCursor().reselect();
    runPage->ViewPlot1Click();
    installModalHandler(previous);
    EXPECT_EQ(program.env.prompter().texts(),
              (QStringList{"This run writes no plot file. Name one in \"Plot File\" on an \"Averaging Period\" "
                           "tab of Output Specs, then create the input file and run AERMOD.",
                           "The plot files runs/one24.plf, runs/oneper.plf have not been written yet: run AERMOD "
                           "(Manage Run, Run AERMOD > Run AERMOD) first."}));

    // One written file is enough: one24.plf is still absent, yet the command now goes on to ask.
    writeFixture(program.projectFile("runs/oneper.plf"), "* written\r\n");
    program.env.prompter().clear();
    program.env.prompter().queueAnswer(Prompter::Answer::Yes);
    // An empty list plays the user who cancels the file choice.
    program.env.prompter().queueFiles({});
    runPage->ViewPlot1Click();
    EXPECT_EQ(program.env.prompter().texts(),
              (QStringList{"Do you want to use Surfer Plotting?", "Please select a plot file", "Plot file not selected"}));
}

TEST_F(PlotCommandsTest, ViewPlotDrawsTheChosenFileOrOpensTheAerplotDialog)
{
    program.clickRunList(0);
    program.sql("UPDATE cotab SET AVERTIME1 = '1', PLTFL1NAM = 'hill.plf' WHERE RUNID = '    1'");
    program.runbase().runCursor().reselect();
    // AERMOD's own ".plt" as well as ".plf".
    for (const QString name : {"hill", "aermod"}) {
        // The run names only hill.plf; aermod.plt is drawn because the user chooses it.
        const QString plotFile = program.projectFile("runs/" + name + (name == "hill" ? ".plf" : ".plt"));
        SCOPED_TRACE(plotFile.toStdString());
        // 21 receptors 100 m apart span 2000 m each way, from 0 to 2000 east and 1000 to 3000
        // north, with the hill in the middle.
        writeFixture(plotFile, (aermodPlotLines(hillGrid(21, 100)).join("\r\n") + "\r\n").toLatin1());
        program.env.prompter().queueAnswer(Prompter::Answer::Yes);
        program.env.prompter().queueFiles({plotFile});
        program.env.prompter().queueAnswer(Prompter::Answer::No); // no blanking
        runPage->ViewPlot1Click();
        PlotWindow* window = nullptr;
        // A window closed in the first pass may still be a child of the page, so only a visible
        // one counts.
        for (PlotWindow* open : runPage->findChildren<PlotWindow*>()) {
            window = open->isVisible() ? open : window;
        }
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->view->picture().levels.size(), 9U);
        EXPECT_EQ(window->view->picture().receptors.size(), 21U * 21U);
        EXPECT_TRUE(QFile::exists(program.projectFile("runs/" + name + ".grd")));
        window->close();
    }

    QStringList dialogs;
    const ModalHandler previous = installModalHandler([&dialogs](QDialog& dialog) {
        dialogs << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    // Answering No leads to the Aerplot dialog, which the main window's command opens without a
    // question. That gives two titles for one queued answer.
    program.env.prompter().queueAnswer(Prompter::Answer::No);
    runPage->ViewPlot1Click();
    program.window->Aerplot1Click();
    installModalHandler(previous);
    EXPECT_EQ(dialogs, (QStringList{"Aerplot Input", "Aerplot Input"}));
    EXPECT_TRUE(program.env.prompter().allAnswersUsed());
}

} // namespace
