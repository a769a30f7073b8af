#include "aermet.h"

#include "Minputwrite.h"
#include "common/fieldguard.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/prompter.h"
#include "consolewindow.h"
#include "appstate/workingstate.h"
#include "metjob.h"
#include "metjobfile.h"
#include "metonsite.h"
#include "metstatus.h"
#include "metsubmit.h"
#include "metsubmit_core.h"
#include "metsurface.h"
#include "metupper.h"
#include "projectdb/FileDisp.h"
#include "runlist.h"
#include "runs/modelprograms.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

const QStringList kNodes{"Job Setup",    "    Upper Air Data", "    Surface Data", "    Onsite Data",
                         "Job Submission", "Job Status",        ""};

} // namespace

Tmetproc::Tmetproc(QWidget* owner, const WorkingState& main)
    : QDialog(owner)
    , main(main)
{
    setWindowTitle("Aermet");
    // Room for a page without scrolling, within a 1366 x 768 screen; the pages scroll when
    // the window is made smaller.
    resize(1000, 600);
    ctJob = new QTreeWidget(this);
    ctJob->setHeaderHidden(true);
    ctJob->setRootIsDecorated(false);
    ctJob->setIndentation(6);
    ctJob->setFixedWidth(160);
    QFont bold = ctJob->font();
    bold.setBold(true);
    bold.setPixelSize(12);
    ctJob->setFont(bold);
    for (const QString& node : kNodes) {
        new QTreeWidgetItem(ctJob, {node});
    }
    pcJob = new QStackedWidget(this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ctJob);
    layout->addWidget(pcJob, 1);
    buildMenus();
    connect(ctJob, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { ctJobChange(node); });
}

void Tmetproc::buildMenus()
{
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    QMenu* file = bar->addMenu("File");
    connect(file->addAction("Create New Run"), &QAction::triggered, this, &Tmetproc::createnewrunClick);
    connect(file->addAction("Save Data"), &QAction::triggered, this, &Tmetproc::savedataClick);
    connect(file->addAction("Retrieve Data"), &QAction::triggered, this, &Tmetproc::retrievedataClick);
    connect(file->addAction("Open Existing Run"), &QAction::triggered, this, &Tmetproc::openrunClick);
    connect(file->addAction("Save Run"), &QAction::triggered, this, &Tmetproc::saverunClick);
    connect(file->addAction("Save Run as ..."), &QAction::triggered, this, &Tmetproc::saverunasClick);
    QMenu* run = bar->addMenu("Run");
    connect(run->addAction("Create Input"), &QAction::triggered, this, &Tmetproc::createinputClick);
    connect(run->addAction("View Input"), &QAction::triggered, this, &Tmetproc::viewinputClick);
    QMenu* utilities = bar->addMenu("Utilities");
    connect(utilities->addAction("Aersurface"), &QAction::triggered, this, &Tmetproc::AersurfaceClick);
    connect(utilities->addAction("Aerminute"), &QAction::triggered, this, &Tmetproc::AerminuteClick);
}

QString Tmetproc::projectDir() const
{
    return main.projectDir;
}

QString Tmetproc::jobInputPath() const
{
    return jobFilePath(projectDir(), job.jobid.Frunfile);
}

void Tmetproc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tmetproc::FormShow()
{
    if (pagesCreated) {
        return;
    }
    metjob = new Tmetjob(job, main, pcJob);
    metupper = new Tmetupper(job, main, pcJob);
    metsurface = new Tmetsurface(job, main, pcJob);
    metonsite = new Tmetonsite(job, main, pcJob);
    metstatus = new Tmetstatus(job, main, pcJob);
    metsubmit = new Tmetsubmit(*this, main, pcJob);
    // Each page scrolls in its sheet, so the window fits a small screen.
    for (QWidget* page : std::initializer_list<QWidget*>{metjob, metupper, metsurface, metonsite, metstatus, metsubmit}) {
        auto* sheet = new QWidget(pcJob);
        fillScrolled(sheet, page);
        pcJob->addWidget(sheet);
    }
    refuseControlCharacters(pcJob);
    pagesCreated = true;
    updateStepMode();
    chooserFolder = projectDir() + "/mruns";
    QDir().mkpath(chooserFolder);
    ctJob->setCurrentItem(ctJob->topLevelItem(0));
}

void Tmetproc::ctJobChange(QTreeWidgetItem* node)
{
    if (!node || !pagesCreated) {
        return;
    }
    const QString text = node->text(0);
    QWidget* page = nullptr;
    if (text == "Job Setup") {
        page = metjob;
    } else if (text == "    Upper Air Data") {
        page = metupper;
    } else if (text == "    Surface Data") {
        page = metsurface;
    } else if (text == "    Onsite Data") {
        page = metonsite;
    } else if (text == "Job Status") {
        metstatus->RefreshStageStatus();
        showPage(metstatus);
        return;
    } else if (text == "Job Submission") {
        showPage(metsubmit);
        return;
    } else {
        return;
    }
    // Before a job has its run file the pages keep what is typed into them, unposted.
    if (!job.jobid.Frunfile.isEmpty()) {
        StoreJobForms();
        LoadJobForms();
    }
    showPage(page);
    if (page == metjob) {
        metjob->JvPageControl1->setCurrentWidget(metjob->processing);
    }
}

// A page lies in the scroll area of its sheet.
void Tmetproc::showPage(QWidget* page)
{
    for (int i = 0; i < pcJob->count(); ++i) {
        if (pcJob->widget(i)->isAncestorOf(page)) {
            pcJob->setCurrentIndex(i);
        }
    }
}

QWidget* Tmetproc::currentPage() const
{
    const QWidget* sheet = pcJob->currentWidget();
    const auto* scroll = sheet ? sheet->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return scroll ? scroll->widget() : nullptr;
}

void Tmetproc::LoadJobForms()
{
    job.jobid.Frunfile = normalizedRunFile(job.jobid.Frunfile);
    deriveFileNames(job);
    if (!pagesCreated) {
        return;
    }
    metjob->loadFrom(job);
    metupper->loadFrom(job);
    metsurface->loadFrom(job);
    metonsite->loadFrom(job);
}

void Tmetproc::StoreJobForms()
{
    if (!pagesCreated) {
        return;
    }
    metjob->storeInto(job);
    deriveFileNames(job);
    metupper->storeInto(job);
    metsurface->storeInto(job);
    metonsite->storeInto(job);
}

// ---- File menu --------------------------------------------------------------------------

void Tmetproc::createnewrunClick()
{
    if (job.jobid.Frunfile.isEmpty()) {
        return;
    }
    const Prompter::Answer answer = prompter().ask(
        "This will overwrite current values in this run. Save current data?", Prompter::Buttons::YesNoCancel);
    if (answer == Prompter::Answer::Cancel) {
        return;
    }
    if (answer == Prompter::Answer::Yes) {
        savedataClick();
    }
    job.ClearJob();
    LoadJobForms();
}

void Tmetproc::savedataClick()
{
    StoreJobForms();
    if (job.jobid.Frunfile.isEmpty()) {
        prompter().message("No data to save. Run file name must be specified.");
        return;
    }
    const QString error = saveJobFiles(job, projectDir());
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
    }
}

void Tmetproc::retrievedataClick()
{
    const std::optional<QString> chosen = chooseSavedJobFile(projectDir() + "/mruns");
    if (!chosen) {
        return;
    }
    const QString error = retrieveJobFile(*chosen, job);
    if (!error.isEmpty()) {
        prompter().message("Error retrieving data " + error, Prompter::Icon::Error);
        return;
    }
    LoadJobForms();
    const QString sectors = loadSectorFiles(job, projectDir());
    if (!sectors.isEmpty()) {
        prompter().message(sectors, Prompter::Icon::Error);
    }
}

void Tmetproc::openrunClick()
{
    chooserFolder = projectDir() + "/mruns";
    if (!job.jobid.Frunfile.isEmpty()) {
        const Prompter::Answer answer = prompter().ask(
            "This will overwrite current values in this job. Save current job?", Prompter::Buttons::YesNoCancel);
        if (answer == Prompter::Answer::Cancel) {
            return;
        }
        if (answer == Prompter::Answer::Yes) {
            writeJobInput(jobInputPath());
        }
        job.ClearJob();
    }
    Trunlist chooser(job, chooserFolder, this);
    showModal(chooser);
    LoadJobForms();
}

QString Tmetproc::currentVersion() const
{
    return pagesCreated ? metjob->cbmodel->currentText() : job.jobid.Frunmodel;
}

void Tmetproc::updateStepMode()
{
    job.singleStepMode = runsSingleStep(modelProgramFolder(main), currentVersion());
}

MetInputResult Tmetproc::writeJobInput(const QString& path)
{
    updateStepMode();
    return WriteMetInput(job, {path, job.jobid.Frunmodel, job.jobid.Flocation, currentVersion(),
                               QDate::currentDate()});
}

void Tmetproc::reportWritten(const QString& path)
{
    const MetInputResult result = writeJobInput(path);
    if (result.written) {
        prompter().message("File created: " + path);
    } else {
        prompter().message(writeFailureText(path, result));
    }
}

void Tmetproc::saverunClick()
{
    reportWritten(jobInputPath());
}

void Tmetproc::saverunasClick()
{
    Prompter::FileRequest request;
    request.mode = Prompter::FileMode::Save;
    request.directory = jobInputPath();
    request.filter = "Aermet input files (*.inp)";
    request.defaultSuffix = "inp";
    if (const std::optional<QString> chosen = prompter().chooseFile(request); chosen && !chosen->isEmpty()) {
        reportWritten(*chosen);
    }
}

// ---- Run menu -----------------------------------------------------------------------------

void Tmetproc::createinputClick()
{
    reportWritten(jobInputPath());
}

void Tmetproc::viewinputClick()
{
    const QString path = jobInputPath();
    if (!QFileInfo(path).isFile()) {
        return;
    }
    TFdisp viewer(path, "aermet", this);
    viewer.setWindowTitle("Aermet Run Input File");
    showModal(viewer);
}

// ---- Utilities menu -----------------------------------------------------------------------

void Tmetproc::AersurfaceClick()
{
    RunConsoleTool("Aersurface", "aersurface");
}

void Tmetproc::AerminuteClick()
{
    RunConsoleTool("Aerminute", "aerminute");
}

void Tmetproc::RunConsoleTool(const QString& title, const QString& programName)
{
    const QString program = modelProgramFolder(main) + "/" + programName;
    if (!QFileInfo(program).isFile()) {
        return;
    }
    // The outputs land beside the job's files; without a job folder, in the project folder.
    const QString mruns = projectDir() + "/mruns";
    ConsoleWindow console(title, program, QFileInfo(mruns).isDir() ? mruns : projectDir(), this);
    showModal(console);
    const ConsoleWindow::Outcome outcome = console.outcome();
    prompter().message(consoleToolMessage(outcome.isStarted, outcome.error, outcome.exitCode, title));
}
