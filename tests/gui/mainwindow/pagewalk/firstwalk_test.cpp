// The README's first walk as a new user takes it, with the mouse and the keyboard on a desktop
// (Xvfb and a window manager), the program's own message boxes answered with Enter: a run base,
// the demo run read from its input file, the run-setup steps, the input file, a visit of the
// Meteorology page and a run change; then Run AERMOD twice. Each run is real and completes
// (the public AERMOD when this machine has it, else its stand-in), and the run before keeps
// its output as the ".bao" file.

#include "desk.h"

#include "../../runs/programfolder.h"
#include "common/prompter.h"
#include "mainwindow/settingsdialog.h"
#include "mainwindow/newrundialog.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"
#include "mainwindow/runstatuspage.h"
#include "projectdb/runbaseselectiondialog.h"
#include "projectdb/textfileviewer.h"
#include "projectdb/runbase.h"
#include "runs/runpage.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"
#include "testenvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kRunWaitMs = 180000; // a generous bound on one AERMOD run of the demo day

const QString kTestQuestion = "Do you want to run the model in test mode only?";

// Puts the path into the file dialog and presses Enter, as a user who knows where it is.
void chooseInFileDialog(QFileDialog& dialog, const QString& path)
{
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    // Pasted, as typing would open the list of completions over the dialog.
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

void clickRun(QTableView* runList, int row)
{
    const QRect cell = runList->visualRect(runList->model()->index(row, 0));
    QTest::mouseClick(runList->viewport(), Qt::LeftButton, {}, cell.center());
}

QString runStatus()
{
    return runPage->status->toPlainText();
}

// Runs AERMOD from the run page with Enter on every question and waits for its end.
void runAermod(Desk& desk, MainWindow& window)
{
    desk.choose(runPage->brun, "Run AERMOD");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window.aermodRunning && runStatus().contains("Successfully completed the AERMOD run"); },
        kRunWaitMs))
        << runStatus().toStdString();
}

ProgramVerdict outputVerdict(const QString& output)
{
    return aermodVerdict({ProgramEnd::Exited, 0, "aermod", {}, {}}, output);
}

} // namespace

TEST(FirstWalkPublic, TheReadmeWalkRunsAermodWithEnterOnEveryQuestion)
{
    TestEnvironment env;
    ProgramFolder programs(env);
    const bool isPublic = programs.installModel("aermod", "aermod_standin", "aermod");
    if (!isPublic && isPublicProgramRequired()) {
        FAIL() << missingPublicProgramText("aermod").toStdString();
    }
    const RealPrompter real;
    Desk desk;
    const QString oldDir = QDir::currentPath();
    std::unique_ptr<MainWindow> window = createApplicationForms();
    // The window manager activates the window, and the activation makes the working folders.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // 1. The first start fills ~/Brevolan/demo from the program folder (the walk's own program
    //    lies elsewhere, so the demo files come from the build's program folder).
    const QString demo = QDir::homePath() + "/Brevolan/demo/";
    ASSERT_TRUE(QFileInfo(demo).isDir());
    for (const char* file : {"atest.inp", "atest.bld", "aermet2.sfc", "aermet2.pfl"}) {
        QFile::copy(qEnvironmentVariable("BREVOLAN_BIN_DIR") + '/' + file, demo + file);
    }
    // 2. The model programs' folder, named in File > Settings as the README says.
    desk.expectDialog<SettingsDialog>("the settings", [&](SettingsDialog& settings) {
        Desk::type(settings.edModelDir, programs.path());
        settings.edModelVersion->setCurrentText("A24142");
        Desk::snapshot("walk-settings");
        Desk::click(settings.bSave);
    });
    desk.chooseFromBar(window->menuBar(), "File", "Settings");
    EXPECT_EQ(window->modelProgramDir, programs.path());
    EXPECT_EQ(window->defaultModelVersion, "A24142");

    // 3. Start > Access My Data: a new run base "first".
    desk.expectDialog<RunBaseSelectionDialog>("the run-base selection", [](RunBaseSelectionDialog& login) {
        Desk::type(login.edName, "first");
        Desk::click(login.btOK);
    });
    desk.choose(window->abconnect, "Access My Data");
    ASSERT_TRUE(window->connected) << desk.answered.join(" | ").toStdString();
    EXPECT_EQ(window->projectDir, QDir::homePath() + "/Brevolan/first");

    // 4. Run Setup > Create New Run: atest, read from the demo input, plant DEMO.
    desk.expectDialog<NewRunDialog>("the new run", [&](NewRunDialog& form) {
        Desk::type(form.EntryField, "atest");
        desk.expectDialog<QFileDialog>("the input file", [&](QFileDialog& files) {
            chooseInFileDialog(files, demo + "atest.inp");
        });
        Desk::click(form.cbread);
        Desk::type(form.cbxPlant->lineEdit(), "DEMO");
        Desk::snapshot("walk-new-run");
        Desk::click(form.OKbutton);
    });
    desk.choose(window->abRun, "Create New Run");
    ASSERT_EQ(window->currentRunId, "    1") << desk.answered.join(" | ").toStdString();
    EXPECT_EQ(window->Runbase->currentRun().value("MODEL").toString(), "A24142");

    // 5. The import brought the meteorology the demo input names into the met folder.
    for (const char* file : {"aermet2.sfc", "aermet2.pfl"}) {
        EXPECT_EQ(readAll(window->projectDir + "/met/" + file), readAll(demo + file)) << file;
    }

    // 6. The steps of the run-setup tree; Check Data Status can create the input file.
    for (const char* node : {"Control Specs", "Sources", "Buildings", "Receptors", "Meteorology", "Output Specs",
                             "Check Data Status"}) {
        Desk::clickNode(window->ctRunSetup, node);
        Desk::snapshot(QString("walk-node-") + node);
    }
    EXPECT_EQ(runStatusPage->statusTexts.value(6), "Can Create Input File")
        << runStatusPage->statusTexts.join("|").toStdString();

    // 7. Manage Run > Create Input > Create Input File, then View Input File.
    Desk::clickNode(window->ctRunSetup, "Manage Run");
    desk.choose(runPage->binput, "Create Input File");
    const QString input = window->projectDir + "/runs/atest.inp";
    ASSERT_TRUE(QFileInfo::exists(input)) << runStatus().toStdString();
    desk.expectDialog<TextFileViewer>("the input file viewer", [](TextFileViewer& viewer) {
        EXPECT_TRUE(viewer.fileconts->toPlainText().contains("STARTEND 2024"));
        Desk::snapshot("walk-input-viewer");
        QTest::keyClick(&viewer, Qt::Key_Escape);
    });
    desk.choose(runPage->binput, "View Input File");

    // The Meteorology page shown, then a run change: a second run, and back to atest.
    Desk::clickNode(window->ctRunSetup, "Meteorology");
    desk.expectDialog<NewRunDialog>("the second run", [](NewRunDialog& form) {
        Desk::type(form.EntryField, "second");
        Desk::type(form.cbxPlant->lineEdit(), "DEMO");
        Desk::click(form.OKbutton);
    });
    desk.choose(window->abRun, "Create New Run");
    ASSERT_EQ(window->currentRunId, "    2");
    clickRun(window->Runlist, 0);
    ASSERT_EQ(window->currentRunId, "    1");
    for (const char* year : {"STRTYR", "ENDYR"}) {
        EXPECT_EQ(window->Runbase->currentRun().value(year).toString().trimmed(), "2024") << year;
    }

    // 8. Run AERMOD, Enter on every question: a real run that completes.
    Desk::clickNode(window->ctRunSetup, "Manage Run");
    const QString output = window->projectDir + "/runs/atest.out";
    runAermod(desk, *window);
    Desk::snapshot("walk-first-run");
    EXPECT_TRUE(desk.answered.contains(kTestQuestion)) << desk.answered.join(" | ").toStdString();
    EXPECT_TRUE(readAll(input).contains("   RUNORNOT RUN"));
    const ProgramVerdict first = outputVerdict(output);
    ASSERT_TRUE(first.isSuccess) << first.failureText(aermodFailedHeadline()).toStdString();
    const QByteArray firstOutput = readAll(output);

    // Once more: the earlier output is kept as the ".bao" file, the new one takes its place.
    desk.answered.clear();
    runAermod(desk, *window);
    EXPECT_EQ(desk.answered, QStringList{kTestQuestion});
    EXPECT_EQ(readAll(window->projectDir + "/runs/atest.bao"), firstOutput);
    EXPECT_TRUE(outputVerdict(output).isSuccess);
    EXPECT_TRUE(desk.pending().isEmpty()) << desk.pending().join(" | ").toStdString();

    window.reset();
    QDir::setCurrent(oldDir);
}
