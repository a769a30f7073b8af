#include "runlist.h"

#include "Minputread.h"
#include "aermet_core.h"
#include "common/prompter.h"
#include "runlist_core.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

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
    alist->setSelectionMode(QAbstractItemView::SingleSelection);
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

void Trunlist::bsaveClick()
{
    const int row = alist->currentRow();
    const auto cellText = [&](int column) {
        const QTableWidgetItem* item = row >= 0 ? alist->item(row, column) : nullptr;
        return item ? item->text() : QString();
    };
    if (cellText(0).isEmpty()) {
        reject();
        return;
    }
    runFile = cellText(0);
    runModel = cellText(1);
    runLocation = cellText(2);
    const MetReadResult read = ReadMetInput(job, runFile, folder, runModel);
    if (!read.ok) {
        if (!read.message.isEmpty()) {
            prompter().message(read.message);
        }
        prompter().message("Input Read was not successful!");
        return;
    }
    job.jobid = {runFile, runModel, runLocation};
    accept();
}

void Trunlist::bcancelClick()
{
    reject();
}
