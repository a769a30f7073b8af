/*
 * Shows the scenarios of the run base in two tabs, a list and a detail view with the emission
 * grid, and carries out the menu commands on them. Both tabs follow scenarioCursor; when it moves,
 * scenarioChanged loads that scenario's sources. Commands that use the grid's data first call
 * postScenarioSources and stop when it returns false, and those that change the rows in the
 * database end by loading them again. Work in the background belongs to scenarioRuns and
 * aermodReruns, and refuseWhileRunning keeps a second run from starting beside it. Timer1 feeds
 * the progress window until finishProgress, Timer2 ends the rerun status.
 */
#include "scenariopage.h"

#include "aermodinput/aermodinputwriter.h"
#include "appstate/modelversion.h"
#include "appstate/pagehost.h"
#include "appstate/workingstate.h"
#include "scenariorunsearch.h"
#include "common/deletequestion.h"
#include "common/fieldguard.h"
#include "common/filechanges.h"
#include "common/rownavigator.h"
#include "common/gridtotals.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "common/waitcursor.h"
#include "scenarioemissionlist.h"
#include "scenariosourcepicker.h"
#include "newscenariodialog.h"
#include "analysisdialog.h"
#include "rankedmaximadialog.h"
#include "plots/plotcommands.h"
#include "projectdb/textfileviewer.h"
#include "projectdb/runbase.h"
#include "projectdb/fieldbinding.h"
#include "projectdb/gridcursor.h"
#include "projectdb/pendingedits.h"
#include "projectdb/roweditview.h"
#include "projectdb/sourcelist.h"
#include "projectdb/tablecursor.h"
#include "runs/scenarioprogressdialog.h"
#include "runs/modelprograms.h"
#include "scenarioarchive.h"
#include "scenarioreruns.h"
#include "scenariorunner.h"
#include "projectdb/numbercelldelegate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTimerMs = 5000;

QLineEdit* readOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// Hides the model's columns that are not in columns and captions the others. The two lists run in
// parallel, so they must have the same length. The model must be a QSqlTableModel, since the cast
// is used without a test.
void showColumns(QTableView* view, const QStringList& columns, const QStringList& captions)
{
    auto* model = qobject_cast<QSqlTableModel*>(view->model());
    const QSqlRecord record = model->record();
    for (int c = 0; c < record.count(); ++c) {
        // Names are compared without regard to case, so the spelling the database reports does not
        // matter.
        const auto found = std::find_if(columns.begin(), columns.end(), [&](const QString& column) {
            return column.compare(record.fieldName(c), Qt::CaseInsensitive) == 0;
        });
        const qsizetype shown = found == columns.end() ? -1 : found - columns.begin();
        view->setColumnHidden(c, shown < 0);
        if (shown >= 0) {
            model->setHeaderData(c, Qt::Horizontal, captions[shown]);
        }
    }
}

void addItem(QMenu* menu, const QString& caption, QObject* context, std::function<void()> handler)
{
    QObject::connect(menu->addAction(caption), &QAction::triggered, context, std::move(handler));
}

// The main window's status panel, while there is one.
RerunStatus mainStatusPanel()
{
    // The host is looked up at each call instead of being kept, so no pointer to it can go stale
    // here; without a host the result is false.
    return {[](const QString& text) { return pageHost() && pageHost()->StatusAdd(text); },
            [](const QString& text) { return pageHost() && pageHost()->StatusRemove(text); },
            [](const QString& oldText, const QString& newText) {
                return pageHost() && pageHost()->StatusReplace(oldText, newText);
            }};
}

} // namespace

// The order of construction matters. The cursor comes before the field binding and both pages,
// which use it; the two runners come before pageWorkers, which is given both; the list page comes
// before the detail page, whose navscenarios works on grmrun; and buildMenus comes last because it
// fills the menus of buttons the pages create.
ScenarioPage::ScenarioPage(RunBase& runbase, WorkingState& main, QWidget* owner)
    : QWidget(owner)
    , runbase(runbase)
    , main(main)
    , runControl(std::make_unique<RunModelVersion>())
{
    setWindowTitle("Scenario Runs");
    workerLimit = scenarioWorkerLimit(QThread::idealThreadCount());
    scenarioCursor = new TableCursor(runbase.fdqMRuns(), "mrunID", this);
    scenarioFields = new FieldBinding(*scenarioCursor, this);
    // Needs this->main: inside the constructor plain main names the parameter, which the lambda
    // does not capture.
    setFieldPlace(this, "Manage Scenarios", [this] { return "run " + this->main.currentRunId.trimmed(); });
    // Moving to another scenario reloads the grid: its edits are written first.
    scenarioCursor->leaving = [this] { return postScenarioSources(); };
    scenarioRuns = new ScenarioRunner(runbase.database(), this);
    aermodReruns = new ScenarioReruns(mainStatusPanel(), this);
    pageWorkers = std::make_unique<JoinedProcessSlots>(*scenarioRuns, *aermodReruns);
    leftOutNotice = noticeLabel(this);
    JvPageControl1 = new QTabWidget(this);
    JvPageControl1->addTab(buildListPage(), "Scenario Run List");
    JvPageControl1->addTab(buildDetailPage(), "Scenario Detail");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(leftOutNotice);
    layout->addWidget(JvPageControl1);
    buildMenus();
    Timer1.setInterval(kTimerMs);
    connect(&Timer1, &QTimer::timeout, this, &ScenarioPage::Timer1Timer);
    Timer2.setInterval(kTimerMs);
    connect(&Timer2, &QTimer::timeout, this, &ScenarioPage::Timer2Timer);
    connect(aermodReruns, &ScenarioReruns::batchEnded, grmrun, &QTableView::clearSelection);
    connect(JvPageControl1, &QTabWidget::currentChanged, this, &ScenarioPage::JvPageControl1Change);
    connect(scenarioCursor, &TableCursor::currentChanged, this, &ScenarioPage::scenarioChanged);
    connect(&runbase.runCursor(), &TableCursor::currentChanged, this, &ScenarioPage::runChanged);
    // A reset of either model is followed by hiding and captioning its columns again. The
    // connections are kept for the destructor to cut.
    listsRead = {connect(&runbase.fdqMRuns(), &QAbstractItemModel::modelReset, this,
                         &ScenarioPage::showListColumns),
                 connect(&runbase.fdqScenarioSources(), &QAbstractItemModel::modelReset, this,
                         &ScenarioPage::showSourceColumns)};
    // Called once directly as well, for models that were read before the connections above
    // existed.
    showListColumns();
    showSourceColumns();
    connect(scenarioRuns, &ScenarioRunner::allEnded, this, &ScenarioPage::finishProgress);
}

// A list of the run base read again while the page's children go reaches no handler of a
// page already torn down; the run base itself may be gone by then.
ScenarioPage::~ScenarioPage()
{
    for (const QMetaObject::Connection& read : listsRead) {
        disconnect(read);
    }
}

QWidget* ScenarioPage::buildListPage()
{
    auto* page = new QWidget;
    auto* content = new QWidget;
    grmrun = new QTableView(content);
    grmrun->setModel(&runbase.fdqMRuns());
    showNumbers(grmrun);
    grmrun->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be selected while scenarioCursor stays on one. Delete and the batch
    // commands take the selection; the view commands and the detail tab take the cursor's row.
    grmrun->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list itself is not edited in place; a scenario's description, contaminant and thresholds
    // are changed through the bound fields of the detail tab.
    grmrun->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new GridCursor(grmrun, *scenarioCursor);
    runid = readOnlyEdit(content);
    nc1file = readOnlyEdit(content);
    bManage = menuButton("Manage Runs", content);
    bRun = menuButton("Process Runs", content);
    boutput = menuButton("View Output", content);
    banalysis = menuButton("Analysis", content);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new RowNavigator(grmrun, {RowNavigator::Button::First, RowNavigator::Button::Prior,
                                                RowNavigator::Button::Next, RowNavigator::Button::Last},
                                       content));
    for (QToolButton* button : {bManage, bRun, boutput, banalysis}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* fields = new QFormLayout;
    fields->addRow("Base Run ID", runid);
    fields->addRow("Base File", nc1file);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(fields);
    layout->addWidget(grmrun, 1);
    layout->addLayout(buttons);
    fillScrolled(page, content);
    return page;
}

QWidget* ScenarioPage::buildDetailPage()
{
    auto* page = new QWidget;
    auto* content = new QWidget;
    edDescription = new QLineEdit(content);
    edscenario = readOnlyEdit(content);
    contaminant = new QLineEdit(content);
    POI1 = new QLineEdit(content);
    POI2 = new QLineEdit(content);
    scenarioFields->bind(edDescription, "mrunDescription");
    scenarioFields->bind(edscenario, "mrunRunFile");
    scenarioFields->bind(contaminant, "mrunChemical");
    // The text of this field is also what the plant base commands pass on as the contaminant, so
    // the check on it matters beyond the scenario's own row.
    scenarioFields->setCheck(contaminant, [](const QVariant& value) { return chemicalNameRefusal(value.toString()); });
    scenarioFields->bind(POI1, "mrunPOI");
    scenarioFields->bind(POI2, "mrunPOI24");
    srcemiss = new RowEditView(content);
    srcemiss->setModel(&runbase.fdqScenarioSources());
    srcemiss->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The result is not needed here: when the rows cannot be written, postScenarioSources asks the
    // user itself, and kept edits stay in the grid for the next command to try again.
    srcemiss->rowLeft = [this] { postScenarioSources(); };
    bimport = menuButton("Import", content);
    bsave = menuButton("Save", content);
    totsrc = totalBox(3, content);      // "%3d"
    totemiss = totalBox(13, content);   // "%13.9g"
    auto* fields = new QFormLayout;
    fields->addRow("Description", edDescription);
    fields->addRow("Source Scenario", edscenario);
    fields->addRow("Contaminant", contaminant);
    fields->addRow("1hr Threshold", POI1);
    fields->addRow("24hr Threshold", POI2);
    auto* totals = new QHBoxLayout;
    navSources = new RowNavigator(srcemiss, {RowNavigator::Button::First, RowNavigator::Button::Prior,
                                            RowNavigator::Button::Next, RowNavigator::Button::Last,
                                            RowNavigator::Button::Insert, RowNavigator::Button::Delete},
                                 content);
    // Insert and Delete are carried out by navSourcesBeforeAction, which answers false so the
    // navigator does not act a second time.
    navSources->beforeAction = [this](RowNavigator::Button button) { return navSourcesBeforeAction(button); };
    // The one place that calls UpdateScenarioTotals; commands only change or reload the model and
    // leave the totals to this.
    followTotals(runbase.fdqScenarioSources(), this, [this] { UpdateScenarioTotals(); });
    // The scenario list's row, moved from here: the grid follows the scenario cursor.
    navscenarios = new RowNavigator(grmrun, {RowNavigator::Button::First, RowNavigator::Button::Prior,
                                            RowNavigator::Button::Next, RowNavigator::Button::Last},
                                   content);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navscenarios);
    buttons->addWidget(navSources);
    buttons->addWidget(bimport);
    buttons->addWidget(bsave);
    buttons->addStretch();
    // A row of their own: the buttons would squeeze the totals out of sight.
    totals->addStretch();
    totals->addWidget(new QLabel("Sources", content));
    totals->addWidget(totsrc);
    totals->addWidget(new QLabel("Total", content));
    totals->addWidget(totemiss);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(fields);
    layout->addWidget(srcemiss, 1);
    layout->addLayout(buttons);
    layout->addLayout(totals);
    fillScrolled(page, content);
    return page;
}

// Fills the menus of the buttons made by buildListPage and buildDetailPage, so both must have run.
// The handlers are wrapped in lambdas without parameters, which drops the checked flag of the
// triggered signal.
void ScenarioPage::buildMenus()
{
    QMenu* popScenario = bManage->menu();
    addItem(popScenario, "New Scenario Run", this, [this] { NewRunClick(); });
    addItem(popScenario, "Delete Selected Runs", this, [this] { DeleteRunClick(); });
    addItem(popScenario, "Browse Runs", this, [this] { BrowseRuns1Click(); });
    QMenu* popRun = bRun->menu();
    addItem(popRun, "Start Run for Scenario", this, [this] { StartRunClick(); });
    addItem(popRun, "Start Batch Run", this, [this] { StartBatchRun1Click(); });
    addItem(popRun, "Create AERMOD Output", this, [this] { CreateAERMODoutput1Click(); });
    addItem(popRun, "Batch for AERMOD Output", this, [this] { BatchforAERMODOutput1Click(); });
    QMenu* popOutput = boutput->menu();
    addItem(popOutput, "View Output", this, [this] { ViewOutputClick(); });
    addItem(popOutput, "View AERMOD output", this, [this] { ViewAERMODoutput1Click(); });
    addItem(popOutput, "View Contour Plot", this, [this] { ViewContourPlot1Click(); });
    addItem(popOutput, "View Input File", this, [this] { viewmrnClick(); });
    addItem(popOutput, "View Log File", this, [this] { viewlogClick(); });
    QMenu* popAnalysis = banalysis->menu();
    addItem(popAnalysis, "Ranked Maxima", this, [this] { RankedMaxima1Click(); });
    addItem(popAnalysis, "Specified Period", this, [this] { extractClick(); });
    QMenu* popImport = bimport->menu();
    addItem(popImport, "Clear Data", this, [this] { ClearData1Click(); });
    addItem(popImport, "From Base Run", this, [this] { FromBaseRun1Click(); });
    QMenu* fromFile = popImport->addMenu("From File");
    addItem(fromFile, "Emissions Only", this, [this] { EmissionsOnly1Click(); });
    addItem(fromFile, "Stacks and Emissions", this, [this] { StacksEmissions1Click(); });
    QMenu* fromPlant = popImport->addMenu("From Plant Base");
    addItem(fromPlant, "Emissions Only", this, [this] { EmissionsOnly2Click(); });
    addItem(fromPlant, "Stacks and Emissions", this, [this] { FromPlantBaseClick(); });
    QMenu* popSave = bsave->menu();
    addItem(popSave, "Save Source Scenario", this, [this] { SourceScenarioClick(); });
    addItem(popSave, "Save Emissions to Plant Base", this, [this] { EmissionsClick(); });
    addItem(popSave, "Save Emissions to File", this, [this] { SaveEmissionstoFile1Click(); });
}

void ScenarioPage::runChanged()
{
    runid->setText(runbase.runCursor().value("RUNID").toString());
    nc1file->setText(shownPath(runbase.runCursor().value("BASEFILE").toString()));
    showListColumns();
}

void ScenarioPage::showListColumns()
{
    showColumns(grmrun, {"mrunID", "mrunRunFile", "mrunChemical", "mrunscenID", "mrunLastRunEnd"},
                {"ID", "File Name", "Contaminant", "Scenario", "Last Run Date"});
}

void ScenarioPage::showSourceColumns()
{
    showColumns(srcemiss, {"sstackSourceID", "sstackSrcType", "sstackEmiss"},
                {"Source ID", "Type", "Emission (g/s)"});
}

// Runs after scenarioCursor has moved; edits of the scenario left behind were offered for writing
// by the cursor's leaving hook before that. Without a current row the id is 0 and the grid is
// opened empty of the old scenario's rows.
void ScenarioPage::scenarioChanged()
{
    currentMrunId = currentScenarioId();
    LoadScenarioSources(currentMrunId);
    showLeftOutNotice();
}

// Takes the note from the scenario's .out report, so it is called both when the scenario changes
// and when a run has ended and may have written a new report.
void ScenarioPage::showLeftOutNotice()
{
    const QString runFile = currentRunFile();
    const QString note = runFile.isEmpty() ? QString()
                                           : scenarioLeftOutNote(scenarioFile(main.projectDir, runFile, ".out"));
    showNotice(leftOutNotice, note.isEmpty() ? QString() : runFile + ": " + note);
}

int ScenarioPage::currentScenarioId() const
{
    // 0 stands for no scenario; callers test for it before they touch the database.
    return scenarioCursor->hasRow() ? scenarioCursor->value("mrunID").toInt() : 0;
}

// Looks through the loaded list, not the database; an id that is not in the list gives an empty
// text.
QString ScenarioPage::scenarioFileOf(int mrunId) const
{
    const QSqlTableModel& list = runbase.fdqMRuns();
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.record(row).value("mrunID").toInt() == mrunId) {
            return list.record(row).value("mrunRunFile").toString().trimmed();
        }
    }
    return {};
}

// Gives the ids from top to bottom of the list, however the rows were clicked: rows 5 and then 2
// selected come back as 2, 5. Batches are dealt out in this order, and ExecuteCurrentRun takes the
// first.
QList<int> ScenarioPage::selectedScenarioIds() const
{
    QModelIndexList rows = grmrun->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<int> ids;
    for (const QModelIndex& row : rows) {
        // Reads column 0 as the id, so mrunID must stay the first column of the list's query, even
        // though the column is looked up by name elsewhere.
        ids << runbase.fdqMRuns().index(row.row(), 0).data().toInt();
    }
    return ids;
}

// Returns true only when a scenario's rows were read. False means either that the user kept
// unsaved edits and the grid is unchanged, or that there is no scenario and the grid was opened
// for id 0.
bool ScenarioPage::LoadScenarioSources(int mrunId)
{
    // Reading the rows again would drop edits not yet written; kept edits keep the grid.
    if (runbase.fdqScenarioSources().isDirty() && !postScenarioSources()) {
        return false;
    }
    // The totals follow the rows read.
    if (mrunId < 1) {
        // Opened for id 0 instead of returning at once, so the rows of the scenario shown before
        // do not stay in view.
        runbase.OpenScenarioSources(0);
        return false;
    }
    runbase.OpenScenarioSources(mrunId);
    return true;
}

void ScenarioPage::UpdateScenarioTotals()
{
    const QSqlTableModel& sources = runbase.fdqScenarioSources();
    // Without a current scenario the totals come from an empty GridTotals and not from whatever
    // rows the model still holds.
    const GridTotals totals =
        currentScenarioId() > 0 ? positiveTotalsOf(sources, sources.fieldIndex("sstackEmiss")) : GridTotals();
    totsrc->setText(totalSourcesText(totals.count));
    totemiss->setText(totalEmissionText(totals.sum));
}

void ScenarioPage::reloadSources()
{
    LoadScenarioSources(currentScenarioId());
}

// Used by the From Base Run command. The rows are read again even after an error, so the grid
// shows what the database holds.
void ScenarioPage::CopyBaseRunSources(int mrunId)
{
    if (mrunId <= 0) {
        return;
    }
    QString error;
    QString note;
    if (!copyBaseRunSources(runbase.database(), mrunId, main.currentRunId, error, &note)) {
        prompter().message(error, Prompter::Icon::Error);
    }
    LoadScenarioSources(mrunId);
    // Shown after the reload, so the grid behind the message already has the new rows. On failure
    // the note is still empty, because copyBaseRunSources sets it only after success.
    if (!note.isEmpty()) {
        prompter().message(note);
    }
}

void ScenarioPage::JvPageControl1Change(int index)
{
    // Index 1 is the detail tab, the second one added in the constructor. Entering it reads the
    // sources again; going back to the list writes what was edited.
    if (index == 1) {
        LoadScenarioSources(currentScenarioId());
    } else {
        postScenarioSources();
    }
}

void ScenarioPage::NewRunClick()
{
    if (!postScenarioSources()) {
        return;
    }
    QString runFile;
    QString chemical;
    QString scenarioId;
    // The dialog receives the three texts by reference and fills them in for the insert below, so
    // they must outlive it.
    NewScenarioDialog dialog(runbase, main, runFile, chemical, scenarioId, this);
    // Closed without OK (its end included): no run, nothing to tell.
    if (showModal(dialog) != QDialog::Accepted) {
        return;
    }
    // A second way to give up: the dialog can be accepted with this word in place of a run file.
    if (runFile == "Cancelled") {
        return;
    }
    int mrunId = 0;
    QString error;
    if (!insertScenario(runbase.database(), main.currentRunId, runFile, chemical, scenarioId, mrunId, error)) {
        prompter().message("Could not create the multi run record: " + error, Prompter::Icon::Error);
        return;
    }
    // The list must be read again first; until then it has no row with the new id for locate to
    // find.
    scenarioCursor->reselect();
    scenarioCursor->locate(mrunId);
}

void ScenarioPage::DeleteRunClick()
{
    // Taken before any question: a batch ending under it clears the list's selection.
    const QList<int> ids = selectedScenarioIds();
    if (!postScenarioSources()) {
        return;
    }
    if (ids.isEmpty()) {
        prompter().message("No runs Selected. Please select one or more runs first!");
        return;
    }
    QStringList names;
    // Each entry reads "id file name", such as "7 S1_a.mrn", and is built before anything is
    // deleted, while the list still has the rows.
    for (const int id : ids) {
        names << QString::number(id) + " " + scenarioFileOf(id);
    }
    // The running check comes first, so the user is not asked to confirm a deletion that would
    // then be refused.
    if (refuseWhileRunning()
        || !prompter().confirmDestructive(deleteQuestion(namedList("scenario run", names),
                                                         "their source lists (their files are archived first)"))) {
        return;
    }
    for (const int id : ids) {
        ScenarioRow row;
        QString error;
        readScenarioRow(runbase.database(), id, row, error);
        // Archiving is tried only if one of these files exists; a scenario that was never run is
        // deleted without an archive.
        const QStringList endings{".ain", ".out", ".aou"};
        const bool hasFiles = std::any_of(endings.begin(), endings.end(), [&](const QString& ending) {
            return QFileInfo::exists(scenarioFile(main.projectDir, row.runFile, ending));
        });
        // A failed archive leaves the choice to the user, and No ends the whole loop. With three
        // scenarios and No at the second, the first is already deleted and the second and third
        // stay.
        if (hasFiles && !ArchiveScenarioFiles(id)
            && !prompter().confirm("Could not save mrun = " + QString::number(id) + ". Do you still want to proceed?")) {
            break;
        }
        // A failed deletion is reported and the loop goes on to the next scenario.
        if (!deleteScenario(runbase.database(), id, error)) {
            prompter().message(error, Prompter::Icon::Error);
        }
    }
    // Done after a break as well, since earlier scenarios of the selection may already be gone.
    scenarioCursor->reselect();
    reloadSources();
}

// With an id of 0 or more, archives that scenario's files; with a negative id, archives the whole
// list in groups that share a run file prefix. False means no archive was made for the scenario or
// the group in question, and the callers decide whether to go on.
bool ScenarioPage::ArchiveScenarioFiles(int mrunId)
{
    QSqlTableModel& list = runbase.fdqMRuns();
    if (mrunId >= 0) {
        ScenarioRow row;
        QString error;
        if (!readScenarioRow(runbase.database(), mrunId, row, error)) {
            prompter().message("Scenario run not found");
            return false;
        }
        if (row.runFile.trimmed().isEmpty()) {
            prompter().message("Run file name is not available. Will not save the old scenario files.");
            return false;
        }
        scenarioCursor->locate(mrunId);
        // The run file's full name is the base, so its ending stays in the archive's name:
        // "S1_a.mrn" becomes "S1_a.mrn.zip".
        const ArchiveResult archived = archiveScenarioFiles(main.projectDir, {row.runFile}, row.runFile.trimmed());
        if (archived.ok) {
            prompter().message("Archive file " + QDir::toNativeSeparators(archived.archivePath) + " has been created.");
        }
        return archived.ok;
    }
    if (list.rowCount() == 0) {
        return false;
    }
    // Consecutive scenarios of one study share an archive.
    QString prefix;
    QStringList runFiles;
    // Archives the group gathered so far as, for example, "S12_all.zip". The prefix is empty only
    // before the first group, when there is nothing to write and the call counts as a success. It
    // captures prefix and runFiles by reference, so it must be called before they are set for the
    // next group.
    const auto archiveGroup = [this, &prefix, &runFiles] {
        if (prefix.isEmpty()) {
            return true;
        }
        const ArchiveResult archived = archiveScenarioFiles(main.projectDir, runFiles, prefix + "all");
        if (!archived.ok) {
            prompter().message("Error saving the archive file for " + prefix, Prompter::Icon::Error);
        }
        return archived.ok;
    };
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString runFile = list.record(row).value("mrunRunFile").toString();
        const QString rowPrefix = runFilePrefix(runFile);
        // A run file without "_" belongs to no group. It is passed over without closing the group
        // around it.
        if (rowPrefix.isEmpty()) {
            continue;
        }
        // Only neighbouring rows form a group. Prefixes in the order A_, B_, A_ make three
        // archives: A_all.zip, B_all.zip and, as the first name is taken, A_all_2.zip.
        if (rowPrefix != prefix) {
            if (!archiveGroup()) {
                return false;
            }
            prefix = rowPrefix;
            runFiles.clear();
        }
        runFiles << runFile;
    }
    // The loop closes a group when the next one begins, so the last group is still open here.
    if (!archiveGroup()) {
        return false;
    }
    scenarioCursor->moveTo(0);
    prompter().message("Scenario runs have been saved to the archive");
    return true;
}

// Covers both kinds of background work, the post-processor runs and the AERMOD reruns; either one
// blocks the other through refuseWhileRunning.
bool ScenarioPage::HasRunningBatch() const
{
    return scenarioRuns->isActive() || aermodReruns->isActive();
}

bool ScenarioPage::refuseWhileRunning()
{
    if (!HasRunningBatch()) {
        return false;
    }
    // A second run would share the worker folders and the progress of the first.
    prompter().message("A scenario run is still in progress. Wait until it has ended.", Prompter::Icon::Warning);
    return true;
}

// A scenario run needs a base run whose BASEFILE is named and exists as a file, and whose POLLUTID
// begins with "MULTI". The comparison takes the first five characters, so longer ids that begin
// that way pass too. All three failures give the same message.
bool ScenarioPage::checkBaseRun()
{
    const QSqlRecord run = runbase.currentRun();
    const QString baseFile = run.value("BASEFILE").toString();
    const bool isBase = !baseFile.trimmed().isEmpty() && QFileInfo(nativePath(main.projectDir, baseFile)).isFile()
        && run.value("POLLUTID").toString().left(5) == "MULTI";
    if (!isBase) {
        prompter().message("Specified Base File not found! Have you run the MULTI model?", Prompter::Icon::Error);
    }
    return isBase;
}

// Built anew for each start, so it carries the project, run and particulate choice as they are at
// that moment.
RunInputContext ScenarioPage::inputContext()
{
    RunInputContext context(runbase, *runControl);
    context.projectDir = main.projectDir;
    context.runFile = main.Frunfile;
    context.currentRunId = main.currentRunId;
    context.particulateDecided = main.particulateDecided;
    context.treatAsParticulate = main.treatAsParticulate;
    return context;
}

void ScenarioPage::StartRunClick()
{
    // Exactly one row must be selected, though ExecuteCurrentRun could fall back on the cursor's
    // row.
    if (grmrun->selectionModel()->selectedRows().size() != 1) {
        prompter().message("One run must be selected!");
        return;
    }
    const int code = ExecuteCurrentRun();
    if (code > 0) {
        prompter().message("Scenario run function ExecuteCurrentRun returned error value " + QString::number(code));
    }
}

// Returns 0 once the run has started. 1 stands for kept edits, work in progress, a blank run name,
// no usable base run or a failed preparation; 2 for a missing program or AERMOD input; 12 for an
// archive that was wanted but not made; 13 for no scenario; 15 for a scenario that could not be
// read.
int ScenarioPage::ExecuteCurrentRun()
{
    // Taken before any question: a batch ending under it clears the list's selection.
    const QList<int> selected = selectedScenarioIds();
    if (!postScenarioSources()) {
        return 1;
    }
    const int id = selected.isEmpty() ? currentScenarioId() : selected.first();
    if (id <= 0) {
        prompter().message("The mrun value is incorrect!");
        return 13;
    }
    if (refuseWhileRunning()) {
        return 1;
    }
    ScenarioRow row;
    QString error;
    if (!readScenarioRow(runbase.database(), id, row, error)) {
        prompter().message("Could not locete Scenario Run");
        return 15;
    }
    if (row.runFile.trimmed().isEmpty()) {
        prompter().message("Run Name specified when creating a scenario run cannot be blank!");
        return 1;
    }
    if (!checkBaseRun()) {
        return 1;
    }
    const QDir project(main.projectDir);
    project.mkpath("sruns");
    const QString report = scenarioFile(main.projectDir, row.runFile, ".out");
    QStringList replaced;
    // An existing report leads to one of three outcomes. Yes to overwriting lists the report and
    // procnc.out for removal; No and then Yes archives first and stops with 12 if that fails; No
    // to both starts the run with nothing removed beforehand.
    if (QFileInfo::exists(report)) {
        const QString shown = presentFiles(main.projectDir, {report}).join("");
        if (prompter().confirmDestructive("Start Run for Scenario writes the report " + shown
                                          + " again.\nOverwrite existing file?\nYes deletes it as the run "
                                            "starts; No asks whether the scenario's files are saved in an "
                                            "archive first.")) {
            // Removed only once the run starts: a run refused on the way keeps the report.
            replaced = {report, project.filePath("procnc.out")};
        } else if (prompter().confirm("Do you want to save the existing run files?") && !ArchiveScenarioFiles(id)) {
            prompter().message("Could not save mrun = " + QString::number(id) + ". Cancelling the current request!");
            return 12;
        }
    }
    // A single run works in the project folder itself, with its run list named after the scenario;
    // folder number 0 below says the same to startPreparedRun.
    const ScenarioRunPlan plan{main.projectDir, scenarioFile(main.projectDir, row.runFile, ".mrn"), {row}};
    const int code = startPreparedRun(plan, 0, true, replaced);
    if (code == 0) {
        showProgress("Scenario Run Execution",
                      "Running " + QDir::toNativeSeparators(scenarioFile(main.projectDir, row.runFile, ".inp")) + "...");
    }
    return code;
}

// Writes the plan's files and starts Tallyrun for them, the replaced files removed just
// before; 0 when started.
int ScenarioPage::startPreparedRun(const ScenarioRunPlan& plan, int folder, bool isSingle, const QStringList& replaced)
{
    // Checked before anything is prepared, so a missing program leaves the working files and the
    // old report as they were.
    if (!QFileInfo(QDir(main.programDir).filePath("Tallyrun")).isFile()) {
        prompter().message("Missing System Component!", Prompter::Icon::Error);
        return 2;
    }
    WaitCursor busy;
    RunInputContext context = inputContext();
    const QString baseFile = runbase.currentRun().value("BASEFILE").toString();
    const PreparedRun prepared = prepareScenarioRun(context, baseFile, plan);
    // The message names the scenario at fault. The code differs by caller: 1 for a single run, 2
    // for a batch, where it also ends the loop over the workers.
    if (prepared.status == PreparedRun::Status::NoEmission) {
        prompter().message((isSingle ? "Could not create Multi-Run for mrunid = " : "Problem creating the data for mrun = ")
                           + QString::number(prepared.mrunId) + "\n" + prepared.message);
        return isSingle ? 1 : 2;
    }
    if (prepared.status != PreparedRun::Status::Ready) {
        prompter().message(prepared.message, Prompter::Icon::Error);
        return 1;
    }
    // Missing AERMOD inputs stop a single run, while a batch reports them and starts all the same.
    if (!prepared.inputsMissing.isEmpty()) {
        prompter().message(isSingle ? "Aermod input file has not been created" : "Unable to Create AERMOD Input File");
        if (isSingle) {
            return 2;
        }
    }
    // Placed after each check that can refuse the run, so a refused run does not cost the user the
    // old report.
    if (const WriteResult removed = removeFiles(replaced); !removed.ok) {
        prompter().message(removed.error, Prompter::Icon::Error);
        return 1;
    }
    QString error;
    // Stamps the rows that preparation returned, the same ones handed to the runner below. A stamp
    // that fails is reported but does not hold up the run.
    for (const ScenarioRow& scenario : prepared.runs) {
        if (!stampScenario(runbase.database(), scenario.mrunId, "mrunLastRunStart", error)) {
            prompter().message(error, Prompter::Icon::Error);
        }
    }
    // Clears a log left in this work folder by an earlier run before the new one starts.
    removeFile(QDir(plan.workFolder).filePath("progress.log"));
    // Notes which base run the work was started for, since currentRunId may change while it goes
    // on.
    workingRunId = main.currentRunId;
    // Workers side by side share the cores; a run alone takes them all.
    scenarioRuns->start(main.programDir, main.projectDir, folder,
                        isSingle ? ScenarioRunner::Kind::Single : ScenarioRunner::Kind::Batch, prepared.runs,
                        folder == 0 ? 0 : std::max(1, QThread::idealThreadCount() / std::max(1, batchWorkers)));
    return 0;
}

void ScenarioPage::StartBatchRun1Click()
{
    const int code = ExecuteBatchRuns();
    if (code > 0) {
        prompter().message("Batch function returned error value " + QString::number(code));
    }
}

// Runs the selected scenarios, one alone in the project folder or several spread over worker
// folders sruns/1, sruns/2 and so on. Returns 0 when every worker was started; after another
// value, workers started earlier may still be running.
int ScenarioPage::ExecuteBatchRuns()
{
    // Taken before any question: a batch ending under it clears the list's selection.
    const QList<int> ids = selectedScenarioIds();
    if (!postScenarioSources()) {
        return 1;
    }
    if (ids.isEmpty()) {
        prompter().message("No runs have been selected!");
        return 1;
    }
    if (refuseWhileRunning() || !checkBaseRun()) {
        return 1;
    }
    // All rows are read before anything starts, so one unreadable scenario refuses the whole batch
    // and not just its share.
    QList<ScenarioRow> rows;
    for (const int id : ids) {
        ScenarioRow row;
        QString error;
        if (!readScenarioRow(runbase.database(), id, row, error)) {
            prompter().message(error, Prompter::Icon::Error);
            return 1;
        }
        rows << row;
    }
    const QDir project(main.projectDir);
    project.mkpath("sruns");
    // A batch of one needs no worker folder: it runs as folder 0 like a single run, but with the
    // shared list sruns/batchfile.mrn, which viewmrnClick falls back on.
    if (rows.size() == 1) {
        if (QFileInfo::exists(scenarioFile(main.projectDir, rows.first().runFile, ".out"))) {
            // Unlike the single run command, this archives an existing report without asking.
            ArchiveScenarioFiles(rows.first().mrunId);
        }
        batchWorkers = 1;
        const int code = startPreparedRun({main.projectDir, project.filePath("sruns/batchfile.mrn"), rows}, 0, false);
        if (code == 0) {
            showProgress("Scenario Batch Run Execution", "Running batchfile");
        }
        return code;
    }
    // Each entry is the number of scenarios for one worker. Shares of 3 and 2 give worker 1 the
    // rows 0 to 2 and worker 2 the rows 3 and 4, with first moving from 0 to 3 in between.
    const std::vector<int> dealt = dealScenarios(int(rows.size()), workerLimit);
    // Must be set before the loop, because startPreparedRun divides the cores by it: 16 cores and
    // 4 workers give 4 threads each, and 2 cores and 4 workers still give 1 each.
    batchWorkers = int(dealt.size());
    // The first workers can end while later ones are still being prepared; the flag makes
    // finishProgress ignore that end.
    isPreparing = true;
    int first = 0;
    int code = 0;
    // Counts from 1 because folder number 0 means a run in the project folder. The first failure
    // ends the loop, and workers already started go on.
    for (std::size_t j = 1; j <= dealt.size() && code == 0; ++j) {
        const QString folder = project.filePath("sruns/" + QString::number(j));
        // An old batchfile.mrn left here would make viewlogClick take this folder for the
        // scenarios it names. A folder that cannot be removed gives a warning, and the batch goes
        // on with it.
        if (!removeFolder(folder).ok) {
            prompter().message("Could not delete the directory " + folder, Prompter::Icon::Warning);
        }
        if (!QDir().mkpath(folder)) {
            prompter().message("Insufficient permissions for specified directory " + folder, Prompter::Icon::Error);
            code = 1;
            break;
        }
        const ScenarioRunPlan plan{folder, QDir(folder).filePath("batchfile.mrn"), rows.mid(first, dealt[j - 1])};
        first += dealt[j - 1];
        code = startPreparedRun(plan, int(j), false);
    }
    isPreparing = false;
    // Asks the runner and not code: when a later worker could not be started, the earlier ones are
    // still running and need their progress shown.
    if (scenarioRuns->isActive()) {
        removeFile(project.filePath("progress.log"));
        showProgress("Scenario Batch Run Execution", "Running batchfile");
    }
    return code;
}

// Called once a run has started. Each run gets a new window, and Timer1 fills its bar until
// finishProgress stops the timer.
void ScenarioPage::showProgress(const QString& title, const QString& status)
{
    if (progress) {
        progress->deleteLater(); // the window of the batch before
    }
    progress = new ScenarioProgressDialog(this);
    scenarioProgressDialog = progress;
    progress->lbTitle->setText(title);
    progress->lbStatus->setText(status);
    progress->show();
    Timer1.start();
}

// Called when scenarioRuns reports that all its work has ended. Stops the timer, closes the window
// and brings the list up to date.
void ScenarioPage::finishProgress()
{
    if (isPreparing) {
        return; // the batch is still starting workers; its last end closes the display
    }
    Timer1.stop();
    if (progress) {
        // The work has ended: the window may close, and goes, so the report that follows is
        // in view.
        progress->btClose->setEnabled(true);
        progress->close();
    }
    // The run stamped its scenarios' dates: the list reads them, keeping what was typed.
    if (postScenarioSources() && postPendingEdits({&runbase.fdqMRuns()})) {
        scenarioCursor->reselect();
    }
    showLeftOutNotice();
    // Clears the selection without the user's doing, which is why commands copy the selected ids
    // before they ask anything.
    grmrun->clearSelection();
}

// Reads the percentage from the first line of the runner's progress file. A file that is missing,
// empty or not yet readable as a percentage leaves the bar where it was until the next tick, five
// seconds later.
void ScenarioPage::Timer1Timer()
{
    QStringList lines;
    const QString file = scenarioRuns->progressFile();
    if (!progress || file.isEmpty() || !readTextLines(file, lines) || lines.isEmpty()) {
        return;
    }
    if (const std::optional<int> percent = progressPercent(lines.first())) {
        progress->pbrProgress->setValue(*percent);
    }
}

QString ScenarioPage::currentRunFile() const
{
    // Empty without a current scenario; callers that build a file name from it rely on a later
    // test that the file exists or check the scenario first.
    return scenarioCursor->hasRow() ? scenarioCursor->value("mrunRunFile").toString() : QString();
}

void ScenarioPage::viewFile(const QString& path, const QString& title, const QString& missingMessage,
                            const QString& kind, bool isResult)
{
    // A missing file shows the caller's own message and opens no viewer. An empty title keeps the
    // one the viewer gives itself.
    if (!QFileInfo(path).isFile()) {
        prompter().message(missingMessage);
        return;
    }
    TextFileViewer viewer(path, kind, this);
    if (!title.isEmpty()) {
        viewer.setWindowTitle(title);
    }
    // The notice comes from the scenario's .out report even when another result, such as the .aou
    // file, is shown.
    if (isResult) {
        viewer.setNotice(scenarioLeftOutNote(scenarioFile(main.projectDir, currentRunFile(), ".out")));
    }
    showModal(viewer);
}

void ScenarioPage::ViewOutputClick()
{
    viewFile(scenarioFile(main.projectDir, currentRunFile(), ".out"), "Multi Run Output File", "File not Found!",
             "Scenario", true);
}

// A run started alone has a list of its own name. Without one, the shared list of a batch of one
// scenario is shown, which may name a different scenario.
void ScenarioPage::viewmrnClick()
{
    const QString own = scenarioFile(main.projectDir, currentRunFile(), ".mrn");
    const QString batch = QDir(main.projectDir).filePath("sruns/batchfile.mrn");
    viewFile(QFileInfo(own).isFile() ? own : batch, "Multi Run Input File", "File not Found!");
}

// The log of the working folder the scenario's post-processor ran in: the project folder
// for a run alone, else the worker folder whose run list names the scenario.
void ScenarioPage::viewlogClick()
{
    // The project folder's log is the default and stays chosen when no worker list names the
    // scenario.
    QString log = QDir(main.projectDir).filePath("procnc.log");
    const QString report = QFileInfo(scenarioFile(main.projectDir, currentRunFile(), ".out")).fileName();
    // Folders that do not exist simply fail to read. There is no early exit, so if several lists
    // name the scenario, the folder with the highest number wins.
    for (int j = 1; j <= 7; ++j) {
        const QString folder = QDir(main.projectDir).filePath("sruns/" + QString::number(j));
        QStringList list;
        // Worker folders lie one level below sruns, so their lists name a report as "../S1_a.out";
        // the search text is built in the same form.
        if (readTextLines(QDir(folder).filePath("batchfile.mrn"), list) && !list.filter("../" + report).isEmpty()) {
            log = QDir(folder).filePath("procnc.log");
        }
    }
    viewFile(log, "Scenario processor log", "File not Found");
}

void ScenarioPage::RankedMaxima1Click()
{
    // Checked before the dialog is made, so a scenario that has not been run gets a message
    // instead of an empty view.
    const QString report = scenarioFile(main.projectDir, currentRunFile(), ".out");
    if (!QFileInfo(report).isFile()) {
        prompter().message("Output file for this scenario run does not exist!");
        return;
    }
    RankedMaximaDialog view(main.projectDir, currentRunFile(), this);
    showModal(view);
}

void ScenarioPage::ViewContourPlot1Click()
{
    ViewPlotCommand(runbase, main, this, "sruns", "\\sruns", scenarioLeftOutNote);
}

RerunSetup ScenarioPage::rerunSetup() const
{
    const QSqlRecord run = runbase.currentRun();
    return {modelProgramFolder(main), main.projectDir, run.value("MODEL").toString().trimmed(),
            run.value("BASEFILE").toString()};
}

// Works on the cursor's scenario, not on the list's selection as the batch command does.
void ScenarioPage::CreateAERMODoutput1Click()
{
    if (!refuseWhileRunning()) {
        WaitCursor busy;
        workingRunId = main.currentRunId;
        aermodReruns->startSingle(rerunSetup(), currentRunFile());
    }
}

// Reads the run file of each selected scenario from the database first; one that cannot be read
// stops the command before any rerun starts.
void ScenarioPage::BatchforAERMODOutput1Click()
{
    QStringList runFiles;
    for (const int id : selectedScenarioIds()) {
        ScenarioRow row;
        QString error;
        if (!readScenarioRow(runbase.database(), id, row, error)) {
            prompter().message(error, Prompter::Icon::Error);
            return;
        }
        runFiles << row.runFile;
    }
    // With nothing selected the running check is skipped and startBatch receives the empty list.
    if (!runFiles.isEmpty() && refuseWhileRunning()) {
        return;
    }
    WaitCursor busy;
    workingRunId = main.currentRunId;
    // Timer2 is needed only for a batch that has started; it then asks for the end of the status
    // display.
    if (aermodReruns->startBatch(rerunSetup(), runFiles, workerLimit)) {
        Timer2.start();
    }
}

void ScenarioPage::ViewAERMODoutput1Click()
{
    viewFile(scenarioFile(main.projectDir, currentRunFile(), ".aou"), {}, "Requested File does not Exist", "AERMOD",
             true);
}

void ScenarioPage::Timer2Timer()
{
    // endBatchStatus answers true when there is no more to do, and only then does the polling
    // stop.
    if (aermodReruns->endBatchStatus()) {
        Timer2.stop();
    }
}

// Deletes all sources of the current scenario without a question. Pending edits are written first
// because the reload at the end would otherwise try to save them to rows that no longer exist.
void ScenarioPage::ClearData1Click()
{
    if (!postScenarioSources()) {
        return;
    }
    QString error;
    if (!clearScenarioSources(runbase.database(), currentScenarioId(), error)) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    reloadSources();
}

void ScenarioPage::FromBaseRun1Click()
{
    if (!postScenarioSources()) {
        return;
    }
    CopyBaseRunSources(currentScenarioId());
}

// Returns the lines of a CSV file the user picks. An empty list means stop, whether the edits were
// kept, no file was chosen or the file has no lines, so callers just return on it.
QStringList ScenarioPage::chooseCsvLines()
{
    if (!postScenarioSources()) {
        return {};
    }
    const QStringList files = prompter().chooseFiles(
        {Prompter::FileMode::Open, "Please select csv file", main.projectDir, "CSV Files (*.csv)", "csv"});
    if (files.isEmpty()) {
        prompter().message("No file selected");
        return {};
    }
    // The comparison minds upper and lower case: "rates.csv" passes, "rates.CSV" is refused.
    if (!files.first().endsWith("csv")) {
        prompter().message("Not a valid file type");
        return {};
    }
    QStringList lines;
    if (!readTextLines(files.first(), lines) || lines.isEmpty()) {
        prompter().message("No data to import");
        return {};
    }
    return lines;
}

// Adds the file's sources to those the scenario already has; nothing is removed first. Lines that
// readStacksAndEmissions left out are reported one by one before the rest is inserted.
void ScenarioPage::StacksEmissions1Click()
{
    const QStringList lines = chooseCsvLines();
    if (lines.isEmpty()) {
        return;
    }
    const EmissionCsvRead read = readStacksAndEmissions(lines);
    for (const QString& message : read.messages) {
        prompter().message(message, Prompter::Icon::Warning);
    }
    QString error;
    if (!insertScenarioSources(runbase.database(), currentScenarioId(), read.rows, error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
    reloadSources();
}

void ScenarioPage::EmissionsOnly1Click()
{
    const QStringList lines = chooseCsvLines();
    if (lines.isEmpty()) {
        return;
    }
    QStringList messages;
    QString error;
    const bool isUpdated = updateScenarioEmissions(runbase.database(), currentScenarioId(), lines, messages, error);
    // Shown before the result is tested, because messages for skipped lines are filled in even
    // when a later statement fails and the update as a whole is not committed.
    for (const QString& message : messages) {
        prompter().message(message, Prompter::Icon::Warning);
    }
    if (!isUpdated) {
        prompter().message(error, Prompter::Icon::Error);
    }
    reloadSources();
}

// The saving is done by postScenarioSources in the first test. What follows compares the saved
// sources with the base run and can only warn; it undoes nothing.
void ScenarioPage::SourceScenarioClick()
{
    if (!postScenarioSources()) {
        return;
    }
    prompter().message("Stack Scenario has been saved!");
    // The base file holds the base run's sources: the scenario processor leaves out any other.
    QStringList missing;
    QString error;
    if (!scenarioSourcesNotInBaseRun(runbase.database(), currentScenarioId(), main.currentRunId,
                                     missing, error)) {
        prompter().message(error, Prompter::Icon::Error);
    } else if (!missing.isEmpty()) {
        const QString text = "The base run has no source " + missing.join(", ")
            + ": its base file holds no values for it, so the scenario's results would leave its "
              "emission out. Take it out of the scenario, or make it a source of the base run and "
              "run that again.";
        prompter().message(text, Prompter::Icon::Warning);
    }
}

// Writes the grid's edits and answers whether the caller may go on. True means nothing is pending
// any more: there were no edits, they were saved, or the user agreed to discard them. False means
// they are still in the grid, and a caller that went on would read or overwrite old rows.
bool ScenarioPage::postScenarioSources()
{
    // A refused emission still being typed stops every command that takes the grid.
    if (!srcemiss->commitEditor()) {
        return false;
    }
    QSqlTableModel& sources = runbase.fdqScenarioSources();
    // Asked after commitEditor, which has to hand over the text still being typed before isDirty
    // can see it.
    if (sources.isDirty() && !sources.submitAll()) {
        // The driver's text is taken before revertAll, while the failed submit is still the
        // model's last error.
        if (!prompter().confirm("The edited emissions could not be saved: "
                                + RunBase::driverText(sources.lastError())
                                + "\n\nDo you want to discard the edits?")) {
            return false;
        }
        sources.revertAll();
    }
    return true;
}

void ScenarioPage::SaveEmissionstoFile1Click()
{
    if (!postScenarioSources()) {
        return;
    }
    // Without a scenario the file would have no name of its own.
    if (currentScenarioId() == 0) {
        prompter().message("Please select a valid scenario run first!");
        return;
    }
    QStringList lines;
    QString error;
    // An empty list is an empty file, which the file imports read as no emissions.
    if (!emissionCsvLines(runbase.database(), currentScenarioId(), lines, error)) {
        prompter().message(error);
        return;
    }
    const QString path = scenarioFile(main.projectDir, currentRunFile(), ".csv");
    const WriteResult written = writeTextFile(path, lines, LineEnd::CrLf);
    prompter().message(written.ok ? "File " + QDir::toNativeSeparators(path) + " has been saved." : written.error);
}

// Writes sruns/emiss.dat for the current scenario from the database, so edits in the grid must be
// saved first. The sruns folder must already exist; extractClick makes it.
bool ScenarioPage::WriteEmissDat()
{
    if (!postScenarioSources()) {
        return false;
    }
    const int id = currentScenarioId();
    if (id == 0) {
        prompter().message("Please select a valid scenario run first!");
        return false;
    }
    QStringList lines;
    QString error;
    // A failed read is turned into a failed WriteResult, so both kinds of failure are reported in
    // one place. A source id over 12 characters ends up here too, and no file is written then.
    const WriteResult written = emissDatLines(runbase.database(), id, lines, error)
        ? writeTextFile(QDir(main.projectDir).filePath("sruns/emiss.dat"), lines, LineEnd::CrLf)
        : WriteResult{false, error};
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
    }
    return written.ok;
}

void ScenarioPage::extractClick()
{
    QDir(main.projectDir).mkpath("sruns");
    // The analysis dialog opens only when emiss.dat was written for the current scenario;
    // otherwise it could meet the file of an earlier one.
    if (!WriteEmissDat()) {
        return;
    }
    AnalysisDialog analysis(runbase, main, this);
    showModal(analysis);
}

void ScenarioPage::BrowseRuns1Click()
{
    ScenarioRunSearch search(runbase.fdqMRuns(), this);
    showModal(search);
    // An id of 0 means the search was closed without a choice, and the cursor stays where it is.
    if (search.chosenId() != 0) {
        scenarioCursor->locate(search.chosenId());
    }
}

// The plant base attached and the run's plant named; false after saying why.
bool ScenarioPage::plantReady()
{
    // The plant base is attached at first need and stays attached, so later commands pass straight
    // through this test.
    if (!runbase.IsPlantAttached() && !runbase.AttachPlant()) {
        prompter().message("Could not attach Plant Database", Prompter::Icon::Error);
        return false;
    }
    if (main.currentPlantId.trimmed().isEmpty()) {
        // Rows under an empty plant id would belong to no plant.
        prompter().message("The current run has no plant: the Plant Database cannot be used.", Prompter::Icon::Warning);
        return false;
    }
    return true;
}

// Takes emissions from the plant base for the current plant and the contaminant as it stands in
// the detail field. The edits are saved first so that the reload after the import does not write
// them over the new values.
void ScenarioPage::EmissionsOnly2Click()
{
    if (!postScenarioSources()) {
        return;
    }
    const int id = currentScenarioId();
    // The scenario is tested first, so the plant base is not attached when there is nothing to
    // import into.
    if (id <= 0 || !plantReady()) {
        return;
    }
    QString error;
    if (!importPlantEmissions(runbase.database(), kScenarioSourceList, id, main.currentPlantId,
                              contaminant->text().trimmed(), error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
    reloadSources();
}

// Follows the same steps as EmissionsOnly2Click but calls importPlantStacks in place of
// importPlantEmissions.
void ScenarioPage::FromPlantBaseClick()
{
    if (!postScenarioSources()) {
        return;
    }
    const int id = currentScenarioId();
    if (id <= 0 || !plantReady()) {
        return;
    }
    QString error;
    if (!importPlantStacks(runbase.database(), kScenarioSourceList, id, main.currentPlantId,
                           contaminant->text().trimmed(), error)) {
        prompter().message("Error in SQL operation " + error, Prompter::Icon::Error);
    }
    reloadSources();
}

// Carries the scenario's emissions the other way, into the plant base. The grid itself does not
// change, so no reload follows.
void ScenarioPage::EmissionsClick()
{
    if (!postScenarioSources()) {
        return;
    }
    if (runbase.fdqScenarioSources().rowCount() == 0) {
        prompter().message("No data to save");
        return;
    }
    if (!plantReady()) {
        return;
    }
    bool hasPoints = false;
    QString error;
    if (!plantHasEmissionPoints(runbase.database(), main.currentPlantId, hasPoints, error)) {
        prompter().message("Error in retrieving from Plant Database " + error, Prompter::Icon::Error);
        return;
    }
    // The user is asked only when the plant already has emission points whose rates would change.
    // A plant without them is filled at once.
    if (hasPoints) {
        prompter().message("Exporting the currently defined source emission data will \t   change the previously "
                           "defined emission rates for any future \t   imports from Plant Base into existing and new "
                           "Scenarios!");
        if (!prompter().confirm("Do you want to update emission data in the Plant Database for " + main.currentPlantId
                                + "?")) {
            return;
        }
    }
    if (!saveEmissionsToPlant(runbase.database(), kScenarioSourceList, currentScenarioId(), main.currentPlantId,
                              contaminant->text().trimmed(), error)) {
        prompter().message("Error in updating Plant Database " + error, Prompter::Icon::Error);
    }
}

// Decides what a navigator button does before the navigator acts. Insert opens the source picker
// and Delete removes the selected rows, both answering false because the work is done here; the
// moving buttons answer true and are left to the navigator.
bool ScenarioPage::navSourcesBeforeAction(RowNavigator::Button button)
{
    if (button == RowNavigator::Button::Insert) {
        if (postScenarioSources()) {
            navSourcesClick();
        }
        return false;
    }
    if (button != RowNavigator::Button::Delete) {
        return true;
    }
    // Taken before the edits are written, which reads the rows again and clears the selection.
    std::vector<qint64> ids;
    QStringList names;
    // selectedIndexes gives cells, so a row with three selected cells comes up three times. The id
    // test keeps one entry per row, in both the deletion and the question.
    for (const QModelIndex& cell : srcemiss->selectionModel()->selectedIndexes()) {
        const QSqlRecord row = runbase.fdqScenarioSources().record(cell.row());
        const qint64 id = row.value("sstackID").toLongLong();
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
            names << row.value("sstackSourceID").toString().trimmed();
        }
    }
    const QString question = deleteQuestion(namedList("source", names) + " of scenario run "
                                                + QString::number(currentScenarioId()) + " " + currentRunFile(),
                                            {}, names.size() > 1);
    // The tests run in this order so that nothing is asked without a selection or while edits are
    // refused. The collected ids stay valid after the edits are written, as they are database keys
    // and not row numbers.
    if (!ids.empty() && postScenarioSources() && prompter().confirmDestructive(question)) {
        QString error;
        if (!deleteListRows(runbase.database(), kScenarioSourceList, currentScenarioId(), ids, error)) {
            prompter().message("Could not create the source record :" + error, Prompter::Icon::Error);
        }
        reloadSources();
    }
    return false; // rows go only as above, never the navigator's current row alone
}

// Adds one source of the base run to the scenario, chosen in a dialog together with its emission.
// Saving the grid's edits is left to the caller, navSourcesBeforeAction.
void ScenarioPage::navSourcesClick()
{
    const int id = currentScenarioId();
    if (id <= 0) {
        return;
    }
    QStringList choices;
    QString error;
    if (!baseSourceChoices(runbase.database(), main.currentRunId, choices, error)) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    if (choices.isEmpty()) {
        prompter().message("Could not create stack list");
        return;
    }
    ScenarioSourcePicker picker(choices, this);
    showModal(picker);
    // The dialog's return code is not used; an empty line is the sign that it was closed without a
    // choice.
    if (picker.chosenSourceLine().isEmpty()) {
        prompter().message("No source was selected");
        return;
    }
    QVariant emission;
    // The emission arrives as typed text and is converted before the insert, so an unreadable
    // number leaves the list unchanged.
    if (!emissionOfText(picker.chosenEmission(), emission)) {
        prompter().message("'" + picker.chosenEmission() + "' is not a valid floating point value",
                           Prompter::Icon::Warning);
        return;
    }
    // Takes the chosen line apart into the id and type the insert needs, so the lines from
    // baseSourceChoices must stay in the form sourceOfChoice expects.
    const SourceChoice source = sourceOfChoice(picker.chosenSourceLine());
    if (!insertListSource(runbase.database(), kScenarioSourceList, id, source.sourceId, source.type, emission,
                          error)) {
        prompter().message("Could not create the source record :" + error, Prompter::Icon::Error);
    }
    reloadSources();
}
