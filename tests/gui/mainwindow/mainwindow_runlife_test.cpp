/*
 * Drives the main window through the life of a run: creating, copying, importing, searching,
 * deleting and resetting it, on a database made for the test. A command opens its modal dialogs
 * through an installed handler, which takes prepared steps from a queue, while message boxes and
 * file choices get their answers from the prompter of the test environment. Steps and answers must
 * therefore be queued before the command is called, or from within a step that runs before they
 * are needed. The outcome is read back in three ways: from the window's own fields, by SQL on the
 * window's connection, and from the files in the project folder.
 */
#include "mainwindow/mainwindow.h"

#include "buildings/buildingfile.h"
#include "common/modal.h"
#include "facility/plantbasemanager.h"
#include "mainwindow/runbrowser.h"
#include "mainwindow/findrundialog.h"
#include "mainwindow/newrundialog.h"
#include "mainwindow/newrundialog_core.h"
#include "mainwindow/runcontrolpage.h"
#include "mainwindow/startup.h"
#include "mainwindow/runstatuspage.h"
#include "projectdb/runbaseselectiondialog.h"
#include "qtprinters.h"
#include "runbasefixture.h"
#include "../runs/programfolder.h"
#include "../runs/runpagefixture.h"
#include "runs/runpage.h"
#include "runs/runpage_core.h"
#include "scenarios/scenariopage.h"
#include "projectdb/roweditview.h"
#include "testenvironment.h"
#include "typing.h"

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QMenu>
#include <QMenuBar>

#include "typing.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using DialogStep = std::function<void(QDialog&)>;

// The main window on a run base "site" with four runs; each modal dialog shown runs the next
// prepared step, whose dialog type it checks.
class RunLifeWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The working folder belongs to the whole process, so it is noted here and put back in
        // TearDown; a test that left another one behind would disturb the tests after it.
        oldDir = QDir::currentPath();
        installModalHandler([this](QDialog& dialog) {
            // A dialog with no step prepared fails the test and is answered as rejected, so the
            // command returns instead of waiting for a user who is not there.
            if (steps.empty()) {
                ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
                return int(QDialog::Rejected);
            }
            // The step is copied and taken off the queue before it runs. The pop would destroy a
            // step held by reference, and a step that leads to a further dialog must find the next
            // step in front, not itself.
            const DialogStep step = steps.front();
            steps.pop_front();
            step(dialog);
            // The command sees what the step left as the dialog's result. A QDialog that was
            // neither accepted nor rejected still has result 0, which is Rejected, so a step that
            // merely looks at its dialog counts as closing it.
            return dialog.result();
        });
    }
    void TearDown() override
    {
        // A step left over means that an expected dialog was not shown, which no check inside the
        // step itself could report.
        EXPECT_TRUE(steps.empty());
        // The handler holds a pointer to this fixture, so it is taken out before the fixture goes.
        // The window follows while the test environment and its folders still exist, and the
        // working folder is restored last.
        installModalHandler({});
        window.reset();
        QDir::setCurrent(oldDir);
    }

    QString databaseDir() const { return env.filePath("brv_Databases"); }
    QString project() const { return env.filePath("Brevolan/site"); }

    // Runs 1 to 4, run 2 a MULTI run, run 1 with three sources and a deposition row.
    void openSite()
    {
        QDir().mkpath(databaseDir());
        {
            // The block ends before the window connects: the query goes first, then the base it
            // reads, so the fixture's own connection is closed when the program opens the same
            // database.
            std::unique_ptr<RunBase> base = makeRunBase(databaseDir(), "site");
            // Run ids are texts of five characters, the number set to the right with blanks before
            // it. Statements and comparisons in these tests need the blanks too: '1' would not
            // match '    1'.
            addRun(*base, "    1", "SO2");
            addRun(*base, "    2", "MULTI");
            addRun(*base, "    3", "SO2");
            addRun(*base, "    4", "SO2");
            QSqlQuery query(base->database());
            // The file name is built from the id without its blanks: run '    1' gets runs\r1.inp.
            // The model and the emission label set here differ from what a new run gets (A21112
            // and G/S), so a later check can tell a copied value from a default.
            ASSERT_TRUE(query.exec("UPDATE cotab SET RUNFILE = 'runs\\r' || trim(RUNID) || '.inp', "
                                   "EMILBL = 'LB/HR', MODEL = 'A19191'"));
            for (const char* source : {"S1", "S2", "S3"}) {
                ASSERT_TRUE(query.exec(QString("INSERT INTO source (RUNID, SRCID, SRCTP) VALUES "
                                               "('    1', '%1', 'POINT')")
                                           .arg(source)));
            }
            ASSERT_TRUE(query.exec("INSERT INTO depos (RUNID, DA) VALUES ('    1', 0.25)"));
        }
        startAndConnect();
    }
    void startAndConnect()
    {
        // The INI file names "site" as the last used database, so connecting goes straight to it.
        // No step is prepared at this point; a selection dialog would fail the test through the
        // modal handler.
        writeFixture(env.configDir() + "/Wendlock/Brevolan/Brevolan.INI",
                     "[LASTUSED]\nDATABASE=site\n");
        window = createApplicationForms();
        window->ConnecttoDatabase1Click();
        ASSERT_TRUE(window->connected);
    }

    QVariant value(const QString& statement)
    {
        // The statement runs on the window's own connection, so it sees the program's uncommitted
        // changes and whatever is attached to that connection, such as the plant base addressed as
        // plant.plant. The answer is the first column of the first row; without a row it is an
        // invalid QVariant, which reads as an empty text or as 0.
        QSqlQuery query(window->Runbase->database());
        EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
        return query.next() ? query.value(0) : QVariant();
    }
    QStringList runIds()
    {
        // The inner SELECT sorts the rows before they are joined. For an empty table group_concat
        // gives NULL, which becomes an empty text, and SkipEmptyParts turns that into an empty
        // list instead of a list with one empty id.
        return value("SELECT group_concat(RUNID, ',') FROM (SELECT RUNID FROM cotab ORDER BY RUNID)")
            .toString()
            .split(',', Qt::SkipEmptyParts);
    }
    QStringList sourcesOf(const QString& runId)
    {
        return value("SELECT group_concat(SRCID, ',') FROM source WHERE RUNID = '" + runId + "'")
            .toString()
            .split(',', Qt::SkipEmptyParts);
    }

    // The new-run dialog filled and answered with OK.
    static DialogStep newRunDialog(const QString& name, const QString& plant,
                                   const std::function<void(NewRunDialog&)>& before = {})
    {
        // The step runs later, inside the command that opens the dialog, so name, plant and the
        // extra action are captured by copy; references to the caller's temporaries would be dead
        // by then.
        return [=](QDialog& dialog) {
            // The cast to a reference throws std::bad_cast when the dialog shown is of another
            // type, so a wrong dialog ends the test instead of being filled in.
            auto& form = dynamic_cast<NewRunDialog&>(dialog);
            // The handler takes the place of showing the dialog, so its activation is called by
            // hand. It comes first because it fills the plant list and brings the plant field to
            // its starting state.
            form.FormActivate();
            form.EntryField->setText(name);
            form.cbxPlant->setEditText(plant);
            // The extra action runs with name and plant already entered and OK not yet pressed.
            // The tests use it to tick the box for copying a run or for reading an input file.
            if (before) {
                before(form);
            }
            form.OKbuttonClick();
        };
    }
    // The run browser answered with Select on the given source rows (none: Cancel).
    static DialogStep browse(const std::function<void(RunBrowser&)>& pick)
    {
        return [=](QDialog& dialog) {
            auto& browser = dynamic_cast<RunBrowser&>(dialog);
            browser.FormActivate();
            pick(browser);
        };
    }
    static void selectSources(RunBrowser& browser, std::initializer_list<int> rows)
    {
        // The flags add rows without clearing earlier ones, so the rows of the list pile up into
        // one selection. The order given does not matter: {2, 0} picks the first and the third
        // source.
        for (const int row : rows) {
            browser.srcgrid->selectionModel()->select(
                browser.srcgrid->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        browser.SelectClick();
    }
    // The program's start as a user meets it: the window shown and activated, which makes the
    // working folders. An X server without a window manager never activates it.
    void startProgram()
    {
        window = createApplicationForms();
        // The call by hand stands for the activation event, so the test does not depend on a
        // window manager. processEvents then delivers what has been posted up to here.
        window->FormActivate();
        QCoreApplication::processEvents();
    }
    // Access My Data with a new run base's name.
    void startNewRunBase(const QString& name)
    {
        // The assignment replaces the whole queue with this one step. Here no INI file written by
        // the test names a last used database, so connecting asks for one and the name typed makes
        // a new run base.
        steps = {[name](QDialog& dialog) {
            auto& login = dynamic_cast<RunBaseSelectionDialog&>(dialog);
            login.edName->setText(name);
            login.btOKClick();
        }};
        window->ConnecttoDatabase1Click();
        ASSERT_TRUE(window->connected);
    }
    // Rows count from 0 while run ids start at 1, so row 1 of the fresh base is run 2. The
    // selection is set in code, without mouse events; clickRun is the variant that goes through
    // the window.
    void selectRun(int row) { window->Runlist->selectRow(row); }
    // The run list's row and the tree's node clicked as a user clicks them.
    void clickRun(int row)
    {
        const QModelIndex cell = window->Runlist->model()->index(row, 0);
        // An item view takes its mouse events on the viewport, and visualRect is given in the
        // viewport's coordinates, so both have to come from the same widget. The events are
        // settled before the caller looks at the outcome.
        clickThroughWindow(window->Runlist->viewport(), window->Runlist->visualRect(cell).center());
        settleEvents();
    }
    void clickNode(const QString& text)
    {
        // Without the recursive flag, findItems looks at the top-level nodes alone. Exactly one
        // match is demanded, so a renamed or doubled node fails here and not at a click on the
        // wrong place.
        const QList<QTreeWidgetItem*> nodes = window->ctRunSetup->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(nodes.size(), 1) << text.toStdString();
        clickThroughWindow(window->ctRunSetup->viewport(), window->ctRunSetup->visualItemRect(nodes[0]).center());
        settleEvents();
    }
    int currentListRow() const { return window->Runlist->currentIndex().row(); }

    // Members are destroyed in reverse order of declaration, so the environment, declared first,
    // outlives the window that works in its folders.
    TestEnvironment env;
    std::unique_ptr<MainWindow> window;
    std::deque<DialogStep> steps;
    QString oldDir;
};

} // namespace

TEST_F(RunLifeWindowTest, ANewRunGetsTheNextIdItsDefaultsAndBecomesCurrent)
{
    openSite();
    steps = {newRunDialog("alpha", "NEWPLANT")};
    window->NewClick();

    EXPECT_EQ(runIds(), (QStringList{"    1", "    2", "    3", "    4", "    5"}));
    EXPECT_EQ(window->currentRunId, "    5");
    EXPECT_EQ(window->previousRunId, "    5");
    // The name typed gains the folder and the extension and is kept relative to the project, with
    // a backslash. The messages show the same file with a forward slash, as in runs/alpha.inp.
    EXPECT_EQ(window->Frunfile, "runs\\alpha.inp");
    EXPECT_EQ(window->currentPlantId, "NEWPLANT");
    EXPECT_EQ(currentListRow(), 4);
    EXPECT_EQ(window->currentRun().value("RUNID").toString(), "    5");
    // The label G/S has a slash of its own, so the text reads as model A21112, label G/S and plant
    // NEWPLANT. Neither the model nor the label is that of the other runs (A19191 and LB/HR),
    // which shows defaults and not values taken from the current run.
    EXPECT_EQ(value("SELECT MODEL || '/' || EMILBL || '/' || PLANT FROM cotab WHERE RUNID = '    5'"),
              "A21112/G/S/NEWPLANT");
    // A plant typed for the first time also becomes a record of the plant base, and exactly one.
    EXPECT_EQ(value("SELECT COUNT(*) FROM plant.plant WHERE ID = 'NEWPLANT'").toInt(), 1);
    EXPECT_TRUE(env.prompter().texts().isEmpty());
}

TEST_F(RunLifeWindowTest, TheDialogKeepsItsChoicesOpenUntilTheyAreComplete)
{
    openSite();
    steps = {[](QDialog& dialog) {
        auto& form = dynamic_cast<NewRunDialog&>(dialog);
        form.FormActivate();
        form.EntryField->clear();
        form.OKbuttonClick();
        form.EntryField->setText("beta");
        form.cbxPlant->setEditText("");
        form.OKbuttonClick();
        // Rejected is also the result of a dialog not yet answered, so this shows that neither of
        // the two OK clicks accepted it. The third click, with both fields filled, does, and the
        // run is made.
        EXPECT_EQ(form.result(), QDialog::Rejected);
        form.cbxPlant->setEditText("P1");
        form.OKbuttonClick();
    }};
    window->NewClick();
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"You must specify a run name",
                           "Plant Name (up to 12 characters) must be selected or a new one "
                           "entered!"}));
    EXPECT_EQ(window->Frunfile, "runs\\beta.inp");
}

// The dialog starts empty each time: the plant typed is the plant of the run, though the
// plant of the last run is now one of the list.
TEST_F(RunLifeWindowTest, TheDialogStartsEmptyEveryTime)
{
    openSite();
    const auto typedPlant = [](const QString& name, const QString& plant) {
        return [=](QDialog& dialog) {
            auto& form = dynamic_cast<NewRunDialog&>(dialog);
            form.FormActivate();
            EXPECT_EQ(form.cbxPlant->currentText(), "");
            EXPECT_EQ(form.cbxPlant->findText(plant), -1) << "listed once, after the run is made";
            form.EntryField->setText(name);
            // The keys are typed into whatever the field already holds, where setEditText would
            // replace it. A plant left over from the run before would thus show in the result, as
            // DEMOMILL instead of MILL.
            QTest::keyClicks(form.cbxPlant->lineEdit(), plant);
            form.OKbuttonClick();
        };
    };
    steps = {typedPlant("first", "DEMO")};
    window->NewClick();
    steps = {[this](QDialog& dialog) {
        auto& form = dynamic_cast<NewRunDialog&>(dialog);
        form.FormActivate();
        form.FormActivate(); // activated again: the list holds each plant once
        const QStringList plants = plantIds(*window->Runbase);
        // The count is compared with the plants stored in the base, so a second activation that
        // added the list again would show up as twice the number.
        EXPECT_EQ(form.cbxPlant->count(), plants.size());
        EXPECT_TRUE(plants.contains("DEMO"));
        EXPECT_EQ(form.cbxPlant->currentText(), "");
        form.EntryField->setText("second");
        QTest::keyClicks(form.cbxPlant->lineEdit(), "MILL");
        form.OKbuttonClick();
    }};
    window->NewClick();
    EXPECT_EQ(value("SELECT group_concat(PLANT, ',') FROM (SELECT PLANT FROM cotab WHERE RUNID IN "
                    "('    5', '    6') ORDER BY RUNID)"),
              "DEMO,MILL");
    EXPECT_EQ(window->currentPlantId, "MILL");
}

TEST_F(RunLifeWindowTest, NamesAndFilesThatCannotBeUsedAreRefused)
{
    openSite();
    // The file exists on disk but belongs to no run, so the name "kept" passes the check for names
    // in use and gets as far as the question about overwriting.
    writeFixture(project() + "/runs/kept.inp", "old input");
    // A plant that none of the dialogs below enters; that it is still current after each case
    // shows that a refused run leaves the window's plant alone.
    window->currentPlantId = "SITE";
    const QStringList runFiles = QDir(project() + "/runs").entryList(QDir::Files);
    // OK refused, then the dialog left another way: its close box (reject) or Escape.
    const auto refusedThenLeft = [](const QString& name, const QString& plant, bool byEscape) {
        return [=](QDialog& dialog) {
            auto& form = dynamic_cast<NewRunDialog&>(dialog);
            form.FormActivate();
            // A null name leaves the field as the command filled it, while an empty one clears it.
            // The two cases look alike but differ: QString("") is empty yet not null, whereas {}
            // gives a null string.
            if (!name.isNull()) {
                form.EntryField->setText(name);
            }
            form.cbxPlant->setEditText(plant);
            form.OKbuttonClick();
            if (byEscape) {
                QTest::keyClick(&form, Qt::Key_Escape);
            } else {
                form.reject();
            }
        };
    };
    const QString plantRefusal = "Could not create plant record! Error returned plant base is read-only";
    struct Case
    {
        // One way to end without a new run: the step that plays the dialog, the answers queued for
        // its questions, and the messages expected in their order. An empty list of texts demands
        // silence.
        const char* what;
        DialogStep dialog;
        std::vector<Prompter::Answer> answers;
        QStringList texts;
    };
    const Case kCases[] = {
        {"cancelled", [](QDialog& d) { dynamic_cast<NewRunDialog&>(d).CancelbuttonClick(); }, {}, {}},
        // The close box is silent as Cancel.
        {"closed", [](QDialog& d) { dynamic_cast<NewRunDialog&>(d).FormActivate(); }, {}, {}},
        {"no plant, then closed", refusedThenLeft("later", "", false), {},
         {"Plant Name (up to 12 characters) must be selected or a new one entered!"}},
        {"plant record refused", newRunDialog("later", "NEWPLANT"), {}, {plantRefusal}},
        // Escape is Cancel, silent as the button.
        {"empty name, then Escape", refusedThenLeft("", "P1", true), {}, {"You must specify a run name"}},
        // The prompt the command puts into the field is no run name.
        {"the prompt left as the name, then closed", refusedThenLeft({}, "P1", false), {},
         {"You must specify a run name"}},
        // A run refused for its name stores no new plant either.
        {"outside folder", newRunDialog("/tmp/x", "NEWP2"), {}, {"You specified an invalid run name"}},
        {"name in use", newRunDialog("r3", "NEWP2"), {}, {"This run name exists! Select another name."}},
        {"file kept", newRunDialog("kept", "NEWP2"), {Prompter::Answer::No},
         {"Input file by this name exists: runs/kept.inp. Overwrite existing file?\nYes deletes it for the new run; No "
          "makes no run."}},
    };
    QSqlQuery trigger(window->Runbase->database());
    // The trigger makes the database itself refuse the record, and its text returns at the end of
    // the expected message. It stops NEWPLANT alone: NEWP2 could be stored, so finding no NEWP2
    // afterwards means that the refused run left none. Being a TEMP trigger, it lives in this
    // connection and goes when that is closed.
    ASSERT_TRUE(trigger.exec("CREATE TEMP TRIGGER readonly BEFORE INSERT ON plant.plant WHEN NEW.ID = 'NEWPLANT' "
                             "BEGIN SELECT RAISE(ABORT, 'plant base is read-only'); END"));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        env.prompter().clear();
        for (const Prompter::Answer answer : c.answers) {
            env.prompter().queueAnswer(answer);
        }
        steps = {c.dialog};
        window->NewClick();
        EXPECT_EQ(env.prompter().texts(), c.texts);
        // value(0) gives an empty text for an empty list, where at(0) would be out of range. The
        // default answer is then expected to be No where the overwrite question is asked, and
        // absent in the other cases.
        const bool asksToOverwrite = c.texts.value(0).startsWith("Input file");
        EXPECT_EQ(env.prompter().defaultAnswerOf("Input file"),
                  asksToOverwrite ? std::optional(Prompter::Answer::No) : std::nullopt) << "Enter keeps it";
        // After each refusal everything must be as before: the runs, the current run, its plant,
        // the names of the files in the runs folder and the plant base. As the cases share one
        // window, anything a case left behind would also disturb the next.
        EXPECT_EQ(runIds(), (QStringList{"    1", "    2", "    3", "    4"}));
        EXPECT_EQ(window->currentRunId, "    1");
        EXPECT_EQ(window->currentPlantId, "SITE");
        EXPECT_EQ(QDir(project() + "/runs").entryList(QDir::Files), runFiles);
        EXPECT_EQ(value("SELECT COUNT(*) FROM plant.plant WHERE ID = 'NEWP2'").toInt(), 0);
    }
    // The listing above compares names alone, so the content of the file is checked separately.
    EXPECT_EQ(readAll(project() + "/runs/kept.inp"), "old input");
}

// A name another run holds, or one outside the project, is refused in the dialog, which stays
// open with the name typed; the name mended there makes the run.
TEST_F(RunLifeWindowTest, ARefusedNameStaysInTheDialogToBeMended)
{
    openSite();
    QStringList shown;
    // The step captures local variables by reference, which holds because it runs inside NewClick
    // below, while they are still alive.
    steps = {[&](QDialog& dialog) {
        auto& form = dynamic_cast<NewRunDialog&>(dialog);
        form.FormActivate();
        // Typing and clicking as a user need a form on the screen, and the visibility noted after
        // each OK would mean nothing for a form that was never shown.
        form.show();
        form.cbxPlant->setEditText("P1");
        for (const char* name : {"r3", "/tmp/x"}) {
            typeInto(form.EntryField, name, Leaving::Not);
            clickAsUser(form.OKbutton);
            // Three entries for each name: the message, the text still in the field and whether
            // the dialog is still open. Two names thus give the six parts compared below.
            shown << env.prompter().lastText() << form.EntryField->text() << (form.isVisible() ? "open" : "closed");
        }
        typeInto(form.EntryField, "mended", Leaving::Not);
        clickAsUser(form.OKbutton);
    }};
    window->NewClick();
    EXPECT_EQ(shown.join(" | "), "This run name exists! Select another name. | r3 | open | "
                                 "You specified an invalid run name | /tmp/x | open");
    EXPECT_EQ(window->Frunfile, QString("runs\\mended.inp"));
}

TEST_F(RunLifeWindowTest, OverwritingARunFileCanKeepItsOutput)
{
    openSite();
    writeFixture(project() + "/runs/kept.inp", "old input");
    writeFixture(project() + "/runs/kept.out", "old output");
    // Two questions follow the name: the first Yes lets the existing input file be overwritten,
    // the second keeps the old output. The answers are used in the order queued.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    // A full path inside the project is accepted as the name and cut down to the project-relative
    // form, here runs\kept.inp.
    steps = {newRunDialog(project() + "/runs/kept.inp", "P1")};
    window->NewClick();
    EXPECT_EQ(window->Frunfile, "runs\\kept.inp");
    // The old input is deleted at once and nothing replaces it yet, since making a run does not
    // write its input file. The old output is found under the extension .bao with its content
    // unchanged.
    EXPECT_FALSE(QFileInfo::exists(project() + "/runs/kept.inp"));
    EXPECT_FALSE(QFileInfo::exists(project() + "/runs/kept.out"));
    EXPECT_EQ(readAll(project() + "/runs/kept.bao"), "old output");
}

TEST_F(RunLifeWindowTest, ACopyTakesThePickedSourcesOfTheRunCurrentAtTheStart)
{
    openSite();
    // Ticking the copy box makes the command open the run browser after the new-run dialog, so two
    // steps are queued in that order. The browser has to open on run 1, current when the command
    // began, and not on the run just made.
    steps = {newRunDialog("copy", "P1", [](NewRunDialog& form) { form.cbcopyrun->click(); }),
             browse([](RunBrowser& browser) {
                 EXPECT_EQ(browser.chosenRunId(), "    1");
                 EXPECT_EQ(browser.srcgrid->model()->rowCount(), 3);
                 selectSources(browser, {2, 0});
             })};
    window->NewClick();

    EXPECT_EQ(window->currentRunId, "    5");
    EXPECT_EQ(window->copyFromRunId, "    1");
    // The picked sources are spent by the copy and cleared, so a later run cannot inherit them,
    // while the id of the run copied from stays readable.
    EXPECT_FALSE(window->copySources.has_value());
    EXPECT_EQ(sourcesOf("    5"), (QStringList{"S1", "S3"}));
    // The three parts come from three places: A21112 is the default of a new run and not the
    // A19191 of run 1, LB/HR is taken over from run 1, and P1 is the plant typed in the dialog.
    EXPECT_EQ(value("SELECT MODEL || '/' || EMILBL || '/' || PLANT FROM cotab WHERE RUNID = '    5'"),
              "A21112/LB/HR/P1");
    EXPECT_EQ(value("SELECT DA FROM depos WHERE RUNID = '    5'").toDouble(), 0.25);
    EXPECT_EQ(window->Runbase->Stack().rowCount(), 2); // the source list shows the copy
}

// A copy of a locked base run (an update, MULTIU) is no base run: it has no base file and
// opens unlocked whenever it becomes current.
TEST_F(RunLifeWindowTest, ACopyOfALockedBaseRunOpensUnlocked)
{
    openSite();
    // Run 1 is turned into a locked update run: pollutant MULTIU, a base file and a successful run
    // on record.
    ASSERT_TRUE(QSqlQuery(window->Runbase->database())
                    .exec("UPDATE cotab SET POLLUTID = 'MULTIU', BASEFILE = 'runs\\base.nc1', "
                          "LastSuccessfulRun = '2024-05-01 10:00:00' WHERE RUNID = '    1'"));
    // The row was changed by a statement of its own, so the cursor has to read the table again.
    // Moving to run 2 and back makes run 1 current anew, and the window works out the lock from
    // the new values.
    window->Runbase->runCursor().reselect();
    window->Runbase->runCursor().moveTo(1);
    window->Runbase->runCursor().moveTo(0);
    ASSERT_TRUE(window->runLocked);
    steps = {newRunDialog("copy", "P1", [](NewRunDialog& form) { form.cbcopyrun->click(); }),
             browse([](RunBrowser& browser) { selectSources(browser, {0}); })};
    window->NewClick();
    ASSERT_EQ(window->currentRunId, "    5");
    window->Runbase->runCursor().moveTo(0);
    EXPECT_TRUE(window->runLocked);
    window->Runbase->runCursor().moveTo(4);
    EXPECT_EQ(window->currentRunId, "    5");
    EXPECT_FALSE(window->runLocked);
    // In SQL a NULL operand makes the whole joined text NULL, hence ifnull for the pollutant. The
    // result "none/" shows that the copy has no pollutant and that its base file is an empty text,
    // since a NULL there would leave nothing at all.
    EXPECT_EQ(value("SELECT ifnull(POLLUTID, 'none') || '/' || BASEFILE FROM cotab WHERE RUNID = '    5'"), "none/");
}

// A copied run has the buildings of its run under its own id, and the building tables (which
// the AERMAP input reads) always hold the current run's, whatever page is shown.
TEST_F(RunLifeWindowTest, ACopyHasItsRunsBuildingsAndEveryRunChangeBringsItsOwn)
{
    openSite();
    const Building tank{"     1", "TANK", 0, {{"     1", 25, {{"     1", 0, 0}, {"     2", 0, 9}, {"     3", 9, 9}}}}};
    // The building file carries the number of its run: bld\1bld.bls belongs to run 1, so the copy,
    // run 5, must refer to bld\5bld.bls and have that file on disk.
    writeBuildingFile(project() + "/bld/1bld.bls", buildingDefinitionLines("bld\\1bld.bls", {tank}));
    ASSERT_TRUE(QSqlQuery(window->Runbase->database())
                    .exec("UPDATE cotab SET BUILDINGFL = 'bld\\1bld.bls' WHERE RUNID = '    1'"));
    window->Runbase->runCursor().reselect();
    steps = {newRunDialog("copy", "P1", [](NewRunDialog& form) { form.cbcopyrun->click(); }),
             browse([](RunBrowser& browser) { selectSources(browser, {0}); })};
    window->NewClick();
    ASSERT_EQ(window->currentRunId, "    5");
    EXPECT_EQ(value("SELECT BUILDINGFL FROM cotab WHERE RUNID = '    5'"), "bld\\5bld.bls");
    EXPECT_TRUE(QFileInfo::exists(project() + "/bld/5bld.bls"));

    // The names come from the building table itself, which follows the current run. With no rows
    // group_concat is NULL and the text is empty, which is what run 3 must give.
    const auto buildingNames = [this] { return value("SELECT group_concat(trim(name)) FROM build").toString(); };
    EXPECT_EQ(buildingNames(), "TANK");
    window->Runbase->runCursor().moveTo(2); // run 3, which has no buildings
    EXPECT_EQ(window->currentRunId, "    3");
    EXPECT_EQ(buildingNames(), "");
    window->Runbase->runCursor().moveTo(4);
    EXPECT_EQ(buildingNames(), "TANK");
}

TEST_F(RunLifeWindowTest, TheBrowserListsTheSourcesOfTheRunChosenAndInsistsOnAPick)
{
    openSite();
    steps = {newRunDialog("copy", "P1", [](NewRunDialog& form) { form.cbcopyrun->click(); }),
             browse([this](RunBrowser& browser) {
                 // Select without a picked source shows a message and leaves the dialog
                 // unanswered; the result below is still the Rejected that a dialog starts with.
                 browser.SelectClick();
                 EXPECT_EQ(env.prompter().lastText(),
                           "You have not selected any sources!\nSelect them in the list \"Sources of the chosen "
                           "run: click, Shift+click or Ctrl+A to select\", then press Select.");
                 EXPECT_EQ(browser.result(), QDialog::Rejected);
                 // Setting the row in code sends no click, so the click handler is called after
                 // it. Run 2 has no sources, and the source list must become empty instead of
                 // keeping the three of run 1.
                 browser.runsgrid->selectRow(1);
                 browser.runsgridCellClick();
                 EXPECT_EQ(browser.chosenRunId(), "    2");
                 EXPECT_EQ(browser.srcgrid->model()->rowCount(), 0);
                 browser.JvDBNavigator1->findChild<QPushButton*>("First")->click();
                 EXPECT_EQ(browser.chosenRunId(), "    1");
                 EXPECT_EQ(browser.srcgrid->model()->rowCount(), 3);
                 browser.CancelClick();
             })};
    window->copyFromRunId = "    3"; // an earlier pick must not be copied
    window->NewClick();
    EXPECT_EQ(env.prompter().lastText(), "No run was picked, so nothing was copied: the new run "
                                         "runs/copy.inp holds the defaults of a new run.");
    // Cancelling the browser does not undo the new run: run 5 exists, but without sources and with
    // the label G/S of a new run instead of the LB/HR that a copy would bring.
    EXPECT_EQ(window->currentRunId, "    5");
    EXPECT_TRUE(window->copyFromRunId.isEmpty());
    EXPECT_TRUE(sourcesOf("    5").isEmpty());
    EXPECT_EQ(value("SELECT MODEL || '/' || EMILBL FROM cotab WHERE RUNID = '    5'"),
              "A21112/G/S");
}

TEST_F(RunLifeWindowTest, ReadingAnInputFileFillsTheNewRunOrOffersToDeleteIt)
{
    openSite();
    const QString demo = qEnvironmentVariable("BREVOLAN_BIN_DIR") + "/atest.inp";
    const QString input = writeFixture(project() + "/runs/in.inp", readAll(demo));
    const QString notInput = writeFixture(project() + "/runs/notes.inp", "just notes\n");
    const auto readDialog = [this](const QString& name, const QString& file) {
        return newRunDialog(name, "P1", [this, file](NewRunDialog& form) {
            // The file is queued before the click, because ticking the box opens the file choice
            // at once.
            env.prompter().queueFiles({file});
            form.cbread->click();
        });
    };
    steps = {readDialog("fromfile", input)};
    window->NewClick();
    EXPECT_EQ(window->currentRunId, "    5");
    EXPECT_EQ(sourcesOf("    5"), QStringList{"STK1"});
    EXPECT_EQ(value("SELECT TITLEONE || '/' || POLLUTID || '/' || PLANT FROM cotab "
                    "WHERE RUNID = '    5'"),
              "Brevolan demo run/SO2/P1");
    EXPECT_EQ(window->Runbase->Stack().rowCount(), 1); // the source list shows the run read

    env.prompter().clear();
    // The one question in this attempt is whether to delete the run made for the unreadable file.
    // Yes takes run 6 away again, and run 5, current before the command, becomes current once
    // more.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    steps = {readDialog("badfile", notInput)};
    window->NewClick();
    // After the file choice and the reader's own message.
    EXPECT_EQ(env.prompter().texts().mid(2),
              (QStringList{"Read of Input File was not successful",
                           "This will permanently remove the run information and source records "
                           "for Run ID     6.  runs/badfile.inp\n\nDo you want to continue?",
                           "Run     6  runs/badfile.inp was successfully deleted!"}));
    EXPECT_EQ(runIds().size(), 5);
    EXPECT_EQ(window->currentRunId, "    5");

    // A file with a line the run cannot hold: its notice answered No keeps nothing, the run
    // made for it included, without a further question.
    QByteArray withRoad = readAll(demo);
    // A road source is added just before the source group line of the otherwise readable demo
    // file, so the import meets a line that it understands but cannot store in a run.
    withRoad.replace("   SRCGROUP ALL", "   LOCATION ROAD1 RLINEXT 0 0 1 100 0 1\n   SRCGROUP ALL");
    const QString roadInput = writeFixture(project() + "/runs/withroad.inp", withRoad);
    env.prompter().clear();
    env.prompter().queueAnswer(Prompter::Answer::No);
    steps = {readDialog("road", roadInput)};
    window->NewClick();
    EXPECT_TRUE(env.prompter().texts().last().contains("\nThe run has no place for what these lines"))
        << env.prompter().texts().join('|').toStdString();
    EXPECT_EQ(runIds().size(), 5);
    EXPECT_EQ(window->currentRunId, "    5");

    // A file chosen, then unticked, is not read.
    steps = {newRunDialog("plain", "P1", [this, input](NewRunDialog& form) {
        env.prompter().queueFiles({input});
        form.cbread->click();
        // The second click takes the tick away. One file is queued for two clicks, and what counts
        // at OK is the state of the box and not the file chosen earlier.
        form.cbread->click();
    })};
    window->NewClick();
    EXPECT_EQ(window->Frunfile, "runs\\plain.inp");
    EXPECT_TRUE(sourcesOf(window->currentRunId).isEmpty());
}

TEST_F(RunLifeWindowTest, ASearchSelectionBecomesTheCurrentRun)
{
    openSite();
    QSqlQuery query(window->Runbase->database());
    ASSERT_TRUE(query.exec("UPDATE cotab SET TITLEONE = 'Stack 50% case' WHERE RUNID = '    3'"));
    steps = {[this](QDialog& dialog) {
        auto& search = dynamic_cast<FindRunDialog&>(dialog);
        search.FormActivate();
        // A search without a match reports it and leaves the grid listing the four runs, so the
        // user can still pick one.
        search.searchtext->setText("nothing like it");
        search.SearchClick();
        EXPECT_EQ(env.prompter().lastText(), "No record found");
        EXPECT_EQ(search.runsgrid->model()->rowCount(), 4);
        // The percent sign is a wildcard in SQL LIKE, but here it is part of the text looked for.
        // The title of run 3 holds it, and one row is left.
        search.searchtext->setText("50%");
        search.SearchClick();
        EXPECT_EQ(search.runsgrid->model()->rowCount(), 1);
        search.SelectClick();
    }};
    window->mSearchClick();
    // The search dialog leaves its pick in the same field that copying uses, and the window then
    // makes that run current. Cancel must empty the field but leave the current run where it is.
    EXPECT_EQ(window->copyFromRunId, "    3");
    EXPECT_EQ(window->currentRunId, "    3");
    EXPECT_EQ(currentListRow(), 2);

    steps = {[](QDialog& dialog) { dynamic_cast<FindRunDialog&>(dialog).CancelClick(); }};
    window->mSearchClick();
    EXPECT_TRUE(window->copyFromRunId.isEmpty());
    EXPECT_EQ(window->currentRunId, "    3");
}

TEST_F(RunLifeWindowTest, DeletingARunMakesTheFollowingOneCurrent)
{
    openSite();
    selectRun(1);
    ASSERT_EQ(window->currentRunId, "    2");
    // Answered No, the command must change nothing; the same run is then deleted with Yes below.
    env.prompter().queueAnswer(Prompter::Answer::No);
    window->DeleteClick();
    EXPECT_EQ(runIds().size(), 4);

    env.prompter().clear();
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    window->DeleteClick();
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"This will permanently remove the run information and source records "
                           "for Run ID     2.  runs/r2.inp\n\nDo you want to continue?",
                           "Run     2  runs/r2.inp was successfully deleted!"}));
    EXPECT_EQ(env.prompter().shown().front().defaultAnswer, Prompter::Answer::No) << "Enter keeps the run";
    EXPECT_EQ(runIds(), (QStringList{"    1", "    3", "    4"}));
    // The run after the deleted one moves up into its row: with run 2 gone, row 1 holds run 3. The
    // window also goes back to the first node of the tree and its page.
    EXPECT_EQ(window->currentRunId, "    3");
    EXPECT_EQ(currentListRow(), 1);
    EXPECT_EQ(window->pcControl->currentWidget(), window->tabControl);
    EXPECT_EQ(window->ctRunSetup->currentItem(), window->ctRunSetup->topLevelItem(0));

    // The last row gives way to the one before it; the last run to none.
    selectRun(2);
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    window->DeleteClick();
    EXPECT_EQ(window->currentRunId, "    3");
    // Runs 1 and 3 are left. Deleting run 3 in the last row makes run 1 current, and deleting run
    // 1 leaves nothing.
    for (int i = 0; i < 2; ++i) {
        env.prompter().queueAnswer(Prompter::Answer::Yes);
        window->DeleteClick();
    }
    EXPECT_TRUE(runIds().isEmpty());
    // With no run left, the fields that describe the current run are empty, its row is -1 and the
    // introduction page is shown. The sources of run 1 must have gone with it.
    EXPECT_TRUE(window->currentRunId.isEmpty());
    EXPECT_TRUE(window->Frunfile.isEmpty());
    EXPECT_EQ(window->currentRow(), -1);
    EXPECT_TRUE(window->currentRun().isEmpty());
    EXPECT_EQ(window->pcControl->currentWidget(), window->Intro);
    EXPECT_EQ(value("SELECT COUNT(*) FROM source").toInt(), 0);

    env.prompter().clear();
    // Without a current run the command does nothing and asks nothing.
    window->DeleteClick();
    EXPECT_TRUE(env.prompter().texts().isEmpty());
}

// A run held open by the maker's AERMOD stand-in: deleting or resetting it is refused before
// any question, and a run created meanwhile takes the next number, so the run's end is
// recorded on the run that ran and on no other.
TEST_F(RunLifeWindowTest, ARunningRunIsNeitherDeletedNorResetAndKeepsItsEndToItself)
{
    openSite();
    QSqlQuery query(window->Runbase->database());
    // Run 2 gets a base file, so that a reset which went ahead would have files to delete; the
    // files kept are checked after the refusal.
    ASSERT_TRUE(query.exec("UPDATE cotab SET POLLUTID = 'MULTIU', BASEFILE = 'base.nc1' WHERE RUNID = '    2'"));
    ASSERT_TRUE(window->Runbase->openView(window->Runbase->Cotab()));
    ProgramFolder programs(env);
    // The program is installed under the name that belongs to model A19191, the model openSite
    // gives its runs, and programDir points the window to it.
    programs.install("tessock_standin", "Tessock_A19191");
    window->programDir = programs.path();
    // The program stays up for 60 seconds, well beyond the 20 seconds the test waits for anything,
    // so within a round it ends when the test terminates it and not by itself.
    StandinSwitches held{{"STANDIN_RUN_MS", "60000"}};
    for (int run = 1; run <= 4; ++run) {
        writeFixture(project() + QString("/runs/r%1.inp").arg(run), runFileText());
    }
    writeFixture(project() + "/met/day.sfc", "surface\r\n"); // the met files they name
    writeFixture(project() + "/met/day.pfl", "profile\r\n");
    writeFixture(project() + "/base.nc1", "base result");
    const auto refusal = [](const char* runId, const char* action) {
        return QString("Run %1 cannot be %2 while its AERMOD run is in progress. Wait until it has ended.")
            .arg(runId, action);
    };
    struct Case
    {
        const char* what;
        int row; // of the run launched
        std::function<void()> act;
        QStringList texts;
        QStringList runIds;
        QStringList keptFiles;
    };
    // The case that creates a run comes last, because its run 5 stays in the base and the lists
    // expected in the other two hold four runs.
    const Case kCases[] = {
        {"Delete Run", 2, [this] { window->DeleteClick(); }, {refusal("    3", "deleted")},
         {"    1", "    2", "    3", "    4"}, {"runs/r3.inp"}},
        {"Reset Run", 1, [this] { window->ResetRunClick(); }, {refusal("    2", "reset")},
         {"    1", "    2", "    3", "    4"}, {"runs/r2.inp", "base.nc1"}},
        {"Create New Run beside the highest run",
         3,
         [this] {
             steps = {newRunDialog("extra", "P1")};
             window->NewClick();
         },
         {},
         {"    1", "    2", "    3", "    4", "    5"},
         {"runs/r4.inp"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The marks of the round before are cleared and the view is opened again, so whatever is
        // found below was written by this launch.
        ASSERT_TRUE(query.exec("UPDATE cotab SET LastRunEnd = NULL, LastSuccessfulRun = NULL"));
        ASSERT_TRUE(window->Runbase->openView(window->Runbase->Cotab()));
        selectRun(c.row);
        // The id is noted before the action, since creating a run makes the new one current while
        // the launched one is still going.
        const QString launched = window->currentRunId;
        env.prompter().queueAnswer(Prompter::Answer::No); // a real run
        runPage->runaermodClick();
        // The action has to meet a run in progress, so the test waits until the program's error
        // file appears. The messages of the launch are then cleared, which leaves those of the
        // action alone to be compared.
        ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(project() + "/runs/1/aererror.log"); }, 20000));
        env.prompter().clear();

        c.act();
        EXPECT_EQ(env.prompter().texts(), c.texts);
        EXPECT_EQ(runIds(), c.runIds);
        for (const QString& file : c.keptFiles) {
            EXPECT_TRUE(QFileInfo::exists(project() + "/" + file)) << file.toStdString();
        }
        // A reset that went ahead would store a date here, so NULL throughout shows that it was
        // refused, and also that no run counts as successful while it is still going.
        EXPECT_TRUE(value("SELECT group_concat(RUNID) FROM cotab WHERE LastSuccessfulRun IS NOT NULL").isNull());

        runPage->runState().processThreads[0]->terminate();
        ASSERT_TRUE(QTest::qWaitFor([] { return !runPage->HasRunningProcess(); }, 20000));
        // The window takes note of the end in its timer handler, which is called directly instead
        // of waiting for the timer. In the last case run 5 is current by then, yet the end must be
        // recorded on run 4.
        window->Timer1Timer();
        EXPECT_FALSE(window->aermodRunning);
        EXPECT_EQ(value("SELECT group_concat(RUNID) FROM cotab WHERE LastRunEnd IS NOT NULL"), launched);
    }
}

TEST_F(RunLifeWindowTest, ResetMarksAMultiRunAsNotRunAfterItsQuestions)
{
    using Answer = Prompter::Answer;
    const QString lockQuestion =
        "This run is currently locked, allowing changes only to the sources and buildings, which "
        "will be run in Update mode. Resetting the run will unlock it, which will require "
        "deletion of the base file and preclude any analysis based on the current base file. Do "
        "you want to continue to Reset the run?\nYes deletes runs/r2.inp, base.nc1, base_times.lst, base.nc3; "
        "No and Cancel keep them.";
    const QString baseQuestion =
        "This run is NOT locked, but a base file still exists. Do you want to Delete this file?\nYes deletes "
        "base.nc1, base_times.lst, base.nc3; No and Cancel keep them.";
    const QString lockDeleted = "The files runs/r2.inp, base.nc1, base_times.lst, base.nc3 have been deleted.";
    const QString baseDeleted = "The files base.nc1, base_times.lst, base.nc3 have been deleted.";
    struct Case
    {
        // One state of run 2 before the reset, the answers given, the messages expected and
        // whether the run counts as reset afterwards. A null lastRun stands for a run without a
        // successful end.
        const char* name;
        const char* pollutant;
        const char* lastRun;
        bool hasBaseFile;
        std::vector<Answer> answers;
        QStringList texts;
        bool isReset;
    };
    // The cases show what locks a run: MULTI with a successful run on record is locked, MULTI
    // without one is not, and MULTIU is locked even without one. The lock decides which question
    // is asked and whether the input file goes as well.
    const Case kCases[] = {
        {"not multi", "SO2", "2024-05-01 10:00:00", true, {}, {"This run is not a MULTI run!"},
         false},
        {"locked, no", "MULTI", "2024-05-01 10:00:00", true, {Answer::No}, {lockQuestion}, false},
        {"locked, yes", "MULTI", "2024-05-01 10:00:00", true, {Answer::Yes}, {lockQuestion, lockDeleted}, true},
        {"locked MULTIU, yes", "MULTIU", nullptr, true, {Answer::Yes}, {lockQuestion, lockDeleted}, true},
        {"unlocked, cancel", "MULTI", nullptr, true, {Answer::Cancel}, {baseQuestion}, false},
        {"unlocked, yes", "MULTI", nullptr, true, {Answer::Yes}, {baseQuestion, baseDeleted}, true},
        {"unlocked, no base file", "MULTI", nullptr, false, {}, {}, true},
    };
    openSite();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QSqlQuery query(window->Runbase->database());
        query.prepare("UPDATE cotab SET POLLUTID = ?, LastSuccessfulRun = ?, BASEFILE = 'base.nc1' "
                      "WHERE RUNID = '    2'");
        query.addBindValue(c.pollutant);
        // A null QVariant of type QString is bound as SQL NULL, so the column really is unset and
        // does not hold an empty text.
        query.addBindValue(c.lastRun ? QVariant(c.lastRun) : QVariant(QMetaType(QMetaType::QString)));
        ASSERT_TRUE(query.exec());
        window->Runbase->openView(window->Runbase->Cotab());
        // Files left by the case before are removed, so that each case starts with exactly the
        // files written below.
        for (const char* file : {"runs/r2.inp", "base.nc1", "base_times.lst", "base.nc3"}) {
            QFile::remove(project() + '/' + file);
        }
        writeFixture(project() + "/runs/r2.inp", "input");
        if (c.hasBaseFile) {
            for (const char* file : {"base.nc1", "base_times.lst", "base.nc3"}) {
                writeFixture(project() + '/' + file, "result");
            }
        }
        // Run 2 may still be current from the case before, and selecting it again would then
        // change nothing. Going by way of run 1 makes it current anew with the values just stored,
        // the lock included.
        selectRun(0);
        selectRun(1);
        // Noted before the command, because a successful reset takes the lock away and the check
        // of the input file below depends on it.
        const bool wasLocked = window->runLocked;
        env.prompter().clear();
        for (const Answer answer : c.answers) {
            env.prompter().queueAnswer(answer);
        }
        window->ResetRunClick();

        EXPECT_EQ(env.prompter().texts(), c.texts);
        for (const ScriptedPrompter::Shown& shown : env.prompter().shown()) {
            if (shown.kind == ScriptedPrompter::Kind::Question) {
                EXPECT_EQ(shown.defaultAnswer, Answer::No) << "Enter resets nothing";
            }
        }
        const QString lastRun = value("SELECT LastSuccessfulRun FROM cotab WHERE RUNID = '    2'")
                                    .toString();
        // A reset stores a fixed early date, 2010-01-01 00:00:00, instead of clearing the column.
        // In the other cases the old value must remain; a null lastRun becomes a null QString,
        // which equals the empty text read from a NULL column.
        EXPECT_EQ(lastRun, c.isReset ? "2010-01-01 00:00:00" : QString(c.lastRun));
        // For "locked, yes" the files existed and the run was reset, so they must be gone. For
        // "unlocked, no base file" there was nothing to delete, and the files are absent for that
        // reason.
        const bool filesGone = c.isReset && c.hasBaseFile;
        EXPECT_EQ(QFileInfo::exists(project() + "/base.nc1"), c.hasBaseFile && !filesGone);
        EXPECT_EQ(QFileInfo::exists(project() + "/base.nc3"), c.hasBaseFile && !filesGone);
        EXPECT_EQ(QFileInfo::exists(project() + "/base_times.lst"), c.hasBaseFile && !filesGone);
        // The input file goes with the base files if the run was locked. Resetting an unlocked run
        // deletes the base files alone and leaves runs/r2.inp in place.
        EXPECT_EQ(QFileInfo::exists(project() + "/runs/r2.inp"), !(wasLocked && c.isReset));
        // The run keeps the name of its base file even after the file itself has been deleted.
        EXPECT_EQ(value("SELECT BASEFILE FROM cotab WHERE RUNID = '    2'"), "base.nc1");
        if (c.isReset) {
            EXPECT_FALSE(window->runLocked);
            // Unlocked, Control Specs takes values again where the run's rules let it.
            EXPECT_FALSE(runControlPage->edit("ftitleone")->isReadOnly());
            for (const char* name : {"o3value", "no2equil", "fhalflife"}) {
                EXPECT_TRUE(runControlPage->edit(name)->isReadOnly()) << name << ", for NO2 or SO2 alone";
            }
        }
    }
}

TEST_F(RunLifeWindowTest, CommandsWithoutARunBaseAndTheOutsidePrograms)
{
    window = createApplicationForms();
    QAction* plantData = window->findChild<QAction*>("plantdata");
    ASSERT_TRUE(plantData);
    // The commands stay enabled without a run base; each of the first five answers with a message
    // about the missing connection, and the messages are compared in the order of the triggers.
    for (QAction* command : {window->New, window->mSearch, window->Delete, window->ResetRun,
                             plantData, window->UnitsConversion1, window->Contents1}) {
        EXPECT_TRUE(command->isEnabled()) << command->text().toStdString();
    }
    window->New->trigger();
    window->mSearch->trigger();
    window->Delete->trigger();
    window->ResetRun->trigger();
    plantData->trigger();
    // This folder holds neither the conversion program nor the help file, so both commands report
    // what they did not find.
    window->programDir = env.path();
    window->UnitsConversion1->trigger();
    window->Contents1->trigger();
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"You need to first connect to the data store",
                           "You must connect to a datastore for this operation",
                           "You must connect to a datastore for this operation",
                           "You must connect to a datastore for this operation",
                           "You must be connected to a datastore to access this Function.",
                           "Unit Conversion program convert.exe not found!",
                           "No help file is installed: " + env.path()
                               + "/Brevolan.chm does not exist."}));

    // The program is started by its path, blanks and all, without a shell.
    const QString folder = env.filePath("program folder; echo");
    const QString marker = env.filePath("started");
    // The script writes the number of its arguments into the marker file. The folder name holds a
    // blank and a semicolon, so a path split at the blank would not start the script, or would
    // hand it arguments; "0" shows that neither happened.
    const QString program = writeFixture(folder + "/convert",
                                         "#!/bin/sh\necho \"$#\" > \"" + marker.toUtf8() + "\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    window->programDir = folder;
    env.prompter().clear();
    window->UnitsConversion1Click();
    // The program runs beside the test, so this waits up to 200 times 50 ms, that is 10 seconds.
    // It waits for content and not for the file, because the shell creates the file before echo
    // writes to it; a missing file has size 0 as well.
    for (int wait = 0; wait < 200 && QFileInfo(marker).size() == 0; ++wait) {
        QThread::msleep(50);
    }
    EXPECT_EQ(readAll(marker), "0\n");
    EXPECT_TRUE(env.prompter().texts().isEmpty());
}

TEST_F(RunLifeWindowTest, PlantDataShowsThePlantBaseWindowOfTheRunBase)
{
    openSite();
    // The command is used twice, and one PlantBaseManager must remain among the window's children
    // afterwards, so opening it again may not pile up windows.
    for (int use = 0; use < 2; ++use) {
        steps = {[](QDialog& dialog) {
            auto& plants = dynamic_cast<PlantBaseManager&>(dialog);
            plants.FormActivate();
            EXPECT_EQ(plants.windowTitle(), "Plant Data Base");
        }};
        window->findChild<QAction*>("plantdata")->trigger();
    }
    EXPECT_EQ(window->findChildren<PlantBaseManager*>().size(), 1);
    EXPECT_TRUE(env.prompter().texts().isEmpty());
}

TEST_F(RunLifeWindowTest, ANewUserMakesCopiesSearchesDeletesAndFindsTheirRunAgain)
{
    // Nothing is prepared here: no database, no INI file and no run, so the walk begins with what
    // the program sets up for itself.
    startProgram();
    startNewRunBase("walk");
    ASSERT_EQ(window->Runbase->Cotab().rowCount(), 0);

    steps = {newRunDialog("first", "MILL")};
    window->NewClick();
    ASSERT_EQ(window->currentRunId, "    1");
    EXPECT_EQ(window->currentRow(), 0);
    // Its pages, each shown without a complaint.
    for (int node = 0; node < 8; ++node) {
        window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(node));
        EXPECT_NE(window->pcControl->currentWidget(), window->Intro) << node;
    }
    EXPECT_TRUE(env.prompter().texts().isEmpty()) << env.prompter().texts().join('|').toStdString();
    // The source editor's work, which this walk does not drive.
    QSqlQuery query(window->Runbase->database());
    ASSERT_TRUE(query.exec("INSERT INTO source (RUNID, SRCID, SRCTP) VALUES ('    1', 'STK', 'POINT')"));

    steps = {newRunDialog("second", "MILL", [](NewRunDialog& form) { form.cbcopyrun->click(); }),
             browse([](RunBrowser& browser) { selectSources(browser, {0}); })};
    window->NewClick();
    ASSERT_EQ(window->currentRunId, "    2");
    EXPECT_EQ(sourcesOf("    2"), QStringList{"STK"});

    steps = {[](QDialog& dialog) {
        auto& search = dynamic_cast<FindRunDialog&>(dialog);
        search.FormActivate();
        // The text is typed in capitals while the run was named "first", so the search must not
        // depend on upper and lower case.
        search.searchtext->setText("FIRST");
        search.SearchClick();
        search.SelectClick();
    }};
    window->mSearchClick();
    EXPECT_EQ(window->currentRunId, "    1");

    // Run 2 stands in the last row, so after it is deleted the run before it, run 1, becomes
    // current.
    selectRun(1);
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    window->DeleteClick();
    EXPECT_EQ(window->currentRunId, "    1");

    window->Exit1Click();
    // The window is destroyed before the second start, so the new one takes what it knows from the
    // files and not from memory.
    window.reset();
    startProgram();
    // No step is queued, so a selection dialog would fail the test: the program has to remember
    // the run base "walk" from the first session and open it by itself.
    window->ConnecttoDatabase1Click();
    ASSERT_TRUE(window->connected);
    EXPECT_EQ(window->Runbase->Cotab().rowCount(), 1);
    EXPECT_EQ(window->currentRunId, "    1");
    EXPECT_EQ(window->Frunfile, "runs\\first.inp");
    EXPECT_EQ(window->currentRun().value("PLANT").toString(), "MILL");
}

TEST_F(RunLifeWindowTest, TheReadmeWalkReadsTheDemoRunAndWritesItsInput)
{
    startProgram();
    startNewRunBase("first");
    // The demo folder as the program's first start fills it from the program folder.
    const QString demo = window->runBaseRoot + "/demo/";
    // QFile::copy neither creates folders nor overwrites a file; the demo folder has to be there
    // from the program's start.
    for (const char* file : {"atest.inp", "atest.bld", "aermet2.sfc", "aermet2.pfl"}) {
        QFile::copy(qEnvironmentVariable("BREVOLAN_BIN_DIR") + '/' + file, demo + file);
    }
    steps = {newRunDialog("atest", "DEMO", [this, demo](NewRunDialog& form) {
        env.prompter().queueFiles({demo + "atest.inp"});
        form.cbread->click();
    })};
    window->NewClick();
    ASSERT_EQ(window->currentRunId, "    1");
    // The import brought the meteorology beside the input into the project.
    for (const char* file : {"aermet2.sfc", "aermet2.pfl"}) {
        // Each copy is compared with the file beside the input, byte by byte, so an empty or cut
        // file would not pass.
        EXPECT_EQ(readAll(window->projectDir + "/met/" + file), readAll(demo + file)) << file;
    }
    // The first seven nodes are opened in tree order before the status texts are read. The texts
    // then report the input file as ready to be created, while the model cannot be run yet.
    for (int node = 0; node < 7; ++node) {
        window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(node));
    }
    EXPECT_EQ(runStatusPage->statusTexts,
              (QStringList{"Complete", "Complete", "Complete", "Complete", "Complete", "Complete",
                           "Can Create Input File", "Model can not be run"}));

    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(7));
    ASSERT_EQ(window->pcControl->currentWidget(), window->tabrun);
    runPage->createinputClick();
    // The written file has CR LF line ends. Whole lines are compared, so the blanks between the
    // columns count as well as the values.
    const QStringList written = QString::fromLatin1(readAll(window->projectDir + "/runs/atest.inp")).split("\r\n");
    EXPECT_TRUE(written.contains("   LOCATION STK1         POINT         500.00    500.00    120.00"))
        << written.join('|').toStdString();
    EXPECT_TRUE(written.contains("   SURFFILE met/aermet2.sfc")) << written.join('|').toStdString();
    // Nothing shown but the file choice and where the run keeps the error file the demo names.
    EXPECT_EQ(env.prompter().texts().mid(1),
              QStringList{"The run keeps the files these lines of the input file name in the project's runs folder:\n"
                          "line 9: ERRORFIL atest.err is runs/atest.err"});
}

// Scenario Detail with a text typed into an emission cell and not yet taken: the wheel over the
// page's tabs is refused and leaves the tab as it is, and Delete Run waits for the text as every
// command does. Left again, the cell shows what it holds; the run is then deleted, and the
// program goes on: the run list, the tree and File > Exit work, and no message comes again.
TEST_F(RunLifeWindowTest, ARunIsDeletedOnlyPastATextBeingTypedAndTheProgramGoesOn)
{
    openSite();
    QSqlQuery query(window->Runbase->database());
    ASSERT_TRUE(query.exec("INSERT INTO mrun (mrunRunID, mrunRunFile, mrunChemical, mrunscenID) "
                           "VALUES ('    2', 'S1_Lead', 'Lead', 'S1')"));
    // The key of the new scenario is read before the query object is used again, because the
    // emission rows below refer to it.
    const QVariant scenario = query.lastInsertId();
    for (const auto& [source, rate] : {std::pair{"S1", 2}, std::pair{"S2", 3}}) {
        query.prepare("INSERT INTO scenstack (sstackMRUNID, sstackSourceID, sstackSrcType, sstackEmiss) "
                      "VALUES (?, ?, 'POINT', ?)");
        query.addBindValue(scenario);
        query.addBindValue(source);
        query.addBindValue(rate);
        ASSERT_TRUE(query.exec());
    }
    // Clicks and keys go through the real window here, so it has to be exposed and active first;
    // keyboard input is delivered to the active window.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    clickRun(1);
    ASSERT_EQ(window->currentRunId, "    2");
    clickNode("Manage Scenarios");
    ASSERT_EQ(window->pcControl->currentWidget(), window->tabScenario);
    QTabBar* tabs = scenarioPage->JvPageControl1->tabBar();
    clickThroughWindow(tabs, tabs->tabRect(1).center());
    settleEvents();
    ASSERT_EQ(scenarioPage->JvPageControl1->currentIndex(), 1);
    QSqlTableModel& sources = window->Runbase->fdqScenarioSources();
    ASSERT_EQ(sources.rowCount(), 2);
    // The text goes into the emission cell of the second row and the editor is left open, so the
    // model still holds the old number while "abc" waits in the cell.
    typeInCell(scenarioPage->srcemiss, sources.index(1, sources.fieldIndex("sstackEmiss")), "abc", Leaving::Not);
    ScriptedPrompter& prompter = env.prompter();
    prompter.clear();

    // The wheel would move to another tab and so leave the cell. One message about the text is
    // expected, and the tab must stay at 1.
    turnWheelOver(tabs, -1);
    settleEvents();
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.lastText().endsWith(": 'abc' is not a valid floating point value"))
        << prompter.lastText().toStdString();
    EXPECT_EQ(scenarioPage->JvPageControl1->currentIndex(), 1);
    prompter.clear();
    pickAsUser(window->Delete);
    // The single message is about the text in the cell; the question whether to delete is not
    // reached, and no answer has been queued for it.
    EXPECT_EQ(prompter.texts().size(), 1);
    EXPECT_EQ(runIds().size(), 4);

    prompter.clear();
    // The second attempt to leave goes through without a message and the tab changes. Only now is
    // the Yes queued, for the question that Delete Run can reach at last.
    clickThroughWindow(tabs, tabs->tabRect(0).center());
    settleEvents();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(scenarioPage->JvPageControl1->currentIndex(), 0);
    prompter.queueAnswer(Prompter::Answer::Yes);
    pickAsUser(window->Delete);
    EXPECT_EQ(runIds(), (QStringList{"    1", "    3", "    4"}));
    // Two messages make up an undisturbed deletion: the question and the notice of success. A
    // third would mean that the old complaint had come back.
    EXPECT_EQ(prompter.texts().size(), 2) << prompter.texts().join("|").toStdString();
    // The emission rows hang on the scenario and not directly on the run, so this shows that the
    // deletion reaches that far down.
    EXPECT_EQ(value("SELECT COUNT(*) FROM scenstack").toInt(), 0);

    prompter.clear();
    clickRun(0);
    EXPECT_EQ(window->currentRunId, "    1");
    clickNode("Sources");
    EXPECT_EQ(window->pcControl->currentWidget(), window->tabSource);
    // With run 2 gone, the list holds runs 1, 3 and 4, so row 2 is run 4.
    clickRun(2);
    EXPECT_EQ(window->currentRunId, "    4");
    EXPECT_EQ(window->Runlist->model()->rowCount(), 3);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("|").toStdString();
    QAction* exit = nullptr;
    for (const QAction* menu : window->menuBar()->actions()) {
        // An action of the menu bar without a submenu has a null menu(), so that is tested first;
        // such entries and the menus other than File give an empty list and are passed over.
        for (QAction* action : menu->menu() && menu->text() == "File" ? menu->menu()->actions() : QList<QAction*>()) {
            if (action->text() == "Exit") {
                exit = action;
            }
        }
    }
    ASSERT_NE(exit, nullptr);
    pickAsUser(exit);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("|").toStdString();
}
