#pragma once
// The multi-chemical run manager "MC Run Manager": the base run's MC runs, their sources and
// emissions, their runs in the slots and their results. The base run is the current run
// while the manager is open; the slots outlive the manager, so closing it never stops a run.

#include "common/rownavigator.h"

#include <QDialog>

class FieldBinding;
class MultiChemicalSlots;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSqlTableModel;
class QTabWidget;
class QTableView;
class TableCursor;
class RunBase;
struct WorkingState;
struct MultiChemicalBaseRun;

class MultiChemicalRunDialog : public QDialog
{
    Q_OBJECT
public:
    MultiChemicalRunDialog(RunBase& runbase, WorkingState& main, MultiChemicalSlots& seriesSlots, QWidget* owner);

    // Run list commands.
    void NewRunClick();
    void DeleteRunClick();
    void SesarchRuns1Click();
    void StartRunClick();
    void StartBatchRun1Click();
    void ViewAERMODinputClick();
    void ViewAERMODoutput1Click();
    void ViewContourPlot1Click();
    // Detail page commands.
    void ClearData1Click();
    void FromBaseRun1Click();
    void StacksEmissions1Click();
    void EmissionsOnly2Click();
    void FromPlantBaseClick();
    void SourceScenarioClick();
    void EmissionsClick();
    void SaveEmissionstoFile1Click();
    bool navSourcesBeforeAction(RowNavigator::Button button);

    // The mcrunID of the run list's current row, 0 when none.
    qint64 currentMcrunId() const;
    bool LoadMCRunSources(qint64 mcrunId);
    void UpdateTotals();

    QTabWidget* JvPageControl1 = nullptr;
    QLineEdit* runid = nullptr;
    QTableView* grmcrun = nullptr;
    RowNavigator* navRuns = nullptr;
    QPlainTextEdit* MCrunStatus = nullptr;
    QLineEdit* edscenario = nullptr;
    QLineEdit* contaminant = nullptr;
    QLineEdit* mrunfile = nullptr;
    QTableView* srcemiss = nullptr;
    RowNavigator* navSources = nullptr;
    RowNavigator* navscenarios = nullptr;
    QLineEdit* totemiss = nullptr;
    QLineEdit* totsrc = nullptr;
    QMenu* popmcrrun = nullptr;
    QMenu* popRun = nullptr;
    QMenu* popOutput = nullptr;
    QMenu* popImport = nullptr;
    QMenu* popSave = nullptr;

    // Posts what is typed before the manager closes.
    void done(int result) override;

private:
    QWidget* listPage();
    QWidget* detailPage();
    void openRuns();
    // The sources grid's captions, from the opening on: a base run may have no MC run to load.
    void showSourceColumns();
    void JvPageControl1Change(int page);
    // The detail page and the run list follow the current MC run.
    void runChanged();
    // Posts the edits of the current run and of its sources; false after the message.
    bool postRunEdits();
    // Takes the emission being typed and writes the source rows' edits; false when refused.
    bool takeSourceEdits();
    void showStatus();
    MultiChemicalBaseRun baseRun() const;
    QString currentChemical() const;
    QString mcrunsFolder() const;
    void viewFile(const QString& extension, const QString& title, const QString& filter, const QString& caption);
    // Shows a failed command's text; true when it succeeded.
    bool reported(bool succeeded, const QString& error);

    RunBase& runbase;
    WorkingState& main;
    MultiChemicalSlots& chemicalSlots;
    QSqlTableModel* runs = nullptr;
    QSqlTableModel* sources = nullptr;
    TableCursor* mcrunCursor = nullptr;
    TableCursor* sourceCursor = nullptr;
    FieldBinding* mcrunFields = nullptr;
};
