#include "runs/runpage.h"

#include "common/filelistbox.h"
#include "common/modal.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"
#include "multichem/multichemicalrundialog.h"
#include "../programfixture.h"
#include "programfolder.h"
#include "projectdb/textfileviewer.h"
#include "projectdb/tablecursor.h"
#include "rowmoves.h"
#include "runbasefixture.h"
#include "runpagefixture.h"
#include "runs/runpage_core.h"
#include "runs/modelprograms.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The main window with the run base "site" open on run 1, the run page shown and a
// program folder of stand-ins.
class RunPageWindowTest : public testing::Test, public ProgramFixture
{
protected:
    RunPageWindowTest()
        : ProgramFixture([](RunBase& base) {
              addRun(base, "    1", "SO2");
              addRun(base, "    2", "SO2");
              // Run ids are padded to five characters, so the trim matters: "    1" gives
              // runs\r1.inp. Both runs get the same model version, A21112, which the program
              // lookups in the tests rely on.
              exec(base, {"UPDATE cotab SET RUNFILE = 'runs\\r' || trim(RUNID) || '.inp', "
                          "MODEL = 'A21112', LastSuccessfulRun = '2010-01-01 00:00:00'"});
          })
    {
    }

    // A failed ASSERT here keeps the test body from running, so no test works on an unconnected
    // window or a hidden run page. The program folder and input files are put in place before the
    // tree item is selected, so they are there when the page comes up.
    void SetUp() override
    {
        ASSERT_TRUE(window->connected);
        window->programDir = programs.path();
        writeFixture(projectFile("runs/r1.inp"), runFileText());
        writeFixture(projectFile("met/day.sfc"), "surface\r\n"); // the met files it names
        writeFixture(projectFile("met/day.pfl"), "profile\r\n");
        window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(7));
        ASSERT_EQ(window->pcControl->currentWidget(), window->tabrun);
        // Each dialog is noted by class name, and a text viewer also by the file it opened.
        // Returning at once keeps a modal dialog from blocking the test.
        installModalHandler([this](QDialog& dialog) {
            shownDialogs << QString::fromLatin1(dialog.metaObject()->className());
            if (auto* viewer = dynamic_cast<TextFileViewer*>(&dialog)) {
                viewedFiles << viewer->fileName();
            }
            return 0;
        });
    }

    // Menu texts in display order, with " (off)" added to a disabled item, so one list comparison
    // checks wording, order and enabled state together.
    static QStringList captions(const QMenu* menu)
    {
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            texts << action->text() + (action->isEnabled() ? "" : " (off)");
        }
        return texts;
    }
    // Runs the first item whose caption matches exactly. A missing caption is recorded as a
    // failure, but the calling test goes on.
    static void trigger(QMenu* menu, const QString& caption)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == caption) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
    }

    ProgramFolder programs{env};
    QStringList shownDialogs; // class names, in showing order
    QStringList viewedFiles;
};

} // namespace

TEST_F(RunPageWindowTest, MenusHoldTheCommandsThisVersionHas)
{
    EXPECT_EQ(captions(runPage->popinput),
              (QStringList{"Verify Input Status", "Plant Plot", "Create Input File", "View Input File"}));
    // Submit AERMOD has no work of its own: it is off and says where to go.
    EXPECT_EQ(captions(runPage->popsubmit), (QStringList{"Run AERMOD", "View Log Files", "Submit AERMOD (off)"}));
    EXPECT_EQ(runPage->popsubmit->actions().last()->toolTip(), "Run AERMOD starts the run.");
    EXPECT_EQ(captions(runPage->popmcsubmit), QStringList{"Manage MC AERMOD Runs"});
    EXPECT_EQ(runPage->popmcsubmit->defaultAction()->text(), "Manage MC AERMOD Runs");
    EXPECT_EQ(captions(runPage->popoutput),
              (QStringList{"View AERMOD Output", "View Model Files", "View Plot"}));
    // The button shares the menu object itself, so the captions checked above hold for it too.
    EXPECT_EQ(runPage->brun->menu(), runPage->popsubmit);
}

TEST_F(RunPageWindowTest, RunAermodEndsThroughTheMainWindowsMonitor)
{
    programs.install("tessock_standin", "Tessock_A21112");
    env.prompter().queueAnswer(Prompter::Answer::No);
    trigger(runPage->popsubmit, "Run AERMOD");
    // Only the end of the memo is compared, so lines written earlier do not matter. The program
    // named is the one installed under the run's model version.
    EXPECT_TRUE(runPage->status->toPlainText().endsWith(
        "AERMOD model run has been started\nAERMOD program for model version A21112: Tessock_A21112 (the maker's build)"));
    EXPECT_TRUE(window->Timer1.isActive());
    EXPECT_TRUE(window->StatusContains("AERMOD is running"));

    // The wait keeps the event loop turning, which lets the process's end be noticed. The timer
    // slot is then called by hand, so the result does not depend on when the next tick falls.
    ASSERT_TRUE(QTest::qWaitFor([] { return !runPage->HasRunningProcess(); }, 30000));
    window->Timer1Timer();
    EXPECT_TRUE(runPage->status->toPlainText().endsWith("\n Successfully completed the AERMOD run"));
    EXPECT_FALSE(window->Timer1.isActive());
    EXPECT_FALSE(window->aermodRunning);
    EXPECT_TRUE(QFile::exists(projectFile("runs/r1.out")));
    EXPECT_EQ(window->currentRun().value("LastSuccessfulModel").toString(), "AERMOD");
}

TEST_F(RunPageWindowTest, ClosingDuringARunEndsItsProcessesAndReportsThem)
{
    programs.install("tessock_standin", "Tessock_A21112");
    StandinSwitches slow{{"STANDIN_RUN_MS", "60000"}};
    env.prompter().queueAnswer(Prompter::Answer::No);
    runPage->runaermodClick();
    // The log file shows that the process has really begun its work; closing earlier could miss
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(projectFile("runs/1/aererror.log")); }, 20000));

    // Queued only now, after the No for the start, so that closing gets the Yes.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(runPage->wasTerminated(1));
    EXPECT_TRUE(runPage->status->toPlainText().endsWith("AERMOD returned error value:  143"));
}

TEST_F(RunPageWindowTest, FileListShowsAFileAndTheMemoOpensItInTheViewer)
{
    // Calling first() on an empty list is undefined, hence the fatal check before it.
    ASSERT_FALSE(runPage->FileListBox1->findItems("r1.inp", Qt::MatchExactly).isEmpty());
    runPage->FileListBox1->setCurrentItem(runPage->FileListBox1->findItems("r1.inp", Qt::MatchExactly).first());
    runPage->FileListBox1Click();
    // The memo begins with the file's name and a line holding one space, then the file's own text.
    EXPECT_TRUE(runPage->output->toPlainText().startsWith("r1.inp\n \nCO STARTING\n"));

    runPage->outputDblClick();
    EXPECT_EQ(viewedFiles, QStringList{projectFile("runs/r1.inp")});
}

// The pane shows the file highlighted in the file list, however the list moved to it, and the
// viewer opens that file.
TEST_F(RunPageWindowTest, TheFilePaneFollowsTheFileHighlightedHoweverTheListMoves)
{
    for (const char* name : {"r1.log", "r1.out"}) {
        writeFixture(projectFile(QString("runs/") + name), QByteArray(name) + " holds this line\r\n");
    }
    window->show();
    runPage->FileListBox1->setDirectory(runPage->FileListBox1->directory()); // reads the folder again
    // The three are r1.inp from SetUp and the two files written above.
    ASSERT_GE(runPage->FileListBox1->count(), 3);
    for (const RowMove move : everyRowMove()) {
        SCOPED_TRACE(rowMoveName(move));
        const int row = moveRow(runPage->FileListBox1, move);
        const QString name = runPage->FileListBox1->item(row)->text();
        // The memo's first line is the file name, so it tells which file the pane is showing.
        EXPECT_EQ(runPage->output->document()->firstBlock().text(), name);
        runPage->outputDblClick();
        EXPECT_EQ(viewedFiles.last(), projectFile("runs/" + name));
    }
}

TEST_F(RunPageWindowTest, ViewersOfTheRunsFiles)
{
    runPage->status->setPlainText("earlier");
    // An empty list stands for a file selection that was cancelled. The old status text is still
    // cleared, and no viewer opens.
    env.prompter().queueFiles({});
    runPage->viewmodelfilesClick();
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"Please select the file to view", "Model file was not selected"}));
    EXPECT_TRUE(runPage->status->toPlainText().isEmpty());
    EXPECT_TRUE(viewedFiles.isEmpty());

    // SetUp writes no r1.out, so the message appears; the viewer is opened on that path all the
    // same, as the list below shows.
    runPage->viewaermodoutClick();
    EXPECT_EQ(env.prompter().lastText(), "No output file available!");
    runPage->viewinputfileClick();
    EXPECT_EQ(viewedFiles, (QStringList{projectFile("runs/r1.out"), projectFile("runs/r1.inp")}));

    EXPECT_EQ(shownDialogs.size(), 2);
    // Called twice to show that the dialog can be opened again after it was closed.
    runPage->runmcaermodClick();
    runPage->runmcaermodClick();
    EXPECT_EQ(shownDialogs,
              (QStringList{"TextFileViewer", "TextFileViewer", "MultiChemicalRunDialog",
                           "MultiChemicalRunDialog"}));
}

// A split run has no output of its own: View AERMOD Output offers the outputs of its
// processes, named with the hours they cover, and shows the one chosen.
TEST_F(RunPageWindowTest, OutputOfASplitRunIsChosenAmongItsProcesses)
{
    // The names give first and last hour as year, month, day and hour: the first piece ends on
    // January 25 at hour 24, and the second starts on January 26 at hour 01.
    const QString first = projectFile("runs/r1_2019010101-2019012524.out");
    const QString second = projectFile("runs/r1_2019012601-2019021924.out");
    writeFixture(first, "piece 1\n");
    writeFixture(second, "piece 2\n");
    env.prompter().queueFiles({second});
    runPage->viewaermodoutClick();
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"The run was split by period: choose the output of one of its processes"});
    EXPECT_EQ(viewedFiles, QStringList{second});
    // The lookup takes the run file as the database stores it, with a backslash, and returns full
    // paths in period order.
    EXPECT_EQ(pieceOutputFiles(window->projectDir, "runs\\r1.inp"), (QStringList{first, second}));
}

TEST_F(RunPageWindowTest, AnotherRunClearsTheMemos)
{
    runPage->status->setPlainText("status of run 1");
    runPage->output->setPlainText("output of run 1");
    // Rows count from 0, so row 1 is the second run, whose id keeps its padding.
    ASSERT_TRUE(window->Runbase->runCursor().moveTo(1));
    EXPECT_EQ(window->currentRunId, "    2");
    EXPECT_TRUE(runPage->status->toPlainText().isEmpty());
    EXPECT_TRUE(runPage->output->toPlainText().isEmpty());
}

// The file list holds the current run's files, not those of the runs folder's other runs,
// and follows a run change.
TEST_F(RunPageWindowTest, FileListFollowsTheCurrentRun)
{
    // r10.inp and r1_24.inp also begin with "r1" but are not run 1's: a plain prefix match would
    // wrongly list them. The name with an hour range does belong to run 1.
    for (const char* file : {"runs/r1.out", "runs/r1.log", "runs/r2.inp", "runs/r10.inp", "runs/r1_24.inp",
                             "runs/r1_2019010101-2019012524.out"}) {
        writeFixture(projectFile(file), "x\n");
    }
    const auto listed = [] {
        QStringList names;
        for (int row = 0; row < runPage->FileListBox1->count(); ++row) {
            names << runPage->FileListBox1->item(row)->text();
        }
        return names;
    };
    // Item 7 is already current, and selecting it again would signal no change. Leaving for item 0
    // and coming back makes the page list the files just written.
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(0));
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(7));
    EXPECT_EQ(listed(), (QStringList{"r1.inp", "r1.log", "r1.out", "r1_2019010101-2019012524.out"}));
    clickRunList(1);
    ASSERT_EQ(window->currentRunId, "    2");
    EXPECT_EQ(listed(), QStringList{"r2.inp"});
    clickRunList(0);
    EXPECT_EQ(listed(), (QStringList{"r1.inp", "r1.log", "r1.out", "r1_2019010101-2019012524.out"}));
}

// The run page names the AERMOD program that runs the current run and its version, and says
// when that is not the run's model version.
TEST_F(RunPageWindowTest, NamesTheAermodProgramAndVersionOfTheCurrentRun)
{
    // Nothing is installed yet, so the label holds the not-found message for this folder and
    // version.
    EXPECT_EQ(runPage->labProgram->text(), aermodNotFoundMessage(programs.path(), "A21112"));
    programs.install("aermod_standin", "aermod");
    // Run 2 has the same model version, so the new text comes from the program installed in
    // between. Its file name carries no version, yet the label gives 24142 and says that this is
    // not A21112.
    window->Runlist->selectRow(1);
    EXPECT_EQ(runPage->labProgram->text(),
              "AERMOD program for model version A21112: aermod, AERMOD 24142, not version A21112 (the folder "
              "holds no Tessock_A21112 or aermod_A21112)");
}
