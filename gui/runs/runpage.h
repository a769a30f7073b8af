#pragma once
// The run management page "AERMOD Submit", embedded in the main window: verifying and
// creating the current run's input, running AERMOD, and viewing the run's files. The state
// of the run in progress lives in its core (runpage_core.h); the page shows it.

#include "appstate/processslots.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class RunPageCore;
class MultiChemicalSlots;
class FileListBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class PageHost;

class RunPage : public QWidget, public ProcessSlots
{
    Q_OBJECT
public:
    // The slot of the shutdown questions that holds the merge of a split run.
    static constexpr int kMergeSlot = 16;

    RunPage(PageHost& host, QWidget* owner);

    // The run's finalisation, once every AERMOD process slot is free.
    void FinalizeRun();

    // Menu commands.
    void verifyinputClick();
    void createinputClick();
    void viewinputfileClick();
    void runaermodClick();
    void ViewLogFilesClick();
    void PlantPlot1Click();
    void ViewPlot1Click();
    void viewaermodoutClick();
    void viewmodelfilesClick();
    void runmcaermodClick();

    // Page and list events.
    void FormActivate();
    // Names the AERMOD program and version of the current run.
    void showProgram();
    void FileListBox1Click();
    void FileListBox1DblClick();
    void outputDblClick();

    // True while any process slot holds an input path.
    bool HasRunningProcess() const;
    // The run in progress, or the last one.
    RunPageCore& runState() { return *core; }
    const RunPageCore& runState() const { return *core; }

    QWidget* JvPanel1 = nullptr;
    QLabel* JvLabel4 = nullptr;
    // Which AERMOD program and version runs the current run.
    QLabel* labProgram = nullptr;
    QPlainTextEdit* status = nullptr;
    QPlainTextEdit* output = nullptr;
    FileListBox* FileListBox1 = nullptr;
    QToolButton* binput = nullptr;
    QToolButton* brun = nullptr;
    QToolButton* bmcrun = nullptr;
    QToolButton* bfiles = nullptr;
    QMenu* popinput = nullptr;
    QMenu* popsubmit = nullptr;
    QMenu* popmcsubmit = nullptr;
    QMenu* popoutput = nullptr;

    // The slots as the main window's monitor and shutdown see them: 1 to 15 the AERMOD
    // processes, kMergeSlot the merge of a split run.
    int slotCount() const override { return kMergeSlot; }
    bool isBusy(int slot) const override;
    bool isStillActive(int slot) const override;
    void terminate(int slot) override;
    // Process k was ended at shutdown: its end reported the terminated code.
    bool wasTerminated(int slot) const;
    // The slots of the multi-chemical series, which outlive its manager.
    MultiChemicalSlots& chemicalSlots() { return *mcSlots; }
    // Lists the current run's files in the runs folder.
    void pointListAtRunFolder();
    // The pane shows the file highlighted in the file list; showListedFile, the one named.
    void showHighlightedFile();
    void showListedFile(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void showFileInViewer(const QString& path);
    // The Status box and the lower pane hold the current run's text only: whatever page the
    // run is changed from, the text of the run before goes. The lines a run's end adds
    // while another run is shown are kept for it until it is shown again; a run shown
    // without such lines shows the end of its last run as the run base records it.
    void followRun();
    void addStatusLine(const QString& runId, const QString& line);
    QString runKey(const QString& runId) const;

    PageHost& host;
    RunPageCore* core = nullptr;
    MultiChemicalSlots* mcSlots = nullptr;
    QString shownRunKey; // of the run whose lines the Status box shows
    QHash<QString, QString> keptStatus;
};

// The long-lived instance, created at start-up.
inline QPointer<RunPage> runPage;
