// MainWindow: opening, switching and repairing a run base (Start menu).

#include "mainwindow.h"

#include "mainwindow_data.h"
#include "runstatuspage.h"

#include "buildings/buildingpage.h"
#include "common/modal.h"
#include "common/prompter.h"
#include "projectdb/runbaseselectiondialog.h"
#include "projectdb/runbaseselectiondialog_core.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "multichem/multichemicalslots.h"
#include "runs/runpage.h"
#include "runs/runpage_core.h"
#include "scenarios/scenariopage.h"
#include "sources/sourcepage.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

void reportConnectFailure(int result, const QString& name)
{
    if (result == kRunBaseUnreadable) {
        return; // told already, with the file's name and why
    }
    if (result == kPlantNotAttached) {
        prompter().message("Unable to Connect to Plant database! Create a new database which "
                           "will also create the Plant database.",
                           Prompter::Icon::Error);
    } else {
        prompter().message("Unable to Connect to " + name, Prompter::Icon::Error);
    }
}

} // namespace

void MainWindow::ConnecttoDatabase1Click()
{
    if (refuseWhileModelRuns()) {
        return;
    }
    if (!lastDatabaseName.isEmpty()) {
        databaseName = lastDatabaseName;
    }
    projectDir = runBaseRoot + '/' + databaseName;
    if (!databaseName.isEmpty() && switchRequested) {
        // After a switch that ended in Quit no run base is open: there is nothing to ask.
        if (connected
            && !prompter().confirm(
                "A database is already connected. Do you want to switch the database?")) {
            return;
        }
        // Edits the user keeps, unwritten, keep the run base open.
        if (Runbase->isOpen() && Runbase->Cotab().rowCount() > 0 && !postPendingEdits()) {
            return;
        }
        Runbase->close();
    } else {
        switchRequested = false;
    }
    connected = false;
    showCaption();
    RunBaseSelectionDialog login(*Runbase, *this, this);
    const bool isDirect = !lastDatabaseName.isEmpty() && !switchRequested;
    // A switch left in the dialog with Quit leaves no run base open: the one before was
    // closed when the switch was confirmed.
    if (isDirect ? connectDirectly(login) : connectThroughDialog(login)) {
        finishOpening();
    }
}

void MainWindow::switchdatabaseClick()
{
    if (refuseWhileModelRuns()) {
        return;
    }
    switchRequested = true;
    ConnecttoDatabase1Click();
}

// Without a run base chosen this session there is nothing to verify: the connection would
// open an empty in-memory base and make plant.s3db in the working folder.
void MainWindow::repairdatabaseClick()
{
    const bool hasRunBase =
        !databaseName.isEmpty() && !Runbase->database().databaseName().isEmpty();
    if (hasRunBase && Runbase->VerifyRunBase(databaseName)) {
        prompter().message("Repaired the Database");
    } else {
        prompter().message("Could Not Repair the Database", Prompter::Icon::Error);
    }
}

// A model process keeps writing into the open project folder; switching under it would
// lose its results and its finalisation.
bool MainWindow::refuseWhileModelRuns()
{
    if (!isModelRunning()) {
        return false;
    }
    prompter().message("A model run is in progress. Wait until it has ended before opening or "
                       "switching a run base.",
                       Prompter::Icon::Warning);
    return true;
}

// Every program the pages started for this project: AERMOD processes and the merge, the
// slots of a multi-chemical series, the scenario workers.
bool MainWindow::isModelRunning() const
{
    return aermodRunning || (runPage && runPage->HasRunningProcess())
        || (runPage && runPage->runState().isMerging())
        || (runPage && runPage->chemicalSlots().isAnyBusy())
        || (scenarioPage && scenarioPage->HasRunningBatch());
}

bool MainWindow::connectDirectly(RunBaseSelectionDialog& login)
{
    const QString name = lastDatabaseName;
    login.cbxDatabase->setEditText(name);
    const int result = login.ConnectRunBase(name);
    if (result == kConnected) {
        if (!makeProjectFolder()) {
            return false;
        }
        databaseName = name;
        if (!Runbase->TableExists("AER", "infodb")) {
            prompter().message("Database version could not be obtained.", Prompter::Icon::Error);
            return false;
        }
        modBaseVersion = Runbase->ReadModBaseVersion();
        return true;
    }
    reportConnectFailure(result, name);
    lastDatabaseName.clear();
    return result == kConnectFailed && connectThroughDialog(login);
}

bool MainWindow::connectThroughDialog(RunBaseSelectionDialog& login)
{
    for (;;) {
        login.quitPressed = false;
        // Only OK, which has connected the run base, goes on: Quit, Escape and the close box
        // leave the dialog as they found it, whatever its boxes hold.
        if (showModal(login) != QDialog::Accepted || login.quitPressed) {
            return false;
        }
        databaseName =
            login.edName->text().isEmpty() ? login.cbxDatabase->currentText() : login.edName->text();
        if (const QString problem = runBaseNameProblem(databaseName); !problem.isEmpty()) {
            prompter().message(problem, Prompter::Icon::Warning);
            continue;
        }
        if (sourcePage) {
            sourcePage->ClearTypeCounts();
        }
        if (runStatusPage) {
            runStatusPage->ClearRunStatus();
        }
        projectDir = runBaseRoot + '/' + databaseName;
        if (!makeProjectFolder()) {
            return false;
        }
        const int result = login.ConnectRunBase(databaseName);
        if (result == kConnected) {
            lastDatabaseName = databaseName;
            return true;
        }
        reportConnectFailure(result, databaseName);
        lastDatabaseName.clear();
        if (result != kConnectFailed) {
            return false;
        }
    }
}

bool MainWindow::makeProjectFolder()
{
    if (const int error = prepareProjectFolder(*this); error != 0) {
        prompter().message(folderFailure(projectDir, error), Prompter::Icon::Error);
        return false;
    }
    QDir::setCurrent(projectDir);
    return true;
}

void MainWindow::finishOpening()
{
    if (!Runbase->IsPlantAttached()) {
        return;
    }
    projectDir = runBaseRoot + '/' + databaseName;
    WritePreferences();
    if (!Runbase->VerifyRunBase(databaseName)) {
        prompter().message("Database Error: Unable to verify database (" + databaseName + ").",
                           Prompter::Icon::Error);
        prompter().message("Please check that you selected the correct database.");
        return;
    }
    if (!settleSchemaVersion(*Runbase, *this)) {
        return;
    }
    if (Runbase->TableExists("AER", "cotab")) {
        bool isOpen = Runbase->openView(Runbase->Cotab());
        if (!isOpen && ::ConnectRunBase(*Runbase, databaseDir, databaseName) == kConnected) {
            isOpen = Runbase->openView(Runbase->Cotab());
        }
        if (!isOpen) {
            prompter().message(
                "Cannot Access the requested data store. Please check that the file is readable.",
                Prompter::Icon::Error);
            return;
        }
        showRunList();
    }
    if (Runbase->Cotab().rowCount() > 0 && !loadFirstRun()) {
        return;
    }
    aermodRunning = false;
    connected = true;
    showCaption();
    pcControl->setCurrentWidget(Intro);
    selectNodeQuietly(-1);
    particulateDecided = false;
}

// The run list shows RUNID and RUNFILE of the run table.
void MainWindow::showRunList()
{
    const QSqlTableModel& runTable = Runbase->Cotab();
    for (int column = 0; column < runTable.columnCount(); ++column) {
        const QString name = runTable.record().fieldName(column);
        Runlist->setColumnHidden(column, name != "RUNID" && name != "RUNFILE");
    }
    Runlist->setColumnWidth(runTable.fieldIndex("RUNID"), 46);
    for (int column = 0; column < runTable.columnCount(); ++column) {
        Runlist->setItemDelegateForColumn(column, nullptr);
    }
    Runlist->setItemDelegateForColumn(runTable.fieldIndex("RUNFILE"), runFileDelegate);
}

bool MainWindow::loadFirstRun()
{
    Runbase->runCursor().moveTo(0);
    Runbase->openView(Runbase->Source());
    Runbase->openView(Runbase->Grids());
    takeRun(*this, currentRun());
    previousRunId = currentRunId;
    if (sourcePage) {
        sourcePage->RefreshTypeCounts();
        sourcePage->SelectFirstSourceType();
    }
    openRunSources(sourceFilter);
    Runbase->openView(Runbase->Build());
    Runbase->openView(Runbase->Tier());
    Runbase->OpenCorner();
    openRunSources(kPointSourceFilter);
    if (buildingPage) {
        buildingPage->LoadBuildingFile();
    }
    if (!Runbase->IsPlantAttached() && !Runbase->AttachPlant()) {
        prompter().message(Runbase->lastError() + " Error connecting to Plant base",
                           Prompter::Icon::Error);
        return false;
    }
    Runbase->runCursor().moveTo(0);
    takeRun(*this, currentRun());
    const QSqlRecord run = currentRun();
    // The first run is locked or not as a run change would leave it.
    LockRun(Runbase->IsMultiBaseRun());
    setScenarioNode(isMultiPollutant(run));
    if (!isMultiPollutant(run) && pcControl->currentWidget() == tabScenario) {
        pcControl->setCurrentWidget(tabStatus);
        if (runStatusPage) {
            runStatusPage->RefreshRunStatus();
        }
        selectNode(7);
    }
    return true;
}

void MainWindow::showCaption()
{
    setWindowTitle(connected ? captionWithProject(windowTitle(), projectDir) : "Brevolan");
}
