/*
 * Lets the user pick an AERMET job, either from the list of jobs in the job folder or by browsing
 * to an input file. A browsed file is first copied into the job folder, with its stage partner and
 * data files where they apply, so both ways end in openJob with files of that folder. openJob
 * reads them into the caller's job and accepts only on success, leaving the chosen entry in the
 * dialog's fields.
 */
#include "aermetinputchooser.h"

#include "aermetinputreader.h"
#include "aermetjob.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "meteorologypage_core.h"
#include "projectdb/gridcursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

AermetInputChooser::AermetInputChooser(AermetJob& job, const QString& folder, QWidget* owner)
    : QDialog(owner)
    , folder(folder)
    , sourceFolder(folder)
    , job(job)
{
    setWindowTitle("input file selection");
    resize(622, 411);
    alist = new QTableWidget(this);
    alist->setColumnCount(3);
    alist->setHorizontalHeaderLabels({"Run File", "Model", "Location"});
    alist->verticalHeader()->hide();
    alist->setSelectionBehavior(QAbstractItemView::SelectRows);
    alist->setSelectionMode(QAbstractItemView::SingleSelection);
    alist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    alist->setColumnWidth(0, 312);
    alist->setColumnWidth(1, 140);
    alist->setColumnWidth(2, 136);
    new GridCursor(alist); // Select takes the job highlighted
    bbrowse = new QPushButton("Browse ...", this);
    bcancel = new QPushButton("Cancel", this);
    bsave = new QPushButton("Select", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbrowse);
    buttons->addStretch();
    buttons->addWidget(bcancel);
    buttons->addWidget(bsave);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(alist);
    layout->addLayout(buttons);
    connect(bsave, &QPushButton::clicked, this, &AermetInputChooser::bsaveClick);
    connect(bcancel, &QPushButton::clicked, this, &AermetInputChooser::bcancelClick);
    connect(bbrowse, &QPushButton::clicked, this, &AermetInputChooser::bbrowseClick);
    FormCreate();
}

void AermetInputChooser::FormCreate()
{
    // Table row and index in jobs are the same number, which bsaveClick relies on; sorting the
    // table alone would open the wrong job.
    jobs = metJobsIn(folder);
    alist->setRowCount(int(jobs.size()));
    for (int row = 0; row < jobs.size(); ++row) {
        const QString cells[] = {jobs[row].shownFiles(), jobs[row].model, jobs[row].location};
        for (int column = 0; column < 3; ++column) {
            alist->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
}

void AermetInputChooser::bsaveClick()
{
    const int row = alist->currentRow();
    // Select without a highlighted row closes the dialog as Cancel does.
    if (row < 0 || row >= jobs.size()) {
        reject();
        return;
    }
    openJob(jobs[row]);
}

void AermetInputChooser::bbrowseClick()
{
    const std::optional<QString> chosen =
        prompter().chooseExistingFile("Open an AERMET input file", folder, metControlFileFilter(), "inp");
    if (!chosen) {
        return;
    }
    // Checked before anything is copied, so a wrong pick leaves the job folder unchanged.
    if (!metControlFileAt(*chosen)) {
        prompter().message(*chosen + " holds no AERMET statements.");
        return;
    }
    // An empty result needs no message here: bringIn has already asked the user or reported the
    // failure.
    if (const std::optional<MetJobEntry> brought = bringInJob(*chosen)) {
        sourceFolder = QFileInfo(*chosen).absolutePath();
        openJob(*brought);
    }
}

std::optional<MetJobEntry> AermetInputChooser::bringInJob(const QString& path)
{
    QStringList paths{path};
    // A partner joins only when the user agrees. The extraction stage goes first in either case:
    // choosing the later stage with an extraction partner gives partner, path. The first file then
    // becomes the run file.
    if (const std::optional<MetStagePartner> partner = stagePartnerOf(path);
        partner && prompter().confirm(stagePartnerQuestion(path, *partner))) {
        paths = partner->role == MetStageRole::Extraction ? QStringList{partner->path, path}
                                                          : QStringList{path, partner->path};
    }
    MetJobEntry brought;
    for (const QString& input : paths) {
        const std::optional<QString> inFolder = bringIn(input, QFileInfo(input).fileName());
        if (!inFolder) {
            return std::nullopt;
        }
        // The name comes from the path bringIn returns, as that can differ from the chosen file's
        // own spelling.
        brought.inputFiles << QFileInfo(*inFolder).fileName();
        // A file of others names its data beside it: they come along, so it runs as it is.
        const bool isOthers = metControlFileAt(input) && metControlFileAt(input)->model.isEmpty();
        for (const QString& data : isOthers ? relativeDataFiles(input) : QStringList()) {
            // Data names are resolved against the input file's folder, not the job folder. A name
            // with a subfolder keeps it in the copy, and a data file that does not exist is passed
            // over rather than stopping the job.
            const QString source = QFileInfo(input).dir().filePath(data);
            if (QFileInfo(source).isFile() && !bringIn(source, data)) {
                return std::nullopt;
            }
        }
    }
    brought.runFile = brought.inputFiles.first();
    // Model and location are read from the copy in the job folder; without a header both stay
    // empty.
    const std::optional<MetControlFile> header = metControlFileAt(QDir(folder).filePath(brought.runFile));
    brought.model = header ? header->model : QString();
    brought.location = header ? header->location : QString();
    return brought;
}

std::optional<QString> AermetInputChooser::bringIn(const QString& path, const QString& name)
{
    const QString target = QDir(folder).filePath(name);
    if (QFileInfo(path) == QFileInfo(target)) {
        return path;
    }
    const MetFileCopy copy{path, findFileIgnoringCase(target)};
    QFile existing(copy.to);
    QFile chosen(path);
    // The question comes up only when both files open and their bytes differ. With no existing
    // file, or an identical one, the copy goes ahead unasked.
    if (existing.open(QIODevice::ReadOnly) && chosen.open(QIODevice::ReadOnly) && existing.readAll() != chosen.readAll()
        && !prompter().confirmDestructive("The job folder holds another " + QFileInfo(copy.to).fileName()
                                          + " already. Replace it with " + path
                                          + "?\nYes copies it over; No keeps the job folder's file and opens nothing.")) {
        return std::nullopt;
    }
    // A data name such as data/site.dat needs its subfolder in place before the copy can succeed.
    QDir().mkpath(QFileInfo(copy.to).path());
    if (!copyMetFile(copy)) {
        prompter().message("Could not copy " + path + " to " + copy.to, Prompter::Icon::Error);
        return std::nullopt;
    }
    return copy.to;
}

void AermetInputChooser::openJob(const MetJobEntry& chosen)
{
    // On failure the dialog stays open and entry and the run fields keep their values, so another
    // job can be chosen.
    const MetReadResult read = readJobInputs(job, folder, chosen.inputFiles);
    if (!read.ok) {
        if (!read.message.isEmpty()) {
            prompter().message(read.message);
        }
        prompter().message("Input Read was not successful!");
        return;
    }
    entry = chosen;
    runFile = chosen.runFile;
    runModel = chosen.model;
    runLocation = chosen.location;
    // The read has succeeded at this point; the notice tells what was left out and does not stop
    // the job from opening.
    if (!read.ignored.isEmpty()) {
        prompter().message("These statements have no place in the job and are not written back if the job "
                           "is changed on the pages:\n"
                           + read.ignored.join('\n'));
    }
    accept();
}

void AermetInputChooser::bcancelClick()
{
    reject();
}
