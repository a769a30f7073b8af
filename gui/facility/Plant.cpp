/*
 * Drives a dialog over the plant database: a grid of plants above, and below it a checkable list
 * of one kind of data for the current plant beside a text pane. A pick from the element menu sets
 * currentElement and fills the list; displaying and deleting then pass that element, the grid's
 * current plant and, unless everything is to go, the ticked entries to free functions, whose
 * results are told and shown here. The text pane is also input: its lines are what is exported or
 * run as a command, and a command's rows take its place in paneStack.
 */
#include "Plant.h"

#include "Plant_core.h"
#include "plantlist.h"
#include "plantsgrid.h"
#include "srcmap.h"

#include "appstate/workingstate.h"
#include "common/modal.h"
#include "common/prompter.h"
#include "projectdb/cobase.h"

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

TPlantfrm::TPlantfrm(TRunbase& runbase, const WorkingState& state, QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , state(state)
    , commandRows(new QSqlQueryModel(this))
{
    setWindowTitle("Plant Data Base");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    Plant = new PlantsGrid(runbase.Plant(), {"ID", "name", "lat", "long", "NAICS"}, false, this);
    // Creates bElement, bOperation and bDone, so it has to run before the button row below adds
    // them.
    buildMenus();
    labElement = new QLabel("Selected Data  ...", this);
    labElement2 = new QLabel("Selected Data  ...", this);
    auto* hint = new QLabel("Select by checking in box on the left. Double click on a selected Data "
                            "Element to display the data",
                            this);
    hint->setWordWrap(true);
    listdata = new QListWidget(this);
    // Items are placed by their text, not in the order they are added, so code here finds entries
    // by text and never by a remembered row.
    listdata->setSortingEnabled(true);
    listdata->setFont(fixed);
    cbcheckall = new QCheckBox("Select All", this);
    listsubdata = new QPlainTextEdit(this);
    listsubdata->setFont(fixed);
    listsubdata->setLineWrapMode(QPlainTextEdit::NoWrap);
    JvDBGrid1 = new QTableView(this);
    JvDBGrid1->setModel(commandRows);
    JvDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The first widget added is the one shown, so the dialog starts on the text pane.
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

    connect(listdata, &QListWidget::itemDoubleClicked, this, &TPlantfrm::listdataDblClick);
    // clicked comes from the user only, not from setChecked; code that changes the box itself must
    // call cbcheckallClick when the ticks have to follow.
    connect(cbcheckall, &QCheckBox::clicked, this, &TPlantfrm::cbcheckallClick);
}

void TPlantfrm::buildMenus()
{
    popElement = new QMenu(this);
    const std::pair<const char*, void (TPlantfrm::*)()> kElements[] = {
        {"Sources", &TPlantfrm::SourcesClick},
        {"Buildings", &TPlantfrm::Buildings1Click},
        {"Receptor Grids", &TPlantfrm::Receptorgrids1Click},
        {"Emission Points", &TPlantfrm::EmissptsClick},
        {"Background Data", &TPlantfrm::Background1Click},
    };
    // The group is exclusive by default, so the mark moves to the element picked last. Picking the
    // marked one again still triggers it, which lists that element afresh.
    auto* marks = new QActionGroup(this);
    for (const auto& [caption, handler] : kElements) {
        QAction* action = popElement->addAction(caption);
        action->setCheckable(true);
        marks->addAction(action);
        connect(action, &QAction::triggered, this, handler);
    }
    // Runs before the menu appears, so the result grid and a Select All are undone even when the
    // menu is closed without a pick.
    connect(popElement, &QMenu::aboutToShow, this, &TPlantfrm::bElementDrop);

    popOperation = new QMenu(this);
    connect(popOperation->addAction("Delete Selected"), &QAction::triggered, this, &TPlantfrm::Delete1Click);
    connect(popOperation->addAction("Delete All"), &QAction::triggered, this, &TPlantfrm::DeleteAll1Click);
    connect(popOperation->addAction("Export to File"), &QAction::triggered, this, &TPlantfrm::Export1Click);
    connect(popOperation->addAction("Execute Command"), &QAction::triggered, this,
            &TPlantfrm::ExecuteCommand1Click);
    connect(popOperation->addAction("Import EIS Data"), &QAction::triggered, this,
            &TPlantfrm::ImportEISData1Click);

    popDone = new QMenu(this);
    connect(popDone->addAction("Select Another Element"), &QAction::triggered, this, &TPlantfrm::Select1Click);
    connect(popDone->addAction("Exit"), &QAction::triggered, this, &TPlantfrm::Exit1Click);

    bElement = dropDownButton("Data Element", popElement, this);
    bOperation = dropDownButton("Record Operations", popOperation, this);
    bDone = dropDownButton("Done", popDone, this);
}

// The zero timer puts FormActivate off until the event loop runs again, so its messages do not
// open inside the show event.
void TPlantfrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, &TPlantfrm::FormActivate);
}

// The database has to be attached before the grid can open on the run's plant. If either step
// fails, the list and the pane stay as they were and the dialog remains open.
void TPlantfrm::FormActivate()
{
    if (!ensurePlantAttached(runbase)) {
        prompter().message("Could not attach Plant Database");
        return;
    }
    if (!Plant->openOnRunPlant(runbase)) {
        return;
    }
    clearListAndPane();
    cbcheckall->setChecked(false);
}

QString TPlantfrm::plantId() const
{
    return Plant->currentPlantId();
}

// Goes by the check boxes, not by the highlighted row, and gives the texts in the list's sorted
// order.
QStringList TPlantfrm::tickedEntries() const
{
    QStringList ticked;
    for (int i = 0; i < listdata->count(); ++i) {
        if (listdata->item(i)->checkState() == Qt::Checked) {
            ticked << listdata->item(i)->text();
        }
    }
    return ticked;
}

QStringList TPlantfrm::paneLines() const
{
    const QString text = listsubdata->toPlainText();
    // Splitting an empty text would give one empty line, not none. Blank lines inside a text are
    // kept: "a", a blank line and "b" give three entries.
    return text.isEmpty() ? QStringList() : text.split('\n');
}

void TPlantfrm::clearListAndPane()
{
    listdata->clear();
    listsubdata->clear();
}

void TPlantfrm::listElement(const QString& element)
{
    // Checked before anything changes, so with no plants the earlier element and its listing stay.
    if (runbase.Plant().rowCount() == 0) {
        prompter().message("No records in Plant Database");
        return;
    }
    labElement->setText(ElementLabel(element));
    if (element == kElementBuildings) {
        labElement2->clear();
    }
    currentElement = element;
    clearListAndPane();
    QStringList entries;
    QString error;
    if (!ListPlantElement(runbase.database(), element, plantId(), entries, error)) {
        // There is no return here: whatever entries came back along with an error are still
        // listed.
        prompter().message(error, Prompter::Icon::Error);
    }
    for (const QString& entry : entries) {
        // Built with the list as its parent, the item adds itself. The check box needs both the
        // flag and a first state to be drawn.
        auto* item = new QListWidgetItem(entry, listdata);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TPlantfrm::SourcesClick()
{
    listElement(kElementSources);
}

void TPlantfrm::Buildings1Click()
{
    listElement(kElementBuildings);
}

void TPlantfrm::Receptorgrids1Click()
{
    listElement(kElementGrids);
}

void TPlantfrm::EmissptsClick()
{
    listElement(kElementEmissionPoints);
}

void TPlantfrm::Background1Click()
{
    listElement(kElementBackground);
}

// Which entry was double-clicked does not matter; the ticked ones are displayed. A refusal is told
// and leaves the pane alone, isShown false ends without a word, and an error that comes with a
// display is told after its lines are in the pane.
void TPlantfrm::listdataDblClick()
{
    const PlantDisplay display =
        DisplayPlantElement(runbase.database(), currentElement, plantId(), tickedEntries(), runbase.currentRun());
    if (!display.refusal.isEmpty()) {
        prompter().message(display.refusal);
        return;
    }
    if (!display.isShown) {
        return;
    }
    labElement2->setText(display.label);
    listsubdata->setPlainText(display.lines.join('\n'));
    if (!display.error.isEmpty()) {
        prompter().message(display.error, Prompter::Icon::Error);
    }
}

void TPlantfrm::cbcheckallClick()
{
    const Qt::CheckState state = cbcheckall->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < listdata->count(); ++i) {
        listdata->item(i)->setCheckState(state);
    }
}

void TPlantfrm::bElementDrop()
{
    showResultGrid(false);
    // Ticks set one by one are left alone; only a checked Select All is undone. setChecked sends
    // no clicked, hence the direct call to clear the items.
    if (cbcheckall->isChecked()) {
        cbcheckall->setChecked(false);
        cbcheckallClick();
    }
}

bool TPlantfrm::isResultGridVisible() const
{
    // The stack's current widget is the only record of which view is up, so no separate flag can
    // disagree with it.
    return paneStack->currentWidget() == JvDBGrid1;
}

void TPlantfrm::showResultGrid(bool visible)
{
    // The two views have different pointer types, so one is cast to their common base for the
    // conditional to compile.
    paneStack->setCurrentWidget(visible ? static_cast<QWidget*>(JvDBGrid1) : listsubdata);
}

void TPlantfrm::Delete1Click()
{
    const DeleteOutcome outcome = DeletePlantEntries(runbase.database(), currentElement, plantId(), tickedEntries());
    // An empty message means there is nothing to tell, and the list is kept with its ticks. After
    // a deletion that was done, the element is listed again from the database, which also empties
    // the text pane.
    if (outcome.message.isEmpty()) {
        return;
    }
    prompter().message(outcome.message, outcome.isDone ? Prompter::Icon::Information : Prompter::Icon::Error);
    if (outcome.isDone) {
        listElement(currentElement);
    }
}

void TPlantfrm::DeleteAll1Click()
{
    const QString question = DeleteAllQuestion(currentElement);
    // An empty question ends it before the user is asked. Ticks play no part here.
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

void TPlantfrm::Export1Click()
{
    // Takes the text pane's lines even while the result grid covers them.
    ExportPlantText(state.projectDir, paneLines());
}

// Works as a toggle: with rows showing, it only brings the text back and runs nothing. One pick
// runs the command and shows its rows, a second returns to the text, still there to be edited, and
// a third runs it again.
void TPlantfrm::ExecuteCommand1Click()
{
    if (isResultGridVisible()) {
        showResultGrid(false);
        return;
    }
    // Emptied before the command runs, so the entries are gone whatever its outcome.
    listdata->clear();
    QString error;
    switch (ExecuteCommand(runbase.database(), paneLines(), *commandRows, error)) {
    case CommandOutcome::Rows:
        showResultGrid(true);
        break;
    case CommandOutcome::Failed:
        prompter().message(error, Prompter::Icon::Error);
        break;
    case CommandOutcome::NotRun:
    // Without rows the text pane simply stays up, and nothing is told.
    case CommandOutcome::NoRows:
        break;
    }
}

void TPlantfrm::ImportEISData1Click()
{
    Tsourcemap sourcemap(runbase, state, this);
    showModal(sourcemap);
}

// currentElement and its menu mark stay, so the record operations still refer to that element
// until another is picked.
void TPlantfrm::Select1Click()
{
    clearListAndPane();
}

void TPlantfrm::Exit1Click()
{
    accept();
}
