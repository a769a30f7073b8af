/*
 * Keeps one job record in step with the job page and with saved job files, and switches between
 * the two pages. StoreJobForms moves the fields into job and LoadJobForms moves job into the
 * fields; both do nothing until the first showing has created the pages. keptJob is the copy that
 * job is compared with to find unsaved changes. Retrieving or clearing first settles a changed
 * job, then replaces the record, loads the fields and takes a new copy, in that order.
 */
#include "aermapwindow.h"

#include "aermapjobpage.h"
#include "aermapsubmitpage.h"
#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "common/prompter.h"
#include "appstate/workingstate.h"
#include "aermapjobfile.h"
#include "met/aermetjobfile.h"
#include "projectdb/runbase.h"
#include "runs/modelprograms.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTreeWidget>

AermapWindow::AermapWindow(QWidget* owner, const WorkingState& main, RunBase& runbase)
    : QDialog(owner)
    , runbase(runbase)
    , main(main)
{
    setWindowTitle("Aermap");
    // The owner is worked out whenever the callback is called, from the run file field once the
    // pages exist and from the record before that.
    setFieldPlace(this, "Aermap", [this] {
        return mapJobOwner(pagesCreated ? mapjob->edrunfile->text() : job.mjobid.runfile);
    });
    resize(734, 512);
    ctJob = new QTreeWidget(this);
    ctJob->setHeaderHidden(true);
    ctJob->setRootIsDecorated(false);
    ctJob->setFixedWidth(160);
    QFont bold = ctJob->font();
    bold.setBold(true);
    ctJob->setFont(bold);
    // ctJobChange picks the page by comparing these texts, so a changed caption must be changed
    // there too.
    for (const char* node : {"Specify Run", "Manage Extraction"}) {
        new QTreeWidgetItem(ctJob, {node});
    }
    pcJob = new QStackedWidget(this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ctJob);
    layout->addWidget(pcJob, 1);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QMenu* file = bar->addMenu("File");
    connect(file->addAction("Save Current Data"), &QAction::triggered, this, &AermapWindow::savedataClick);
    connect(file->addAction("Retrieve Saved Data"), &QAction::triggered, this, &AermapWindow::retrievedataClick);
    connect(file->addAction("Clear Data"), &QAction::triggered, this, &AermapWindow::cleardataClick);
    connect(ctJob, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { ctJobChange(node); });
}

QString AermapWindow::projectDir() const
{
    // Read anew on each call, so a change of project in the main window is followed. main is held
    // by reference and must outlive this window.
    return main.projectDir;
}

QString AermapWindow::programDir() const
{
    return modelProgramFolder(main);
}

QString AermapWindow::currentRunId() const
{
    return main.currentRunId;
}

QSqlRecord AermapWindow::currentRun() const
{
    return runbase.currentRun();
}

void AermapWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void AermapWindow::FormShow()
{
    const bool firstShowing = !pagesCreated;
    if (firstShowing) {
        mapjob = new AermapJobPage(*this, pcJob);
        msubmitfrm = new AermapSubmitPage(*this, pcJob);
        pcJob->addWidget(mapjob);
        pcJob->addWidget(msubmitfrm);
        refuseControlCharacters(pcJob);
        pagesCreated = true;
    }
    // The window outlives a change of run base: each showing works in the open project's folder.
    selectDir = projectDir() + "/mrecs";
    // Succeeds as well when the folder is already there; it comes before the file list is pointed
    // at it.
    QDir().mkpath(selectDir);
    msubmitfrm->showJobFolder();
    // Selecting the first node triggers ctJobChange, which ignores the call unless pagesCreated is
    // already set. Later showings leave the selection alone, so the window comes back on the page
    // last used.
    if (firstShowing) {
        ctJob->setCurrentItem(ctJob->topLevelItem(0));
    }
}

void AermapWindow::ctJobChange(QTreeWidgetItem* node)
{
    // Qt passes a null node when the tree has no current item any more.
    if (!node || !pagesCreated) {
        return;
    }
    QWidget* page = node->text(0) == "Specify Run" ? static_cast<QWidget*>(mapjob)
        : node->text(0) == "Manage Extraction"      ? static_cast<QWidget*>(msubmitfrm)
                                                    : nullptr;
    if (!page) {
        return;
    }
    // A text a field refused is no part of the job.
    revertRefusedTexts(pcJob);
    // Storing must come first, or loading would overwrite what was just typed. This is also how
    // the submission page gets the current fields, as it works on job alone.
    StoreJobForms();
    LoadJobForms();
    pcJob->setCurrentWidget(page);
}

void AermapWindow::LoadJobForms()
{
    if (pagesCreated) {
        mapjob->loadFrom(job);
    }
}

void AermapWindow::StoreJobForms()
{
    if (pagesCreated) {
        mapjob->storeInto(job);
    }
}

void AermapWindow::savedataClick()
{
    saveJob();
}

bool AermapWindow::saveJob()
{
    StoreJobForms();
    if (job.mjobid.runfile.isEmpty()) {
        prompter().message("No data to save. Run file name must be specified.");
        return false;
    }
    if (const QString error = saveMapJobFile(job, projectDir()); !error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
        return false;
    }
    // Reached only after the file was written, so a job whose save failed still counts as unsaved.
    keptJob = job;
    return true;
}

// Stores the fields before copying, as hasUnsavedJob does before comparing. Both sides have then
// passed through the same fields, and a value the page merely writes differently does not look
// like an edit.
void AermapWindow::markKept()
{
    StoreJobForms();
    keptJob = job;
}

bool AermapWindow::hasUnsavedJob()
{
    StoreJobForms();
    // An empty job never counts as unsaved, even when the kept one held data.
    return !isEmptyMapJob(job) && !(job == keptJob);
}

bool AermapWindow::nameRunFile()
{
    // The run's own name is proposed ("runs\site.inp" -> "site").
    const QString runFile = currentRun().value("RUNFILE").toString().trimmed().replace('\\', '/');
    const std::optional<QString> typed = prompter().input(
        "Save the current Data", "The job has no run file name yet. Name it to save the job (mrecs/<name>.sav):",
        QFileInfo(runFile).completeBaseName());
    // Cancel and a name of blanks alone both count as no name given.
    if (!typed || typed->trimmed().isEmpty() || !pagesCreated) {
        return false;
    }
    // setText does not emit editingFinished, so the exit handler is called by hand to turn a bare
    // name into the standard one: "site" becomes "mrecs/site.inp". The record receives it at the
    // next StoreJobForms, which saveJob calls.
    mapjob->edrunfile->setText(typed->trimmed());
    mapjob->edrunfileExit();
    return true;
}

void AermapWindow::retrievedataClick()
{
    if (hasUnsavedJob() && !settleCurrentJob()) {
        return;
    }
    const std::optional<QString> chosen = chooseSavedJobFile(projectDir() + "/mrecs/");
    if (!chosen) {
        return;
    }
    // On an error the fields are not reloaded and keptJob stays as it was.
    if (const QString error = retrieveMapJobFile(*chosen, job); !error.isEmpty()) {
        prompter().message("Error retrieving data " + error, Prompter::Icon::Error);
        return;
    }
    // Must precede markKept, which stores the fields into job: with the old texts still shown it
    // would overwrite the job just retrieved.
    LoadJobForms();
    markKept();
}

void AermapWindow::cleardataClick()
{
    if (hasUnsavedJob() && !settleCurrentJob()) {
        return;
    }
    job.ClearJob();
    LoadJobForms();
    markKept();
}

bool AermapWindow::settleCurrentJob()
{
    const Prompter::Answer answer = prompter().ask("Save the current Data?", Prompter::Buttons::YesNoCancel);
    if (answer != Prompter::Answer::Yes) {
        // No lets the job go without saving; Cancel gives false, and the caller stops.
        return answer == Prompter::Answer::No;
    }
    // The tests below run from left to right and stop early: an empty job may go at once, a named
    // one is saved directly, and one without a name is named first. A false from nameRunFile skips
    // the save and keeps the job.
    StoreJobForms();
    // What was typed is kept in a job file; a job holding nothing has nothing to keep.
    return isEmptyMapJob(job) || ((!job.mjobid.runfile.isEmpty() || nameRunFile()) && saveJob());
}

// QDialog's accept, reject and the close button all end up here, so each way of closing asks
// first, even for an unchanged job. When the answer keeps the job, the base class is not called
// and the window stays open.
void AermapWindow::done(int result)
{
    if (settleCurrentJob()) {
        QDialog::done(result);
    }
}
