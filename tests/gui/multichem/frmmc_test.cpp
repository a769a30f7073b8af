// The manager as a new user meets it: from the run page, a series of the current run is
// made, its emissions imported from a CSV file, run with the stand-in, and its output viewed.

#include "../programfixture.h"
#include "../runs/programfolder.h"
#include "aermodinput/Inputwrite.h"
#include "mainwindow/modcnt_core.h"
#include "multichem/enmcrun.h"
#include "multichem/frmmc.h"
#include "multichem/mcslots.h"
#include "projectdb/FileDisp.h"
#include "runs/aersubmit.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// The constructor's callback fills the run base, SetUp writes the base run's input file, and the
// test's modal handler calls walkManager once the manager dialog opens.
class SeriesWalkTest : public testing::Test, public ProgramFixture
{
protected:
    SeriesWalkTest()
        : ProgramFixture([](TRunbase& base) {
              // The run id is padded to five characters, and the source row below must use the
              // same padded text to belong to this run.
              addRun(base, "    1", "OTHER");
              exec(base, {"UPDATE cotab SET RUNFILE = 'runs\\site.inp', MODEL = 'A21112', AVERTIME1 = '1', "
                          "MODELOCONC = 1, METFILE = 'met\\day.sfc', WPROFILE = 'met\\day.pfl', SSTAT = '14735', "
                          "SYEAR = '2016', USTAT = '54775', UYEAR = '2016', STRTYR = '16', STMON = '1', "
                          "STDAY = '1', STHOUR = '1', ENDYR = '16', ENDMON = '1', ENDDAY = '2', ENDHOUR = '24', "
                          "GCNAME = 'CAR1', GCXINIT = -100, GCXNUM = 3, GCXDELTA = 100, GCYINIT = -100, "
                          "GCYNUM = 3, GCYDELTA = 100, PLANT = 'PL1'",
                          "INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, STTEMP, STVEL, STDIA) "
                          "VALUES ('    1', 'STK1', 'POINT', 0, 0, 0, 30, 1, 150, 10, 2)",
                          "INSERT INTO plant.plant (ID) VALUES ('PL1')",
                          "INSERT INTO plant.emiss (PLANTID, srcid, chemName, chemEmiss) VALUES ('PL1', 'STK1', "
                          "'Benzene', 2)"});
          })
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(window->connected);
        // The program is installed under the name aermod, and programDir is pointed at its folder,
        // so that starting a run finds it there.
        programs.install("aermod_standin", "aermod");
        window->programDir = programs.path();
        // The names must match METFILE and WPROFILE set in the constructor.
        writeFixture(projectFile("met/day.sfc"), "surface\r\n");
        writeFixture(projectFile("met/day.pfl"), "profile\r\n");
        ModcntCore modcnt;
        RunInputContext context(runbase(), modcnt);
        // Folder, run file and run id come from the window, so the input written here is that of
        // the run the manager will build on.
        context.projectDir = window->projectDir;
        context.runFile = window->Frunfile;
        context.currentRunId = window->currentRunId;
        ASSERT_TRUE(WriteRunInput(context, false).isWritten);
    }

    // Keeps the event loop turning while a slot is busy, because a run's end reaches the program
    // through events. It gives up after 60 seconds. The closing assertion leaves this method
    // alone, so the caller goes on even when it fails.
    void waitForSlots()
    {
        QElapsedTimer guard;
        guard.start();
        while (aersubmit->chemicalSlots().isAnyBusy() && guard.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        ASSERT_FALSE(aersubmit->chemicalSlots().isAnyBusy());
    }

    // Runs inside the modal handler while the manager is open. NewRunClick opens a second dialog,
    // which comes back through the same handler before the row count is checked.
    void walkManager(Tmcrun& manager)
    {
        manager.NewRunClick();
        ASSERT_EQ(manager.grmcrun->model()->rowCount(), 1);
        // Column 3 holds the run file name, made of the prefix MC, an underscore and the chemical.
        EXPECT_EQ(manager.grmcrun->model()->index(0, 3).data().toString(), "MC_Benzene");
        manager.JvPageControl1->setCurrentIndex(1);
        EXPECT_EQ(manager.contaminant->text(), "Benzene");

        // Both lines name one source, as ids are compared without regard to case. The first line
        // stays, which gives 1 source and 2.5 rather than 11.5.
        writeFixture(projectFile("emissions.csv"), "STK1,POINT,2.5\r\nstk1,POINT,9\r\n");
        env.prompter().queueFiles({projectFile("emissions.csv")});
        manager.StacksEmissions1Click();
        EXPECT_EQ(env.prompter().lastText(), "Duplicate source removed from list: STK1");
        EXPECT_EQ(manager.totsrc->text(), "  1");
        EXPECT_EQ(manager.totemiss->text(), "             2.5");

        manager.JvPageControl1->setCurrentIndex(0);
        manager.grmcrun->selectRow(0);
        manager.StartRunClick();
        waitForSlots();
        EXPECT_EQ(manager.MCrunStatus->toPlainText(), "Run # 1 has started\nRun for MC_Benzene.inp has completed");

        // The file has to be queued before the command, which asks for it at once.
        env.prompter().queueFiles({projectFile("mcruns/MC_Benzene.out")});
        manager.ViewAERMODoutput1Click();
    }

    // env belongs to the base class, so it exists before this member is built from it.
    ProgramFolder programs{env};
    QStringList viewedFiles;
};

} // namespace

TEST_F(SeriesWalkTest, ANewUserRunsAChemicalAndViewsItsOutput)
{
    installModalHandler([this](QDialog& dialog) {
        if (auto* manager = dynamic_cast<Tmcrun*>(&dialog)) {
            walkManager(*manager);
        } else if (auto* newRun = dynamic_cast<TEnmcrunform*>(&dialog)) {
            // The exit handlers are called by hand because setting the fields from code does not
            // move the focus out of them.
            newRun->cbscenario->setEditText("MC");
            newRun->cbscenarioExit();
            newRun->cbxchemicals->setCurrentIndex(newRun->cbxchemicals->findText("Benzene"));
            newRun->cbxchemicalsExit();
            newRun->OKbuttonClick();
            return 1;
        } else if (auto* viewer = dynamic_cast<TFdisp*>(&dialog)) {
            viewedFiles << viewer->fileName();
        }
        return 0;
    });
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(7));
    for (QAction* action : aersubmit->popmcsubmit->actions()) {
        if (action->text() == "Manage MC AERMOD Runs") {
            // The whole walk happens inside this call, so the checks below see its results.
            action->trigger();
        }
    }
    EXPECT_EQ(viewedFiles, QStringList{projectFile("mcruns/MC_Benzene.out")});
    // The rate is 2.5 from the CSV file, neither the 1 of the base run nor the 2 of the plant
    // base.
    EXPECT_TRUE(readAll(projectFile("mcruns/MC_Benzene.inp")).contains("   SRCPARAM STK1                        2.5"));
}
