// Every window of the program at its default size on a 1366 x 768 screen under a window
// manager: framed, it fits the screen and lies on it, and it can be made no smaller than its
// layout needs while fitting. Each window is made as its opener makes it, over a run base
// with a MULTI run, a plant and a source.

#include "desk.h"

#include "background/backgroundeditor.h"
#include "buildings/receptorpointeditor.h"
#include "common/sourcepicker.h"
#include "facility/plantbasemanager.h"
#include "facility/inventorylinkdialog.h"
#include "facility/facilitylocationdialog.h"
#include "facility/kmlimportdialog.h"
#include "facility/plantsourcepicker.h"
#include "facility/buildingplantpicker.h"
#include "facility/sourcemappingdialog.h"
#include "mainwindow/settingsdialog.h"
#include "mainwindow/aboutdialog.h"
#include "mainwindow/runbrowser.h"
#include "mainwindow/findrundialog.h"
#include "mainwindow/depositiondialog.h"
#include "mainwindow/newrundialog.h"
#include "mainwindow/runcontrolpage_core.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"
#include "met/aermetwindow.h"
#include "met/aermetauditdialog.h"
#include "met/consolewindow.h"
#include "met/onsitedefinitiondialog.h"
#include "met/onsiteformatdialog.h"
#include "met/aermetinputchooser.h"
#include "multichem/multichemicalrunsearch.h"
#include "multichem/newmultichemicalrundialog.h"
#include "multichem/multichemicalsourcepicker.h"
#include "multichem/multichemicalrundialog.h"
#include "plots/aerplotdialog.h"
#include "plots/plotwindow.h"
#include "projectdb/runbaseselectiondialog.h"
#include "projectdb/textfileviewer.h"
#include "projectdb/runbase.h"
#include "projectdb/databasemanagementdialog.h"
#include "projectdb/findreplacedialog.h"
#include "runbasefixture.h"
#include "runs/scenarioprogressdialog.h"
#include "runs/runpage.h"
#include "scenarios/scenariorunsearch.h"
#include "scenarios/analysisemissioneditor.h"
#include "scenarios/scenariosourcepicker.h"
#include "scenarios/newscenariodialog.h"
#include "scenarios/analysisdialog.h"
#include "scenarios/rankedmaximadialog.h"
#include "scenarios/linechartdialog.h"
#include "screen3/screen3receptoreditor.h"
#include "screen3/screen3window.h"
#include "screen3/screen3window_core.h"
#include "screen3/screen3sourcedialog.h"
#include "sources/newsourcedialog.h"
#include "sources/particlesizedialog.h"
#include "sources/sourcepage.h"
#include "sources/sourceselectiondialog.h"
#include "sources/emissionfactoreditor.h"
#include "sources/polygonvertexdialog.h"
#include "terrain/aermapfilepicker.h"
#include "terrain/aermapwindow.h"
#include "testenvironment.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct Window
{
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

class WindowWalk
{
public:
    WindowWalk()
    {
        const QString databaseDir = env.filePath("brv_Databases");
        QDir().mkpath(databaseDir);
        {
            std::unique_ptr<RunBase> base = makeRunBase(databaseDir, "site");
            addRun(*base, "    1", "MULTI");
            QSqlQuery query(base->database());
            for (const char* statement :
                 {"UPDATE cotab SET MODEL = 'A22112', PLANT = 'MILL', RUNFILE = 'runs\\site.inp', "
                  "BKGFLAG = 'SHRDOW7'",
                  "INSERT INTO plant.plant (ID, name, lat, long) VALUES ('MILL', 'Mill', 36.0, -84.0)",
                  "INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, NVERTS) "
                  "VALUES ('    1', 'STK1', 'AREAPOLY', 0, 0, 3)"}) {
                EXPECT_TRUE(query.exec(statement)) << statement;
            }
        }
        writeFixture(env.configDir() + "/Wendlock/Brevolan/Brevolan.INI", "[LASTUSED]\nDATABASE=site\n");
        window = createApplicationForms();
        window->FormActivate();
        window->ConnecttoDatabase1Click();
    }

    ~WindowWalk()
    {
        window.reset();
        QDir::setCurrent(oldDir);
    }

    RunBase& runbase() const { return *window->Runbase; }
    int sourceKey() const { return runbase().GetRunSrcId("    1", "STK1"); }

    TestEnvironment env;
    const QString oldDir = QDir::currentPath();
    std::unique_ptr<MainWindow> window;
    // What the openers hand the windows.
    NewRunChoice newRun;
    QString text1, text2, text3;
    bool flag = false;
    QStringList picked;
    std::optional<QStringList> handOver = QStringList{};
    ScreenValues screenValues;
};

void settle(QWidget& widget)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget)) << widget.windowTitle().toStdString();
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

} // namespace

TEST(WindowWalk, EveryWindowFitsA1366x768Screen)
{
    WindowWalk walk;
    ASSERT_TRUE(walk.window->connected) << walk.env.prompter().texts().join(" | ").toStdString();
    MainWindow* main = walk.window.get();
    RunBase& runbase = walk.runbase();
    const QString project = main->projectDir;
    QSqlTableModel mcRuns(nullptr, runbase.database());
    mcRuns.setTable("mcrun");
    mcRuns.select();
    QSqlTableModel scenarios(nullptr, runbase.database());
    scenarios.setTable("mrun");
    scenarios.select();
    ASSERT_TRUE(ensureDeposRow(runbase.database(), "    1").isEmpty());
    TextFileViewer viewer(QDir(project).filePath("runs/site.inp"), "AERMOD", main);
    const auto dialog = [](auto* made) { return std::unique_ptr<QWidget>(made); };
    const Window kWindows[] = {
        {"Settings", [&] { return dialog(new SettingsDialog(*main, main)); }},
        {"About", [&] { return dialog(new AboutDialog(main)); }},
        {"Run base selection", [&] { return dialog(new RunBaseSelectionDialog(runbase, *main, main)); }},
        {"Manage Databases",
         [&] { return dialog(new DatabaseManagementDialog(main->databaseDir, {}, main)); }},
        {"New run", [&] { return dialog(new NewRunDialog(runbase, walk.newRun, project, main)); }},
        {"Run search", [&] { return dialog(new FindRunDialog(runbase, "    1", walk.text1, main)); }},
        {"Runs listing",
         [&] { return dialog(new RunBrowser(runbase, "    1", walk.picked, walk.text1, main)); }},
        {"Deposition", [&] { return dialog(new DepositionDialog(runbase, "    1", main)); }},
        {"Background values", [&] { return dialog(new BackgroundEditor(runbase, *main, "SHRDOW7", main)); }},
        {"Text viewer",
         [&] { return dialog(new TextFileViewer(QDir(project).filePath("runs/site.inp"), "AERMOD", main)); }},
        {"Find and replace", [&] { return dialog(new FindReplaceDialog(viewer.fileconts, main)); }},
        {"Progress", [&] { return dialog(new ScenarioProgressDialog(main)); }},
        {"Facility location", [&] { return dialog(new FacilityLocationDialog(runbase, main)); }},
        {"Plant Data Base", [&] { return dialog(new PlantBaseManager(runbase, *main, main)); }},
        {"Import map", [&] { return dialog(new KmlImportDialog(runbase, *main, main)); }},
        {"Inventory source mapping", [&] { return dialog(new SourceMappingDialog(runbase, *main, main)); }},
        {"Inventory import", [&] { return dialog(new InventoryLinkDialog(main->eisDatabaseDir, main)); }},
        {"Plant selection", [&] { return dialog(new BuildingPlantPicker(runbase, main)); }},
        {"Plant Info", [&] { return dialog(new PlantSourcePicker(runbase, main)); }},
        {"New source", [&] { return dialog(new NewSourceDialog(walk.text1, walk.text2, walk.flag, main)); }},
        {"Particle data",
         [&] {
             return dialog(
                 new ParticleSizeDialog(runbase, walk.sourceKey(), sourcePage->sourceCursor(), main));
         }},
        {"Polygon vertices",
         [&] {
             return dialog(
                 new PolygonVertexDialog(runbase, walk.sourceKey(), sourcePage->sourceCursor(), main));
         }},
        {"Emission factors",
         [&] {
             return dialog(new EmissionFactorEditor(runbase, sourcePage->sourceCursor(), "MHRDOW7", main));
         }},
        {"Source selection", [&] { return dialog(new SourceSelectionDialog(runbase, walk.handOver, main)); }},
        {"Receptor points", [&] { return dialog(new ReceptorPointEditor(runbase, project, "MILL", main)); }},
        {"MC Run Manager",
         [&] { return dialog(new MultiChemicalRunDialog(runbase, *main, runPage->chemicalSlots(), main)); }},
        {"New MC run",
         [&] { return dialog(new NewMultiChemicalRunDialog(runbase.database(), "MILL", "    1", main)); }},
        {"MC runs listing", [&] { return dialog(new MultiChemicalRunSearch(mcRuns, main)); }},
        {"MC source",
         [&] { return dialog(new MultiChemicalSourcePicker({"STK1         : AREAPOLY"}, main)); }},
        {"New scenario",
         [&] {
             return dialog(new NewScenarioDialog(runbase, *main, walk.text1, walk.text2, walk.text3, main));
         }},
        {"Scenario listing", [&] { return dialog(new ScenarioRunSearch(scenarios, main)); }},
        {"Base run source",
         [&] { return dialog(new ScenarioSourcePicker({"STK1         : AREAPOLY"}, main)); }},
        {"Emission list", [&] { return dialog(new AnalysisEmissionEditor(project, main)); }},
        {"Scenario maxima", [&] { return dialog(new RankedMaximaDialog(project, "runs\\site.inp", main)); }},
        {"Analysis", [&] { return dialog(new AnalysisDialog(runbase, *main, main)); }},
        {"Line chart", [&] { return dialog(new LineChartDialog(QDir(project).filePath("sruns"), main)); }},
        {"AERMET", [&] { return dialog(new AermetWindow(main, *main)); }},
        {"AERMET audit", [&] { return dialog(new AermetAuditDialog(aermetWindow->job, project, main)); }},
        {"AERMET formats", [&] { return dialog(new OnsiteFormatDialog(aermetWindow->job, project, main)); }},
        {"AERMET data entry",
         [&] { return dialog(new OnsiteDefinitionDialog(aermetWindow->job, project, main)); }},
        {"AERMET run list", [&] { return dialog(new AermetInputChooser(aermetWindow->job, project, main)); }},
        {"Console", [&] { return dialog(new ConsoleWindow("Aersurface", "/bin/true", project, main)); }},
        {"AERMAP", [&] { return dialog(new AermapWindow(main, *main, runbase)); }},
        {"AERMAP files",
         [&] { return dialog(new AermapFilePicker(main, "DEM", project, runbase.currentRun())); }},
        {"SCREEN3", [&] { return dialog(new Screen3Window(*main, main)); }},
        {"SCREEN3 source", [&] { return dialog(new Screen3SourceDialog("POINT", walk.screenValues, main)); }},
        {"SCREEN3 receptors", [&] { return dialog(new Screen3ReceptorEditor(project, "screen.dst", main)); }},
        {"AERPLOT", [&] { return dialog(new AerplotDialog("\\runs", {}, *main, main)); }},
        {"Plot", [&] { return dialog(new PlotWindow(PlotPicture{}, main)); }},
    };
    const QRect screen = main->screen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768));
    // The windows' own complaints about the walk's bare fixture are not what it looks at.
    walk.env.prompter().onUnexpected = {};
    for (const Window& shown : kWindows) {
        SCOPED_TRACE(shown.name);
        std::unique_ptr<QWidget> made = shown.make();
        made->show();
        settle(*made);
        Desk::snapshot(QString("window-") + shown.name);
        const QRect frame = made->frameGeometry();
        EXPECT_LE(frame.width(), screen.width());
        EXPECT_LE(frame.height(), screen.height());
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height();
        EXPECT_LE(made->minimumSizeHint().height(), screen.height());
        EXPECT_LE(made->minimumSizeHint().width(), screen.width());
        made->close();
    }
}
