/*
 * Shows the variables of one audit kind in an editable grid and, on Save, puts the choices into
 * the job and into a CSV file. The window title selects the kind, so the opener has to set it
 * after construction and before the first show, which fills the grid. Save keeps a fixed order:
 * check the cells, change the job's lists, write the file, close.
 */
#include "aermetauditdialog.h"

#include "aermetauditdialog_core.h"
#include "aermetjob.h"
#include "common/prompter.h"
#include "common/gridtable.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/fieldrules.h"

#include <QPushButton>
#include <QTableWidget>

AermetAuditDialog::AermetAuditDialog(AermetJob& job, const QString& projectDir, QWidget* owner)
    : QDialog(owner)
    , job(job)
    , projectDir(projectDir)
{
    // This title matches no audit kind, so the dialog works on None until the opener sets another.
    setWindowTitle("audit variables");
    resize(900, 560);
    alist = newGridTable(this);
    bsave = new QPushButton("Save", this);
    bcancel = new QPushButton("Cancel", this);
    layOutGridDialog(*this, *alist, {bsave, bcancel});
    checkCells(
        alist,
        [](const QModelIndex& index) {
            const QString key = auditColumnKey(index.column());
            return key.isEmpty() ? std::nullopt : std::optional(fieldRule(key));
        },
        [this](const QModelIndex& index) {
            return jobPlace(this->job) + ", "
                + auditCellName(auditKindOf(windowTitle()), gridOf(*alist), index.row(), index.column());
        },
        [](const QModelIndex& index, const QString& text) { return auditCellRefusal(index.column(), text); });
    connect(bsave, &QPushButton::clicked, this, &AermetAuditDialog::bsaveClick);
    connect(bcancel, &QPushButton::clicked, this, &AermetAuditDialog::bcancelClick);
}

void AermetAuditDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Filling on the first show alone keeps the user's edits when the dialog is hidden and shown
    // again.
    if (!isFilled) {
        FormActivate();
    }
}

void AermetAuditDialog::FormActivate()
{
    isFilled = true;
    showGrid(*alist, auditGrid(job, projectDir, auditKindOf(windowTitle())), 1);
    alist->resizeColumnsToContents();
}

void AermetAuditDialog::bsaveClick()
{
    const AuditKind kind = auditKindOf(windowTitle());
    if (kind == AuditKind::None) {
        accept();
        return;
    }
    const StringGrid grid = gridOf(*alist);
    // The check comes before storeAuditChoices, so a refused cell leaves the job untouched and the
    // dialog open for correction.
    if (const QString problem = auditGridProblem(job, kind, grid); !problem.isEmpty()) {
        prompter().message(problem, Prompter::Icon::Error);
        return;
    }
    const QStringList notices = storeAuditChoices(job, kind, grid);
    if (!notices.isEmpty()) {
        prompter().message(notices.join('\n'), Prompter::Icon::Warning);
    }
    // The lists are already stored here. After a failed write the dialog stays open, and saving
    // again neither doubles a name nor adds a second range entry.
    const WriteResult written = saveGridCsv(auditFilePath(job, projectDir, kind), grid);
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return;
    }
    accept();
}

void AermetAuditDialog::bcancelClick()
{
    reject();
}
