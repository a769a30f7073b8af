/*
 * Runs the grid dialog around the table functions of the core: it fills the grid on first show,
 * checks cells as they are edited, and saves to the job and then to the file. The window title
 * decides which table is edited and is looked up anew in each step, so it must be set before the
 * dialog is shown and stay unchanged while it is open.
 */
#include "onsitedefinitiondialog.h"

#include "aermetjob.h"
#include "common/prompter.h"
#include "common/typedentry.h"
#include "common/unsavededits.h"
#include "onsitedefinitiondialog_core.h"
#include "common/gridtable.h"
#include "keywordvalue.h"
#include "projectdb/fieldrules.h"
#include "projectdb/checkedcelldelegate.h"

#include <QPushButton>
#include <QTableWidget>

OnsiteDefinitionDialog::OnsiteDefinitionDialog(AermetJob& job, const QString& projectDir, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , job(job)
    , projectDir(projectDir)
{
    setWindowTitle("Data Entry");
    resize(560, 480);
    datagrid = newGridTable(this);
    bsave = new QPushButton("Save", this);
    bsave->setToolTip("Save the entries to a file");
    bclear = new QPushButton("Clear", this);
    bclear->setToolTip("Clear out the table entries");
    layOutGridDialog(*this, *datagrid, {bsave, bclear});
    // The table is the one the caption names, set once the dialog is made.
    checkCells(
        datagrid,
        [this](const QModelIndex& index) {
            const QString key = definitionColumnKey(definitionTableOf(windowTitle()), index.column());
            // A column without a key, such as one that numbers the rows, has no field rule.
            return key.isEmpty() ? std::nullopt : std::optional(fieldRule(key));
        },
        [this](const QModelIndex& index) {
            // The constructor's parameter job hides the member and is not captured, so the member
            // has to be named through this.
            return jobPlace(this->job) + ", "
                + definitionCellName(definitionTableOf(windowTitle()), gridOf(*datagrid), index.row(), index.column());
        },
        [this](const QModelIndex& index, const QString& text) {
            return keywordFormRefusal(definitionColumnKey(definitionTableOf(windowTitle()), index.column()), text);
        });
    connect(bsave, &QPushButton::clicked, this, &OnsiteDefinitionDialog::bsaveClick);
    connect(bclear, &QPushButton::clicked, this, &OnsiteDefinitionDialog::bclearClick);
}

void OnsiteDefinitionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown again after being hidden; a second fill would overwrite what the user
    // has typed.
    if (!isFilled) {
        FormShow();
    }
}

void OnsiteDefinitionDialog::FormShow()
{
    // Set before anything can fail, so a fill that ends in an error message is not tried again at
    // the next show.
    isFilled = true;
    const DefinitionTable table = definitionTableOf(windowTitle());
    if (table == DefinitionTable::None) {
        return;
    }
    const DefinitionGrid shown = definitionGrid(job, projectDir, table);
    if (!shown.error.isEmpty()) {
        prompter().message(shown.error, Prompter::Icon::Error);
        return;
    }
    showGrid(*datagrid, shown.grid, shown.fixedColumns, shown.columnWidths);
    // Read back from the table rather than taken from shown.grid, so that reject compares two
    // grids produced in the same way.
    shownGrid = gridOf(*datagrid);
}

void OnsiteDefinitionDialog::bsaveClick()
{
    if (saveTable()) {
        accept();
    }
}

bool OnsiteDefinitionDialog::saveTable()
{
    const DefinitionTable table = definitionTableOf(windowTitle());
    if (table == DefinitionTable::None) {
        return true;
    }
    const StringGrid grid = gridOf(*datagrid);
    const QString error = storeDefinition(job, table, grid);
    // The job is updated first and the file is written only if the job took the grid. If the write
    // fails, the dialog stays open and the job already holds the new values.
    const WriteResult written =
        error.isEmpty() ? saveGridCsv(definitionFilePath(job, projectDir, table), grid) : WriteResult{false, error};
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return false;
    }
    return true;
}

void OnsiteDefinitionDialog::reject()
{
    // Text in a cell editor that is still open is not yet in the grid, so it is asked about
    // separately.
    const bool isChanged = gridOf(*datagrid) != shownGrid || isTypingNewValue(*datagrid);
    const QString place = jobPlace(job) + ", " + windowTitle();
    // No command has taken what is being typed: the question's Yes takes it first.
    const auto save = [this] { return commitTypedTexts(this) && saveTable(); };
    if (!isChanged || settleUnsavedEdits(place, save)) {
        // The dialog ends as rejected even when the question led to a save, so that result does
        // not mean the job is unchanged.
        QDialog::reject();
    }
}

void OnsiteDefinitionDialog::bclearClick()
{
    if (!prompter().confirmDestructive("Do you want to permanently delete all entries?")) {
        return;
    }
    StringGrid grid = gridOf(*datagrid);
    // Works on a copy of the grid, so the table's cells are updated from it below. For a sector
    // table this also empties the job's directions at once, without waiting for Save.
    clearDefinition(job, definitionTableOf(windowTitle()), grid);
    for (int r = 1; r < grid.size(); ++r) {
        for (int c = 1; c < grid[r].size(); ++c) {
            if (QTableWidgetItem* item = datagrid->item(r, c)) {
                item->setText(grid[r][c]);
            }
        }
    }
}
