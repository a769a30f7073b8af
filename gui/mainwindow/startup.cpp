/*
 * Creates the main window, then its pages and separate windows, and returns the pointer that owns
 * the main window. Each form is kept in a long-lived pointer as it is made, and embedPage puts the
 * pages into their tabs. All of them take the main window as owner, so the returned pointer must
 * be kept as long as they are used.
 */
#include "startup.h"

#include "startpage.h"
#include "mainwindow.h"
#include "runcontrolpage.h"
#include "modeloutputpage.h"
#include "splashwindow.h"
#include "runstatuspage.h"

#include "buildings/buildingpage.h"
#include "buildings/receptorpage.h"
#include "facility/plantbasemanager.h"
#include "met/aermetwindow.h"
#include "met/meteorologypage.h"
#include "projectdb/runbase.h"
#include "runs/runpage.h"
#include "scenarios/scenariopage.h"
#include "sources/sourcepage.h"
#include "terrain/aermapwindow.h"

#include <QCheckBox>
#include <QSqlTableModel>
#include <QTableView>

std::unique_ptr<MainWindow> createApplicationForms()
{
    auto window = std::make_unique<MainWindow>();
    MainWindow* owner = window.get();
    owner->show();
    window->embedPage(owner->Intro, startPage = new StartPage(owner));
    // Set before toggled is connected, so that showing the stored choice does not call
    // setOpenLastRunBase.
    startPage->cbOpenLast->setChecked(owner->openLastRunBase);
    QObject::connect(startPage->cbOpenLast, &QCheckBox::toggled, owner, &MainWindow::setOpenLastRunBase);
    // The splash screen shows itself in its constructor, so it is up while the remaining forms are
    // made.
    splashWindow = new SplashWindow(owner);
    owner->embedPage(owner->tabControl, runControlPage = new RunControlPage(owner));
    owner->embedPage(owner->tabSource, sourcePage = new SourcePage(owner));
    owner->embedPage(owner->tabBuilding, buildingPage = new BuildingPage(owner));
    owner->embedPage(owner->tabReceptor, receptorPage = new ReceptorPage(owner));
    owner->embedPage(owner->tabMet, meteorologyPage = new MeteorologyPage(owner));
    owner->embedPage(owner->tabOut, modelOutputPage = new ModelOutputPage(owner));
    owner->embedPage(owner->tabStatus, runStatusPage = new RunStatusPage(owner));
    owner->embedPage(owner->tabScenario, scenarioPage = new ScenarioPage(*owner->Runbase, *owner, owner));
    auto* page = new RunPage(*owner, owner);
    owner->embedPage(owner->tabrun, runPage = page);
    // The callable holds the plain page pointer, so it must not be called once the page is gone.
    owner->finalizeAermodRun = [page] { page->FinalizeRun(); };
    aermetWindow = new AermetWindow(owner, *owner);
    aermapWindow = new AermapWindow(owner, *owner, *owner->Runbase);
    plantBaseManager = new PlantBaseManager(*owner->Runbase, *owner, owner);
    return window;
}
