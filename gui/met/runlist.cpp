#include "runlist.h"

#include "Minputread.h"
#include "aermet_core.h"
#include "common/prompter.h"
#include "runlist_core.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

Trunlist::Trunlist(AermetJob& job, const QString& folder, QWidget* owner)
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
    bcancel = new QPushButton("Cancel", this);
    bsave = new QPushButton("Select", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bcancel);
    buttons->addWidget(bsave);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(alist);
    layout->addLayout(buttons);
    connect(bsave, &QPushButton::clicked, this, &Trunlist::bsaveClick);
    connect(bcancel, &QPushButton::clicked, this, &Trunlist::bcancelClick);
    FormCreate();
}

void Trunlist::FormCreate()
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

QString Trunlist::cellText(int row, int column) const
{
    const QTableWidgetItem* item = row >= 0 ? alist->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

void Trunlist::bsaveClick()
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
    QStringList ignored;
    for (const int row : rows) {
        const MetReadResult read = ReadMetInput(job, cellText(row, 0), folder, cellText(row, 1));
        if (!read.ok) {
            if (!read.message.isEmpty()) {
                prompter().message(read.message);
            }
            prompter().message("Input Read was not successful!");
            return;
        }
        for (const QString& line : read.ignored) {
            ignored << cellText(row, 0) + ", " + line;
        }
    }
    runFile = cellText(rows.first(), 0);
    runModel = cellText(rows.first(), 1).isEmpty() ? kPublicAermetVersion : cellText(rows.first(), 1);
    runLocation = cellText(rows.first(), 2);
    job.jobid = {runFile, runModel, runLocation};
    if (!ignored.isEmpty()) {
        prompter().message("These statements have no place in the job and are not written back:\n"
                           + ignored.join('\n'));
    }
    accept();
}

void Trunlist::bcancelClick()
{
    reject();
}
