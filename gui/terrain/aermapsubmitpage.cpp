/*
 * Lays out the submission page and turns its menu entries into work on the job record that the
 * window holds. The handlers read window.job and not the job page's fields, so they rely on the
 * window having stored those fields when the user moved here. The usual path is verify, create the
 * input file, run, then carry the elevations back, and the later steps look for files left by the
 * earlier ones. Free functions do the work; the page adds their lines to the status panel, shows
 * returned errors in a message box and points the file list at mrecs again where files may have
 * appeared.
 */
#include "aermapsubmitpage.h"

#include "aermapsubmitpage_core.h"
#include "aermapinputreader.h"
#include "aermapinputwriter.h"
#include "aermapwindow.h"
#include "buildings/buildingpage.h"
#include "common/filelistbox.h"
#include "common/keyboardnavigation.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "elevationupdate.h"
#include "projectdb/gridcursor.h"
#include "projectdb/textfileviewer.h"
#include "projectdb/runbase.h"

#include <QDate>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTextBlock>
#include <QToolButton>

AermapSubmitPage::AermapSubmitPage(AermapWindow& window, QWidget* owner)
    : QWidget(owner)
    , window(window)
{
    // Both panes use a fixed-pitch font, so text laid out in columns stays aligned.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    status = new QPlainTextEdit(this);
    status->setReadOnly(true);
    status->setFont(fixed);
    status->appendPlainText("");
    output = new QPlainTextEdit(this);
    output->setReadOnly(true);
    output->setFont(fixed);
    output->setLineWrapMode(QPlainTextEdit::NoWrap);
    onDoubleClickOrEnter(*output, [this] { outputDblClick(); });
    FileListBox1 = new FileListBox(this);
    FileListBox1->setMask("*.inp;*.out;*.log;*.cnt;*.msg;*.rpt");
    binput = menuButton("Input", this);
    brun = menuButton("Run AERMAP", this);
    bfiles = menuButton("Output", this);
    // Adds one entry to a button's menu. A null handler gives an entry that is shown greyed out,
    // as for "View Debug Files" below; with a handler the entry calls that method on this page.
    const auto item = [this](QToolButton* button, const QString& caption, void (AermapSubmitPage::*handler)()) {
        QAction* action = button->menu()->addAction(caption);
        if (handler) {
            connect(action, &QAction::triggered, this, handler);
        } else {
            action->setEnabled(false);
        }
    };
    item(binput, "Verify Data", &AermapSubmitPage::verifydataClick);
    item(binput, "Create Input", &AermapSubmitPage::createinputClick);
    item(binput, "Import Run", &AermapSubmitPage::importrunClick);
    item(brun, "Run Test", &AermapSubmitPage::testrunClick);
    item(brun, "Run Aermap", &AermapSubmitPage::runClick);
    item(bfiles, "View Receptor Output ", &AermapSubmitPage::viewrecClick);
    item(bfiles, "Update Receptor Elevations", &AermapSubmitPage::updaterecClick);
    item(bfiles, "View Source Output", &AermapSubmitPage::viewsourceClick);
    item(bfiles, "Update Source Elevations", &AermapSubmitPage::updatesrcClick);
    item(bfiles, "View Debug Files", nullptr);
    // The pane shows the file highlighted, however the list moved to it; a click shows it anew.
    connect(new GridCursor(FileListBox1), &GridCursor::currentChanged, this, &AermapSubmitPage::FileListBox1Click);
    connect(FileListBox1, &QListWidget::itemClicked, this, &AermapSubmitPage::FileListBox1Click);

    auto* layout = new QGridLayout(this);
    auto* heading = new QLabel("Status", this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(binput, 0, 0);
    layout->addWidget(brun, 0, 1);
    layout->addWidget(bfiles, 0, 2);
    layout->addWidget(heading, 1, 0, 1, 3);
    layout->addWidget(status, 2, 0, 1, 3);
    layout->addWidget(FileListBox1, 3, 0);
    layout->addWidget(output, 3, 1, 1, 2);
    layout->setRowStretch(2, 1);
    layout->setRowStretch(3, 1);
}

// Besides the window's showings, this runs after an input file is created, after a run and after
// the receptor update.
void AermapSubmitPage::showJobFolder()
{
    FileListBox1->setDirectory(window.projectDir() + "/mrecs");
}

void AermapSubmitPage::addStatus(const QString& line)
{
    status->appendPlainText(line);
}

void AermapSubmitPage::addStatusLines(const QStringList& lines)
{
    for (const QString& line : lines) {
        addStatus(line);
    }
}

// Adds to the panel without clearing it, so the callers clear it first; otherwise lines of an
// earlier check would stand beside the new ones.
bool AermapSubmitPage::verify()
{
    const QStringList failures = verifyMapJob(window.job);
    addStatusLines(failures);
    return failures.isEmpty();
}

void AermapSubmitPage::verifydataClick()
{
    status->clear();
    if (verify()) {
        addStatus("\nThe data is complete for preparing an input file");
    }
}

// Nothing is written for a job that fails a check. The checks also guarantee a run file name
// before it is used for the path below.
void AermapSubmitPage::createinputClick()
{
    status->clear();
    if (!verify()) {
        addStatus("\n!! Please correct the above items and try again");
        return;
    }
    // The name is kept as typed or built on the job page and is taken relative to the project
    // folder; the status line shows it through shownPath.
    const QString runFile = window.job.mjobid.runfile;
    const MapInputResult result = WriteMapInput(
        window.job, runFile,
        {window.runbase.database(), window.projectDir(), window.currentRunId(), window.currentRun(), QDate::currentDate()});
    addStatus("\nFile " + shownPath(runFile) + (result.written ? " has been created" : " could not be created"));
    // Tested apart from result.written, so an error text is shown whatever the status line said.
    if (!result.error.isEmpty()) {
        prompter().message(result.error, Prompter::Icon::Error);
    }
    showJobFolder();
}

void AermapSubmitPage::importrunClick()
{
    Prompter::FileRequest request;
    request.caption = "Please select aermap input file";
    request.filter = "Input Files (*.inp)";
    request.defaultSuffix = "inp";
    request.directory = window.projectDir();
    const std::optional<QString> chosen = prompter().chooseFile(request);
    // A cancelled dialog and an empty name are treated alike, and the job stays as it was.
    if (!chosen || chosen->isEmpty()) {
        prompter().message("No file selected");
        return;
    }
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    const MapInputRead read = ReadMapInput(path, window.job);
    if (!read.isRead) {
        addStatus("\nError importing the file");
        return;
    }
    // The fields must take over the imported job at once. The next page change stores the fields
    // into the job before it loads them, so old texts left there would overwrite the import.
    window.LoadJobForms();
    addStatus("\nFile " + path + " has been imported");
    if (read.hasPassedOverLocations) {
        addStatus("\nThe file's own source locations and receptors are not imported: the job writes "
                  "the current run's, as chosen under Specify Run");
    }
}

// Serves both run commands. Status lines arrive through the callback while the program works; the
// returned text covers just the files that could not be prepared, and a failed program run is told
// in the status lines instead.
void AermapSubmitPage::runTerrainProgram(bool isTest)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error =
        runAermap(window.job, {window.programDir(), window.projectDir(), isTest ? MapRunMode::Test : MapRunMode::Processing},
                  [this](const QString& line) { addStatus(line); });
    // Qt keeps override cursors on a stack, so this call must match the one above. It comes before
    // the message box, which would otherwise appear under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
    }
    showJobFolder();
}

void AermapSubmitPage::testrunClick()
{
    runTerrainProgram(true);
}

void AermapSubmitPage::runClick()
{
    runTerrainProgram(false);
}

void AermapSubmitPage::viewFile(const QString& path)
{
    // A path that is missing or names a folder opens nothing and gives no message, so the view
    // commands do nothing until the output file exists.
    if (!QFileInfo(path).isFile()) {
        return;
    }
    TextFileViewer viewer(path, "AERMAP", this);
    showModal(viewer);
}

void AermapSubmitPage::viewrecClick()
{
    viewFile(mapOutputFile(window.projectDir(), window.job.ofiles.receptor));
}

void AermapSubmitPage::viewsourceClick()
{
    viewFile(mapOutputFile(window.projectDir(), window.job.ofiles.sourcloc));
}

void AermapSubmitPage::updatesrcClick()
{
    addStatusLines(UpdateSourceElevations(window.job, {window.runbase.database(), window.projectDir(), window.currentRunId()}));
    // The building page shows the new elevations; the source page too, unless it holds edits.
    window.runbase.openView(window.runbase.Build());
    // The building file is the run's lasting store of its buildings: the elevations go there
    // too, or the next load of the run would bring the old ones back.
    if (window.job.mfiles.buildings && buildingPage) {
        buildingPage->SaveBuildingFile();
    }
    // QSqlTableModel::select() drops changes that were not submitted, so a model with pending
    // edits is not read again here.
    if (!window.runbase.Stack().isDirty()) {
        window.runbase.Stack().select();
    }
}

void AermapSubmitPage::updaterecClick()
{
    // A run without this field, or with text that is no number, gives 0 here.
    const double flagpole = window.currentRun().value("FLAGPOLE").toDouble();
    addStatusLines(UpdateReceptorElevations(
        window.job, {window.runbase.database(), window.projectDir(), window.currentRunId(), flagpole}));
    showJobFolder();
}

void AermapSubmitPage::FileListBox1Click()
{
    // Cleared before anything is tested, so the pane is left empty when no item is current or the
    // file cannot be read, and never shows the text of the file before.
    output->clear();
    const QListWidgetItem* item = FileListBox1->currentItem();
    if (!item) {
        return;
    }
    QStringList lines;
    if (readTextLines(window.projectDir() + "/mrecs/" + item->text(), lines)) {
        // The pane starts with the file's name and a line holding one blank, then the text: for
        // plant1.out the first line is "plant1.out". outputDblClick reads the name back from that
        // first line, so it must stay there alone.
        output->setPlainText(QStringList{item->text(), " "}.join('\n') + '\n' + lines.join('\n'));
    }
}

void AermapSubmitPage::outputDblClick()
{
    // With an empty pane the name is empty too and the path is the mrecs folder itself, which
    // viewFile passes over.
    viewFile(window.projectDir() + "/mrecs/" + output->document()->firstBlock().text());
}
