// Every window of the program at its default size on a 1366 x 768 screen under a window
// manager: framed, it fits the screen and lies on it, and it can be made no smaller than its
// layout needs while fitting. Each window is made as its opener makes it, over a run base
// with a MULTI run, a plant and a source.

#include "desk.h"

#include "background/timebkg.h"
#include "buildings/recfrm.h"
#include "common/sourcepicker.h"
#include "facility/Plant.h"
#include "facility/eneisfield.h"
#include "facility/enplant.h"
#include "facility/geoform.h"
#include "facility/plantbrowse.h"
#include "facility/plantsel.h"
#include "facility/srcmap.h"
#include "mainwindow/Settings.h"
#include "mainwindow/about.h"
#include "mainwindow/crbrowse.h"
#include "mainwindow/crsearch.h"
#include "mainwindow/deposit.h"
#include "mainwindow/enfield.h"
#include "mainwindow/modcnt_core.h"
#include "mainwindow/mod.h"
#include "mainwindow/startup.h"
#include "met/aermet.h"
#include "met/auditfrm.h"
#include "met/consolewindow.h"
#include "met/dataentform.h"
#include "met/formatfrm.h"
#include "met/runlist.h"
#include "multichem/cmcrsearch.h"
#include "multichem/enmcrun.h"
#include "multichem/enmcsrc.h"
#include "multichem/frmmc.h"
#include "plots/aerplot_dialog.h"
#include "plots/plotwindow.h"
#include "projectdb/DatabaseLogin.h"
#include "projectdb/FileDisp.h"
#include "projectdb/cobase.h"
#include "projectdb/dbmanage.h"
#include "projectdb/findreplacedialog.h"
#include "runbasefixture.h"
#include "runs/Progress.h"
#include "runs/aersubmit.h"
#include "scenarios/cmrsearch.h"
#include "scenarios/emlist.h"
#include "scenarios/enbasesrc.h"
#include "scenarios/enmrun.h"
#include "scenarios/frmanalysis.h"
#include "scenarios/maxdisp.h"
#include "scenarios/plot.h"
#include "screen3/scdataent.h"
#include "screen3/screen.h"
#include "screen3/screen_core.h"
#include "screen3/screendet.h"
#include "sources/ensrcfield.h"
#include "sources/partdet.h"
#include "sources/sources.h"
#include "sources/srcsel.h"
#include "sources/timesrc.h"
#include "sources/vrtxfrm.h"
#include "terrain/Filesel.h"
#include "terrain/aermap.h"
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
            std::unique_ptr<TRunbase> base = makeRunBase(databaseDir, "site");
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

    TRunbase& runbase() const { return *window->Runbase; }
    int sourceKey() const { return runbase().GetRunSrcId("    1", "STK1"); }

    TestEnvironment env;
    const QString oldDir = QDir::currentPath();
    std::unique_ptr<Tmain> window;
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
    Tmain* main = walk.window.get();
    TRunbase& runbase = walk.runbase();
    const QString project = main->projectDir;
    QSqlTableModel mcRuns(nullptr, runbase.database());
    mcRuns.setTable("mcrun");
    mcRuns.select();
    QSqlTableModel scenarios(nullptr, runbase.database());
    scenarios.setTable("mrun");
    scenarios.select();
    ASSERT_TRUE(ensureDeposRow(runbase.database(), "    1").isEmpty());
    TFdisp viewer(QDir(project).filePath("runs/site.inp"), "AERMOD", main);
    const auto dialog = [](auto* made) { return std::unique_ptr<QWidget>(made); };
    const Window kWindows[] = {
        {"Settings", [&] { return dialog(new TSetfrm(*main, main)); }},
        {"About", [&] { return dialog(new Taboutfrm(main)); }},
        {"Run base selection", [&] { return dialog(new TDatabaseLoginForm(runbase, *main, main)); }},
        {"Manage Databases", [&] { return dialog(new TDBManagefrm(main->databaseDir, {}, main)); }},
        {"New run", [&] { return dialog(new TEnfieldform(runbase, walk.newRun, project, main)); }},
        {"Run search", [&] { return dialog(new TSearch(runbase, "    1", walk.text1, main)); }},
        {"Runs listing", [&] { return dialog(new TBrowser(runbase, "    1", walk.picked, walk.text1, main)); }},
        {"Deposition", [&] { return dialog(new Tdepositfrm(runbase, "    1", main)); }},
        {"Background values", [&] { return dialog(new TTbkgform(runbase, *main, "SHRDOW7", main)); }},
        {"Text viewer", [&] { return dialog(new TFdisp(QDir(project).filePath("runs/site.inp"), "AERMOD", main)); }},
        {"Find and replace", [&] { return dialog(new FindReplaceDialog(viewer.fileconts, main)); }},
        {"Progress", [&] { return dialog(new TProgressForm(main)); }},
        {"Facility location", [&] { return dialog(new TEnplantform(runbase, main)); }},
        {"Plant Data Base", [&] { return dialog(new TPlantfrm(runbase, *main, main)); }},
        {"Import map", [&] { return dialog(new Tgeoproc(runbase, *main, main)); }},
        {"Inventory source mapping", [&] { return dialog(new Tsourcemap(runbase, *main, main)); }},
        {"Inventory import", [&] { return dialog(new Teneis(main->eisDatabaseDir, main)); }},
        {"Plant selection", [&] { return dialog(new TPSel(runbase, main)); }},
        {"Plant Info", [&] { return dialog(new TPBrowser(runbase, main)); }},
        {"New source", [&] { return dialog(new Tensrc(walk.text1, walk.text2, walk.flag, main)); }},
        {"Particle data",
         [&] { return dialog(new Tpartdetform(runbase, walk.sourceKey(), frmsource->sourceCursor(), main)); }},
        {"Polygon vertices",
         [&] { return dialog(new Tvrtfrm(runbase, walk.sourceKey(), frmsource->sourceCursor(), main)); }},
        {"Emission factors",
         [&] { return dialog(new TTvarform(runbase, frmsource->sourceCursor(), "MHRDOW7", main)); }},
        {"Source selection", [&] { return dialog(new Tsourcesel(runbase, walk.handOver, main)); }},
        {"Receptor points", [&] { return dialog(new Trecfrm(runbase, project, "MILL", main)); }},
        {"MC Run Manager",
         [&] { return dialog(new Tmcrun(runbase, *main, aersubmit->chemicalSlots(), main)); }},
        {"New MC run", [&] { return dialog(new TEnmcrunform(runbase.database(), "MILL", "    1", main)); }},
        {"MC runs listing", [&] { return dialog(new TMCSearch(mcRuns, main)); }},
        {"MC source", [&] { return dialog(new Tenmcsrc({"STK1         : AREAPOLY"}, main)); }},
        {"New scenario",
         [&] { return dialog(new TEnmrunform(runbase, *main, walk.text1, walk.text2, walk.text3, main)); }},
        {"Scenario listing", [&] { return dialog(new TMSearch(scenarios, main)); }},
        {"Base run source", [&] { return dialog(new Tenbasesrc({"STK1         : AREAPOLY"}, main)); }},
        {"Emission list", [&] { return dialog(new Temlist(project, main)); }},
        {"Scenario maxima", [&] { return dialog(new Tfrmmax(project, "runs\\site.inp", main)); }},
        {"Analysis", [&] { return dialog(new Tfrmanalyze(runbase, *main, main)); }},
        {"Line chart", [&] { return dialog(new TPlot(QDir(project).filePath("sruns"), main)); }},
        {"AERMET", [&] { return dialog(new Tmetproc(main, *main)); }},
        {"AERMET audit", [&] { return dialog(new Tauditfrm(metproc->job, project, main)); }},
        {"AERMET formats", [&] { return dialog(new Tformatfrm(metproc->job, project, main)); }},
        {"AERMET data entry", [&] { return dialog(new TDataentform(metproc->job, project, main)); }},
        {"AERMET run list", [&] { return dialog(new Trunlist(metproc->job, project, main)); }},
        {"Console", [&] { return dialog(new ConsoleWindow("Aersurface", "/bin/true", project, main)); }},
        {"AERMAP", [&] { return dialog(new Tmapproc(main, *main, runbase)); }},
        {"AERMAP files", [&] { return dialog(new Tfilesel(main, "DEM", project, runbase.currentRun())); }},
        {"SCREEN3", [&] { return dialog(new TScreenmod(*main, main)); }},
        {"SCREEN3 source", [&] { return dialog(new Tscreendetfrm("POINT", walk.screenValues, main)); }},
        {"SCREEN3 receptors", [&] { return dialog(new TSCDataentform(project, "screen.dst", main)); }},
        {"AERPLOT", [&] { return dialog(new Tfrmaerplot("\\runs", {}, *main, main)); }},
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
