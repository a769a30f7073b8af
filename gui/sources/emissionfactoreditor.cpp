/*
 * Edits one source's time-varying emission factors in a tabbed set of grids, with a first row and
 * first column that hold headings. The first show reads the stored row, lays it out on the pages
 * that the variation kind calls for and keeps a copy of the shown cells. Edits, fills and imports
 * then change only the grids; Save turns them into column values and writes the row, and leaving
 * compares the grids with that copy to decide whether to ask. The packed form of the layout, which
 * decides how a cell is checked, is known only after that first load.
 */
#include "emissionfactoreditor.h"

#include "sourceselectiondialog.h"

#include "appstate/pagehost.h"
#include "appstate/workingstate.h"
#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "common/modal.h"
#include "common/prompter.h"
#include "common/textfilewriter.h"
#include "common/unsavededits.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/fieldrules.h"
#include "projectdb/ruledfield.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A cell by the headings of its row and column ("APR ALL HRS"), which the grid holds in its
// first row and column.
QString cellName(const QTableWidget* grid, int row, int column)
{
    // The row's heading comes first, then the column's. A missing or blank heading is skipped, so
    // the name of such a cell is the other heading alone, without a stray space.
    QStringList headings;
    for (const QTableWidgetItem* heading : {grid->item(row, 0), grid->item(0, column)}) {
        if (heading && !heading->text().trimmed().isEmpty()) {
            headings << heading->text().trimmed();
        }
    }
    return headings.join(' ');
}

// Every cell and the fill value hold an emission factor, which AERMOD's EMISFACT reads.
const QString kFactorKey = "srchour.QFACT#";

QTableWidget* factorGrid(QWidget* parent, const CheckedCellDelegate::CellCheck& check)
{
    auto* grid = new QTableWidget(parent);
    // The widget's own headers are hidden because the headings are ordinary cells in row 0 and
    // column 0. Grid coordinates therefore count them, and the first factor sits at row 1, column
    // 1.
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(50);
    grid->verticalHeader()->setDefaultSectionSize(22);
    // The same field rule applies at whatever index is asked for; the second function supplies the
    // name a refusal uses, and check adds the test that depends on the layout.
    checkCells(
        grid, [](const QModelIndex&) { return std::optional(fieldRule(kFactorKey)); },
        [grid](const QModelIndex& index) { return cellName(grid, index.row(), index.column()); }, check);
    return grid;
}

void showMessage(const QString& text)
{
    prompter().message(text);
}

} // namespace

// The cursor is read here for the two captions, again at the first show for the row to load, and
// again when a profile is applied. It has to stay on the same source while the dialog is open.
EmissionFactorEditor::EmissionFactorEditor(RunBase& runbase, TableCursor& sourceCursor, const QString& kind,
                                           QWidget* owner)
    : QDialog(owner), variationKind(kind), runbase(runbase), sourceCursor(sourceCursor)
{
    setWindowTitle("Time Variation of Emissions");
    auto* type = new QLineEdit(sourceCursor.value("SRCTP").toString(), this);
    auto* source = new QLineEdit(sourceCursor.value("SRCID").toString(), this);
    type->setReadOnly(true);
    source->setReadOnly(true);
    auto* bexport = new QPushButton("Export", this);
    auto* bimport = new QPushButton("Import", this);
    auto* copy = new QPushButton("Apply Profile", this);
    connect(bexport, &QPushButton::clicked, this, &EmissionFactorEditor::bexportClick);
    connect(bimport, &QPushButton::clicked, this, &EmissionFactorEditor::bimportClick);
    connect(copy, &QPushButton::clicked, this, &EmissionFactorEditor::CopyClick);
    auto* top = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{type, source, bexport, bimport, copy}) {
        top->addWidget(widget);
    }

    // A cell is never emptied, and a day-type cell takes only what its three characters hold:
    // shown as typed, it would be stored and read back otherwise.
    const auto factorCheck = [this](const QModelIndex& index, const QString& typed) {
        // A missing value is reported first; the day-type test runs only on text that passed. The
        // layout here is the member, not the box layout declared further down, and it is looked up
        // at each check because it is still unset while the constructor runs.
        const QString needed = valueNeededInCell(index, typed);
        return needed.isEmpty() && layout && layout->isPacked() ? dayFactorRefusal(typed) : needed;
    };
    JvPageControl1 = new QTabWidget(this);
    // A grid is built for each known page, whatever the kind, and the first load hides the tabs
    // the layout does not use. The page name is both the map key and the object name, which is how
    // the current tab is later traced back to its page.
    for (const FactorPage& page : allFactorPages()) {
        QTableWidget* grid = factorGrid(JvPageControl1, factorCheck);
        grid->setObjectName(page.name);
        grids[page.name] = grid;
        JvPageControl1->addTab(grid, page.caption);
        // The signal carries only the item, so the grid is captured. It fires after the new text
        // is in the cell, and code that fills cells itself blocks it.
        connect(grid, &QTableWidget::itemChanged, this, [this, grid](QTableWidgetItem* item) {
            sgridExitCell(grid, item->column(), item->row(), item->text());
        });
    }

    rbEdit = new QRadioButton("Edit Cell", this);
    rbSelect = new QRadioButton("Select Range", this);
    // Switching modes toggles both buttons, one off and one on; testing the flag lets only the
    // newly chosen mode act.
    connect(rbEdit, &QRadioButton::toggled, this, [this](bool on) { if (on) { rbEditClick(); } });
    connect(rbSelect, &QRadioButton::toggled, this, [this](bool on) { if (on) { rbSelectClick(); } });
    auto* bfill = new QPushButton("Fill Selected with ->", this);
    connect(bfill, &QPushButton::clicked, this, &EmissionFactorEditor::bfillClick);
    fillval = new QLineEdit(this);
    fillval->setMaximumWidth(70);
    fillval->setAccessibleName("Fill Selected with");
    takeRule(fillval, kFactorKey);
    auto* save = new QPushButton("Save", this);
    // Save ends the editor: Enter presses it where no cell is being edited.
    save->setDefault(true);
    auto* exit = new QPushButton("Exit", this);
    connect(save, &QPushButton::clicked, this, &EmissionFactorEditor::SaveClick);
    connect(exit, &QPushButton::clicked, this, &EmissionFactorEditor::CancelClick);
    auto* bottom = new QHBoxLayout;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{rbEdit, rbSelect, bfill, fillval, save, exit}) {
        bottom->addWidget(widget);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(JvPageControl1);
    layout->addLayout(bottom);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    resize(900, 440);
}

// A window can be shown more than once, and a second load would put the stored factors back over
// unsaved edits. The flag is set before the load, so a show event arriving while a message box is
// up does not start another.
void EmissionFactorEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!isLoaded) {
        isLoaded = true;
        FormActivate();
    }
}

void EmissionFactorEditor::FormActivate()
{
    runSrcId = runbase.GetRunSrcId(sourceCursor.value("RUNID").toString(),
                                   sourceCursor.value("SRCID").toString());
    layout = kindLayoutOf(variationKind);
    // Without a variation kind there is no row to read, and the grids are left unfilled.
    if (variationKind.isEmpty()) {
        return;
    }
    // A source without a row keeps none until a save: it shows, and is written as, factor one.
    QString error;
    const std::optional<FactorRow> row = readFactorRow(runbase.database(), runSrcId, error);
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
    }
    if (layout) {
        // All tabs are hidden first, then those of the layout are shown one by one. The cells come
        // in the order of the layout's pages, so index i serves both.
        for (int page = 0; page < JvPageControl1->count(); ++page) {
            JvPageControl1->setTabVisible(page, false);
        }
        const QVector<GridCells> cells = factorGrids(*layout, row);
        for (int i = 0; i < layout->pages.size(); ++i) {
            QTableWidget* grid = grids[layout->pages[i].name];
            showCells(grid, cells[i]);
            JvPageControl1->setTabVisible(JvPageControl1->indexOf(grid), true);
        }
        JvPageControl1->setCurrentWidget(grids[layout->pages.first().name]);
        activeGrid()->setFocus();
    }
    // The copy is taken from the grids rather than from the stored row, so later comparisons are
    // between texts in the same displayed form.
    loadedCells = shownCells();
    // Checking the button emits nothing if it is already checked, so the mode is also applied by a
    // direct call.
    rbEdit->setChecked(true);
    rbEditClick();
}

// The header row and label column are fixed: shown, never edited.
void EmissionFactorEditor::showCells(QTableWidget* grid, const GridCells& cells)
{
    // Filling the grid would otherwise emit a change for the cells set and run the typed-cell
    // check, with its messages, on loaded data.
    const QSignalBlocker quiet(grid);
    grid->clear();
    grid->setRowCount(int(cells.size()));
    grid->setColumnCount(cells.isEmpty() ? 0 : int(cells.first().size()));
    for (int row = 0; row < cells.size(); ++row) {
        for (int column = 0; column < cells[row].size(); ++column) {
            auto* item = new QTableWidgetItem(cells[row][column]);
            if (row == 0 || column == 0) {
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                item->setBackground(grid->palette().button());
            }
            grid->setItem(row, column, item);
        }
    }
    grid->setColumnWidth(0, 80);
}

GridCells EmissionFactorEditor::cellsOf(const QTableWidget* grid) const
{
    // The headings are included and a cell without an item counts as empty text, so the result has
    // the grid's full shape and its indexes are grid coordinates.
    GridCells cells;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList line;
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            line << (item ? item->text() : QString());
        }
        cells << line;
    }
    return cells;
}

QTableWidget* EmissionFactorEditor::activeGrid() const
{
    // Null when no tab is current, which callers that act on the grid test for.
    return qobject_cast<QTableWidget*>(JvPageControl1->currentWidget());
}

QString EmissionFactorEditor::activePageName() const
{
    return activeGrid() ? activeGrid()->objectName() : QString();
}

void EmissionFactorEditor::SaveClick()
{
    if (saveFactors()) {
        accept();
    }
}

QVector<GridCells> EmissionFactorEditor::shownCells() const
{
    // Follows the order of the layout's pages, which lets an error's page number be looked up in
    // that same list. Without a layout the result is empty.
    QVector<GridCells> cells;
    for (const FactorPage& page : layout ? layout->pages : QVector<FactorPage>{}) {
        cells << cellsOf(grids[page.name]);
    }
    return cells;
}

bool EmissionFactorEditor::saveFactors()
{
    // With no layout there is nothing to write; this counts as success, so Save simply closes the
    // dialog.
    if (!layout) {
        return true;
    }
    const FactorColumns columns = factorColumns(*layout, shownCells());
    QString error = columns.error;
    if (!error.isEmpty()) {
        // The refused cell's page is brought forward before its cell is selected, since the
        // selection and the message both work on the active grid. For page 1, row 3, column 2, the
        // second page of the layout opens with that cell current. Nothing is written in this case.
        JvPageControl1->setCurrentWidget(grids[layout->pages[columns.page].name]);
        activeGrid()->setCurrentCell(columns.row, columns.column);
        error = cellPlace(activeGrid(), columns.row, columns.column) + ": " + error;
    } else {
        error = saveFactorRow(runbase.database(), runSrcId, columns.values);
    }
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
        return false;
    }
    return true;
}

void EmissionFactorEditor::CancelClick()
{
    reject();
}

// Exit, Escape and the window's close button all end here, so the question about unsaved edits
// cannot be bypassed by one of them. A successful Save goes through accept instead and is not
// asked.
void EmissionFactorEditor::reject()
{
    // Text still in an open cell editor is not in the grid yet, so it is tested separately from
    // the comparison of cells.
    const bool isChanged = shownCells() != loadedCells || (activeGrid() && isTypingNewValue(*activeGrid()));
    // No command has taken what is being typed: the question's Yes takes it first.
    const auto save = [this] { return commitTypedTexts(this) && saveFactors(); };
    if (!isChanged || settleUnsavedEdits(fieldPlace(JvPageControl1, {}), save)) {
        // The base class is named explicitly; a plain call would come back to this override and
        // recurse.
        QDialog::reject();
    }
}

void EmissionFactorEditor::bfillClick()
{
    QTableWidget* grid = activeGrid();
    if (!grid) {
        return;
    }
    // The fill text is checked once, as a typed cell is: what no cell can hold is refused.
    const CellCheck check = checkFactorCell(fillval->text(), layout && layout->isPacked());
    // Text that would send a typed cell on or back is refused with that check's message; otherwise
    // the field rule has its say. A message without either flag is only a warning: the fill goes
    // ahead and the warning is shown once at the end.
    const QString refusal =
        check.movesOn || check.isRefused ? check.message : ruledInput(kFactorKey, fillval->text()).error;
    if (!refusal.isEmpty()) {
        prompter().message(fieldRefusal(fillval, refusal), Prompter::Icon::Error);
        return;
    }
    {
        // Only the grid's own signals are held back, so the cells are not checked and reported one
        // at a time; its model still tells the view to repaint.
        const QSignalBlocker quiet(grid);
        for (const QTableWidgetSelectionRange& range : grid->selectedRanges()) {
            for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
                for (int column = range.leftColumn(); column <= range.rightColumn(); ++column) {
                    // Headings inside the selection are passed over: selecting rows 0 to 2 and
                    // columns 0 to 3 fills rows 1 to 2 and columns 1 to 3, six cells.
                    if (row > 0 && column > 0 && grid->item(row, column)) {
                        grid->item(row, column)->setText(fillval->text());
                    }
                }
            }
        }
    }
    if (!check.message.isEmpty()) {
        prompter().message(fieldRefusal(fillval, check.message), Prompter::Icon::Warning);
    }
}

// Selection is limited to one cell because a click now opens the cell for typing.
void EmissionFactorEditor::rbEditClick()
{
    if (QTableWidget* grid = activeGrid()) {
        grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
    }
}

// Editing is switched off so that dragging marks a rectangle of cells for the fill instead of
// opening an editor.
void EmissionFactorEditor::rbSelectClick()
{
    if (QTableWidget* grid = activeGrid()) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    }
}

// The cell by the headings of its row and column, on its page of the source's run.
QString EmissionFactorEditor::cellPlace(QTableWidget* grid, int row, int column)
{
    return fieldPlace(grid, cellName(grid, row, column));
}

void EmissionFactorEditor::sgridExitCell(QTableWidget* grid, int column, int row, const QString& text)
{
    const CellCheck check = checkFactorCell(text, layout && layout->isPacked());
    // A cell left as the window closes goes with it.
    if (check.message.isEmpty() || isWindowClosed(grid)) {
        return;
    }
    prompter().message(cellPlace(grid, row, column) + ": " + check.message,
                       check.isRefused || check.movesOn ? Prompter::Icon::Error : Prompter::Icon::Warning);
    // Moving on stops at the last column: in a grid of 13 columns, column 11 leads to 12, and
    // column 12 stays at min(13, 12) = 12. A refused text instead brings the user back to the same
    // cell.
    if (check.movesOn) {
        grid->setCurrentCell(row, std::min(column + 1, grid->columnCount() - 1));
    } else if (check.isRefused) {
        grid->setCurrentCell(row, column);
    }
}

void EmissionFactorEditor::bexportClick()
{
    QTableWidget* grid = activeGrid();
    if (!grid) {
        return;
    }
    // One page is exported, the one in front, under a name made from the run and the page, in the
    // project folder.
    const QString name = factorCsvName(pageHost()->state().currentRunId, activePageName());
    // An earlier export may be one the user edited to import again: replaced only on a Yes.
    if (QFileInfo::exists(QDir(pageHost()->state().projectDir).filePath(name))
        && !prompter().confirmDestructive(name + " exists already.\nOverwrite it?\nYes replaces it by this sheet's "
                                          "factors; No keeps it and exports nothing.")) {
        return;
    }
    const WriteResult written =
        writeTextFile(QDir(pageHost()->state().projectDir).filePath(name), factorCsvText(cellsOf(grid)));
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return;
    }
    showMessage(name + " has been created");
}

void EmissionFactorEditor::bimportClick()
{
    const std::optional<QString> chosen = prompter().chooseExistingFile(
        "Please select csv file", pageHost()->state().projectDir, "CSV Files (*.csv)", "csv");
    const QString path = chosen.value_or(QString());
    // The working folder is set back to the project's after the file dialog, and before the test
    // for a cancelled choice, so it happens either way.
    if (!pageHost()->state().projectDir.isEmpty() && QDir::currentPath() != pageHost()->state().projectDir) {
        QDir::setCurrent(pageHost()->state().projectDir);
    }
    if (!chosen) {
        showMessage("No file selected");
        return;
    }
    if (!path.endsWith("csv")) {
        showMessage("Not a valid file type");
        return;
    }
    if (!prompter().confirmDestructive("This will overwrite the current grid values. Do You wish to continue?")) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter().message(file.errorString(), Prompter::Icon::Error);
        return;
    }
    QString error;
    // The whole file is parsed before the grid is touched, so a refused file leaves the shown
    // factors as they were.
    const std::optional<GridCells> cells =
        parseFactorCsv(file.readAll(), layout && layout->isPacked(), error);
    if (!cells) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    // The imported cells replace those of the page in front but not the copy taken at load, so
    // leaving without a save asks about them if they differ.
    showCells(activeGrid(), *cells);
    showMessage("Data from " + path + " has been loaded");
}

void EmissionFactorEditor::CopyClick()
{
    // The picker hands its choice back through this shared optional, which is an empty list while
    // the picker is open and is reset afterwards. The ids are copied out before the reset because
    // the reference names the same object.
    std::optional<QStringList>& picked = pageHost()->state().selectedSources;
    picked = QStringList{};
    {
        SourceSelectionDialog picker(runbase, picked, this);
        showModal(picker);
    }
    const QStringList ids = picked.value_or(QStringList{});
    picked.reset();
    if (ids.isEmpty()) {
        return;
    }
    // The call is given the database and the ids but none of the grids' cells. Failures come back
    // as a list and are shown together in one message.
    const QStringList failures = applyProfile(runbase.database(), pageHost()->state().currentRunId,
                                              sourceCursor.value("SRCID").toString(), ids);
    if (!failures.isEmpty()) {
        prompter().message(failures.join('\n'), Prompter::Icon::Error);
    }
}
