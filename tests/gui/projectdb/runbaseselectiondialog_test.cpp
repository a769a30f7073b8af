/*
 * Covers choosing a run base, from the functions that list the files, judge a name and connect, up
 * to the dialog that uses them. The dialog tests set its fields and mostly call its handlers
 * directly; the last ones send real clicks and key presses. Results are read from the scripted
 * prompter's messages, the files in the database folder, the RunBase and the WorkingState. The
 * RunBase must know its folder before a name is used, which LoginSetup sees to.
 */
#include "projectdb/runbaseselectiondialog.h"
#include "projectdb/runbaseselectiondialog_core.h"

#include "appstate/workingstate.h"
#include "common/modal.h"
#include "runbasefixture.h"
#include "testenvironment.h"
#include "typing.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Compared as a whole with the message shown, with %1 replaced by the full path of the file that
// was not found.
const QString kMissingFileText = "The database file %1 is not in the Database directory! To ceate "
                                 "a new database select the Option to create a new database.";

// The order of the members matters: databaseDir is computed from env, so env comes first. Being
// first, it is also destroyed last, after the RunBase that may still have files open in its
// folder.
struct LoginSetup
{
    TestEnvironment env;
    QString databaseDir = env.filePath("db");
    RunBase runbase;
    WorkingState state;

    LoginSetup()
    {
        QDir().mkpath(databaseDir);
        // The dialog gets both the state and the run base, so the two must name the same folder.
        state.databaseDir = databaseDir;
        runbase.setDatabaseDir(databaseDir);
    }
};

} // namespace

TEST(RunBaseSelectionDialog, ListSkipsPlantAndRepeatsWithoutCase)
{
    TestEnvironment env;
    for (const char* file : {"alpha.s3db", "ALPHA.s3db", "plant.s3db", "Plant.s3db", "beta.s3db",
                             "notes.txt"}) {
        writeFixture(env.filePath(QString("db/") + file), "");
    }
    // Of the six files, notes.txt has the wrong ending, plant.s3db is the plant base, and the two
    // spellings of alpha count once, which leaves three names. Plant in another spelling is still
    // listed.
    QStringList names = FillRunBaseList(env.filePath("db"));
    EXPECT_EQ(names.size(), 3);
    EXPECT_TRUE(names.contains("Plant"));
    EXPECT_TRUE(names.contains("beta"));
    // Which of the two spellings is kept is left open, so the filter ignores case and only counts.
    EXPECT_EQ(names.filter("alpha", Qt::CaseInsensitive).size(), 1);
    // No such folder was made, and the result is an empty list.
    EXPECT_TRUE(FillRunBaseList(env.filePath("empty")).isEmpty());
}

TEST(RunBaseSelectionDialog, UnsafeNamesAreRefused)
{
    // The plant base's name is refused in any letter case, along with path separators, a leading
    // dot, a colon and a control character. An empty result from runBaseNameProblem means the name
    // may be used.
    for (const char* name : {"plant", "PLANT", "../up", "a/b", "a\\b", ".hidden", "c:x", "tab\tname"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(runBaseNameProblem(name).isEmpty());
    }
    // The plant name is compared whole, so Plant2 passes; blanks, hyphens, underscores and
    // apostrophes are allowed.
    for (const char* name : {"Plant2", "site a", "run-base_1", "l'usine"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(runBaseNameProblem(name).isEmpty());
    }
}

TEST(RunBaseSelectionDialog, TypedUnsafeNameCreatesNothing)
{
    LoginSetup setup;
    RunBaseSelectionDialog login(setup.runbase, setup.state, nullptr);
    login.edName->setText("plant");
    login.btOKClick();
    login.edName->setText("../outside");
    login.btOKClick();
    // One message for each click. It is an ASSERT because texts()[0] is read next.
    ASSERT_EQ(setup.env.prompter().texts().size(), 2);
    EXPECT_TRUE(setup.env.prompter().texts()[0].startsWith("\"plant\" cannot be used"));
    EXPECT_TRUE(QDir(setup.databaseDir).entryList(QDir::Files).isEmpty());
    // Seen from the db folder, "../outside" would land one level up, in the environment's own
    // folder, so that is where a stray file is looked for.
    EXPECT_FALSE(QFileInfo::exists(setup.env.filePath("outside.s3db")));
    EXPECT_FALSE(setup.runbase.isOpen());
}

TEST(RunBaseSelectionDialog, ConnectResults)
{
    LoginSetup setup;
    ScriptedPrompter& shown = setup.env.prompter();
    EXPECT_EQ(ConnectRunBase(setup.runbase, setup.databaseDir, ""), kConnectFailed);
    EXPECT_EQ(shown.lastText(),
              "No Database Selected! Select Switch Database to provide the Database Name.");

    const QString missing = QDir(setup.databaseDir).filePath("gone.s3db");
    EXPECT_EQ(ConnectRunBase(setup.runbase, setup.databaseDir, "gone"), kFileMissing);
    EXPECT_EQ(shown.lastText(), kMissingFileText.arg(missing));

    // The run base without plant.s3db is left open without the plant base.
    writeFixture(QDir(setup.databaseDir).filePath("lone.s3db"), "");
    // An empty file is a valid, empty SQLite database, so lone itself opens and the file found
    // missing is plant.s3db.
    EXPECT_EQ(ConnectRunBase(setup.runbase, setup.databaseDir, "lone"), kFileMissing);
    EXPECT_EQ(shown.lastText(), kMissingFileText.arg(QDir(setup.databaseDir).filePath("plant.s3db")));
    EXPECT_TRUE(setup.runbase.isOpen());
    EXPECT_FALSE(setup.runbase.IsPlantAttached());

    // This also makes the plant.s3db that was missing a moment ago. The returned base is not kept,
    // so it is gone before the connection is tried.
    makeRunBase(setup.databaseDir, "site");
    // Earlier messages are cleared so that the check for none at the end concerns the successful
    // connection alone.
    shown.clear();
    EXPECT_EQ(ConnectRunBase(setup.runbase, setup.databaseDir, "site"), kConnected);
    EXPECT_TRUE(setup.runbase.IsPlantAttached());
    EXPECT_EQ(setup.runbase.databaseName(), "site");
    EXPECT_TRUE(shown.texts().isEmpty());
}

TEST(RunBaseSelectionDialog, OkChoices)
{
    LoginSetup setup;
    makeRunBase(setup.databaseDir, "site");
    ScriptedPrompter& shown = setup.env.prompter();
    RunBaseSelectionDialog login(setup.runbase, setup.state, nullptr);
    login.show();
    EXPECT_TRUE(login.btOK->isEnabled());
    // The folder holds site.s3db and plant.s3db, and only the first is offered.
    EXPECT_EQ(login.cbxDatabase->count(), 1);

    // OK is enabled because the list has an entry, yet no name is chosen, so the click ends in a
    // message.
    login.btOKClick();
    EXPECT_EQ(shown.lastText(), "Please select a valid database or enter a new database name");

    // A name typed into the list that has no file is created, like a new one.
    login.cbxDatabase->setEditText("fresh");
    login.btOKClick();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(setup.state.databaseName, "fresh");
    EXPECT_TRUE(QFileInfo::exists(QDir(setup.databaseDir).filePath("fresh.s3db")));

    // The test sets the flag itself; with it on and the same name given again, OK answers with a
    // message instead of opening the base anew.
    setup.state.connected = true;
    login.cbxDatabase->setEditText("fresh");
    login.btOKClick();
    EXPECT_EQ(shown.lastText(), "You are already connected to this database!");

    // Typing a new name clears the chosen one; the typed name does not become databaseName.
    login.edName->setText("typed");
    // The two fields exclude each other, so OK never has to decide between two names.
    EXPECT_EQ(login.cbxDatabase->currentText(), "");
    login.btOKClick();
    EXPECT_EQ(setup.runbase.databaseName(), "typed");
    EXPECT_EQ(setup.state.databaseName, "fresh");

    login.btQuitClick();
    EXPECT_TRUE(login.quitPressed);
}

TEST(RunBaseSelectionDialog, RunBaseThatCannotBeMadeKeepsTheDialogOpen)
{
    LoginSetup setup;
    QDir().mkpath(QDir(setup.databaseDir).filePath("plant.s3db")); // no plant base can be made
    RunBaseSelectionDialog login(setup.runbase, setup.state, nullptr);
    login.edName->setText("newbase");
    login.btOKClick();
    // The dialog is not accepted, which leaves the user able to give another name.
    EXPECT_NE(login.result(), QDialog::Accepted);
    EXPECT_TRUE(setup.env.prompter().lastText().endsWith(
        " Could not connect to the requested database!"));
}

TEST(RunBaseSelectionDialog, OkFollowsTheFields)
{
    LoginSetup setup;
    RunBaseSelectionDialog login(setup.runbase, setup.state, nullptr);
    // With no file in the folder and no name typed there is nothing OK could act on.
    EXPECT_FALSE(login.btOK->isEnabled());
    login.cbxDatabaseExit();
    EXPECT_FALSE(login.btOK->isEnabled());
    login.cbxDatabase->setEditText("site");
    login.cbxDatabaseExit();
    EXPECT_TRUE(login.btOK->isEnabled());
    // Typing x empties the list field that held site, so once x is cleared both fields are blank
    // and OK goes off again.
    login.edName->setText("x");
    login.edName->clear();
    EXPECT_FALSE(login.btOK->isEnabled());
    EXPECT_EQ(login.cbxDatabase->currentText(), "");
}

TEST(RunBaseSelectionDialog, ListIsSortedWithoutCase)
{
    TestEnvironment env;
    for (const char* file : {"beta.s3db", "Alpha.s3db", "gamma.s3db", "Delta.s3db"}) {
        writeFixture(env.filePath(QString("db/") + file), "");
    }
    // A plain sort by character code would give Alpha, Delta, beta, gamma; this order holds only
    // when letter case is ignored.
    EXPECT_EQ(FillRunBaseList(env.filePath("db")),
              (QStringList{"Alpha", "beta", "Delta", "gamma"}));
}

// A name picked from the list finishes no editing; OK follows it all the same.
TEST(RunBaseSelectionDialog, APickFromTheListEnablesOk)
{
    LoginSetup setup;
    writeFixture(setup.databaseDir + "/site.s3db", "");
    RunBaseSelectionDialog login(setup.runbase, setup.state, nullptr);
    // Typing a letter and clearing it is the way to a disabled OK here, since a folder with a file
    // starts with OK enabled.
    login.edName->setText("x");
    login.edName->clear();
    ASSERT_FALSE(login.btOK->isEnabled());
    login.cbxDatabase->setCurrentIndex(0);
    // Qt sends activated only for a pick by the user, not for setCurrentIndex, so the test sends
    // it by hand.
    emit login.cbxDatabase->activated(0);
    EXPECT_TRUE(login.btOK->isEnabled());
}

// Quit is the dialog's Cancel: clicked with a name being typed that would be refused, it leaves
// without a word and checks nothing.
TEST(RunBaseSelectionDialog, QuitLeavesWithoutCheckingTheNameBeingTyped)
{
    LoginSetup setup;
    RunBaseSelectionDialog login(setup.runbase, setup.state, nullptr);
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    typeInto(login.edName, "a/b", Leaving::Not);
    clickWithMessages(login.btQuit);
    EXPECT_TRUE(setup.env.prompter().texts().isEmpty()) << setup.env.prompter().lastText().toStdString();
    // A QDialog that has not finished also reports Rejected as its result, so the visibility check
    // is what shows that it closed.
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Rejected);
}

// Shown as its opener shows it, with a run base named, Tab from the name goes through OK and
// Quit: the dialog is finished from the keyboard.
TEST(RunBaseSelectionDialog, TabReachesOkAndQuitOnceANameIsTyped)
{
    LoginSetup setup;
    RunBaseSelectionDialog login(setup.runbase, setup.state, nullptr);
    QSet<QWidget*> reached;
    // The handler stands in for the modal loop: showModal passes it the dialog, and its return
    // value is the dialog's result.
    const ModalHandler previous = installModalHandler([&reached, &login](QDialog& dialog) {
        dialog.show();
        // Without an active window QApplication::focusWidget() can be null, and the key presses
        // would have no target.
        QApplication::setActiveWindow(&dialog);
        typeInto(login.cbxDatabase, "site", Leaving::Not);
        for (int press = 0; press < 12; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Only the widgets reached are collected, so neither their order nor going round more
            // than once matters.
            reached << QApplication::focusWidget();
        }
        return int(QDialog::Rejected);
    });
    showModal(login);
    // The handler refers to reached and login, which end with this test, so the previous one must
    // be back before then.
    installModalHandler(previous);
    EXPECT_TRUE(login.btOK->isEnabled());
    EXPECT_TRUE(reached.contains(login.btOK));
    EXPECT_TRUE(reached.contains(login.btQuit));
}
