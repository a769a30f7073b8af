/*
 * Lets the user edit a list of source emissions in a two-column grid and write it back to the
 * project's sruns directory. Showing the dialog fills the grid from the emission file. Edits then
 * live only in the grid until Done or Save turns it into text lines, and both stop at the first
 * row that cannot be written. Done replaces the emission file, hands the writer the backup path
 * and closes the dialog, while Save writes to a chosen file and leaves it open. Revert reads the
 * backup path that Done passes along.
 */
#include "analysisemissioneditor.h"

#include "common/fieldguard.h"
#include "common/gridtable.h"
#include "common/prompter.h"
#include "common/textfilewriter.h"
#include "analysisemissioneditor_core.h"
#include "projectdb/checkedcelldelegate.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int kDesignedRows = 25;
constexpr int kColumnWidth = 150;
constexpr int kEmissionColumn = 1;

// A listed source's emission is never emptied (the analyser would read no rate for it); a
// row below the list's sources may stay empty.
QString emissionNeeded(const QModelIndex& index, const QString& typed)
{
    // Whether a row is listed is read from its source cell at the time of the check, so a row
    // counts as listed once a source has been typed into it.
    const bool isListed = !index.siblingAtColumn(0).data().toString().trimmed().isEmpty();
    return index.column() == kEmissionColumn && isListed ? valueNeededInCell(index, typed) : QString();
}

} // namespace

AnalysisEmissionEditor::AnalysisEmissionEditor(const QString& projectDir, QWidget* owner)
    : QDialog(owner)
    , projectDir(projectDir)
    , emissFile(QDir(projectDir).filePath("sruns/emiss.dat"))
    , backupFile(QDir(projectDir).filePath("sruns/emiss_bk.dat"))
{
    setWindowTitle("Source Emissions");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Sources = newGridTable(this);
    Sources->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bRevert = new QPushButton("Revert", this);
    bSave = new QPushButton("Save", this);
    bDone = new QPushButton("Done", this);
    layOutGridDialog(*this, *Sources, {bRevert, bSave, bDone});
    showGrid(*Sources, StringGrid(kDesignedRows, QStringList{QString(), QString()}), 1, {kColumnWidth, kColumnWidth});
    checkCells(Sources, ruledColumns({"", "analysis.EMISSION"}), gridTitle, emissionNeeded);
    connect(bRevert, &QPushButton::clicked, this, &AnalysisEmissionEditor::bRevertClick);
    connect(bSave, &QPushButton::clicked, this, &AnalysisEmissionEditor::bSaveClick);
    connect(bDone, &QPushButton::clicked, this, &AnalysisEmissionEditor::bDoneClick);
    resize(2 * kColumnWidth + 60, 480);
}

void AnalysisEmissionEditor::showEvent(QShowEvent* event)
{
    // Once per showing: reloading at every activation would drop edits not yet written.
    FormActivate();
    QDialog::showEvent(event);
}

// Replaces whatever the grid holds with the file's list, so edits not yet written are lost when
// the load succeeds.
void AnalysisEmissionEditor::FormActivate()
{
    loadFrom(emissFile);
}

void AnalysisEmissionEditor::loadFrom(const QString& path)
{
    const EmissionListLoad load = loadEmissionList(path);
    if (!load.message.isEmpty()) {
        // A failed load changes the heading row only. The rows already on screen are put back as
        // they were, so a Revert without a readable backup does not cost the user the current
        // edits.
        StringGrid headings = gridOf(*Sources);
        headings[0] = QStringList{"Source", "Emission"};
        showGrid(*Sources, headings, 1, {kColumnWidth, kColumnWidth});
        prompter().message(load.message);
        return;
    }
    showGrid(*Sources, load.grid, 1, {kColumnWidth, kColumnWidth});
}

std::optional<QStringList> AnalysisEmissionEditor::gridLines()
{
    EmissionListProblem problem;
    const std::optional<QStringList> lines = emissionListLines(gridOf(*Sources), problem);
    if (!lines) {
        // The cell is made current before the message appears, so the user returns to the entry
        // that has to be corrected.
        const QModelIndex cell = Sources->model()->index(problem.row, problem.column);
        Sources->setCurrentIndex(cell);
        prompter().message(fieldPlace(Sources, gridTitle(cell)) + ": " + problem.text, Prompter::Icon::Error);
    }
    return lines;
}

bool AnalysisEmissionEditor::writeTo(const QString& path, const QStringList& lines, const QString& backupPath)
{
    const WriteResult written = writeTextFile(path, lines, LineEnd::CrLf, backupPath);
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
    }
    return written.ok;
}

void AnalysisEmissionEditor::bDoneClick()
{
    // Done only replaces a list that already exists, and this is tested before the grid is, so a
    // missing file is reported ahead of a bad cell.
    if (!QFileInfo(emissFile).isFile()) {
        prompter().message("Cannot open file \"" + QDir::toNativeSeparators(emissFile) + "\". No such file.",
                           Prompter::Icon::Error);
        return;
    }
    // The dialog closes only when every row converts and the write succeeds; otherwise it stays
    // open with the edits intact.
    if (const std::optional<QStringList> lines = gridLines(); lines && writeTo(emissFile, *lines, backupFile)) {
        accept();
    }
}

void AnalysisEmissionEditor::bRevertClick()
{
    // Only the grid changes here: the emission file keeps its contents until Done writes the
    // reverted rows.
    loadFrom(backupFile);
}

void AnalysisEmissionEditor::bSaveClick()
{
    // What cannot be written is said before a file is asked for.
    const std::optional<QStringList> lines = gridLines();
    if (!lines) {
        return;
    }
    const auto chosen = prompter().chooseFile({Prompter::FileMode::Save, "Save the emissions to file",
                                               QDir(projectDir).filePath("sruns"), "Emission List Files (*.dat)",
                                               "dat"});
    if (!chosen) {
        prompter().message("No File Selected");
        return;
    }
    // An absolute choice is used as it stands, since filePath prepends the project directory to
    // relative names only. No backup path is given, and the dialog stays open whatever the
    // outcome.
    writeTo(QDir(projectDir).filePath(*chosen), *lines, {});
}
