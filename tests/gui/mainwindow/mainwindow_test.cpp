#include "appstate/inifile.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"

#include "buildings/buildingpage.h"
#include "buildings/receptorpage.h"
#include "common/columnedit.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/vetocheckbox.h"
#include "projectdb/tablecursor.h"
#include "mainwindow/startpage.h"
#include "mainwindow/runcontrolpage.h"
#include "mainwindow/runbrowser.h"
#include "mainwindow/runstatuspage.h"
#include "mainwindow/findrundialog.h"
#include "met/aermetwindow.h"
#include "plots/aerplotdialog.h"
#include "met/aermetjobpage.h"
#include "met/aermetsurfacepage.h"
#include "projectdb/runbaseselectiondialog.h"
#include "projectdb/databasemanagementdialog.h"
#include "projectdb/databasemanagementdialog_core.h"
#include "runbasefixture.h"
#include "smalldisk.h"
#include "sources/sourcepage.h"
#include "terrain/aermapwindow.h"
#include "testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The program's forms in a test home, with the login dialog answered by a script.
class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override { oldDir = QDir::currentPath(); }
    void TearDown() override
    {
        installModalHandler({});
        window.reset();
        QDir::setCurrent(oldDir);
    }

    void startProgram(const QByteArray& settings = {})
    {
        if (!settings.isEmpty()) {
            writeFixture(settingsFile(), settings);
        }
        window = createApplicationForms();
    }

    QString settingsFile() const { return env.configDir() + "/Wendlock/Brevolan/Brevolan.INI"; }
    QString databaseDir() const { return env.filePath("brv_Databases"); }
    QString projectRoot() const { return env.filePath("Brevolan"); }

    // Each showing of the login dialog runs the next step; no step left means Quit.
    void answerLogin(std::vector<std::function<void(RunBaseSelectionDialog&)>> steps)
    {
        loginSteps = std::move(steps);
        installModalHandler([this](QDialog& dialog) {
            auto& login = dynamic_cast<RunBaseSelectionDialog&>(dialog);
            ++loginShowings;
            if (loginSteps.empty()) {
                login.btQuitClick();
            } else {
                auto step = loginSteps.front();
                loginSteps.erase(loginSteps.begin());
                step(login);
            }
            return login.result();
        });
    }

    // A run base "site" with four runs, remembered as the last one used.
    void makeSiteWithRuns()
    {
        QDir().mkpath(databaseDir());
        std::unique_ptr<RunBase> base = makeRunBase(databaseDir(), "site");
        addRun(*base, "    1", "SO2");
        addRun(*base, "    2", "MULTI");
        addRun(*base, "    3", "MULTIU");
        addRun(*base, "    4", "MULTI");
        QSqlQuery query(base->database());
        ASSERT_TRUE(query.exec("UPDATE cotab SET RUNFILE = 'runs\\r' || trim(RUNID) || '.inp'"));
        ASSERT_TRUE(query.exec(
            "UPDATE cotab SET LastSuccessfulRun = '2024-05-01 10:00:00' WHERE RUNID = '    2'"));
        ASSERT_TRUE(query.exec(
            "UPDATE cotab SET LastSuccessfulRun = '2010-01-01 00:00:00' WHERE RUNID = '    4'"));
        ASSERT_TRUE(query.exec("UPDATE cotab SET AVERTIME2 = '24' WHERE RUNID = '    1'"));
    }

    void selectRun(int row) { window->Runlist->selectRow(row); }

    TestEnvironment env;
    std::unique_ptr<MainWindow> window;
    std::vector<std::function<void(RunBaseSelectionDialog&)>> loginSteps;
    int loginShowings = 0;
    QString oldDir;
};

} // namespace

TEST_F(MainWindowTest, FirstStartWritesTheSettingsFileAndFolders)
{
    startProgram();
    window->FormActivate();
    const QString home = env.path();
    EXPECT_EQ(QString::fromLatin1(readAll(settingsFile())),
        "[PREFERENCES]\nDATABASEDIR=" + home + "/brv_Databases\nRUNBASEROOT=" + home
        + "/Brevolan\nARCHIVEFILE=\nBACKUPDIR=backup\nMAXPROCESSORS=0\nSURFER_AVAILABLE=YES\n"
        "EISDBDIR=" + home + "/brve_Databases\nDFLTMODELVERSION=A21112\n"
        "[LASTUSED]\nFRUNID=\nDATABASE=\n[APPLICATION]\nDIRECTORY="
        + QCoreApplication::applicationDirPath() + "\n");
    EXPECT_TRUE(QFileInfo(projectRoot() + "/demo").isDir());
    EXPECT_TRUE(QFileInfo(databaseDir()).isDir());
    EXPECT_EQ(window->windowTitle(), "Brevolan");
    EXPECT_EQ(window->pcControl->currentWidget(), window->Intro);
}

// Settings that cannot be saved are said to be unsaved, never passed over.
TEST_F(MainWindowTest, FullDiskSettingsThatCannotBeSavedAreReported)
{
    SmallDisk disk((env.configDir() + "/Wendlock/Brevolan").toStdString());
    if (!disk.isReady()) {
        GTEST_SKIP() << disk.skipReason();
    }
    ASSERT_TRUE(disk.fill());
    startProgram();
    EXPECT_EQ(env.prompter().texts(), QStringList{"Could not save the settings! Could not write "
                                                  + settingsFile() + ": No space left on device"});
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));
}

TEST_F(MainWindowTest, NewRunBaseThroughTheDialog)
{
    startProgram("[PREFERENCES]\nOWN=kept\nRUNBASEROOT=" + projectRoot().toLatin1() + "/\n");
    window->FormActivate();
    answerLogin({[](RunBaseSelectionDialog& login) {
        login.edName->setText("fresh");
        login.btOKClick();
    }});
    window->ConnecttoDatabase1Click();

    const QString project = projectRoot() + "/fresh";
    EXPECT_TRUE(window->connected);
    EXPECT_EQ(window->windowTitle(), "Brevolan     Runbase Connected:  " + project);
    EXPECT_EQ(window->projectDir, project);
    EXPECT_EQ(QDir::currentPath(), project);
    for (const char* sub : {"runs", "rec", "bld", "met", "sruns"}) {
        EXPECT_TRUE(QFileInfo(project + '/' + sub).isDir()) << sub;
    }
    EXPECT_TRUE(window->currentRunId.isEmpty());
    EXPECT_EQ(window->Runbase->Cotab().rowCount(), 0);

    IniFile file;
    ASSERT_TRUE(file.load(settingsFile()));
    EXPECT_EQ(file.readString("LASTUSED", "DATABASE", {}), "fresh");
    EXPECT_EQ(file.readString("PREFERENCES", "OWN", {}), "kept");
    EXPECT_EQ(file.readString("PREFERENCES", "RUNBASEROOT", {}), projectRoot());
}

// Escape and the close box leave the dialog as Quit does, whatever its boxes hold: no
// message, no run base made or opened, no project folder.
TEST_F(MainWindowTest, RunBaseDialogLeftWithoutOKOpensNothing)
{
    struct Case
    {
        const char* what;
        const char* typed;
        const char* picked;
        bool byEscape;
    };
    const Case kCases[] = {
        {"a new name, Escape", "fresh", "", true},
        {"a new name, close box", "fresh", "", false},
        {"a name refused, Escape", "a/b", "", true},
        {"a name refused, close box", "a/b", "", false},
        {"a missing run base picked, close box", "", "gone", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        startProgram("[PREFERENCES]\nRUNBASEROOT=" + projectRoot().toLatin1() + "/\n");
        window->FormActivate();
        answerLogin({[&c](RunBaseSelectionDialog& login) {
            login.show();
            login.edName->setText(c.typed);
            login.cbxDatabase->setEditText(c.picked);
            if (c.byEscape) {
                QTest::keyClick(&login, Qt::Key_Escape);
            } else {
                login.close();
            }
        }});
        env.prompter().clear();
        const auto kept = [this] {
            return QDir(databaseDir()).entryList(QDir::Files)
                + QDir(projectRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        };
        const QStringList before = kept();
        window->ConnecttoDatabase1Click();
        EXPECT_EQ(env.prompter().texts(), QStringList{});
        EXPECT_FALSE(window->connected);
        EXPECT_EQ(loginShowings, 1);
        loginShowings = 0;
        EXPECT_EQ(kept(), before);
    }
}

// Check Data Status with no run to check says so, before a run base is open and in one
// without runs; the run's other pages show nothing.
TEST_F(MainWindowTest, CheckDataStatusWithoutARunSaysNoRunIsSelected)
{
    startProgram("[PREFERENCES]\nRUNBASEROOT=" + projectRoot().toLatin1() + "/\n");
    window->FormActivate();
    const auto checkDataStatus = [this] {
        window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(0));
        window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(6));
        EXPECT_EQ(window->pcControl->currentWidget(), window->tabStatus);
        const QTableWidgetItem* status = runStatusPage->StatusGrid->item(1, 1);
        EXPECT_EQ(status ? status->text() : QString(), "No run is selected");
    };
    checkDataStatus();
    answerLogin({[](RunBaseSelectionDialog& login) {
        login.edName->setText("fresh");
        login.btOKClick();
    }});
    window->ConnecttoDatabase1Click();
    ASSERT_TRUE(window->currentRunId.isEmpty());
    checkDataStatus();
    const QWidget* shown = window->pcControl->currentWidget();
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(1)); // Sources
    EXPECT_EQ(window->pcControl->currentWidget(), shown);
}

TEST_F(MainWindowTest, RememberedRunBaseOpensDirectlyWithItsFirstRun)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    answerLogin({});
    window->ConnecttoDatabase1Click();

    EXPECT_EQ(loginShowings, 0);
    EXPECT_TRUE(window->connected);
    EXPECT_EQ(window->currentRunId, "    1");
    EXPECT_EQ(window->previousRunId, "    1");
    EXPECT_EQ(window->Frunfile, "runs\\r1.inp");
    EXPECT_EQ(window->modBaseVersion, 4);
    EXPECT_EQ(window->Runbase->Cotab().rowCount(), 4);
    EXPECT_EQ(window->Runlist->currentIndex().row(), 0);
    EXPECT_EQ(window->windowTitle(),
              "Brevolan     Runbase Connected:  " + projectRoot() + "/site");
    EXPECT_EQ(window->ctRunSetup->currentItem(), nullptr);
    EXPECT_EQ(window->ctRunSetup->topLevelItem(8)->text(0), "");
    EXPECT_TRUE(window->Runbase->IsPlantAttached());
}

// The start page promises to connect to the last run base: at start it opens as Access My
// Data opens it, unless the start page's choice is cleared, which the settings keep.
TEST_F(MainWindowTest, LastRunBaseOpensAtStartAsTheStartPageChooses)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    answerLogin({});
    EXPECT_TRUE(startPage->cbOpenLast->isChecked());
    window->openLastRunBaseAtStart();
    EXPECT_EQ(loginShowings, 0);
    EXPECT_TRUE(window->connected);
    EXPECT_EQ(window->currentRunId, "    1");

    startPage->cbOpenLast->click();
    IniFile file;
    ASSERT_TRUE(file.load(settingsFile()));
    EXPECT_EQ(file.readString("PREFERENCES", kOpenLastRunBaseKey, {}), "NO");
    window.reset();
    startProgram();
    EXPECT_FALSE(startPage->cbOpenLast->isChecked());
    window->openLastRunBaseAtStart();
    EXPECT_FALSE(window->connected);
    EXPECT_EQ(loginShowings, 0);
}

// An AERMET job typed in its window and not saved is offered for saving as the program ends.
TEST_F(MainWindowTest, UnsavedAermetJobIsOfferedForSavingAtTheEnd)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    answerLogin({});
    window->ConnecttoDatabase1Click();
    aermetWindow->FormShow();
    aermetWindow->jobPage->edrunfile->setText("site1.inp");
    aermetWindow->surfacePage->edsiteid->setText("14735");
    env.prompter().queueAnswer(Prompter::Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(env.prompter().lastText(), "The AERMET job site1.inp has changes that are not saved. Save them?");
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QFileInfo(projectRoot() + "/site/mruns/site1.sav").isFile());
}

TEST_F(MainWindowTest, RememberedRunBaseThatIsGoneIsForgotten)
{
    startProgram("[LASTUSED]\nDATABASE=gone\n");
    window->FormActivate();
    answerLogin({});
    window->ConnecttoDatabase1Click();
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"The database file " + databaseDir()
                               + "/gone.s3db is not in the Database directory! To ceate a new "
                                 "database select the Option to create a new database.",
                           "Unable to Connect to gone"}));
    EXPECT_EQ(loginShowings, 0);
    EXPECT_TRUE(window->lastDatabaseName.isEmpty());
    EXPECT_FALSE(window->connected);

    window->ConnecttoDatabase1Click();
    EXPECT_EQ(loginShowings, 1);
}

// Switch Database answered No changes nothing; answered Yes and left with Quit in the
// dialog, no run base is open: the caption is "Brevolan" and the commands that need a run
// base refuse.
TEST_F(MainWindowTest, SwitchAnsweredNoChangesNothingAndQuitLeavesNoRunBase)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    ASSERT_TRUE(window->connected);
    selectRun(2);
    ASSERT_EQ(window->currentRunId, "    3");

    env.prompter().queueAnswer(Prompter::Answer::No);
    window->switchdatabaseClick();
    EXPECT_EQ(env.prompter().lastText(),
              "A database is already connected. Do you want to switch the database?");
    EXPECT_TRUE(window->connected);
    EXPECT_EQ(window->currentRunId, "    3");

    answerLogin({});
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    window->switchdatabaseClick();
    EXPECT_EQ(loginShowings, 1);
    EXPECT_FALSE(window->connected);
    EXPECT_EQ(window->windowTitle(), "Brevolan");
    EXPECT_FALSE(window->Runbase->isOpen());
    EXPECT_EQ(window->Runbase->Cotab().rowCount(), 0);
    EXPECT_EQ(window->currentRunId, "");

    env.prompter().clear();
    window->t_aermetClick();
    window->plantdataClick();
    window->InitiateGEClick();
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"You must be connected to a datastore for this operation!",
                           "You must be connected to a datastore to access this Function.",
                           "You must connect to a datastore first!"}));
}

TEST_F(MainWindowTest, OpeningIsRefusedWhileAModelRuns)
{
    startProgram();
    window->aermodRunning = true;
    window->switchdatabaseClick();
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"A model run is in progress. Wait until it has ended before opening or "
                          "switching a run base."});
    EXPECT_FALSE(window->switchRequested);
}

TEST_F(MainWindowTest, RunChangesLockMultiBaseRuns)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();

    // Each run reached from the run list, then by the navigator's buttons.
    struct Case { int row; const char* runId; bool locked; const char* scenarioNode; const char* button; };
    const Case kCases[] = {{1, "    2", true, "Manage Scenarios", nullptr},
                           {0, "    1", false, "", nullptr},
                           {2, "    3", true, "Manage Scenarios", nullptr},
                           {3, "    4", false, "Manage Scenarios", nullptr},
                           {0, "    1", false, "", "First"},
                           {1, "    2", true, "Manage Scenarios", "Next"},
                           {0, "    1", false, "", "Prior"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.runId) + (c.button ? std::string(" by ") + c.button : " from the run list"));
        if (c.button) {
            QTest::mouseClick(window->navCotab->findChild<QPushButton*>(c.button), Qt::LeftButton);
        } else {
            selectRun(c.row);
        }
        EXPECT_EQ(window->currentRunId, c.runId);
        EXPECT_EQ(window->runLocked, c.locked);
        EXPECT_EQ(buildingPage->bimport->isEnabled(), !c.locked);
        EXPECT_EQ(buildingPage->bProcess->isEnabled(), !c.locked);
        EXPECT_EQ(sourcePage->mdelete->isEnabled(), !c.locked);
        EXPECT_EQ(sourcePage->ClearallSources1->isEnabled(), !c.locked);
        EXPECT_EQ(window->ctRunSetup->topLevelItem(8)->text(0), c.scenarioNode);
        EXPECT_EQ(runControlPage->tbBaseRunPath->isVisibleTo(runControlPage), QString(c.scenarioNode) != "");
    }
    EXPECT_EQ(window->previousRunId, "    2");
}

// A locked run says so above its pages, with the way to unlock it. Its boxes and check boxes
// look locked and take no click or key, as its fields take no key; the commands that would
// change what it keeps refuse with the same words.
TEST_F(MainWindowTest, ALockedRunKeepsWhatItsPagesShow)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    installModalHandler([](QDialog& dialog) {
        ADD_FAILURE() << "opened " << dialog.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    selectRun(1); // run 2: a MULTI base run that has run
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(0));
    ASSERT_TRUE(window->runLocked);
    const QString notice = window->lockNotice->text();
    EXPECT_TRUE(window->lockNotice->isVisibleTo(window.get()));
    EXPECT_TRUE(notice.startsWith("Run 2 is locked")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("Run Setup > Reset Run unlocks it")) << notice.toStdString();

    const auto looksLocked = [](QWidget* control) {
        return control->palette().color(QPalette::Base) == control->palette().color(QPalette::Window);
    };
    QCheckBox* concentration = runControlPage->check("fconc");
    QComboBox* averaging = runControlPage->box("favg1");
    QLineEdit* title = runControlPage->edit("ftitleone");
    for (QWidget* control : std::initializer_list<QWidget*>{concentration, averaging, title}) {
        EXPECT_TRUE(looksLocked(control)) << control->objectName().toStdString();
    }
    const bool wasChecked = concentration->isChecked();
    const QPoint onTheBox(6, concentration->height() / 2);
    QTest::mouseClick(concentration, Qt::LeftButton, {}, onTheBox);
    concentration->setFocus();
    QTest::keyClick(concentration, Qt::Key_Space);
    EXPECT_EQ(concentration->isChecked(), wasChecked);
    averaging->setFocus();
    QTest::keyClick(averaging, Qt::Key_Down);
    QTest::keyClicks(averaging->lineEdit(), "24");
    QTest::keyClick(averaging->lineEdit(), Qt::Key_Return);
    title->setFocus();
    QTest::keyClicks(title, "new title");
    window->postPendingEdits();
    QSqlQuery query(window->Runbase->database());
    ASSERT_TRUE(query.exec("SELECT MODELOCONC, AVERTIME1, TITLEONE, BASEFILE, BOUNDFIL, INCLUDE FROM cotab "
                           "WHERE RUNID = '    2'"));
    ASSERT_TRUE(query.next());
    const QSqlRecord before = query.record();
    EXPECT_EQ(before.value("AVERTIME1").toString(), "");
    EXPECT_EQ(before.value("TITLEONE").toString(), "");

    const QString chosen = writeFixture(env.filePath("elsewhere/site.bnd"), "0 0\r\n100 0\r\n100 100\r\n");
    writeFixture(env.filePath("elsewhere/site.inc"), "RE DISCCART 1 2\r\n");
    const auto refused = [&](const std::function<void()>& command, const char* what) {
        env.prompter().clear();
        env.prompter().queueFiles({chosen});
        command();
        EXPECT_EQ(env.prompter().texts(), QStringList{notice}) << what;
    };
    refused([] { runControlPage->btBaseRunPath->click(); }, "Base Run Path Select");
    const auto menuCommand = [](QToolButton* button, const char* caption) {
        for (QAction* action : button->menu()->actions()) {
            if (action->text() == caption) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << caption;
    };
    refused([&] { menuCommand(receptorPage->bboundary, "Select Existing File"); }, "Boundary");
    refused([&] { menuCommand(receptorPage->bboundary, "Create/Edit Boundary"); }, "Boundary editor");
    refused([&] { menuCommand(receptorPage->binclude, "Select File"); }, "Include");
    refused([&] { menuCommand(receptorPage->bregulatory, "Create Grid"); }, "Regulatory");
    refused([&] { menuCommand(receptorPage->JvArrowButton1, "Unlock Edit"); }, "Cartesian");
    ASSERT_TRUE(query.exec());
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.record(), before);
    EXPECT_FALSE(QFileInfo::exists(window->projectDir + "/rec/2bnd.bnd"));

    // Unlocked, the same controls look and act as ever.
    selectRun(0);
    EXPECT_FALSE(window->lockNotice->isVisibleTo(window.get()));
    EXPECT_FALSE(looksLocked(concentration));
    EXPECT_FALSE(looksLocked(title));
    const bool unlockedChecked = concentration->isChecked();
    QTest::mouseClick(concentration, Qt::LeftButton, {}, onTheBox);
    EXPECT_NE(concentration->isChecked(), unlockedChecked);
}

// Every control of the run control pages that holds a value of a locked run takes none: a box
// or check box is disabled, an edit read-only, whatever the pages' own rules do on each tab
// (an NO2 run's ozone boxes included); the buttons that would change a value answer with the
// lock. Unlocked, the pages' rules have their way again.
TEST_F(MainWindowTest, ALockedRunsControlPagesTakeNoValue)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    ASSERT_TRUE(QSqlQuery(window->Runbase->database())
                    .exec("UPDATE cotab SET MODEL = 'A19191', BKGFLAG = 'SEASON', O3FLAG = 'SEASON'"));
    window->Runbase->runCursor().reselect();
    installModalHandler([](QDialog& dialog) {
        ADD_FAILURE() << "opened " << dialog.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    selectRun(1); // run 2: a MULTI base run that has run
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(0));
    ASSERT_TRUE(window->runLocked);
    // Each tab's rules run while the run is locked.
    QTabWidget* tabs = runControlPage->JvPageControl1;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
    }
    runControlPage->FormActivate();
    for (QWidget* sheet : {runControlPage->RunControl, runControlPage->RunOptions, runControlPage->Advanced,
                           runControlPage->Chemistry}) {
        for (QWidget* control : sheetContent(sheet)->findChildren<QWidget*>()) {
            SCOPED_TRACE(control->objectName().toStdString());
            const auto* button = qobject_cast<QAbstractButton*>(control);
            if (qobject_cast<QComboBox*>(control) || (button && button->isCheckable())) {
                EXPECT_FALSE(control->isEnabled());
            } else if (const auto* edit = qobject_cast<QLineEdit*>(control)) {
                EXPECT_TRUE(!edit->isEnabled() || edit->isReadOnly());
            }
        }
    }
    const QString notice = window->lockNotice->text();
    env.prompter().clear();
    runControlPage->bbackground->click();
    runControlPage->bozoneClick();
    runControlPage->bdepositClick();
    EXPECT_EQ(env.prompter().texts(), QStringList(3, notice));

    selectRun(0); // run 1 (SO2): unlocked
    ASSERT_FALSE(window->runLocked);
    // The unlocking frees no edit the run's own rules keep read-only.
    for (const char* name : {"o3value", "no2equil", "edmin", "edsvmin"}) {
        EXPECT_TRUE(runControlPage->edit(name)->isReadOnly()) << name;
    }
    EXPECT_FALSE(runControlPage->edit("fhalflife")->isReadOnly());
    runControlPage->FormActivate();
    for (const char* name : {"cbbknsectors", "cbbackground", "fbkgunits", "favg1"}) {
        EXPECT_TRUE(runControlPage->box(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(runControlPage->check("fconc")->isEnabled());
    EXPECT_FALSE(runControlPage->check("LOWWIND1")->isEnabled()) << "version 19191 has no LOWWIND1";
    EXPECT_FALSE(runControlPage->tbBaseRunPath->isReadOnly());
}

TEST_F(MainWindowTest, LockRunActsOnceAndUnlockMakesRegularGridValuesEditable)
{
    startProgram();
    auto* gridValue = new ColumnEdit("XORIG", receptorPage->regular);
    QLineEdit* runOption = runControlPage->edit("ftitleone");

    window->LockRun(true);
    EXPECT_TRUE(window->runLocked);
    EXPECT_TRUE(runOption->isReadOnly());
    EXPECT_TRUE(receptorPage->ecgfile->isReadOnly());
    window->LockRun(true);
    EXPECT_TRUE(window->runLocked);

    window->LockRun(false);
    EXPECT_FALSE(runOption->isReadOnly());
    EXPECT_FALSE(gridValue->isReadOnly()) << "enabled or not by Unlock Edit, never read-only";
    EXPECT_FALSE(receptorPage->ecgfile->isReadOnly());
    EXPECT_FALSE(receptorPage->epgfile->isReadOnly());
    EXPECT_TRUE(receptorPage->JvArrowButton1->isEnabled());
    EXPECT_TRUE(receptorPage->cbsrcid->isEnabled());

    runOption->setReadOnly(true);
    window->LockRun(false); // already unlocked: nothing happens
    EXPECT_TRUE(runOption->isReadOnly());
}

TEST_F(MainWindowTest, TreeShowsEachPage)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    selectRun(1); // a MULTI run: the scenario node is there
    const QWidget* kPages[] = {window->tabControl, window->tabSource, window->tabBuilding,
                               window->tabReceptor, window->tabMet, window->tabOut,
                               window->tabStatus, window->tabrun, window->tabScenario};
    for (int node = 0; node < 9; ++node) {
        SCOPED_TRACE(node);
        window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(node));
        EXPECT_EQ(window->pcControl->currentWidget(), kPages[node]);
    }
    EXPECT_TRUE(QFileInfo(window->projectDir + "/mruns").isDir());
    EXPECT_TRUE(QFileInfo(window->projectDir + "/mrecs").isDir());

    // A plain run while the scenario page shows: the tree ends on Manage Run.
    selectRun(0);
    EXPECT_EQ(window->ctRunSetup->topLevelItem(8)->text(0), "");
    EXPECT_EQ(window->ctRunSetup->currentItem(), window->ctRunSetup->topLevelItem(7));
    EXPECT_EQ(window->pcControl->currentWidget(), window->tabrun);
    // The blank node cannot be reached with the keyboard (nor shown to the mouse).
    EXPECT_TRUE(window->ctRunSetup->topLevelItem(8)->isHidden());
    QTest::keyClick(window->ctRunSetup, Qt::Key_Down);
    EXPECT_EQ(window->ctRunSetup->currentItem(), window->ctRunSetup->topLevelItem(7));
    selectRun(1);
    EXPECT_FALSE(window->ctRunSetup->topLevelItem(8)->isHidden());
    selectRun(0);

    // The blank scenario node changes no page.
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(8));
    EXPECT_EQ(window->pcControl->currentWidget(), window->tabrun);
}

TEST_F(MainWindowTest, MeteorologyGivesWindDefaultsOnce)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(4));
    QSqlQuery query(window->Runbase->database());
    ASSERT_TRUE(query.exec("SELECT WINDCAT1, WINDCAT2, WINDCAT3, WINDCAT4, WINDCAT5 FROM cotab "
                           "ORDER BY RUNID"));
    ASSERT_TRUE(query.next());
    const double kDefaults[] = {1.54, 3.09, 5.14, 8.23, 10.8};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(query.value(i).toDouble(), kDefaults[i]);
    }
    ASSERT_TRUE(query.next());
    EXPECT_TRUE(query.value(0).isNull()); // only the current run
    EXPECT_EQ(window->currentRunId, "    1");
}

// Stored paths keep their backslash; the run list, the run's Control Specs and the dialogs
// that list runs show them as this system writes paths.
TEST_F(MainWindowTest, RunFilesAreShownWithSlashes)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    const QSqlTableModel& runs = window->Runbase->Cotab();
    const QModelIndex runFile = runs.index(0, runs.fieldIndex("RUNFILE"));
    ASSERT_EQ(runFile.data().toString(), "runs\\r1.inp");
    const auto shown = [](QTableView* grid, int row, int column) {
        const QModelIndex cell = grid->model()->index(row, column);
        const auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegateForIndex(cell));
        return delegate ? delegate->displayText(cell.data(), QLocale::c()) : cell.data().toString();
    };
    EXPECT_EQ(shown(window->Runlist, 0, runFile.column()), "runs/r1.inp");
    EXPECT_EQ(runControlPage->edit("frunfile")->text(), "runs/r1.inp");

    QStringList picked;
    QString pickedRunId;
    RunBrowser listing(*window->Runbase, "    1", picked, pickedRunId, window.get());
    listing.FormActivate();
    FindRunDialog search(*window->Runbase, "    1", pickedRunId, window.get());
    search.SearchClick();
    for (QTableView* grid : {listing.runsgrid, search.runsgrid}) {
        SCOPED_TRACE(grid->parentWidget()->metaObject()->className());
        ASSERT_GE(grid->model()->rowCount(), 2);
        EXPECT_EQ(shown(grid, 1, 1), "runs/r2.inp");
    }
}

TEST_F(MainWindowTest, StatusPanelShowsItsRows)
{
    startProgram();
    EXPECT_TRUE(window->StatusAdd("AERMOD is running"));
    EXPECT_TRUE(window->StatusAdd("BPIP is running"));
    EXPECT_FALSE(window->StatusAdd("third"));
    EXPECT_TRUE(window->StatusReplace("AERMOD is running", "AERMOD completed execution!"));
    EXPECT_EQ(window->mainStatus->item(0, 0)->text(), "AERMOD completed execution!");
    EXPECT_EQ(window->mainStatus->item(1, 0)->text(), "BPIP is running");
    EXPECT_TRUE(window->StatusRemove("BPIP is running"));
    EXPECT_EQ(window->mainStatus->item(1, 0)->text(), "");
    EXPECT_TRUE(window->StatusContains("completed"));
}

TEST_F(MainWindowTest, CommandsThatNeedARunBase)
{
    startProgram();
    window->t_aermetClick();
    window->t_aermapClick();
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"You must be connected to a datastore for this operation!",
                           "You must be connected to a datastore for this operation!"}));
    window->connected = true;
    window->currentRunId = "    7";
    env.prompter().queueAnswer(Prompter::Answer::No);
    window->t_aermapClick();
    EXPECT_EQ(env.prompter().texts().mid(2),
              (QStringList{"The AERMAP processor will use source and building location data "
                           "from run #     7. Do you wish to continue?",
                           "Select the desired run first and restart AERMAP"}));
}

// Aerplot needs no run base: the dialog opens, and works in the run-base root, which holds
// every project folder.
TEST_F(MainWindowTest, AerplotOpensWithoutARunBase)
{
    startProgram();
    ASSERT_FALSE(window->connected);
    QStringList shown;
    installModalHandler([&shown](QDialog& dialog) {
        shown << dialog.windowTitle();
        dynamic_cast<AerplotDialog&>(dialog).SaveClick();
        return int(QDialog::Rejected);
    });
    window->Aerplot1Click();
    EXPECT_EQ(shown, QStringList{"Aerplot Input"});
    EXPECT_TRUE(env.prompter().texts().isEmpty()) << env.prompter().lastText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(projectRoot() + "/aerplot.dat"));
}

TEST_F(MainWindowTest, RepairVerifiesTheChosenRunBase)
{
    startProgram();
    window->repairdatabaseClick();
    EXPECT_EQ(env.prompter().lastText(), "Could Not Repair the Database");
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("plant.s3db")));

    makeSiteWithRuns();
    window->lastDatabaseName = "site";
    window->ConnecttoDatabase1Click();
    QSqlQuery(window->Runbase->database()).exec("DROP TABLE links");
    window->repairdatabaseClick();
    EXPECT_EQ(env.prompter().lastText(), "Repaired the Database");
    EXPECT_TRUE(window->Runbase->TableExists("AER", "links"));
}

TEST_F(MainWindowTest, SettingsFolderThatCannotBeMadeLeavesEmptySettings)
{
    writeFixture(env.configDir() + "/Wendlock", "a file where the folder belongs");
    startProgram();
    ASSERT_FALSE(env.prompter().texts().isEmpty());
    EXPECT_EQ(env.prompter().texts().first(),
              "The folder " + env.configDir() + "/Wendlock/Brevolan could not be created: File exists");
    EXPECT_TRUE(window->databaseDir.isEmpty());
    window->FormActivate();
    EXPECT_EQ(window->runBaseRoot, projectRoot());
    EXPECT_EQ(env.prompter().lastText(), // the empty database folder
              "The folder  could not be created: No such file or directory");
}

// Closing the message activates the main window again: the failure is told once, not
// again on every activation, and the user can put the setting right.
TEST_F(MainWindowTest, ADatabaseFolderThatCannotBeMadeIsToldOnce)
{
    const QString missing = env.filePath("gone/brv_Databases");
    startProgram(("[PREFERENCES]\nDATABASEDIR=" + missing + "\n").toUtf8());
    for (int activation = 0; activation < 3; ++activation) {
        window->FormActivate();
    }
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"The folder " + missing
                          + " could not be created: No such file or directory"});
    window->databaseDir = databaseDir();
    window->FormActivate();
    EXPECT_TRUE(QFileInfo(databaseDir()).isDir());
    window->databaseDir = missing;
    window->FormActivate();
    EXPECT_EQ(env.prompter().texts().size(), 2);
}

TEST_F(MainWindowTest, UnreadableSettingsEndTheProgram)
{
    QDir().mkpath(settingsFile()); // a folder where the file belongs
    startProgram();
    ASSERT_FALSE(env.prompter().texts().isEmpty());
    EXPECT_TRUE(env.prompter().texts().first().endsWith(
        " Error encountered while Initializing Program"));
}

TEST_F(MainWindowTest, RememberedRunBaseWithoutVersionTableStopsButOpensThroughTheDialog)
{
    makeSiteWithRuns();
    {
        std::unique_ptr<RunBase> base = makeRunBase(databaseDir(), "site");
        ASSERT_TRUE(QSqlQuery(base->database()).exec("DROP TABLE infodb"));
    }
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    EXPECT_EQ(env.prompter().lastText(), "Database version could not be obtained.");
    EXPECT_FALSE(window->connected);

    env.prompter().clear();
    answerLogin({[](RunBaseSelectionDialog& login) {
        login.cbxDatabase->setEditText("site");
        login.btOKClick();
    }});
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    window->switchdatabaseClick();
    EXPECT_TRUE(window->connected);
    EXPECT_EQ(window->currentRunId, "    1");
    EXPECT_TRUE(window->Runbase->TableExists("AER", "infodb"));
}

// The opening stopped after the file was opened: the file stays open, so it must not be
// replaced under the connection.
TEST_F(MainWindowTest, RestoreIsRefusedOverAFileLeftOpenByAFailedOpening)
{
    makeSiteWithRuns();
    const QString base = databaseDir() + "/site.s3db";
    {
        std::unique_ptr<RunBase> opened = makeRunBase(databaseDir(), "site");
        ASSERT_TRUE(QSqlQuery(opened->database()).exec("DROP TABLE infodb"));
    }
    backupRunBase(base);
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    ASSERT_FALSE(window->connected);
    env.prompter().clear();
    installModalHandler([](QDialog& dialog) {
        auto& manager = dynamic_cast<DatabaseManagementDialog&>(dialog);
        manager.ListBackupFiles->setCurrentRow(0);
        manager.btrestoreClick();
        return QDialog::Rejected;
    });
    window->ManageDatabasesClick();
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"The database " + base
                          + " is open. Switch to another database before restoring it."});
}

TEST_F(MainWindowTest, PlantBaseThatCannotBeAttachedIsReported)
{
    makeSiteWithRuns();
    QFile::remove(databaseDir() + "/plant.s3db");
    writeFixture(databaseDir() + "/plant.s3db", QByteArray(4096, 'x'));
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    EXPECT_EQ(env.prompter().lastText(),
              "Unable to Connect to Plant database! Create a new database which will also create "
              "the Plant database.");
    EXPECT_TRUE(env.prompter().texts().contains("Could not connect to the Plant database"));
    EXPECT_FALSE(window->connected);
    EXPECT_TRUE(window->lastDatabaseName.isEmpty());
}

TEST_F(MainWindowTest, ClickingTheCurrentRunRepeatsTheRunChange)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    const auto clickRow = [this](int row) {
        const QRect cell = window->Runlist->visualRect(window->Runbase->Cotab().index(row, 0));
        QTest::mouseClick(window->Runlist->viewport(), Qt::LeftButton, {}, cell.center());
    };
    clickRow(1);
    EXPECT_EQ(window->currentRunId, "    2");
    EXPECT_EQ(window->previousRunId, "    1");
    clickRow(1);
    EXPECT_EQ(window->previousRunId, "    2"); // the whole run change again
    EXPECT_EQ(window->currentRunId, "    2");
}

TEST_F(MainWindowTest, LeavingAPagePostsItsEdits)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(0));
    QSqlTableModel& runTable = window->Runbase->Cotab();
    runTable.setData(runTable.index(0, runTable.fieldIndex("TITLEONE")), "edited title");
    ASSERT_TRUE(runTable.isDirty());

    window->activateWindow();
    runControlPage->fpollutant->setFocus();
    QApplication::processEvents();
    window->Runlist->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(runTable.isDirty());
    QSqlQuery query(window->Runbase->database());
    ASSERT_TRUE(query.exec("SELECT TITLEONE FROM cotab WHERE RUNID = '    1'"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), "edited title");
    EXPECT_EQ(window->Runlist->currentIndex().row(), 0);
}

TEST_F(MainWindowTest, NavigatorReachesTheLastOfManyRuns)
{
    makeSiteWithRuns();
    {
        std::unique_ptr<RunBase> base = makeRunBase(databaseDir(), "site");
        for (int run = 5; run <= 300; ++run) {
            addRun(*base, QString::number(run).rightJustified(5, ' '), "SO2");
        }
    }
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    QTest::mouseClick(window->navCotab->findChild<QPushButton*>("Last"), Qt::LeftButton);
    EXPECT_EQ(window->currentRunId, "  300");

    // Posting re-reads the run table; the current run stays the last one.
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(4));
    EXPECT_EQ(window->Runbase->currentRun().value("RUNID").toString(), "  300");
    EXPECT_DOUBLE_EQ(window->Runbase->currentRun().value("WINDCAT1").toDouble(), 1.54);
    QTest::mouseClick(window->navCotab->findChild<QPushButton*>("Prior"), Qt::LeftButton);
    EXPECT_EQ(window->currentRunId, "  299");
    QTest::mouseClick(window->navCotab->findChild<QPushButton*>("First"), Qt::LeftButton);
    EXPECT_EQ(window->currentRunId, "    1");
}

TEST_F(MainWindowTest, ACorruptRunBaseIsToldOnceByItsName)
{
    makeSiteWithRuns();
    const QString file = databaseDir() + "/bad.s3db";
    writeFixture(file, QByteArray(8192, 'x'));
    const QStringList told{"The database file " + file
                           + " cannot be read: file is not a database. It was not opened. If it "
                             "held a run base, restore it from a backup under Tools > Manage "
                             "Databases, or choose another run base."};
    startProgram("[LASTUSED]\nDATABASE=bad\n");
    window->ConnecttoDatabase1Click(); // the remembered run base, opened directly
    EXPECT_EQ(env.prompter().texts(), told);
    EXPECT_FALSE(window->connected);

    env.prompter().clear();
    bool stayedOpen = false;
    answerLogin({[&stayedOpen](RunBaseSelectionDialog& login) {
        login.cbxDatabase->setEditText("bad");
        login.btOKClick();
        stayedOpen = login.result() != QDialog::Accepted;
        login.btQuitClick(); // the user gives up after the message
    }});
    window->ConnecttoDatabase1Click(); // chosen in the dialog
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(env.prompter().texts(), told);
    EXPECT_FALSE(window->connected);
}

// Tools > Aermap opens the job window for the run the user is on.
TEST_F(MainWindowTest, AermapOpensItsWindowForTheCurrentRun)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    answerLogin({});
    window->ConnecttoDatabase1Click();
    selectRun(2);
    QStringList shownFor;
    installModalHandler([&shownFor](QDialog& dialog) {
        auto& job = dynamic_cast<AermapWindow&>(dialog);
        job.FormShow();
        shownFor << job.currentRunId() << job.currentRun().value("RUNID").toString();
        return int(QDialog::Accepted);
    });
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    window->t_aermapClick();
    EXPECT_EQ(shownFor, (QStringList{"    3", "    3"}));
    EXPECT_TRUE(QFileInfo(projectRoot() + "/site/mrecs").isDir());
    EXPECT_EQ(env.prompter().texts(), QStringList{"The AERMAP processor will use source and building location data "
                                                  "from run #     3. Do you wish to continue?"});
}

TEST_F(MainWindowTest, AermapWithNoRunAsksNothing)
{
    startProgram();
    window->connected = true; // an empty run base: no run is current
    window->t_aermapClick();
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Select the desired run first and restart AERMAP"});
}

// Every menu command leads to its window; Tools > Aermet opens the AERMET job window.
TEST_F(MainWindowTest, EveryMenuCommandIsEnabled)
{
    startProgram();
    for (const QAction* action : window->findChildren<QAction*>()) {
        if (!action->objectName().isEmpty()) {
            EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        }
    }
    QStringList shown;
    installModalHandler([&shown](QDialog& dialog) {
        shown << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    window->connected = true;
    window->findChild<QAction*>("t_aermet")->trigger();
    EXPECT_EQ(shown, QStringList{"Aermet"});
}

// After Switch Database ended in Quit no run base is open: Access My Data asks no switch
// question, it shows the dialog.
TEST_F(MainWindowTest, NoSwitchQuestionWhileNoRunBaseIsOpen)
{
    makeSiteWithRuns();
    startProgram("[LASTUSED]\nDATABASE=site\n");
    window->ConnecttoDatabase1Click();
    answerLogin({});
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    window->switchdatabaseClick();
    ASSERT_FALSE(window->connected);
    env.prompter().clear();
    window->ConnecttoDatabase1Click();
    EXPECT_TRUE(env.prompter().texts().isEmpty());
    EXPECT_EQ(loginShowings, 2);
}

TEST_F(MainWindowTest, FacilityCommandsOpenTheirWindows)
{
    startProgram();
    QStringList shown;
    installModalHandler([&shown](QDialog& dialog) {
        shown << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    window->InitiateGEClick();
    window->plantdataClick();
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"You must connect to a datastore first!",
                           "You must be connected to a datastore to access this Function."}));
    window->ImportMap1Click();
    makeSiteWithRuns();
    window->lastDatabaseName = "site";
    window->ConnecttoDatabase1Click();
    window->plantdataClick();
    EXPECT_EQ(shown, (QStringList{"Import Map", "Plant Data Base"}));
}

// Another program's database and a damaged run base, on every way a run base is opened: each
// is refused with its reason, and the file stays byte for byte as it was, with no journal
// beside it. A switch closes the run base that was open before it asks for the next.
TEST_F(MainWindowTest, FilesThatAreNoSoundRunBaseAreRefusedOnEveryOpening)
{
    struct Opening
    {
        const char* name;
        std::function<void(const QString& name)> open;
        bool isThroughTheDialog = true;
    };
    const auto pickInDialog = [this](const QString& name, bool typed) {
        answerLogin({[name, typed](RunBaseSelectionDialog& login) {
            typed ? login.edName->setText(name) : login.cbxDatabase->setEditText(name);
            login.btOKClick();
            if (login.result() != QDialog::Accepted) {
                login.btQuitClick(); // the user gives up after the message
            }
        }});
    };
    const Opening kOpenings[] = {
        {"the start page's last run base",
         [this](const QString& name) {
             startProgram("[LASTUSED]\nDATABASE=" + name.toLatin1() + "\n");
             window->openLastRunBaseAtStart();
         },
         false},
        {"Access My Data, picked from the list",
         [this, pickInDialog](const QString& name) {
             startProgram("[LASTUSED]\nDATABASE=\n");
             pickInDialog(name, false);
             window->ConnecttoDatabase1Click();
         }},
        {"Access My Data, typed as a new run base",
         [this, pickInDialog](const QString& name) {
             startProgram("[LASTUSED]\nDATABASE=\n");
             pickInDialog(name, true);
             window->ConnecttoDatabase1Click();
         }},
        {"Switch Database",
         [this, pickInDialog](const QString& name) {
             startProgram("[LASTUSED]\nDATABASE=site\n");
             window->ConnecttoDatabase1Click();
             ASSERT_TRUE(window->connected);
             pickInDialog(name, false);
             env.prompter().queueAnswer(Prompter::Answer::Yes);
             window->switchdatabaseClick(); // the run base open before is closed
         }},
    };
    makeSiteWithRuns();
    const QString foreign = makeForeignDatabase(databaseDir() + "/places.s3db");
    const QString damaged = makeDamagedRunBase(databaseDir(), "damaged");
    const std::pair<QString, QString> kFiles[] = {
        {"places", "The database file " + foreign + " is not a run base"},
        {"damaged", "The run base " + damaged + " is damaged and was not opened."}};
    for (const auto& [name, told] : kFiles) {
        const QString file = databaseDir() + '/' + name + ".s3db";
        const QByteArray bytes = readAll(file);
        for (const Opening& opening : kOpenings) {
            SCOPED_TRACE(name.toStdString() + " / " + opening.name);
            window.reset();
            env.prompter().clear();
            loginShowings = 0;
            opening.open(name);
            EXPECT_EQ(loginShowings, opening.isThroughTheDialog ? 1 : 0);
            EXPECT_EQ(env.prompter().texts().filter(told).size(), 1)
                << env.prompter().texts().join(" | ").toStdString();
            EXPECT_FALSE(window->connected);
            EXPECT_EQ(window->Runbase->databaseName(), "");
            EXPECT_TRUE(readAll(file) == bytes);
            EXPECT_EQ(QDir(databaseDir()).entryList({name + ".*"}, QDir::Files),
                      QStringList{name + ".s3db"});
        }
    }
}

// What the refusal of a damaged run base tells the user to do works: its backup is restored
// over it, and then it opens.
TEST_F(MainWindowTest, ADamagedRunBaseOpensOnceItsBackupIsRestored)
{
    makeSiteWithRuns();
    backupRunBase(databaseDir() + "/site.s3db");
    QFile::rename(databaseDir() + "/site.backup", databaseDir() + "/damaged.backup");
    makeDamagedRunBase(databaseDir(), "damaged");
    startProgram("[LASTUSED]\nDATABASE=damaged\n");
    window->ConnecttoDatabase1Click();
    ASSERT_FALSE(window->connected);

    installModalHandler([](QDialog& dialog) {
        auto& manager = dynamic_cast<DatabaseManagementDialog&>(dialog);
        manager.ListBackupFiles->setCurrentRow(0);
        manager.btrestoreClick();
        return QDialog::Rejected;
    });
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    window->ManageDatabasesClick();
    EXPECT_TRUE(env.prompter().lastText().startsWith("Database has been successfully restored"))
        << env.prompter().lastText().toStdString();

    window->lastDatabaseName = "damaged";
    window->ConnecttoDatabase1Click();
    EXPECT_TRUE(window->connected);
    EXPECT_EQ(window->Runbase->Cotab().rowCount(), 4);
}
