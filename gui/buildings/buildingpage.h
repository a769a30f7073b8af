#pragma once
// The building page "Buildings", embedded in the main window: the run's buildings, tiers and
// corners in three grids, the run's point sources to pick stacks from, the building files,
// the BPIPPRM run and the import and export of buildings.

#include "buildings/buildingbpiprun.h"
#include "buildings/buildingpage_core.h"
#include "common/rownavigator.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BpipprmRun;
class ColumnEdit;
class FieldBinding;
class QAction;
class QLineEdit;
class QSqlTableModel;
class QTabWidget;
class QTableView;
class QToolButton;
class TableCursor;
class RunBase;
struct BpipResult;

class BuildingPage : public QWidget
{
    Q_OBJECT
public:
    explicit BuildingPage(QWidget* owner);
    ~BuildingPage() override;

    // Makes the building tables hold the current run's buildings (read once per run) and
    // shows them with the run's point sources.
    void LoadBuildingFile();
    // Makes the building tables hold the current run's buildings, whatever page is shown:
    // every run change brings them, so no work reads another run's buildings.
    void loadRunBuildings();
    // Empties the building tables; no building file is loaded.
    void ClearBuildingTables();
    // The run names its own building definition file and that file exists.
    bool HasBuildingFile() const;
    // The tables hold the current run's buildings (read from its file, or typed for a run
    // without one), edits included.
    bool holdsRunBuildings() const;
    // Writes the tables as the run's building definition file; false when they could not be
    // written whole: the message says why, naming what waits for its corners.
    bool SaveBuildingFile();
    // Writes the tables when they hold edits not written yet, before the run changes or the
    // program ends; false when they could not be written.
    bool saveEditedBuildings();

    bool bldnavBeforeAction(RowNavigator::Button button);
    bool tiernavBeforeAction(RowNavigator::Button button);
    bool cornernavBeforeAction(RowNavigator::Button button);
    void JvPageControl1Exit();
    void bSelectAllClick();
    void bClearAllClick();
    void CreateBPIPInputClick();
    void ViewBPIPInput1Click();
    void frmActivate();
    void ViewBPIPOutputClick();
    void ImportfromBPIPFile1Click();
    void ImportfromPlantBase1Click();
    void ExporttoPlantBase1Click();
    // The end of a BPIPPRM run, in the user-interface thread.
    void BPIPThreadTerminate(const BpipResult& result);

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* buildlist = nullptr;
    QWidget* Buildingdetail = nullptr;
    QTableView* bldGrid = nullptr;
    QTableView* stackGrid = nullptr;
    QTableView* tierGrid = nullptr;
    QTableView* cornerGrid = nullptr;
    RowNavigator* bldnav = nullptr;
    RowNavigator* tiernav = nullptr;
    RowNavigator* cornernav = nullptr;
    RowNavigator* buildnav = nullptr;
    ColumnEdit* fbldfile = nullptr;
    QLineEdit* buildid = nullptr;
    QLineEdit* buildname = nullptr;
    QToolButton* bimport = nullptr;
    QToolButton* bProcess = nullptr;
    QAction* ImportfromBPIPFile1 = nullptr;
    QAction* ImportfromPlantBase1 = nullptr;
    QAction* ExporttoPlantBase1 = nullptr;
    QAction* CreateBPIPInput = nullptr;
    QAction* ViewBPIPInput1 = nullptr;
    QAction* RunBPIP = nullptr;
    QAction* ViewBPIPOutput = nullptr;

    BuildingCounters counters;
    QString currentTier;
    QString importPlantId;
    QPointer<BpipprmRun> bpipThread;

private:
    RunBase& runbase() const;
    QString runBuildingFile() const;
    void buildSelectionTab();
    void buildDetailTab();
    void showBuilding();
    void showTier();
    void refreshViews();
    bool postBuildingEdits();
    bool writeBuildings(bool isTold);
    QString waitingPartsText(const QVector<WaitingBuildingPart>& waiting) const;
    bool holdsFocusOf(const QWidget* widget) const;
    void leaveIfFocusGone(QWidget* old, QWidget* now);
    void viewFile(const QString& path, const QString& what, const QString& madeBy);
    void showOutcome(const BuildingOutcome& outcome);
    // Asks the question before a row (with its dependent rows) goes, then removes it; false
    // when declined.
    bool confirmedDelete(const QString& question, const std::function<bool(QString&)>& remove);

    // What the running BPIPPRM works for, fixed when it starts.
    struct BpipRunFor
    {
        QString projectDir;
        QString runId;
        QString runFile;
    };
    BpipRunFor bpipRunFor;
    TableCursor* buildCursor = nullptr;
    TableCursor* tierCursor = nullptr;
    TableCursor* cornerCursor = nullptr;
    FieldBinding* runFields = nullptr;
    FieldBinding* buildingFields = nullptr;
    std::unique_ptr<BpipOutputKeeper> keptOutput;
    bool hasUnsavedEdits = false; // the tables changed since they were loaded or written
    bool isLoadedWithoutFile = false; // the tables hold a run's buildings that has no file yet
};

// The long-lived instance, created at start-up.
inline QPointer<BuildingPage> buildingPage;
