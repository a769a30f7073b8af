/*
 * Runs a dialog in which the highlighted plant, the chosen data element and the ticked entries
 * decide what a command works on. Choosing an element fills the check list through listElement,
 * which also records in listedPlant whose entries these are; a double click then turns the ticked
 * ones into text. When the grid moves to another plant, plantChanged compares it with that record
 * and lists the same element again. One text editor serves displays, exports and typed commands,
 * and a result table takes its place only when a command returns rows. Queries and formatting are
 * left to free functions, whose refusals, questions and errors are put to the user here.
 */
#include "plantbasemanager.h"

#include "plantbasemanager_core.h"
#include "plantlist.h"
#include "plantsgrid.h"
#include "sourcemappingdialog.h"

#include "appstate/workingstate.h"
#include "common/keyboardnavigation.h"
#include "common/modal.h"
#include "common/prompter.h"
#include "projectdb/runbase.h"
#include "projectdb/numbercelldelegate.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

PlantBaseManager::PlantBaseManager(RunBase& runbase, const WorkingState& state, QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , state(state)
    , commandRows(new QSqlQueryModel(this))
{
    setWindowTitle("Plant Data Base");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    Plant = new PlantsGrid(runbase.Plant(), {"ID", "name", "lat", "long", "NAICS"}, false, this);
    // Must come before the layout code, which places the three buttons created in it.
    buildMenus();
    labElement = new QLabel("Selected Data  ...", this);
    labElement2 = new QLabel("Selected Data  ...", this);
    auto* hint = new QLabel("Select by checking in box on the left. Double click on a selected Data "
                            "Element to display the data",
                            this);
    hint->setWordWrap(true);
    listdata = new QListWidget(this);
    // Entries stand in text order, not in the order the query returned them, and tickedEntries
    // passes that order on to displays and deletions.
    listdata->setSortingEnabled(true);
    listdata->setFont(fixed);
    cbcheckall = new QCheckBox("Select All", this);
    listsubdata = new QPlainTextEdit(this);
    listsubdata->setFont(fixed);
    listsubdata->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Commands and keyword lines need no tab characters: Tab goes on to the next widget.
    listsubdata->setTabChangesFocus(true);
    JvDBGrid1 = new QTableView(this);
    // The view keeps this one model for good; ExecuteCommand refills it with each result, so the
    // view needs no new wiring.
    JvDBGrid1->setModel(commandRows);
    showNumbers(JvDBGrid1);
    JvDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The text editor is added first and is therefore the page shown at the start.
    paneStack = new QStackedWidget(this);
    paneStack->addWidget(listsubdata);
    paneStack->addWidget(JvDBGrid1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Plant, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bElement);
    buttons->addWidget(bOperation);
    buttons->addWidget(bDone);
    buttons->addWidget(hint, 1);
    layout->addLayout(buttons);
    auto* data = new QGridLayout;
    data->addWidget(labElement, 0, 0);
    data->addWidget(labElement2, 0, 1);
    data->addWidget(listdata, 1, 0);
    data->addWidget(paneStack, 1, 1);
    data->addWidget(cbcheckall, 2, 0);
    data->setColumnStretch(0, 1);
    data->setColumnStretch(1, 3);
    layout->addLayout(data, 5);
    resize(960, 640);

    onDoubleClickOrEnter(*listdata, [this] { listdataDblClick(); });
    connect(Plant, &PlantsGrid::currentChanged, this, &PlantBaseManager::plantChanged);
    // Uses clicked, which Qt emits for user action but not for setChecked. FormActivate can thus
    // reset the box without touching the entries, while bElementDrop has to call the handler
    // itself.
    connect(cbcheckall, &QCheckBox::clicked, this, &PlantBaseManager::cbcheckallClick);
}

void PlantBaseManager::buildMenus()
{
    popElement = new QMenu(this);
    const std::pair<const char*, void (PlantBaseManager::*)()> kElements[] = {
        {"Sources", &PlantBaseManager::SourcesClick},
        {"Buildings", &PlantBaseManager::Buildings1Click},
        {"Receptor Grids", &PlantBaseManager::Receptorgrids1Click},
        {"Emission Points", &PlantBaseManager::EmissptsClick},
        {"Background Data", &PlantBaseManager::Background1Click},
    };
    // An action group is exclusive by default, so choosing one element takes the check mark off
    // the previous one.
    auto* marks = new QActionGroup(this);
    for (const auto& [caption, handler] : kElements) {
        QAction* action = popElement->addAction(caption);
        action->setCheckable(true);
        marks->addAction(action);
        connect(action, &QAction::triggered, this, handler);
    }
    // Runs before the menu appears, so the text pane is back and a full selection is undone even
    // if the user then chooses nothing.
    connect(popElement, &QMenu::aboutToShow, this, &PlantBaseManager::bElementDrop);

    popOperation = new QMenu(this);
    connect(popOperation->addAction("Delete Selected"), &QAction::triggered, this, &PlantBaseManager::Delete1Click);
    connect(popOperation->addAction("Delete All"), &QAction::triggered, this, &PlantBaseManager::DeleteAll1Click);
    connect(popOperation->addAction("Export to File"), &QAction::triggered, this, &PlantBaseManager::Export1Click);
    connect(popOperation->addAction("Execute Command"), &QAction::triggered, this,
            &PlantBaseManager::ExecuteCommand1Click);
    connect(popOperation->addAction("Import EIS Data"), &QAction::triggered, this,
            &PlantBaseManager::ImportEISData1Click);

    popDone = new QMenu(this);
    connect(popDone->addAction("Select Another Element"), &QAction::triggered, this, &PlantBaseManager::Select1Click);
    connect(popDone->addAction("Exit"), &QAction::triggered, this, &PlantBaseManager::Exit1Click);

    // The buttons take finished menus, hence their place after all three menus are built.
    bElement = dropDownButton("Data Element", popElement, this);
    bOperation = dropDownButton("Record Operations", popOperation, this);
    bDone = dropDownButton("Done", popDone, this);
}

// The zero timer puts FormActivate off until control returns to the event loop, so a message box
// it raises does not block inside the show event.
void PlantBaseManager::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, &PlantBaseManager::FormActivate);
}

void PlantBaseManager::FormActivate()
{
    if (!ensurePlantAttached(runbase)) {
        prompter().message("Could not attach Plant Database");
        return;
    }
    // Clearing comes before the grid is opened: with listedPlant empty, plantChanged ignores the
    // row changes that opening may cause. currentElement is left as it was.
    clearListAndPane();
    cbcheckall->setChecked(false);
    Plant->openOnRunPlant(runbase);
}

// The list and the pane show the entries of the plant highlighted, never of another.
void PlantBaseManager::plantChanged()
{
    // An empty listedPlant means that no list is on show, so moving through the plants does not
    // fill one unasked. An unchanged id keeps the present ticks.
    if (!listedPlant.isEmpty() && listedPlant != plantId()) {
        listElement(currentElement);
    }
}

QString PlantBaseManager::plantId() const
{
    return Plant->currentPlantId();
}

QStringList PlantBaseManager::tickedEntries() const
{
    QStringList ticked;
    for (int i = 0; i < listdata->count(); ++i) {
        if (listdata->item(i)->checkState() == Qt::Checked) {
            ticked << listdata->item(i)->text();
        }
    }
    return ticked;
}

QStringList PlantBaseManager::paneLines() const
{
    const QString text = listsubdata->toPlainText();
    // Splitting an empty string would give one empty line instead of none, and ExecuteCommand and
    // the export both work from the lines they get.
    return text.isEmpty() ? QStringList() : text.split('\n');
}

void PlantBaseManager::clearListAndPane()
{
    listdata->clear();
    listedPlant.clear();
    listsubdata->clear();
}

// Does the listing for all five elements and for the refresh after a plant change or a deletion.
// With no plants at all it stops before touching the list, the labels or currentElement.
void PlantBaseManager::listElement(const QString& element)
{
    if (runbase.Plant().rowCount() == 0) {
        prompter().message("No records in Plant Database");
        return;
    }
    labElement->setText(ElementLabel(element));
    if (element == kElementBuildings) {
        labElement2->clear();
    }
    currentElement = element;
    // The old entries go before the query runs, so a failed query leaves an empty list and not one
    // from another element or plant.
    clearListAndPane();
    QStringList entries;
    QString error;
    if (!ListPlantElement(runbase.database(), element, plantId(), entries, error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
    for (const QString& entry : entries) {
        // Passing the list as parent inserts the item at once; no separate add call is needed.
        auto* item = new QListWidgetItem(entry, listdata);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Recorded even when no entries came back, so moving from a plant without buildings to one
    // that has some still refreshes the list.
    listedPlant = plantId();
}

void PlantBaseManager::SourcesClick()
{
    listElement(kElementSources);
}

void PlantBaseManager::Buildings1Click()
{
    listElement(kElementBuildings);
}

void PlantBaseManager::Receptorgrids1Click()
{
    listElement(kElementGrids);
}

void PlantBaseManager::EmissptsClick()
{
    listElement(kElementEmissionPoints);
}

void PlantBaseManager::Background1Click()
{
    listElement(kElementBackground);
}

// Reads the ticked entries, not the clicked one. A refusal, or a display with nothing to show,
// leaves the previous text and label in place.
void PlantBaseManager::listdataDblClick()
{
    const PlantDisplay display =
        DisplayPlantElement(runbase.database(), currentElement, listedPlant, tickedEntries(), runbase.currentRun());
    if (!display.refusal.isEmpty()) {
        prompter().message(display.refusal);
        return;
    }
    if (!display.isShown) {
        return;
    }
    labElement2->setText(display.label);
    // Text goes in before the error is reported, so whatever was read up to the failure stays
    // visible behind the message.
    listsubdata->setPlainText(display.lines.join('\n'));
    if (!display.error.isEmpty()) {
        prompter().message(display.error, Prompter::Icon::Error);
    }
}

void PlantBaseManager::cbcheckallClick()
{
    const Qt::CheckState state = cbcheckall->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < listdata->count(); ++i) {
        listdata->item(i)->setCheckState(state);
    }
}

void PlantBaseManager::bElementDrop()
{
    showResultGrid(false);
    if (cbcheckall->isChecked()) {
        cbcheckall->setChecked(false);
        cbcheckallClick();
    }
}

bool PlantBaseManager::isResultGridVisible() const
{
    return paneStack->currentWidget() == JvDBGrid1;
}

void PlantBaseManager::showResultGrid(bool visible)
{
    // The cast gives both branches a common type; the two widget pointers have none that the
    // conditional operator could find.
    paneStack->setCurrentWidget(visible ? static_cast<QWidget*>(JvDBGrid1) : listsubdata);
}

void PlantBaseManager::Delete1Click()
{
    // Background data is refused only when something is ticked; with no ticks the flow goes on to
    // the question.
    if (currentElement == kElementBackground && !tickedEntries().isEmpty()) {
        prompter().message(kBackgroundNotDeleted);
        return;
    }
    // An empty question ends the command without a prompt, so nothing is deleted unconfirmed.
    const QString question = DeleteSelectedQuestion(currentElement, listedPlant, tickedEntries());
    if (question.isEmpty() || !prompter().confirmDestructive(question)) {
        return;
    }
    const DeleteOutcome outcome =
        DeletePlantEntries(runbase.database(), currentElement, listedPlant, tickedEntries());
    if (outcome.message.isEmpty()) {
        return;
    }
    prompter().message(outcome.message, outcome.isDone ? Prompter::Icon::Information : Prompter::Icon::Error);
    // Only a finished deletion lists again. After a failure the entries and their ticks stay,
    // ready for another try.
    if (outcome.isDone) {
        listElement(currentElement);
    }
}

void PlantBaseManager::DeleteAll1Click()
{
    if (currentElement == kElementBackground) {
        prompter().message(kBackgroundNotDeleted);
        return;
    }
    // Works from the highlighted plant, not listedPlant, so it does not depend on a list being on
    // show.
    const QString question = DeleteAllQuestion(currentElement, plantId());
    if (question.isEmpty() || !prompter().confirmDestructive(question)) {
        return;
    }
    const DeleteOutcome outcome = DeleteAllPlantEntries(runbase.database(), currentElement, plantId());
    if (outcome.message.isEmpty()) {
        return;
    }
    prompter().message(outcome.message, outcome.isDone ? Prompter::Icon::Information : Prompter::Icon::Error);
    if (outcome.isDone) {
        listElement(currentElement);
    }
}

void PlantBaseManager::Export1Click()
{
    // Exports the editor's present text, including what the user typed or changed, even while the
    // result table covers it.
    ExportPlantText(state.projectDir, paneLines());
}

// Acts as a toggle: with a result on show the first use only returns to the text, and the next one
// runs the command.
void PlantBaseManager::ExecuteCommand1Click()
{
    if (isResultGridVisible()) {
        showResultGrid(false);
        return;
    }
    // The command may change the very rows listed, so the list is dropped first. The text is kept,
    // because it holds the command; that is why clearListAndPane is not used.
    listdata->clear();
    listedPlant.clear();
    QString error;
    switch (ExecuteCommand(runbase.database(), paneLines(), *commandRows, error)) {
    case CommandOutcome::Rows:
        showResultGrid(true);
        break;
    case CommandOutcome::Failed:
        prompter().message(error, Prompter::Icon::Error);
        break;
    case CommandOutcome::NotRun:
    case CommandOutcome::NoRows:
        break;
    }
}

void PlantBaseManager::ImportEISData1Click()
{
    SourceMappingDialog sourcemap(runbase, state, this);
    showModal(sourcemap);
}

void PlantBaseManager::Select1Click()
{
    // currentElement survives this, and the emptied listedPlant stops plantChanged from filling
    // the list until an element is chosen.
    clearListAndPane();
}

void PlantBaseManager::Exit1Click()
{
    accept();
}
