#include "aermap.h"

#include "Mapcont.h"
#include "Mapsubmit.h"
#include "common/fieldguard.h"
#include "common/prompter.h"
#include "appstate/workingstate.h"
#include "mapjobfile.h"
#include "met/metjobfile.h"
#include "projectdb/cobase.h"
#include "runs/modelprograms.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTreeWidget>

Tmapproc::Tmapproc(QWidget* owner, const WorkingState& main, TRunbase& runbase)
    : QDialog(owner)
    , runbase(runbase)
    , main(main)
{
    setWindowTitle("Aermap");
    resize(734, 512);
    ctJob = new QTreeWidget(this);
    ctJob->setHeaderHidden(true);
    ctJob->setRootIsDecorated(false);
    ctJob->setFixedWidth(160);
    QFont bold = ctJob->font();
    bold.setBold(true);
    ctJob->setFont(bold);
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
    connect(file->addAction("Save Current Data"), &QAction::triggered, this, &Tmapproc::savedataClick);
    connect(file->addAction("Retrieve Saved Data"), &QAction::triggered, this, &Tmapproc::retrievedataClick);
    connect(file->addAction("Clear Data"), &QAction::triggered, this, &Tmapproc::cleardataClick);
    connect(ctJob, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { ctJobChange(node); });
}

QString Tmapproc::projectDir() const
{
    return main.projectDir;
}

QString Tmapproc::programDir() const
{
    return modelProgramFolder(main);
}

QString Tmapproc::currentRunId() const
{
    return main.currentRunId;
}

QSqlRecord Tmapproc::currentRun() const
{
    return runbase.currentRun();
}

void Tmapproc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tmapproc::FormShow()
{
    const bool firstShowing = !pagesCreated;
    if (firstShowing) {
        mapjob = new Tmapjob(*this, pcJob);
        msubmitfrm = new Tmsubmitfrm(*this, pcJob);
        pcJob->addWidget(mapjob);
        pcJob->addWidget(msubmitfrm);
        refuseControlCharacters(pcJob);
        pagesCreated = true;
    }
    // The window outlives a change of run base: each showing works in the open project's folder.
    selectDir = projectDir() + "/mrecs";
    QDir().mkpath(selectDir);
    msubmitfrm->showJobFolder();
    if (firstShowing) {
        ctJob->setCurrentItem(ctJob->topLevelItem(0));
    }
}

void Tmapproc::ctJobChange(QTreeWidgetItem* node)
{
    if (!node || !pagesCreated) {
        return;
    }
    QWidget* page = node->text(0) == "Specify Run" ? static_cast<QWidget*>(mapjob)
        : node->text(0) == "Manage Extraction"      ? static_cast<QWidget*>(msubmitfrm)
                                                    : nullptr;
    if (!page) {
        return;
    }
    StoreJobForms();
    LoadJobForms();
    pcJob->setCurrentWidget(page);
}

void Tmapproc::LoadJobForms()
{
    if (pagesCreated) {
        mapjob->loadFrom(job);
    }
}

void Tmapproc::StoreJobForms()
{
    if (pagesCreated) {
        mapjob->storeInto(job);
    }
}

void Tmapproc::savedataClick()
{
    StoreJobForms();
    if (job.mjobid.runfile.isEmpty()) {
        prompter().message("No data to save. Run file name must be specified.");
        return;
    }
    if (const QString error = saveMapJobFile(job, projectDir()); !error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
    }
}

void Tmapproc::retrievedataClick()
{
    const std::optional<QString> chosen = chooseSavedJobFile(projectDir() + "/mrecs/");
    if (!chosen) {
        return;
    }
    if (const QString error = retrieveMapJobFile(*chosen, job); !error.isEmpty()) {
        prompter().message("Error retrieving data " + error, Prompter::Icon::Error);
        return;
    }
    LoadJobForms();
}

void Tmapproc::cleardataClick()
{
    job.ClearJob();
    LoadJobForms();
}

void Tmapproc::done(int result)
{
    if (prompter().confirm("Save the current Data?")) {
        savedataClick();
    }
    QDialog::done(result);
}
