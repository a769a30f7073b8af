#pragma once
// The scenario page "Scenario Runs", embedded in the main window: the scenarios of the
// current MULTI base run with their emission lists, their post-processor runs (one, or a
// batch over up to seven workers), their files, archives and ranked maxima.

#include "appstate/processslots.h"
#include "common/rownavigator.h"
#include "scenariopage_core.h"
#include "projectdb/roweditview.h"

#include <array>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class FieldBinding;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class ScenarioReruns;
class ScenarioRunner;
class TableCursor;
class ScenarioProgressDialog;
class RunBase;
struct WorkingState;
struct RunModelVersion;
struct RerunSetup;

class ScenarioPage : public QWidget
{
    Q_OBJECT
public:
    ScenarioPage(RunBase& runbase, WorkingState& main, QWidget* owner);
    ~ScenarioPage() override;

    // Shows the scenario's sources; true when the id names a scenario (1 or above).
    bool LoadScenarioSources(int mrunId);
    void UpdateScenarioTotals();
    void CopyBaseRunSources(int mrunId);
    // Archives one scenario's files (mrunId >= 0) or those of every scenario of the list.
    bool ArchiveScenarioFiles(int mrunId);
    // True while a post-processor run or an AERMOD re-run of this page is active.
    bool HasRunningBatch() const;
    // The base run (RUNID as stored) the running batch works for; empty while none runs.
    QString heldRunId() const { return HasRunningBatch() ? workingRunId : QString(); }
    ScenarioRunner& runner() const { return *scenarioRuns; }
    ScenarioReruns& reruns() const { return *aermodReruns; }
    // Every worker of the page: the post-processor runs, then the AERMOD re-runs.
    ProcessSlots& workers() const { return *pageWorkers; }

    // Menu handlers.
    void NewRunClick();
    void DeleteRunClick();
    // "Browse Runs": a scenario found by text becomes the list's current row.
    void BrowseRuns1Click();
    void StartRunClick();
    int ExecuteCurrentRun();
    void StartBatchRun1Click();
    int ExecuteBatchRuns();
    void ViewOutputClick();
    void viewmrnClick();
    void viewlogClick();
    void RankedMaxima1Click();
    void ViewContourPlot1Click();
    void CreateAERMODoutput1Click();
    void BatchforAERMODOutput1Click();
    void ViewAERMODoutput1Click();
    void Timer2Timer();
    // "Specified Period": the scenario's emissions as sruns/emiss.dat, then the analysis form.
    void extractClick();
    bool WriteEmissDat();
    void ClearData1Click();
    void FromBaseRun1Click();
    void StacksEmissions1Click();
    void EmissionsOnly1Click();
    // "From Plant Base": "Emissions Only" and "Stacks and Emissions".
    void EmissionsOnly2Click();
    void FromPlantBaseClick();
    // "Save Emissions to Plant Base".
    void EmissionsClick();
    // The source navigator's Insert (a base-run source through the picker) and Delete
    // (every row of the selected sources, after a question).
    void navSourcesClick();
    bool navSourcesBeforeAction(RowNavigator::Button button);
    void SourceScenarioClick();
    void SaveEmissionstoFile1Click();
    void JvPageControl1Change(int index);
    void Timer1Timer();
    // Writes the emission rows edited in the grid and refreshes the totals. When the rows
    // cannot be written the user decides whether the edits are dropped; false when they
    // are kept, unwritten, and whatever was to follow must not read or replace the list.
    bool postScenarioSources();

    // Above the pages while the current scenario's last run left sources out.
    QLabel* leftOutNotice = nullptr;
    QTabWidget* JvPageControl1 = nullptr;
    QTableView* grmrun = nullptr;
    QLineEdit* runid = nullptr;
    QLineEdit* nc1file = nullptr;
    QToolButton* bManage = nullptr;
    QToolButton* bRun = nullptr;
    QToolButton* boutput = nullptr;
    QToolButton* banalysis = nullptr;
    QLineEdit* edDescription = nullptr;
    QLineEdit* edscenario = nullptr;
    QLineEdit* contaminant = nullptr;
    QLineEdit* POI1 = nullptr;
    QLineEdit* POI2 = nullptr;
    RowEditView* srcemiss = nullptr;
    RowNavigator* navSources = nullptr;
    RowNavigator* navscenarios = nullptr;
    QToolButton* bimport = nullptr;
    QToolButton* bsave = nullptr;
    QLineEdit* totemiss = nullptr;
    QLineEdit* totsrc = nullptr;
    QTimer Timer1;
    QTimer Timer2; // ends the status display of a finished re-run batch
    int currentMrunId = 0;
    // Most batch workers at once: the logical processors less one, 1 to 7.
    int workerLimit = 1;

private:
    QWidget* buildListPage();
    QWidget* buildDetailPage();
    void buildMenus();
    void runChanged();
    // The lists' captions and shown columns, which every opening of their tables resets.
    void showListColumns();
    void showSourceColumns();
    void scenarioChanged();
    // Says what the current scenario's report says of sources its run left out.
    void showLeftOutNotice();
    int currentScenarioId() const;
    QList<int> selectedScenarioIds() const;
    // The run file of a scenario of the list; empty for none.
    QString scenarioFileOf(int mrunId) const;
    bool refuseWhileRunning();
    bool checkBaseRun();
    RunInputContext inputContext();
    int startPreparedRun(const ScenarioRunPlan& plan, int folder, bool isSingle, const QStringList& replaced = {});
    void showProgress(const QString& title, const QString& status);
    void finishProgress();
    // An empty title keeps the viewer's own. A scenario's results say which sources its run
    // left out.
    void viewFile(const QString& path, const QString& title, const QString& missingMessage,
                  const QString& kind = "Scenario", bool isResult = false);
    RerunSetup rerunSetup() const;
    void reloadSources();
    bool plantReady();
    QStringList chooseCsvLines();
    QString currentRunFile() const;

    RunBase& runbase;
    std::array<QMetaObject::Connection, 2> listsRead;
    WorkingState& main;
    std::unique_ptr<RunModelVersion> runControl;
    TableCursor* scenarioCursor = nullptr;
    FieldBinding* scenarioFields = nullptr;
    ScenarioRunner* scenarioRuns = nullptr;
    ScenarioReruns* aermodReruns = nullptr;
    std::unique_ptr<JoinedProcessSlots> pageWorkers;
    QPointer<ScenarioProgressDialog> progress;
    QString workingRunId;   // the base run of the batch started last
    int batchWorkers = 1;   // workers of the batch being started
    bool isPreparing = false; // a batch is still starting its workers
};

// The long-lived instance, created at start-up.
inline QPointer<ScenarioPage> scenarioPage;
