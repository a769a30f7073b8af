/*
 * Builds the main window and connects its parts: command menus, run list, navigator buttons,
 * run-setup tree, a stack of page sheets and a two-row status table. The constructor creates the
 * run base first, then the menus and the run area, and reads the settings last. The run cursor
 * held by Runbase decides which run is current: the run list and the navigator ask it to move, and
 * its signals bring the list back in line. LockRun switches the pages between editable and locked,
 * and the menu commands open their tools as modal windows. Page pointers may be null, so they are
 * tested before use.
 */
#include "mod.h"

#include "Intro.h"
#include "Settings.h"
#include "about.h"
#include "crbrowse.h"
#include "modcontrol.h"
#include "output.h"
#include "status.h"

#include "appstate/inifile.h"
#include "buildings/buildings.h"
#include "buildings/receptors.h"
#include "common/dbmaskedit.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/pathdelegate.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "facility/Plant.h"
#include "met/aermet.h"
#include "met/frmmet.h"
#include "plots/aerplot_dialog.h"
#include "projectdb/cobase.h"
#include "projectdb/tablecursor.h"
#include "runs/aersubmit.h"
#include "runs/runstatus.h"
#include "scenarios/frmscen.h"
#include "screen3/screen.h"
#include "sources/sources.h"
#include "terrain/aermap.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// The position in this list is the node number. nodeIcon keeps its icons in the same order and
// kScenarioNode points into it, so a text that is inserted or moved needs the same change in both.
const QStringList kNodeTexts = {"Control Specs", "Sources",          "Buildings",
                                "Receptors",     "Meteorology",      "Output Specs",
                                "Check Data Status", "Manage Run",   "Manage Scenarios"};
// Counted from 0, so 8 is the ninth text, "Manage Scenarios".
constexpr int kScenarioNode = 8;

} // namespace

// The node number indexes the icon table without a check, so it must be 0 to 8. Node 0 gives the
// detailed-view icon and node 8 the reload icon.
QIcon Tmain::nodeIcon(int node)
{
    static const QStyle::StandardPixmap kIcons[] = {
        QStyle::SP_FileDialogDetailedView, QStyle::SP_DriveNetIcon, QStyle::SP_DirHomeIcon,
        QStyle::SP_DialogApplyButton,      QStyle::SP_DriveCDIcon,  QStyle::SP_FileDialogListView,
        QStyle::SP_MessageBoxInformation,  QStyle::SP_MediaPlay,    QStyle::SP_BrowserReload};
    return QApplication::style()->standardIcon(kIcons[node]);
}

namespace {

// The bar owns the button, but setMenu does not take over the menu, which needs an owner of its
// own; the callers pass menus parented to the window. InstantPopup opens the menu on a plain
// click, as the button has no action of its own.
QToolButton* dropDownButton(const QString& text, QMenu* menu, QToolBar* bar)
{
    auto* button = new QToolButton(bar);
    button->setText(text);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

// A menu command by its component name, so tests and scripts can find it.
QAction* addCommand(QMenu* menu, const char* name, const QString& text)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

} // namespace

// The member initializer creates Runbase before the body runs, because buildRunArea takes the run
// table and the run cursor from it. The settings come last, when the widgets they may affect
// exist.
Tmain::Tmain()
    : Runbase(std::make_unique<TRunbase>())
{
    mainForm = this;
    setPageHost(this, this);
    setWindowTitle("Brevolan");
    resize(958, 567);
    buildMenus();
    buildRunArea();
    // Five seconds, in milliseconds. This only sets the length: the timer runs once
    // setMonitorTimer starts it.
    Timer1.setInterval(5000);
    connect(&Timer1, &QTimer::timeout, this, &Tmain::Timer1Timer);

    programDir = QCoreApplication::applicationDirPath();
    settingsDir = defaultSettingsDir();
    // makeFolder answers 0 for success. On any other value the window stays built, but the
    // settings are neither read nor written, since they have no folder to live in.
    if (const int error = makeFolder(settingsDir, true); error != 0) {
        prompter().message(folderFailure(settingsDir, error), Prompter::Icon::Error);
        return;
    }
    // Noted before the settings are read, so that a first start ends by writing a settings file
    // with the values then in force, while an existing file is left as it is.
    const bool isNewFile = !QFileInfo::exists(findFileIgnoringCase(settingsFilePath(*this)));
    ReadPreferences();
    if (isNewFile) {
        WritePreferences();
    }
}

// Defined here and not in the header, because destroying the unique_ptr needs the complete
// TRunbase type, which this file has.
Tmain::~Tmain() = default;

void Tmain::ReadPreferences()
{
    IniFile file;
    if (!file.load(settingsFilePath(*this))) {
        prompter().message(file.error() + " Error encountered while Initializing Program",
                           Prompter::Icon::Error);
        // The constructor calls this method, possibly before the event loop runs, and a direct
        // quit would then have no effect. The queued call waits until the loop starts and ends the
        // program there.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    ::ReadPreferences(*this, file);
}

// The new value holds for this session even when it cannot be stored. The file is loaded first so
// that one key is changed in its present content; a failed load and a failed save both end at the
// message below.
void Tmain::setOpenLastRunBase(bool isOpened)
{
    openLastRunBase = isOpened;
    IniFile file;
    if (file.load(settingsFilePath(*this))) {
        file.writeString("PREFERENCES", kOpenLastRunBaseKey, isOpened ? "YES" : "NO");
        if (file.save()) {
            return;
        }
    }
    prompter().message("Could not save the settings! " + file.error(), Prompter::Icon::Error);
}

// Takes the same path as the "Access My Data" command, but only if the preference is on, a last
// database is known and nothing is connected yet.
void Tmain::openLastRunBaseAtStart()
{
    if (openLastRunBase && !lastDatabaseName.isEmpty() && !connected) {
        ConnecttoDatabase1Click();
    }
}

// Loads the file before writing into it, and writes nothing if the load fails.
void Tmain::WritePreferences()
{
    IniFile file;
    if (file.load(settingsFilePath(*this))) {
        ::WritePreferences(*this, file);
        file.save();
    }
}

// The menus belong to the window, and the tool bar buttons made further down only show them.
// Actions kept in members can be reached later by other methods; the rest are needed only for
// their connection here.
void Tmain::buildMenus()
{
    JvSpeedBar1 = addToolBar("Commands");
    JvSpeedBar1->setMovable(false);
    JvSpeedBar1->setFixedHeight(41);

    popStart = new QMenu(this);
    connecttodatabase = popStart->addAction("Access My Data");
    switchdatabase = popStart->addAction("Switch Database");
    repairdatabase = popStart->addAction("Repair Database");
    connect(connecttodatabase, &QAction::triggered, this, &Tmain::ConnecttoDatabase1Click);
    connect(switchdatabase, &QAction::triggered, this, &Tmain::switchdatabaseClick);
    connect(repairdatabase, &QAction::triggered, this, &Tmain::repairdatabaseClick);

    popRun = new QMenu(this);
    New = popRun->addAction("Create New Run");
    mSearch = popRun->addAction("Search for Run");
    Delete = popRun->addAction("Delete Run");
    ResetRun = popRun->addAction("Reset Run");
    connect(New, &QAction::triggered, this, &Tmain::NewClick);
    connect(mSearch, &QAction::triggered, this, &Tmain::mSearchClick);
    connect(Delete, &QAction::triggered, this, &Tmain::DeleteClick);
    connect(ResetRun, &QAction::triggered, this, &Tmain::ResetRunClick);
    popFacility = new QMenu(this);
    connect(addCommand(popFacility, "InitiateGE", "Facility Mapping"), &QAction::triggered, this,
            &Tmain::InitiateGEClick);
    connect(addCommand(popFacility, "ImportMap1", "Import Map"), &QAction::triggered, this,
            &Tmain::ImportMap1Click);
    connect(addCommand(popFacility, "plantdata", "Plant Data"), &QAction::triggered, this,
            &Tmain::plantdataClick);
    popTools = new QMenu(this);
    connect(addCommand(popTools, "t_aermet", "Aermet"), &QAction::triggered, this,
            &Tmain::t_aermetClick);
    connect(addCommand(popTools, "t_aermap", "Aermap"), &QAction::triggered, this,
            &Tmain::t_aermapClick);
    connect(addCommand(popTools, "Aerplot1", "Aerplot"), &QAction::triggered, this, &Tmain::Aerplot1Click);
    connect(addCommand(popTools, "Screen31", "Screen3"), &QAction::triggered, this,
            &Tmain::Screen31Click);
    connect(popTools->addAction("Manage Databases"), &QAction::triggered, this,
            &Tmain::ManageDatabasesClick);
    UnitsConversion1 = popTools->addAction("Units Conversion");
    connect(UnitsConversion1, &QAction::triggered, this, &Tmain::UnitsConversion1Click);

    abconnect = dropDownButton("Start", popStart, JvSpeedBar1);
    abRun = dropDownButton("Run Setup", popRun, JvSpeedBar1);
    abFacility = dropDownButton("Facility Data", popFacility, JvSpeedBar1);
    abTools = dropDownButton("Tools", popTools, JvSpeedBar1);

    QMenu* file = menuBar()->addMenu("File");
    file->addAction("Links to Database")->setEnabled(false); // never available
    connect(file->addAction("Settings"), &QAction::triggered, this, &Tmain::Settings1Click);
    connect(file->addAction("Exit"), &QAction::triggered, this, &Tmain::Exit1Click);
    QMenu* help = menuBar()->addMenu("Help");
    Contents1 = help->addAction("Contents");
    connect(Contents1, &QAction::triggered, this, &Tmain::Contents1Click);
    // Every help request of the program opens the help file.
    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    // The default context would answer the key only while this window is active.
    helpKey->setContext(Qt::ApplicationShortcut);
    connect(helpKey, &QShortcut::activated, this, &Tmain::Contents1Click);
    connect(help->addAction("About"), &QAction::triggered, this, &Tmain::About1Click);
}

// The order matters here: the list needs its model before its selection is connected, and
// pcControl must exist before buildPages adds sheets to it.
void Tmain::buildRunArea()
{
    auto* central = new QWidget(this);
    Runlist = new QTableView(central);
    Runlist->setFixedWidth(190);
    Runlist->setSelectionBehavior(QAbstractItemView::SelectRows);
    Runlist->setSelectionMode(QAbstractItemView::SingleSelection);
    Runlist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Runlist->setAlternatingRowColors(true);
    runFileDelegate = new PathDelegate(Runlist);
    Runlist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Runlist->verticalHeader()->hide();
    Runlist->verticalHeader()->setDefaultSectionSize(18);
    Runlist->horizontalHeader()->setStretchLastSection(true);
    // setModel gives the view a new selection model, so the connection to selectionModel() has to
    // come after it. Setting another model later would leave that connection on the old selection.
    Runlist->setModel(&Runbase->Cotab());
    TableCursor& runCursor = Runbase->runCursor();
    // Every move of the current run posts what was edited for the run it leaves.
    runCursor.leaving = [this] { return postPendingEdits(); };
    connect(&runCursor, &TableCursor::currentChanged, this, &Tmain::followRunCursor);
    // A re-read of the run table resets the list's selection after the cursor has moved.
    connect(&Runbase->Cotab(), &QAbstractItemModel::modelReset, this, &Tmain::showCurrentRunInList);
    // The list and the cursor drive each other, and the row comparison ends the loop. With the
    // cursor on row 2 and row 5 picked, 5 differs from 2 and moveTo(5) is tried. If it succeeds,
    // the list is already on the cursor's row; if it returns false, the list goes back to the row
    // the cursor kept.
    connect(Runlist->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // A re-read of the run table clears the selection; that is no run change.
                if (current.isValid() && current.row() != currentRow()
                    && !Runbase->runCursor().moveTo(current.row())) {
                    showCurrentRunInList();
                }
            });
    // A click on the run that is already current changes no row, yet repeats the run change.
    Runlist->viewport()->installEventFilter(this);
    // By the time of the click the press has already moved the selection, and with it the cursor,
    // so currentRow() could not tell the two cases apart. With run 2 current, a press on row 5
    // records 2 and the click does nothing more; a second click on row 5 finds 5 recorded and
    // repeats the run change.
    connect(Runlist, &QTableView::clicked, this, [this](const QModelIndex& clicked) {
        if (clicked.row() == runAtPress) {
            RunlistCellClick();
        }
    });

    navCotab = new QWidget(central);
    auto* navigator = new QHBoxLayout(navCotab);
    navigator->setContentsMargins(0, 0, 0, 0);
    // The targets are functions because the current row and the row count change while the window
    // lives; they are worked out at the click. On row 3 of 10, Prior gives 2, Next 4 and Last 9.
    // Prior on the first row gives -1, which goes to navigate as it is.
    const std::pair<const char*, std::function<int()>> kMoves[] = {
        {"First", [] { return 0; }},
        {"Prior", [this] { return currentRow() - 1; }},
        {"Next", [this] { return currentRow() + 1; }},
        {"Last", [this] { return Runbase->runCursor().count() - 1; }}};
    for (const auto& [name, target] : kMoves) {
        auto* button = new QPushButton(name, navCotab);
        button->setObjectName(name);
        navigator->addWidget(button);
        // The lambda copies the function, as kMoves is gone when buildRunArea returns. The
        // explicit target = target is needed because C++17 does not let a lambda capture a
        // structured binding by its bare name.
        connect(button, &QPushButton::clicked, this, [this, target = target] { navigate(target()); });
    }

    ctRunSetup = new QTreeWidget(central);
    ctRunSetup->setFixedWidth(190);
    ctRunSetup->setHeaderHidden(true);
    ctRunSetup->setRootIsDecorated(false);
    ctRunSetup->setIndentation(5);
    ctRunSetup->setIconSize(QSize(24, 24));
    ctRunSetup->setStyleSheet("QTreeView::item { height: 28px; }");
    // Text and icon share the loop index, which is also the item's place in the tree and so its
    // node number.
    for (int node = 0; node < kNodeTexts.size(); ++node) {
        auto* item = new QTreeWidgetItem(ctRunSetup, {kNodeTexts[node]});
        item->setIcon(0, nodeIcon(node));
    }
    // The node is blanked and hidden but not removed, so topLevelItem(kScenarioNode) still finds
    // it when the scenarios are to be offered.
    ctRunSetup->topLevelItem(kScenarioNode)->setText(0, {});
    ctRunSetup->topLevelItem(kScenarioNode)->setIcon(0, {});
    // Blank, the node is not there for the mouse or the keyboard to select.
    ctRunSetup->topLevelItem(kScenarioNode)->setHidden(true);
    // Reacts to any change of the current item, by mouse, keyboard or code. The item is null when
    // the tree is left without a current one, so ctRunSetupChange has to accept null.
    connect(ctRunSetup, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { ctRunSetupChange(node); });

    pcControl = new QStackedWidget(central);
    buildPages();
    // This signal covers the whole application, so it also arrives when the focus moves to or
    // within other windows, not just between the pages.
    connect(qApp, &QApplication::focusChanged, this, &Tmain::postOnLeavingPage);

    mainStatus = new QTableWidget(2, 1, central);
    mainStatus->setEnabled(false);
    mainStatus->horizontalHeader()->hide();
    mainStatus->verticalHeader()->hide();
    mainStatus->verticalHeader()->setDefaultSectionSize(22);
    mainStatus->horizontalHeader()->setStretchLastSection(true);
    mainStatus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mainStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two rows of 22 pixels plus the frame above and below: with a frame width of 1 that is 46.
    // The headers are hidden and the scroll bars off, so nothing else needs room. A change of the
    // section size above must be repeated here.
    mainStatus->setFixedHeight(2 * 22 + 2 * mainStatus->frameWidth());
    showStatusRows();

    auto* runColumn = new QVBoxLayout;
    runColumn->addWidget(Runlist);
    auto* work = new QHBoxLayout;
    work->addLayout(runColumn);
    work->addWidget(ctRunSetup);
    // Only the page stack has a stretch factor, so it takes the width gained when the window
    // grows; the run list and the tree are fixed at 190 each.
    work->addWidget(pcControl, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(navCotab);
    bottom->addWidget(mainStatus, 1);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(work, 1);
    layout->addLayout(bottom);
    setCentralWidget(central);
}

// Makes an empty sheet whose layout has no margins. embedPage relies on that layout to place the
// page.
QWidget* Tmain::addSheet(const QString& name)
{
    auto* sheet = new QWidget(pcControl);
    sheet->setObjectName(name);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    pcControl->addWidget(sheet);
    return sheet;
}

// Creates just the empty sheets; the pages are put into them by embedPage. pcControl must already
// exist, as it becomes the parent of the sheets.
void Tmain::buildPages()
{
    Intro = addSheet("Intro");
    tabControl = addSheet("tabControl");
    tabSource = addSheet("tabSource");
    tabBuilding = addSheet("tabBuilding");
    tabReceptor = addSheet("tabReceptor");
    tabMet = addSheet("tabMet");
    tabOut = addSheet("tabOut");
    tabStatus = addSheet("tabStatus");
    tabScenario = addSheet("tabScenario");
    tabrun = addSheet("tabrun");
    pcControl->setCurrentWidget(Intro);
}

// Every page scrolls inside its sheet, so a page taller than the screen never makes the main
// window grow past it.
void Tmain::embedPage(QWidget* sheet, QWidget* page)
{
    auto* scroller = new QScrollArea(sheet);
    // Lets the page grow with the sheet; scroll bars appear once the sheet is smaller than the
    // page's minimum size.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    // Clears the window flags a form or dialog is created with, so that it is shown as a child
    // inside the sheet and not as a window of its own.
    page->setWindowFlags(Qt::Widget);
    // The scroll area becomes the owner of the page and deletes it along with itself.
    scroller->setWidget(page);
    sheet->layout()->addWidget(scroller);
    // Changing the window flags hides a widget, so the page has to be shown explicitly.
    page->show();
}

void Tmain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event on gaining and on losing activation; the second test keeps only the
    // gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
}

// Runs before the view handles the press, so currentRow() is still the run that was current before
// the click. The event is only observed and goes on to the list; the clicked handler in
// buildRunArea reads runAtPress.
bool Tmain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Runlist->viewport() && event->type() == QEvent::MouseButtonPress) {
        runAtPress = currentRow();
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tmain::FormActivate()
{
    // Runs at each activation of the window, so a folder setting changed in the meantime is taken
    // up when the user returns.
    const int error = prepareWorkingFolders(*this, QCoreApplication::applicationDirPath());
    // Closing the message activates the window again: a failure is told once, until the
    // folder setting changes or the folder can be made.
    const QString failure = error != 0 ? folderFailure(databaseDir, error) : QString();
    if (failure != reportedFolderFailure && !failure.isEmpty()) {
        prompter().message(failure, Prompter::Icon::Error);
    }
    // A success stores an empty text, so the same failure is told again if it comes back after a
    // good activation.
    reportedFolderFailure = failure;
}

// ---- Run lock ---------------------------------------------------------------------------

void Tmain::SetPageReadOnly(QWidget* sheet, bool editable)
{
    // The flag means "may be edited", the reverse of what the method name suggests: true makes the
    // fields writable. Only DBMaskEdit fields directly under the sheet's content are switched;
    // other line edits and fields nested in a further container keep their state.
    for (QLineEdit* edit :
         sheetContent(sheet)->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        if (dynamic_cast<DBMaskEdit*>(edit)) {
            edit->setReadOnly(!editable);
        }
    }
}

void Tmain::LockRun(bool lock)
{
    // Acts on a change of state only, so repeated calls with the same value cost nothing and do
    // not overwrite what else was set on the pages.
    if (lock == runLocked) {
        return;
    }
    runLocked = lock;
    const bool editable = !lock;
    if (frmmet) {
        SetPageReadOnly(frmmet->input, editable);
        SetPageReadOnly(frmmet->settings, editable);
    }
    if (frmreceptors) {
        SetPageReadOnly(frmreceptors->discrete, editable);
        // The argument is false in both states, so these fields stay read-only whether or not the
        // run is locked.
        SetPageReadOnly(frmreceptors->regular, false);
        if (editable) {
            frmreceptors->ecgfile->setReadOnly(false);
            frmreceptors->epgfile->setReadOnly(false);
            frmreceptors->JvArrowButton1->setEnabled(true);
            frmreceptors->JvArrowButton2->setEnabled(true);
            frmreceptors->cbsrcid->setEnabled(true);
        }
    }
    if (modcnt) {
        for (QWidget* sheet : {modcnt->RunControl, modcnt->RunOptions, modcnt->Advanced,
                               modcnt->Chemistry}) {
            SetPageReadOnly(sheet, editable);
        }
    }
    if (frmbuild) {
        frmbuild->bimport->setEnabled(editable);
        frmbuild->bProcess->setEnabled(editable);
    }
    if (frmsource) {
        frmsource->mdelete->setEnabled(editable);
        frmsource->ClearallSources1->setEnabled(editable);
    }
}

void Tmain::browseRuns(QStringList& pickedSources, QString& pickedRunId, QWidget* parent)
{
    // The caller's two variables go to the browser by reference, the only way a choice can get
    // back from here.
    TBrowser browser(*Runbase, currentRunId, pickedSources, pickedRunId, parent);
    showModal(browser);
}

// Starting a timer that already runs begins its five seconds anew.
void Tmain::setMonitorTimer(bool isOn)
{
    if (isOn) {
        Timer1.start();
    } else {
        Timer1.stop();
    }
}

// Always returns a usable object, so callers need no null test. Without the page they share one
// static stand-by object, and whatever is set on it stays there until the program ends.
ModcntCore& Tmain::runControl()
{
    static ModcntCore withoutPage;
    return modcnt ? *modcnt : withoutPage;
}

// An empty optional means there is no status page, which differs from a status without texts. The
// refresh has to come first, as the texts and comments are read from the page's fields.
std::optional<RunStatus> Tmain::refreshRunStatus()
{
    if (!frmstatus) {
        return std::nullopt;
    }
    frmstatus->RefreshRunStatus();
    return RunStatus{frmstatus->statusTexts, frmstatus->statusComments};
}

// ---- Status panel -------------------------------------------------------------------------

void Tmain::showStatusRows()
{
    for (int row = 0; row < 2; ++row) {
        // setItem deletes the item it replaces, so fresh items can be created at each update. The
        // row count of 2 matches the table made in buildRunArea.
        mainStatus->setItem(row, 0, new QTableWidgetItem(statusRows.row(row)));
    }
}

bool Tmain::StatusContains(const QString& text) const
{
    return statusRows.StatusContains(text);
}

// As in the other methods that change the status, statusRows decides and the table is then redrawn
// whatever the answer. A change made to statusRows directly would not show until the next redraw.
bool Tmain::StatusAdd(const QString& text)
{
    const bool added = statusRows.StatusAdd(text);
    showStatusRows();
    return added;
}

bool Tmain::StatusRemove(const QString& text)
{
    const bool removed = statusRows.StatusRemove(text);
    showStatusRows();
    return removed;
}

bool Tmain::StatusReplace(const QString& oldText, const QString& newText)
{
    const bool replaced = statusRows.StatusReplace(oldText, newText);
    showStatusRows();
    return replaced;
}

void Tmain::setStatusRow(int row, const QString& text)
{
    statusRows.setRow(row, text);
    showStatusRows();
}

void Tmain::clearStatus()
{
    statusRows.clear();
    showStatusRows();
}

// ---- Commands -----------------------------------------------------------------------------

void Tmain::Settings1Click()
{
    // The model is read from the current run only while connected; otherwise the dialog gets an
    // empty text.
    const QString model = connected ? Runbase->currentRun().value("MODEL").toString().trimmed() : QString();
    TSetfrm settings(*this, this, model);
    showModal(settings);
}

void Tmain::Exit1Click()
{
    // Goes through the window's normal close handling, the same as its close button.
    close();
}

void Tmain::About1Click()
{
    auto* about = new Taboutfrm(this);
    showModal(*about);
}

void Tmain::t_aermetClick()
{
    if (!connected) {
        prompter().message("You must be connected to a datastore for this operation!");
        return;
    }
    if (metproc) {
        showModal(*metproc);
    }
}

void Tmain::t_aermapClick()
{
    if (!connected) {
        prompter().message("You must be connected to a datastore for this operation!");
        return;
    }
    // With no run there is no location data to use.
    if (currentRunId.isEmpty()
        || !prompter().confirm("The AERMAP processor will use source and building location data from run # "
                               + currentRunId + ". Do you wish to continue?")) {
        // Shown in two cases: no run is current, or the user declined. The test for a run comes
        // first, so the question is never asked with an empty run number.
        prompter().message("Select the desired run first and restart AERMAP");
        return;
    }
    if (mapproc) {
        showModal(*mapproc);
    }
}

void Tmain::plantdataClick()
{
    if (!connected) {
        prompter().message("You must be connected to a datastore to access this Function.");
        return;
    }
    if (Plantfrm) {
        showModal(*Plantfrm);
    }
}

void Tmain::Aerplot1Click()
{
    if (!connected) {
        prompter().message("You must be connected to a datastore for this operation!");
        return;
    }
    Tfrmaerplot dialog("\\runs", {}, *this, this);
    showModal(dialog);
}

// Unlike the Aermet, Aermap and Aerplot commands, this one does not ask for a connection first.
void Tmain::Screen31Click()
{
    TScreenmod screen(*this, this);
    showModal(screen);
}
