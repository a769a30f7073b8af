#include "multichemicalrundialog.h"

#include "appstate/workingstate.h"
#include "multichemicalrunsearch.h"
#include "common/deletequestion.h"
#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "common/gridtotals.h"
#include "common/keyboardnavigation.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "newmultichemicalrundialog.h"
#include "multichemicalsourcepicker.h"
#include "multichemicalrundialog_core.h"
#include "multichemicalslots.h"
#include "plots/plotcommands.h"
#include "projectdb/textfileviewer.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/runbase.h"
#include "projectdb/fieldbinding.h"
#include "projectdb/gridcursor.h"
#include "projectdb/pendingedits.h"
#include "projectdb/tablecursor.h"
#include "projectdb/wholetablemodel.h"
#include "runs/modelprograms.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The source list's columns: its id, and its emission, the one typed.
constexpr int kSourceIdColumn = 2;

// Only the emission of a source row is typed, and only a number is taken.
class EmissionDelegate : public CheckedCellDelegate
{
public:
    using CheckedCellDelegate::CheckedCellDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        return index.column() == kEmissionColumn ? CheckedCellDelegate::createEditor(parent, option, index)
                                                 : nullptr;
    }

    static constexpr int kEmissionColumn = 4;
};

struct Column
{
    int index;
    const char* title;
    int width;
};

void setColumns(QTableView* view, std::initializer_list<Column> columns)
{
    for (const Column& column : columns) {
        view->model()->setHeaderData(column.index, Qt::Horizontal, QString::fromLatin1(column.title));
        view->setColumnWidth(column.index, column.width);
    }
}

QToolButton* dropDown(const QString& caption, QMenu*& menu, QWidget* parent)
{
    QToolButton* button = menuButton(caption, parent);
    menu = button->menu();
    return button;
}

QLineEdit* readOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// The run list's first, prior, next and last buttons.
RowNavigator* runNavigator(QTableView* runList, QWidget* parent)
{
    using B = RowNavigator::Button;
    return new RowNavigator(runList, {B::First, B::Prior, B::Next, B::Last}, parent);
}

// The series prefix and the chemical make the run's file names; neither column may be empty.
FieldBinding::Check required(const QString& what)
{
    return [what](const QVariant& value) {
        return value.toString().trimmed().isEmpty() ? "The " + what + " of an MC run cannot be empty" : QString();
    };
}

} // namespace

MultiChemicalRunDialog::MultiChemicalRunDialog(RunBase& runbase, WorkingState& main,
                                               MultiChemicalSlots& seriesSlots, QWidget* owner)
    : QDialog(owner), runbase(runbase), main(main), chemicalSlots(seriesSlots)
{
    setWindowTitle("MC Run Manager");
    resize(698, 554);
    // Escape keeps what is typed, as every other way out of the manager does.
    leaveOnEscapeInCells(*this);
    runs = new QSqlTableModel(this, runbase.database());
    runs->setTable("mcrun");
    runs->setEditStrategy(QSqlTableModel::OnManualSubmit);
    sources = new WholeTableModel(this, runbase.database());
    sources->setTable("mcstack");
    sources->setEditStrategy(QSqlTableModel::OnManualSubmit);
    mcrunCursor = new TableCursor(*runs, "mcrunID", this);
    mcrunCursor->leaving = [this] { return postRunEdits(); };
    // A source row left is written, as every grid writes the row the user leaves.
    sourceCursor = new TableCursor(*sources, "mcstackID", this);
    sourceCursor->leaving = [this] { return postPendingEdits({sources}); };
    mcrunFields = new FieldBinding(*mcrunCursor, this);
    setFieldPlace(this, "MC Run Manager", [this] {
        const QString run = "run " + this->main.currentRunId.trimmed();
        return mcrunCursor->hasRow() ? run + ", MC run " + QString::number(currentMcrunId()) : run;
    });
    auto* layout = new QVBoxLayout(this);
    JvPageControl1 = new QTabWidget(this);
    JvPageControl1->addTab(listPage(), "MC Run List");
    JvPageControl1->addTab(detailPage(), "MC Run Detail");
    // The totals follow every edit of the grid, written or not.
    followTotals(*sources, this, [this] { UpdateTotals(); });
    layout->addWidget(JvPageControl1);
    connect(JvPageControl1, &QTabWidget::currentChanged, this, &MultiChemicalRunDialog::JvPageControl1Change);
    connect(&chemicalSlots, &MultiChemicalSlots::statusChanged, this, &MultiChemicalRunDialog::showStatus);
    connect(mcrunCursor, &TableCursor::currentChanged, this, &MultiChemicalRunDialog::runChanged);
    openRuns();
    showSourceColumns();
    showStatus();
}

QWidget* MultiChemicalRunDialog::listPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* top = new QFormLayout;
    runid = readOnlyEdit(page);
    runid->setText(main.currentRunId);
    top->addRow("Base Run ID", runid);
    layout->addLayout(top);
    grmcrun = new QTableView(page);
    grmcrun->setModel(runs);
    grmcrun->setSelectionBehavior(QAbstractItemView::SelectRows);
    grmcrun->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grmcrun->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new GridCursor(grmcrun, *mcrunCursor);
    layout->addWidget(grmcrun, 2);
    auto* buttons = new QHBoxLayout;
    navRuns = runNavigator(grmcrun, page);
    buttons->addWidget(navRuns);
    buttons->addWidget(dropDown("Manage Runs", popmcrrun, page));
    buttons->addWidget(dropDown("Process Runs", popRun, page));
    buttons->addWidget(dropDown("View Output", popOutput, page));
    buttons->addStretch();
    layout->addLayout(buttons);
    MCrunStatus = new QPlainTextEdit(page);
    MCrunStatus->setReadOnly(true);
    layout->addWidget(MCrunStatus, 1);
    connect(popmcrrun->addAction("New MC Run"), &QAction::triggered, this,
            &MultiChemicalRunDialog::NewRunClick);
    connect(popmcrrun->addAction("Delete Selected Runs"), &QAction::triggered, this,
            &MultiChemicalRunDialog::DeleteRunClick);
    connect(popmcrrun->addAction("Search Runs"), &QAction::triggered, this,
            &MultiChemicalRunDialog::SesarchRuns1Click);
    connect(popRun->addAction("Start Run for Selected MC Run"), &QAction::triggered, this, &MultiChemicalRunDialog::StartRunClick);
    connect(popRun->addAction("Start Batch Run"), &QAction::triggered, this,
            &MultiChemicalRunDialog::StartBatchRun1Click);
    connect(popOutput->addAction("View AERMOD Input"), &QAction::triggered, this, &MultiChemicalRunDialog::ViewAERMODinputClick);
    connect(popOutput->addAction("View AERMOD Output"), &QAction::triggered, this,
            &MultiChemicalRunDialog::ViewAERMODoutput1Click);
    connect(popOutput->addAction("View Contour Plot"), &QAction::triggered, this, &MultiChemicalRunDialog::ViewContourPlot1Click);
    return page;
}

QWidget* MultiChemicalRunDialog::detailPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* top = new QFormLayout;
    edscenario = new QLineEdit(page);
    contaminant = new QLineEdit(page);
    mrunfile = readOnlyEdit(page);
    mcrunFields->bind(edscenario, "mcrunser");
    mcrunFields->bind(contaminant, "mcrunChemical");
    mcrunFields->bind(mrunfile, "mcrunRunFile");
    mcrunFields->setCheck(edscenario, required("series prefix"));
    mcrunFields->setCheck(contaminant, required("chemical"));
    top->addRow("Source Scenario", edscenario);
    top->addRow("Contaminant", contaminant);
    top->addRow("Run File", mrunfile);
    layout->addLayout(top);
    srcemiss = new QTableView(page);
    srcemiss->setModel(sources);
    srcemiss->setItemDelegate(new EmissionDelegate(srcemiss, {}, [this](const QModelIndex& index) {
        return "source " + sources->index(index.row(), kSourceIdColumn).data().toString().trimmed() + ", "
            + sources->headerData(index.column(), Qt::Horizontal).toString();
    }));
    srcemiss->setSelectionBehavior(QAbstractItemView::SelectRows);
    srcemiss->setSelectionMode(QAbstractItemView::ExtendedSelection);
    new GridCursor(srcemiss, *sourceCursor);
    layout->addWidget(srcemiss, 1);
    using B = RowNavigator::Button;
    navSources = new RowNavigator(srcemiss, {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete}, page);
    navSources->beforeAction = [this](B button) { return navSourcesBeforeAction(button); };
    navscenarios = runNavigator(grmcrun, page);
    auto* row = new QHBoxLayout;
    row->addWidget(navscenarios);
    row->addWidget(navSources);
    row->addWidget(dropDown("Import", popImport, page));
    row->addWidget(dropDown("Save", popSave, page));
    row->addStretch();
    layout->addLayout(row);
    // A row of their own: the buttons would squeeze the totals out of sight.
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel("Total", page));
    totemiss = totalBox(16, page); // "%16.8g"
    totals->addWidget(totemiss);
    totals->addWidget(new QLabel("Sources", page));
    totsrc = totalBox(3, page); // "%3d"
    totals->addWidget(totsrc);
    layout->addLayout(totals);
    connect(popImport->addAction("Clear Data"), &QAction::triggered, this,
            &MultiChemicalRunDialog::ClearData1Click);
    connect(popImport->addAction("From Base Run"), &QAction::triggered, this,
            &MultiChemicalRunDialog::FromBaseRun1Click);
    QMenu* fromFile = popImport->addMenu("From File");
    connect(fromFile->addAction("Stacks and Emissions"), &QAction::triggered, this, &MultiChemicalRunDialog::StacksEmissions1Click);
    QMenu* fromPlant = popImport->addMenu("From Plant Base");
    connect(fromPlant->addAction("Emissions Only"), &QAction::triggered, this, &MultiChemicalRunDialog::EmissionsOnly2Click);
    connect(fromPlant->addAction("Stacks and Emissions"), &QAction::triggered, this, &MultiChemicalRunDialog::FromPlantBaseClick);
    connect(popSave->addAction("Save MC Run Scenario"), &QAction::triggered, this, &MultiChemicalRunDialog::SourceScenarioClick);
    connect(popSave->addAction("Save Emissions to Plant Base"), &QAction::triggered, this, &MultiChemicalRunDialog::EmissionsClick);
    connect(popSave->addAction("Save Emissions to File"), &QAction::triggered, this,
            &MultiChemicalRunDialog::SaveEmissionstoFile1Click);
    return page;
}

bool MultiChemicalRunDialog::reported(bool succeeded, const QString& error)
{
    if (!succeeded && !error.isEmpty()) {
        prompter().message(error);
    }
    return succeeded;
}

void MultiChemicalRunDialog::openRuns()
{
    postRunEdits();
    // The filter holds the base run's number formatted here, as RUNID is stored ("%5d").
    runs->setFilter(QString("mcrunRunID = '%1'").arg(main.currentRunId.trimmed().toInt(), 5));
    runs->setSort(0, Qt::AscendingOrder);
    runs->select();
    setColumns(grmcrun, {{0, "ID", 50}, {1, "Chemical", 150}, {3, "RunFile", 190}, {4, "RunID", 50}});
    grmcrun->setColumnHidden(2, true);
}

qint64 MultiChemicalRunDialog::currentMcrunId() const
{
    return mcrunCursor->value("mcrunID").toLongLong();
}

QString MultiChemicalRunDialog::currentChemical() const
{
    return mcrunCursor->value("mcrunChemical").toString();
}

QString MultiChemicalRunDialog::mcrunsFolder() const
{
    return QDir(main.projectDir).filePath("mcruns");
}

void MultiChemicalRunDialog::JvPageControl1Change(int page)
{
    if (page == 0) {
        openRuns();
        return;
    }
    LoadMCRunSources(currentMcrunId());
}

void MultiChemicalRunDialog::runChanged()
{
    LoadMCRunSources(currentMcrunId());
}

bool MultiChemicalRunDialog::takeSourceEdits()
{
    return commitTypedTexts(this) && postPendingEdits({sources});
}

bool MultiChemicalRunDialog::postRunEdits()
{
    for (QLineEdit* edit : {edscenario, contaminant}) {
        if (edit->hasFocus() && !mcrunFields->commit(edit)) {
            return false;
        }
    }
    return postPendingEdits({sources, runs});
}

void MultiChemicalRunDialog::done(int result)
{
    // An emission still being typed is kept as every other edit is, or refused and mended.
    if (!commitTypedTexts(this)) {
        return;
    }
    postRunEdits();
    QDialog::done(result);
}

bool MultiChemicalRunDialog::LoadMCRunSources(qint64 mcrunId)
{
    sources->setFilter(QString("mcstackMCRUNID = %1").arg(mcrunId));
    if (!reported(sources->select(), sources->lastError().text())) {
        return false;
    }
    showSourceColumns();
    return mcrunId >= 1;
}

void MultiChemicalRunDialog::showSourceColumns()
{
    setColumns(srcemiss, {{0, "ID", 30}, {1, "MCRUNID", 60}, {2, "SourceID", 120}, {3, "SrcType", 80},
                          {4, "Emission(g/s)", 150}});
}

void MultiChemicalRunDialog::UpdateTotals()
{
    const GridTotals totals = positiveTotalsOf(*sources, sources->fieldIndex("mcstackEmiss"));
    totsrc->setText(sourcesText(totals.count));
    totemiss->setText(totalText(totals.sum));
}

void MultiChemicalRunDialog::showStatus()
{
    MCrunStatus->setPlainText(chemicalSlots.statusLines().join('\n'));
}

MultiChemicalBaseRun MultiChemicalRunDialog::baseRun() const
{
    return {main.projectDir, modelProgramFolder(main), main.currentRunId, main.Frunfile, main.treatAsParticulate};
}

void MultiChemicalRunDialog::NewRunClick()
{
    NewMultiChemicalRunDialog dialog(runbase.database(), main.currentPlantId, main.currentRunId, this);
    // Closed without OK (its end included): no run, nothing to tell.
    if (showModal(dialog) != QDialog::Accepted || dialog.runFile() == "Cancelled") {
        return;
    }
    qint64 id = 0;
    QString error;
    if (!InsertMcRun(runbase.database(), main.currentRunId, dialog.runFile(), dialog.chemical(), dialog.series(),
                     id, error)) {
        prompter().message("Could not create the multi chemical run record: " + error);
        return;
    }
    openRuns();
    mcrunCursor->locate(id);
}

void MultiChemicalRunDialog::DeleteRunClick()
{
    const QModelIndexList rows = grmcrun->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        prompter().message("No runs Selected. Please select one or more runs first!");
        return;
    }
    std::vector<qint64> ids;
    QStringList names;
    for (const QModelIndex& row : rows) {
        ids.push_back(runs->index(row.row(), 0).data().toLongLong());
        names << QString::number(ids.back()) + " " + runs->record(row.row()).value("mcrunRunFile").toString().trimmed();
    }
    if (!prompter().confirmDestructive(deleteQuestion(namedList("MC run", names), "their source lists"))) {
        return;
    }
    QString error;
    reported(DeleteMcRuns(runbase.database(), ids, error), error);
    openRuns();
}

void MultiChemicalRunDialog::SesarchRuns1Click()
{
    MultiChemicalRunSearch search(*runs, this);
    showModal(search);
    if (search.chosenId() != 0) {
        mcrunCursor->locate(search.chosenId());
    }
}

void MultiChemicalRunDialog::StartRunClick()
{
    if (postRunEdits() && currentMcrunId() > 0) {
        chemicalSlots.StartRun(baseRun(), currentMcrunId());
    }
}

void MultiChemicalRunDialog::StartBatchRun1Click()
{
    QModelIndexList rows = grmcrun->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        prompter().message("No runs have been selected!");
        return;
    }
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<qint64> ids;
    for (const QModelIndex& row : rows) {
        ids << runs->index(row.row(), 0).data().toLongLong();
    }
    // Posting reads the list again, so the selected runs are taken first.
    if (postRunEdits()) {
        chemicalSlots.StartBatch(baseRun(), ids, QThread::idealThreadCount());
    }
}

void MultiChemicalRunDialog::viewFile(const QString& extension, const QString& title, const QString& filter, const QString& caption)
{
    Prompter::FileRequest request;
    request.caption = title;
    request.directory = mcrunsFolder();
    request.filter = filter;
    const std::optional<QString> chosen = prompter().chooseFile(request);
    if (!chosen || chosen->isEmpty()) {
        prompter().message("No file selected");
        return;
    }
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    if (!path.endsWith(extension)) {
        prompter().message("Not a valid file type");
        return;
    }
    if (!QFileInfo::exists(path)) {
        prompter().message("Requested File does not Exist");
        return;
    }
    TextFileViewer viewer(path, "AERMOD", this);
    viewer.setWindowTitle(caption);
    showModal(viewer);
}

void MultiChemicalRunDialog::ViewAERMODinputClick()
{
    viewFile("inp", "Please select an input file", "Input Files (*.inp)", "AERMOD Input File");
}

void MultiChemicalRunDialog::ViewAERMODoutput1Click()
{
    viewFile("out", "Please select an output file", "Output Files (*.out)", "AERMOD Output File");
}

void MultiChemicalRunDialog::ViewContourPlot1Click()
{
    ViewChosenPlotCommand(runbase, main, this, "mcruns");
}

void MultiChemicalRunDialog::ClearData1Click()
{
    if (!takeSourceEdits()) {
        return;
    }
    QString error;
    if (reported(ClearMcRunSources(runbase.database(), currentMcrunId(), error), error)) {
        LoadMCRunSources(currentMcrunId());
    }
}

void MultiChemicalRunDialog::FromBaseRun1Click()
{
    if (!takeSourceEdits()) {
        return;
    }
    QString error;
    QString note;
    reported(CopyBaseRunSources(runbase.database(), currentMcrunId(), main.currentRunId, error, &note), error);
    LoadMCRunSources(currentMcrunId());
    if (!note.isEmpty()) {
        prompter().message(note);
    }
}

void MultiChemicalRunDialog::StacksEmissions1Click()
{
    if (!takeSourceEdits()) {
        return;
    }
    Prompter::FileRequest request;
    request.caption = "Please select csv file";
    request.directory = main.projectDir;
    request.filter = "CSV Files (*.csv)";
    const std::optional<QString> chosen = prompter().chooseFile(request);
    if (!chosen || chosen->isEmpty()) {
        prompter().message("No file selected");
        return;
    }
    if (!chosen->endsWith("csv")) {
        prompter().message("Not a valid file type");
        return;
    }
    QStringList lines;
    if (!readTextLines(*chosen, lines)) {
        prompter().message("Cannot open file \"" + *chosen + "\"");
        return;
    }
    if (lines.isEmpty()) {
        prompter().message("No data to import");
        return;
    }
    CsvImport import;
    QString error;
    const bool imported = ImportCsvLines(runbase.database(), currentMcrunId(), lines, import, error);
    for (const QString& message : import.messages) {
        prompter().message(message);
    }
    reported(imported, error);
    LoadMCRunSources(currentMcrunId());
}

void MultiChemicalRunDialog::EmissionsOnly2Click()
{
    if (!takeSourceEdits()) {
        return;
    }
    QString error;
    reported(ImportPlantEmissions(runbase.database(), currentMcrunId(), main.currentPlantId,
                                  contaminant->text().trimmed(), error),
             error);
    LoadMCRunSources(currentMcrunId());
}

void MultiChemicalRunDialog::FromPlantBaseClick()
{
    if (!takeSourceEdits()) {
        return;
    }
    QString error;
    reported(ImportPlantStacks(runbase.database(), currentMcrunId(), main.currentPlantId,
                               contaminant->text().trimmed(), error),
             error);
    LoadMCRunSources(currentMcrunId());
}

void MultiChemicalRunDialog::SourceScenarioClick()
{
    if (takeSourceEdits() && postRunEdits()) {
        prompter().message("Stack Emissions have been saved!");
    }
}

void MultiChemicalRunDialog::EmissionsClick()
{
    if (!takeSourceEdits()) {
        return;
    }
    if (sources->rowCount() == 0) {
        prompter().message("No data to save");
        return;
    }
    if (!runbase.IsPlantAttached() && !runbase.AttachPlant()) {
        prompter().message("Could not attach Plant Database");
        return;
    }
    bool hasPoints = false;
    QString error;
    if (!PlantHasEmissionPoints(runbase.database(), main.currentPlantId, hasPoints, error)) {
        prompter().message("Error in retrieving from Plant Database " + error);
        return;
    }
    if (hasPoints) {
        prompter().message("Exporting the currently defined source emission data will\t   change the previously "
                           "defined emission rates for any future\t   imports from Plant Base into existing and new "
                           "Scenarios!");
        if (!prompter().confirm("Do you want to update emission data in the Plant Database for "
                                + main.currentPlantId + "?")) {
            return;
        }
    }
    if (!SaveEmissionsToPlant(runbase.database(), currentMcrunId(), main.currentPlantId,
                              contaminant->text().trimmed(), error)) {
        prompter().message("Error in updating Plant Database " + error);
    }
}

void MultiChemicalRunDialog::SaveEmissionstoFile1Click()
{
    if (!takeSourceEdits()) {
        return;
    }
    std::vector<McStackRow> rows;
    QString error;
    if (!reported(McStackRows(runbase.database(), currentMcrunId(), rows, error), error)) {
        return;
    }
    QDir().mkpath(mcrunsFolder());
    const QString path = QDir(mcrunsFolder()).filePath(FileNameStem(currentChemical()) + ".csv");
    const WriteResult written = writeTextFile(path, CsvExportLines(rows), LineEnd::CrLf);
    if (reported(written.ok, written.error)) {
        prompter().message("File " + path + " has been saved.");
    }
}

bool MultiChemicalRunDialog::navSourcesBeforeAction(RowNavigator::Button button)
{
    const qint64 id = currentMcrunId();
    QString error;
    if (button != RowNavigator::Button::Insert && button != RowNavigator::Button::Delete) {
        return true;
    }
    // Taken before the edits are written, which reads the rows again and clears the selection.
    std::vector<qint64> selected;
    QStringList names;
    for (const QModelIndex& row : srcemiss->selectionModel()->selectedRows()) {
        selected.push_back(sources->record(row.row()).value("mcstackID").toLongLong());
        names << sources->record(row.row()).value("mcstackSourceID").toString().trimmed();
    }
    if (!takeSourceEdits()) {
        return false;
    }
    if (button == RowNavigator::Button::Insert) {
        QStringList choices;
        if (id <= 0 || !reported(BaseSourceChoices(runbase.database(), main.currentRunId, choices, error), error)) {
            return false;
        }
        if (choices.isEmpty()) {
            prompter().message("Could not create stack list");
            return false;
        }
        MultiChemicalSourcePicker dialog(choices, this);
        refuseWhenLeft(dialog.edemiss, [](const QString& text) {
            return text.trimmed().isEmpty() ? QString() : fieldInput({ColumnKind::Float}, text).error;
        });
        showModal(dialog);
        if (dialog.chosenSourceLine().isEmpty()) {
            prompter().message("No source was selected");
            return false;
        }
        bool isNumber = false;
        const double emission = dialog.chosenEmission().trimmed().toDouble(&isNumber);
        if (!isNumber) {
            prompter().message(fieldRefusal(dialog.edemiss, "'" + dialog.chosenEmission()
                                                                + "' is not a valid floating point value"),
                               Prompter::Icon::Error);
            return false;
        }
        const QString line = dialog.chosenSourceLine();
        if (!InsertMcRunSource(runbase.database(), id, line.left(12).trimmed(), line.mid(15).trimmed(), emission,
                               error)) {
            prompter().message("Could not create the source record :" + error);
            return false;
        }
        LoadMCRunSources(id);
        return false;
    }
    const QString question = deleteQuestion(namedList("source", names) + " of MC run " + QString::number(id) + " "
                                                + mcrunCursor->value("mcrunRunFile").toString().trimmed(),
                                            {}, names.size() > 1);
    if (!selected.empty() && prompter().confirmDestructive(question)
        && reported(DeleteMcRunSources(runbase.database(), id, selected, error),
                    "Could not delete the source record :" + error)) {
        LoadMCRunSources(id);
    }
    return false;
}
