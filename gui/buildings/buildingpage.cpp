#include "buildingpage.h"

#include "appstate/pagehost.h"
#include "appstate/workingstate.h"
#include "buildings/buildingbpiprun.h"
#include "buildings/bpipinput.h"
#include "buildings/buildingfile.h"
#include "common/columnedit.h"
#include "common/deletequestion.h"
#include "common/fieldguard.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "facility/buildingplantpicker.h"
#include "projectdb/textfileviewer.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/runbase.h"
#include "projectdb/fieldbinding.h"
#include "projectdb/gridcursor.h"
#include "projectdb/pendingedits.h"
#include "projectdb/tablecursor.h"
#include "runs/bpipprmrun.h"
#include "runs/modelprograms.h"
#include "common/typedentry.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace {

using Button = RowNavigator::Button;

// Keys are handed out by the page, never typed.
class ReadOnlyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }
};

// A refused cell is named by its building, tier and corner, then its column's title.
QTableView* grid(QAbstractItemModel& model, QWidget* parent, const std::function<QString(int row)>& partOf)
{
    auto* view = new QTableView(parent);
    view->setModel(&model);
    checkCells(view, {}, [&model, partOf](const QModelIndex& index) {
        return partOf(index.row()) + ", " + model.headerData(index.column(), Qt::Horizontal).toString().trimmed();
    });
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A row command acts on the one row highlighted (the stack list selects several).
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(22);
    return view;
}

// Shows only the named columns of a grid, with their titles.
void showColumns(QTableView* view, QSqlTableModel& model,
                 std::initializer_list<std::pair<const char*, const char*>> columns)
{
    for (int column = 0; column < model.columnCount(); ++column) {
        view->setColumnHidden(column, true);
    }
    for (const auto& [name, title] : columns) {
        const int column = model.fieldIndex(name);
        if (column >= 0) {
            view->setColumnHidden(column, false);
            if (title != nullptr) {
                model.setHeaderData(column, Qt::Horizontal, title);
            }
        }
    }
}

const std::initializer_list<Button> kMoves = {Button::First, Button::Prior, Button::Next, Button::Last};
const std::initializer_list<Button> kMovesAndEdits = {Button::First, Button::Prior, Button::Next,
                                                      Button::Last, Button::Insert, Button::Delete};

} // namespace

BuildingPage::BuildingPage(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle("Buildings");
    RunBase& base = runbase();
    buildCursor = new TableCursor(base.Build(), "brec", this);
    tierCursor = new TableCursor(base.Tier(), "trec", this);
    cornerCursor = new TableCursor(base.Corner(), "crec", this);
    // A building or tier shown anew reads its tiers or corners again: what is typed in them
    // is posted first, and a post refused keeps the row.
    for (TableCursor* cursor : {buildCursor, tierCursor, cornerCursor}) {
        cursor->leaving = [this] { return postBuildingEdits(); };
    }
    runFields = new FieldBinding(base.runCursor(), this);
    buildingFields = new FieldBinding(*buildCursor, this);
    runFields->setPlace(this, "Buildings");
    base.currentTier = [this] { return currentTier; };

    JvPageControl1 = new QTabWidget(this);
    buildSelectionTab();
    buildDetailTab();
    JvPageControl1->setCurrentWidget(buildlist);
    fillScrolled(this, JvPageControl1);
    new GridCursor(bldGrid, *buildCursor);
    new GridCursor(tierGrid, *tierCursor);
    new GridCursor(cornerGrid, *cornerCursor);

    for (QSqlTableModel* table : {&base.Build(), &base.Tier(), &base.Corner()}) {
        connect(table, &QAbstractItemModel::dataChanged, this, [this] { hasUnsavedEdits = true; });
    }
    connect(buildCursor, &TableCursor::currentChanged, this, &BuildingPage::showBuilding);
    connect(tierCursor, &TableCursor::currentChanged, this, &BuildingPage::showTier);
    connect(qApp, &QApplication::focusChanged, this, &BuildingPage::leaveIfFocusGone);
}

RunBase& BuildingPage::runbase() const
{
    return pageHost()->runbase();
}

void BuildingPage::buildSelectionTab()
{
    RunBase& base = runbase();
    buildlist = new QWidget(JvPageControl1);
    JvPageControl1->addTab(buildlist, "Building Selection");
    bldGrid = grid(base.Build(), buildlist, [&base](int row) {
        const QSqlRecord building = base.Build().record(row);
        return buildingPartName(building.value("brec").toString(), building.value("name").toString());
    });
    bldGrid->setItemDelegateForColumn(0, new ReadOnlyDelegate(bldGrid));
    bldnav = new RowNavigator(bldGrid, kMovesAndEdits, buildlist);
    bldnav->beforeAction = [this](Button button) { return bldnavBeforeAction(button); };
    stackGrid = grid(base.Stack(), buildlist, [&base](int row) {
        return base.Stack().record(row).value("SRCID").toString().trimmed();
    });
    stackGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stackGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* bSelectAll = new QPushButton("Select All", buildlist);
    auto* bClearAll = new QPushButton("Deselect All", buildlist);
    connect(bSelectAll, &QPushButton::clicked, this, &BuildingPage::bSelectAllClick);
    connect(bClearAll, &QPushButton::clicked, this, &BuildingPage::bClearAllClick);
    fbldfile = new ColumnEdit("BUILDINGFL", buildlist);
    fbldfile->setReadOnly(true);
    fbldfile->setEnabled(false);
    runFields->bind(fbldfile, "BUILDINGFL");

    bimport = menuButton("Import / Export", buildlist);
    ImportfromBPIPFile1
        = bimport->menu()->addAction("Import from BPIP File", this, &BuildingPage::ImportfromBPIPFile1Click);
    ImportfromPlantBase1 = bimport->menu()->addAction("Import from Plant Base", this,
                                                      &BuildingPage::ImportfromPlantBase1Click);
    ExporttoPlantBase1 = bimport->menu()->addAction("Export to Plant Base", this, &BuildingPage::ExporttoPlantBase1Click);
    bProcess = menuButton("Create BPIP Files", buildlist);
    CreateBPIPInput = bProcess->menu()->addAction("Create BPIP Input", this, &BuildingPage::CreateBPIPInputClick);
    ViewBPIPInput1 = bProcess->menu()->addAction("View BPIP Input", this, &BuildingPage::ViewBPIPInput1Click);
    RunBPIP = bProcess->menu()->addAction("Run BPIP", this, &BuildingPage::frmActivate);
    ViewBPIPOutput = bProcess->menu()->addAction("View BPIP Output", this, &BuildingPage::ViewBPIPOutputClick);

    auto* layout = new QGridLayout(buildlist);
    layout->addWidget(new QLabel("Buildings to Process", buildlist), 0, 0);
    layout->addWidget(new QLabel("Stacks to Process", buildlist), 0, 1);
    layout->addWidget(bldGrid, 1, 0);
    layout->addWidget(stackGrid, 1, 1);
    layout->addWidget(bldnav, 2, 0);
    auto* selection = new QHBoxLayout;
    selection->addWidget(bSelectAll);
    selection->addWidget(bClearAll);
    layout->addLayout(selection, 2, 1);
    auto* file = new QFormLayout;
    file->addRow("Building File", fbldfile);
    layout->addLayout(file, 3, 0, 1, 2);
    auto* commands = new QHBoxLayout;
    commands->addWidget(bimport);
    commands->addWidget(bProcess);
    commands->addStretch();
    layout->addLayout(commands, 4, 0, 1, 2);
}

void BuildingPage::buildDetailTab()
{
    RunBase& base = runbase();
    Buildingdetail = new QWidget(JvPageControl1);
    JvPageControl1->addTab(Buildingdetail, "Building Data");
    tierGrid = grid(base.Tier(), Buildingdetail, [this, &base](int row) {
        return buildingPartName(buildCursor->value("brec").toString(), buildCursor->value("name").toString(),
                                base.Tier().record(row).value("trec").toString());
    });
    const auto cornerPart = [this, &base](int row) {
        return buildingPartName(buildCursor->value("brec").toString(), buildCursor->value("name").toString(),
                                currentTier, base.Corner().record(row).value("crec").toString());
    };
    cornerGrid = grid(base.Corner(), Buildingdetail, cornerPart);
    tiernav = new RowNavigator(tierGrid, kMovesAndEdits, Buildingdetail);
    tiernav->beforeAction = [this](Button button) { return tiernavBeforeAction(button); };
    cornernav = new RowNavigator(cornerGrid, kMovesAndEdits, Buildingdetail);
    cornernav->beforeAction = [this](Button button) { return cornernavBeforeAction(button); };
    cornernav->rowName = cornerPart;
    buildnav = new RowNavigator(bldGrid, kMoves, Buildingdetail);
    buildid = new QLineEdit(Buildingdetail);
    buildname = new QLineEdit(Buildingdetail);
    for (QLineEdit* edit : {buildid, buildname}) {
        edit->setReadOnly(true);
        edit->setEnabled(false);
    }
    buildingFields->bind(buildid, "brec");
    buildingFields->bind(buildname, "name");

    auto* layout = new QGridLayout(Buildingdetail);
    auto* building = new QFormLayout;
    building->addRow("Building", buildid);
    building->addRow("Name", buildname);
    layout->addLayout(building, 0, 0);
    layout->addWidget(buildnav, 0, 1);
    layout->addWidget(new QLabel("Tiers for this Building", Buildingdetail), 1, 0);
    layout->addWidget(new QLabel("Corners for Selected Tier", Buildingdetail), 1, 1);
    layout->addWidget(tierGrid, 2, 0);
    layout->addWidget(cornerGrid, 2, 1);
    layout->addWidget(tiernav, 3, 0);
    layout->addWidget(cornernav, 3, 1);
}

// ---- Views ------------------------------------------------------------------------------

void BuildingPage::refreshViews()
{
    RunBase& base = runbase();
    base.openView(base.Build());
    base.Build().setSort(base.Build().fieldIndex("brec"), Qt::AscendingOrder);
    base.Build().select();
    showColumns(bldGrid, base.Build(), {{"brec", "BREC"}, {"name", "NAME"}, {"elevation", "ELEVTN"}});
    showColumns(stackGrid, base.Stack(), {{"SRCID", nullptr}, {"XS", nullptr}, {"YS", nullptr}});
    buildCursor->moveTo(0);
    showBuilding();
}

// The tiers of the building shown; the tier cursor keeps its tier when the same building's
// tiers are read again, and starts on the first of another building's.
void BuildingPage::showBuilding()
{
    RunBase& base = runbase();
    base.OpenTier(buildCursor->value("brec").toString());
    showColumns(tierGrid, base.Tier(), {{"trec", "TREC"}, {"elevation", "HEIGHT"}});
    tierGrid->setItemDelegateForColumn(base.Tier().fieldIndex("trec"), new ReadOnlyDelegate(tierGrid));
    if (currentTier != tierCursor->value("trec").toString()) {
        showTier(); // no tier either way: the cursor said nothing
    }
}

void BuildingPage::showTier()
{
    RunBase& base = runbase();
    currentTier = tierCursor->value("trec").toString();
    base.OpenCorner();
    showColumns(cornerGrid, base.Corner(), {{"crec", "CREC"}, {"x", "X"}, {"y", "Y"}});
    cornerGrid->setItemDelegateForColumn(base.Corner().fieldIndex("crec"), new ReadOnlyDelegate(cornerGrid));
}

bool BuildingPage::postBuildingEdits()
{
    return postBuildingTables(runbase());
}

// ---- Loading and saving ----------------------------------------------------------------

void BuildingPage::LoadBuildingFile()
{
    if (!pageHost() || !pageHost()->state().connected) {
        return;
    }
    loadRunBuildings();
    runbase().OpenRunSources(pageHost()->state().currentRunId, kPointSourceFilter);
    refreshViews();
}

// The current run's building file, as the page loads it.
QString BuildingPage::runBuildingFile() const
{
    return nativePath(pageHost()->state().projectDir, buildingDefinitionName(pageHost()->state().currentRunId));
}

void BuildingPage::loadRunBuildings()
{
    if (!pageHost() || !pageHost()->runbase().isOpen() || pageHost()->state().currentRunId.isEmpty()) {
        return;
    }
    const QString path = runBuildingFile();
    // Tables of a run without a file keep what was typed; a file made for the run since (a
    // copy of another run's buildings) is read when nothing typed would go.
    const bool hasFileAppeared = isLoadedWithoutFile && !hasUnsavedEdits && QFileInfo::exists(path);
    if (path == pageHost()->state().loadedBuildingFile && !hasFileAppeared) {
        return;
    }
    pageHost()->state().loadedBuildingFile.clear();
    bldGrid->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BuildingLoad load = loadBuildingTables(runbase().database(), path, counters);
    QApplication::restoreOverrideCursor();
    hasUnsavedEdits = false;
    if (!load.message.isEmpty()) {
        prompter().message(load.message, Prompter::Icon::Error);
    }
    // A run without a file has its buildings in the tables as well: showing the page again
    // must not empty what the user typed there.
    isLoadedWithoutFile = load.result == BuildingLoad::Result::NoFile;
    if (load.result == BuildingLoad::Result::Loaded || isLoadedWithoutFile) {
        pageHost()->state().loadedBuildingFile = path;
    }
    bldGrid->setEnabled(load.result == BuildingLoad::Result::Loaded
                        || load.result == BuildingLoad::Result::NoFile);
    refreshViews();
}

void BuildingPage::ClearBuildingTables()
{
    QString error;
    if (pageHost() && pageHost()->runbase().isOpen()
        && !::ClearBuildingTables(runbase().database(), error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
    if (pageHost()) {
        pageHost()->state().loadedBuildingFile.clear();
    }
    counters = {};
    hasUnsavedEdits = false;
    isLoadedWithoutFile = false;
    if (pageHost() && pageHost()->runbase().isOpen()) {
        refreshViews();
    }
}

bool BuildingPage::holdsRunBuildings() const
{
    return pageHost() && !pageHost()->state().currentRunId.isEmpty()
        && pageHost()->state().loadedBuildingFile == runBuildingFile();
}

bool BuildingPage::HasBuildingFile() const
{
    return pageHost() && ::HasBuildingFile(pageHost()->state().projectDir, pageHost()->state().currentRunId,
                                         runFields->value("BUILDINGFL").toString());
}

bool BuildingPage::SaveBuildingFile()
{
    return writeBuildings(true);
}

// What the file cannot hold yet stays in the tables while the run is current; it is named
// once, where the user would lose it (leaving the page or the run, a command that needs the
// file), and the tables keep counting as edited until it is complete or deleted. A write
// that is not told says nothing: the page's focus leaving it loses nothing.
bool BuildingPage::writeBuildings(bool isTold)
{
    if (!pageHost() || !pageHost()->state().connected || !postBuildingEdits()) {
        return false;
    }
    RunBase& base = runbase();
    // Empty tables that show the run's file mean every building went; tables cleared for a
    // new file (a KML import, a refused file) show none of it and empty nothing.
    const bool isEmptied = base.Build().rowCount() == 0 && pageHost()->state().loadedBuildingFile == runBuildingFile();
    const BuildingOutcome saved = isEmptied
        ? saveEmptyBuildingFile(base, pageHost()->state().projectDir, pageHost()->state().currentRunId)
        : ::SaveBuildingFile(base.database(), pageHost()->state().projectDir, pageHost()->state().currentRunId,
                             runFields->value("BUILDINGFL").toString());
    if (saved.done) {
        pageHost()->state().loadedBuildingFile = runBuildingFile(); // the tables are the file now
        isLoadedWithoutFile = false;
    }
    QStringList lines;
    if (isTold && !saved.message.isEmpty()) {
        lines << fieldPlace(this, {}) + ": " + saved.message;
    }
    if (isTold && !saved.waiting.isEmpty()) {
        lines << waitingPartsText(saved.waiting);
    }
    if (!lines.isEmpty()) {
        prompter().message(lines.join('\n'), saved.done ? Prompter::Icon::Warning : Prompter::Icon::Error);
    }
    if (!saved.message.isEmpty() || !saved.waiting.isEmpty()) {
        return false;
    }
    hasUnsavedEdits = false;
    return true;
}

QString BuildingPage::waitingPartsText(const QVector<WaitingBuildingPart>& waiting) const
{
    QStringList lines;
    bool isPartMissing = false;
    bool isValueMissing = false;
    for (const WaitingBuildingPart& part : waiting) {
        const QString name = buildingPartName(part.brec, part.name, part.trec, part.crec);
        if (!part.column.isEmpty()) {
            isValueMissing = true;
            QTableView* grid = part.column == "ELEVTN" ? bldGrid : part.column == "HEIGHT" ? tierGrid : cornerGrid;
            lines << fieldPlace(grid, name + ", " + part.column) + ": has no value";
        } else {
            isPartMissing = true;
            lines << fieldPlace(part.trec.isEmpty() ? bldGrid : tierGrid, name)
                    + (part.trec.isEmpty() ? ": has no tier with corners yet" : ": has no corners yet");
        }
    }
    if (isPartMissing) {
        lines << "The building file holds a building once a tier of it has corners (BPIPPRM needs them); until "
                 "then it stays on this page only while this run is current. Add its tiers and corners on the "
                 "Building Data tab, or delete what is not wanted.";
    }
    if (isValueMissing) {
        lines << "The building file holds a building once each of its values is typed (an empty one would be "
                 "written as 0); until then it stays on this page only while this run is current.";
    }
    return lines.join('\n');
}

bool BuildingPage::saveEditedBuildings()
{
    return !hasUnsavedEdits || SaveBuildingFile();
}

// Focus stays on the page inside its page control, and on what holds the page: a click on a
// control that takes no focus (the Import / Export button) gives it to the enclosing scroll
// area.
bool BuildingPage::holdsFocusOf(const QWidget* widget) const
{
    return JvPageControl1->isAncestorOf(widget) || widget->isAncestorOf(JvPageControl1);
}

BuildingPage::~BuildingPage()
{
    // Its children go after this: a focus moved as they go is no leaving of the page.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void BuildingPage::leaveIfFocusGone(QWidget* old, QWidget* now)
{
    // Only a move to another part of the main window leaves the page; a menu or a message
    // box of the page's own does not.
    if (old == nullptr || now == nullptr || !holdsFocusOf(old) || holdsFocusOf(now)
        || now->window() != window() || isShowingRefusedText(old)) {
        return;
    }
    JvPageControl1Exit();
}

void BuildingPage::JvPageControl1Exit()
{
    JvPageControl1->setCurrentWidget(buildlist);
    // Leaving the page's focus keeps the tables: what is missing is named once, when the page
    // or the run is left.
    writeBuildings(false);
}

// ---- Navigators -------------------------------------------------------------------------

bool BuildingPage::bldnavBeforeAction(Button button)
{
    const QSqlDatabase db = runbase().database();
    if (button == Button::Insert) {
        if (postBuildingEdits()) {
            const QString key = appendBuilding(db, counters);
            hasUnsavedEdits = true;
            refreshViews();
            buildCursor->locate(key);
        }
        return false;
    }
    if (button != Button::Delete || !buildCursor->hasRow()) {
        return true;
    }
    const QString brec = buildCursor->value("brec").toString();
    // The tables' keys tie tiers to their building: a building goes with them or not at all.
    const int tiers = tierCount(db, brec);
    const QString question =
        deleteQuestion(buildingPartName(brec, buildCursor->value("name").toString()),
                       tiers == 0 ? QString() : "its " + countedText(tiers, "tier") + " and their corners");
    if (confirmedDelete(question, [&](QString& error) { return deleteBuilding(db, brec, error); })) {
        hasUnsavedEdits = true;
        refreshViews();
    }
    return false;
}

bool BuildingPage::tiernavBeforeAction(Button button)
{
    const QSqlDatabase db = runbase().database();
    if (button == Button::Insert) {
        const QString brec = buildCursor->value("brec").toString();
        if (!brec.isEmpty() && postBuildingEdits()) {
            const QString key = appendTier(db, brec, counters);
            hasUnsavedEdits = true;
            showBuilding();
            tierCursor->locate(key);
        }
        return false;
    }
    if (button != Button::Delete || !tierCursor->hasRow()) {
        return true;
    }
    const QString trec = tierCursor->value("trec").toString();
    const int corners = cornerCount(db, trec);
    const QString question = deleteQuestion(
        buildingPartName(buildCursor->value("brec").toString(), buildCursor->value("name").toString(), trec),
        corners == 0 ? QString() : "its " + countedText(corners, "corner"));
    if (confirmedDelete(question, [&](QString& error) { return deleteTier(db, trec, error); })) {
        hasUnsavedEdits = true;
        showBuilding();
    }
    return false;
}

bool BuildingPage::cornernavBeforeAction(Button button)
{
    if (button != Button::Insert) {
        hasUnsavedEdits = hasUnsavedEdits || button == Button::Delete;
        return true;
    }
    if (!currentTier.isEmpty() && postBuildingEdits()) {
        const QString key = appendCorner(runbase().database(), currentTier, counters);
        hasUnsavedEdits = true;
        showTier();
        cornerCursor->locate(key);
    }
    return false;
}

// No deletes nothing and drops nothing: what is typed stays to be stored.
bool BuildingPage::confirmedDelete(const QString& question, const std::function<bool(QString&)>& remove)
{
    if (!prompter().confirmDestructive(question)) {
        return false;
    }
    QString error;
    if (!remove(error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
    return true;
}

// ---- Stacks and BPIP files ------------------------------------------------------------------

void BuildingPage::bSelectAllClick()
{
    stackGrid->selectAll();
}

void BuildingPage::bClearAllClick()
{
    stackGrid->clearSelection();
}

void BuildingPage::showOutcome(const BuildingOutcome& outcome)
{
    if (!outcome.message.isEmpty()) {
        prompter().message(outcome.message, outcome.done ? Prompter::Icon::Information
                                                         : Prompter::Icon::Error);
    }
}

void BuildingPage::CreateBPIPInputClick()
{
    SaveBuildingFile();
    RunBase& base = runbase();
    if (!postPendingEdits({&base.Stack()})) {
        return;
    }
    QModelIndexList rows = stackGrid->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());
    QStringList ids;
    for (const QModelIndex& row : rows) {
        ids << base.Stack().record(row.row()).value("SRCID").toString();
    }
    showOutcome(::CreateBPIPInput(base, pageHost()->state().projectDir, pageHost()->state().currentRunId, ids));
}

// A file not made yet is named with the command that makes it, not shown as an empty text.
void BuildingPage::viewFile(const QString& path, const QString& what, const QString& madeBy)
{
    const QString file = nativePath(pageHost()->state().projectDir, path);
    if (!QFileInfo(file).isFile()) {
        prompter().message("This run has no " + what + " yet (" + fileText(path) + "): Create BPIP Files > " + madeBy
                           + " makes it.");
        return;
    }
    TextFileViewer viewer(file, "AERMOD", this);
    // The public BPIPPRM may run a copy of the input that differs from it: the view says so.
    if (QStringList lines; path == bpipInputName(pageHost()->state().currentRunId) && readTextLines(file, lines)) {
        viewer.setNotice(bpipProgramInputNotice(lines));
    }
    showModal(viewer);
}

void BuildingPage::ViewBPIPInput1Click()
{
    viewFile(bpipInputName(pageHost()->state().currentRunId), "BPIP input", "Create BPIP Input");
}

void BuildingPage::ViewBPIPOutputClick()
{
    viewFile(bpipOutputName(pageHost()->state().currentRunId), "BPIP output", "Run BPIP");
}

void BuildingPage::frmActivate()
{
    if (bpipThread || pageHost()->StatusContains(kBpipRunning)) {
        prompter().message("File is presently busy");
        return;
    }
    // BPIPPRM is given what the page shows: edits not written yet are written first.
    if (!saveEditedBuildings()) {
        return;
    }
    const QString projectDir = pageHost()->state().projectDir;
    const QString runId = pageHost()->state().currentRunId;
    QString problem = bpipStartProblem(projectDir, runId, runFields->value("BUILDINGFL").toString());
    if (problem.isEmpty()) {
        problem = staleBpipInputProblem(runbase().database(), projectDir, runId);
    }
    if (!problem.isEmpty()) {
        prompter().message(problem, Prompter::Icon::Error);
        return;
    }
    pageHost()->StatusAdd(kBpipRunning);
    keptOutput = std::make_unique<BpipOutputKeeper>(projectDir, runId);
    auto* run = new BpipprmRun(modelProgramFolder(pageHost()->state()), projectDir, runId, this);
    const QString runFile = pageHost()->state().Frunfile;
    run->setEndHandler([this, projectDir, runId, runFile](const BpipResult& result) {
        bpipRunFor = {projectDir, runId, runFile};
        BPIPThreadTerminate(result);
    });
    bpipThread = run;
    run->start();
}

void BuildingPage::BPIPThreadTerminate(const BpipResult& result)
{
    const bool succeeded = bpipSucceeded(result, bpipRunFor.projectDir, bpipRunFor.runId);
    const QString notRestored = !succeeded && keptOutput ? keptOutput->restore() : QString();
    keptOutput.reset();
    bpipThread = nullptr;
    prompter().message(notRestored.isEmpty() ? bpipEndMessage(result, succeeded)
                                             : bpipEndMessage(result, succeeded) + '\n' + notRestored,
                       succeeded ? Prompter::Icon::Information : Prompter::Icon::Error);
    pageHost()->StatusRemove(kBpipRunning);
    // The input is the user's: it is moved only on a Yes, never removed, and asked about only
    // where it does not hold these dimensions already.
    if (succeeded && isRunFileBehindBpip(bpipRunFor.projectDir, bpipRunFor.runFile, bpipRunFor.runId)
        && prompter().confirm(runFileBackupQuestion(bpipRunFor.projectDir, bpipRunFor.runFile))) {
        prompter().message(backUpRunFile(bpipRunFor.projectDir, bpipRunFor.runFile));
    }
}

// ---- Import and export ------------------------------------------------------------------

void BuildingPage::ImportfromBPIPFile1Click()
{
    Prompter::FileRequest request;
    request.caption = "Import from BPIP File";
    request.directory = pageHost()->state().projectDir + "/bld";
    request.filter = "Building Data (*.bld)";
    const std::optional<QString> picked = prompter().chooseFile(request);
    if (!picked || picked->isEmpty()) {
        return;
    }
    const QString projectDir = pageHost()->state().projectDir;
    const QString runId = pageHost()->state().currentRunId;
    const BuildingOutcome imported = importBuildingFile(runbase(), projectDir, runId, *picked);
    showOutcome(imported);
    if (!imported.done) {
        return; // a file BPIPPRM would refuse changes nothing
    }
    ClearBuildingTables();
    if (QFileInfo(nativePath(projectDir, buildingDefinitionName(runId))).isFile()) {
        LoadBuildingFile();
    }
}

void BuildingPage::ImportfromPlantBase1Click()
{
    importPlantId.clear();
    {
        BuildingPlantPicker picker(runbase(), this);
        showModal(picker);
        importPlantId = picker.importPlantId();
    }
    // The run's buildings are replaced only by a plant's: a cancelled pick keeps what the
    // tables hold, edits not written yet included.
    if (importPlantId.isEmpty()) {
        prompter().message("No Plant Available");
        return;
    }
    ClearBuildingTables();
    showOutcome(importPlantBuildings(runbase().database(), importPlantId));
    hasUnsavedEdits = true;
    refreshViews();
}

void BuildingPage::ExporttoPlantBase1Click()
{
    showOutcome(ExportBuildingsToPlant(runbase(), pageHost()->state().currentPlantId));
}
