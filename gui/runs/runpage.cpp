/*
 * Shows the page from which AERMOD runs are prepared, started and looked at. The page owns the
 * widgets and passes the work of a run to RunPageCore, which reaches back through a set of hooks
 * to write status lines, fill panes and ask the host. When the run base moves to another run,
 * followRun changes the panes over; lines reported meanwhile for a run not on show wait in
 * keptStatus under that run's key. Menu commands mostly open files of the project in a modal
 * viewer.
 */
#include "runpage.h"

#include "runpage_core.h"
#include "appstate/pagehost.h"
#include "appstate/workingstate.h"
#include "common/filelistbox.h"
#include "common/keyboardnavigation.h"
#include "common/modal.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "facility/plantsgrid.h"
#include "multichem/multichemicalrundialog.h"
#include "multichem/multichemicalslots.h"
#include "plots/plotcommands.h"
#include "projectdb/textfileviewer.h"
#include "modelprograms.h"
#include "projectdb/gridcursor.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runfolders.h"
#include "sources/sourceselectiondialog.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Both text panes are read-only and use a fixed-width font, so the columns of model output line
// up.
QPlainTextEdit* memo(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return edit;
}

} // namespace

RunPage::RunPage(PageHost& host, QWidget* owner)
    : QWidget(owner), host(host)
{
    setWindowTitle("AERMOD Submit");
    // The callback holds a reference to the host, as the hooks below do through the page, so the
    // host must outlive the page.
    mcSlots = new MultiChemicalSlots(
        host.runbase(), [&host](const QString& text) { return host.StatusAdd(text); }, this);
    JvPanel1 = new QWidget(this);
    JvLabel4 = new QLabel("Status", JvPanel1);
    QFont bold = JvLabel4->font();
    bold.setBold(true);
    JvLabel4->setFont(bold);
    status = memo(JvPanel1);
    labProgram = new QLabel(JvPanel1);
    labProgram->setWordWrap(true);
    labProgram->setTextInteractionFlags(Qt::TextSelectableByMouse);
    output = memo(JvPanel1);
    output->setLineWrapMode(QPlainTextEdit::NoWrap);
    output->setCenterOnScroll(true);
    onDoubleClickOrEnter(*output, [this] { outputDblClick(); });
    FileListBox1 = new FileListBox(JvPanel1);
    FileListBox1->setMask("*.inp;*.out;*.log;*.cnt;*.msg;*.rpt");
    // The pane shows the file highlighted, however the list moved to it; a click shows it anew.
    connect(new GridCursor(FileListBox1), &GridCursor::currentChanged, this, &RunPage::showHighlightedFile);
    connect(FileListBox1, &QListWidget::itemClicked, this, &RunPage::FileListBox1Click);
    onDoubleClickOrEnter(*FileListBox1, [this] { FileListBox1DblClick(); });
    // Has to run before the button row is laid out, because it creates the four buttons, and after
    // JvPanel1 exists, because that is their parent.
    buildMenus();

    auto* buttons = new QHBoxLayout;
    for (QToolButton* button : {binput, brun, bmcrun, bfiles}) {
        buttons->addWidget(button);
    }
    // Takes up the spare width, so the buttons stay together at the left.
    buttons->addStretch();
    auto* files = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(JvLabel4);
    left->addWidget(status);
    files->addLayout(left, 2);
    files->addWidget(FileListBox1, 1);
    auto* panel = new QVBoxLayout(JvPanel1);
    panel->addLayout(buttons);
    panel->addWidget(labProgram);
    panel->addLayout(files, 1);
    panel->addWidget(output, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPanel1);

    // All hooks are set before the core is made, because they are moved into it and this local
    // object is of no use afterwards.
    RunPageHooks hooks;
    hooks.addStatusLine = [this](const QString& runId, const QString& line) { addStatusLine(runId, line); };
    hooks.clearStatus = [this] { status->clear(); };
    hooks.clearOutput = [this] { output->clear(); };
    hooks.showOutput = [this](const QStringList& lines) { output->setPlainText(lines.join('\n')); };
    // Without a current run there is no status to refresh, and the core is told so by an empty
    // optional.
    hooks.refreshRunStatus = [this]() -> std::optional<RunStatus> {
        if (this->host.state().currentRunId.isEmpty()) {
            return std::nullopt;
        }
        return this->host.refreshRunStatus();
    };
    hooks.statusAdd = [this](const QString& text) { return this->host.StatusAdd(text); };
    hooks.statusContains = [this](const QString& text) { return this->host.StatusContains(text); };
    hooks.statusReplace = [this](const QString& text, const QString& replacement) {
        return this->host.StatusReplace(text, replacement);
    };
    hooks.setMonitorTimer = [this](bool isOn) { this->host.setMonitorTimer(isOn); };
    hooks.refreshFileList = [this] { pointListAtRunFolder(); };
    hooks.lockRun = [this](bool isLocked) { this->host.LockRun(isLocked); };
    hooks.postPendingEdits = [this] { return this->host.postPendingEdits(); };
    hooks.selectSources = [this]() -> std::optional<QStringList> {
        // Starts as an empty list, not as an empty optional, and is handed back as it stands once
        // the dialog has closed.
        std::optional<QStringList> picked = QStringList{};
        SourceSelectionDialog picker(this->host.runbase(), picked, this);
        showModal(picker);
        return picked;
    };
    hooks.runControl = [this]() -> RunModelVersion& { return this->host.runControl(); };
    core = new RunPageCore(host.state(), host.runbase(), std::move(hooks), this);
    // Connected last, when the panes and the list that followRun fills are all there.
    connect(&host.runbase().runCursor(), &TableCursor::currentChanged, this, &RunPage::followRun);
}

// The main window has taken the run when the cursor's signal reaches the page.
QString RunPage::runKey(const QString& runId) const
{
    // The database name is part of the key, so runs with the same id in two databases keep their
    // status lines apart. The line feed stops the two parts from running together.
    return host.runbase().database().databaseName() + '\n' + runId;
}

void RunPage::followRun()
{
    const QString key = runKey(host.state().currentRunId);
    // A signal for the run already on show leaves the panes alone; otherwise the status lines of a
    // run in progress would be wiped.
    if (key != shownRunKey) {
        shownRunKey = key;
        // The lines its end added while another run was shown, else the end the run base has.
        const QString kept = keptStatus.take(key);
        // take() has removed the kept lines, so they are shown once from the store and later lines
        // go straight to the pane.
        status->setPlainText(kept.isEmpty() ? recordedRunEnd(host.runbase().currentRun()) : kept);
        output->clear();
        pointListAtRunFolder();
    }
    // A hidden page skips this, as showEvent brings the note up to date through FormActivate when
    // the page is next shown.
    if (isVisible()) {
        showProgram();
    }
}

// A run can report while the user looks at another one, so the line goes by the run it belongs to:
// to the pane if that run is on show, else to the store that followRun empties.
void RunPage::addStatusLine(const QString& runId, const QString& line)
{
    const QString key = runKey(runId);
    if (key == shownRunKey) {
        status->appendPlainText(line);
    } else {
        // Indexing creates an empty entry for a run that has none yet.
        QString& kept = keptStatus[key];
        // The first line goes in bare and later ones after a line feed, so "a" and then "b" give
        // two lines with no blank line in front.
        kept += kept.isEmpty() ? line : '\n' + line;
    }
}

void RunPage::FinalizeRun()
{
    core->FinalizeRun();
}

void RunPage::buildMenus()
{
    popinput = new QMenu(this);
    connect(popinput->addAction("Verify Input Status"), &QAction::triggered, this,
            &RunPage::verifyinputClick);
    connect(popinput->addAction("Plant Plot"), &QAction::triggered, this, &RunPage::PlantPlot1Click);
    connect(popinput->addAction("Create Input File"), &QAction::triggered, this,
            &RunPage::createinputClick);
    connect(popinput->addAction("View Input File"), &QAction::triggered, this,
            &RunPage::viewinputfileClick);
    popsubmit = new QMenu(this);
    connect(popsubmit->addAction("Run AERMOD"), &QAction::triggered, this,
            &RunPage::runaermodClick);
    connect(popsubmit->addAction("View Log Files"), &QAction::triggered, this,
            &RunPage::ViewLogFilesClick);
    // The item has no work of its own in this version: shown off, with where to go instead.
    QAction* submit = popsubmit->addAction("Submit AERMOD");
    submit->setEnabled(false);
    submit->setToolTip("Run AERMOD starts the run.");
    // A menu does not show the tooltips of its items unless told to, and the disabled item
    // explains itself only there.
    popsubmit->setToolTipsVisible(true);
    popmcsubmit = new QMenu(this);
    QAction* manage = popmcsubmit->addAction("Manage MC AERMOD Runs");
    popmcsubmit->setDefaultAction(manage);
    connect(manage, &QAction::triggered, this, &RunPage::runmcaermodClick);
    popoutput = new QMenu(this);
    connect(popoutput->addAction("View AERMOD Output"), &QAction::triggered, this,
            &RunPage::viewaermodoutClick);
    connect(popoutput->addAction("View Model Files"), &QAction::triggered, this,
            &RunPage::viewmodelfilesClick);
    connect(popoutput->addAction("View Plot"), &QAction::triggered, this, &RunPage::ViewPlot1Click);

    // The menus must be filled in first, as each button is given its own.
    binput = dropDownButton("Create Input", popinput, JvPanel1);
    brun = dropDownButton("Run AERMOD", popsubmit, JvPanel1);
    bmcrun = dropDownButton("Run MC AERMOD", popmcsubmit, JvPanel1);
    bfiles = dropDownButton("View Output Files", popoutput, JvPanel1);
}

void RunPage::verifyinputClick()
{
    core->verifyinputClick();
}

void RunPage::createinputClick()
{
    core->createinputClick();
}

void RunPage::runaermodClick()
{
    core->runaermodClick();
}

void RunPage::PlantPlot1Click()
{
    PlantPlotCommand(host.runbase(), host.state(), this);
}

void RunPage::ViewPlot1Click()
{
    ViewRunPlotCommand(host.runbase(), host.state(), this);
}

void RunPage::viewinputfileClick()
{
    // Changes the current directory of the whole application, not just of this page; the path
    // opened below does not rest on it alone, since it is built from the project folder.
    QDir::setCurrent(host.state().projectDir);
    showFileInViewer(nativePath(host.state().projectDir, host.state().Frunfile));
}

void RunPage::viewaermodoutClick()
{
    status->clear();
    output->clear();
    QDir::setCurrent(host.state().projectDir);
    const QString outputFile = nativePath(host.state().projectDir, outputFileOf(host.state().Frunfile));
    const QStringList pieces = pieceOutputFiles(host.state().projectDir, host.state().Frunfile);
    // The choice among pieces is offered only when the run has no whole output; if both exist, the
    // whole output is shown.
    if (!QFile::exists(outputFile) && !pieces.isEmpty()) {
        // A split run has no output of its own: no piece's is shown as if it were the run's.
        Prompter::FileRequest request;
        request.caption = "The run was split by period: choose the output of one of its processes";
        // The condition above ensures there is a first piece, whose folder the dialog opens in.
        request.directory = QFileInfo(pieces.first()).absolutePath();
        request.filter = "Outputs of the processes, named with the hours they cover ("
            + pieceOutputPattern(host.state().Frunfile) + ")";
        // A dialog closed without a choice shows nothing and gives no message.
        if (const std::optional<QString> chosen = prompter().chooseFile(request)) {
            showFileInViewer(*chosen);
        }
        return;
    }
    if (!QFile::exists(outputFile)) {
        prompter().message("No output file available!", Prompter::Icon::Warning);
    }
    showFileInViewer(outputFile);
}

void RunPage::viewmodelfilesClick()
{
    status->clear();
    output->clear();
    QDir::setCurrent(host.state().projectDir);
    Prompter::FileRequest request;
    request.caption = "Please select the file to view";
    request.directory = QDir(host.state().projectDir).filePath("runs");
    request.filter = "Model files (*)";
    const std::optional<QString> chosen = prompter().chooseFile(request);
    // Unlike the choice of a piece's output, giving up here is answered with a message.
    if (!chosen) {
        prompter().message("Model file was not selected", Prompter::Icon::Warning);
        return;
    }
    showFileInViewer(*chosen);
}

void RunPage::ViewLogFilesClick()
{
    // Clears the output pane and leaves the status pane, which the two view commands above clear
    // as well.
    output->clear();
    QDir::setCurrent(host.state().projectDir);
    for (const QString& line : core->logViewLines()) {
        output->appendPlainText(line);
    }
}

void RunPage::runmcaermodClick()
{
    // The dialog lives just for this call, while the slots belong to the page and are lent to it,
    // so they are still there after it closes.
    MultiChemicalRunDialog manager(host.runbase(), host.state(), *mcSlots, this);
    showModal(manager);
}

void RunPage::FormActivate()
{
    // Read anew at each showing, since files may have come or gone while the page was hidden.
    pointListAtRunFolder();
    showProgram();
}

void RunPage::showProgram()
{
    // The note stays empty both without a current run and for a run whose MODEL is blank.
    const QString model = host.state().currentRunId.isEmpty()
        ? QString()
        : host.runbase().currentRun().value("MODEL").toString().trimmed();
    labProgram->setText(model.isEmpty() ? QString()
                                        : aermodProgramNote(modelProgramFolder(host.state()), model));
}

void RunPage::FileListBox1Click()
{
    output->clear();
    // There may be no current item, for example in an empty list; the pane then stays clear.
    if (FileListBox1->currentItem() == nullptr) {
        return;
    }
    // The name is copied before the list is pointed anew, because rereading the folder may delete
    // the item it came from.
    const QString name = FileListBox1->currentItem()->text();
    pointListAtRunFolder();
    showListedFile(name);
}

// Reading the file shown never points the list anew: the list read again would move its row.
void RunPage::showHighlightedFile()
{
    if (const QListWidgetItem* item = FileListBox1->currentItem()) {
        showListedFile(item->text());
    } else {
        output->clear();
    }
}

void RunPage::showListedFile(const QString& name)
{
    output->clear();
    QStringList lines;
    // A file that cannot be read leaves the pane empty, as it was cleared just before.
    if (readTextLines(QDir(FileListBox1->directory()).filePath(name), lines)) {
        // The name stands alone on the first line, and outputDblClick reads it back from there to
        // open the file, so the two must change together.
        output->setPlainText((QStringList{name, " "} + lines).join('\n'));
    }
}

void RunPage::FileListBox1DblClick()
{
    FileListBox1->setDirectory(FileListBox1->directory());
}

void RunPage::outputDblClick()
{
    // With "site.out" on the first line, this opens runs/site.out of the project folder, the same
    // folder the list shows. It relies on the layout that showListedFile writes.
    const QString firstLine = output->document()->firstBlock().text();
    showFileInViewer(QDir(host.state().projectDir).filePath("runs/") + firstLine);
}

bool RunPage::HasRunningProcess() const
{
    // A slot counts as taken while its input name is not empty; the core's list of names is the
    // mark, not the state of the process.
    return std::any_of(core->processInputs.begin(), core->processInputs.end(),
                       [](const QString& input) { return !input.isEmpty(); });
}

bool RunPage::isBusy(int slot) const
{
    if (slot == kMergeSlot) {
        return core->isMerging();
    }
    // Process slots count from 1 and the lists from 0, so slot 1 is entry 0. The merge has its own
    // slot value and must be sorted out before this.
    return !core->processInputs.at(slot - 1).isEmpty();
}

// Asks the process itself, where isBusy asks whether the slot is taken, so the two can differ for
// one slot.
bool RunPage::isStillActive(int slot) const
{
    if (slot == kMergeSlot) {
        return core->isMergeProgramActive();
    }
    const ProgramRun* worker = core->processThreads.at(slot - 1);
    // A slot without a worker has a null pointer and counts as not active.
    return worker != nullptr && worker->isActive();
}

void RunPage::terminate(int slot)
{
    if (slot == kMergeSlot) {
        core->terminateMerge();
    } else if (ProgramRun* worker = core->processThreads.at(slot - 1)) {
        worker->terminate();
    }
}

bool RunPage::wasTerminated(int slot) const
{
    // Here slot must be a process slot, counted from 1. It is told from other ends by the exit
    // code the core has recorded for it.
    return core->processExitCodes.at(slot - 1) == kTerminatedExitCode;
}

void RunPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void RunPage::showFileInViewer(const QString& path)
{
    // The viewer is a local object, so it has to be shown modally: it is destroyed when this
    // method returns.
    TextFileViewer viewer(path, "AERMOD", this);
    showModal(viewer);
}

void RunPage::pointListAtRunFolder()
{
    const QString mask = runFileListMask(host.state().Frunfile);
    // An empty mask means there are no files to list, and the list then gets no directory either,
    // so files of the run shown before do not stay on view.
    FileListBox1->setDirectory(mask.isEmpty() ? QString() : QDir(host.state().projectDir).filePath("runs"));
    FileListBox1->setMask(mask);
    FileListBox1->show();
}
