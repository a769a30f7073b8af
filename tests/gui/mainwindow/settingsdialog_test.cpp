/*
 * Drives the settings dialog on a settings file of its own and checks three places: the dialog's
 * widgets, the WorkingState handed to it and the file on disk. A test builds a SettingsSetup
 * first, which fills the state and writes a small file, and then opens the dialog over that state.
 * Edits reach the state and the file together with a save, so both are compared before and after
 * it. The last two tests also lay out folders of model programs, because a label of the dialog
 * tells what is found there.
 */
#include "mainwindow/settingsdialog.h"
#include "appstate/inifile.h"
#include "appstate/workingstate.h"

#include "../runs/programfolder.h"
#include "testenvironment.h"
#include "typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The dialog writes its saved values back into state, where the tests read them, so a setup is
// declared before its dialog and outlives it.
struct SettingsSetup
{
    TestEnvironment env;
    WorkingState state;

    SettingsSetup()
    {
        // Set before settingsFilePath(state) is asked further down, as that path is taken from the
        // state.
        state.settingsDir = env.configDir();
        state.databaseDir = "/data/db";
        state.runBaseRoot = "/data/root";
        state.defaultModelVersion = "A21112";
        state.eisDatabaseDir = "/data/eis";
        state.maxProcessors = 4;
        state.surferAvailable = "NO";
        // DATABASEDIR and OWN are lines a save must leave as they are: the new database folder
        // goes under DFLTDATABASEDIR instead.
        writeFixture(settingsFilePath(state), "[PREFERENCES]\nDATABASEDIR=/data/db\nOWN=1\n");
    }

    // Loads the file afresh with each call, so a test sees what is on disk and not what a dialog
    // holds. A failed load marks the test as failed but still returns the empty object.
    IniFile settings() const
    {
        IniFile file;
        EXPECT_TRUE(file.load(settingsFilePath(state)));
        return file;
    }
};

} // namespace

TEST(SettingsDialog, ShowsAndSavesChangedValuesUnderTheirKeys)
{
    SettingsSetup setup;
    SettingsDialog dialog(setup.state, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.edDatabasedir->text(), "/data/db");
    EXPECT_EQ(dialog.edMaxProcs->text(), "4");
    EXPECT_FALSE(dialog.cbyes->isChecked());

    dialog.edDatabasedir->setText("/new/db");
    dialog.edRunbaseRoot->setText("/new/root");
    dialog.edModelVersion->clear(); // an empty field changes nothing
    dialog.edMaxProcs->setText("6");
    dialog.cbyes->setChecked(true);
    dialog.bSaveClick();

    EXPECT_EQ(setup.state.databaseDir, "/new/db");
    EXPECT_EQ(setup.state.defaultModelVersion, "A21112");
    EXPECT_EQ(setup.state.maxProcessors, 6);
    EXPECT_EQ(setup.state.surferAvailable, "YES");
    // The whole file is compared, so a stray line would show. Five edits give four new lines: the
    // emptied model version writes none, and the untouched EIS folder gets no line either. The new
    // keys follow the old lines.
    EXPECT_EQ(QString::fromLatin1(readAll(settingsFilePath(setup.state))),
              "[PREFERENCES]\nDATABASEDIR=/data/db\nOWN=1\nDFLTDATABASEDIR=/new/db\n"
              "DFLTRUNBASEROOT=/new/root\nMAXPROCESSORS=6\nSURFER_AVAILABLE=YES\n");
    EXPECT_TRUE(setup.env.prompter().texts().isEmpty());
}

// A count that is no whole number is refused by its field's name; the dialog stays open with
// every edit in it, and nothing is saved until the count is mended.
TEST(SettingsDialog, ARefusedProcessorCountKeepsTheDialogAndItsEdits)
{
    SettingsSetup setup;
    // Kept as bytes, so the refused save can be shown to have left the file untouched.
    const QByteArray before = readAll(settingsFilePath(setup.state));
    SettingsDialog dialog(setup.state, nullptr);
    dialog.show();
    dialog.edeisbase->setText("/new/eis");
    dialog.cbyes->setChecked(true);
    typeInto(dialog.edMaxProcs, "ab", Leaving::Not);
    clickWithMessages(dialog.bSave);
    // Joined with '|', a second message would break the match: the bad count is reported once.
    EXPECT_EQ(setup.env.prompter().texts().join('|').toStdString(),
              "Settings, Maximum Number of Processors to Use: 'ab' is not a valid integer value");
    // Rejected is also the result of a dialog nobody has closed yet, so this only shows that Save
    // did not accept; the visibility check shows the dialog is still open.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.edeisbase->text(), "/new/eis");
    EXPECT_EQ(dialog.edMaxProcs->text(), "ab");
    EXPECT_TRUE(dialog.cbyes->isChecked());
    // The EIS folder and the Yes box were valid edits, yet neither is stored: a save with one bad
    // field stores nothing.
    EXPECT_EQ(setup.state.eisDatabaseDir, "/data/eis");
    EXPECT_EQ(setup.state.surferAvailable, "NO");
    EXPECT_EQ(readAll(settingsFilePath(setup.state)), before);

    // Forgets the refusal, so the check after the second save sees that save's messages alone.
    setup.env.prompter().clear();
    dialog.edMaxProcs->setText("2");
    dialog.bSaveClick();
    EXPECT_TRUE(setup.env.prompter().texts().isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(setup.state.eisDatabaseDir, "/new/eis");
    EXPECT_EQ(setup.state.maxProcessors, 2);
    EXPECT_EQ(setup.state.surferAvailable, "YES");
    const IniFile file = setup.settings();
    EXPECT_EQ(file.readString("PREFERENCES", "EISDBDIR", {}), "/new/eis");
    EXPECT_EQ(file.readString("PREFERENCES", "MAXPROCESSORS", {}), "2");
}

TEST(SettingsDialog, TheModelChoicesHoldTheDefault)
{
    SettingsSetup setup;
    SettingsDialog dialog(setup.state, nullptr);
    dialog.show();
    // findText gives -1 for a text that is not in the list.
    EXPECT_GE(dialog.edModelVersion->findText("A21112"), 0);
    EXPECT_GE(dialog.edModelVersion->findText("A24142"), 0);
    EXPECT_EQ(dialog.edModelVersion->currentText(), "A21112");
}

// The dialog shows where the model programs are looked for and what is found there; a named
// folder is kept under its key, and emptying it brings back the program folder.
TEST(SettingsDialog, TheModelProgramsFolderIsShownNamedAndForgotten)
{
    SettingsSetup setup;
    setup.state.programDir = setup.env.filePath("bin");
    QDir().mkpath(setup.state.programDir);
    const QString epa = setup.env.filePath("epa");
    // An empty file is enough here: the label names a program found by its file name.
    writeFixture(epa + "/aermod", "");
    SettingsDialog dialog(setup.state, nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.edModelDir->text().isEmpty());
    // Only the start is compared, as the label may go on with further programs.
    EXPECT_TRUE(dialog.labModelDir->text().startsWith(
        "Brevolan looks for the model programs in its program folder " + setup.state.programDir + ":\n"
        "AERMOD (Tessock_A21112, aermod_A21112, aermod): not found\n"));

    // Answers the folder question of the next click, so it is queued before it.
    setup.env.prompter().queueFiles({epa});
    dialog.bModelDirClick();
    EXPECT_EQ(dialog.edModelDir->text(), epa);
    EXPECT_TRUE(dialog.labModelDir->text().startsWith(
        "Brevolan looks for the model programs in " + epa + ":\nAERMOD (Tessock_A21112, aermod_A21112, "
        "aermod): aermod\n"));
    dialog.bSaveClick();
    EXPECT_EQ(setup.state.modelProgramDir, epa);
    EXPECT_EQ(setup.settings().readString("PREFERENCES", "MODELPROGRAMDIR", {}), epa);

    SettingsDialog again(setup.state, nullptr);
    again.show();
    EXPECT_EQ(again.edModelDir->text(), epa);
    // Unlike the model version in the first test, an emptied folder field is a change of its own
    // and is saved.
    again.edModelDir->clear();
    again.bSaveClick();
    EXPECT_TRUE(setup.state.modelProgramDir.isEmpty());
    EXPECT_TRUE(setup.settings().hasKey("PREFERENCES", "MODELPROGRAMDIR"));
    // The default "x" tells an empty value from a missing key: a missing key would give back "x".
    EXPECT_EQ(setup.settings().readString("PREFERENCES", "MODELPROGRAMDIR", "x"), "");

    // A fresh state, filled from the file alone, shows that the empty value is read as no folder.
    WorkingState read;
    ReadPreferences(read, setup.settings());
    EXPECT_TRUE(read.modelProgramDir.isEmpty());
    writeFixture(settingsFilePath(setup.state), "[PREFERENCES]\nMODELPROGRAMDIR=/opt/epa/bin/\n");
    ReadPreferences(read, setup.settings());
    // The slash at the end is dropped: /opt/epa/bin/ is read as /opt/epa/bin.
    EXPECT_EQ(read.modelProgramDir, "/opt/epa/bin");
}

// Settings say which AERMOD program and version runs the current run, and that it is not the
// run's model version when the folder holds only another.
TEST(SettingsDialog, TheCurrentRunsAermodProgramAndVersionAreNamed)
{
    SettingsSetup setup;
    setup.state.programDir = setup.env.filePath("bin");
    ProgramFolder programs(setup.env);
    programs.install("aermod_standin", "aermod");
    setup.state.modelProgramDir = programs.path();
    SettingsDialog dialog(setup.state, nullptr, "A21112");
    dialog.show();
    // Compared at the end of the label, where the current run's program follows the list of
    // programs.
    EXPECT_TRUE(dialog.labModelDir->text().endsWith(
        "\nThe current run: AERMOD program for model version A21112: aermod, AERMOD 24142, not version "
        "A21112 (the folder holds no Tessock_A21112 or aermod_A21112)"))
        << dialog.labModelDir->text().toStdString();
}
