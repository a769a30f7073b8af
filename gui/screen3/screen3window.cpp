/*
 * Runs one SCREEN3 job from a form whose controls are kept in a hash by key. storedValues holds
 * the last form values taken over plus the source parameters, and currentValues lays the controls'
 * present contents over a copy of it, so Save, Run and the unsaved check work on what is on
 * screen. ResetForm changes only the stored values and RestoreForm has to follow to show them.
 * jobMarks remembers the bytes of the files this job wrote or opened and of its untouched state,
 * and the questions before an overwrite or a dropped job compare against it.
 */
#include "screen3window.h"

#include "appstate/workingstate.h"
#include "common/fieldguard.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "common/waitcursor.h"
#include "projectdb/ruledfield.h"
#include "projectdb/textfileviewer.h"
#include "runs/modelprograms.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"
#include "screen3receptoreditor.h"
#include "scenarios/linechartdialog.h"
#include "screen3sourcedialog.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalBlocker>
#include <QValueAxis>
#include <QVBoxLayout>

// The order matters: the menu exists before buildControls puts it in the layout, and the controls
// exist before bindOptionRules and RestoreForm look them up by key. markUntouched comes last
// because it records what the filled controls give back.
Screen3Window::Screen3Window(const WorkingState& state, QWidget* owner)
    : QDialog(owner)
    , state(state)
    , workFolder(screenFolder(state.projectDir, state.settingsDir))
{
    setWindowTitle("Screen Model");
    // The Run ID is read when the place is asked for, not here: the edit does not exist until
    // buildControls has run.
    setFieldPlace(this, "Screen Model", [this] { return screenOwner(edit("edrunid")->text()); });
    buildMenu();
    buildControls();
    bindOptionRules();
    refuseControlCharacters(this);
    ResetForm();
    RestoreForm();
    markUntouched();
}

void Screen3Window::buildMenu()
{
    menu = new QMenuBar(this);
    QMenu* file = menu->addMenu("File");
    connect(file->addAction("New Run"), &QAction::triggered, this, &Screen3Window::NewRunClick);
    connect(file->addAction("Open"), &QAction::triggered, this, &Screen3Window::OpenClick);
    connect(file->addAction("Save"), &QAction::triggered, this, &Screen3Window::Save1Click);
    // Run, View Output and View Plot are commands of the bar itself. Alt+V is View Output's:
    // View Plot takes Alt+P.
    connect(menu->addAction("Run"), &QAction::triggered, this, &Screen3Window::brunClick);
    connect(menu->addAction("View Output"), &QAction::triggered, this, &Screen3Window::bviewClick);
    connect(menu->addAction("View &Plot"), &QAction::triggered, this, &Screen3Window::ViewPlot1Click);
}

// Each key in kFormKeys needs a control made here under the same key. currentValues and
// RestoreForm take a key that is neither a check box nor an edit for a combo box and use the
// pointer untested, so a missing control would crash them.
void Screen3Window::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    // Each section gets a grid of its own, so columns line up within a section but not between
    // sections.
    const auto section = [this, layout](const QString& caption) {
        if (!caption.isEmpty()) {
            layout->addWidget(headingLabel(caption, this));
        }
        auto* grid = new QGridLayout;
        layout->addLayout(grid);
        return grid;
    };
    QGridLayout* top = section({});
    // A labelled control takes two columns, the label's and the next one, so the Title starts at
    // column 2 and its edit sits in column 3.
    addEdit(top, 0, 0, "edrunid", "Run ID");
    addEdit(top, 0, 2, "edruntit", "Title")->setMinimumWidth(400);

    QGridLayout* options = section("Run Options");
    addCheck(options, 0, 0, "rburban", "Urban");
    addEdit(options, 0, 1, "edflag", "Flagpole Ht (m)");
    addEdit(options, 0, 3, "edanem", "Anem Ht (m)");
    addCheck(options, 0, 5, "rbbrode", "Brode Mixing Height");
    addCheck(options, 1, 0, "rbfumigation", "BL Fumigation Calculation");
    addCheck(options, 1, 1, "rbsfumigation", "Shoreline Fumig ");
    addEdit(options, 1, 3, "edshordist", "Shoreline Dist(m)");
    addCheck(options, 2, 0, "rbsimple", "Simple Terrain");
    // The terrain and building edits share the visible label "Height (m)"; the accessible name
    // tells them apart.
    addEdit(options, 2, 1, "edterht", "Height (m)")->setAccessibleName("Terrain Height (m)");
    options->addWidget(new QLabel("Or", this), 2, 3);
    addCheck(options, 2, 4, "rbcmplx", "Complex Terrain");
    bcmplx = addPicture(options, 2, 5, "Create/Edit", &Screen3Window::bcmplxClick);

    QGridLayout* source = section("Source");
    addEdit(source, 0, 0, "edsourceid", "SourceID");
    addBox(source, 0, 2, "csourcetype", "Source Type", {"POINT", "VOLUME", "AREA", "FLARE"});
    bsrcdetail = addPicture(source, 0, 4, "Create/Edit", &Screen3Window::bsrcdetailClick);

    QGridLayout* building = section("Building");
    addCheck(building, 0, 0, "rbbuild", "Building Wake");
    addCheck(building, 0, 1, "rbschulman", "Schulman-Scire");
    addEdit(building, 1, 0, "edbht", "Height (m)")->setAccessibleName("Building Height (m)");
    addEdit(building, 1, 2, "edblen", "Length (m)")->setAccessibleName("Building Length (m)");
    addEdit(building, 1, 4, "edbwid", "Width (m)")->setAccessibleName("Building Width (m)");
    addEdit(building, 1, 6, "edstl", "Loc/L");
    addEdit(building, 1, 8, "edstw", "Loc/W");

    QGridLayout* meteorology = section("Meteorology Options");
    addCheck(meteorology, 0, 0, "rbfull", "Full Meteorology");
    meteorology->addWidget(new QLabel("Or", this), 0, 1);
    addCheck(meteorology, 0, 2, "rbspecmet", "Specify Stab/Wind");
    addBox(meteorology, 0, 3, "cbstab", "Stability", {"1", "2", "3", "4", "5", "6"});
    addEdit(meteorology, 0, 5, "edwind", "Wind Speed (m/s)");

    QGridLayout* receptors = section("Receptors");
    addCheck(receptors, 0, 0, "rbautomated", "Automated Distance");
    addEdit(receptors, 0, 1, "edstart", "Start (m)");
    addEdit(receptors, 0, 3, "edend", "End (m)");
    bautorec = addPicture(receptors, 0, 5, "Edit", &Screen3Window::bautorecClick);
    receptors->addWidget(new QLabel("And/Or", this), 0, 6);
    addCheck(receptors, 1, 0, "rbdiscrete", "Discrete Receptors");
    bdiscrec = addPicture(receptors, 1, 1, "Create/Edit", &Screen3Window::bdiscrecClick);
    layout->addStretch();
}

// Registers the control under its key, both as object name and in the hash that edit, check and
// box search, and then attaches the input rule for that key.
QWidget* Screen3Window::addLabelled(QGridLayout* grid, int row, int column, const QString& key,
                                    const QString& label, QWidget* control)
{
    control->setObjectName(key);
    grid->addWidget(new QLabel(label, this), row, column);
    grid->addWidget(control, row, column + 1);
    controls.insert(key, control);
    // What SCREEN3 cannot read is refused where it is typed, as the value's rule says.
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        takeRule(box, screenValueKey(key));
    } else if (key == "edwind") {
        // Wind speed is judged together with the stability class chosen at that moment, so the
        // extra check reads the form each time it is called. It goes through currentValues, which
        // needs all the form's controls to exist.
        takeRule(qobject_cast<QLineEdit*>(control), screenValueKey(key),
                 [this](const QString& text) { return windSpeedRefusal(currentValues().formValue("cbstab"), text); });
    } else {
        takeRule(qobject_cast<QLineEdit*>(control), screenValueKey(key));
    }
    return control;
}

QLineEdit* Screen3Window::addEdit(QGridLayout* grid, int row, int column, const QString& key,
                                  const QString& label)
{
    auto* edit = new QLineEdit(this);
    addLabelled(grid, row, column, key, label, edit);
    return edit;
}

// A check box carries its own caption, so it takes one grid column and needs no input rule; it
// still goes into the hash, by which the form is stored and restored.
QCheckBox* Screen3Window::addCheck(QGridLayout* grid, int row, int column, const QString& key,
                                   const QString& caption)
{
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(key);
    grid->addWidget(check, row, column);
    controls.insert(key, check);
    return check;
}

QComboBox* Screen3Window::addBox(QGridLayout* grid, int row, int column, const QString& key,
                                 const QString& label, const QStringList& items)
{
    auto* box = new QComboBox(this);
    // Being editable, the box can hold text that is not in its list, which is why the form reads
    // currentText and not the index.
    box->setEditable(true);
    box->addItems(items);
    addLabelled(grid, row, column, key, label, box);
    return box;
}

// These buttons hold no value, so they stay out of the controls hash; the caller keeps the pointer
// to enable or disable them.
QPushButton* Screen3Window::addPicture(QGridLayout* grid, int row, int column, const QString& caption,
                                       void (Screen3Window::*handler)())
{
    auto* button = new QPushButton(caption, this);
    grid->addWidget(button, row, column);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

// Gives null when the key is unknown or names another kind of control. currentValues and
// RestoreForm rely on this to find out which kind a key has, and so do check and box.
QLineEdit* Screen3Window::edit(const QString& key) const
{
    return qobject_cast<QLineEdit*>(controls.value(key));
}

QCheckBox* Screen3Window::check(const QString& key) const
{
    return qobject_cast<QCheckBox*>(controls.value(key));
}

QComboBox* Screen3Window::box(const QString& key) const
{
    return qobject_cast<QComboBox*>(controls.value(key));
}

// Starts from a copy of storedValues so that the source parameters, which have no control on this
// form, go along with the form values. It leaves storedValues as it is, so it can be used just to
// compare.
ScreenValues Screen3Window::currentValues() const
{
    ScreenValues current = storedValues;
    for (const QString& key : kFormKeys) {
        if (const QCheckBox* box = check(key)) {
            // A check box yields "Y" or "N" and never an empty value, so a form restored from
            // empty values does not read back identical to them.
            current.formValue(key) = box->isChecked() ? "Y" : "N";
        } else if (const QLineEdit* line = edit(key)) {
            current.formValue(key) = line->text();
        } else {
            current.formValue(key) = this->box(key)->currentText();
        }
    }
    return current;
}

// Takes over only the form part; the source part is written by the Source Detail dialog directly.
void Screen3Window::StoreForm()
{
    storedValues.form = currentValues().form;
}

void Screen3Window::RestoreForm()
{
    for (const QString& key : kFormKeys) {
        const QString& value = storedValues.formValue(key);
        // An edit's own change is heard: the edit holds what the window puts into it.
        if (QLineEdit* line = edit(key)) {
            // Setting the text emits textChanged, unlike the boxes below, whose signals are
            // blocked.
            line->setText(value);
            continue;
        }
        // Restored values are shown as they were kept: the option rules are for the user's clicks.
        const QSignalBlocker blocker(controls.value(key));
        if (QCheckBox* box = check(key)) {
            // Anything but "Y", an empty value included, leaves the box unticked.
            box->setChecked(value == "Y");
        } else {
            // Clearing the index first also clears the text, so it must come before setEditText.
            // With the index at -1, picking even the type already shown counts as a change and
            // runs the option rules.
            this->box(key)->setCurrentIndex(-1);
            this->box(key)->setEditText(value);
        }
    }
    // The blocked signals have not run the option rules, so the enabled states are brought into
    // line here.
    updateEnabledControls();
}

// Leaves the controls and the source parameters alone; a caller that wants an empty window calls
// RestoreForm next and clears the source itself.
void Screen3Window::ResetForm()
{
    storedValues.form = {};
}

void Screen3Window::NewRunClick()
{
    if (!settleUnsavedJob(JobExit::NewRun)) {
        return;
    }
    ResetForm();
    RestoreForm();
    // The source and the marks are cleared before markUntouched: the source is part of the state
    // it records, and clearing the marks afterwards would wipe that record. With empty marks the
    // new job no longer lays claim to the files the previous one left in the folder.
    storedValues.source = {};
    jobMarks = {};
    markUntouched();
}

void Screen3Window::OpenClick()
{
    // Without a saved set-up nothing is opened, so the job shown is not at stake.
    if (QFileInfo(setUpPath()).isFile() && !settleUnsavedJob(JobExit::Open)) {
        return;
    }
    const StateOpening opening = readSavedState(workFolder, storedValues);
    // This second question concerns the receptor list files, not the job on the form; a No leaves
    // both the form and the lists as they were.
    if (opening.changesForm && !confirmListsReplaced(opening)) {
        return;
    }
    QString message = opening.message;
    if (opening.changesForm) {
        // The lists are written only if reading the set-up raised no message. Either way the form
        // takes the opened values, and the message is shown at the end.
        if (message.isEmpty()) {
            message = writeOpenedLists(workFolder, opening);
        }
        storedValues = opening.values;
        RestoreForm();
        // The opened job takes screen.tmp as its own, just as after a Save, but claims no answer
        // file, since it has not run yet.
        jobMarks = {{}, screenFileBytes(setUpPath()), {}};
        markUntouched();
    }
    if (!message.isEmpty()) {
        prompter().message(message);
    }
}

// Answers true without asking when Open would write over no differing list.
bool Screen3Window::confirmListsReplaced(const StateOpening& opening)
{
    const QStringList paths = listsOpenWritesOver(workFolder, opening);
    if (paths.isEmpty()) {
        return true;
    }
    QStringList shown;
    for (const QString& path : paths) {
        shown << shownPath(path);
    }
    const QString savedRunId = savedSetUpRunId(workFolder);
    const QString saved = savedRunId.isEmpty() ? QString() : " (run " + savedRunId + ")";
    return prompter().confirmDestructive(
        "File > Open writes the receptor lists saved in " + shownPath(setUpPath()) + saved + " over "
        + shown.join(", ") + (paths.size() == 1 ? ", which holds another list." : ", which hold other lists.")
        + "\nYes writes over them and opens the set-up; No keeps them and opens nothing.");
}

// Records the controls' values, not storedValues, because settleUnsavedJob compares with the same
// reading: an empty check box value comes back as "N" and would otherwise look like an edit. Call
// it only after RestoreForm or once the form has been stored.
void Screen3Window::markUntouched()
{
    jobMarks.untouched = savedStateBytes(currentValues(), workFolder);
}

QString Screen3Window::setUpPath() const
{
    return QDir(workFolder).filePath("screen.tmp");
}

void Screen3Window::Save1Click()
{
    saveSetUp();
}

// Paths are shown relative to the project folder when there is one: with the project in /p, the
// file /p/s/screen.tmp appears as s/screen.tmp. Without a project the full path is shown.
QString Screen3Window::shownPath(const QString& path) const
{
    return state.projectDir.isEmpty() ? path : QDir(state.projectDir).relativeFilePath(path);
}

// The leading space belongs to the result, so the questions read properly both with it, as in
// "This job (run A1) is not saved", and without a Run ID.
QString Screen3Window::jobName() const
{
    const QString runId = edit("edrunid")->text().trimmed();
    return runId.isEmpty() ? QString() : " (run " + runId + ")";
}

// Both refusals come before StoreForm, so a refused or declined save changes neither storedValues
// nor the disk.
bool Screen3Window::saveSetUp()
{
    // A line end in a value would shift the saved lines that Open reads back.
    if (const QString problem = ScreenValuesProblem(currentValues()); !problem.isEmpty()) {
        prompter().message(problem, Prompter::Icon::Warning);
        return false;
    }
    const QString path = setUpPath();
    // The folder keeps one set-up, whatever the job: another job's goes only on a Yes.
    if (holdsOtherJobsSetUp(workFolder, jobMarks)) {
        const QString savedRunId = savedSetUpRunId(workFolder);
        const QString saved = savedRunId.isEmpty() ? QString() : " (run " + savedRunId + ")";
        if (!prompter().confirmDestructive("File > Save writes this job's set-up" + jobName() + " over "
                                           + shownPath(path) + ", which holds the set-up another job saved" + saved
                                           + ".\nYes saves this job's set-up over it; No keeps it and saves nothing.")) {
            return false;
        }
    }
    // SavedStateLines is given storedValues, so the form must be taken over before the lines are
    // built.
    StoreForm();
    QDir().mkpath(workFolder);
    const WriteResult written = writeTextFile(path, SavedStateLines(storedValues, workFolder), LineEnd::CrLf);
    // On a failed write the marks stay as they were, so the job still counts as unsaved and
    // closing will ask again.
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return false;
    }
    // The bytes are read back from the disk, so the mark holds the file as written, line ends
    // included.
    jobMarks.setUp = screenFileBytes(path);
    markUntouched();
    // One set-up is kept, whatever the Run ID: say where, so a user saving finds it again.
    prompter().message("The set-up is saved in " + shownPath(path) + "; File > Open reads it back.");
    return true;
}

namespace {

// How the question before a job is dropped words what each exit does with it.
struct ExitWords
{
    // Fragments for fixed slots in settleUnsavedJob's question: drops follows "is not saved: ",
    // yes follows the set-up's path, no follows "No " and cancel follows "Cancel keeps ". A new
    // wording must fit the sentence around it.
    QString drops;
    QString yes;
    QString no;
    QString cancel;
};

ExitWords exitWords(Screen3Window::JobExit exit, const QString& setUp)
{
    switch (exit) {
    case Screen3Window::JobExit::Close:
        return {"closing the window drops it", "first", "closes the window without saving it", "the window open"};
    case Screen3Window::JobExit::NewRun:
        return {"File > New Run drops it", "first", "starts a new run without saving it", "it on the form"};
    case Screen3Window::JobExit::Open:
        // Open's words are returned after the switch, so the function has a return on every path;
        // setUp is used only there.
        break;
    }
    return {"File > Open puts the set-up saved in " + setUp + " in its place", "first, and Open reads it back",
            "opens the saved set-up without saving it", "it on the form"};
}

} // namespace

bool Screen3Window::settleUnsavedJob(JobExit exit)
{
    if (!isUnsavedJob(workFolder, jobMarks, savedStateBytes(currentValues(), workFolder))) {
        return true;
    }
    const QString setUp = shownPath(setUpPath());
    const ExitWords words = exitWords(exit, setUp);
    const Prompter::Answer answer = prompter().ask(
        "Save the current Data?\nThis job" + jobName() + " is not saved: " + words.drops + ".\nYes saves it in "
            + setUp + " " + words.yes + "; No " + words.no + "; Cancel keeps " + words.cancel + ".",
        Prompter::Buttons::YesNoCancel, Prompter::Icon::Question, Prompter::Answer::Yes);
    // No lets the job go, Yes does so only if saveSetUp succeeds, and Cancel gives false. The save
    // runs only on Yes, and if the user declines its own overwrite question, the exit is called
    // off too.
    return answer == Prompter::Answer::No || (answer == Prompter::Answer::Yes && saveSetUp());
}

// QDialog brings accept, reject, Escape and the close box here, so one override covers them. Not
// calling the base leaves the window open.
void Screen3Window::done(int result)
{
    if (settleUnsavedJob(JobExit::Close)) {
        QDialog::done(result);
    }
}

// Works from the controls through currentValues and does not store the form, so running a job does
// not make it count as saved. The checks and the question come before the answer file is written.
void Screen3Window::brunClick()
{
    QDir().mkpath(workFolder);
    // Without a new answer file SCREEN3 would wait for answers or leave an old output.
    const AnswerLines answers = ScreenInputLines(currentValues(), workFolder);
    if (!answers.message.isEmpty()) {
        prompter().message(answers.message, Prompter::Icon::Warning);
        return;
    }
    // The folder keeps one run's files, whatever the job: another job's go only on a Yes.
    if (const QStringList others = otherJobsRunFiles(workFolder, jobMarks, screenInputBytes(answers.lines));
        !others.isEmpty()) {
        QStringList shown;
        for (const QString& path : others) {
            shown << shownPath(path);
        }
        if (!prompter().confirmDestructive("Run writes this job's answers" + jobName() + " and SCREEN3's output over "
                                           + shown.join(", ") + ", which another job's run made.\n"
                                           "Yes runs this job and writes over them; No keeps them and runs nothing.")) {
            return;
        }
    }
    if (const QString message = WriteScreenInput(currentValues(), workFolder); !message.isEmpty()) {
        prompter().message(message, Prompter::Icon::Warning);
        return;
    }
    // Marked as soon as the answers are written and before the program starts, so the files count
    // as this job's even if the run then fails.
    jobMarks.answers = screenFileBytes(QDir(workFolder).filePath("screen.inp"));
    const QString folder = modelProgramFolder(state);
    const QFileInfo program(screenProgramPath(folder));
    ProgramStart start;
    // If no program file name is found, the start falls back to the model folder and the name
    // "screen3", leaving it to the run to report a program that cannot be started.
    start.programDir = program.fileName().isEmpty() ? folder : program.absolutePath();
    start.programName = program.fileName().isEmpty() ? QString("screen3") : program.fileName();
    start.workingFolder = workFolder;
    start.inputFile = QDir(workFolder).filePath("screen.inp");
    start.waitLimitMs = kScreenWaitMs;
    ProgramResult result;
    QString prompts; // SCREEN3 asks its questions on standard output
    {
        // The inner block ends the wait cursor and the run object before the report is shown;
        // result and prompts are declared outside because the verdict needs them afterwards.
        const WaitCursor wait;
        ProgramRun run(start, this);
        // Latin-1 gives one character for each byte, so no output byte can fail to decode. The
        // handler writes to prompts by reference, so prompts must outlive the run.
        run.setOutputLineHandler(
            [&prompts](const QByteArray& line) { prompts += QString::fromLatin1(line) + '\n'; });
        result = run.startAndWait();
    }
    // The verdict weighs three things together: how the process ended, the output file and the
    // questions printed on standard output.
    const ProgramVerdict verdict = screen3Verdict(result, screenOutputPath(workFolder), prompts);
    prompter().message(ScreenRunReport(result, verdict),
                       verdict.isSuccess ? Prompter::Icon::Information : Prompter::Icon::Error);
}

void Screen3Window::bviewClick()
{
    TextFileViewer viewer(screenOutputPath(workFolder), "SCREEN", this);
    // The output can be read and copied here but not typed over.
    viewer.fileconts->setReadOnly(true);
    viewer.setWindowTitle("Model Output File");
    showModal(viewer);
}

void Screen3Window::ViewPlot1Click()
{
    const QString path = screenOutputPath(workFolder);
    QStringList lines;
    // A missing file and one that cannot be read give the same message; the output is read from
    // the disk, whichever job produced it.
    if (!QFileInfo(path).isFile() || !readTextLines(path, lines)) {
        prompter().message("No file to display!");
        return;
    }
    const PlotReading reading = readScreenPlot(lines, storedValues.formValue("edstart"));
    if (!reading.message.isEmpty()) {
        prompter().message(reading.message, Prompter::Icon::Warning);
        return;
    }
    // A reading with neither message nor plot ends quietly.
    if (!reading.plot) {
        return;
    }
    LineChartDialog plot(workFolder, this);
    plot.Chart1->setTitle(reading.plot->title);
    plot.bottomAxis->setTitleText("Distance");
    plot.Series1->replace(reading.plot->points);
    if (reading.plot->maximum) {
        auto* maximum = new QScatterSeries(plot.Chart1);
        maximum->setName("Maximum");
        maximum->append(*reading.plot->maximum);
        // The series must be in the chart before axes are attached, as Qt refuses them otherwise.
        // Sharing the curve's two axes puts the maximum on the same scale as the line.
        plot.Chart1->addSeries(maximum);
        maximum->attachAxis(plot.bottomAxis);
        maximum->attachAxis(plot.leftAxis);
    }
    showModal(plot);
}

void Screen3Window::bsrcdetailClick()
{
    StoreForm(); // the dialog's refusals name the run the form shows
    // The dialog works on storedValues by reference, so Done changes the source at once;
    // currentValues then carries the change into the unsaved check, the next Save and the next
    // Run.
    Screen3SourceDialog detail(box("csourcetype")->currentText(), storedValues, this);
    showModal(detail);
}

// The folder is made first so that the editor has somewhere to save. Lists live in their files,
// not in storedValues.
void Screen3Window::openReceptorList(const QString& file, const QString& caption)
{
    QDir().mkpath(workFolder);
    Screen3ReceptorEditor list(workFolder, file, this);
    list.setWindowTitle(caption);
    showModal(list);
}

void Screen3Window::bdiscrecClick()
{
    openReceptorList("discrec.csv", "Discrete Receptor Data Entry");
}

void Screen3Window::bcmplxClick()
{
    openReceptorList("complexrec.csv", "Complex Terrain Receptor Data Entry");
}

void Screen3Window::bautorecClick()
{
    StoreForm();
    const DistanceLines distances =
        automatedDistanceLines(storedValues.formValue("edstart"), storedValues.formValue("edend"));
    if (!distances.message.isEmpty()) {
        prompter().message(distances.message, Prompter::Icon::Warning);
        return;
    }
    QDir().mkpath(workFolder);
    const QString path = QDir(workFolder).filePath("autorec.csv");
    // A list edited by hand and saved is the user's: built over only on a Yes.
    QStringList held;
    // All three must hold for the question: the file can be read, differs from the list about to
    // be built, and is not recognised as a built one. A missing file is therefore written without
    // asking, and so is a built list for an older Start and End.
    const bool isEditedByHand = readTextLines(path, held) && held != distances.lines && !isBuiltDistanceList(held);
    // A No skips only the writing; the editor below still opens on the list already there. A
    // failed write, in contrast, returns without opening it.
    if (!isEditedByHand
        || prompter().confirmDestructive("Edit builds the automated distances from Start (m) and End (m) into "
                                         + shownPath(path) + ", which holds a list edited by hand.\n"
                                         "Yes builds them over it; No shows the list it holds.")) {
        const WriteResult written = writeTextFile(path, distances.lines, LineEnd::CrLf);
        if (!written.ok) {
            prompter().message(written.error, Prompter::Icon::Error);
            return;
        }
    }
    openReceptorList("autorec.csv", "Automated Receptor Review/Edit");
}

// The text must match exactly, so an empty or half-typed type counts as not point-like.
bool Screen3Window::isPointLike() const
{
    const QString type = box("csourcetype")->currentText();
    return type == "POINT" || type == "FLARE";
}

void Screen3Window::bindOptionRules()
{
    // Of the form's check boxes only rbbrode is absent, as no rule below depends on it. The
    // clicked signal is used because setChecked does not emit it, so boxes changed by the rules do
    // not set the rules off again.
    for (const char* key : {"rburban", "rbfumigation", "rbsfumigation", "rbsimple", "rbcmplx",
                               "rbbuild", "rbschulman", "rbfull", "rbspecmet", "rbautomated",
                               "rbdiscrete"}) {
        connect(check(key), &QCheckBox::clicked, this, [this, key] { optionClicked(key); });
    }
    // A type picked from the list; typing is judged when a box is clicked.
    connect(box("csourcetype"), &QComboBox::currentIndexChanged, this,
            [this] { optionClicked("csourcetype"); });
}

void Screen3Window::optionClicked(const QString& key)
{
    const auto isOn = [this](const char* name) { return check(name)->isChecked(); };
    // SCREEN3 asks about fumigation only for rural point and flare sources.
    if (isOn("rburban") || !isPointLike()) {
        // This runs whichever option was clicked, so ticking a fumigation box while Urban is on
        // unticks it at once.
        check("rbfumigation")->setChecked(false);
        check("rbsfumigation")->setChecked(false);
    }
    // One building treatment, one meteorology choice.
    if (key == "rbbuild" && isOn("rbbuild")) {
        // The two building boxes may both be off; ticking one only clears the other. The
        // meteorology pair below works differently: each click sets the other box to the opposite,
        // so unticking Full Meteorology ticks Specify Stab/Wind.
        check("rbschulman")->setChecked(false);
    } else if (key == "rbschulman" && isOn("rbschulman")) {
        check("rbbuild")->setChecked(false);
    } else if (key == "rbfull") {
        check("rbspecmet")->setChecked(!isOn("rbfull"));
    } else if (key == "rbspecmet") {
        check("rbfull")->setChecked(!isOn("rbspecmet"));
    }
    updateEnabledControls();
}

// Disabling a control does not clear it: its value stays, currentValues still reads it, and it is
// back in use when the option is ticked again.
void Screen3Window::updateEnabledControls()
{
    const auto isOn = [this](const char* name) { return check(name)->isChecked(); };
    edit("edshordist")->setEnabled(isOn("rbsfumigation"));
    bcmplx->setEnabled(isOn("rbcmplx"));
    bdiscrec->setEnabled(isOn("rbdiscrete"));
    // Automated distances need both boxes: with Automated Distance ticked but Simple Terrain not,
    // the button stays disabled.
    bautorec->setEnabled(isOn("rbautomated") && isOn("rbsimple"));
    box("cbstab")->setEnabled(isOn("rbspecmet"));
    edit("edwind")->setEnabled(isOn("rbspecmet"));
    edit("edstl")->setEnabled(isOn("rbschulman"));
    edit("edstw")->setEnabled(isOn("rbschulman"));
}
