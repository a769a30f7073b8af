#include "backgroundeditor.h"

#include "appstate/workingstate.h"
#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "common/gridtable.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/unsavededits.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/fieldrules.h"
#include "projectdb/ruledfield.h"
#include "projectdb/runbase.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kNoPlant = "Plant has not been defined!";

// A value cell takes the rule of its grid's values: a number, not below 0.
QTableWidget* newDayGrid(QWidget* parent, int gridNumber)
{
    auto* grid = newGridTable(parent);
    grid->horizontalHeader()->setDefaultSectionSize(50);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    checkCells(
        grid, [gridNumber](const QModelIndex&) { return std::optional(fieldRule(backgroundValueKey(gridNumber))); },
        [grid](const QModelIndex& index) { return backgroundCellName(gridOf(*grid), index.row(), index.column()); },
        valueNeededInCell);
    return grid;
}

} // namespace

BackgroundEditor::BackgroundEditor(RunBase& runbase, const WorkingState& state, const QString& variationKeyword,
                                   QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , state(state)
    , keyword(variationKeyword)
    , isOzone(owner && owner->objectName() == "bozone")
{
    setWindowTitle(isOzone ? "Time Variation of Ozone" : "Time Variation of Background");
    // Refusals name the plant whose values these are and the run whose keyword lays them out.
    setFieldPlace(this, windowTitle(), [this] {
        const QString run = this->state.currentRunId.trimmed();
        QStringList owner;
        if (!rows.plantId.isEmpty()) {
            owner << "plant " + rows.plantId;
        }
        if (!run.isEmpty()) {
            owner << "run " + run;
        }
        return owner.join(", ");
    });
    resize(662, 447);
    JvPageControl1 = new QTabWidget(this);
    for (const DayGrid& page : dayGridsInTabOrder()) {
        QTableWidget* grid = newDayGrid(JvPageControl1, page.number);
        grid->setObjectName("sgrid" + QString::number(page.number));
        // As designed until a keyword's grids are loaded: its title row and column fixed.
        showGridOf(grid, StringGrid(25, QStringList(5)));
        storedCells[std::size_t(page.number - 1)] = gridOf(*grid);
        setEditing(grid, page.number != 1);
        grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
        connect(grid, &QTableWidget::itemChanged, this,
                [this, grid](QTableWidgetItem* item) { sgridExitCell(grid, item); });
        JvPageControl1->addTab(grid, page.caption);
        grids[std::size_t(page.number - 1)] = grid;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTopPanel());
    layout->addWidget(JvPageControl1, 1);
    layout->addWidget(buildBottomPanel());
}

QWidget* BackgroundEditor::buildTopPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Select Sector", panel));
    sector = new QComboBox(panel);
    sector->setObjectName("sector");
    for (int n = 1; n <= 6; ++n) {
        sector->addItem(QString::number(n));
    }
    connect(sector, &QComboBox::currentIndexChanged, this, &BackgroundEditor::sectorChange);
    row->addWidget(sector);
    edsector = new QLineEdit("edsector", panel);
    edsector->setReadOnly(true);
    row->addWidget(edsector);
    bexport = new QPushButton("Export", panel);
    bimport = new QPushButton("Import", panel);
    connect(bexport, &QPushButton::clicked, this, &BackgroundEditor::bexportClick);
    connect(bimport, &QPushButton::clicked, this, &BackgroundEditor::bimportClick);
    row->addWidget(bexport);
    row->addWidget(bimport);
    row->addStretch();
    return panel;
}

QWidget* BackgroundEditor::buildBottomPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    rbEdit = new QRadioButton("Edit Cell", panel);
    rbSelect = new QRadioButton("Select Range", panel);
    connect(rbEdit, &QRadioButton::toggled, this, &BackgroundEditor::rbEditClick);
    connect(rbSelect, &QRadioButton::toggled, this, &BackgroundEditor::rbSelectClick);
    bfill = new QPushButton("Fill Selected with ->", panel);
    connect(bfill, &QPushButton::clicked, this, &BackgroundEditor::bfillClick);
    fillval = new QLineEdit(panel);
    fillval->setAccessibleName("Fill value");
    // The days' values share one rule.
    takeRule(fillval, backgroundValueKey(1));
    Save = new QPushButton("Save", panel);
    connect(Save, &QPushButton::clicked, this, &BackgroundEditor::SaveClick);
    Cancel = new QPushButton("Exit", panel);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* widget : std::initializer_list<QWidget*>{rbEdit, rbSelect, bfill, fillval}) {
        row->addWidget(widget);
    }
    row->addStretch();
    row->addWidget(Save);
    row->addWidget(Cancel);
    return panel;
}

void BackgroundEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once: the form is modal, so the run cannot change while it is open, and a reload on
    // every activation would drop the edits whenever one of its own message boxes closed.
    if (!isActivated) {
        isActivated = true;
        FormActivate();
    }
}

void BackgroundEditor::FormActivate()
{
    if (!state.connected) {
        return;
    }
    valueBuffer.clear();
    const QSqlRecord run = runbase.currentRun();
    const QString prefix = isOzone ? "O3" : "BG";
    rows.chemical = isOzone ? QString("O3") : run.value("POLLUTID").toString();
    sectorCount = run.value(prefix + "SECTORS").toInt();
    const QSignalBlocker blocker(sector);
    sector->clear();
    sectorNumber = 1;
    if (sectorCount >= 1) {
        sectorBounds = SectorBoundsList(run.value(prefix + "SECTVALS").toString());
        for (int n = 1; n <= sectorCount; ++n) {
            sector->addItem(QString::number(n));
        }
    } else {
        sector->addItem("1");
    }
    sector->setCurrentIndex(0);
    edsector->setText(SectorRangeText(sectorBounds, 1, sectorCount));
    rows.plantId = run.value("PLANT").toString();
    if (rows.plantId.isEmpty()) {
        prompter().message(kNoPlant);
        return;
    }
    LoadBackgroundGrids(1);
}

void BackgroundEditor::sectorChange()
{
    // The box lists only the run's sectors, so its text is always one of them.
    const int chosen = std::max(1, sector->currentIndex() + 1);
    // The sector shown stays until its values are saved or dropped.
    if (chosen != sectorNumber && !settleShownSector()) {
        const QSignalBlocker quiet(sector);
        sector->setCurrentIndex(sectorNumber - 1);
        return;
    }
    sectorNumber = chosen;
    edsector->setText(SectorRangeText(sectorBounds, sectorNumber, sectorCount));
    LoadBackgroundGrids(sectorNumber);
}

void BackgroundEditor::LoadBackgroundGrids(int sectorToLoad)
{
    const QString error =
        LoadBackgroundSector(runbase.database(), rows, sectorToLoad, valueBuffer);
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    showSector();
    if (const std::optional<KeywordLayout> layout = keywordLayout(keyword)) {
        JvPageControl1->setCurrentWidget(sgrid(layout->grids.first()));
        sgrid(layout->grids.first())->setFocus();
    }
    rbEdit->setChecked(true);
}

void BackgroundEditor::showSector()
{
    if (const std::optional<KeywordLayout> layout = keywordLayout(keyword)) {
        // A grid the keyword does not use is hidden and holds no cell to edit.
        for (int number = 1; number <= kDayGridCount; ++number) {
            const bool isUsed = layout->grids.contains(number);
            showGridOf(sgrid(number), isUsed ? keywordGrid(*layout, number, valueBuffer) : StringGrid{});
            JvPageControl1->setTabVisible(JvPageControl1->indexOf(sgrid(number)), isUsed);
        }
    }
    for (int number = 1; number <= kDayGridCount; ++number) {
        storedCells[std::size_t(number - 1)] = gridOf(*sgrid(number));
    }
}

void BackgroundEditor::showGridOf(QTableWidget* grid, const StringGrid& cells)
{
    const QSignalBlocker blocker(grid);
    showGrid(*grid, cells, 1);
    // The row titles (WINTER, SPRING, wind-speed classes) and the values ("   5.000", "12.3456")
    // are shown whole, never cut to "5.0...".
    for (int column = 0; column < grid->columnCount(); ++column) {
        const int width = static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(column);
        grid->setColumnWidth(column, std::max(grid->columnWidth(column), width));
    }
}

void BackgroundEditor::SaveClick()
{
    saveSector();
}

bool BackgroundEditor::saveSector()
{
    // Also reached from the question of a sector or the window left, where no command has
    // taken what is being typed.
    if (!commitTypedTexts(this)) {
        return false;
    }
    rows.plantId = runbase.currentRun().value("PLANT").toString();
    if (rows.plantId.isEmpty()) {
        prompter().message(kNoPlant);
        return false;
    }
    std::array<StringGrid, kDayGridCount> cells;
    for (int number = 1; number <= kDayGridCount; ++number) {
        cells[std::size_t(number - 1)] = gridOf(*sgrid(number));
    }
    const GridPlace place = [this](int number, const QString& what) { return fieldPlace(sgrid(number), what); };
    const QStringList refusals = SaveBackgroundGrids(runbase.database(), rows, keyword, sectorNumber, cells, place);
    for (const QString& message : refusals) {
        prompter().message(message, Prompter::Icon::Error);
    }
    if (!refusals.isEmpty()) {
        return false;
    }
    // The grids show what is stored now, as stored values show: a saved 0.00 reads 0.000.
    if (const QString error = LoadBackgroundSector(runbase.database(), rows, sectorNumber, valueBuffer);
        !error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
    } else {
        showSector();
    }
    return true;
}

bool BackgroundEditor::hasUnsavedEdits() const
{
    for (int number = 1; number <= kDayGridCount; ++number) {
        if (!isSameGrid(gridOf(*sgrid(number)), storedCells[std::size_t(number - 1)])) {
            return true;
        }
    }
    return isTypingNewValue(*activeGrid(), isSameCellValue);
}

bool BackgroundEditor::settleShownSector()
{
    const QString sector = fieldPlace(this, "sector " + QString::number(sectorNumber));
    return !hasUnsavedEdits() || settleUnsavedEdits(sector, [this] { return saveSector(); });
}

void BackgroundEditor::reject()
{
    if (settleShownSector()) {
        QDialog::reject();
    }
}

QTableWidget* BackgroundEditor::activeGrid() const
{
    return sgrid(activePage().number);
}

const DayGrid& BackgroundEditor::activePage() const
{
    return dayGridsInTabOrder()[std::size_t(std::max(0, JvPageControl1->currentIndex()))];
}

void BackgroundEditor::setEditing(QTableWidget* grid, bool isEditing)
{
    grid->setEditTriggers(isEditing ? QAbstractItemView::AllEditTriggers
                                    : QAbstractItemView::NoEditTriggers);
}

void BackgroundEditor::rbEditClick()
{
    if (!rbEdit->isChecked()) {
        return;
    }
    setEditing(activeGrid(), true);
    activeGrid()->setSelectionMode(QAbstractItemView::SingleSelection);
}

void BackgroundEditor::rbSelectClick()
{
    if (!rbSelect->isChecked()) {
        return;
    }
    setEditing(activeGrid(), false);
    activeGrid()->setSelectionMode(QAbstractItemView::ContiguousSelection);
}

void BackgroundEditor::bfillClick()
{
    // What no cell can hold is refused, as a typed cell is, before any cell changes.
    if (const QString refusal = backgroundValueRefusal(activePage().number, fillval->text()); !refusal.isEmpty()) {
        prompter().message(fieldRefusal(fillval, refusal + ". Please re-enter value!"), Prompter::Icon::Error);
        return;
    }
    QTableWidget* grid = activeGrid();
    QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    if (ranges.isEmpty() && grid->currentRow() >= 0) {
        ranges << QTableWidgetSelectionRange(grid->currentRow(), grid->currentColumn(),
                                             grid->currentRow(), grid->currentColumn());
    }
    const QSignalBlocker blocker(grid);
    for (const QTableWidgetSelectionRange& range : ranges) {
        for (int column = std::max(1, range.leftColumn()); column <= range.rightColumn(); ++column) {
            for (int row = std::max(1, range.topRow()); row <= range.bottomRow(); ++row) {
                if (QTableWidgetItem* item = grid->item(row, column)) {
                    item->setText(fillval->text());
                } else {
                    grid->setItem(row, column, new QTableWidgetItem(fillval->text()));
                }
            }
        }
    }
}

void BackgroundEditor::sgridExitCell(QTableWidget* grid, QTableWidgetItem* item)
{
    // The cell editor refuses what is typed; what reaches a cell otherwise (an emptied cell) is
    // told here.
    const auto number = std::find(grids.begin(), grids.end(), grid) - grids.begin() + 1;
    const QString refusal = backgroundValueRefusal(int(number), item->text());
    // A cell left as the window closes goes with it.
    if (refusal.isEmpty() || isWindowClosed(grid)) {
        return;
    }
    const QString cell = backgroundCellName(gridOf(*grid), item->row(), item->column());
    prompter().message(fieldPlace(grid, cell) + ": " + refusal + ". Please re-enter value!", Prompter::Icon::Warning);
    grid->setCurrentCell(item->row(), std::min(item->column() + 1, grid->columnCount() - 1));
}

void BackgroundEditor::bexportClick()
{
    const QString name =
        backgroundGridFileName(state.currentRunId, activePage().page, sectorNumber);
    // An earlier export may be one the user edited to import again: replaced only on a Yes.
    if (QFileInfo::exists(QDir(state.projectDir).filePath(name))
        && !prompter().confirmDestructive(name + " exists already.\nOverwrite it?\nYes replaces it by this sheet's "
                                          "values; No keeps it and exports nothing.")) {
        return;
    }
    const WriteResult written = saveGridCsv(QDir(state.projectDir).filePath(name), gridOf(*activeGrid()));
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return;
    }
    prompter().message(name + " has been created");
}

void BackgroundEditor::bimportClick()
{
    Prompter::FileRequest request;
    request.caption = "Please select csv file";
    request.directory = state.projectDir;
    request.filter = "CSV Files (*.csv)";
    request.defaultSuffix = "csv";
    const std::optional<QString> path = prompter().chooseFile(request);
    if (!path) {
        prompter().message("No file selected");
        return;
    }
    if (!path->endsWith("csv")) {
        prompter().message("Not a valid file type");
        return;
    }
    if (!prompter().confirmDestructive("This will overwrite the current grid values. Do You wish to continue?")) {
        return;
    }
    QStringList lines;
    if (!readForeignTextLines(*path, lines)) {
        prompter().message(QDir::toNativeSeparators(*path) + " could not be read.",
                           Prompter::Icon::Error);
        return;
    }
    StringGrid cells = gridOf(*activeGrid());
    const auto place = [this, &path](const QString& what) {
        return fieldPlace(activeGrid(), what + " of " + QDir::toNativeSeparators(*path));
    };
    if (const QString error = importGridLines(lines, activePage().number, cells, place); !error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Warning);
        return;
    }
    showGridOf(activeGrid(), cells);
    prompter().message(*path + " has been imported");
}
