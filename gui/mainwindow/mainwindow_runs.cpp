// MainWindow: run changes (run list and navigator) and node changes of the run-setup tree.

#include "mainwindow.h"

#include "mainwindow_data.h"
#include "modeloutputpage.h"
#include "projectdb/pendingedits.h"
#include "runstatuspage.h"

#include "buildings/buildingpage.h"
#include "buildings/receptorpage.h"
#include "common/filelistbox.h"
#include "common/prompter.h"
#include "common/typedentry.h"
#include "met/meteorologypage.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runs/runpage.h"
#include "scenarios/scenariopage.h"
#include "sources/sourcepage.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace {

constexpr int kScenarioNode = 8;
constexpr int kManageRunNode = 7;

void enableActivePage(QTabWidget* pages)
{
    if (pages->currentWidget()) {
        pages->currentWidget()->setEnabled(true);
    }
}

// The first column of the scenario grid's current row: the scenario's mrunID.
int currentScenarioId()
{
    const QAbstractItemModel* scenarios = scenarioPage->grmrun->model();
    const int row = scenarioPage->grmrun->currentIndex().row();
    return scenarios && row >= 0 ? scenarios->index(row, 0).data().toInt() : 0;
}

void showScenarios(RunBase& runbase, const QString& runId)
{
    runbase.OpenScenarioRuns(runId);
    if (!scenarioPage) {
        return;
    }
    const int mrunId = currentScenarioId();
    scenarioPage->LoadScenarioSources(mrunId);
    scenarioPage->currentMrunId = currentScenarioId();
}

} // namespace

int MainWindow::currentRow() const
{
    return Runbase->runCursor().row();
}

QSqlRecord MainWindow::currentRun() const
{
    return Runbase->currentRun();
}

// The run's buildings last: the building file is written from the posted tables.
bool MainWindow::postPendingEdits()
{
    // A simulation period is stored whole: one AERMOD cannot run goes back to the stored one.
    if (meteorologyPage) {
        meteorologyPage->settlePeriod();
    }
    return ::postPendingEdits({&Runbase->Stack(), &Runbase->Cotab()}) && postBuildingTables(*Runbase)
        && (!scenarioPage || scenarioPage->postScenarioSources())
        && (!buildingPage || buildingPage->saveEditedBuildings());
}

// The run list shows the cursor's run; selecting it there is no move of its own.
void MainWindow::showCurrentRunInList()
{
    const QSignalBlocker quiet(Runlist->selectionModel());
    const int row = currentRow();
    if (row < 0) {
        Runlist->clearSelection();
    } else {
        Runlist->selectRow(row);
        Runlist->scrollTo(Runbase->Cotab().index(row, 0));
    }
    Runlist->viewport()->update();
}

// Whoever moved the run cursor (run list, keyboard, navigator, opening a base, deleting or
// creating a run), the working state and the pages follow it here. The bound fields follow
// the cursor by themselves.
void MainWindow::followRunCursor()
{
    showCurrentRunInList();
    const QSqlRecord run = currentRun();
    if (run.isEmpty()) {
        showNoRun();
    } else if (run.value("RUNID").toString() == currentRunId) {
        return; // the run's row was read again
    } else if (!connected) {
        takeRun(*this, run); // an opening in progress brings its pages up to date itself
    } else {
        runChange(movingBy);
    }
}



// Opens the current run's sources; a failure is shown and the caller goes on.
void MainWindow::openRunSources(const QString& filter)
{
    if (!Runbase->OpenRunSources(currentRunId, filter) && !currentRunId.isEmpty()) {
        prompter().message(Runbase->lastError(), Prompter::Icon::Error);
    }
}

QWidget* MainWindow::sheetOf(QWidget* widget) const
{
    while (widget && widget->parentWidget() != pcControl) {
        widget = widget->parentWidget();
    }
    return widget;
}

// The building page posts on its own exit, which a menu or a question of its own does not
// make: Export to Plant Base asks before it posts.
void MainWindow::postOnLeavingPage(QWidget* old, QWidget* now)
{
    // A message box or another window taking the focus is no leaving of the page: the page
    // may be refusing a value that must not be stored while its message shows.
    QWidget* sheet = sheetOf(old);
    if (!sheet || !now || now->window() != this || sheet == sheetOf(now) || !Runbase->isOpen()) {
        return;
    }
    if (isShowingRefusedText(old)) {
        return;
    }
    if (sheet == tabMet && meteorologyPage) {
        meteorologyPage->settlePeriod();
    }
    if (sheet == tabControl || sheet == tabReceptor || sheet == tabMet || sheet == tabOut) {
        ::postPendingEdits({&Runbase->Cotab()});
    } else if (sheet == tabSource) {
        ::postPendingEdits({&Runbase->Stack()});
    } else if (sheet == tabScenario) {
        ::postPendingEdits({&Runbase->fdqMRuns()});
    }
}

// The run list and the navigator call these for a click that left the current run where it
// was; a move to another run reaches runChange through the cursor.
void MainWindow::RunlistCellClick()
{
    if (Runbase->runCursor().hasRow() && postPendingEdits()) {
        runChange(RunChangeSource::RunList);
    }
}

void MainWindow::navCotabClick()
{
    if (Runbase->runCursor().hasRow() && postPendingEdits()) {
        runChange(RunChangeSource::Navigator);
    }
}

void MainWindow::navigate(int row)
{
    TableCursor& cursor = Runbase->runCursor();
    const int before = cursor.row();
    movingBy = RunChangeSource::Navigator;
    const bool isThere = cursor.moveTo(row);
    movingBy = RunChangeSource::RunList;
    if (isThere && cursor.row() == before) {
        navCotabClick();
    }
}

// Everything after the posting of pending edits, for the cursor's current run.
void MainWindow::runChange(RunChangeSource source)
{
    const QSqlRecord run = currentRun();
    takeRun(*this, run);
    // The tree offers the scenarios of the run shown, however the run was reached.
    const bool isMultiRun = isMultiPollutant(run);
    setScenarioNode(isMultiRun);
    if (!isMultiRun && pcControl->currentWidget() == tabScenario) {
        pcControl->setCurrentWidget(tabStatus);
        if (runStatusPage) {
            runStatusPage->RefreshRunStatus();
        }
        selectNode(kManageRunNode);
    }
    LockRun(Runbase->IsMultiBaseRun());
    // The particulate answer holds for the run it was given for: clicking that run again
    // keeps it, so the question is not asked on every refresh.
    if (previousRunId != currentRunId) {
        particulateDecided = false;
    }
    // The Buildings page loads them as it is refreshed: one load, one message for a bad file.
    if (buildingPage && pcControl->currentWidget() != tabBuilding) {
        buildingPage->loadRunBuildings();
    }
    refreshActivePage(source);
}

void MainWindow::refreshActivePage(RunChangeSource source)
{
    const bool isRunList = source == RunChangeSource::RunList;
    QWidget* page = pcControl->currentWidget();
    // Control Specs follows the run cursor itself.
    if (page == tabSource) {
        showSources(isRunList);
    } else if (page == tabBuilding && (isRunList || connected)) {
        showBuildings();
    } else if (page == tabMet) {
        if (connected) {
            applyWindDefaults();
        }
        if (!isRunList) {
            QDir::current().mkdir("met");
        }
    } else if (page == tabOut) {
        showOutputTabs();
    } else if (page == tabStatus && runStatusPage && (connected || !isRunList)) {
        runStatusPage->RefreshRunStatus();
    } else if (page == tabScenario) {
        showScenarios(*Runbase, currentRunId);
    } else if (page == tabrun) {
        if (isRunList) {
            openRunSources({});
        }
        showRunFiles();
    }
}

bool MainWindow::ctRunSetupChange(QTreeWidgetItem* node)
{
    if (!node) {
        selectNodeQuietly(0);
        pcControl->setCurrentWidget(tabControl);
        node = ctRunSetup->topLevelItem(0);
    }
    if (!connected || currentRunId.isEmpty()) {
        // The run's pages have nothing to show; Check Data Status says why.
        if (node->text(0) == "Check Data Status" && runStatusPage) {
            runStatusPage->RefreshRunStatus();
            pcControl->setCurrentWidget(tabStatus);
        }
        return true;
    }
    if (!postPendingEdits()) {
        return false;
    }
    QDir::setCurrent(projectDir);
    const QString text = node->text(0);
    if (text == "Control Specs") {
        pcControl->setCurrentWidget(tabControl);
    } else if (text == "Sources") {
        if (currentRunId != previousRunId) {
            openRunSources(sourceFilter);
            previousRunId = currentRunId;
        }
        pcControl->setCurrentWidget(tabSource);
        showSources(true);
    } else if (text == "Buildings") {
        pcControl->setCurrentWidget(tabBuilding);
        openRunSources(kPointSourceFilter);
        if (buildingPage) {
            enableActivePage(buildingPage->JvPageControl1);
            buildingPage->LoadBuildingFile();
        }
    } else if (text == "Receptors") {
        pcControl->setCurrentWidget(tabReceptor);
        if (receptorPage) {
            enableActivePage(receptorPage->JvPageControl1);
        }
        QDir::current().mkdir("rec");
        QDir::current().mkdir("mrecs");
    } else if (text == "Meteorology") {
        applyWindDefaults();
        QDir::current().mkdir("met");
        QDir::current().mkdir("mruns");
        pcControl->setCurrentWidget(tabMet);
        if (meteorologyPage) {
            enableActivePage(meteorologyPage->JvPageControl1);
        }
    } else if (text == "Output Specs") {
        pcControl->setCurrentWidget(tabOut);
        showOutputTabs();
    } else if (text == "Check Data Status") {
        if (runStatusPage) {
            runStatusPage->RefreshRunStatus();
        }
        pcControl->setCurrentWidget(tabStatus);
    } else if (text == "Manage Run") {
        pcControl->setCurrentWidget(tabrun);
        showRunFiles();
    } else if (text == "Manage Scenarios") {
        pcControl->setCurrentWidget(tabScenario);
        if (scenarioPage) {
            enableActivePage(scenarioPage->JvPageControl1);
        }
        showScenarios(*Runbase, currentRunId);
    }
    return true;
}

void MainWindow::setScenarioNode(bool isMultiRun)
{
    QTreeWidgetItem* node = ctRunSetup->topLevelItem(kScenarioNode);
    node->setHidden(!isMultiRun);
    if (!isMultiRun) {
        node->setText(0, {});
        node->setIcon(0, {});
    } else if (node->text(0).isEmpty()) {
        node->setText(0, "Manage Scenarios");
        node->setIcon(0, nodeIcon(kScenarioNode));
    }
}

void MainWindow::showSources(bool withNavigator)
{
    if (!sourcePage) {
        return;
    }
    sourcePage->RefreshTypeCounts();
    sourcePage->SelectFirstSourceType();
    sourcePage->JvPageControl1->setCurrentWidget(sourcePage->srclist);
    sourcePage->JvPageControl1Change(this);
    if (withNavigator) {
        sourcePage->navStack->setVisible(true);
    }
    sourcePage->srclist->setVisible(true);
    // The tree or the run list keeps the focus while its arrows go from page to page or run to run.
    if (!ctRunSetup->hasFocus() && !Runlist->hasFocus()) {
        sourcePage->srclist->setFocus();
    }
}

void MainWindow::showBuildings()
{
    QDir::current().mkdir("bld");
    if (!buildingPage) {
        return;
    }
    // Tables that hold the run's buildings keep what the user typed: LoadBuildingFile reads
    // another run's file itself.
    if (!buildingPage->HasBuildingFile() && !buildingPage->holdsRunBuildings()) {
        buildingPage->ClearBuildingTables();
    }
    sourceFilter = kPointSourceFilter;
    openRunSources(sourceFilter);
    buildingPage->LoadBuildingFile();
    if (sourcePage) {
        sourcePage->RefreshTypeCounts();
    }
}

void MainWindow::applyWindDefaults()
{
    if (currentRow() >= 0) {
        ::applyWindDefaults(Runbase->Cotab(), currentRow());
    }
}

void MainWindow::showOutputTabs()
{
    if (!modelOutputPage) {
        return;
    }
    QTabWidget* pages = modelOutputPage->JvPageControl1;
    pages->setCurrentWidget(modelOutputPage->ap1);
    if (connected) {
        const QSqlRecord run = currentRun();
        pages->setTabVisible(pages->indexOf(modelOutputPage->ap3),
                             !IsEmptyOrNull(run.value("AVERTIME3").toString()));
        pages->setTabVisible(pages->indexOf(modelOutputPage->ap2),
                             !IsEmptyOrNull(run.value("AVERTIME2").toString()));
    }
    enableActivePage(pages);
}

// The page's memos follow the run cursor themselves.
void MainWindow::showRunFiles()
{
    if (!runPage) {
        return;
    }
    runPage->JvPanel1->setEnabled(true);
    runPage->pointListAtRunFolder();
}

void MainWindow::selectNodeQuietly(int node)
{
    const QSignalBlocker quiet(ctRunSetup);
    ctRunSetup->setCurrentItem(node >= 0 ? ctRunSetup->topLevelItem(node) : nullptr);
    if (node < 0) {
        ctRunSetup->clearSelection();
    }
}

void MainWindow::selectNode(int node)
{
    ctRunSetup->setCurrentItem(ctRunSetup->topLevelItem(node));
}
