/*
 * Lets the user tie inventory release points to model sources and start the imports and emission
 * updates that go with them. The constructor builds the widgets and then loads both lists and the
 * map table; after that each button runs one slot, which calls a function of the core unit and
 * reloads what that call may have changed. The plant id is read from the shared working state at
 * each use, so no copy of it is kept here. Ties are written to the database as they are made,
 * edited or deleted, and the table is filled again from there.
 */
#include "sourcemappingdialog.h"

#include "inventorylinkdialog.h"
#include "inventorylinkdialog_core.h"
#include "plantlist.h"
#include "plantsgrid.h"
#include "sourcemappingdialog_core.h"

#include "appstate/workingstate.h"
#include "common/modal.h"
#include "common/fieldguard.h"
#include "common/prompter.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/gridcursor.h"
#include "projectdb/ruledfield.h"
#include "projectdb/runbase.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Both references are kept, not copied, so the run base and the working state must outlive the
// dialog. The widgets have to exist before FormCreate, which fills them.
SourceMappingDialog::SourceMappingDialog(RunBase& runbase, const WorkingState& state, QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , state(state)
    , mapRows(new SourceMapModel(runbase.database(), this))
{
    setWindowTitle("Source Mapping");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The plant id is looked up when the text is asked for, not when the dialog is built; without
    // a plant the text is empty.
    setFieldPlace(this, "Source Mapping", [this] {
        const QString plant = plantId().trimmed();
        return plant.isEmpty() ? QString() : "plant " + plant;
    });
    buildWidgets();
    FormCreate();
}

void SourceMappingDialog::buildWidgets()
{
    inv_modelsources = new QListWidget(this);
    inv_eissources = new QListWidget(this);
    // Add to Map ties the two sources highlighted.
    new GridCursor(inv_modelsources);
    new GridCursor(inv_eissources);
    edfraction = new QLineEdit(this);
    // The field takes the rule of the map's FRACTION column, so a new tie and an edited cell are
    // held to the same limits.
    takeRule(edfraction, sourceMapKey(3));
    btrans = new QPushButton("Add to Map", this);
    maptbl = new QTableView(this);
    maptbl->setModel(mapRows);
    // A cell takes its column's rule and is refused as it is typed, naming its row and column.
    checkCells(
        maptbl, ruledColumns({sourceMapKey(0), sourceMapKey(1), sourceMapKey(2), sourceMapKey(3)}),
        [](const QModelIndex& index) {
            return "row " + QString::number(index.row() + 1) + ", "
                + index.model()->headerData(index.column(), Qt::Horizontal).toString();
        },
        [](const QModelIndex& index, const QString& typed) { return sourceMapCellRefusal(index.column(), typed); });
    // DeleteClick relies on whole-row selection: selectedRows() lists only rows in which every
    // column is selected.
    maptbl->setSelectionBehavior(QAbstractItemView::SelectRows);
    maptbl->setSelectionMode(QAbstractItemView::ExtendedSelection);
    maptbl->horizontalHeader()->setStretchLastSection(true);
    Delete = new QPushButton("Delete Selected", this);
    bclear = new QPushButton("Clear Map", this);
    auto* updateMenu = new QMenu(this);
    connect(updateMenu->addAction("Clear Plant Emissions"), &QAction::triggered, this,
            &SourceMappingDialog::ClearPlantEmissions1Click);
    connect(updateMenu->addAction("Update Plant Emissions"), &QAction::triggered, this,
            &SourceMappingDialog::UpdatePlantEmissions1Click);
    update_emiss = dropDownButton("Update Plant Data", updateMenu, this);
    auto* importMenu = new QMenu(this);
    connect(importMenu->addAction("Import CSV"), &QAction::triggered, this, &SourceMappingDialog::ImportCSV1Click);
    connect(importMenu->addAction("Import SQL"), &QAction::triggered, this, &SourceMappingDialog::ImportSQL1Click);
    import_emiss = dropDownButton("Import EIS Data", importMenu, this);
    bDone = new QPushButton("Done", this);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel("Select Model Source", this), 0, 0);
    lists->addWidget(new QLabel("Select EIS Source", this), 0, 1);
    lists->addWidget(inv_modelsources, 1, 0);
    lists->addWidget(inv_eissources, 1, 1);
    auto* tie = new QHBoxLayout;
    auto* fractionLabel = new QLabel("FRACTION", this);
    fractionLabel->setBuddy(edfraction); // names the field in its refusals
    tie->addWidget(fractionLabel);
    tie->addWidget(edfraction);
    tie->addWidget(btrans);
    tie->addStretch();
    auto* grid = new QHBoxLayout;
    grid->addWidget(maptbl, 1);
    grid->addWidget(gridNavigator(maptbl, this, [] {}));
    auto* buttons = new QHBoxLayout;
    for (QWidget* button : std::initializer_list<QWidget*>{Delete, bclear, update_emiss, import_emiss}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(bDone);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 2);
    layout->addLayout(tie);
    layout->addLayout(grid, 3);
    layout->addLayout(buttons);
    resize(760, 620);

    connect(btrans, &QPushButton::clicked, this, &SourceMappingDialog::btransClick);
    connect(Delete, &QPushButton::clicked, this, &SourceMappingDialog::DeleteClick);
    connect(bclear, &QPushButton::clicked, this, &SourceMappingDialog::bclearClick);
    connect(bDone, &QPushButton::clicked, this, &SourceMappingDialog::bDoneClick);
}

QString SourceMappingDialog::plantId() const
{
    return state.currentPlantId;
}

void SourceMappingDialog::FormCreate()
{
    // The queries that follow name their tables in the plant schema, so the plant database has to
    // be attached first.
    ensurePlantAttached(runbase);
    QStringList modelSources;
    QString error;
    if (!PlantSourceIds(runbase.database(), plantId(), modelSources, error)) {
        prompter().message(error, Prompter::Icon::Error);
        // When the sources can't be read, both lists and the table stay empty.
        return;
    }
    fillInventorySources();
    inv_modelsources->addItems(modelSources);
    RefreshMap();
}

void SourceMappingDialog::fillInventorySources()
{
    // This also runs after each import, so the old items go first; otherwise release points would
    // be listed twice.
    inv_eissources->clear();
    QStringList sources;
    QString error;
    if (!InventorySources(runbase.database(), plantId(), sources, error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
    // After a failed query sources is empty, so the list simply stays blank.
    inv_eissources->addItems(sources);
}

void SourceMappingDialog::RefreshMap()
{
    QString error;
    if (!mapRows->refresh(plantId(), error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
    // This can't be done once in buildWidgets, because the model has no columns until its first
    // query. A failed refresh drops the columns again, so the row id column is hidden anew each
    // time.
    maptbl->setColumnHidden(SourceMapModel::kRowIdColumn, true);
}

void SourceMappingDialog::btransClick()
{
    const QListWidgetItem* releasePoint = inv_eissources->currentItem();
    const QString fractionText = edfraction->text().trimmed();
    // A lone decimal point counts as no entry, so it gets this message and not the one for a bad
    // number.
    if (!releasePoint || fractionText.isEmpty() || fractionText == ".") {
        prompter().message("You must select an inventory source and assign a fraction first!");
        return;
    }
    const QListWidgetItem* modelSource = inv_modelsources->currentItem();
    if (!modelSource) {
        return;
    }
    // This check looks at the rows loaded in the model, which is why the map is reloaded after
    // every change to it.
    if (mapRows->contains(modelSource->text(), releasePoint->text())) {
        prompter().message("This assignment has already been entered!");
        return;
    }
    QString error;
    // The text is parsed only after the duplicate check. An entry of 0.25 is stored as the number
    // 0.25, while one that is no number or breaks the rule is refused with the field's name.
    const std::optional<double> fraction = MappingFraction(fractionText, error);
    if (!fraction) {
        prompter().message(fieldRefusal(edfraction, error), Prompter::Icon::Error);
        return;
    }
    if (!AddSourceMapping(runbase.database(), plantId(), modelSource->text(), releasePoint->text(), *fraction,
                          error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
    // The reload runs after a failed insert too, so the table shows what is stored.
    RefreshMap();
}

void SourceMappingDialog::DeleteClick()
{
    const QModelIndexList selected = maptbl->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        prompter().message("No rows were selectd for delete!");
        return;
    }
    std::vector<qint64> rowIds;
    for (const QModelIndex& row : selected) {
        // Ties are identified by the hidden rowid and not by their place in the table. All ids are
        // collected before the first delete, as RefreshMap resets the model and makes the selected
        // indexes invalid.
        rowIds.push_back(mapRows->record(row.row()).value("rowid").toLongLong());
    }
    QString error;
    if (!DeleteSourceMappings(runbase.database(), rowIds, error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
    RefreshMap();
}

void SourceMappingDialog::bclearClick()
{
    QString error;
    if (!ClearSourceMap(runbase.database(), plantId(), error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
    RefreshMap();
}

void SourceMappingDialog::UpdatePlantEmissions1Click()
{
    // The core function shows its own messages, so a false result needs no further report here.
    if (UpdatePlantEmissions(runbase.database(), plantId())) {
        RefreshMap();
    }
}

void SourceMappingDialog::ClearPlantEmissions1Click()
{
    // The result can be ignored: the messages have been shown, and nothing in this dialog displays
    // emissions.
    ClearPlantEmissions(runbase.database(), plantId());
}

void SourceMappingDialog::ImportCSV1Click()
{
    // Only the release point list is filled again, and only when the import reports success; the
    // model sources and the ties on show stay as they are.
    if (ImportInventoryCsv(runbase, state.projectDir, plantId())) {
        fillInventorySources();
    }
}

void SourceMappingDialog::ImportSQL1Click()
{
    InventoryLinkDialog eneis(state.eisDatabaseDir, this);
    if (!state.eisDatabaseDir.isEmpty()) {
        eneis.edeisbase->setText(state.eisDatabaseDir);
    }
    showModal(eneis);
    // An empty file name is what marks a dialog closed without a choice; the result of the modal
    // call is not looked at.
    if (eneis.eisFile.isEmpty()) {
        prompter().message("No EIS DB File selected.");
        return;
    }
    // The choice is stored before the import starts, so it is kept even when the import fails.
    eisScenario = eneis.scenario;
    eisUse = eneis.scenarioUse;
    eisFile = eneis.eisFile;
    if (ImportInventoryDatabase(runbase, plantId(), eisFile, eisScenario, eisUse)) {
        fillInventorySources();
    }
}

void SourceMappingDialog::bDoneClick()
{
    // Nothing is left to save, since each change to the map was written when it was made.
    accept();
}
