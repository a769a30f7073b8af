#include "onsiteformatdialog.h"

#include "aermetjob.h"
#include "common/gridtable.h"
#include "common/prompter.h"
#include "onsiteformatdialog_core.h"
#include "projectdb/checkedcelldelegate.h"

#include <QPushButton>
#include <QTableWidget>

OnsiteFormatDialog::OnsiteFormatDialog(AermetJob& job, const QString& projectDir, QWidget* owner)
    : QDialog(owner)
    , job(job)
    , projectDir(projectDir)
{
    setWindowTitle("Onsite Format Specification");
    resize(660, 520);
    alist = newGridTable(this);
    showGrid(*alist, formatGrid(job, projectDir), 1, {47, 335, 235});
    checkCells(
        alist, ruledColumns({formatColumnKey(0), formatColumnKey(1), formatColumnKey(2)}),
        [this](const QModelIndex& index) {
            return jobPlace(this->job) + ", " + formatCellName(gridOf(*alist), index.row(), index.column());
        },
        [](const QModelIndex& index, const QString& text) { return formatCellRefusal(index.column(), text); });
    bsave = new QPushButton("Save", this);
    bcancel = new QPushButton("Cancel", this);
    layOutGridDialog(*this, *alist, {bsave, bcancel});
    connect(bsave, &QPushButton::clicked, this, &OnsiteFormatDialog::bsaveClick);
    connect(bcancel, &QPushButton::clicked, this, &OnsiteFormatDialog::bcancelClick);
}

void OnsiteFormatDialog::bsaveClick()
{
    const StringGrid grid = gridOf(*alist);
    if (const QString problem = formatGridProblem(job, grid); !problem.isEmpty()) {
        prompter().message(problem, Prompter::Icon::Error);
        return;
    }
    storeFormats(job, grid);
    const WriteResult written = saveGridCsv(formatFilePath(job, projectDir), grid);
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return;
    }
    accept();
}

void OnsiteFormatDialog::bcancelClick()
{
    reject();
}
