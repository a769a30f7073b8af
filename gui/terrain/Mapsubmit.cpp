#include "Mapsubmit.h"

#include "Mapsubmit_core.h"
#include "Pinputread.h"
#include "Pinputwrite.h"
#include "aermap.h"
#include "buildings/buildings.h"
#include "common/filelistbox.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "elevationupdate.h"
#include "projectdb/FileDisp.h"
#include "projectdb/cobase.h"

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

Tmsubmitfrm::Tmsubmitfrm(Tmapproc& window, QWidget* owner)
    : QWidget(owner)
    , window(window)
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    status = new QPlainTextEdit(this);
    status->setReadOnly(true);
    status->setFont(fixed);
    status->appendPlainText("");
    output = new QPlainTextEdit(this);
    output->setReadOnly(true);
    output->setFont(fixed);
    output->setLineWrapMode(QPlainTextEdit::NoWrap);
    output->viewport()->installEventFilter(this);
    FileListBox1 = new FileListBox(this);
    FileListBox1->setMask("*.inp;*.out;*.log;*.cnt;*.msg;*.rpt");
    binput = menuButton("Input", this);
    brun = menuButton("Run AERMAP", this);
    bfiles = menuButton("Output", this);
    const auto item = [this](QToolButton* button, const QString& caption, void (Tmsubmitfrm::*handler)()) {
        QAction* action = button->menu()->addAction(caption);
        if (handler) {
            connect(action, &QAction::triggered, this, handler);
        } else {
            action->setEnabled(false);
        }
    };
    item(binput, "Verify Data", &Tmsubmitfrm::verifydataClick);
    item(binput, "Create Input", &Tmsubmitfrm::createinputClick);
    item(binput, "Import Run", &Tmsubmitfrm::importrunClick);
    item(brun, "Run Test", &Tmsubmitfrm::testrunClick);
    item(brun, "Run Aermap", &Tmsubmitfrm::runClick);
    item(bfiles, "View Receptor Output ", &Tmsubmitfrm::viewrecClick);
    item(bfiles, "Update Receptor Elevations", &Tmsubmitfrm::updaterecClick);
    item(bfiles, "View Source Output", &Tmsubmitfrm::viewsourceClick);
    item(bfiles, "Update Source Elevations", &Tmsubmitfrm::updatesrcClick);
    item(bfiles, "View Debug Files", nullptr);
    connect(FileListBox1, &QListWidget::itemClicked, this, &Tmsubmitfrm::FileListBox1Click);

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

void Tmsubmitfrm::showJobFolder()
{
    FileListBox1->setDirectory(window.projectDir() + "/mrecs");
}

void Tmsubmitfrm::addStatus(const QString& line)
{
    status->appendPlainText(line);
}

void Tmsubmitfrm::addStatusLines(const QStringList& lines)
{
    for (const QString& line : lines) {
        addStatus(line);
    }
}

bool Tmsubmitfrm::verify()
{
    const QStringList failures = verifyMapJob(window.job);
    addStatusLines(failures);
    return failures.isEmpty();
}

void Tmsubmitfrm::verifydataClick()
{
    status->clear();
    if (verify()) {
        addStatus("\nThe data is complete for preparing an input file");
    }
}

void Tmsubmitfrm::createinputClick()
{
    status->clear();
    if (!verify()) {
        addStatus("\n!! Please correct the above items and try again");
        return;
    }
    const QString runFile = window.job.mjobid.runfile;
    const MapInputResult result = WriteMapInput(
        window.job, runFile,
        {window.runbase.database(), window.projectDir(), window.currentRunId(), window.currentRun(), QDate::currentDate()});
    addStatus("\nFile " + shownPath(runFile) + (result.written ? " has been created" : " could not be created"));
    if (!result.error.isEmpty()) {
        prompter().message(result.error, Prompter::Icon::Error);
    }
    showJobFolder();
}

void Tmsubmitfrm::importrunClick()
{
    Prompter::FileRequest request;
    request.caption = "Please select aermap input file";
    request.filter = "Input Files (*.inp)";
    request.defaultSuffix = "inp";
    request.directory = window.projectDir();
    const std::optional<QString> chosen = prompter().chooseFile(request);
    if (!chosen || chosen->isEmpty()) {
        prompter().message("No file selected");
        return;
    }
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    if (ReadMapInput(path, window.job, window.projectDir())) {
        window.LoadJobForms();
        addStatus("\nFile " + path + " has been imported");
    } else {
        addStatus("\nError importing the file");
    }
}

void Tmsubmitfrm::runTerrainProgram(bool isTest)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error =
        runAermap(window.job, {window.programDir(), window.projectDir(), isTest ? MapRunMode::Test : MapRunMode::Processing},
                  [this](const QString& line) { addStatus(line); });
    QGuiApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
    }
    showJobFolder();
}

void Tmsubmitfrm::testrunClick()
{
    runTerrainProgram(true);
}

void Tmsubmitfrm::runClick()
{
    runTerrainProgram(false);
}

void Tmsubmitfrm::viewFile(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        return;
    }
    TFdisp viewer(path, "AERMAP", this);
    showModal(viewer);
}

void Tmsubmitfrm::viewrecClick()
{
    viewFile(mapOutputFile(window.projectDir(), window.job.ofiles.receptor));
}

void Tmsubmitfrm::viewsourceClick()
{
    viewFile(mapOutputFile(window.projectDir(), window.job.ofiles.sourcloc));
}

void Tmsubmitfrm::updatesrcClick()
{
    addStatusLines(UpdateSourceElevations(window.job, {window.runbase.database(), window.projectDir(), window.currentRunId()}));
    // The building page shows the new elevations; the source page too, unless it holds edits.
    window.runbase.openView(window.runbase.Build());
    // The building file is the run's lasting store of its buildings: the elevations go there
    // too, or the next load of the run would bring the old ones back.
    if (window.job.mfiles.buildings && frmbuild) {
        frmbuild->SaveBuildingFile();
    }
    if (!window.runbase.Stack().isDirty()) {
        window.runbase.Stack().select();
    }
}

void Tmsubmitfrm::updaterecClick()
{
    const double flagpole = window.currentRun().value("FLAGPOLE").toDouble();
    addStatusLines(UpdateReceptorElevations(
        window.job, {window.runbase.database(), window.projectDir(), window.currentRunId(), flagpole}));
    showJobFolder();
}

void Tmsubmitfrm::FileListBox1Click()
{
    output->clear();
    const QListWidgetItem* item = FileListBox1->currentItem();
    if (!item) {
        return;
    }
    QStringList lines;
    if (readTextLines(window.projectDir() + "/mrecs/" + item->text(), lines)) {
        output->setPlainText(QStringList{item->text(), " "}.join('\n') + '\n' + lines.join('\n'));
    }
}

void Tmsubmitfrm::outputDblClick()
{
    viewFile(window.projectDir() + "/mrecs/" + output->document()->firstBlock().text());
}

bool Tmsubmitfrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == output->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        outputDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
