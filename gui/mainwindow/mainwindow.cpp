/*
 * Builds the main window and joins its parts: run list, navigator, run-setup tree, stacked page
 * sheets, status rows and menus. The run cursor decides which run is current: a click in the list
 * asks it to move, its leaving hook posts pending edits first and can refuse, and its
 * currentChanged signal starts the run change. The tree chooses the page in a similar way and
 * steps back when the page cannot be left. The run lock works on the sheets of whichever pages
 * exist, and several commands go on only while connected to a run base.
 */
#include "mainwindow.h"

#include "common/fieldguard.h"

#include "startpage.h"
#include "settingsdialog.h"
#include "aboutdialog.h"
#include "runbrowser.h"
#include "runcontrolpage.h"
#include "modeloutputpage.h"
#include "runstatuspage.h"
#include "lockedinput.h"

#include "appstate/inifile.h"
#include "appstate/runlock.h"
#include "buildings/buildingpage.h"
#include "buildings/receptorpage.h"
#include "common/columnedit.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/pathdelegate.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "facility/plantbasemanager.h"
#include "met/aermetwindow.h"
#include "met/meteorologypage.h"
#include "plots/aerplotdialog.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runs/runpage.h"
#include "runs/runstatus.h"
#include "scenarios/scenariopage.h"
#include "screen3/screen3window.h"
#include "sources/sourcepage.h"
#include "terrain/aermapwindow.h"
#include "projectdb/numbercelldelegate.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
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

// The position is the node's number, 0 to 8. The icon table in nodeIcon has the same order and
// kScenarioNode is the position of the last text, so a node added or moved here has to be changed
// in those places too.
const QStringList kNodeTexts = {"Control Specs", "Sources",          "Buildings",
                                "Receptors",     "Meteorology",      "Output Specs",
                                "Check Data Status", "Manage Run",   "Manage Scenarios"};
constexpr int kScenarioNode = 8;

} // namespace

QIcon MainWindow::nodeIcon(int node)
{
    // Indexed by node number without a lookup, so node must be from 0 to 8.
    static const QStyle::StandardPixmap kIcons[] = {
        QStyle::SP_FileDialogDetailedView, QStyle::SP_DriveNetIcon, QStyle::SP_DirHomeIcon,
        QStyle::SP_DialogApplyButton,      QStyle::SP_DriveCDIcon,  QStyle::SP_FileDialogListView,
        QStyle::SP_MessageBoxInformation,  QStyle::SP_MediaPlay,    QStyle::SP_BrowserReload};
    return QApplication::style()->standardIcon(kIcons[node]);
}

namespace {

QToolButton* dropDownButton(const QString& text, QMenu* menu, QToolBar* bar)
{
    auto* button = new QToolButton(bar);
    button->setText(text);
    button->setMenu(menu);
    // The button has no action of its own: a press opens the menu at once.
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

MainWindow::MainWindow()
    : Runbase(std::make_unique<RunBase>())
{
    // A QPointer, so it turns null by itself once the window is destroyed.
    mainForm = this;
    setPageHost(this, this);
    setWindowTitle("Brevolan");
    // A dialog opened over the window works on the current run unless it names its own.
    setFieldPlace(this, {}, [this] {
        // A current run id of " 12 " gives "run 12"; with no current run the place stays empty.
        const QString run = currentRunId.trimmed();
        return run.isEmpty() ? QString() : "run " + run;
    });
    resize(958, 567);
    buildMenus();
    // Needs Runbase, which the initializer list has made by now: the list is bound to its run
    // table and the window to its cursor.
    buildRunArea();
    // Every window opened over the program works on what the pages hold, as any command does.
    installModalGate([this] { return !connected || postPendingEdits(); });
    Timer1.setInterval(5000);
    connect(&Timer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);

    programDir = QCoreApplication::applicationDirPath();
    settingsDir = defaultSettingsDir();
    // 0 means the folder is there. On any other result the window is already built, but the
    // constructor ends here and the settings are neither read nor written.
    if (const int error = makeFolder(settingsDir, true); error != 0) {
        prompter().message(folderFailure(settingsDir, error), Prompter::Icon::Error);
        return;
    }
    // Asked before the settings are read, so that a first start can be told from later ones; on a
    // first start the settings are then written out at once.
    const bool isNewFile = !QFileInfo::exists(findFileIgnoringCase(settingsFilePath(*this)));
    ReadPreferences();
    if (isNewFile) {
        WritePreferences();
    }
}

MainWindow::~MainWindow()
{
    // The installed gate holds this window's pointer, so it is taken out before the window goes.
    installModalGate({});
    // Its children go after this: a focus moved as they go is no leaving of a page.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void MainWindow::ReadPreferences()
{
    IniFile file;
    if (!file.load(settingsFilePath(*this))) {
        prompter().message(file.error() + " Error encountered while Initializing Program",
                           Prompter::Icon::Error);
        // Queued because this runs from the constructor, before main enters exec(): a direct
        // quit() would have no event loop to end. The queued call is delivered once the loop runs.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    ::ReadPreferences(*this, file);
}

void MainWindow::setOpenLastRunBase(bool isOpened)
{
    // An empty text means the choice was saved.
    const QString failure = saveOpenLastRunBase(*this, isOpened);
    if (!failure.isEmpty()) {
        prompter().message("Could not save the settings! " + failure, Prompter::Icon::Error);
    }
}

void MainWindow::openLastRunBaseAtStart()
{
    if (openLastRunBase && !lastDatabaseName.isEmpty() && !connected) {
        ConnecttoDatabase1Click();
    }
}

void MainWindow::WritePreferences()
{
    // The file is loaded first, then given the current values and saved. If it cannot be loaded,
    // nothing is written.
    IniFile file;
    if (file.load(settingsFilePath(*this))) {
        ::WritePreferences(*this, file);
        if (!file.save()) {
            prompter().message("Could not save the settings! " + file.error(), Prompter::Icon::Error);
        }
    }
}

void MainWindow::buildMenus()
{
    JvSpeedBar1 = addToolBar("Commands");
    JvSpeedBar1->setMovable(false);
    JvSpeedBar1->setFixedHeight(41);

    popStart = new QMenu(this);
    connecttodatabase = popStart->addAction("Access My Data");
    switchdatabase = popStart->addAction("Switch Database");
    repairdatabase = popStart->addAction("Repair Database");
    connect(connecttodatabase, &QAction::triggered, this, &MainWindow::ConnecttoDatabase1Click);
    connect(switchdatabase, &QAction::triggered, this, &MainWindow::switchdatabaseClick);
    connect(repairdatabase, &QAction::triggered, this, &MainWindow::repairdatabaseClick);

    popRun = new QMenu(this);
    New = popRun->addAction("Create New Run");
    mSearch = popRun->addAction("Search for Run");
    Delete = popRun->addAction("Delete Run");
    ResetRun = popRun->addAction("Reset Run");
    connect(New, &QAction::triggered, this, &MainWindow::NewClick);
    connect(mSearch, &QAction::triggered, this, &MainWindow::mSearchClick);
    connect(Delete, &QAction::triggered, this, &MainWindow::DeleteClick);
    connect(ResetRun, &QAction::triggered, this, &MainWindow::ResetRunClick);
    popFacility = new QMenu(this);
    connect(addCommand(popFacility, "InitiateGE", "Facility Mapping"), &QAction::triggered, this,
            &MainWindow::InitiateGEClick);
    connect(addCommand(popFacility, "ImportMap1", "Import Map"), &QAction::triggered, this,
            &MainWindow::ImportMap1Click);
    connect(addCommand(popFacility, "plantdata", "Plant Data"), &QAction::triggered, this,
            &MainWindow::plantdataClick);
    popTools = new QMenu(this);
    connect(addCommand(popTools, "t_aermet", "Aermet"), &QAction::triggered, this,
            &MainWindow::t_aermetClick);
    connect(addCommand(popTools, "t_aermap", "Aermap"), &QAction::triggered, this,
            &MainWindow::t_aermapClick);
    connect(addCommand(popTools, "Aerplot1", "Aerplot"), &QAction::triggered, this, &MainWindow::Aerplot1Click);
    connect(addCommand(popTools, "Screen31", "Screen3"), &QAction::triggered, this,
            &MainWindow::Screen31Click);
    connect(popTools->addAction("Manage Databases"), &QAction::triggered, this,
            &MainWindow::ManageDatabasesClick);
    UnitsConversion1 = popTools->addAction("Units Conversion");
    connect(UnitsConversion1, &QAction::triggered, this, &MainWindow::UnitsConversion1Click);

    abconnect = dropDownButton("Start", popStart, JvSpeedBar1);
    abRun = dropDownButton("Run Setup", popRun, JvSpeedBar1);
    abFacility = dropDownButton("Facility Data", popFacility, JvSpeedBar1);
    abTools = dropDownButton("Tools", popTools, JvSpeedBar1);

    QMenu* file = menuBar()->addMenu("File");
    file->addAction("Links to Database")->setEnabled(false); // never available
    connect(file->addAction("Settings"), &QAction::triggered, this, &MainWindow::Settings1Click);
    connect(file->addAction("Exit"), &QAction::triggered, this, &MainWindow::Exit1Click);
    QMenu* help = menuBar()->addMenu("Help");
    Contents1 = help->addAction("Contents");
    connect(Contents1, &QAction::triggered, this, &MainWindow::Contents1Click);
    // Every help request of the program opens the help file.
    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    // With the default context the key would work only while this window is the active one.
    helpKey->setContext(Qt::ApplicationShortcut);
    connect(helpKey, &QShortcut::activated, this, &MainWindow::Contents1Click);
    connect(help->addAction("About"), &QAction::triggered, this, &MainWindow::About1Click);
}

void MainWindow::buildRunArea()
{
    auto* central = new QWidget(this);
    Runlist = new QTableView(central);
    Runlist->setFixedWidth(190);
    Runlist->setSelectionBehavior(QAbstractItemView::SelectRows);
    Runlist->setSelectionMode(QAbstractItemView::SingleSelection);
    Runlist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Runlist->setAlternatingRowColors(true);
    showNumbers(Runlist);
    runFileDelegate = new PathDelegate(Runlist);
    Runlist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Runlist->verticalHeader()->hide();
    Runlist->verticalHeader()->setDefaultSectionSize(18);
    Runlist->horizontalHeader()->setStretchLastSection(true);
    // setModel gives the view a new selection model, so it has to come before the connection to
    // selectionModel() below. Setting a model again later would leave that connection on the old
    // selection model.
    Runlist->setModel(&Runbase->Cotab());
    TableCursor& runCursor = Runbase->runCursor();
    // Every move of the current run posts what was edited for the run it leaves.
    runCursor.leaving = [this] { return postPendingEdits(); };
    connect(&runCursor, &TableCursor::currentChanged, this, &MainWindow::followRunCursor);
    // A re-read of the run table resets the list's selection after the cursor has moved.
    connect(&Runbase->Cotab(), &QAbstractItemModel::modelReset, this, &MainWindow::showCurrentRunInList);
    // Comparing the rows keeps a selection that merely follows the cursor from moving it again.
    // With the cursor on row 4, selecting row 4 does nothing; selecting row 7 calls moveTo(7), and
    // if that returns false the list is put back to row 4.
    connect(Runlist->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // A re-read of the run table clears the selection; that is no run change.
                // A run that could not be left stays the one shown, once the click has ended.
                if (current.isValid() && current.row() != currentRow()
                    && !Runbase->runCursor().moveTo(current.row())) {
                    QMetaObject::invokeMethod(this, &MainWindow::showCurrentRunInList, Qt::QueuedConnection);
                }
            });
    // A click on the run that is already current changes no row, yet repeats the run change.
    Runlist->viewport()->installEventFilter(this);
    // clicked arrives after the press has moved the selection, so currentRow() would no longer
    // tell where the click began. With run 3 current, a click on 3 finds runAtPress 3 and repeats
    // the run change; a click on 5 finds 3, and the move made by the selection is enough.
    connect(Runlist, &QTableView::clicked, this, [this](const QModelIndex& clicked) {
        if (clicked.row() == runAtPress) {
            RunlistCellClick();
        }
    });

    navCotab = new QWidget(central);
    auto* navigator = new QHBoxLayout(navCotab);
    navigator->setContentsMargins(0, 0, 0, 0);
    // The targets are functions because the current row and the row count have to be read at the
    // click, not when the buttons are made. On row 0 Prior gives -1, and on the last of 10 rows
    // Next gives 10, so navigate has to cope with rows outside the table. Each button copies its
    // target, since this array ends with the function.
    const std::pair<const char*, std::function<int()>> kMoves[] = {
        {"First", [] { return 0; }},
        {"Prior", [this] { return currentRow() - 1; }},
        {"Next", [this] { return currentRow() + 1; }},
        {"Last", [this] { return Runbase->runCursor().count() - 1; }}};
    for (const auto& [name, target] : kMoves) {
        auto* button = new QPushButton(name, navCotab);
        button->setObjectName(name);
        navigator->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, target = target] { navigate(target()); });
    }

    ctRunSetup = new QTreeWidget(central);
    ctRunSetup->setFixedWidth(190);
    ctRunSetup->setHeaderHidden(true);
    ctRunSetup->setRootIsDecorated(false);
    ctRunSetup->setIndentation(5);
    ctRunSetup->setIconSize(QSize(24, 24));
    ctRunSetup->setStyleSheet("QTreeView::item { height: 28px; }");
    for (int node = 0; node < kNodeTexts.size(); ++node) {
        auto* item = new QTreeWidgetItem(ctRunSetup, {kNodeTexts[node]});
        item->setIcon(0, nodeIcon(node));
    }
    // The node is blanked and hidden instead of removed, so it keeps position 8 and the tree goes
    // on matching kNodeTexts.
    ctRunSetup->topLevelItem(kScenarioNode)->setText(0, {});
    ctRunSetup->topLevelItem(kScenarioNode)->setIcon(0, {});
    // Blank, the node is not there for the mouse or the keyboard to select.
    ctRunSetup->topLevelItem(kScenarioNode)->setHidden(true);
    // ctRunSetupChange returns false when the page stays. Without a previous node, as on the first
    // selection, there is nothing to go back to and the tree is left as it is.
    connect(ctRunSetup, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node, QTreeWidgetItem* previous) {
                // A page that could not save its edits is not left: the tree stays on it too,
                // once the click that chose the other node has ended (it selects it after).
                if (!ctRunSetupChange(node) && previous) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, previous] {
                            // Going back would otherwise raise currentItemChanged and run the page
                            // change again for the page that is still shown.
                            const QSignalBlocker quiet(ctRunSetup);
                            ctRunSetup->setCurrentItem(previous);
                        },
                        Qt::QueuedConnection);
                }
            });

    pcControl = new QStackedWidget(central);
    // Comes before currentChanged is connected below: adding the first sheet already changes the
    // current one, and showLockNotice would then use lockNotice before it exists.
    buildPages();
    // Above the pages of a locked run: that it is locked, what it keeps and how to unlock it.
    lockNotice = noticeLabel(central);
    lockNotice->setObjectName("lockNotice");
    lockedInput = new LockedInput(this);
    connect(pcControl, &QStackedWidget::currentChanged, this, &MainWindow::showLockNotice);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::postOnLeavingPage);

    mainStatus = new QTableWidget(2, 1, central);
    mainStatus->setEnabled(false);
    mainStatus->horizontalHeader()->hide();
    mainStatus->verticalHeader()->hide();
    mainStatus->verticalHeader()->setDefaultSectionSize(22);
    mainStatus->horizontalHeader()->setStretchLastSection(true);
    mainStatus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mainStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two rows of 22 pixels and the frame above and below: with a frame of 1 pixel that is 44 + 2
    // = 46. The scroll bars are off, so a lower table would cut off the second row.
    mainStatus->setFixedHeight(2 * 22 + 2 * mainStatus->frameWidth());
    showStatusRows();

    auto* runColumn = new QVBoxLayout;
    runColumn->addWidget(Runlist);
    auto* work = new QHBoxLayout;
    work->addLayout(runColumn);
    work->addWidget(ctRunSetup);
    auto* pageColumn = new QVBoxLayout;
    pageColumn->addWidget(lockNotice);
    pageColumn->addWidget(pcControl, 1);
    work->addLayout(pageColumn, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(navCotab);
    bottom->addWidget(mainStatus, 1);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(work, 1);
    layout->addLayout(bottom);
    setCentralWidget(central);
}

QWidget* MainWindow::addSheet(const QString& name)
{
    auto* sheet = new QWidget(pcControl);
    sheet->setObjectName(name);
    // The layout starts empty; embedPage relies on it when it puts a page into the sheet.
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    pcControl->addWidget(sheet);
    return sheet;
}

void MainWindow::buildPages()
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
void MainWindow::embedPage(QWidget* sheet, QWidget* page)
{
    auto* scroller = new QScrollArea(sheet);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    // The page's own fields take the focus, and the scroller brings each into view: a Tab stop
    // on the scroller would show the user nothing.
    scroller->setFocusPolicy(Qt::NoFocus);
    // Turns a page made as a window of its own into a plain child widget. Changing the flags can
    // hide the page, which is why it is shown again at the end. The scroll area takes ownership of
    // the page in setWidget and deletes it with itself.
    page->setWindowFlags(Qt::Widget);
    scroller->setWidget(page);
    sheet->layout()->addWidget(scroller);
    page->show();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The event comes when the window loses activation as well as when it gains it; only the gain
    // counts here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only noted, not consumed: the view still gets the press and selects the row. The filter runs
    // before the view does, so this is the run that was current before the click.
    if (watched == Runlist->viewport() && event->type() == QEvent::MouseButtonPress) {
        runAtPress = currentRow();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::FormActivate()
{
    const int error = prepareWorkingFolders(*this, QCoreApplication::applicationDirPath());
    // Closing the message activates the window again: a failure is told once, until the
    // folder setting changes or the folder can be made.
    const QString failure = error != 0 ? folderFailure(databaseDir, error) : QString();
    if (failure != reportedFolderFailure && !failure.isEmpty()) {
        prompter().message(failure, Prompter::Icon::Error);
    }
    // An empty text is stored too: once the folder can be made, the memory is cleared and a later
    // failure is told again, even if it reads the same.
    reportedFolderFailure = failure;
}

// ---- Run lock ---------------------------------------------------------------------------

void MainWindow::SetPageReadOnly(QWidget* sheet, bool editable)
{
    // Reaches the data-aware edits only and keeps no earlier state, so passing true makes each of
    // them writable, whatever a page rule had set. Rules that hold some of them read-only have to
    // be applied again afterwards. Note the sense: true unlocks, the opposite of the lock argument
    // in LockRun.
    for (QLineEdit* edit : sheetContent(sheet)->findChildren<QLineEdit*>()) {
        if (dynamic_cast<ColumnEdit*>(edit)) {
            edit->setReadOnly(!editable);
        }
    }
}

void MainWindow::LockRun(bool lock)
{
    const bool isChange = lock != runLocked;
    // Set before the notice is shown, because showLockNotice reads it. When one locked run follows
    // another only the notice changes; the sheets are left alone, so page states already kept are
    // not touched.
    runLocked = lock;
    showLockNotice(); // a locked run after another one is named
    if (!isChange) {
        return;
    }
    const bool editable = !lock;
    // The page pointers are tested because a page may not exist yet; a lock set before then does
    // not reach its sheets from here.
    if (meteorologyPage) {
        lockSheet(meteorologyPage->input, lock);
        lockSheet(meteorologyPage->settings, lock);
    }
    if (receptorPage) {
        lockSheet(receptorPage->discrete, lock);
        // Unlocked, the regular grid's values take keys again; whether they are enabled stays
        // with "Unlock Edit", so a page locked for one run is as editable as ever for the next.
        lockSheet(receptorPage->regular, lock);
        if (editable) {
            receptorPage->JvArrowButton1->setEnabled(true);
            receptorPage->JvArrowButton2->setEnabled(true);
            receptorPage->cbsrcid->setEnabled(true);
        }
    }
    if (runControlPage) {
        for (QWidget* sheet : {runControlPage->RunControl, runControlPage->RunOptions, runControlPage->Advanced,
                               runControlPage->Chemistry}) {
            lockSheet(sheet, lock);
        }
        // Unlocked, every edit took keys again: the run's rules say which may.
        runControlPage->applyRunStates();
    }
    // For buildings and sources only these commands are switched; their sheets are not passed to
    // lockSheet here.
    if (buildingPage) {
        buildingPage->bimport->setEnabled(editable);
        buildingPage->bProcess->setEnabled(editable);
    }
    if (sourcePage) {
        sourcePage->mdelete->setEnabled(editable);
        sourcePage->ClearallSources1->setEnabled(editable);
    }
}

// Beyond the data-aware edits, the sheet's boxes and check boxes keep a locked run's values.
void MainWindow::lockSheet(QWidget* sheet, bool lock)
{
    SetPageReadOnly(sheet, !lock);
    lockedInput->setLocked(sheet, lock);
}

void MainWindow::showLockNotice()
{
    lockNotice->setText(runLockNotice(currentRunId));
    // Runs on a lock change and on each change of sheet, so the notice goes away on the start
    // sheet and comes back on the next page while the run is still locked.
    lockNotice->setVisible(runLocked && pcControl->currentWidget() != Intro);
}

void MainWindow::browseRuns(QStringList& pickedSources, QString& pickedRunId, QWidget* parent)
{
    // The browser is destroyed when this function ends, so showModal has to last until it is
    // closed. The two picked values are the caller's own variables, handed on by reference.
    RunBrowser browser(*Runbase, currentRunId, pickedSources, pickedRunId, parent);
    showModal(browser);
}

void MainWindow::setMonitorTimer(bool isOn)
{
    if (isOn) {
        // Starting a timer that already runs begins its interval anew, so the next tick comes 5000
        // ms after this call.
        Timer1.start();
    } else {
        Timer1.stop();
    }
}

RunModelVersion& MainWindow::runControl()
{
    // Stands in until the run control page exists, so callers get a valid reference without
    // testing for the page. It is one shared object: what is written to it stays for later calls
    // but is not carried over to the page.
    static RunModelVersion withoutPage;
    return runControlPage ? *runControlPage : withoutPage;
}

std::optional<RunStatus> MainWindow::refreshRunStatus()
{
    if (!runStatusPage) {
        // No value means that there is no status page, which is different from a run whose status
        // texts are empty.
        return std::nullopt;
    }
    // Has to come before the texts are read, or the result would describe the state at the
    // previous refresh.
    runStatusPage->RefreshRunStatus();
    return RunStatus{runStatusPage->statusTexts, runStatusPage->statusComments};
}

// ---- Status panel -------------------------------------------------------------------------

void MainWindow::showStatusRows()
{
    for (int row = 0; row < 2; ++row) {
        // The table owns its items and deletes the one it replaces, so making new items on each
        // call does not pile them up.
        mainStatus->setItem(row, 0, new QTableWidgetItem(statusRows.row(row)));
    }
}

bool MainWindow::StatusContains(const QString& text) const
{
    return statusRows.StatusContains(text);
}

bool MainWindow::StatusAdd(const QString& text)
{
    // statusRows holds the texts and the table only shows them, so the change is made there first
    // and both rows are drawn again, even when the result is false. The other calls that change
    // the status keep this order.
    const bool added = statusRows.StatusAdd(text);
    showStatusRows();
    return added;
}

bool MainWindow::StatusRemove(const QString& text)
{
    const bool removed = statusRows.StatusRemove(text);
    showStatusRows();
    return removed;
}

bool MainWindow::StatusReplace(const QString& oldText, const QString& newText)
{
    const bool replaced = statusRows.StatusReplace(oldText, newText);
    showStatusRows();
    return replaced;
}

void MainWindow::setStatusRow(int row, const QString& text)
{
    statusRows.setRow(row, text);
    showStatusRows();
}

void MainWindow::clearStatus()
{
    statusRows.clear();
    showStatusRows();
}

// ---- Commands -----------------------------------------------------------------------------

void MainWindow::Settings1Click()
{
    // The run record is read only while connected; otherwise the dialog gets an empty model name.
    const QString model = connected ? Runbase->currentRun().value("MODEL").toString().trimmed() : QString();
    SettingsDialog settings(*this, this, model);
    showModal(settings);
    // The run page names the AERMOD program of the folder the settings may have changed.
    if (runPage) {
        runPage->showProgram();
    }
}

void MainWindow::Exit1Click()
{
    // Goes through closeEvent, which can keep the window open, for instance when edits cannot be
    // saved.
    close();
}

void MainWindow::About1Click()
{
    auto* about = new AboutDialog(this);
    showModal(*about);
}

void MainWindow::t_aermetClick()
{
    if (!connected) {
        prompter().message("You must be connected to a datastore for this operation!");
        return;
    }
    // Without the window the command ends without a message; the same holds for the AERMAP and
    // plant data windows below.
    if (aermetWindow) {
        showModal(*aermetWindow);
    }
}

void MainWindow::t_aermapClick()
{
    if (!connected) {
        prompter().message("You must be connected to a datastore for this operation!");
        return;
    }
    // With no run there is no location data to use.
    if (currentRunId.isEmpty()
        || !prompter().confirm("The AERMAP processor will use source and building location data from run # "
                               + currentRunId + ". Do you wish to continue?")) {
        // Reached with no current run and also when the question is answered with no. The empty id
        // is tested first, so the question is never asked with a blank run number.
        prompter().message("Select the desired run first and restart AERMAP");
        return;
    }
    // The job reads the run's sources and buildings from the run base.
    if (!postPendingEdits()) {
        // Stops before the window opens, so AERMAP does not start from values older than those on
        // the pages.
        return;
    }
    if (aermapWindow) {
        showModal(*aermapWindow);
    }
}

void MainWindow::plantdataClick()
{
    if (!connected) {
        prompter().message("You must be connected to a datastore to access this Function.");
        return;
    }
    if (plantBaseManager) {
        showModal(*plantBaseManager);
    }
}

void MainWindow::Aerplot1Click()
{
    // Unlike the AERMET, AERMAP and plant data commands, this one does not ask for a connection,
    // and neither does Screen3. The modal gate allows that: while not connected it returns true
    // without posting anything.
    AerplotDialog dialog("\\runs", {}, *this, this);
    showModal(dialog);
}

void MainWindow::Screen31Click()
{
    Screen3Window screen(*this, this);
    showModal(screen);
}
