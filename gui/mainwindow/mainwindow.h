#pragma once
// The main window: the run list, the run-setup tree, the page area with the long-lived
// page forms, the two-row status panel, and the working state the other subsystems read.

#include "appstate/pagehost.h"
#include "appstate/statusrows.h"
#include "appstate/workingstate.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class LockedInput;
class QAction;
class QLabel;
class QMenu;
class QSqlRecord;
class QSqlTableModel;
class QStackedWidget;
class QStyledItemDelegate;
class QTableView;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class RunBaseSelectionDialog;
struct NewRunChoice;
struct RunHold;
class RunBase;

class MainWindow : public QMainWindow, public WorkingState, public PageHost
{
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Settings file <-> working state.
    void ReadPreferences();
    void WritePreferences();

    // Every activation: run-base root, demo folder and database folder.
    void FormActivate();

    // The start page's choice, kept in the settings file at once.
    void setOpenLastRunBase(bool isOpened);
    // At start: the last run base opens as Access My Data opens it, when the start page's
    // choice says so.
    void openLastRunBaseAtStart();

    // Start menu.
    void ConnecttoDatabase1Click();
    void switchdatabaseClick();
    void repairdatabaseClick();

    // Run list, navigator and tree.
    void RunlistCellClick();
    void navCotabClick();
    // False when the page shown could not save its edits and stays.
    bool ctRunSetupChange(QTreeWidgetItem* node);

    void LockRun(bool lock) override;
    static void SetPageReadOnly(QWidget* sheet, bool editable);

    // Status panel.
    bool StatusContains(const QString& text) const override;
    bool StatusAdd(const QString& text) override;
    bool StatusRemove(const QString& text) override;
    bool StatusReplace(const QString& oldText, const QString& newText) override;
    // Sets one row (0 or 1) or empties both; for the progress monitor.
    void setStatusRow(int row, const QString& text);
    void clearStatus();

    // AERMOD progress monitor and shutdown.
    void Timer1Timer();
    void FormClose(QCloseEvent* event);
    // Called once every AERMOD process slot is free, after the timer has stopped: the
    // run's finalisation, which the run page installs.
    std::function<void()> finalizeAermodRun;

    // Run Setup menu.
    void NewClick();
    void mSearchClick();
    void DeleteClick();
    void ResetRunClick();

    // Menu commands.
    void UnitsConversion1Click();
    void Contents1Click();
    void ManageDatabasesClick();
    void Settings1Click();
    void Exit1Click();
    void About1Click();
    void t_aermetClick();
    void t_aermapClick();
    void Aerplot1Click();
    void Screen31Click();
    // Facility Data.
    void InitiateGEClick();
    void ImportMap1Click();
    void plantdataClick();

    // Puts a long-lived page form into its tab sheet.
    void embedPage(QWidget* sheet, QWidget* page);

    // The data module; the main window keeps it for the program's lifetime.
    std::unique_ptr<RunBase> Runbase;
    // The current run's row of the run table (the run cursor's): -1 and an empty record
    // while none.
    int currentRow() const;
    QSqlRecord currentRun() const;
    // What the pages ask of the main window.
    WorkingState& state() override { return *this; }
    RunBase& runbase() override { return *Runbase; }
    bool postPendingEdits() override;
    void browseRuns(QStringList& pickedSources, QString& pickedRunId, QWidget* parent) override;
    void setMonitorTimer(bool isOn) override;
    RunModelVersion& runControl() override;
    std::optional<RunStatus> refreshRunStatus() override;
    // The run-setup tree's scenario node: "Manage Scenarios" for a MULTI run, else empty.
    void setScenarioNode(bool isMultiRun);

    QToolBar* JvSpeedBar1 = nullptr;
    QToolButton* abconnect = nullptr;
    QToolButton* abRun = nullptr;
    QToolButton* abFacility = nullptr;
    QToolButton* abTools = nullptr;
    QMenu* popStart = nullptr;
    QMenu* popRun = nullptr;
    QMenu* popFacility = nullptr;
    QMenu* popTools = nullptr;
    QAction* connecttodatabase = nullptr;
    QAction* switchdatabase = nullptr;
    QAction* repairdatabase = nullptr;
    QAction* New = nullptr;
    QAction* mSearch = nullptr;
    QAction* Delete = nullptr;
    QAction* ResetRun = nullptr;
    QAction* UnitsConversion1 = nullptr;
    QAction* Contents1 = nullptr;

    QTableView* Runlist = nullptr;
    QStyledItemDelegate* runFileDelegate = nullptr; // RUNFILE shown with '/'

    QWidget* navCotab = nullptr;
    QTreeWidget* ctRunSetup = nullptr;
    QStackedWidget* pcControl = nullptr;
    QWidget* Intro = nullptr;
    QWidget* tabControl = nullptr;
    QWidget* tabSource = nullptr;
    QWidget* tabBuilding = nullptr;
    QWidget* tabReceptor = nullptr;
    QWidget* tabMet = nullptr;
    QWidget* tabOut = nullptr;
    QWidget* tabStatus = nullptr;
    QWidget* tabScenario = nullptr;
    QWidget* tabrun = nullptr;
    QTableWidget* mainStatus = nullptr;
    QLabel* lockNotice = nullptr; // shown above the pages of a locked run
    // The AERMOD progress monitor's timer: 5000 ms, off until a run starts.
    QTimer Timer1;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Opening a run base (Start menu).
    bool refuseWhileModelRuns();
    bool connectDirectly(RunBaseSelectionDialog& login);
    bool connectThroughDialog(RunBaseSelectionDialog& login);
    bool makeProjectFolder();
    void finishOpening();
    bool loadFirstRun();
    void showRunList();
    void showCaption();

    // Run life cycle.
    bool isNewRunFile(const QString& runFile);
    bool showNewRun(const QString& runId);
    bool readRunInput(const NewRunChoice& choice);
    void discardNewRun();
    void showRunsAfterDeletion();
    void copyIntoNewRun(const QString& startRunId);
    bool showRunTableAt(const QString& runId);
    int runTableRow(const QString& runId) const;
    void showNoRun();
    static QString deletionAnswers(const QStringList& files);
    // Deletes the files (as resetRunFiles names them) and names them, or the one that stayed.
    void deleteRunFiles(const QStringList& files);
    bool markCurrentRunNotRun();
    // Runs that running work holds, and the refusal of an action on the current one.
    QList<RunHold> runHolds() const;
    QStringList heldRunIds() const;
    bool refuseWhileHeld(const QString& action);
    // What the pages hold reaches the run base before the program ends; false to stay open.
    bool keepEditsAtClose();

    // Run and node changes. The main window follows the run cursor: a move to another run
    // is a run change, by the navigator's rules while the navigator moves it.
    enum class RunChangeSource { RunList, Navigator };
    void followRunCursor();
    void showCurrentRunInList();
    void runChange(RunChangeSource source);
    void refreshActivePage(RunChangeSource source);
    void showRunFiles();
    void showOutputTabs();
    void showSources(bool withNavigator);
    void showBuildings();
    void applyWindDefaults();
    void selectNodeQuietly(int node);
    void selectNode(int node);
    // The exit handlers of the pages: focus leaving a page posts what was edited on it.
    void postOnLeavingPage(QWidget* old, QWidget* now);
    QWidget* sheetOf(QWidget* widget) const;
    void openRunSources(const QString& filter);
    void navigate(int row);
    // The run lock on one of the pages' sheets, and the notice that tells it.
    void lockSheet(QWidget* sheet, bool lock);
    void showLockNotice();

    static QIcon nodeIcon(int node);
    void buildMenus();
    void buildRunArea();
    void buildPages();
    QWidget* addSheet(const QString& name);
    void showStatusRows();
    bool isModelRunning() const;

    StatusRows statusRows;
    int runAtPress = -1; // the current run when a click in the run list began
    QString reportedFolderFailure; // the database folder failure told last, until it changes
    RunChangeSource movingBy = RunChangeSource::RunList;
    LockedInput* lockedInput = nullptr;
};

// The one main window, while it exists.
inline QPointer<MainWindow> mainForm;
