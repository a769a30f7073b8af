// MainWindow: the run life cycle of the "Run Setup" menu: creating, searching, deleting and
// resetting runs.

#include "mainwindow.h"

#include "runbrowser.h"
#include "findrundialog.h"
#include "newrundialog.h"
#include "newrundialog_core.h"
#include "mainwindow_data.h"
#include "runlifecycle.h"
#include "runstatuspage.h"

#include "aermodimport/aermodinputreader.h"
#include "buildings/buildingpage.h"
#include "common/filechanges.h"
#include "common/modal.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/waitcursor.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runs/runpage.h"
#include "runs/runpage_core.h"
#include "multichem/multichemicalslots.h"
#include "scenarios/scenariopage.h"
#include "sources/sourcepage.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStackedWidget>
#include <QTableView>

namespace {

void showError(const QString& text)
{
    prompter().message(text, Prompter::Icon::Error);
}

} // namespace

// ---- Create New Run -------------------------------------------------------------------------

void MainWindow::NewClick()
{
    if (!connected) {
        prompter().message("You need to first connect to the data store");
        return;
    }
    // What the pages hold is posted first: a page that cannot be left refuses before the
    // dialog asks for anything that would then be dropped.
    if (!makeProjectFolder() || !postPendingEdits()) {
        return;
    }
    const QString startRunId = currentRunId;
    NewRunChoice choice;
    choice.modelVersion = defaultModelVersion.isEmpty() ? "A18081" : defaultModelVersion;
    {
        NewRunDialog dialog(*Runbase, choice, projectDir, this);
        dialog.EntryField->setText(kRunNamePrompt);
        showModal(dialog);
    }
    // Cancel, Escape and the close box (which leaves no name) make nothing and say nothing.
    if (choice.runFileName == "Cancelled" || choice.runFileName.isEmpty()) {
        return;
    }
    const std::optional<QString> runFile = placeRunFile(choice.runFileName, projectDir);
    if (!runFile) {
        prompter().message("You specified an invalid run name");
        return;
    }
    // A new plant is stored once the run name is taken: a refused run stores nothing.
    if (!isNewRunFile(*runFile)) {
        return;
    }
    if (const QString error = addPlant(*Runbase, choice.plantId, plantIds(*Runbase)); !error.isEmpty()) {
        showError("Could not create plant record! Error returned " + error);
        return;
    }
    QString runId;
    if (const QString error = createRun(Runbase->database(),
                                        {*runFile, choice.modelVersion, choice.plantId,
                                         heldRunIds()},
                                        runId);
        !error.isEmpty()) {
        showError(error);
        return;
    }
    // The plant is the new run's: a command refused before this leaves the current one.
    currentPlantId = choice.plantId;
    if (!showNewRun(runId)) {
        return;
    }
    if (!choice.inputFileName.isEmpty()) {
        if (!readRunInput(choice)) {
            return;
        }
    } else if (choice.copyRun) {
        copyIntoNewRun(startRunId);
    }
    showNewRun(runId);
    openRunSources(sourceFilter);
    particulateDecided = false;
    LockRun(false);
}

// The run file is used by no run, and no file of that name is in the way.
bool MainWindow::isNewRunFile(const QString& runFile)
{
    bool inUse = false;
    if (const QString error = runFileInUse(Runbase->database(), runFile, inUse); !error.isEmpty()) {
        showError(error);
        return false;
    }
    if (inUse) {
        prompter().message("This run name exists! Select another name.");
        return false;
    }
    if (!QFileInfo::exists(nativePath(projectDir, runFile))) {
        return true;
    }
    if (!prompter().confirmDestructive("Input file by this name exists: " + shownPath(runFile)
                                       + ". Overwrite existing file?\nYes deletes it for the new run; No "
                                         "makes no run.")) {
        return false;
    }
    const bool keepOutput =
        hasRunOutput(projectDir, runFile) && prompter().confirm(runOutputBackupQuestion(projectDir, runFile));
    if (const QString kept = clearRunFile(projectDir, runFile, keepOutput); !kept.isEmpty()) {
        prompter().message(kept, Prompter::Icon::Warning);
    }
    return true;
}

// Re-reads the run table and makes the new run current.
bool MainWindow::showNewRun(const QString& runId)
{
    // A run base opened empty opens its run views with its first run.
    const bool isFirstRun = Runbase->Cotab().rowCount() == 0;
    const bool isShown = isFirstRun ? Runbase->openView(Runbase->Cotab()) && loadFirstRun()
                                          && currentRunId == runId
                                    : showRunTableAt(runId);
    if (!isShown) {
        prompter().message("Error creating new run!", Prompter::Icon::Error);
        return false;
    }
    previousRunId = currentRunId;
    return true;
}

bool MainWindow::readRunInput(const NewRunChoice& choice)
{
    WaitCursor wait;
    if (buildingPage) {
        buildingPage->ClearBuildingTables();
    }
    bool isCancelled = false;
    if (!ImportRunInput(*Runbase, projectDir, choice.inputFileName, currentRunId,
                        choice.modelVersion, &isCancelled)) {
        if (isCancelled) {
            discardNewRun();
            return false;
        }
        prompter().message("Read of Input File was not successful");
        DeleteClick();
        return false;
    }
    if (const QString error = finishNewRun(Runbase->database(), currentRunId, currentPlantId);
        !error.isEmpty()) {
        showError(error);
    }
    Runbase->openView(Runbase->Source());
    openRunSources(sourceFilter);
    if (sourcePage) {
        sourcePage->RefreshTypeCounts();
        sourcePage->SelectFirstSourceType();
    }
    return true;
}

// The user kept nothing of an import: the run made for it goes without a question.
void MainWindow::discardNewRun()
{
    if (const QString error = deleteRun(Runbase->database(), currentRunId); !error.isEmpty()) {
        showError(error + " Could not delete this run!");
        return;
    }
    showRunsAfterDeletion();
}

void MainWindow::copyIntoNewRun(const QString& startRunId)
{
    // A cancelled browser copies nothing, not a run picked in an earlier use.
    copySources = QStringList();
    copyFromRunId.clear();
    {
        RunBrowser browser(*Runbase, startRunId, *copySources, copyFromRunId, this);
        showModal(browser);
    }
    const QStringList sources = *std::exchange(copySources, std::nullopt);
    if (copyFromRunId.isEmpty() || sources.isEmpty()) {
        prompter().message("No run was picked, so nothing was copied: the new run " + fileText(Frunfile)
                           + " holds the defaults of a new run.");
        return;
    }
    WaitCursor wait;
    const RunCopyReport report = copyRun(
        Runbase->database(), {copyFromRunId, currentRunId, sources, currentPlantId, projectDir});
    if (!report.optionsError.isEmpty()) {
        showError(report.optionsError);
        showError("Could not copy the old data to the new run!");
        return;
    }
    for (const QString& error : report.sourceErrors) {
        showError(error);
        showError("Unable to Create a new Source record");
    }
    if (!report.error.isEmpty()) {
        showError(report.error);
    }
    if (!report.buildingError.isEmpty()) {
        prompter().message(report.buildingError, Prompter::Icon::Warning);
    }
}

// Re-reads the run table and makes the run current as a click in the run list does; false
// when the run is not in the table.
bool MainWindow::showRunTableAt(const QString& runId)
{
    if (!Runbase->openView(Runbase->Cotab())) {
        showError(Runbase->lastError());
        return false;
    }
    const bool isCurrent = runId == currentRunId;
    if (!Runbase->runCursor().locate(runId)) {
        return false;
    }
    // A move to another run is a run change through the cursor; the current run repeats it.
    if (isCurrent) {
        RunlistCellClick();
    }
    return true;
}

int MainWindow::runTableRow(const QString& runId) const
{
    const QSqlTableModel& runTable = Runbase->Cotab();
    const int column = runTable.fieldIndex("RUNID");
    for (int row = 0; row < runTable.rowCount(); ++row) {
        if (runTable.index(row, column).data().toString() == runId) {
            return row;
        }
    }
    return -1;
}

// No run is current (an empty run base, the last run deleted): nothing may be written for
// the run that was, and every page shows none.
void MainWindow::showNoRun()
{
    currentRunId.clear();
    previousRunId.clear();
    Frunfile.clear();
    currentPlantId.clear();
    Runbase->Stack().clear();
    LockRun(false);
    setScenarioNode(false);
    if (sourcePage) {
        sourcePage->ClearTypeCounts();
    }
    if (runStatusPage) {
        runStatusPage->ClearRunStatus();
    }
    pcControl->setCurrentWidget(Intro);
    selectNodeQuietly(-1);
}

// ---- Runs held by running work ------------------------------------------------------------

QList<RunHold> MainWindow::runHolds() const
{
    QList<RunHold> holds;
    if (runPage) {
        const RunPageCore& run = runPage->runState();
        if (aermodRunning || runPage->HasRunningProcess() || run.isMerging()) {
            holds << RunHold{run.launched.runId, run.isMerging() ? "the merge of its result files"
                                                                 : "its AERMOD run"};
        }
        for (const QString& runId : runPage->chemicalSlots().heldRunIds()) {
            holds << RunHold{runId, "a multi-chemical run of it"};
        }
    }
    if (scenarioPage && scenarioPage->HasRunningBatch()) {
        holds << RunHold{scenarioPage->heldRunId(), "a scenario run of it"};
    }
    return holds;
}

QStringList MainWindow::heldRunIds() const
{
    QStringList runIds;
    for (const RunHold& hold : runHolds()) {
        runIds << hold.runId;
    }
    return runIds;
}

bool MainWindow::refuseWhileHeld(const QString& action)
{
    const QString refusal = heldRunRefusal(runHolds(), currentRunId, action);
    if (!refusal.isEmpty()) {
        prompter().message(refusal, Prompter::Icon::Warning);
    }
    return !refusal.isEmpty();
}

// ---- Search for Run -------------------------------------------------------------------------

void MainWindow::mSearchClick()
{
    if (!connected) {
        prompter().message("You must connect to a datastore for this operation");
        return;
    }
    copyFromRunId.clear();
    {
        FindRunDialog search(*Runbase, currentRunId, copyFromRunId, this);
        showModal(search);
    }
    const int row = copyFromRunId.isEmpty() ? -1 : runTableRow(copyFromRunId);
    if (row >= 0) {
        navigate(row);
    }
}

// ---- Delete Run ---------------------------------------------------------------------------

void MainWindow::DeleteClick()
{
    if (!connected) {
        prompter().message("You must connect to a datastore for this operation");
        return;
    }
    if (currentRunId.isEmpty() || refuseWhileHeld("deleted")) {
        return;
    }
    if (!prompter().confirmDestructive("This will permanently remove the run information and source "
                            "records for Run ID "
                            + currentRunId + ".  " + fileText(Frunfile) + "\n\nDo you want to continue?")) {
        return;
    }
    if (const QString error = deleteRun(Runbase->database(), currentRunId); !error.isEmpty()) {
        showError(error + " Could not delete this run!");
        return;
    }
    prompter().message("Run " + currentRunId + "  " + fileText(Frunfile) + " was successfully deleted!");
    showRunsAfterDeletion();
}

// The deleted run's unposted edits went with it. Reading the run table again puts the run
// that followed in its place, or none, and the main window follows the cursor there.
void MainWindow::showRunsAfterDeletion()
{
    Runbase->Cotab().revertAll();
    Runbase->Stack().revertAll();
    Runbase->openView(Runbase->Cotab());
    if (Runbase->runCursor().hasRow()) {
        pcControl->setCurrentWidget(tabControl);
        selectNode(0);
    }
}

// ---- Reset Run ------------------------------------------------------------------------------

void MainWindow::ResetRunClick()
{
    if (!connected) {
        prompter().message("You must connect to a datastore for this operation");
        return;
    }
    const QSqlRecord run = currentRun();
    if (!isMultiPollutant(run)) {
        prompter().message("This run is not a MULTI run!");
        return;
    }
    // A running job writes the base file (Fuselot appends to it) and stamps the run.
    if (refuseWhileHeld("reset")) {
        return;
    }
    const QString baseFile = run.value("BASEFILE").toString();
    if (runLocked) {
        const QStringList files = resetRunFiles(projectDir, Frunfile, baseFile, true);
        if (prompter().ask("This run is currently locked, allowing changes only to the sources "
                           "and buildings, which will be run in Update mode. Resetting the run "
                           "will unlock it, which will require deletion of the base file and "
                           "preclude any analysis based on the current base file. Do you want "
                           "to continue to Reset the run?"
                               + deletionAnswers(files),
                           Prompter::Buttons::YesNoCancel, Prompter::Icon::Question,
                           Prompter::Answer::No)
            != Prompter::Answer::Yes) {
            return;
        }
        if (!markCurrentRunNotRun()) {
            return;
        }
        LockRun(false);
        deleteRunFiles(files);
        if (scenarioPage) {
            scenarioPage->ArchiveScenarioFiles(-1);
        }
        return;
    }
    if (QFileInfo::exists(nativePath(projectDir, baseFile))) {
        const QStringList files = resetRunFiles(projectDir, Frunfile, baseFile, false);
        if (prompter().ask("This run is NOT locked, but a base file still exists. Do you want to "
                           "Delete this file?"
                               + deletionAnswers(files),
                           Prompter::Buttons::YesNoCancel, Prompter::Icon::Question,
                           Prompter::Answer::No)
            != Prompter::Answer::Yes) {
            return;
        }
        deleteRunFiles(files);
    }
    markCurrentRunNotRun();
}

// What the answers to a question before files are deleted do, naming the files.
QString MainWindow::deletionAnswers(const QStringList& files)
{
    return files.isEmpty() ? QString()
                           : "\nYes deletes " + files.join(", ") + "; No and Cancel keep them.";
}

void MainWindow::deleteRunFiles(const QStringList& files)
{
    QStringList paths;
    for (const QString& file : files) {
        paths << nativePath(projectDir, file);
    }
    if (const WriteResult removed = removeFiles(paths); !removed.ok) {
        prompter().message(removed.error, Prompter::Icon::Error);
        return;
    }
    if (!files.isEmpty()) {
        prompter().message((files.size() == 1 ? "The file " : "The files ") + files.join(", ")
                           + (files.size() == 1 ? " has" : " have") + " been deleted.");
    }
}

bool MainWindow::markCurrentRunNotRun()
{
    if (!postPendingEdits()) {
        return false;
    }
    if (const QString error = markRunNotRun(Runbase->database(), currentRunId); !error.isEmpty()) {
        showError(error);
        return false;
    }
    showRunTableAt(currentRunId);
    return true;
}
