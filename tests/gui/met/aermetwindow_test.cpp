// The AERMET job window as a user drives it: pages, tree, File and Run menus, dialogs,
// the submission page with the AERMET stand-in, and the utilities' console.

#include "met/aermetwindow.h"
#include "runs/modelprograms.h"

#include "../runs/programfolder.h"
#include "common/modal.h"
#include "appstate/workingstate.h"
#include "met/aermetinputwriter.h"
#include "met/aermetauditdialog.h"
#include "met/consolewindow.h"
#include "met/onsitedefinitiondialog.h"
#include "met/onsiteformatdialog.h"
#include "met/aermetjobpage.h"
#include "met/aermetonsitepage.h"
#include "met/aermetstatuspage.h"
#include "met/aermetsubmitpage.h"
#include "met/aermetsubmitpage_core.h"
#include "met/aermetsurfacepage.h"
#include "met/aermetupperairpage.h"
#include "met/aermetinputchooser.h"
#include "projectdb/textfileviewer.h"
#include "metjobfixture.h"
#include "metwalk.h"
#include "testenvironment.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QAbstractItemDelegate>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProcess>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class AermetWindowTest : public testing::Test
{
protected:
    AermetWindowTest()
    {
        main.projectDir = env.filePath("project");
        main.programDir = programs.path();
        QDir(main.projectDir).mkpath("met");
        window.FormShow();
    }
    ~AermetWindowTest() override { installModalHandler({}); }

    void selectNode(int node) { window.ctJob->setCurrentItem(window.ctJob->topLevelItem(node)); }
    QWidget* shownPage() const { return window.currentPage(); }
    QString mruns(const QString& name) const { return main.projectDir + "/mruns/" + name; }
    // The data files in the job folder, named by the paths the file dialog gives.
    TypedFiles dataFiles() const
    {
        EXPECT_TRUE(copyMetData(main.projectDir + "/mruns"));
        return {mruns("ua14735.fsl"), mruns("sf14735.ish")};
    }

    // A saved job that AERMET 24142 refuses (no upper-air station elevation), its first stage run
    // by the stand-in.
    AermetSubmitPage& refusedStageRun()
    {
        typeJob(window, dataFiles());
        window.upperAirPage->edelev->clear();
        defineSectors(window);
        window.savedataClick();
        programs.install("aermet_standin", "aermet");
        AermetSubmitPage& submit = *window.submitPage;
        selectNode(4);
        submit.FormShow();
        submit.preparemodelsubmitClick();
        submit.producemodelfilesClick();
        return submit;
    }

    // Each modal dialog of the given type is answered by the handler.
    template <typename Dialog>
    void answerDialogs(std::function<void(Dialog&)> answer)
    {
        installModalHandler([answer](QDialog& dialog) {
            auto* typed = dynamic_cast<Dialog*>(&dialog);
            EXPECT_NE(typed, nullptr) << dialog.windowTitle().toStdString();
            if (typed) {
                answer(*typed);
            }
            return dialog.result();
        });
    }

    TestEnvironment env;
    ProgramFolder programs{env};
    WorkingState main;
    AermetWindow window{nullptr, main};
};

} // namespace

TEST_F(AermetWindowTest, TreeShowsThePagesBeforeAJobIsSaved)
{
    EXPECT_EQ(window.chooserFolder, main.projectDir + "/mruns");
    EXPECT_TRUE(QFileInfo(main.projectDir + "/mruns").isDir());
    EXPECT_EQ(window.ctJob->topLevelItemCount(), 7);
    EXPECT_EQ(window.ctJob->topLevelItem(1)->text(0), "    Upper Air Data");
    window.jobPage->edrunfile->setText("typed.inp");
    const QWidget* kPages[] = {window.upperAirPage, window.surfacePage, window.onsitePage, window.submitPage,
                               window.statusPage, window.jobPage};
    const int kNodes[] = {1, 2, 3, 4, 5, 0};
    for (int i = 0; i < 6; ++i) {
        selectNode(kNodes[i]);
        EXPECT_EQ(shownPage(), kPages[i]) << kNodes[i];
    }
    // The pages' edits are the job: the typed run file is posted by the tree.
    EXPECT_EQ(window.job.jobid.Frunfile, "typed.inp");
    EXPECT_EQ(window.jobPage->edrunfile->text(), "typed.inp");
    env.prompter().queueAnswer(Prompter::Answer::Cancel);
    window.createnewrunClick();
    EXPECT_EQ(env.prompter().texts(), QStringList({"This will overwrite current values in this run. Save current data?"}));
    EXPECT_EQ(window.job.jobid.Frunfile, "typed.inp");
}

// What the pages show is the job: a command needs neither Save Data nor a tree change.
TEST_F(AermetWindowTest, EditsOnEveryPageAreTheJobWithoutSaving)
{
    typeJob(window, dataFiles());
    defineSectors(window);
    window.createinputClick();
    EXPECT_EQ(env.prompter().texts(), QStringList({"File created: " + mruns("site1.inp")}));
    const QByteArray input = readAll(mruns("site1.inp"));
    EXPECT_TRUE(input.contains("\r\nSURFACE\r\n  DATA      " + mruns("sf14735.ish").toLatin1() + "  ISHD  ASOS\r\n"));
    EXPECT_TRUE(input.contains("\r\n  LOCATION  14735  42.75N  73.80W  5  85\r\n"));
    selectNode(5);
    EXPECT_EQ(window.statusPage->StatusGrid->item(3, 1)->text(), "COMPLETE");
}

// A job with changes not saved is offered for saving before the program ends; a saved job,
// or one only looked at, is not.
TEST_F(AermetWindowTest, UnsavedJobIsOfferedForSavingAtTheEnd)
{
    EXPECT_TRUE(window.offerSaveAtExit());
    EXPECT_TRUE(env.prompter().texts().isEmpty());
    typeJob(window);
    const QString question = "The AERMET job site1.inp has changes that are not saved. Save them?";
    env.prompter().queueAnswer(Prompter::Answer::Cancel);
    EXPECT_FALSE(window.offerSaveAtExit());
    EXPECT_EQ(env.prompter().texts(), QStringList({question}));
    EXPECT_FALSE(QFileInfo::exists(mruns("site1.sav")));

    env.prompter().queueAnswer(Prompter::Answer::Yes);
    EXPECT_TRUE(window.offerSaveAtExit());
    EXPECT_TRUE(QFileInfo(mruns("site1.sav")).isFile());
    env.prompter().clear();
    selectNode(2);
    selectNode(0);
    EXPECT_TRUE(window.offerSaveAtExit());
    EXPECT_TRUE(env.prompter().texts().isEmpty());

    window.surfacePage->edsiteid->setText("94789");
    env.prompter().queueAnswer(Prompter::Answer::No);
    EXPECT_TRUE(window.offerSaveAtExit());
    EXPECT_EQ(env.prompter().texts(), QStringList({question}));
    // A save that cannot be made keeps the program going.
    window.jobPage->edrunfile->clear();
    env.prompter().clear();
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    EXPECT_FALSE(window.offerSaveAtExit());
    EXPECT_EQ(env.prompter().lastText(), "No data to save. Run file name must be specified.");
}

TEST_F(AermetWindowTest, NewUserSavesReopensAndFindsEveryValue)
{
    typeJob(window);
    EXPECT_EQ(window.jobPage->edrunfile->text(), "mruns/site1.inp");
    defineSectors(window);
    window.savedataClick();
    EXPECT_TRUE(env.prompter().texts().isEmpty()) << env.prompter().texts().join('|').toStdString();
    EXPECT_TRUE(QFileInfo(mruns("site1.sav")).isFile());
    EXPECT_TRUE(QFileInfo(mruns("site1_sec1.sav")).isFile());

    // A tree change posts and reloads the pages: the run file loses its folder.
    selectNode(1);
    EXPECT_EQ(shownPage(), window.upperAirPage);
    EXPECT_EQ(window.job.jobid.Frunfile, "site1.inp");
    EXPECT_EQ(window.upperAirPage->edrunfile->text(), "site1.inp");
    EXPECT_EQ(window.job.upperair.extract, "mruns/site1-uax.out");

    env.prompter().queueAnswer(Prompter::Answer::No);
    window.createnewrunClick();
    EXPECT_EQ(window.job.jobid.Frunfile, ".inp");
    EXPECT_EQ(window.job.surface.extract, "mruns/-sfx.out");
    EXPECT_EQ(window.job.surface.start, ""); // a date never entered stays empty

    env.prompter().queueFiles({mruns("site1.sav")});
    window.retrievedataClick();
    EXPECT_EQ(window.jobPage->edlocation->text(), "Power plant 2");
    EXPECT_EQ(window.upperAirPage->eduafile->text(), "/data/upper air/UA.DAT");
    EXPECT_TRUE(window.upperAirPage->cbmodify->isChecked());
    EXPECT_TRUE(window.surfacePage->cbmodify->isChecked());
    EXPECT_EQ(window.surfacePage->edelev->text(), "85");
    EXPECT_EQ(window.upperAirPage->edelev->text(), "93");
    EXPECT_EQ(window.jobPage->cbwindir->currentText(), "RANDOM");
    EXPECT_EQ(window.jobPage->dtend->date(), QDate(2010, 1, 2));
    EXPECT_EQ(window.job.metprep.sector[0].end, "360");
    EXPECT_EQ(window.job.metprep.sitechar[0][0].roughness, "0.2");

    window.createinputClick();
    EXPECT_EQ(env.prompter().lastText(), "File created: " + mruns("site1.inp"));
    const QString input = QString::fromLatin1(readAll(mruns("site1.inp")));
    EXPECT_TRUE(input.startsWith("**Met Control for Power plant 2  A19191 Created by Brevolan on: "));
    EXPECT_TRUE(input.contains("\r\n  SECTOR    1 0  360\r\n"));
    EXPECT_TRUE(input.contains("\r\n  DATA      SURF.ISH  ISHD  ASOS\r\n"));
    EXPECT_TRUE(input.contains("\r\n  LOCATION  14735  42.70N  73.83W  5  93\r\n"));
    EXPECT_TRUE(input.contains("\r\n  XDATES    2010/01/01  TO  2010/01/02\r\n"));

    // Open Existing Run opens the job as written: the job file saved with its input file
    // keeps the site name as typed.
    env.prompter().queueAnswer(Prompter::Answer::No);
    answerDialogs<AermetInputChooser>([](AermetInputChooser& chooser) {
        ASSERT_EQ(chooser.alist->rowCount(), 1);
        chooser.alist->setCurrentCell(0, 0);
        chooser.bsaveClick();
    });
    window.openrunClick();
    EXPECT_EQ(window.job.jobid.Flocation, "Power plant 2");
    EXPECT_EQ(window.surfacePage->edsiteid->text(), "14735");
    // A path with blanks is written quoted and comes back whole, in its own case.
    EXPECT_EQ(window.job.upperair.afile, "/data/upper air/UA.DAT");
    EXPECT_EQ(window.job.metprep.sitechar[0][0].albedo, "0.18");
}

// What is saved is what opens next: a job saved as the program ends (its job file) opens in
// the next session as it was saved, not as its older input file holds it, and one saved only
// as its job file is listed too; one row a job.
TEST_F(AermetWindowTest, ASavedJobOpensAsSavedInTheNextSession)
{
    typeJob(window, dataFiles());
    defineSectors(window);
    window.createinputClick();
    window.surfacePage->edsiteid->setText("94789");
    answerDialogs<AermetAuditDialog>([](AermetAuditDialog& dialog) {
        dialog.FormActivate();
        dialog.alist->item(9, 7)->setText("v"); // UALR
        dialog.bsaveClick();
    });
    window.upperAirPage->bbauditClick();
    ASSERT_EQ(window.job.upperair.audit[0], "UALR");
    env.prompter().clear();
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    EXPECT_TRUE(window.offerSaveAtExit());
    // Another job, saved only as its job file.
    env.prompter().queueAnswer(Prompter::Answer::No);
    window.createnewrunClick();
    window.jobPage->edrunfile->setText("lake");
    window.jobPage->edrunfileExit();
    window.savedataClick();

    AermetWindow next{nullptr, main};
    next.FormShow();
    QStringList rows;
    installModalHandler([&rows](QDialog& dialog) {
        auto& chooser = dynamic_cast<AermetInputChooser&>(dialog);
        for (int row = 0; row < chooser.alist->rowCount(); ++row) {
            rows << chooser.alist->item(row, 0)->text();
        }
        chooser.alist->setCurrentCell(rows.indexOf("site1.inp"), 0);
        chooser.bsaveClick();
        return chooser.result();
    });
    next.openrunClick();
    // The test data hold a two-stage job of others too.
    EXPECT_EQ(rows, QStringList({"lake.inp", "site1.inp", "stage1.inp + stage2.inp"})) << rows.join('|').toStdString();
    EXPECT_EQ(next.surfacePage->edsiteid->text(), "94789");
    EXPECT_EQ(next.job.upperair.audit[0], "UALR");
    EXPECT_EQ(next.jobPage->cbwindir->currentText(), "RANDOM");
    EXPECT_EQ(next.job.metprep.sitechar[0][0].roughness, "0.2");
    EXPECT_FALSE(next.hasUnsavedChanges());
    // Its input file is older than what the pages show: a run writes it first.
    EXPECT_FALSE(next.isInputCurrent());
    EXPECT_FALSE(readAll(mruns("site1.inp")).contains("94789"));
}

TEST_F(AermetWindowTest, WritingCommandsReportTheirOutcome)
{
    window.jobPage->edrunfile->setText("site1.inp");
    window.createinputClick();
    EXPECT_EQ(env.prompter().lastText(), "Could not write the data\n" + mruns("site1.inp")
                                             + "\nThe job set-up lacks its frequency of change, number of "
                                               "sectors or start date.");
    EXPECT_FALSE(QFileInfo::exists(mruns("site1.inp")));
    env.prompter().clear();

    window.viewinputClick(); // no file: no message
    EXPECT_TRUE(env.prompter().texts().isEmpty());

    // The job typed is not saved: each Retrieve Data asks first, answered No.
    env.prompter().queueAnswer(Prompter::Answer::No);
    env.prompter().queueFiles({});
    window.retrievedataClick();
    EXPECT_EQ(env.prompter().texts(), (QStringList{"The AERMET job site1.inp has changes that are not saved. Save them?",
                                                   "Please select saved data file", "No file selected"}));
    env.prompter().queueAnswer(Prompter::Answer::No);
    env.prompter().queueFiles({mruns("SITE1.SAV")});
    window.retrievedataClick();
    EXPECT_EQ(env.prompter().lastText(), "No saved data were found.");
    writeFixture(mruns("short.sav"), "jobid\r\n");
    env.prompter().queueAnswer(Prompter::Answer::No);
    env.prompter().queueFiles({mruns("short.sav")});
    window.retrievedataClick();
    EXPECT_EQ(env.prompter().lastText(), "Error retrieving data the file holds 1 of its 61 lines");

    // A file that is no job is refused, and the form keeps what it shows.
    window.surfacePage->edsiteid->setText("14735");
    writeFixture(mruns("notes.sav"), QByteArray("notes\r\n").repeated(70));
    env.prompter().queueAnswer(Prompter::Answer::No);
    env.prompter().queueFiles({mruns("notes.sav")});
    window.retrievedataClick();
    EXPECT_EQ(env.prompter().lastText(), "No saved data were found. " + mruns("notes.sav") + " is not an AERMET job file.");
    EXPECT_EQ(window.surfacePage->edsiteid->text(), "14735");
    EXPECT_EQ(window.job.jobid.Frunfile, "site1.inp");

    window.jobPage->edrunfile->clear();
    window.savedataClick();
    EXPECT_EQ(env.prompter().lastText(), "No data to save. Run file name must be specified.");
}

// Replacing the job after Yes to saving it keeps it when the save fails.
TEST_F(AermetWindowTest, AJobThatCouldNotBeSavedIsNotReplaced)
{
    typeJob(window);
    // The job folder is a file: nothing can be written into it.
    QDir(main.projectDir + "/mruns").removeRecursively();
    writeFixture(main.projectDir + "/mruns", "");
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    window.createnewrunClick();
    EXPECT_EQ(env.prompter().shown().back().icon, Prompter::Icon::Error);
    EXPECT_EQ(window.surfacePage->edsiteid->text(), "14735");

    env.prompter().clear();
    bool chooserShown = false;
    answerDialogs<AermetInputChooser>([&chooserShown](AermetInputChooser&) { chooserShown = true; });
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    window.openrunClick();
    EXPECT_FALSE(chooserShown);
    EXPECT_TRUE(env.prompter().lastText().startsWith("Could not write the data\n" + mruns("site1.inp") + "\n"))
        << env.prompter().lastText().toStdString();
    EXPECT_EQ(window.surfacePage->edsiteid->text(), "14735");
}

// EPA's two stage files in a folder of their own: browsing to stage 2 offers stage 1, both
// come into the job folder with the data they name and make one job of two stages, written
// again as its stages; stage 2 alone says what the job lacks.
TEST_F(AermetWindowTest, OpenExistingRunBrowsesToAStageFileAndOffersTheOtherStage)
{
    const QString elsewhere = env.filePath("ex01");
    ASSERT_TRUE(copyMetData(elsewhere));
    const auto browseTo = [this](const QString& file, const QList<Prompter::Answer>& answers) {
        answerDialogs<AermetInputChooser>([this, file, answers](AermetInputChooser& chooser) {
            env.prompter().queueFiles({file});
            for (const Prompter::Answer answer : answers) {
                env.prompter().queueAnswer(answer);
            }
            chooser.bbrowseClick();
        });
    };
    browseTo(elsewhere + "/stage2.inp", {Prompter::Answer::Yes});
    window.openrunClick();
    EXPECT_EQ(env.prompter().texts(),
              QStringList({"Open an AERMET input file",
                           "stage2.inp is stage 2 of a two-stage AERMET job: it reads UAQAOUT.DAT, SFQAOUT.DAT, "
                           "which stage1.inp (stage 1) writes.\nOpen stage1.inp with it, so that the job is "
                           "whole and runs as its two stages?"}));
    for (const char* name : {"stage1.inp", "stage2.inp", "ua14735.fsl", "sf14735.ish"}) {
        EXPECT_EQ(readAll(mruns(name)), readAll(elsewhere + "/" + name)) << name;
    }
    EXPECT_EQ(window.job.jobid.Frunfile, "stage1.inp");
    EXPECT_EQ(window.jobInputPaths(), QStringList({mruns("stage1.inp"), mruns("stage2.inp")}));
    EXPECT_EQ(window.upperAirPage->eduafile->text(), "ua14735.fsl"); // beside the stage files
    EXPECT_EQ(window.surfacePage->edsiteid->text(), "14735");
    EXPECT_EQ(window.jobPage->cbfreq[0]->currentText(), "ANNUAL");
    EXPECT_FALSE(window.hasUnsavedChanges());
    EXPECT_TRUE(window.isInputCurrent());
    env.prompter().clear();
    window.createinputClick();
    EXPECT_EQ(env.prompter().texts(),
              QStringList({"File created: " + mruns("stage1.inp") + "\nFile created: " + mruns("stage2.inp")}));
    EXPECT_EQ(readAll(mruns("stage2.bak")), readAll(elsewhere + "/stage2.inp"));
    EXPECT_TRUE(readAll(mruns("stage2.inp")).contains("\r\nSURFACE\r\n  QAOUT     SFQAOUT.DAT\r\nMETPREP\r\n"));

    env.prompter().clear();
    env.prompter().queueAnswer(Prompter::Answer::No); // the job on the pages is not saved first
    // Stage 2 alone; the whole job written under its name in the job folder is replaced.
    browseTo(elsewhere + "/stage2.inp", {Prompter::Answer::No, Prompter::Answer::Yes});
    window.openrunClick();
    EXPECT_EQ(env.prompter().texts().at(3), "The job folder holds another stage2.inp already. Replace it with "
                                                + elsewhere + "/stage2.inp?\nYes copies it over; No keeps the job folder's "
                                                  "file and opens nothing.");
    EXPECT_EQ(env.prompter().defaultAnswerOf("The job folder"), Prompter::Answer::No) << "Enter keeps it";
    EXPECT_EQ(env.prompter().lastText(), "stage2.inp holds only part of an AERMET job; before it can be written:\n"
                                         "The upper air data lack their station id or start date.\n"
                                         "The surface data lack their station id or start date.");
    EXPECT_EQ(window.surfacePage->edsiteid->text(), "");

    // A file of others' that is no AERMET input is refused, the chooser stays open.
    writeFixture(elsewhere + "/notes.inp", "CO STARTING\r\n");
    env.prompter().clear();
    env.prompter().queueAnswer(Prompter::Answer::No);
    answerDialogs<AermetInputChooser>([this, &elsewhere](AermetInputChooser& chooser) {
        env.prompter().queueFiles({elsewhere + "/notes.inp"});
        chooser.bbrowseClick();
        EXPECT_EQ(chooser.result(), 0);
    });
    window.openrunClick();
    EXPECT_EQ(env.prompter().lastText(), elsewhere + "/notes.inp holds no AERMET statements.");
    EXPECT_FALSE(QFileInfo::exists(mruns("notes.inp")));
}

// EPA's example files carry upper-case names: brought in by Browse and written back, the job
// keeps its files in mruns, the ones brought in, each kept once as it came.
TEST_F(AermetWindowTest, ABrowsedJobKeepsItsInputFiles)
{
    const QString elsewhere = env.filePath("ex01");
    ASSERT_TRUE(copyMetData(elsewhere));
    ASSERT_TRUE(QFile::rename(elsewhere + "/stage1.inp", elsewhere + "/EX01_S1.INP"));
    ASSERT_TRUE(QFile::rename(elsewhere + "/stage2.inp", elsewhere + "/EX01_S2.INP"));
    answerDialogs<AermetInputChooser>([this, elsewhere](AermetInputChooser& chooser) {
        env.prompter().queueFiles({elsewhere + "/EX01_S1.INP"});
        env.prompter().queueAnswer(Prompter::Answer::Yes); // with its stage 2
        chooser.bbrowseClick();
    });
    window.openrunClick();
    EXPECT_EQ(window.job.jobid.Frunfile, "EX01_S1.INP"); // as the page shows it
    EXPECT_EQ(window.jobPage->edrunfile->text(), "EX01_S1.INP");
    EXPECT_EQ(window.jobInputPath(), mruns("EX01_S1.INP"));
    env.prompter().clear();
    window.createinputClick();
    EXPECT_EQ(env.prompter().texts(),
              QStringList({"File created: " + mruns("EX01_S1.INP") + "\nFile created: " + mruns("EX01_S2.INP")}));
    const QStringList inputs = QDir(main.projectDir + "/mruns").entryList({"*.inp", "*.INP"}, QDir::Files, QDir::Name);
    EXPECT_EQ(inputs, QStringList({"EX01_S1.INP", "EX01_S2.INP"}));
    EXPECT_EQ(readAll(mruns("EX01_S1.bak")), readAll(elsewhere + "/EX01_S1.INP"));
    EXPECT_FALSE(readAll(mruns("EX01_S1.INP")).contains("\r\nMETPREP\r\n"));

    // Browsing to it again finds the file of that name in the job folder, whatever its case.
    QFile::remove(elsewhere + "/EX01_S2.INP");
    ASSERT_TRUE(QFile::rename(elsewhere + "/EX01_S1.INP", elsewhere + "/ex01_s1.inp"));
    answerDialogs<AermetInputChooser>([this, elsewhere](AermetInputChooser& chooser) {
        env.prompter().queueFiles({elsewhere + "/ex01_s1.inp"});
        env.prompter().queueAnswer(Prompter::Answer::Yes); // replace the one written since
        chooser.bbrowseClick();
    });
    env.prompter().queueAnswer(Prompter::Answer::No); // the job on the pages is not saved first
    window.openrunClick();
    EXPECT_EQ(QDir(main.projectDir + "/mruns").entryList({"*.inp", "*.INP"}, QDir::Files, QDir::Name), inputs);
    EXPECT_EQ(readAll(mruns("EX01_S1.INP")), readAll(elsewhere + "/ex01_s1.inp"));
}

TEST_F(AermetWindowTest, SectorButtonsCheckTheirSet)
{
    struct Case
    {
        int set;
        bool isCharacteristics;
        const char* sectors;
        const char* frequency;
        const char* message;
    };
    const Case kCases[] = {
        {1, false, "", "", "Specify the number of sectors first"},
        {2, false, "", "", "Specify number of sectors first"},
        {1, true, "", "", "Specify the number of sectors first"},
        {1, true, "2", "", "Specify frequency of change first"},
        {2, true, "", "", "Specify frequency of change first"},
        {2, true, "", "MONTHLY", "Specify numbers of sectors first"},
        // The dialog would build its rows from a count or a frequency AERMET does not take.
        {1, false, "a", "",
         "AERMET job without a file name, Job Setup, Primary Surface Data Location, Number of Sectors: 'a' is not "
         "a valid integer value"},
        {2, true, "3", "annual",
         "AERMET job without a file name, Job Setup, Secondary Surface Data Location, Frequency of Change: 'annual' "
         "is not one of ANNUAL, SEASONAL, MONTHLY"},
        {1, false, "13", "", "AERMET job without a file name, Job Setup, Primary Surface Data Location, Number of "
                             "Sectors: '13' is not between 1 and 12"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        env.prompter().clear();
        window.jobPage->cbnumsect[c.set - 1]->setCurrentText(c.sectors);
        window.jobPage->cbfreq[c.set - 1]->setCurrentText(c.frequency);
        c.isCharacteristics ? window.jobPage->bcharClick(c.set) : window.jobPage->bsectordefClick(c.set);
        EXPECT_EQ(env.prompter().texts(), QStringList({c.message}));
    }
}

// Each field of the pages takes only what its AERMET keyword reads: another text is refused
// where it is typed, with the field named, as the AERMOD pages refuse it.
TEST_F(AermetWindowTest, FieldsTakeOnlyWhatAermetReads)
{
    struct Case
    {
        QLineEdit* edit;
        const char* typed;
        const char* message; // after "AERMET job site1.inp, "
    };
    AermetJobPage& setup = *window.jobPage;
    setup.edrunfile->setText("site1.inp");
    setup.edrunfileExit();
    const Case kCases[] = {
        {setup.edwndht, "6.1m", "Job Setup, Anemometer Height (m): '6.1m' is not a valid floating point value"},
        {setup.edwndht, "0", "Job Setup, Anemometer Height (m): '0' is not above 0"},
        {setup.edthresh, "1.5", "Job Setup, Speed Threshold for 1 min data (m/s): '1.5' is not between 0 and 1"},
        {setup.edtb, "1", "Job Setup, Upper Air Window (hr) Before Synoptic Time: '1' is not between -12 and 0"},
        {setup.edta, "13", "Job Setup, After Synoptic Time: '13' is not between 0 and 12"},
        {setup.edthresh, "0.5 m/s",
         "Job Setup, Speed Threshold for 1 min data (m/s): '0.5 m/s' is not a valid floating point value"},
        {setup.edtb, "-6h", "Job Setup, Upper Air Window (hr) Before Synoptic Time: '-6h' is not a valid integer value"},
        {setup.edta, "6.5", "Job Setup, After Synoptic Time: '6.5' is not a valid integer value"},
        {setup.cbmodel->lineEdit(), "A 24142", "Job Setup, Target Model: 'A 24142' is not a version: letters and digits (A24142)"},
        {setup.cbwindir->lineEdit(), "RND", "Job Setup, WIND_DIR: 'RND' is not one of NORAND, RANDOM"},
        {setup.cbstbl->lineEdit(), "BLK", "Job Setup, STABLEBL: 'BLK' is not one of BULKRN, ADJ_U*"},
        {setup.cbtemp->lineEdit(), "SB", "Job Setup, TEMP: 'SB' is not one of SUB_TT, NO_SUB, NOPERS"},
        {setup.cbnumsect[0]->lineEdit(), "two",
         "Job Setup, Primary Surface Data Location, Number of Sectors: 'two' is not a valid integer value"},
        {setup.cbnumsect[1]->lineEdit(), "0",
         "Job Setup, Secondary Surface Data Location, Number of Sectors: '0' is not between 1 and 12"},
        {setup.cbfreq[1]->lineEdit(), "yearly",
         "Job Setup, Secondary Surface Data Location, Frequency of Change: 'yearly' is not one of ANNUAL, SEASONAL, "
         "MONTHLY"},
        {setup.edaersurf[0], "my \"best\".out",
         "Job Setup, Primary Surface Data Location, Alternatively Specify a prepared file: 'my \"best\".out' is not a "
         "file name AERMET reads: it holds a quote"},
        {window.upperAirPage->cbuaform->lineEdit(), "TD6201",
         "Upper Air Data, Format: 'TD6201' is not one of 6201FB, 6201VB, FSL, IGRA"},
        {window.upperAirPage->edsiteid, "147 35",
         "Upper Air Data, Site ID: '147 35' is not a station id: one word of up to 8 letters or digits"},
        {window.upperAirPage->edlat, "42.70",
         "Upper Air Data, Lat: '42.70' is not a valid latitude: degrees up to 90, then N or S (42.70N)"},
        {window.upperAirPage->edlong, "-73.83",
         "Upper Air Data, Long: '-73.83' is not a valid longitude: degrees up to 180, then E or W (73.83W)"},
        {window.surfacePage->edtzone, "EST", "Surface Data, Time offset: 'EST' is not a valid integer value"},
        {window.surfacePage->edtzone, "-13", "Surface Data, Time offset: '-13' is not between -12 and 12"},
        {window.surfacePage->edelev, "85 m", "Surface Data, Elevation (m ASL): '85 m' is not a valid floating point value"},
        {window.surfacePage->cbsurfform->lineEdit(), "IHS",
         "Surface Data, Format: 'IHS' is not one of ISHD, HUSWO, 3280FB, 3280VB, SAMSON, CD144, SCRAM, CD144FB"},
        {window.surfacePage->edsiteid, "ALB,CTY",
         "Surface Data, Site ID: 'ALB,CTY' is not a station id: one word of up to 8 letters or digits"},
        {window.onsitePage->edobsperhour, "1.5", "Onsite Data, Observations per Hour: '1.5' is not a valid integer value"},
        {window.onsitePage->edobsperhour, "60", "Onsite Data, Observations per Hour: '60' is not between 1 and 12"},
        {window.onsitePage->edspeedthresh, "0,3",
         "Onsite Data, Wind Speed Threshold: '0,3' is not a valid floating point value"},
        {window.onsitePage->edspeedthresh, "1.5", "Onsite Data, Wind Speed Threshold: '1.5' is not between 0 and 1"},
        {window.onsitePage->edonsitefile, "a\tb.dat",
         "Onsite Data, File Name: The text holds a line end or another control character, which no input of the "
         "model programs can take: remove it."},
        {window.onsitePage->edelev, "90\t", "Onsite Data, Elevation (m ASL): '90?' holds a line end or another control "
                                            "character"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        env.prompter().clear();
        typeInto(c.edit, c.typed, Leaving::Enter);
        EXPECT_EQ(env.prompter().texts(), QStringList({"AERMET job site1.inp, " + QString(c.message)}))
            << env.prompter().texts().join('|').toStdString();
        typeInto(c.edit, "", Leaving::Enter);
        EXPECT_EQ(env.prompter().texts().size(), 1);
    }
    // What AERMET reads passes.
    env.prompter().clear();
    for (const auto& [edit, text] : std::initializer_list<std::pair<QLineEdit*, const char*>>{
             {setup.edwndht, "6.1"}, {setup.edtb, "-6"}, {window.surfacePage->edlat, "42.75N"},
             {setup.cbstbl->lineEdit(), "ADJ_U*"}, {window.upperAirPage->edsiteid, "00014735"},
             {window.upperAirPage->cbuaform->lineEdit(), "IGRA"}, {window.surfacePage->edtzone, "-12"}}) {
        typeInto(edit, text, Leaving::Enter);
    }
    EXPECT_TRUE(env.prompter().texts().isEmpty()) << env.prompter().texts().join('|').toStdString();
}

// What a field still shows after it was refused reaches neither AERMET's input nor the job
// file: both commands name the page and field instead.
TEST_F(AermetWindowTest, ARefusedValueIsNotWritten)
{
    typeJob(window, dataFiles());
    defineSectors(window);
    window.jobPage->edwndht->setText("6.1m");
    const QString problem =
        "AERMET job site1.inp, Job Setup, Anemometer Height (m): '6.1m' is not a valid floating point value";
    window.createinputClick();
    EXPECT_EQ(env.prompter().texts(), QStringList({"Could not write the data\n" + mruns("site1.inp") + "\n" + problem}));
    EXPECT_FALSE(QFileInfo::exists(mruns("site1.inp")));
    env.prompter().clear();
    window.savedataClick();
    EXPECT_EQ(env.prompter().texts(), QStringList({problem}));
    EXPECT_FALSE(QFileInfo::exists(mruns("site1.sav")));

    window.jobPage->edwndht->setText("6.1");
    env.prompter().clear();
    window.createinputClick();
    EXPECT_EQ(env.prompter().texts(), QStringList({"File created: " + mruns("site1.inp")}));
    EXPECT_TRUE(readAll(mruns("site1.inp")).contains("\r\n  NWS_HGT   WIND  6.1\r\n"));
}

// The value cells of the sector, site-characteristics and audit grids take numbers only,
// within the ranges AERMET reads, refused where typed; a grid holding letters anyway (a saved
// grid file) is not saved.
TEST_F(AermetWindowTest, GridCellsTakeOnlyNumbers)
{
    typeJob(window, dataFiles());
    const auto typeCell = [](QTableWidget& grid, int row, int column, const QString& text) {
        typeInCell(&grid, grid.model()->index(row, column), text);
    };
    answerDialogs<OnsiteDefinitionDialog>([&](OnsiteDefinitionDialog& dialog) {
        dialog.FormShow();
        QTableWidget& grid = *dialog.datagrid;
        if (dialog.windowTitle() == "Sector1 Definition") {
            typeCell(grid, 1, 1, "a0");
            EXPECT_EQ(env.prompter().lastText(),
                      "AERMET job site1.inp, Job Setup, Primary Surface Data Location, Sector1 Definition, Sector 1, Start Direction: 'a0' is not a valid "
                      "floating point value");
            EXPECT_EQ(grid.item(1, 1)->text(), "");
            typeCell(grid, 1, 2, "361");
            EXPECT_EQ(env.prompter().lastText(),
                      "AERMET job site1.inp, Job Setup, Primary Surface Data Location, Sector1 Definition, Sector 1, End "
                      "Direction: '361' is not between 0 and 360");
            EXPECT_EQ(grid.item(1, 2)->text(), "");
            typeCell(grid, 1, 1, "0");
            typeCell(grid, 1, 2, "360");
        } else {
            typeCell(grid, 1, 2, "0.l5");
            EXPECT_EQ(env.prompter().lastText(), "AERMET job site1.inp, Job Setup, Primary Surface Data Location, Site1 Characteristics, Year 1, Sector 1, "
                                                 "Albedo: '0.l5' is not a valid floating point value");
            EXPECT_EQ(grid.item(1, 2)->text(), "");
            const std::pair<int, const char*> kRefused[] = {
                {2, "Albedo: '1.5' is not between 0 and 1"},
                {3, "Bowen: '-999' is AERMET's missing value, not a Bowen ratio"},
                {4, "Roughness: '0' is not above 0"}};
            for (const auto& [column, refusal] : kRefused) {
                typeCell(grid, 1, column, QString(refusal).section('\'', 1, 1));
                EXPECT_EQ(env.prompter().lastText(), "AERMET job site1.inp, Job Setup, Primary Surface Data Location, "
                                                     "Site1 Characteristics, Year 1, Sector 1, " + QString(refusal));
                EXPECT_EQ(grid.item(1, column)->text(), "");
            }
            grid.item(1, 2)->setText("0.15");
            grid.item(1, 3)->setText("2.0");
            grid.item(1, 4)->setText("0.l2"); // as a saved grid file may hold it
            env.prompter().clear();
            dialog.bsaveClick();
            EXPECT_EQ(env.prompter().texts(),
                      QStringList({"AERMET job site1.inp, Job Setup, Primary Surface Data Location, Site1 Characteristics, Year 1, Sector 1, Roughness: '0.l2' "
                                   "is not a valid floating point value"}));
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            grid.item(1, 4)->setText("0.12");
        }
        dialog.bsaveClick();
    });
    window.jobPage->bsectordefClick(1);
    window.jobPage->bcharClick(1);
    EXPECT_EQ(window.job.metprep.sector[0], (AermetSector{"0", "360"}));
    EXPECT_EQ(window.job.metprep.sitechar[0][0], (AermetSiteCharacteristics{"0.15", "2.0", "0.12"}));
    // The grids are kept with the job, named for the run file typed on the page.
    EXPECT_TRUE(QFileInfo::exists(mruns("site1_s1def.csv")));
    EXPECT_TRUE(QFileInfo::exists(mruns("site1_s1par.csv")));

    answerDialogs<AermetAuditDialog>([&](AermetAuditDialog& dialog) {
        dialog.FormActivate();
        typeCell(*dialog.alist, 1, 5, "x"); // UAPR's Lbound
        EXPECT_EQ(env.prompter().lastText(), "AERMET job site1.inp, Upperair audit, UAPR, Lbound: 'x' is not a valid "
                                             "integer value");
        EXPECT_EQ(dialog.alist->item(1, 5)->text(), "5000");
        typeCell(*dialog.alist, 1, 7, "yes"); // UAPR's Inc
        EXPECT_EQ(env.prompter().lastText(), "AERMET job site1.inp, Upperair audit, UAPR, Inc: 'yes' is not v or empty");
        typeCell(*dialog.alist, 1, 3, "=<"); // UAPR's Type
        EXPECT_EQ(env.prompter().lastText(), "AERMET job site1.inp, Upperair audit, UAPR, Type: '=<' is not one of <, <=");
        EXPECT_EQ(dialog.alist->item(1, 3)->text(), "<");
        dialog.bsaveClick();
    });
    window.upperAirPage->bbauditClick();
    window.createinputClick();
    const QByteArray input = readAll(mruns("site1.inp"));
    EXPECT_TRUE(input.contains("\r\n  SECTOR    1 0  360\r\n")) << input.toStdString();
    EXPECT_TRUE(input.contains("\r\n  SITE_CHAR 1 1  0.15  2.0  0.12\r\n"));
}

// Escape and the close box of Observation Heights ask before they drop a height not saved,
// the close box also one still being typed into its cell (Escape in the cell's editor puts the
// cell back, as in every window, and the next Escape has nothing to ask about): Yes stores it in
// the job, No leaves the job as it was, Cancel keeps the dialog open.
TEST_F(AermetWindowTest, ObservationHeightsAskBeforeAnExitDropsAHeightNotSaved)
{
    typeJob(window, dataFiles());
    window.show();
    struct Case
    {
        const char* exit;
        Leaving leaving;
        Prompter::Answer answer;
        const char* stored;
        bool isAsked = true;
    };
    const Case kCases[] = {
        {"close box", Leaving::Not, Prompter::Answer::No, ""},
        {"Escape", Leaving::Not, Prompter::Answer::Cancel, "", false},
        {"Escape", Leaving::Enter, Prompter::Answer::Cancel, ""},
        {"Escape", Leaving::Enter, Prompter::Answer::No, ""},
        {"close box", Leaving::Not, Prompter::Answer::Yes, "10"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.exit) + " " + std::to_string(int(c.answer)));
        env.prompter().clear();
        bool isOpen = false;
        answerDialogs<OnsiteDefinitionDialog>([&](OnsiteDefinitionDialog& dialog) {
            dialog.show();
            typeInCell(dialog.datagrid, dialog.datagrid->model()->index(1, 1), "10", c.leaving);
            if (c.isAsked) {
                env.prompter().queueAnswer(c.answer);
            }
            isOpen = leaveBy(&dialog, c.exit);
            if (isOpen) {
                env.prompter().queueAnswer(Prompter::Answer::No);
                dialog.close();
            }
        });
        window.onsitePage->bbheightsClick();
        EXPECT_EQ(env.prompter().texts().value(0),
                  c.isAsked ? "AERMET job site1.inp, Observation Heights has changes that are not saved. Save them?" : "");
        EXPECT_EQ(isOpen, c.isAsked && c.answer == Prompter::Answer::Cancel);
        EXPECT_EQ(window.job.onsite.heights[0], c.stored);
    }
}

// An empty Roughness cell was taken at Save and written "SITE_CHAR 1 1  0.15  2.0", which
// AERMET refuses: it is refused at Save, where the grid shows it, and the dialog stays open;
// closing it, its values not saved dropped, leaves the job as it was.
TEST_F(AermetWindowTest, AnEmptyCellOfTheSiteCharacteristicsIsRefusedAtSave)
{
    typeJob(window, dataFiles());
    window.show();
    answerDialogs<OnsiteDefinitionDialog>([&](OnsiteDefinitionDialog& dialog) {
        dialog.FormShow();
        QTableWidget& grid = *dialog.datagrid;
        if (dialog.windowTitle() == "Sector1 Definition") {
            grid.item(1, 1)->setText("0");
            grid.item(1, 2)->setText("360");
            dialog.bsaveClick();
            return;
        }
        grid.item(1, 2)->setText("0.15");
        grid.item(1, 3)->setText("2.0");
        env.prompter().clear();
        dialog.bsave->click();
        EXPECT_EQ(env.prompter().texts(),
                  QStringList({"AERMET job site1.inp, Job Setup, Primary Surface Data Location, Site1 Characteristics, Year 1, Sector 1, Roughness: no value; "
                               "AERMET needs a number here"}));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(window.job.metprep.sitechar[0][0].albedo.isEmpty());
        env.prompter().queueAnswer(Prompter::Answer::No); // its unsaved grid dropped
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    window.jobPage->bsectordefClick(1);
    window.jobPage->bcharClick(1);
    EXPECT_EQ(window.job.metprep.sitechar[0][0], AermetSiteCharacteristics());
    EXPECT_FALSE(QFileInfo::exists(mruns("site1_s1par.csv")));
    window.createinputClick();
    EXPECT_FALSE(readAll(mruns("site1.inp")).contains("SITE_CHAR"));
}

// The onsite read records take the variables and Fortran formats AERMET reads, refused where
// typed; a record with variables and no format is refused at Save.
TEST_F(AermetWindowTest, FormatCellsTakeWhatReadAndFormatRead)
{
    window.jobPage->edrunfile->setText("site1.inp");
    window.jobPage->edrunfileExit();
    const auto typeCell = [](QTableWidget& grid, int row, int column, const QString& text) {
        typeInCell(&grid, grid.model()->index(row, column), text);
    };
    answerDialogs<OnsiteFormatDialog>([&](OnsiteFormatDialog& dialog) {
        QTableWidget& grid = *dialog.alist;
        typeCell(grid, 1, 1, "OSYR WIND");
        EXPECT_EQ(env.prompter().lastText(), "AERMET job site1.inp, Format Specification, Record 1, Variables: 'WIND' "
                                             "is not an onsite variable AERMET reads (OSYR, TT01, WS01, ...)");
        EXPECT_EQ(grid.item(1, 1)->text(), "");
        typeCell(grid, 1, 2, "4(I2,1X)");
        EXPECT_EQ(env.prompter().lastText(),
                  "AERMET job site1.inp, Format Specification, Record 1, Format AnsiString: '4(I2,1X)' is not a "
                  "Fortran format: FREE, or its items between matching parentheses, such as (4(I2,1X))");
        typeCell(grid, 1, 1, "osyr osmo osdy oshr");
        env.prompter().clear();
        dialog.bsaveClick();
        EXPECT_EQ(env.prompter().texts(), QStringList({"AERMET job site1.inp, Format Specification, Record 1, Format "
                                                       "AnsiString: no value; AERMET reads the record's variables "
                                                       "with a format"}));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        typeCell(grid, 1, 2, "(4(I2,1X))");
        dialog.bsaveClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    window.onsitePage->bbreadformatsClick();
    EXPECT_EQ(window.job.onsite.readVars[0][3], "OSHR");
    EXPECT_EQ(window.job.onsite.formats[0], "(4(I2,1X))");
}

TEST_F(AermetWindowTest, OnsiteKindAndDialogs)
{
    AermetOnsitePage& page = *window.onsitePage;
    page.cbonsite->click();
    page.cbprog->click();
    EXPECT_FALSE(page.cbonsite->isChecked());
    EXPECT_EQ(window.job.onsiteKind, "prog");
    page.cbprog->click();
    EXPECT_EQ(window.job.onsiteKind, "prog");

    window.job.jobid.Frunfile = "site1.inp";
    answerDialogs<OnsiteFormatDialog>([](OnsiteFormatDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Format Specification");
        dialog.alist->item(2, 1)->setText("tt01 ws01  wd01");
        dialog.alist->item(2, 2)->setText("(3F6.1)");
        dialog.bsaveClick();
    });
    page.bbreadformatsClick();
    EXPECT_EQ(window.job.onsite.readVars[1][2], "WD01");
    EXPECT_TRUE(QFileInfo(mruns("site1_oformats.csv")).isFile());

    answerDialogs<AermetAuditDialog>([](AermetAuditDialog& dialog) {
        dialog.FormActivate();
        EXPECT_EQ(dialog.alist->rowCount(), 25);
        dialog.alist->item(5, 7)->setText("v"); // ALTP
        dialog.bsaveClick();
    });
    page.bbauditClick();
    EXPECT_EQ(window.job.onsite.audit[0], "ALTP");
    EXPECT_TRUE(QFileInfo(mruns("site1_qaonsite.csv")).isFile());

    answerDialogs<OnsiteDefinitionDialog>([this](OnsiteDefinitionDialog& dialog) {
        dialog.FormShow();
        dialog.datagrid->item(1, 1)->setText("2");
        env.prompter().queueAnswer(Prompter::Answer::Yes);
        dialog.bclearClick();
        EXPECT_EQ(dialog.datagrid->item(1, 1)->text(), "");
        dialog.datagrid->item(1, 1)->setText("10");
        dialog.datagrid->item(1, 2)->setText("60");
        dialog.bsaveClick();
    });
    page.bbdeltatClick();
    EXPECT_EQ(window.job.onsite.deltaTempLower[0], "10");
    EXPECT_EQ(env.prompter().texts(), QStringList({"Do you want to permanently delete all entries?"}));
}

TEST_F(AermetWindowTest, StatusPageShowsTheStages)
{
    window.job.jobid.Frunfile = "site1.inp";
    selectNode(5);
    EXPECT_EQ(shownPage(), window.statusPage);
    EXPECT_EQ(window.statusPage->StatusGrid->item(4, 1)->text(), "COMPLETE");
    EXPECT_EQ(window.statusPage->StatusGrid->item(2, 1)->text(), "Incomplete");
    EXPECT_EQ(window.statusPage->StatusGrid->item(7, 1)->text(), "Can Not prepare AERMOD Files");
    EXPECT_EQ(window.statusPage->StatusGrid->item(0, 2)->text(), "Comments");
}

TEST_F(AermetWindowTest, StagesRunThroughTheStandIn)
{
    typeJob(window, dataFiles());
    defineSectors(window);
    window.savedataClick();
    selectNode(1);
    programs.install("aermet_standin", "Hovard_A19191");
    const QString record = env.filePath("starts.txt");
    StandinSwitches switches{{"STANDIN_RECORD_FILE", record.toUtf8()}};
    AermetSubmitPage& submit = *window.submitPage;
    selectNode(4);
    submit.FormShow();
    EXPECT_FALSE(window.job.singleStepMode);
    EXPECT_FALSE(submit.bmerge->isHidden());

    submit.prepareretsubmitClick();
    // The job's input file is written first: the stage is cut from what the pages show.
    EXPECT_EQ(submit.status->toPlainText(), "File created : " + mruns("site1.inp") + "\nFile created :" + mruns("site1.inx"));
    EXPECT_TRUE(submit.output->toPlainText().contains("  REPORT    mruns/site1_ext.rpt"));
    env.prompter().queueAnswer(Prompter::Answer::No);
    submit.intitateretrievalClick();
    EXPECT_EQ(submit.status->toPlainText(), "\nAERMET process has been started\n\nAERMET retrieval has completed successfully");
    EXPECT_EQ(readAll(main.projectDir + "/aermet.cnt"),
              (mruns("site1.inx") + "\r\n" + mruns("site1.out") + "\r\n").toLatin1());
    // What AERMET writes of the job lies with the job.
    EXPECT_TRUE(QFileInfo(mruns("site1-sfx.out")).isFile());
    EXPECT_TRUE(QFileInfo(mruns("site1_ext.rpt")).isFile());
    EXPECT_FALSE(QFileInfo::exists(main.projectDir + "/site1-sfx.out"));

    submit.preparemergesubmitClick();
    submit.performmergeClick();
    EXPECT_TRUE(submit.status->toPlainText().endsWith("AERMET merge has completed successfully"));
    submit.preparemodelsubmitClick();
    EXPECT_EQ(submit.status->toPlainText(), "File created : " + mruns("site1.ina"));
    submit.producemodelfilesClick();
    EXPECT_TRUE(submit.status->toPlainText().endsWith("AERMET model file preparation has completed successfully"));
    ASSERT_EQ(recordedStarts(record).size(), 3);
    EXPECT_TRUE(recordedStarts(record)[0].startsWith("Hovard_A19191|" + main.projectDir));

    const QByteArray surface = readAll(main.projectDir + "/met/site1.sfc");
    EXPECT_TRUE(surface.contains("UA_ID: 14735     SF_ID: 14735     OS_ID:         ")) << surface.left(300).toStdString();
    EXPECT_EQ(surface.count('\n'), 1 + 48);
    EXPECT_TRUE(QFileInfo(main.projectDir + "/met/site1.pfl").isFile());

    selectNode(5);
    EXPECT_EQ(window.statusPage->statusTexts[6], "Can Prepare Model Files");
    EXPECT_EQ(window.statusPage->commentTexts[6], "Model Files exist. To rerun use the Submit Procedure");

    // The model files are in met already; a transfer elsewhere asks again once they are there.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    env.prompter().queueFiles({main.projectDir + "/met/site1.sfc"});
    submit.transferfilesClick();
    EXPECT_EQ(submit.status->toPlainText(), "The model files are in " + main.projectDir + "/met already.");
    const QString elsewhere = env.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    env.prompter().queueFiles({elsewhere + "/site1.sfc"});
    submit.transferfilesClick();
    EXPECT_EQ(submit.status->toPlainText(),
              "Files transferred to new location: " + elsewhere + "/site1.sfc,  " + elsewhere + "/site1.pfl");
    EXPECT_EQ(readAll(elsewhere + "/site1.sfc"), surface);
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    env.prompter().queueFiles({elsewhere + "/site1.sfc"});
    env.prompter().queueAnswer(Prompter::Answer::No);
    submit.transferfilesClick();
    EXPECT_EQ(env.prompter().lastText(),
              "Files already exist: " + elsewhere + "/site1.sfc, " + elsewhere
                  + "/site1.pfl. Overwrite the files?\nYes copies the job's model files over them; No keeps them "
                    "and transfers nothing.");
    EXPECT_EQ(env.prompter().defaultAnswerOf("Files"), Prompter::Answer::No) << "Enter keeps them";

    // A profile file there alone is asked about too, and No keeps it.
    QFile::remove(elsewhere + "/site1.sfc");
    writeFixture(elsewhere + "/site1.pfl", "the user's profile");
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    env.prompter().queueFiles({elsewhere + "/site1.sfc"});
    env.prompter().queueAnswer(Prompter::Answer::No);
    submit.transferfilesClick();
    EXPECT_EQ(env.prompter().lastText(),
              "Files already exist: " + elsewhere + "/site1.pfl. Overwrite the files?\nYes copies the job's model "
                                                    "files over them; No keeps them and transfers nothing.");
    EXPECT_EQ(readAll(elsewhere + "/site1.pfl"), "the user's profile");
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "/site1.sfc"));
}

// Edits made on the pages after Create Input are in the retrieval stage file.
TEST_F(AermetWindowTest, RetrievalStageHoldsThePagesAsTheyStand)
{
    typeJob(window, dataFiles());
    defineSectors(window);
    window.createinputClick();
    window.surfacePage->edsiteid->setText("94789");
    selectNode(4);
    window.submitPage->FormShow();
    window.submitPage->prepareretsubmitClick();
    const QByteArray stage = readAll(mruns("site1.inx"));
    EXPECT_TRUE(stage.contains("\r\n  LOCATION  94789  42.75N  73.80W  5  85\r\n")) << stage.toStdString();
}

TEST_F(AermetWindowTest, SingleStepRunsTheWholeInputFile)
{
    typeJob(window, dataFiles());
    defineSectors(window);
    window.savedataClick();
    selectNode(0);
    window.jobPage->cbmodel->setCurrentText("A22112");
    AermetSubmitPage& submit = *window.submitPage;
    submit.FormShow();
    EXPECT_TRUE(window.job.singleStepMode);
    EXPECT_TRUE(submit.bmerge->isHidden());
    EXPECT_TRUE(submit.JvLabel2->isHidden());

    submit.producemodelfilesClick();
    EXPECT_EQ(env.prompter().lastText(),
              programNotFoundMessage("AERMET", programs.path(), {"aermet_A22112", "aermet"}));

    programs.install("aermet_standin", "aermet");
    const QString record = env.filePath("starts.txt");
    StandinSwitches switches{{"STANDIN_RECORD_FILE", record.toUtf8()}, {"STANDIN_EXIT_CODE", "4"}};
    submit.preparemodelsubmitClick();
    // Produce Model Files above wrote it: the pages have not changed the job since.
    EXPECT_EQ(submit.status->toPlainText(), "Used as it is : " + mruns("site1.inp"));
    EXPECT_TRUE(submit.output->toPlainText().contains("  XDATES    2010/01/01  TO  2010/01/02"));
    submit.producemodelfilesClick();
    EXPECT_EQ(submit.status->toPlainText(), "\nAERMET process has been started\n\nProgram returned code 4");
    EXPECT_EQ(recordedStarts(record), QStringList({"aermet|" + mruns("site1.inp") + "|" + main.projectDir}));

    // A program that cannot start is no success.
    QFile(programs.path() + "/aermet").remove();
    writeFixture(programs.path() + "/aermet_A22112", "not a program");
    QFile(programs.path() + "/aermet_A22112").setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    submit.producemodelfilesClick();
    const QString status = submit.status->toPlainText();
    EXPECT_TRUE(status.endsWith(" Error launching AERMET Procedure!")) << status.toStdString();
    EXPECT_FALSE(status.contains("successfully"));
}

TEST_F(AermetWindowTest, UtilitiesRunInTheirConsole)
{
    installModalHandler([](QDialog& dialog) { return dialog.exec(); });
    window.AersurfaceClick(); // no program: nothing to say
    EXPECT_TRUE(env.prompter().texts().isEmpty());

    programs.install("programecho_standin", "aersurface");
    programs.install("programecho_standin", "aerminute");
    const QString record = env.filePath("starts.txt");
    StandinSwitches switches{{"STANDIN_RECORD_FILE", record.toUtf8()}, {"STANDIN_PRINT", "2"}};
    window.AersurfaceClick();
    EXPECT_EQ(env.prompter().lastText(), "The output file and log file can be found in the mruns directory.");
    EXPECT_EQ(recordedStarts(record), QStringList({"aersurface|" + main.projectDir + "/mruns"}));

    switches.set("STANDIN_EXIT_CODE", "255");
    window.AerminuteClick();
    EXPECT_EQ(env.prompter().lastText(), "\nProgram returned code 255");

    QFile::remove(programs.path() + "/aersurface");
    writeFixture(programs.path() + "/aersurface", "not a program");
    window.AersurfaceClick();
    EXPECT_TRUE(env.prompter().lastText().endsWith(" Error launching Aersurface Procedure!"));
}

// The console waits without limit while the user works in it: Escape leaves it open, the
// close box asks and No leaves it open too, and the program ends by the user's answers. A
// yes ends it, and the message says so rather than calling it a failed launch.
TEST_F(AermetWindowTest, TheConsoleStaysWhileTheProgramRuns)
{
    const QString program = writeFixture(programs.path() + "/aersurface",
                                         "#!/bin/sh\necho 'Enter the land cover file:'\nread answer\n"
                                         "echo \"read $answer\"\n");
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto asked = [](ConsoleWindow& console) {
        return console.output->toPlainText().contains("Enter the land cover file:");
    };
    bool isStillOpen = false;
    installModalHandler([&](QDialog& dialog) {
        auto& console = static_cast<ConsoleWindow&>(dialog);
        QObject::connect(console.output, &QPlainTextEdit::textChanged, &console, [&] {
            if (!asked(console) || console.input->isReadOnly()) {
                return;
            }
            console.input->setReadOnly(true); // once
            QTest::keyClick(&console, Qt::Key_Escape);
            console.close();
            isStillOpen = console.isVisible();
            console.input->setText("nlcd.tif");
            emit console.input->returnPressed();
        });
        return dialog.exec();
    });
    env.prompter().queueAnswer(Prompter::Answer::No);
    window.AersurfaceClick();
    EXPECT_TRUE(isStillOpen);
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"Aersurface is still running in this console. End it now? What it has not written yet "
                           "is lost.",
                           "The output file and log file can be found in the mruns directory."}));

    installModalHandler([&](QDialog& dialog) {
        auto& console = static_cast<ConsoleWindow&>(dialog);
        QObject::connect(console.output, &QPlainTextEdit::textChanged, &console, [&] {
            if (asked(console) && !console.input->isReadOnly()) {
                console.input->setReadOnly(true);
                console.close();
            }
        });
        return dialog.exec();
    });
    env.prompter().clear();
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    window.AersurfaceClick();
    EXPECT_EQ(env.prompter().lastText(), "Aersurface was ended from its console before it finished: its output "
                                         "and log files may be incomplete.");
}

TEST_F(AermetWindowTest, AFailedStageShowsAermetsOwnLines)
{
    AermetSubmitPage& submit = refusedStageRun();
    const QString status = submit.status->toPlainText();
    EXPECT_EQ(status, "\nAERMET process has been started\n\nAERMET did not complete successfully.\n"
                      "AERMET FINISHED UN-SUCCESSFULLY\n"
                      "UPPERAIR   E05     UPPER_PATH STATION ELEVATION NOT ENTERED; MAY BE NEEDED FOR UPPERAIR PROCESSING");
    EXPECT_TRUE(QFileInfo::exists(mruns("site1.msg"))); // kept for inspection

    // A report left by an earlier run does not speak for a run that wrote none.
    QFile::remove(programs.path() + "/aermet");
    programs.install("programecho_standin", "aermet");
    submit.prepareretsubmitClick();
    writeFixture(mruns("site1_ext.rpt"), " AERMET FINISHED SUCCESSFULLY\r\n");
    env.prompter().queueAnswer(Prompter::Answer::No);
    submit.intitateretrievalClick();
    EXPECT_EQ(submit.status->toPlainText(), "\nAERMET process has been started\n\nAERMET did not complete "
                                            "successfully.\nAERMET wrote no report or messages file ("
                                                + mruns("site1_ext.rpt") + ", " + mruns("site1_ext.msg")
                                                + ").");
}

// AERMET empties its model files before it refuses a job: a failed run leaves no surface or
// profile file that looks like a result, and the last good ones stay.
TEST_F(AermetWindowTest, AFailedRunLeavesNoModelFileThatLooksLikeAResult)
{
    AermetSubmitPage& submit = refusedStageRun();
    ASSERT_TRUE(submit.status->toPlainText().contains("AERMET did not complete successfully."));
    EXPECT_FALSE(QFileInfo::exists(main.projectDir + "/met/site1.sfc"));
    EXPECT_FALSE(QFileInfo::exists(main.projectDir + "/met/site1.pfl"));
    EXPECT_TRUE(QFileInfo::exists(mruns("site1.rpt"))); // AERMET's own words stay

    writeFixture(main.projectDir + "/met/site1.sfc", "the last good surface file");
    writeFixture(main.projectDir + "/met/site1.pfl", "the last good profile file");
    submit.producemodelfilesClick();
    EXPECT_EQ(readAll(main.projectDir + "/met/site1.sfc"), "the last good surface file");
    EXPECT_EQ(readAll(main.projectDir + "/met/site1.pfl"), "the last good profile file");
    EXPECT_EQ(QDir(main.projectDir + "/met").entryList(QDir::Files), QStringList({"site1.pfl", "site1.sfc"}));

    // A run that succeeds replaces them.
    window.upperAirPage->edelev->setText("93");
    submit.preparemodelsubmitClick();
    submit.producemodelfilesClick();
    EXPECT_TRUE(submit.status->toPlainText().endsWith("AERMET model file preparation has completed successfully"));
    EXPECT_TRUE(readAll(main.projectDir + "/met/site1.sfc").contains("UA_ID: 14735"));
    EXPECT_EQ(QDir(main.projectDir + "/met").entryList(QDir::Files), QStringList({"site1.pfl", "site1.sfc"}));
}

// The run lines of one job are not shown with another: each way to another job empties them.
TEST_F(AermetWindowTest, AnotherJobShowsNoRunLinesOfTheLast)
{
    AermetSubmitPage& submit = refusedStageRun();
    ASSERT_FALSE(submit.status->toPlainText().isEmpty());
    env.prompter().queueFiles({mruns("site1.sav")});
    window.retrievedataClick();
    EXPECT_EQ(submit.status->toPlainText(), "");

    submit.producemodelfilesClick();
    ASSERT_FALSE(submit.status->toPlainText().isEmpty());
    env.prompter().queueAnswer(Prompter::Answer::No);
    window.createnewrunClick();
    EXPECT_EQ(submit.status->toPlainText(), "");
}

TEST_F(AermetWindowTest, SyntaxCheckOnlyRunsNothingElse)
{
    typeJob(window, dataFiles());
    defineSectors(window);
    window.savedataClick();
    programs.install("aermet_standin", "aermet");
    const QString record = env.filePath("starts.txt");
    StandinSwitches switches{{"STANDIN_RECORD_FILE", record.toUtf8()}};
    AermetSubmitPage& submit = *window.submitPage;
    selectNode(4);
    submit.FormShow();
    ASSERT_TRUE(window.job.singleStepMode);
    submit.prepareretsubmitClick();
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    submit.intitateretrievalClick();
    EXPECT_EQ(submit.status->toPlainText(), "\nAERMET process has been started\n\nAERMET retrieval has completed "
                                            "successfully\nSyntax check only: no data were extracted.");
    EXPECT_EQ(recordedStarts(record), QStringList({"aermet|" + mruns("site1.inx") + "|" + main.projectDir}));
    EXPECT_TRUE(readAll(mruns("site1.inx")).contains("\r\n  CHK_SYNTAX   \r\n"));
    EXPECT_FALSE(QFileInfo(main.projectDir + "/met/site1.sfc").size() > 0);
    EXPECT_EQ(QFileInfo(mruns("site1-sfx.out")).size(), 0);

    env.prompter().queueAnswer(Prompter::Answer::No);
    submit.intitateretrievalClick();
    EXPECT_TRUE(submit.status->toPlainText().endsWith("AERMET retrieval has completed successfully"));
    EXPECT_GT(QFileInfo(mruns("site1-sfx.out")).size(), 0);
}

TEST_F(AermetWindowTest, DateBoxesTakeTypedYears)
{
    window.show();
    QDateEdit& start = *window.jobPage->dtstart;
    EXPECT_EQ(start.text().trimmed(), ""); // no date yet
    EXPECT_EQ(metDateOf(start), ""); // no date
    start.setFocus();
    QTest::keyClicks(&start, "20240101");
    EXPECT_EQ(start.date(), QDate(2024, 1, 1));
    EXPECT_EQ(metDateOf(start), "2024/01/01");

    window.jobPage->edrunfile->setText("typed.inp");
    window.savedataClick();
    EXPECT_EQ(window.job.metprep.start, "2024/01/01");
    EXPECT_EQ(window.job.metprep.end, ""); // never entered: saved empty
    EXPECT_TRUE(readAll(mruns("typed.sav")).contains("\r\n end= \r\n uaelevation= "));
    window.job.upperair.start = "10/01/01";
    window.LoadJobForms();
    EXPECT_EQ(window.upperAirPage->dtstart->text(), "2010/01/01");
}

// Dates are read as the box shows them, typed with separators or as digits alone; a
// two-digit year is the year the job's files read for it, never the box's 1970.
TEST_F(AermetWindowTest, DateBoxesReadTypedDatesAsShown)
{
    window.show();
    QDateEdit& box = *window.surfacePage->dtstart;
    for (const char* typed : {"1988/03/01", "1988/3/1", "19880301", "1988-03-01", "88/03/01", "88/3/1"}) {
        SCOPED_TRACE(typed);
        box.setDate(box.minimumDate());
        box.setFocus();
        QTest::keyClicks(&box, typed);
        EXPECT_EQ(box.date(), QDate(1988, 3, 1));
    }
    box.setDate(QDate(2010, 1, 1));
    box.setFocus();
    box.setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(&box, "1/5");
    EXPECT_EQ(box.date(), QDate(2010, 1, 5));
    window.createinputClick(); // posts the pages
    EXPECT_EQ(window.job.surface.start, "2010/01/05");

    box.setDate(QDate(2010, 1, 5));
    box.setFocus();
    box.setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(&box, "24");
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason); // the year is left with two digits
    QCoreApplication::sendEvent(&box, &left);
    EXPECT_EQ(box.date(), QDate(2024, 1, 5));
}

// A date typed that names no day is refused where it is typed, never read as another date, in
// one message; the box shows again the date the job holds, never one made of the parts typed
// before the refused one.
TEST_F(AermetWindowTest, DateBoxesRefuseDatesThatDoNotExist)
{
    window.show();
    window.jobPage->edrunfile->setText("site1.inp");
    window.jobPage->edrunfileExit();
    QDateEdit& box = *window.surfacePage->dtstart;
    struct Case
    {
        QDate before; // invalid: no date
        QDateTimeEdit::Section section;
        const char* typed;
        QDate after; // invalid: no date
        const char* refused; // empty: taken
    };
    const Case kCases[] = {
        {{}, QDateTimeEdit::YearSection, "88/02/30", {}, "1988/02/30"},
        {{}, QDateTimeEdit::YearSection, "19880230", {}, "1988/02/30"},
        {{}, QDateTimeEdit::YearSection, "1988/04/31", {}, "1988/04/31"},
        {{}, QDateTimeEdit::YearSection, "1988/02/00", {}, "1988/02/00"},
        {{}, QDateTimeEdit::YearSection, "1988/13", {}, "1988/13/01"},
        {{1988, 3, 10}, QDateTimeEdit::YearSection, "1988/02/30", {1988, 3, 10}, "1988/02/30"},
        {{2010, 1, 31}, QDateTimeEdit::MonthSection, "02", {2010, 1, 31}, "2010/02/31"},
        {{2024, 2, 29}, QDateTimeEdit::YearSection, "2023", {2024, 2, 29}, "2023/02/29"},
        {{2024, 2, 29}, QDateTimeEdit::YearSection, "23", {2024, 2, 29}, "2023/02/29"},
        {{}, QDateTimeEdit::YearSection, "88/02/29", {1988, 2, 29}, ""},
        {{2024, 2, 29}, QDateTimeEdit::YearSection, "2028", {2028, 2, 29}, ""},
        {{2010, 1, 31}, QDateTimeEdit::MonthSection, "3", {2010, 3, 31}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        window.job.surface.start = c.before.isValid() ? c.before.toString("yyyy/MM/dd") : QString();
        window.LoadJobForms();
        box.setFocus();
        box.setSelectedSection(c.section);
        env.prompter().clear();
        QTest::keyClicks(&box, c.typed);
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&box, &left);
        settleEvents();
        EXPECT_EQ(box.date(), c.after.isValid() ? c.after : box.minimumDate())
            << box.date().toString("yyyy/MM/dd").toStdString();
        const QStringList refusal{"AERMET job site1.inp, Surface Data, From: '" + QString(c.refused) + "' is not a date"};
        EXPECT_EQ(env.prompter().texts(), QString(c.refused).isEmpty() ? QStringList() : refusal);
    }
}

// Digits typed over a section selected again replace those typed there before, as the box
// shows them: a month 1 then 3 is March, and a month 0 then 0 is still being typed, refused
// once as the box is left, which then shows the job's date.
TEST_F(AermetWindowTest, DigitsTypedOverASelectedSectionStartItAgain)
{
    typeJob(window, dataFiles());
    window.show();
    QApplication::setActiveWindow(&window);
    struct Case
    {
        const char* first;
        const char* again;
        QDate after;
        const char* refused; // empty: taken
    };
    const Case kCases[] = {
        {"1", "3", {1988, 3, 10}, ""},
        {"0", "0", {1988, 1, 10}, "1988/00/10"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.again);
        window.job.surface.start = "1988/01/10";
        window.LoadJobForms();
        window.ctJob->setCurrentItem(window.ctJob->topLevelItem(2));
        QDateEdit& box = *window.surfacePage->dtstart;
        box.setFocus();
        settleEvents();
        env.prompter().clear();
        for (const char* typed : {c.first, c.again}) {
            box.setSelectedSection(QDateTimeEdit::MonthSection);
            QTest::keyClicks(&box, typed);
        }
        EXPECT_EQ(env.prompter().texts(), QStringList{}) << "refused while typed";
        QTest::keyClick(&box, Qt::Key_Tab);
        settleEvents();
        const QString refusal = "AERMET job site1.inp, Surface Data, From: '" + QString(c.refused) + "' is not a date";
        EXPECT_EQ(env.prompter().texts(), QString(c.refused).isEmpty() ? QStringList() : QStringList{refusal});
        EXPECT_EQ(box.date().toString("yyyy/MM/dd").toStdString(), c.after.toString("yyyy/MM/dd").toStdString());
    }
}

namespace {

// The Surface Data page shown with the job's period 1988/03/01 to 1988/03/10, the end box
// focused on its year to be typed over.
QDateEdit& focusSurfaceEnd(AermetWindow& window)
{
    QDateEdit& from = *window.surfacePage->dtstart;
    QDateEdit& to = *window.surfacePage->dtend;
    from.setDate(QDate(1988, 3, 1));
    to.setDate(QDate(1988, 3, 10));
    window.ctJob->setCurrentItem(window.ctJob->topLevelItem(2));
    QApplication::processEvents();
    to.setFocus();
    QApplication::processEvents();
    to.setSelectedSection(QDateTimeEdit::YearSection);
    return to;
}

} // namespace

// In the end box of a period, a day that does not exist, or one before the start, typed over
// the date the job holds is refused once, and the box shows the job's date again once it is
// left: no second refusal of a period ending on a date nobody typed, and the job never takes a
// refused date.
TEST_F(AermetWindowTest, ARefusedEndDateIsToldOnceAndTheBoxShowsTheJobsDate)
{
    typeJob(window, dataFiles());
    window.show();
    QApplication::setActiveWindow(&window);
    struct Case
    {
        const char* typed;
        const char* refusal;
        QDate shown; // after the refusal: a day that is none cannot show, a period can be mended
    };
    const Case kCases[] = {
        {"1988/02/30", "AERMET job site1.inp, Surface Data, To: '1988/02/30' is not a date", QDate(1988, 3, 10)},
        {"1988/02/28",
         "AERMET job site1.inp, Surface Data, To: the period ends (1988/02/28) before it starts (1988/03/01)",
         QDate(1988, 2, 28)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        QDateEdit& to = focusSurfaceEnd(window);
        env.prompter().clear();
        QTest::keyClicks(&to, c.typed);
        QTest::keyClick(&to, Qt::Key_Tab);
        settleEvents();
        EXPECT_EQ(env.prompter().texts(), QStringList{c.refusal});
        EXPECT_EQ(to.date(), c.shown);
        EXPECT_TRUE(to.hasFocus());
        // The page left, the box shows the job's date, which the job holds, without a word.
        window.ctJob->setCurrentItem(window.ctJob->topLevelItem(0));
        settleEvents();
        EXPECT_EQ(env.prompter().texts(), QStringList{c.refusal});
        EXPECT_EQ(to.date(), QDate(1988, 3, 10));
        EXPECT_EQ(window.job.surface.end, "1988/03/10");
    }
}

// The window closed while its end box shows a period it would refuse, not left yet: closing
// says nothing, and shown again the box holds the job's date, which the job keeps.
TEST_F(AermetWindowTest, AnEndDateTypedBeforeTheStartIsNotKeptByClosingTheWindow)
{
    typeJob(window, dataFiles());
    window.show();
    QApplication::setActiveWindow(&window);
    QDateEdit& to = focusSurfaceEnd(window);
    env.prompter().clear();
    QTest::keyClicks(&to, "1988/02/10");
    window.close();
    QApplication::processEvents();
    EXPECT_EQ(env.prompter().texts(), QStringList{});
    EXPECT_EQ(to.date(), QDate(1988, 3, 10));

    window.show();
    window.ctJob->setCurrentItem(window.ctJob->topLevelItem(0));
    QApplication::processEvents();
    EXPECT_EQ(env.prompter().texts(), QStringList{});
    EXPECT_EQ(window.job.surface.end, "1988/03/10");
}

// An end before its start is refused when the end is left, and at Save; the start may be
// changed first.
TEST_F(AermetWindowTest, APeriodEndingBeforeItStartsIsRefused)
{
    typeJob(window, dataFiles());
    window.savedataClick();
    ASSERT_TRUE(env.prompter().texts().isEmpty()) << env.prompter().lastText().toStdString();
    window.show();
    const auto leave = [](QDateEdit& box, QDate date) {
        box.setFocus();
        box.setDate(date);
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&box, &left);
        settleEvents();
    };
    leave(*window.jobPage->dtstart, QDate(1988, 3, 1));
    leave(*window.surfacePage->dtstart, QDate(2011, 1, 1));
    EXPECT_TRUE(env.prompter().texts().isEmpty()) << "the start is left without a word";
    // The refused end keeps the focus: Save finds it there.
    leave(*window.jobPage->dtend, QDate(1988, 2, 1));
    const QString refusal = "AERMET job site1.inp, Job Setup, To: the period ends (1988/02/01) before it starts "
                            "(1988/03/01)";
    EXPECT_EQ(env.prompter().texts(), QStringList{refusal});
    env.prompter().clear();

    const QByteArray saved = readAll(mruns("site1.sav"));
    window.savedataClick();
    EXPECT_EQ(env.prompter().texts(), QStringList{refusal});
    leave(*window.jobPage->dtend, QDate(1988, 3, 31));
    env.prompter().clear();
    window.savedataClick();
    EXPECT_EQ(env.prompter().texts(), QStringList{"AERMET job site1.inp, Surface Data, To: the period ends "
                                                  "(2010/01/02) before it starts (2011/01/01)"});
    EXPECT_EQ(readAll(mruns("site1.sav")), saved);
}

// A date box focused since its window showed, its month typed over with 0: Save is refused in
// one message and does not run, and the box shows the job's date again, never "no date".
TEST_F(AermetWindowTest, ADateRefusedAtSaveStopsItAndTheBoxShowsTheJobsDate)
{
    typeJob(window, dataFiles());
    window.StoreJobForms();
    window.job.upperair.start = "2023/02/10";
    window.job.upperair.end = "2023/03/10";
    window.LoadJobForms();
    selectNode(1);
    QDateEdit& from = *window.upperAirPage->dtstart;
    ASSERT_EQ(from.date(), QDate(2023, 2, 10));
    from.setFocus();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    settleEvents();
    ASSERT_TRUE(from.hasFocus());
    from.setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(&from, "0");
    env.prompter().clear();
    QAction* save = nullptr;
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == "Save Data") {
            save = action;
        }
    }
    ASSERT_NE(save, nullptr);
    pickAsUser(save);
    EXPECT_EQ(env.prompter().texts(), QStringList{"AERMET job site1.inp, Upper Air Data, From: '2023/00/10' is not a date"});
    EXPECT_EQ(from.date(), QDate(2023, 2, 10));
    EXPECT_EQ(window.job.upperair.start, "2023/02/10");
    EXPECT_FALSE(QFileInfo::exists(mruns("site1.sav")));
}

TEST_F(AermetWindowTest, PreparingANewJobNamesTheFileItCouldNotWrite)
{
    window.jobPage->edrunfile->setText("site1.inp");
    window.savedataClick();
    window.submitPage->prepareretsubmitClick();
    EXPECT_EQ(env.prompter().lastText(), "Could not write the data\n" + mruns("site1.inp")
                                             + "\nThe job set-up lacks its frequency of change, number of "
                                               "sectors or start date.");
}

namespace {

// The window's jobs run by the public AERMET when this machine has it, else by its stand-in.
class AermetWindowPublic : public AermetWindowTest
{
protected:
    AermetWindowPublic() { programs.installModel("aermet", "aermet_standin", "aermet"); }

    // The job's stages run from the submission page as a user runs them; its status lines.
    QString runStages()
    {
        selectNode(4);
        AermetSubmitPage& submit = *window.submitPage;
        submit.FormShow();
        EXPECT_TRUE(window.job.singleStepMode);
        submit.prepareretsubmitClick();
        env.prompter().queueAnswer(Prompter::Answer::No);
        submit.intitateretrievalClick();
        QString status = submit.status->toPlainText();
        submit.preparemodelsubmitClick();
        submit.producemodelfilesClick();
        return status + "\n" + submit.status->toPlainText();
    }

    QString project(const QString& name) const { return main.projectDir + "/" + name; }
};

} // namespace

TEST_F(AermetWindowPublic, OnsiteJobMadeInTheWindow)
{
    typeJob(window, dataFiles());
    defineSectors(window);
    window.savedataClick();
    typeOnsite(window, mruns("os14735.dat"));
    window.savedataClick();
    const QString status = runStages();
    EXPECT_TRUE(status.endsWith("AERMET retrieval has completed successfully\n\nAERMET process has been started\n\n"
                                "AERMET model file preparation has completed successfully"))
        << status.toStdString();
    EXPECT_TRUE(readAll(project("mruns/site1.rpt")).contains("AERMET FINISHED SUCCESSFULLY"));
    const QByteArray surface = readAll(project("met/site1.sfc"));
    EXPECT_TRUE(surface.contains("UA_ID: 14735     SF_ID: 14735     OS_ID: 99999   ")) << surface.left(200).toStdString();
    EXPECT_EQ(surface.count('\n'), 1 + 48);
    EXPECT_GT(QFileInfo(project("met/site1.pfl")).size(), 0);
    const QByteArray input = readAll(mruns("site1.inp"));
    EXPECT_TRUE(input.contains("\r\nONSITE\r\n  DATA      " + mruns("os14735.dat").toLatin1() + "\r\n"));
    EXPECT_TRUE(input.contains("\r\n  FORMAT    2  (F6.1,1X,F5.1,1X,F5.0)\r\n"));
}

namespace {

// A two-stage job of others: its stage files as AERMET runs them, stage 1 then stage 2, in
// a folder of their own with their data; the files the runs leave there.
QByteArray runByHand(const QString& aermet, const QString& folder, const QStringList& stages, const QString& output)
{
    for (const QString& stage : stages) {
        QProcess run;
        run.setWorkingDirectory(folder);
        run.start(aermet, {stage});
        EXPECT_TRUE(run.waitForFinished(120000));
    }
    return readAll(folder + "/" + output);
}

// Opens a job by Browse, answering the question about its other stage.
void browseToJob(AermetWindow& window, TestEnvironment& env, const QString& file, Prompter::Answer withOtherStage)
{
    installModalHandler([&env, file, withOtherStage](QDialog& dialog) {
        auto& chooser = dynamic_cast<AermetInputChooser&>(dialog);
        env.prompter().queueFiles({file});
        env.prompter().queueAnswer(withOtherStage);
        chooser.bbrowseClick();
        return chooser.result();
    });
    window.openrunClick();
    installModalHandler({});
}

} // namespace

// A job brought in as the two stage files of others runs as those stages, one after the
// other, with their bytes, names and data as they came: its model files are those AERMET
// makes of the stage files themselves (run in one step, AERMET rounds otherwise).
TEST_F(AermetWindowPublic, StageFilesOfOthersRunAsTheirStages)
{
    const QString byHand = env.filePath("byhand");
    const QString elsewhere = env.filePath("elsewhere");
    ASSERT_TRUE(copyMetData(byHand));
    ASSERT_TRUE(copyMetData(elsewhere));
    const QString aermet = programs.path() + "/aermet";
    const QByteArray surface = runByHand(aermet, byHand, {"stage1.inp", "stage2.inp"}, "Stage2.sfc");
    const QByteArray profile = readAll(byHand + "/Stage2.pfl");
    ASSERT_TRUE(readAll(byHand + "/Stage2.rpt").contains("AERMET FINISHED SUCCESSFULLY"));
    ASSERT_GT(surface.size(), 0);

    browseToJob(window, env, elsewhere + "/stage1.inp", Prompter::Answer::Yes);
    EXPECT_EQ(window.jobInputPaths(), QStringList({mruns("stage1.inp"), mruns("stage2.inp")}));
    EXPECT_EQ(window.jobPage->cbmodel->currentText(), "A24142");
    selectNode(4);
    AermetSubmitPage& submit = *window.submitPage;
    submit.FormShow();
    submit.preparemodelsubmitClick();
    EXPECT_EQ(submit.status->toPlainText(),
              "Used as it is : " + mruns("stage1.inp") + "\nUsed as it is : " + mruns("stage2.inp"));
    EXPECT_EQ(readAll(mruns("stage1.inp")), readAll(elsewhere + "/stage1.inp"));
    EXPECT_EQ(readAll(mruns("stage2.inp")), readAll(elsewhere + "/stage2.inp"));
    submit.producemodelfilesClick();
    const QString status = submit.status->toPlainText();
    EXPECT_EQ(status, "\nStage 1 of 2: " + mruns("stage1.inp") + "\n\nAERMET process has been started\n\nStage 1 has "
                      "completed successfully\n\nStage 2 of 2: " + mruns("stage2.inp") + "\n\nAERMET process has been "
                      "started\n\nAERMET model file preparation has completed successfully");
    EXPECT_EQ(readAll(mruns("Stage2.sfc")).toStdString(), surface.toStdString());
    EXPECT_EQ(readAll(mruns("Stage2.pfl")).toStdString(), profile.toStdString());
    EXPECT_EQ(readAll(mruns("stage1.inp")), readAll(elsewhere + "/stage1.inp"));
    EXPECT_FALSE(QFileInfo::exists(mruns("stage1.bak")));
    EXPECT_FALSE(window.hasUnsavedChanges());

    // The model files as the job names them, to view and to hand on to the met folder.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    env.prompter().queueFiles({main.projectDir + "/met/Stage2.sfc"});
    submit.transferfilesClick();
    EXPECT_EQ(submit.status->toPlainText(), "Files transferred to new location: " + main.projectDir
                                                + "/met/Stage2.sfc,  " + main.projectDir + "/met/Stage2.pfl");
    EXPECT_EQ(readAll(main.projectDir + "/met/Stage2.pfl"), profile);
    selectNode(5);
    EXPECT_EQ(window.statusPage->statusTexts[4], "Can Extract Data");
    EXPECT_EQ(window.statusPage->commentTexts[4], "Extracted Files Exist. To rerun use the Submit Procedure");
    EXPECT_EQ(window.statusPage->commentTexts[6], "Model Files exist. To rerun use the Submit Procedure");
}

// EPA's own example brought in as its stage files: its model files line for line those of
// AERMET run on EX01_S1.INP, then EX01_S2.INP.
TEST_F(AermetWindowPublic, EpaExampleStageFilesGiveEpasModelFiles)
{
    const QStringList files = kEpaExampleFiles;
    SKIP_WITHOUT_PUBLIC_DATA("aermet-ex01", files);
    const QString example = epaAermetExample(publicDataFolder("aermet-ex01", files), env.filePath("epa-example"));
    const QString byHand = env.filePath("byhand");
    QDir().mkpath(byHand);
    for (const QString& file : files) {
        ASSERT_TRUE(QFile::copy(example + "/" + file, byHand + "/" + file));
    }
    const QByteArray surface =
        runByHand(programs.path() + "/aermet", byHand, {"EX01_S1.INP", "EX01_S2.INP"}, "EX01_MP.SFC");
    ASSERT_GT(surface.size(), 0);

    browseToJob(window, env, example + "/EX01_S2.INP", Prompter::Answer::Yes);
    AermetSubmitPage& submit = *window.submitPage;
    selectNode(4);
    submit.FormShow();
    submit.preparemodelsubmitClick();
    submit.producemodelfilesClick();
    EXPECT_TRUE(submit.status->toPlainText().endsWith("AERMET model file preparation has completed successfully"))
        << submit.status->toPlainText().toStdString();
    EXPECT_EQ(readAll(mruns("EX01_MP.SFC")).toStdString(), surface.toStdString());
    EXPECT_EQ(readAll(mruns("EX01_MP.PFL")).toStdString(), readAll(byHand + "/EX01_MP.PFL").toStdString());
    EXPECT_EQ(readAll(mruns("EX01_S1.INP")), readAll(example + "/EX01_S1.INP"));
    EXPECT_EQ(readAll(mruns("EX01_S2.INP")), readAll(example + "/EX01_S2.INP"));
}

// The pages are the job: a period or data file changed on them reaches AERMET through
// Produce Model Files alone, for a job made on the pages and for one brought in (written
// from the pages first, the user's files kept once). A data file that does not exist fails.
TEST_F(AermetWindowPublic, ProduceModelFilesAloneRunsWhatThePagesShow)
{
    typeJob(window, dataFiles());
    defineSectors(window);
    AermetSubmitPage& submit = *window.submitPage;
    selectNode(4);
    submit.FormShow();
    submit.preparemodelsubmitClick();
    submit.producemodelfilesClick();
    ASSERT_TRUE(submit.status->toPlainText().endsWith("completed successfully")) << submit.status->toPlainText().toStdString();
    const auto hours = [](const QString& surface) { return readAll(surface).count('\n') - 1; };
    EXPECT_EQ(hours(main.projectDir + "/met/site1.sfc"), 48);

    window.jobPage->dtend->setDate(QDate(2010, 1, 1));
    submit.producemodelfilesClick();
    EXPECT_TRUE(submit.status->toPlainText().startsWith("File created : " + mruns("site1.inp") + "\n"));
    EXPECT_TRUE(submit.status->toPlainText().endsWith("completed successfully"));
    EXPECT_EQ(hours(main.projectDir + "/met/site1.sfc"), 24);

    window.surfacePage->edsurffile->setText(mruns("missing.ish"));
    submit.producemodelfilesClick();
    EXPECT_FALSE(submit.status->toPlainText().contains("has completed successfully"))
        << submit.status->toPlainText().toStdString();
    EXPECT_TRUE(submit.status->toPlainText().contains("AERMET did not complete successfully."));
    EXPECT_TRUE(readAll(mruns("site1.inp")).contains("missing.ish"));
    EXPECT_EQ(hours(main.projectDir + "/met/site1.sfc"), 24); // the last good files stay

    // A job brought in as stage files: written again as its stages, each kept once.
    const QString elsewhere = env.filePath("elsewhere");
    ASSERT_TRUE(copyMetData(elsewhere));
    env.prompter().queueAnswer(Prompter::Answer::No); // the job on the pages is not saved first
    browseToJob(window, env, elsewhere + "/stage2.inp", Prompter::Answer::Yes);
    window.jobPage->dtend->setDate(QDate(2010, 1, 1));
    submit.producemodelfilesClick();
    EXPECT_TRUE(submit.status->toPlainText().startsWith("File created : " + mruns("stage1.inp") + "\nFile created : "
                                                        + mruns("stage2.inp") + "\n"));
    EXPECT_TRUE(submit.status->toPlainText().endsWith("AERMET model file preparation has completed successfully"))
        << submit.status->toPlainText().toStdString();
    EXPECT_EQ(hours(mruns("Stage2.sfc")), 24);
    EXPECT_EQ(readAll(mruns("stage1.bak")), readAll(elsewhere + "/stage1.inp"));
    EXPECT_EQ(readAll(mruns("stage2.bak")), readAll(elsewhere + "/stage2.inp"));
    submit.preparemodelsubmitClick();
    EXPECT_TRUE(submit.status->toPlainText().startsWith("Used as it is : " + mruns("stage1.inp")));
}
