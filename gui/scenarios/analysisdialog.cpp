/*
 * Lets the user specify an analysis of a run's results, has Sievekit carry it out and shows what
 * it made as a table, time series or contour plot. The spec member stands between the controls and
 * the files: ControlsToSpec and SpecToControls move the values, and the actions that save, run or
 * view read the controls again first. A run writes sruns/anltmp.cnt, waits for the program and
 * passes through showRunEnd to LoadResults. From then on results holds the data read, while the
 * grid model holds the cells on view, which sorting, CSV export and the line plot use.
 */
#include "analysisdialog.h"

#include "projectdb/checkedcelldelegate.h"
#include "projectdb/fieldrules.h"
#include "projectdb/ruledfield.h"

#include "common/filechanges.h"
#include "common/fieldguard.h"
#include "common/modal.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "common/waitcursor.h"
#include "analysisemissioneditor.h"
#include "analysisemissioneditor_core.h"
#include "appstate/workingstate.h"
#include "linechartdialog.h"
#include "plots/contourplot.h"
#include "plots/aerplotdialog.h"
#include "projectdb/columnrule.h"
#include "projectdb/gridcursor.h"
#include "projectdb/runbase.h"
#include "runs/programrun.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QChart>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

// The result grid's cells; the first row gives the column headings.
class StringGridModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The reset makes the view drop its indexes before the old cells go, so a grid of another size
    // can be put in at any time.
    void setGrid(StringGrid next)
    {
        beginResetModel();
        grid = std::move(next);
        endResetModel();
    }
    const StringGrid& cells() const { return grid; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The heading row is not counted: a grid of 5 rows shows 4. A valid parent has no rows,
        // since the table is flat.
        return parent.isValid() || grid.isEmpty() ? 0 : int(grid.size()) - 1;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // The heading row sets the width; cells of a longer row beyond it are not shown.
        return parent.isValid() || grid.isEmpty() ? 0 : int(grid[0].size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Row 0 of the view is row 1 of the grid. value() gives an empty text where a row is
        // shorter than the headings.
        return role == Qt::DisplayRole ? QVariant(grid[index.row() + 1].value(index.column())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || grid.isEmpty()) {
            return {};
        }
        return grid[0].value(section);
    }

private:
    StringGrid grid;
};

namespace {

// Makes a combo box that also takes typed text, so a stored value outside the list can be shown.
QComboBox* newCombo(QWidget* parent, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->addItems(items);
    // Adding items to an empty box selects the first one; this and the next line make it start
    // blank, which stands for no choice.
    combo->setCurrentIndex(-1);
    combo->setEditText({});
    return combo;
}

// Gives back the button and, through menu, the menu it owns, for the caller to fill.
QPushButton* menuButton(const QString& caption, QWidget* parent, QMenu*& menu)
{
    auto* button = new QPushButton(caption, parent);
    menu = new QMenu(button);
    button->setMenu(menu);
    return button;
}

} // namespace

AnalysisDialog::AnalysisDialog(RunBase& runbase, const WorkingState& state, QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , state(state)
    , runRecord(runbase.currentRun())
{
    setWindowTitle("Analysis");
    setFieldPlace(this, "Analysis", [this] { return "run " + runRecord.value("RUNID").toString().trimmed(); });
    // Must come before the panes and both layouts, which only arrange the widgets made here.
    buildControls();
    auto* panes = new QSplitter(Qt::Horizontal, this);
    panes->addWidget(output);
    panes->addWidget(vgrid);
    panes->addWidget(timelist);
    panes->setStretchFactor(0, 2);
    panes->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(specLayout());
    layout->addLayout(buttonRow());
    layout->addWidget(panes, 1);
    resize(1100, 680);
}

AnalysisDialog::~AnalysisDialog() = default;

void AnalysisDialog::buildControls()
{
    // Addresses of the members, so that one loop can create all eight. Positions 0 and 4 are the
    // years and take four characters, the others two.
    QLineEdit** edits[] = {&fstyy, &fstmm, &fstdd, &fsthh, &feyy, &femm, &fedd, &fehh};
    for (int i = 0; i < 8; ++i) {
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setMaxLength(i % 4 == 0 ? 4 : 2);
        (*edits[i])->setMaximumWidth(i % 4 == 0 ? 60 : 40);
    }
    cbavg = newCombo(this, {"1", "3", "8", "24", ""});
    cbreceptors = new QCheckBox("All", this);
    cbselreceptors = new QCheckBox("Selected", this);
    edreceptors = new QLineEdit(this);
    loc_x = new QLineEdit(this);
    loc_y = new QLineEdit(this);
    cbmethod = newCombo(this, {"", "NEAREST", "INTERPOLATE"});
    cbcalculation = newCombo(this, {"Values", "Frequency"});
    edthreshold = new QLineEdit(this);
    edfile = new QLineEdit(this);
    output = new QPlainTextEdit(this);
    output->setReadOnly(true);
    // Without wrapping, and in a font of fixed width, the columns of a log stay in line.
    output->setLineWrapMode(QPlainTextEdit::NoWrap);
    output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    gridModel = new StringGridModel(this);
    vgrid = new QTableView(this);
    vgrid->setModel(gridModel);
    vgrid->verticalHeader()->hide();
    vgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vgrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    timelist = new QListWidget(this);
    timelist->hide();
    // clicked comes only from the user, not from setChecked. SpecToControls and the two handlers
    // can therefore set the boxes without starting a handler that would overwrite the receptors
    // field.
    connect(cbreceptors, &QCheckBox::clicked, this, &AnalysisDialog::cbreceptorsClick);
    connect(cbselreceptors, &QCheckBox::clicked, this, &AnalysisDialog::cbselreceptorsClick);
    // Once a period is highlighted the grid shows it; the list read again shows none.
    connect(new GridCursor(timelist, -1), &GridCursor::currentChanged, this, &AnalysisDialog::timelistChange);
    connect(vgrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &AnalysisDialog::vgridFixedCellClick);
    // Comes last, as it attaches the checks to fields that must exist by then.
    refuseUnreadableFields();
}

// The column's rule is asked first and the extra test only when that rule accepts the text. An
// empty answer means the text is accepted.
QString AnalysisDialog::CheckedField::refusal(const QString& text) const
{
    const QString refused = ruledInput(rule, text).error;
    return refused.isEmpty() && extra ? extra(text) : refused;
}

// Ties each field to its rule, to be checked when the field is left and once more by isReadable.
// The eight period fields must be the first entries of checkedFields, in this order, because
// isReadable uses the number of a missing period part as an index into it.
void AnalysisDialog::refuseUnreadableFields()
{
    QLineEdit* const period[] = {fstyy, fstmm, fstdd, fsthh, feyy, femm, fedd, fehh};
    const char* const heads[] = {"YYYY", "MM", "DD", "HH"};
    const char* const parts[] = {"analysis.YEAR", "analysis.MONTH", "analysis.DAY", "analysis.HOUR"};
    for (int i = 0; i < 8; ++i) {
        period[i]->setAccessibleName(QString("Time period ") + (i < 4 ? "From " : "To ") + heads[i % 4]);
        checkedFields.push_back({period[i], period[i], parts[i % 4]});
        // Only the two years have a second test; i is copied because the function outlives the
        // loop.
        if (i % 4 == 0) {
            checkedFields.back().extra = [i](const QString& text) { return periodFieldRefusal(i, text); };
        }
    }
    loc_x->setAccessibleName("Specified Location X");
    loc_y->setAccessibleName("Specified Location Y");
    // For a combo box, field is the box that messages refer to and edit is the line inside it that
    // holds the text.
    checkedFields.insert(checkedFields.end(),
                         {{cbavg, cbavg->lineEdit(), "analysis.AVERAGE"},
                          {edreceptors, edreceptors, "analysis.RECEPTORS", receptorsRefusal},
                          {loc_x, loc_x, "analysis.X"},
                          {loc_y, loc_y, "analysis.Y"},
                          {cbmethod, cbmethod->lineEdit(), "analysis.METHOD"},
                          {cbcalculation, cbcalculation->lineEdit(), "analysis.CALCULATE"},
                          {edthreshold, edthreshold, "analysis.THRESHOLD"}});
    for (const CheckedField& checked : checkedFields) {
        setFieldRuleOf(checked.field, fieldRule(checked.rule));
        // Captures a copy of the entry, so the check does not depend on the list staying where it
        // is.
        refuseWhenLeft(checked.edit, [checked](const QString& text) { return checked.refusal(text); });
    }
    // The file name is not among checkedFields, so isReadable does not test it.
    takeRule(edfile, "analysis.FILE");
}

// Takes the controls into spec, completes the period from the hours the run modelled and shows the
// outcome. The answer is the reason those hours are not known, or empty; it is no failure yet, as
// the user may have typed a period.
QString AnalysisDialog::fillEmptyPeriod()
{
    ControlsToSpec();
    const ModelledPeriod modelled = modelledPeriod(runRecord, state.projectDir);
    spec = withModelledPeriod(spec, modelled);
    SpecToControls();
    return modelled.problem.trimmed();
}

// Tests the entries in three steps and stops with a message at the first that fails: each field by
// itself, then a period that is wholly absent, then one that is given in part. Callers pass the
// result of fillEmptyPeriod, which has therefore run before the first test.
bool AnalysisDialog::isReadable(const QString& modelledProblem)
{
    for (const CheckedField& checked : checkedFields) {
        if (const QString refusal = checked.refusal(checked.edit->text()); !refusal.isEmpty()) {
            prompter().message(fieldRefusal(checked.field, refusal), Prompter::Icon::Error);
            return false;
        }
    }
    ControlsToSpec();
    // Still empty after the filling, so the reason handed in explains why nothing could be filled
    // in.
    if (hasNoPeriod(spec)) {
        prompter().message(fieldPlace(fstyy, "Time period") + ": no period is given, and the hours the run "
                               "modelled are not known. " + modelledProblem,
                           Prompter::Icon::Error);
        return false;
    }
    // The number counts the fields from the start year: 5 is the end month, so the message names
    // the field "To MM".
    if (const std::optional<int> missing = missingPeriodPart(spec)) {
        prompter().message(fieldRefusal(checkedFields[std::size_t(*missing)].field,
                                        "the period needs all eight fields, or none for every hour the run modelled"),
                           Prompter::Icon::Error);
        return false;
    }
    return true;
}

QLayout* AnalysisDialog::specLayout()
{
    auto* period = new QGridLayout;
    period->addWidget(new QLabel("Time period", this), 0, 0);
    const QStringList heads = {"YYYY", "MM", "DD", "HH"};
    for (int c = 0; c < heads.size(); ++c) {
        period->addWidget(new QLabel(heads[c], this), 0, c + 1);
    }
    period->addWidget(new QLabel("From", this), 1, 0);
    period->addWidget(new QLabel("To", this), 2, 0);
    QLineEdit* const edits[] = {fstyy, fstmm, fstdd, fsthh, feyy, femm, fedd, fehh};
    for (int i = 0; i < 8; ++i) {
        // Four fields a row below the headings: field 6, the end day, goes to row 2, column 3.
        period->addWidget(edits[i], 1 + i / 4, 1 + i % 4);
    }
    period->addWidget(new QLabel("Averaging", this), 3, 0);
    period->addWidget(cbavg, 3, 1, 1, 2);
    auto* choices = new QGridLayout;
    auto* receptors = new QHBoxLayout;
    receptors->addWidget(cbreceptors);
    receptors->addWidget(new QLabel("Or", this));
    receptors->addWidget(cbselreceptors);
    choices->addWidget(new QLabel("Receptors", this), 0, 0);
    choices->addLayout(receptors, 0, 1);
    choices->addWidget(edreceptors, 0, 2, 1, 3);
    choices->addWidget(new QLabel("Specified Location   X", this), 1, 0);
    choices->addWidget(loc_x, 1, 1, 1, 2);
    choices->addWidget(new QLabel("Y", this), 1, 3);
    choices->addWidget(loc_y, 1, 4);
    choices->addWidget(new QLabel("Interpolation Method", this), 2, 0);
    choices->addWidget(cbmethod, 2, 1, 1, 2);
    choices->addWidget(new QLabel("Calculate", this), 3, 0);
    choices->addWidget(cbcalculation, 3, 1, 1, 2);
    choices->addWidget(new QLabel("Threshold", this), 3, 3);
    choices->addWidget(edthreshold, 3, 4);
    auto* row = new QHBoxLayout;
    row->addLayout(period);
    row->addSpacing(24);
    row->addLayout(choices, 1);
    // Has no owner yet; the constructor's layout takes it over when it is added. The same goes for
    // buttonRow.
    return row;
}

// Makes the three menu buttons and connects each entry to its handler. The file name beside them
// serves them all: saving uses it as the target, while running and viewing derive the output's
// name from it.
QLayout* AnalysisDialog::buttonRow()
{
    QMenu* popinput = nullptr;
    QMenu* poprun = nullptr;
    QMenu* popview = nullptr;
    binput = menuButton("Save / Retrieve", this, popinput);
    brun = menuButton("Run", this, poprun);
    bview = menuButton("View", this, popview);
    retrieve = popinput->addAction("Retrieve Specification", this, &AnalysisDialog::retrieveClick);
    save = popinput->addAction("Save Specification", this, &AnalysisDialog::saveClick);
    run = poprun->addAction("Run Submit", this, &AnalysisDialog::brunClick);
    view = poprun->addAction("View Log", this, &AnalysisDialog::viewClick);
    ModifyEmissions1 = poprun->addAction("Modify Emissions", this, &AnalysisDialog::ModifyEmissions1Click);
    ViewData = popview->addAction("View Selected Data", this, &AnalysisDialog::ViewDataClick);
    ViewAttribution1 = popview->addAction("View Attribution", this, &AnalysisDialog::ViewAttribution1Click);
    SavetoCSV1 = popview->addAction("Save to CSV", this, &AnalysisDialog::SavetoCSV1Click);
    LinePlot = popview->addAction("Plot Time Series - 1 receptor", this, &AnalysisDialog::LinePlotClick);
    ContourPlot = popview->addAction("Contour Plot - all receptors", this, &AnalysisDialog::ContourPlotClick);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("File", this));
    row->addWidget(edfile, 1);
    row->addWidget(binput);
    row->addWidget(brun);
    row->addWidget(bview);
    return row;
}

// The period parts and the averaging are taken as typed; the other texts lose the blanks around
// them.
void AnalysisDialog::ControlsToSpec()
{
    spec.startYear = fstyy->text();
    spec.startMonth = fstmm->text();
    spec.startDay = fstdd->text();
    spec.startHour = fsthh->text();
    spec.endYear = feyy->text();
    spec.endMonth = femm->text();
    spec.endDay = fedd->text();
    spec.endHour = fehh->text();
    spec.averaging = cbavg->currentText();
    spec.receptors = edreceptors->text().trimmed();
    spec.isAll = cbreceptors->isChecked();
    spec.isSelected = cbselreceptors->isChecked();
    spec.locationX = loc_x->text().trimmed();
    spec.locationY = loc_y->text().trimmed();
    spec.method = cbmethod->currentText().trimmed();
    spec.calculation = cbcalculation->currentText().trimmed();
    spec.threshold = edthreshold->text().trimmed();
}

void AnalysisDialog::SpecToControls()
{
    const std::pair<QLineEdit*, QString> texts[] = {
        {fstyy, spec.startYear}, {fstmm, spec.startMonth}, {fstdd, spec.startDay},   {fsthh, spec.startHour},
        {feyy, spec.endYear},    {femm, spec.endMonth},    {fedd, spec.endDay},       {fehh, spec.endHour},
        {edreceptors, spec.receptors}, {loc_x, spec.locationX}, {loc_y, spec.locationY},
        {edthreshold, spec.threshold}};
    for (const auto& [edit, text] : texts) {
        edit->setText(text);
    }
    // Sets the text and not the index, so a value that is not in the list is shown as well.
    cbavg->setEditText(spec.averaging);
    cbmethod->setEditText(spec.method);
    cbcalculation->setEditText(spec.calculation);
    cbreceptors->setChecked(spec.isAll);
    cbselreceptors->setChecked(spec.isSelected);
}

void AnalysisDialog::addLog(const QString& text)
{
    output->appendPlainText(text);
}

void AnalysisDialog::addNote(const QString& text)
{
    if (!text.isEmpty()) {
        addLog(text);
    }
}

// Switches between all receptors and a selection: ticking writes ALL into the field, and clearing
// the tick empties the field and ticks Selected instead.
void AnalysisDialog::cbreceptorsClick()
{
    if (cbreceptors->isChecked()) {
        edreceptors->setText("ALL");
        cbselreceptors->setChecked(false);
    } else {
        edreceptors->clear();
        cbselreceptors->setChecked(true);
    }
}

void AnalysisDialog::cbselreceptorsClick()
{
    // Clearing this tick changes nothing else, so both boxes can end up clear and the field keeps
    // its text.
    if (cbselreceptors->isChecked()) {
        cbreceptors->setChecked(false);
        edreceptors->clear();
    }
}

QString AnalysisDialog::baseFileText() const
{
    return runRecord.value("BASEFILE").toString().trimmed();
}

// The empty name is tested first, as a path made from it would not name a file of the run.
bool AnalysisDialog::hasBaseFile() const
{
    return !baseFileText().isEmpty() && QFileInfo(nativePath(state.projectDir, baseFileText())).isFile();
}

// Completes and checks the entries, asks for a file name if none is given, and writes the
// specification. The answer is true only when the file was written; each way out before that has
// told the user why.
bool AnalysisDialog::saveAnalysis()
{
    if (!isReadable(fillEmptyPeriod())) {
        return false;
    }
    if (edfile->text().isEmpty()) {
        const auto chosen = prompter().chooseFile({Prompter::FileMode::Save, "Save the settings to file",
                                                   QDir(state.projectDir).filePath("sruns"),
                                                   "Specification Files (*.cnt)", "cnt"});
        // A cancelled choice leaves the field empty and is caught just below. A chosen name stays
        // in the field for later actions.
        edfile->setText(chosen.value_or(QString()));
    }
    specFileName = edfile->text();
    if (specFileName.isEmpty()) {
        prompter().message("No File Selected");
        return false;
    }
    if (!hasBaseFile()) {
        addLog("\nBase File is not available");
        return false;
    }
    const AnalysisLines lines = savedAnalysisLines(spec, fileText(baseFileText()), specFileName);
    if (lines.isError) {
        prompter().message(lines.problem, Prompter::Icon::Error);
        return false;
    }
    // A note alone is logged and the save goes on, whereas a problem is logged and ends it.
    if (!lines.note.isEmpty() || !lines.problem.isEmpty()) {
        addLog(lines.note + lines.problem);
    }
    if (!lines.problem.isEmpty()) {
        return false;
    }
    const WriteResult written = writeTextFile(nativePath(state.projectDir, specFileName), lines.lines, LineEnd::CrLf);
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
    }
    return written.ok;
}

void AnalysisDialog::saveClick()
{
    saveAnalysis();
}

// Loads a saved specification into the controls. Results and log are cleared before the file is
// chosen, so they are gone even when the user cancels.
void AnalysisDialog::retrieveClick()
{
    clearResults();
    output->clear();
    const auto chosen = prompter().chooseFile({Prompter::FileMode::Open, "Select the specification file to load",
                                               QDir(state.projectDir).filePath("sruns"), "Input Files (*.cnt)", {}});
    // After a cancel a name already in the field is used, so the file named there is read again.
    if (chosen) {
        edfile->setText(*chosen);
    }
    if (edfile->text().isEmpty()) {
        prompter().message("No File Selected");
        return;
    }
    // Saved analyses are read from the sruns folder, whichever folder the name came from.
    const QString name = QFileInfo(QString(edfile->text()).replace('\\', '/')).fileName();
    const QString path = QDir(state.projectDir).filePath("sruns/" + name);
    QStringList lines;
    if (!readTextLines(path, lines)) {
        prompter().message("Cannot open file \"" + QDir::toNativeSeparators(path) + "\".", Prompter::Icon::Error);
        return;
    }
    ControlsToSpec();
    // The present entries go in with the lines, which is why the controls are read just before.
    spec = retrievedSpec(lines, spec);
    SpecToControls();
    // Reads back what the controls made of the values, since the fields cut texts to their
    // greatest length and blanks are trimmed.
    ControlsToSpec();
}

// Runs the analysis: it checks the entries, saves them when a file is named, writes the request,
// starts Sievekit and waits for its end. Each step that fails logs its reason and returns, so the
// program starts only with a request written for these entries.
void AnalysisDialog::brunClick()
{
    if (!isReadable(fillEmptyPeriod())) {
        return;
    }
    if (!edfile->text().isEmpty()) {
        saveAnalysis();
    }
    output->clear();
    clearResults();
    if (edfile->text().isEmpty()) {
        // Set only after the save above, so an analysis without a name is run but not saved as a
        // specification; the output's name still needs a file name to start from.
        edfile->setText("anltmp.cnt");
    }
    if (!hasBaseFile()) {
        addLog("\nBase File is not available");
        return;
    }
    const QString outputName = analysisOutputName(edfile->text());
    const ModelledPeriod modelled = modelledPeriod(runRecord, state.projectDir);
    const AnalysisLines request =
        analysisControlLines(spec, fileText(baseFileText()), outputName, modelled);
    if (!request.note.isEmpty()) {
        addLog(request.note);
    }
    if (!request.problem.isEmpty()) {
        addLog(request.problem);
        return;
    }
    QDir(state.projectDir).mkpath("sruns");
    // The request goes to this one file whatever the specification is called, so each run replaces
    // the request before it.
    const WriteResult written =
        writeTextFile(QDir(state.projectDir).filePath("sruns/anltmp.cnt"), request.lines, LineEnd::CrLf);
    if (!written.ok) {
        addLog("\n" + written.error);
        return;
    }
    ProgramRun sievekit({state.programDir, "Sievekit", {}, state.projectDir, {}, 2, 1});
    // Tested before the old output is removed, so a missing program costs the user no earlier
    // results.
    if (!QFileInfo(sievekit.programStart().programPath()).isFile()) {
        addLog("\nProgram not found: " + QDir::toNativeSeparators(sievekit.programStart().programPath()));
        return;
    }
    // An output left by an earlier analysis must not pass for this one's.
    if (const WriteResult removed = removeFile(QDir(state.projectDir).filePath(outputName)); !removed.ok) {
        addLog("\n" + removed.error);
        return;
    }
    WaitCursor busy;
    // The dialog waits here until the program ends, and the busy cursor stays until the results
    // are shown.
    showRunEnd(sievekit.startAndWait(), outputName);
}

// Reports how the program ended, then loads its output. The existence of the output file decides
// what follows: with it come the notes on receptors and sources, without it the reason the
// analysis stopped.
void AnalysisDialog::showRunEnd(const ProgramResult& result, const QString& outputName)
{
    // Emptied first, so the notice of an earlier analysis cannot be shown with this one when no
    // output is made.
    leftOut = {};
    if (result.end == ProgramEnd::LaunchFailed) {
        addLog("\n" + result.errorText + " Error launching Sievekit Procedure!");
    } else if (!result.isSuccess()) {
        addLog("\nProgram returned code " + QString::number(result.code));
    }
    const bool isOutputMade = QFileInfo(QDir(state.projectDir).filePath(outputName)).isFile();
    if (isOutputMade) {
        addLog("\nOutput File created: " + outputName);
    }
    QStringList analysisLog;
    // After a failed launch the log in the folder is from an earlier run and would explain the
    // wrong thing.
    if (result.end != ProgramEnd::LaunchFailed) {
        readTextLines(QDir(state.projectDir).filePath("analysis.log"), analysisLog);
    }
    if (!isOutputMade) {
        addNote(analysisStopNote(result.errorOutput, analysisLog));
    }
    // Called without an output too: it clears the view and logs why nothing could be read.
    LoadResults(outputName, *averagingHours(spec.averaging));
    if (isOutputMade && results) {
        addNote(unanalysedReceptorsNote(spec, results->kind(), results->count()));
        const QString emissionPath = QDir(state.projectDir).filePath("sruns/emiss.dat");
        const StringGrid emissionList = loadEmissionList(emissionPath).grid;
        addNote(sourcesLeftOutNote(analysisLog, emissionList));
        // The output's name is kept with the notice, so that leftOutNotice can tell whether the
        // notice belongs to the results on view.
        leftOut = {outputName, analysisLeftOutNotice(analysisSourcesLeftOut(analysisLog, emissionList))};
    }
}

QString AnalysisDialog::leftOutNotice() const
{
    // Viewing another output gives an empty notice; returning to the analysed one brings it back.
    return results && shownOutput == leftOut.output ? leftOut.notice : QString();
}

void AnalysisDialog::viewClick()
{
    QStringList lines;
    if (!readTextLines(QDir(state.projectDir).filePath("analysis.log"), lines)) {
        addLog("\n\nLog file is not available");
        return;
    }
    // Cleared only after the file was read, so a missing log file leaves the text on view in
    // place.
    output->clear();
    addLog(lines.join('\n'));
}

void AnalysisDialog::ModifyEmissions1Click()
{
    AnalysisEmissionEditor editor(state.projectDir, this);
    showModal(editor);
}

// Empties data, grid and period list together, so no view is left without the results behind it.
// Clearing the list starts no lookup, since timelistChange needs a current item.
void AnalysisDialog::clearResults()
{
    results.reset();
    gridModel->setGrid({});
    timelist->clear();
    timelist->hide();
}

void AnalysisDialog::showView(const ResultView& shown)
{
    if (!shown.message.isEmpty()) {
        addLog(shown.message);
    }
    gridModel->setGrid(shown.grid);
    timelist->clear();
    timelist->addItems(shown.periods);
    timelist->setVisible(shown.showsPeriods);
    if (!shown.grid.isEmpty()) {
        // An empty grid does not take the focus from the control in use.
        vgrid->setFocus();
    }
}

const StringGrid& AnalysisDialog::shownGrid() const
{
    return gridModel->cells();
}

// Clears the view before reading, so a file that cannot be read leaves an empty table and a
// message, not the former results under a new name.
void AnalysisDialog::LoadResults(const QString& outputName, int averagingHours)
{
    clearResults();
    QString message;
    WaitCursor busy;
    results = AnalysisResult::read(QDir(state.projectDir).filePath(outputName), message);
    shownOutput = outputName;
    if (!results) {
        addLog(message);
        return;
    }
    showView(results->layOut(averagingHours));
}

// Replaces only the grid and leaves the period list alone, so the user can step on to the next
// period.
void AnalysisDialog::ShowPeriod(const QString& period)
{
    gridModel->setGrid({});
    if (!results) {
        return;
    }
    const ResultView shown = results->period(period);
    if (!shown.message.isEmpty()) {
        addLog(shown.message);
    }
    gridModel->setGrid(shown.grid);
    vgrid->setFocus();
}

void AnalysisDialog::timelistChange()
{
    if (const QListWidgetItem* item = timelist->currentItem()) {
        ShowPeriod(item->text());
    }
}

// The views divide by the averaging: a whole number above 0, or a message.
std::optional<int> AnalysisDialog::viewAveraging()
{
    // The averaging may have been changed since the run, so the controls are read again.
    ControlsToSpec();
    const auto hours = averagingHours(spec.averaging);
    if (!hours) {
        addLog(averagingProblem());
    }
    return hours;
}

// Shows the output that belongs to the name in the file field without running anything, so the
// results of an earlier analysis can be opened.
void AnalysisDialog::ViewDataClick()
{
    if (edfile->text().isEmpty()) {
        return;
    }
    if (const auto hours = viewAveraging()) {
        LoadResults(analysisOutputName(edfile->text()), *hours);
    }
}

void AnalysisDialog::ViewAttribution1Click()
{
    // The box as it stands now decides, not the method the output was made with.
    if (!cbmethod->currentText().isEmpty()) {
        addLog("\n\nAttribution is not available for interpolated results");
        return;
    }
    clearResults();
    const auto hours = viewAveraging();
    if (!hours) {
        return;
    }
    QString message;
    // Set here because this way does not go through LoadResults, and leftOutNotice compares it.
    shownOutput = analysisOutputName(edfile->text());
    results = AnalysisResult::read(QDir(state.projectDir).filePath(shownOutput), message);
    if (!results) {
        addLog(message);
        return;
    }
    showView(results->attribution(*hours));
}

void AnalysisDialog::vgridFixedCellClick(int column)
{
    // A copy, because shownGrid refers to the model's own cells. It includes the heading row, and
    // the sorted order is what CSV export and line plot then see.
    StringGrid sorted = shownGrid();
    sortResultRows(sorted, column);
    gridModel->setGrid(std::move(sorted));
}

void AnalysisDialog::SavetoCSV1Click()
{
    const auto chosen = prompter().chooseFile(
        {Prompter::FileMode::Save, "Save to CSV", QDir(state.projectDir).filePath("sruns"), "CSV Files (*.csv)", "csv"});
    if (!chosen) {
        return;
    }
    // A name without a folder is placed in the project folder; a full path stays as chosen.
    const QString path = QDir(state.projectDir).absoluteFilePath(*chosen);
    if (QFileInfo::exists(path) && !prompter().confirmDestructive("Overwrite existing file?")) {
        return;
    }
    // Saves the cells on view, so the file holds the chosen period or attribution in its sorted
    // order.
    const WriteResult written = saveGridCsv(path, shownGrid());
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return;
    }
    addLog("\n\nCSV File has been created");
}

void AnalysisDialog::LinePlotClick()
{
    const StringGrid& grid = shownGrid();
    if (const QString problem = timeSeriesProblem(grid); !problem.isEmpty()) {
        prompter().message(problem);
        return;
    }
    QString receptor;
    // Two columns leave only one series to plot, so no question is asked and seriesColumn gets an
    // empty name.
    if (grid[0].size() > 2) {
        const auto answer = prompter().input("Receptor", "Specify Receptor to Plot", {});
        if (!answer) {
            return;
        }
        receptor = answer->trimmed();
    }
    const int column = seriesColumn(grid, receptor);
    if (column < 0) {
        prompter().message("Receptor " + receptor + " is not a column of the table.");
        return;
    }
    const TimeSeries series = timeSeries(grid, column, cbavg->currentText());
    if (!series.problem.isEmpty()) {
        prompter().message(series.problem, Prompter::Icon::Error);
        return;
    }
    // The chart is filled before it is shown, as showModal returns only after the dialog has
    // closed.
    LineChartDialog plot(QDir(state.projectDir).filePath("sruns"), this);
    plot.Chart1->setTitle(series.title);
    plot.setNote(leftOutNotice());
    plot.Series1->replace(series.points);
    showModal(plot);
}

// Plots from results and not from the grid, so sorting the table has no effect here. The lines are
// always written to plotfile.dat; the user's answer then decides which program draws them.
void AnalysisDialog::ContourPlotClick()
{
    if (!results) {
        prompter().message("No results to display");
        return;
    }
    QString message;
    const QListWidgetItem* chosen = timelist->currentItem();
    // Without a highlighted period an empty name goes in, and a refusal comes back with its reason
    // in message.
    const auto lines = results->plotLines(chosen ? chosen->text() : QString(), message);
    if (!lines) {
        prompter().message(message);
        return;
    }
    const QString plotFile = QDir(state.projectDir).filePath("plotfile.dat");
    const WriteResult written = writeTextFile(plotFile, *lines, LineEnd::CrLf);
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return;
    }
    // The question is put only where Surfer is available; otherwise the plot goes straight to the
    // dialog below.
    if (state.surferAvailable == "YES" && prompter().confirm("Do you want the plot sent to Surfer?")) {
        const QString surferFile = QDir(state.projectDir).filePath("plotfile.plf");
        // Surfer gets a file of its own with the same lines, and the return after it keeps the
        // second plot window from opening too.
        const WriteResult copied = writeTextFile(surferFile, *lines, LineEnd::CrLf);
        if (!copied.ok) {
            prompter().message(copied.error, Prompter::Icon::Error);
            return;
        }
        PlotContours(surferFile, runbase, state, this, leftOutNotice());
        return;
    }
    AerplotDialog aerplot("\\sruns", plotFile, state, this);
    showModal(aerplot);
}
