#include "aermetinputchooser.h"

#include "aermetinputreader.h"
#include "aermetjob.h"
#include "common/prompter.h"
#include "meteorologypage_core.h"
#include "aermetinputchooser_core.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

AermetInputChooser::AermetInputChooser(AermetJob& job, const QString& folder, QWidget* owner)
    : QDialog(owner)
    , folder(folder)
    , job(job)
{
    setWindowTitle("input file selection");
    resize(622, 411);
    alist = new QTableWidget(this);
    alist->setColumnCount(3);
    alist->setHorizontalHeaderLabels({"Run File", "Model", "Location"});
    alist->verticalHeader()->hide();
    alist->setSelectionBehavior(QAbstractItemView::SelectRows);
    alist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    alist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    alist->setColumnWidth(0, 312);
    alist->setColumnWidth(1, 140);
    alist->setColumnWidth(2, 136);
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
    int fileCount = 0;
    const QVector<MetControlFile> files = metControlFiles(folder, fileCount);
    // One row per "*.inp" file; those that are no AERMET input files leave rows empty at
    // the bottom.
    alist->setRowCount(fileCount);
    for (int row = 0; row < files.size(); ++row) {
        const QString cells[] = {files[row].runFile, files[row].model, files[row].location};
        for (int column = 0; column < 3; ++column) {
            alist->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
}

QString AermetInputChooser::cellText(int row, int column) const
{
    const QTableWidgetItem* item = row >= 0 ? alist->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

void AermetInputChooser::bsaveClick()
{
    QList<int> rows;
    for (const QModelIndex& index : alist->selectionModel()->selectedRows()) {
        if (!cellText(index.row(), 0).isEmpty()) {
            rows << index.row();
        }
    }
    if (rows.isEmpty() && !cellText(alist->currentRow(), 0).isEmpty()) {
        rows << alist->currentRow();
    }
    if (rows.isEmpty()) {
        reject();
        return;
    }
    std::sort(rows.begin(), rows.end());
    QStringList paths;
    for (const int row : rows) {
        paths << QDir(folder).filePath(cellText(row, 0));
    }
    openFiles(paths);
}

void AermetInputChooser::bbrowseClick()
{
    const std::optional<QString> chosen =
        prompter().chooseExistingFile("Open an AERMET input file", folder, metControlFileFilter(), "inp");
    if (!chosen) {
        return;
    }
    if (!metControlFileAt(*chosen)) {
        prompter().message(*chosen + " holds no AERMET statements.");
        return;
    }
    openFiles({*chosen});
}

bool AermetInputChooser::bringIn(const QString& path)
{
    const QFileInfo source(path);
    if (source.dir() == QDir(folder)) {
        return true;
    }
    const MetFileCopy copy{path, QDir(folder).filePath(source.fileName())};
    QFile target(copy.to);
    QFile chosen(path);
    if (target.open(QIODevice::ReadOnly) && chosen.open(QIODevice::ReadOnly) && target.readAll() != chosen.readAll()
        && !prompter().confirmDestructive("The job folder holds another " + source.fileName()
                                          + " already. Replace it with " + path + "?")) {
        return false;
    }
    if (!copyMetFile(copy)) {
        prompter().message("Could not copy " + path + " to " + copy.to, Prompter::Icon::Error);
        return false;
    }
    return true;
}

void AermetInputChooser::openFiles(QStringList paths)
{
    const QString chosen = paths.first();
    if (paths.size() == 1) {
        const std::optional<MetStagePartner> partner = stagePartnerOf(chosen);
        if (partner && prompter().confirm(stagePartnerQuestion(chosen, *partner))) {
            paths = partner->role == MetStageRole::Extraction ? QStringList{partner->path, chosen}
                                                              : QStringList{chosen, partner->path};
        }
    }
    for (const QString& path : paths) {
        if (!bringIn(path)) {
            return;
        }
    }
    const std::optional<MetControlFile> header = metControlFileAt(chosen);
    QStringList ignored;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        const std::optional<MetControlFile> file = metControlFileAt(path);
        const MetReadResult read = ReadMetInput(job, name, folder, file ? file->model : QString());
        if (!read.ok) {
            if (!read.message.isEmpty()) {
                prompter().message(read.message);
            }
            prompter().message("Input Read was not successful!");
            return;
        }
        for (const QString& line : read.ignored) {
            ignored << name + ", " + line;
        }
    }
    // AERMET runs in the project folder: data named beside a job from elsewhere stay found.
    anchorDataFiles(job, QFileInfo(chosen).absolutePath(), QFileInfo(folder).absolutePath());
    runFile = QFileInfo(chosen).fileName();
    runModel = header && !header->model.isEmpty() ? header->model : kPublicAermetVersion;
    runLocation = header ? header->location : QString();
    job.jobid = {runFile, runModel, runLocation};
    if (!ignored.isEmpty()) {
        prompter().message("These statements have no place in the job and are not written back:\n"
                           + ignored.join('\n'));
    }
    accept();
}

void AermetInputChooser::bcancelClick()
{
    reject();
}
