/*
 * Moves the points of one receptor file between the file, the scratch table grids and an editable
 * grid, and exchanges them with the plant base. showPointEditor gives the dialog its caption and
 * file; the first show then reads the run's row, works out the file kind and loads the table.
 * Edits wait in the table model's cache, so a save checks values first, posts the cache to the
 * table next, and writes the file or the plant rows from the table last. Two values follow what
 * the cache holds: pendingPoints corrects the table's row count, and hasChanges decides whether
 * closing asks. Every way out empties the editor's rows of the table.
 */
#include "receptorpointeditor.h"

#include "appstate/runlock.h"
#include "buildings/receptorfile.h"
#include "common/modal.h"
#include "common/deletequestion.h"
#include "common/fieldguard.h"
#include "common/pagewidgets.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/typedentry.h"
#include "common/unsavededits.h"
#include "projectdb/textfields.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/runbase.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Column numbers in the model, which follow the order of the table's columns. kX to kF must stay
// next to each other in this order, because hasEveryShownValue turns them into the indexes 0 to 4.
enum Column { kGridId, kX, kY, kZ, kH, kF, kPtnum };

} // namespace

ReceptorPointEditor::ReceptorPointEditor(RunBase& runbase, const QString& projectDir, const QString& plantId,
                                         QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , projectDir(projectDir)
    , plantId(plantId)
{
    setWindowTitle("Boundary Points");
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    points = new QSqlTableModel(this, runbase.database());
    // Points added or changed stay in the grid until a Save: closing the editor in any way, or
    // destroying it open as the program's end does, leaves nothing of them in the run base.
    points->setEditStrategy(QSqlTableModel::OnManualSubmit);
    // Every row posted carries the editor's grid id.
    connect(points, &QSqlTableModel::beforeInsert, this,
            [this](QSqlRecord& row) { stampGridId(row); });
    // An update is stamped as well as an insert, since the plant base export picks its rows by
    // this grid id alone.
    connect(points, &QSqlTableModel::beforeUpdate, this,
            [this](int, QSqlRecord& row) { stampGridId(row); });
    // Text still in an open cell editor has not reached the model and does not raise this flag;
    // reject asks about that separately.
    connect(points, &QAbstractItemModel::dataChanged, this, [this] { hasChanges = true; });

    recgrd = new QTableView(this);
    checkCells(recgrd);
    recgrd->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    recgrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    recgrd->setSelectionMode(QAbstractItemView::SingleSelection);
    recgrd->installEventFilter(this);
    navRec = new RowNavigator(recgrd, {RowNavigator::Button::First, RowNavigator::Button::Prior,
                                      RowNavigator::Button::Next, RowNavigator::Button::Last,
                                      RowNavigator::Button::Insert, RowNavigator::Button::Delete,
                                      RowNavigator::Button::Edit, RowNavigator::Button::Post},
                             this);
    // The hook sees each button first. Where it returns false it has done the work itself and the
    // navigator's own action must not follow.
    navRec->beforeAction = [this](RowNavigator::Button button) { return navRecBeforeAction(button); };
    connect(navRec, &RowNavigator::clicked, this, &ReceptorPointEditor::recgrdExit);

    bload = menuButton("Load", this);
    LoadfromPlantBase1 = bload->menu()->addAction("Load from Plant Base", this,
                                                  &ReceptorPointEditor::LoadfromPlantBase1Click);
    LoadfromFile1 = bload->menu()->addAction("Load from File", this, &ReceptorPointEditor::LoadfromFile1Click);
    bSave = menuButton("Save", this);
    SavetoPlantBase1 = bSave->menu()->addAction("Save to Plant Base", this, &ReceptorPointEditor::SavetoPlantBase1Click);
    SavetoFile1 = bSave->menu()->addAction("Save to File", this, &ReceptorPointEditor::SavetoFile1Click);
    bcancel = new QPushButton("Cancel", this);
    connect(bcancel, &QPushButton::clicked, this, &ReceptorPointEditor::bcancelClick);
    TotalReceptors = new QLabel("Total Receptors ", this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bload);
    buttons->addWidget(bSave);
    buttons->addWidget(bcancel);
    buttons->addStretch();
    buttons->addWidget(TotalReceptors);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(recgrd);
    layout->addWidget(navRec);
    layout->addLayout(buttons);
    resize(560, 560);
}

void ReceptorPointEditor::stampGridId(QSqlRecord& row) const
{
    row.setValue("grid_id", kind.gridId);
    // The model writes only fields marked as generated. The grid id column is hidden and never
    // typed in, so without the mark the stamped value would be left out of the statement.
    row.setGenerated("grid_id", true);
}

void ReceptorPointEditor::setFile(const QString& path, const QString& fileKind)
{
    filePath = path;
    this->fileKind = fileKind;
}

bool ReceptorPointEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Opening a cell editor also takes the focus from the grid; that does no harm, as leaving the
    // grid only refreshes the total. The event is passed on in either case.
    if (watched == recgrd && event->type() == QEvent::FocusOut) {
        recgrdExit();
    }
    return QDialog::eventFilter(watched, event);
}

void ReceptorPointEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once per opening: getting the focus back from a message box must not reload the file.
    if (!isOpened) {
        // The flag is never set back, so one editor object serves one opening; showPointEditor
        // builds a new one each time.
        isOpened = true;
        FormActivate();
    }
}

void ReceptorPointEditor::FormActivate()
{
    const QSqlRecord run = runbase.currentRun();
    // Refusals name the editor by its caption, set by its opener, and the run.
    const QString runId = run.value("RUNID").toString().trimmed();
    // The run id is captured by value, because the function is kept and called later, when this
    // local string no longer exists.
    setFieldPlace(this, windowTitle(), [runId] { return runId.isEmpty() ? QString() : "run " + runId; });
    // Flagpoles asked for without a default height give each receptor its own.
    flagpoleOn = run.value("FLAGPOLE").toDouble() > 0 || run.value("FLAGPOLEON").toInt() != 0;
    const QString terrain = run.value("TERRHGTS").toString();
    elevationsOn = !IsEmptyOrNull(terrain) && terrain == "ELEV";
    // pointFileKind returns a fresh value with isFlatWithFlagpoles false, so the run's part is
    // added after it. Both must be settled before the load, which reads a line of three numbers as
    // x y f or x y z accordingly.
    kind = pointFileKind(fileKind);
    kind.isFlatWithFlagpoles = flagpoleOn && !elevationsOn && !kind.isBoundary;
    if (!filePath.isEmpty() && QFileInfo(nativePath(projectDir, filePath)).isFile()) {
        loadFile(nativePath(projectDir, filePath));
    } else {
        QString error;
        // Without a file to load, rows left in the scratch table would show up as this file's
        // points, so they are deleted first.
        if (!ClearGrids(runbase.database(), error)) {
            prompter().message(error, Prompter::Icon::Error);
        }
        showPoints();
    }
    showColumns();
}

void ReceptorPointEditor::showPoints()
{
    // setTable resets the model, dropping its filter, its sort order, its column titles and any
    // cached edits. The filter and sort therefore come after it, and showColumns sets the titles
    // again on each reload.
    points->setTable("grids");
    // A constant of the code: terrain processing's rows are not the editor's.
    points->setFilter("grid_id <> '" + kTerrainGridId + "'");
    points->setSort(kPtnum, Qt::AscendingOrder);
    if (!points->select()) {
        prompter().message("Could not activate DataSet", Prompter::Icon::Error);
    }
    // The table has just been read, so the count of added and deleted points starts again from
    // zero. hasChanges is cleared after the select, so nothing signalled during the reload can
    // leave it set.
    forgetPendingPoints();
    hasChanges = false;
    recgrd->setModel(points);
    showColumns();
    showTotal();
}

void ReceptorPointEditor::showColumns()
{
    // Before the first showPoints and after clearScratch the view has no model, and so no columns
    // to title or hide.
    if (recgrd->model() == nullptr) {
        return;
    }
    points->setHeaderData(kX, Qt::Horizontal, kind.xTitle);
    points->setHeaderData(kY, Qt::Horizontal, kind.yTitle);
    recgrd->setColumnHidden(kGridId, true);
    recgrd->setColumnHidden(kPtnum, true);
    // z and h belong to elevated terrain and f to flagpoles. A flat run with flagpoles shows x, y
    // and f; a boundary shows x and y whatever the run says, though its z is still saved.
    recgrd->setColumnHidden(kZ, kind.isBoundary || !elevationsOn);
    recgrd->setColumnHidden(kH, kind.isBoundary || !elevationsOn);
    recgrd->setColumnHidden(kF, kind.isBoundary || !flagpoleOn);
}

qint64 ReceptorPointEditor::heldPoints() const
{
    // Counted in the table because the model's row count covers only the rows fetched so far. With
    // 300 points stored, two added and one deleted the result is 300 + 1 = 301.
    return CountGridPoints(runbase.database()) + pendingPoints;
}

void ReceptorPointEditor::showTotal()
{
    TotalReceptors->setText(QString("Total Receptors = %1").arg(heldPoints()));
}

void ReceptorPointEditor::loadFile(const QString& path)
{
    QProgressDialog progress("Loading " + QFileInfo(path).fileName(), "Stop", 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    const GridFileLoad load = LoadGridFile(runbase.database(), path, kind, [&](qint64 done, qint64 total) {
        progress.setValue(int(done * 100 / std::max<qint64>(total, 1)));
        return !progress.wasCanceled();
    });
    progress.reset();
    // A stopped load comes back with ok false and no error text, so it passes without a message.
    if (!load.ok && !load.error.isEmpty()) {
        prompter().message(load.error, Prompter::Icon::Error);
    }
    if (!load.badNumbers.isEmpty()) {
        prompter().message(conversionSummary(load.badNumbers), Prompter::Icon::Error);
    }
    showPoints();
}

// A cell being typed in keeps its text in the grid, as leaving the cell does.
void ReceptorPointEditor::commitCellEdit()
{
    // indexWidget returns the open editor of the current cell, or null when nothing is being
    // typed. Its text goes through the delegate into the model and so sets hasChanges; the editor
    // itself stays open.
    const QModelIndex cell = recgrd->currentIndex();
    if (QWidget* editor = recgrd->indexWidget(cell)) {
        recgrd->itemDelegateForIndex(cell)->setModelData(editor, points, cell);
    }
}

bool ReceptorPointEditor::postEdits()
{
    commitCellEdit();
    if (points->isDirty() && !points->submitAll()) {
        prompter().message(RunBase::driverText(points->lastError()), Prompter::Icon::Error);
        return false;
    }
    // After a successful submit the table holds the added points and no longer the deleted ones,
    // so keeping the pending count would count them twice. hasChanges stays as it is: posting
    // reaches the scratch table, not the file.
    forgetPendingPoints();
    return true;
}

// The grid shows the table as read again: the rows of points deleted before are gone.
void ReceptorPointEditor::forgetPendingPoints()
{
    pendingPoints = 0;
    // Hiding goes by row number, not by point. After the table is read again the number of a
    // hidden row may belong to another point, which would then stay out of sight.
    for (int row = 0; row < points->rowCount(); ++row) {
        recgrd->setRowHidden(row, false);
    }
}

void ReceptorPointEditor::bcancelClick()
{
    reject();
}

void ReceptorPointEditor::reject()
{
    // A half-typed cell has not set hasChanges yet, so it is tested for on its own.
    const bool isChanged = hasChanges || isTypingNewValue(*recgrd);
    // No command has taken what is being typed: the question's Yes takes it first.
    const auto save = [this] { return commitTypedTexts(this) && saveToFile(); };
    // Declining to close leaves the dialog and its edits untouched. QDialog::reject ends in done,
    // which clears the scratch table.
    if (!isChanged || settleUnsavedEdits(fieldPlace(this, {}), save)) {
        QDialog::reject();
    }
}

void ReceptorPointEditor::done(int result)
{
    clearScratch();
    QDialog::done(result);
}

// Destroyed open, as with the program's end, it leaves no points behind either.
ReceptorPointEditor::~ReceptorPointEditor()
{
    // After a normal close this is the second clearing and finds nothing left. The child widgets
    // and the model still exist here, as they are destroyed after this body; the run base must
    // outlive the editor.
    clearScratch();
}

// Nothing is saved on closing: the scratch table keeps no points between two openings.
void ReceptorPointEditor::clearScratch()
{
    // Cached edits are dropped first, then the view lets go of the model and the model releases
    // its query, and only then are the rows deleted beneath them.
    points->revertAll();
    recgrd->setModel(nullptr);
    points->clear();
    QString error;
    ClearGrids(runbase.database(), error);
}

// Asked before anything is posted: a refused save leaves the run base as it was and the grid
// showing what the user typed.
bool ReceptorPointEditor::hasEveryShownValue()
{
    // The cell being typed in is taken into the model first, so that its new text is what gets
    // checked.
    commitCellEdit();
    std::array<bool, 5> shown{};
    for (int column = kX; column <= kF; ++column) {
        // Only shown columns must have a value: with flat terrain an empty z is hidden from the
        // user and does not block the save.
        shown[std::size_t(column - kX)] = !recgrd->isColumnHidden(column);
    }
    QString error;
    const QString point = pointWithoutValue(*points, kind, shown, error);
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
    } else if (!point.isEmpty()) {
        prompter().message(fieldPlace(recgrd, point) + ": has no value, which a save would write as 0",
                           Prompter::Icon::Error);
    }
    return error.isEmpty() && point.isEmpty();
}

void ReceptorPointEditor::SavetoFile1Click()
{
    saveToFile();
}

bool ReceptorPointEditor::saveToFile()
{
    // The editor's files are the current run's receptors.
    if (refusedByRunLock() || !hasEveryShownValue()) {
        return false;
    }
    // The count includes unposted changes. If five points are stored and all five are deleted in
    // the grid it is 5 - 5 = 0, and the file is left alone.
    if (heldPoints() == 0) {
        prompter().message("No records to save!");
        return false;
    }
    // The question comes only when a file would be replaced, and the edits are posted only after a
    // yes, so a no leaves the table as it was. Posting has to precede SaveGridFile, which reads
    // the table and not the grid.
    if ((QFileInfo::exists(nativePath(projectDir, filePath))
         && !prompter().confirmDestructive("This will replace the current file. Continue?"))
        || !postEdits()) {
        return false;
    }
    const GridOutcome saved = SaveGridFile(runbase.database(), projectDir, filePath, kind);
    // Stays true once set: a later save that fails does not undo the earlier one the opener has to
    // hear about.
    fileSaved = fileSaved || saved.written;
    if (saved.written) {
        hasChanges = false;
    }
    prompter().message(saved.message, saved.written ? Prompter::Icon::Information : Prompter::Icon::Error);
    return saved.written;
}

void ReceptorPointEditor::LoadfromFile1Click()
{
    Prompter::FileRequest request;
    request.caption = windowTitle();
    request.directory = projectDir + "/rec";
    request.filter = windowTitle() + " Data (*." + fileKind + ")";
    const std::optional<QString> picked = prompter().chooseFile(request);
    // No value means the choice was cancelled and passes silently; an empty name is answered with
    // a message.
    if (!picked) {
        return;
    }
    if (picked->isEmpty()) {
        prompter().message("No file selected");
        return;
    }
    // filePath is not changed, so Save to File afterwards writes these points to the editor's own
    // file and not to the one picked here.
    loadFile(*picked);
}

void ReceptorPointEditor::SavetoPlantBase1Click()
{
    if (!hasEveryShownValue()) {
        return;
    }
    // The count is taken before posting and so includes pending points. postEdits is handed over
    // as a function because it may run only once the user has agreed. hasChanges is left alone, as
    // the file has not been written.
    const GridOutcome saved = SavetoPlantBase(runbase, kind, plantId, heldPoints(), [this] { return postEdits(); });
    if (!saved.message.isEmpty()) {
        prompter().message(saved.message);
    }
}

void ReceptorPointEditor::LoadfromPlantBase1Click()
{
    const GridOutcome loaded = LoadfromPlantBase(runbase, kind, plantId);
    if (!loaded.message.isEmpty()) {
        prompter().message(loaded.message);
    }
    showPoints();
}

void ReceptorPointEditor::recgrdExit()
{
    showTotal();
}

bool ReceptorPointEditor::navRecBeforeAction(RowNavigator::Button button)
{
    switch (button) {
    case RowNavigator::Button::Insert:
        // A new point goes after the last one.
        navRec->press(RowNavigator::Button::Last);
        ++pendingPoints;
        hasChanges = true;
        return true;
    case RowNavigator::Button::Delete:
        deleteCurrentPoint();
        return false;
    case RowNavigator::Button::Post:
        // The point is kept in the grid; Save writes the points.
        commitCellEdit();
        showTotal();
        return false;
    default:
        return true;
    }
}

// A deleted point leaves the grid at once and the run base at the next Save.
void ReceptorPointEditor::deleteCurrentPoint()
{
    const int row = recgrd->currentIndex().row();
    // A hidden row is deleted already.
    if (row < 0 || recgrd->isRowHidden(row)) {
        return;
    }
    const QString point = "point " + QString::number(row + 1) + " (" + points->index(row, kX).data().toString() + ", "
        + points->index(row, kY).data().toString() + ")";
    if (!prompter().confirmDestructive(deleteQuestion(point))) {
        return;
    }
    // Read before the removal, which changes the mark or takes the row away altogether.
    const bool isStored = points->headerData(row, Qt::Vertical).toString() != "*";
    points->removeRow(row);
    // An added row leaves the model at once and the next one moves up to its number, so hiding
    // that number would hide the wrong point.
    if (isStored) {
        recgrd->setRowHidden(row, true); // kept by the model, marked deleted, until Save
    }
    // Right for both cases: an added point's earlier +1 is cancelled, and a stored point, still in
    // the table, is taken off its count.
    --pendingPoints;
    hasChanges = true;
    showTotal();
}

bool showPointEditor(QWidget* owner, RunBase& runbase, const QString& projectDir,
                     const QString& plantId, const QString& caption, const QString& path,
                     const QString& kind)
{
    ReceptorPointEditor editor(runbase, projectDir, plantId, owner);
    // The caption and file are set before showing, because the first show reads both.
    editor.setWindowTitle(caption);
    editor.setFile(path, kind);
    receptorPointEditor = &editor;
    showModal(editor);
    receptorPointEditor = nullptr;
    // Read while the editor still exists; it lives on this function's stack and is destroyed on
    // return.
    return editor.isFileSaved();
}
