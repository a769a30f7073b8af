#include "aermetwindow.h"

#include "aermetinputchooser_core.h"
#include "aermetinputreader.h"
#include "aermetinputwriter.h"
#include "aermetjobinput.h"
#include "common/fieldguard.h"
#include "common/filechanges.h"
#include "common/typedentry.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/prompter.h"
#include "consolewindow.h"
#include "appstate/workingstate.h"
#include "aermetjobpage.h"
#include "aermetjobfile.h"
#include "aermetonsitepage.h"
#include "aermetstatuspage.h"
#include "aermetsubmitpage.h"
#include "aermetsubmitpage_core.h"
#include "aermetsurfacepage.h"
#include "aermetupperairpage.h"
#include "projectdb/textfileviewer.h"
#include "aermetinputchooser.h"
#include "runs/modelprograms.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

const QStringList kNodes{"Job Setup",    "    Upper Air Data", "    Surface Data", "    Onsite Data",
                         "Job Submission", "Job Status",        ""};

} // namespace

AermetWindow::AermetWindow(QWidget* owner, const WorkingState& main)
    : QDialog(owner)
    , main(main)
{
    setWindowTitle("Aermet");
    // Its pages and dialogs name the job and the page in every refusal.
    setFieldsNamedWhole(this);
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

void AermetWindow::buildMenus()
{
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    QMenu* file = bar->addMenu("File");
    connect(file->addAction("Create New Run"), &QAction::triggered, this, &AermetWindow::createnewrunClick);
    connect(file->addAction("Save Data"), &QAction::triggered, this, &AermetWindow::savedataClick);
    connect(file->addAction("Retrieve Data"), &QAction::triggered, this, &AermetWindow::retrievedataClick);
    connect(file->addAction("Open Existing Run"), &QAction::triggered, this, &AermetWindow::openrunClick);
    connect(file->addAction("Save Run"), &QAction::triggered, this, &AermetWindow::saverunClick);
    connect(file->addAction("Save Run as ..."), &QAction::triggered, this, &AermetWindow::saverunasClick);
    QMenu* run = bar->addMenu("Run");
    connect(run->addAction("Create Input"), &QAction::triggered, this, &AermetWindow::createinputClick);
    connect(run->addAction("View Input"), &QAction::triggered, this, &AermetWindow::viewinputClick);
    QMenu* utilities = bar->addMenu("Utilities");
    connect(utilities->addAction("Aersurface"), &QAction::triggered, this, &AermetWindow::AersurfaceClick);
    connect(utilities->addAction("Aerminute"), &QAction::triggered, this, &AermetWindow::AerminuteClick);
}

QString AermetWindow::projectDir() const
{
    return main.projectDir;
}

QString AermetWindow::jobInputPath() const
{
    return jobInputPaths().value(0);
}

QStringList AermetWindow::jobInputPaths() const
{
    return ::jobInputPaths(job, projectDir());
}

void AermetWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void AermetWindow::FormShow()
{
    if (pagesCreated) {
        return;
    }
    jobPage = new AermetJobPage(job, main, pcJob);
    upperAirPage = new AermetUpperAirPage(job, main, pcJob);
    surfacePage = new AermetSurfacePage(job, main, pcJob);
    onsitePage = new AermetOnsitePage(job, main, pcJob);
    statusPage = new AermetStatusPage(job, main, pcJob);
    submitPage = new AermetSubmitPage(*this, main, pcJob);
    // Each page scrolls in its sheet, so the window fits a small screen.
    for (QWidget* page : std::initializer_list<QWidget*>{jobPage, upperAirPage, surfacePage, onsitePage,
                                                         statusPage, submitPage}) {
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
    markSaved();
}

void AermetWindow::ctJobChange(QTreeWidgetItem* node)
{
    if (!node || !pagesCreated) {
        return;
    }
    // Every page's edits are part of the job, whichever page is shown next; a text a field
    // refused is none.
    revertRefusedTexts(pcJob);
    StoreJobForms();
    const QString text = node->text(0);
    QWidget* page = nullptr;
    if (text == "Job Setup") {
        page = jobPage;
    } else if (text == "    Upper Air Data") {
        page = upperAirPage;
    } else if (text == "    Surface Data") {
        page = surfacePage;
    } else if (text == "    Onsite Data") {
        page = onsitePage;
    } else if (text == "Job Status") {
        // The stages the status names are those of the program that runs the job now.
        updateStepMode();
        statusPage->RefreshStageStatus();
        showPage(statusPage);
        return;
    } else if (text == "Job Submission") {
        showPage(submitPage);
        return;
    } else {
        return;
    }
    if (!job.jobid.Frunfile.isEmpty()) {
        LoadJobForms();
    }
    showPage(page);
    if (page == jobPage) {
        jobPage->JvPageControl1->setCurrentWidget(jobPage->processing);
    }
}

// A page lies in the scroll area of its sheet.
void AermetWindow::showPage(QWidget* page)
{
    for (int i = 0; i < pcJob->count(); ++i) {
        if (pcJob->widget(i)->isAncestorOf(page)) {
            pcJob->setCurrentIndex(i);
        }
    }
}

QWidget* AermetWindow::currentPage() const
{
    const QWidget* sheet = pcJob->currentWidget();
    const auto* scroll = sheet ? sheet->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return scroll ? scroll->widget() : nullptr;
}

void AermetWindow::LoadJobForms()
{
    // The name of the job's input file as it lies in mruns ("EX01_S1.INP" brought in by Browse).
    job.jobid.Frunfile = QFileInfo(jobFilePath(projectDir(), job.jobid.Frunfile)).fileName();
    deriveFileNames(job);
    if (!pagesCreated) {
        return;
    }
    jobPage->loadFrom(job);
    upperAirPage->loadFrom(job);
    surfacePage->loadFrom(job);
    onsitePage->loadFrom(job);
}

// Another job on the pages: the last job's run lines do not speak for it.
void AermetWindow::showOtherJob()
{
    LoadJobForms();
    if (pagesCreated) {
        submitPage->clearMemos();
    }
}

void AermetWindow::markSaved()
{
    StoreJobForms();
    savedJob = job;
}

AermetJob AermetWindow::comparable(AermetJob record)
{
    // The run file as typed and as reloaded, and the step mode of the moment, are one job.
    record.jobid.Frunfile = normalizedRunFile(record.jobid.Frunfile);
    deriveFileNames(record);
    record.singleStepMode = false;
    return record;
}

bool AermetWindow::hasUnsavedChanges()
{
    StoreJobForms();
    return !(comparable(job) == comparable(savedJob));
}

bool AermetWindow::isInputCurrent()
{
    StoreJobForms();
    const QStringList paths = jobInputPaths();
    const bool exist = std::all_of(paths.begin(), paths.end(), [](const QString& path) { return QFileInfo(path).isFile(); });
    // Files of others carry no site name (it is kept in the job file): it does not make them old.
    const auto asInput = [this](AermetJob record) {
        if (record.keepsItsNames) {
            record.jobid.Flocation.clear();
        }
        return comparable(record);
    };
    return !job.inputFiles.isEmpty() && exist && asInput(job) == asInput(inputJob);
}

bool AermetWindow::ensureJobInput(QStringList* written)
{
    if (isInputCurrent()) {
        return true;
    }
    const MetInputResult result = writeJobInput();
    if (!result.written) {
        prompter().message(writeFailureText(jobInputPath(), result));
        return false;
    }
    if (written) {
        *written = jobInputPaths();
    }
    return true;
}

bool AermetWindow::offerSaveAtExit()
{
    if (!hasUnsavedChanges()) {
        return true;
    }
    const Prompter::Answer answer = prompter().ask("The " + jobPlace(job) + " has changes that are not saved. Save them?",
                                                   Prompter::Buttons::YesNoCancel);
    if (answer == Prompter::Answer::Cancel) {
        return false;
    }
    if (answer == Prompter::Answer::Yes) {
        savedataClick();
        return !hasUnsavedChanges();
    }
    return true;
}

void AermetWindow::StoreJobForms()
{
    if (!pagesCreated) {
        return;
    }
    jobPage->storeInto(job);
    deriveFileNames(job);
    upperAirPage->storeInto(job);
    surfacePage->storeInto(job);
    onsitePage->storeInto(job);
}

// ---- File menu --------------------------------------------------------------------------

void AermetWindow::createnewrunClick()
{
    StoreJobForms();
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
        if (hasUnsavedChanges()) {
            return; // not saved: the job stays
        }
    }
    job.ClearJob();
    showOtherJob();
    markSaved();
}

void AermetWindow::savedataClick()
{
    StoreJobForms();
    if (job.jobid.Frunfile.isEmpty()) {
        prompter().message("No data to save. Run file name must be specified.");
        return;
    }
    const QString error = saveJobFiles(job, projectDir());
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    markSaved();
}

void AermetWindow::retrievedataClick()
{
    // The job retrieved takes the place of the pages' job: changes not saved are asked about.
    if (!offerSaveAtExit()) {
        return;
    }
    const std::optional<QString> chosen = chooseSavedJobFile(projectDir() + "/mruns");
    if (!chosen) {
        return;
    }
    // The job on the pages stays until a job file has been read whole.
    if (!isSavedJobFile(*chosen)) {
        prompter().message("No saved data were found. " + *chosen + " is not an AERMET job file.");
        return;
    }
    AermetJob saved;
    if (const QString error = retrieveJobFile(*chosen, saved); !error.isEmpty()) {
        prompter().message("Error retrieving data " + error, Prompter::Icon::Error);
        return;
    }
    // The saved job's input files, when mruns holds them, are the files it runs as.
    AermetJob fromInputs;
    fromInputs.ClearJob();
    const QString folder = projectDir() + "/" + kJobFolder;
    const std::optional<MetJobEntry> entry = metJobNamed(folder, saved.jobid.Frunfile);
    if (entry && !entry->inputFiles.isEmpty() && !readJobInputs(fromInputs, folder, entry->inputFiles).ok) {
        fromInputs.ClearJob();
    }
    openJob(fromInputs, *chosen);
}

bool AermetWindow::openJob(const AermetJob& fromInputs, const QString& savedPath, const QString& sourceFolder)
{
    AermetJob opened = fromInputs;
    if (!savedPath.isEmpty()) {
        if (const QString error = readSavedJob(savedPath, opened); !error.isEmpty()) {
            prompter().message("Error retrieving data " + error, Prompter::Icon::Error);
            return false;
        }
    }
    job = fromInputs;
    showOtherJob();
    StoreJobForms();
    inputJob = job;
    job = opened;
    // A job of this program brought from elsewhere names its data from there: written with
    // them before it runs.
    if (!job.keepsItsNames && !sourceFolder.isEmpty()) {
        anchorDataFiles(job, sourceFolder, projectDir());
    }
    LoadJobForms();
    if (!savedPath.isEmpty()) {
        const QString sectors = loadSectorFiles(job, projectDir());
        if (!sectors.isEmpty()) {
            prompter().message(sectors, Prompter::Icon::Error);
        }
    }
    markSaved();
    return true;
}

void AermetWindow::openrunClick()
{
    StoreJobForms();
    chooserFolder = projectDir() + "/mruns";
    if (!job.jobid.Frunfile.isEmpty()) {
        const Prompter::Answer answer = prompter().ask(
            "This will overwrite current values in this job. Save current job?", Prompter::Buttons::YesNoCancel);
        if (answer == Prompter::Answer::Cancel) {
            return;
        }
        if (answer == Prompter::Answer::Yes && !ensureJobInput()) {
            return;
        }
    } else if (!offerSaveAtExit()) {
        // A job not yet named is dropped too, only on the user's word.
        return;
    }
    // The job on the pages stays until files have been read into a job of their own.
    AermetJob opened = job;
    opened.ClearJob();
    AermetInputChooser chooser(opened, chooserFolder, this);
    if (showModal(chooser) != QDialog::Accepted) {
        return;
    }
    const bool isSaved = opensAsSaved(chooserFolder, chooser.entry);
    if (!openJob(opened, isSaved ? chooserFolder + "/" + chooser.entry.savedFile : QString(), chooser.sourceFolder)) {
        return;
    }
    if (!isSaved) {
        reportMissingParts(chooser.entry.shownFiles());
    }
}

void AermetWindow::reportMissingParts(const QString& runFile)
{
    const QStringList missing = missingJobParts(job);
    if (!missing.isEmpty()) {
        prompter().message(runFile + " holds only part of an AERMET job; before it can be written:\n"
                           + missing.join('\n'));
    }
}

QString AermetWindow::currentVersion() const
{
    return pagesCreated ? jobPage->cbmodel->currentText() : job.jobid.Frunmodel;
}

void AermetWindow::updateStepMode()
{
    job.singleStepMode = runsSingleStep(modelProgramFolder(main), currentVersion());
}

MetInputRequest AermetWindow::inputRequest(const QString& path)
{
    StoreJobForms();
    updateStepMode();
    return {path, job.jobid.Frunmodel, job.jobid.Flocation, currentVersion(), QDate::currentDate(), {}};
}

MetInputResult AermetWindow::writeJobInput()
{
    const MetInputRequest request = inputRequest(jobInputPath());
    // A file of the user's is kept as its backup once; an older backup gives way only on a Yes.
    QStringList replacingBackups;
    for (const QString& path : usersInputsBackedUpBefore(job, projectDir())) {
        const QString shown = presentFiles(projectDir(), {path}).value(0);
        const QString backup = presentFiles(projectDir(), {ChangeFileExt(path, ".bak")}).value(0);
        if (prompter().confirm(
                backupQuestion("input", shown, backup, true, "moves", "lets the input written from the pages replace it"))) {
            replacingBackups << path;
        }
    }
    const MetInputResult result = writeJobInputs(job, request, projectDir(), replacingBackups);
    if (!result.written) {
        return result;
    }
    // The job is saved with its input files: its job file holds what they cannot (the site
    // name and version of a job of others' files), so the job opens next as written now.
    if (const QString error = saveJobFiles(job, projectDir()); !error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
    }
    markSaved();
    inputJob = job;
    return result;
}

MetInputResult AermetWindow::writeJobInputAs(const QString& path)
{
    if (QFileInfo(path) == QFileInfo(jobInputPath())) {
        return writeJobInput();
    }
    const MetInputResult result = WriteMetInput(job, inputRequest(path));
    if (result.written) {
        markSaved();
    }
    return result;
}

void AermetWindow::reportWritten(const QString& path)
{
    const MetInputResult result = writeJobInputAs(path);
    if (!result.written) {
        prompter().message(writeFailureText(path, result));
        return;
    }
    const QStringList written = QFileInfo(path) == QFileInfo(jobInputPath()) ? jobInputPaths() : QStringList{path};
    prompter().message("File created: " + written.join("\nFile created: "));
}

void AermetWindow::saverunClick()
{
    StoreJobForms();
    reportWritten(jobInputPath());
}

void AermetWindow::saverunasClick()
{
    StoreJobForms();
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

void AermetWindow::createinputClick()
{
    StoreJobForms();
    reportWritten(jobInputPath());
}

void AermetWindow::viewinputClick()
{
    StoreJobForms();
    const QString path = jobInputPath();
    if (!QFileInfo(path).isFile()) {
        return;
    }
    TextFileViewer viewer(path, "aermet", this);
    viewer.setWindowTitle("Aermet Run Input File");
    showModal(viewer);
}

// ---- Utilities menu -----------------------------------------------------------------------

void AermetWindow::AersurfaceClick()
{
    RunConsoleTool("Aersurface", "aersurface");
}

void AermetWindow::AerminuteClick()
{
    RunConsoleTool("Aerminute", "aerminute");
}

void AermetWindow::RunConsoleTool(const QString& title, const QString& programName)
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
    if (outcome.isEndedByUser) {
        prompter().message(title + " was ended from its console before it finished: its output and log files may "
                                   "be incomplete.",
                           Prompter::Icon::Warning);
        return;
    }
    prompter().message(consoleToolMessage(outcome.isStarted, outcome.error, outcome.exitCode, title));
}
