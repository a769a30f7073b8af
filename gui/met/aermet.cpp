/*
 * Runs the AERMET job window: a list of steps on the left selects a page, and the menus create,
 * save, retrieve, open and write the job. One job record is shared by all of this. StoreJobForms
 * copies the pages into it and LoadJobForms copies it back, so the record is up to date only after
 * a store, and the pages only after a load. The pages are made when the window is first shown;
 * before that both leave them alone. markSaved keeps a copy of the record, against which unsaved
 * changes are later found.
 */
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

// ctJobChange compares these texts exactly, leading blanks included, so a text changed here must
// be changed there too. The items are all top-level, and the blanks alone make the data steps look
// nested. The empty last item selects no page.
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
    // Needs the window's layout to exist already, so the constructor calls buildMenus only after
    // making it.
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
    // Uses the run file name in the record, not the one being typed, so callers post the pages
    // before asking for the path.
    return jobFilePath(projectDir(), job.jobid.Frunfile);
}

void Tmetproc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tmetproc::FormShow()
{
    // The window can be shown more than once; the pages, and what the user typed into them, are
    // kept from the first time.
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
    // Must come before the calls below, which all depend on it: currentVersion would read the
    // record instead of the page, ctJobChange would show nothing, and markSaved would store no
    // page.
    pagesCreated = true;
    updateStepMode();
    chooserFolder = projectDir() + "/mruns";
    QDir().mkpath(chooserFolder);
    // Selecting the first node runs ctJobChange, which brings up Job Setup.
    ctJob->setCurrentItem(ctJob->topLevelItem(0));
    // Takes the values the pages start with as the saved state, so they do not count as the user's
    // changes.
    markSaved();
}

void Tmetproc::ctJobChange(QTreeWidgetItem* node)
{
    if (!node || !pagesCreated) {
        return;
    }
    // Every page's edits are part of the job, whichever page is shown next.
    postPages();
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
        // The status is worked out anew at each visit. This page and Job Submission return early,
        // as LoadJobForms has nothing to load into them.
        metstatus->RefreshStageStatus();
        showPage(metstatus);
        return;
    } else if (text == "Job Submission") {
        showPage(metsubmit);
        return;
    } else {
        return;
    }
    // Posting may have brought a new run file name; reloading shows the names derived from it on
    // the pages. Without a run file name the pages stay as they are.
    if (!job.jobid.Frunfile.isEmpty()) {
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
    // The stack holds the sheets, not the pages, so a page is found by asking which sheet contains
    // it.
    for (int i = 0; i < pcJob->count(); ++i) {
        if (pcJob->widget(i)->isAncestorOf(page)) {
            pcJob->setCurrentIndex(i);
        }
    }
}

QWidget* Tmetproc::currentPage() const
{
    const QWidget* sheet = pcJob->currentWidget();
    // Only direct children are searched, so a scroll area inside the page itself is not taken for
    // the sheet's. The result is null while the stack is still empty.
    const auto* scroll = sheet ? sheet->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return scroll ? scroll->widget() : nullptr;
}

void Tmetproc::LoadJobForms()
{
    // The name is normalized first because the other file names are derived afterwards. Both steps
    // also run before the pages exist, so the record is consistent either way.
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

void Tmetproc::postPages()
{
    StoreJobForms();
}

void Tmetproc::markSaved()
{
    // Posting first makes the copy hold the values as the pages give them back; a value that a
    // page stores differently from how it was loaded would otherwise look like a change.
    postPages();
    savedJob = job;
}

bool Tmetproc::hasUnsavedChanges()
{
    postPages();
    // The run file as typed and as reloaded, and the step mode of the moment, are one job.
    const auto comparable = [](AermetJob record) {
        // The record is taken by value, so the comparison changes neither job nor savedJob.
        record.jobid.Frunfile = normalizedRunFile(record.jobid.Frunfile);
        deriveFileNames(record);
        record.singleStepMode = false;
        return record;
    };
    return !(comparable(job) == comparable(savedJob));
}

// True means that the window may close: nothing was changed, the changes were saved, or the user
// gave them up.
bool Tmetproc::offerSaveAtExit()
{
    if (!hasUnsavedChanges()) {
        return true;
    }
    const QString name = job.jobid.Frunfile.trimmed().isEmpty() ? QString("without a file name")
                                                                : normalizedRunFile(job.jobid.Frunfile);
    const Prompter::Answer answer =
        prompter().ask("The AERMET job " + name + " has changes that are not saved. Save them?",
                       Prompter::Buttons::YesNoCancel);
    if (answer == Prompter::Answer::Cancel) {
        return false;
    }
    if (answer == Prompter::Answer::Yes) {
        savedataClick();
        // savedataClick returns no result and can end without saving, for want of a run file name
        // or on a write error. Asking again keeps the window open in those cases.
        return !hasUnsavedChanges();
    }
    return true;
}

void Tmetproc::StoreJobForms()
{
    if (!pagesCreated) {
        return;
    }
    // The setup page goes first, since the file names are derived from its run file name. The
    // other pages store after that, so what they write stands over a derived value.
    metjob->storeInto(job);
    deriveFileNames(job);
    metupper->storeInto(job);
    metsurface->storeInto(job);
    metonsite->storeInto(job);
}

// ---- File menu --------------------------------------------------------------------------

void Tmetproc::createnewrunClick()
{
    postPages();
    // Without a run file name the command ends here and the pages keep their values.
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
    // Must come before markSaved, which posts the pages: the old values still on them would go
    // back into the cleared record.
    LoadJobForms();
    markSaved();
}

void Tmetproc::savedataClick()
{
    StoreJobForms();
    if (job.jobid.Frunfile.isEmpty()) {
        prompter().message("No data to save. Run file name must be specified.");
        return;
    }
    // An empty text means success; only then is the job marked as saved.
    const QString error = saveJobFiles(job, projectDir());
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    markSaved();
}

void Tmetproc::retrievedataClick()
{
    const std::optional<QString> chosen = chooseSavedJobFile(projectDir() + "/mruns");
    if (!chosen) {
        return;
    }
    // The job on the pages stays until a job file has been read whole.
    if (!isSavedJobFile(*chosen)) {
        prompter().message("No saved data were found. " + *chosen + " is not an AERMET job file.");
        return;
    }
    AermetJob retrieved = job;
    const QString error = retrieveJobFile(*chosen, retrieved);
    if (!error.isEmpty()) {
        prompter().message("Error retrieving data " + error, Prompter::Icon::Error);
        return;
    }
    job = retrieved;
    LoadJobForms();
    const QString sectors = loadSectorFiles(job, projectDir());
    // A problem with the sector files is reported, but the retrieved job stays open.
    if (!sectors.isEmpty()) {
        prompter().message(sectors, Prompter::Icon::Error);
    }
    markSaved();
}

void Tmetproc::openrunClick()
{
    postPages();
    chooserFolder = projectDir() + "/mruns";
    if (!job.jobid.Frunfile.isEmpty()) {
        const Prompter::Answer answer = prompter().ask(
            "This will overwrite current values in this job. Save current job?", Prompter::Buttons::YesNoCancel);
        if (answer == Prompter::Answer::Cancel) {
            return;
        }
        if (answer == Prompter::Answer::Yes) {
            // Saving here writes the input file, whereas createnewrunClick saves the job files.
            writeJobInput(jobInputPath());
        }
    }
    // The job on the pages stays until files have been read into a job of their own.
    AermetJob opened = job;
    // ReadMetInput clears nothing and appends to lists, so a job that is to be read into starts
    // out cleared; otherwise values of the current job would mix with those of the opened one.
    opened.ClearJob();
    Trunlist chooser(opened, chooserFolder, this);
    if (showModal(chooser) != QDialog::Accepted) {
        return;
    }
    job = opened;
    LoadJobForms();
    markSaved();
    reportMissingParts(chooser.runFile);
}

void Tmetproc::reportMissingParts(const QString& runFile)
{
    const QStringList missing = missingJobParts(job);
    // This only informs: the job stays open, so the missing parts can be filled in on the pages.
    if (!missing.isEmpty()) {
        prompter().message(runFile + " holds only part of an AERMET job; before it can be written:\n"
                           + missing.join('\n'));
    }
}

QString Tmetproc::currentVersion() const
{
    // Once the pages exist, the version showing in the box counts, even if it is not yet posted to
    // the record.
    return pagesCreated ? metjob->cbmodel->currentText() : job.jobid.Frunmodel;
}

void Tmetproc::updateStepMode()
{
    job.singleStepMode = runsSingleStep(modelProgramFolder(main), currentVersion());
}

MetInputResult Tmetproc::writeJobInput(const QString& path)
{
    postPages();
    // Worked out again before each writing, since it depends on the program folder and the version
    // chosen at that moment.
    updateStepMode();
    const MetInputResult result = WriteMetInput(
        job, {path, job.jobid.Frunmodel, job.jobid.Flocation, currentVersion(), QDate::currentDate()});
    // A written input file counts as saved, so offerSaveAtExit does not ask about it. A failed
    // writing leaves the changes marked as unsaved.
    if (result.written) {
        markSaved();
    }
    return result;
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
    // writeJobInput posts the pages as well, but the path is worked out before it is called and
    // needs the typed run file name.
    postPages();
    reportWritten(jobInputPath());
}

void Tmetproc::saverunasClick()
{
    postPages();
    Prompter::FileRequest request;
    request.mode = Prompter::FileMode::Save;
    request.directory = jobInputPath();
    request.filter = "Aermet input files (*.inp)";
    request.defaultSuffix = "inp";
    // The chosen path serves this writing only; the run file name in the job is not changed. A
    // cancelled choice writes nothing.
    if (const std::optional<QString> chosen = prompter().chooseFile(request); chosen && !chosen->isEmpty()) {
        reportWritten(*chosen);
    }
}

// ---- Run menu -----------------------------------------------------------------------------

void Tmetproc::createinputClick()
{
    postPages();
    reportWritten(jobInputPath());
}

void Tmetproc::viewinputClick()
{
    postPages();
    const QString path = jobInputPath();
    // Shows the file on disk, so edits made since the last writing are not in it. Where no file
    // has been written yet, the command does nothing.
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
    // Where the program is not in the model program folder, the command ends without opening a
    // console.
    if (!QFileInfo(program).isFile()) {
        return;
    }
    // The outputs land beside the job's files; without a job folder, in the project folder.
    const QString mruns = projectDir() + "/mruns";
    ConsoleWindow console(title, program, QFileInfo(mruns).isDir() ? mruns : projectDir(), this);
    showModal(console);
    // Read only after the console has closed, when the outcome of the run can be reported.
    const ConsoleWindow::Outcome outcome = console.outcome();
    prompter().message(consoleToolMessage(outcome.isStarted, outcome.error, outcome.exitCode, title));
}
