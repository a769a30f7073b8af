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
#include "common/modal.h"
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

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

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
        for (auto [model, table] : {std::pair{&mcRuns, "mcrun"}, std::pair{&scenarios, "mrun"}}) {
            *model = new QSqlTableModel(window.get(), runbase().database());
            (*model)->setTable(table);
            (*model)->select();
        }
        EXPECT_TRUE(ensureDeposRow(runbase().database(), "    1").isEmpty());
        viewer = std::make_unique<TextFileViewer>(QDir(window->projectDir).filePath("runs/site.inp"), "AERMOD",
                                                  window.get());
    }

    ~WindowWalk()
    {
        viewer.reset();
        window.reset();
        QDir::setCurrent(oldDir);
    }

    RunBase& runbase() const { return *window->Runbase; }
    int sourceKey() const { return runbase().GetRunSrcId("    1", "STK1"); }

    // Every window of the program, made as its opener makes it.
    std::vector<Window> windows()
    {
        MainWindow* main = window.get();
        const QString project = main->projectDir;
        const auto dialog = [](auto* made) { return std::unique_ptr<QWidget>(made); };
        return {
            {"Settings", [=, this] { return dialog(new SettingsDialog(*main, main)); }},
            {"About", [=, this] { return dialog(new AboutDialog(main)); }},
            {"Run base selection", [=, this] { return dialog(new RunBaseSelectionDialog(runbase(), *main, main)); }},
            {"Manage Databases",
             [=, this] { return dialog(new DatabaseManagementDialog(main->databaseDir, {}, main)); }},
            {"New run", [=, this] { return dialog(new NewRunDialog(runbase(), newRun, project, main)); }},
            {"Run search", [=, this] { return dialog(new FindRunDialog(runbase(), "    1", text1, main)); }},
            {"Runs listing",
             [=, this] { return dialog(new RunBrowser(runbase(), "    1", picked, text1, main)); }},
            {"Deposition", [=, this] { return dialog(new DepositionDialog(runbase(), "    1", main)); }},
            {"Background values", [=, this] { return dialog(new BackgroundEditor(runbase(), *main, "SHRDOW7", main)); }},
            {"Text viewer",
             [=, this] { return dialog(new TextFileViewer(QDir(project).filePath("runs/site.inp"), "AERMOD", main)); }},
            {"Find and replace", [=, this] { return dialog(new FindReplaceDialog(viewer->fileconts, main)); }},
            {"Progress", [=, this] { return dialog(new ScenarioProgressDialog(main)); }},
            {"Facility location", [=, this] { return dialog(new FacilityLocationDialog(runbase(), main)); }},
            {"Plant Data Base", [=, this] { return dialog(new PlantBaseManager(runbase(), *main, main)); }},
            {"Import map", [=, this] { return dialog(new KmlImportDialog(runbase(), *main, main)); }},
            {"Inventory source mapping", [=, this] { return dialog(new SourceMappingDialog(runbase(), *main, main)); }},
            {"Inventory import", [=, this] { return dialog(new InventoryLinkDialog(main->eisDatabaseDir, main)); }},
            {"Plant selection", [=, this] { return dialog(new BuildingPlantPicker(runbase(), main)); }},
            {"Plant Info", [=, this] { return dialog(new PlantSourcePicker(runbase(), main)); }},
            {"New source", [=, this] { return dialog(new NewSourceDialog(text1, text2, flag, main)); }},
            {"Particle data",
             [=, this] {
                 return dialog(
                     new ParticleSizeDialog(runbase(), sourceKey(), sourcePage->sourceCursor(), main));
             }},
            {"Polygon vertices",
             [=, this] {
                 return dialog(
                     new PolygonVertexDialog(runbase(), sourceKey(), sourcePage->sourceCursor(), main));
             }},
            {"Emission factors",
             [=, this] {
                 return dialog(new EmissionFactorEditor(runbase(), sourcePage->sourceCursor(), "MHRDOW7", main));
             }},
            {"Source selection", [=, this] { return dialog(new SourceSelectionDialog(runbase(), handOver, main)); }},
            {"Receptor points", [=, this] { return dialog(new ReceptorPointEditor(runbase(), project, "MILL", main)); }},
            {"MC Run Manager",
             [=, this] { return dialog(new MultiChemicalRunDialog(runbase(), *main, runPage->chemicalSlots(), main)); }},
            {"New MC run",
             [=, this] { return dialog(new NewMultiChemicalRunDialog(runbase().database(), "MILL", "    1", main)); }},
            {"MC runs listing", [=, this] { return dialog(new MultiChemicalRunSearch(*mcRuns, main)); }},
            {"MC source",
             [=, this] { return dialog(new MultiChemicalSourcePicker({"STK1         : AREAPOLY"}, main)); }},
            {"New scenario",
             [=, this] {
                 return dialog(new NewScenarioDialog(runbase(), *main, text1, text2, text3, main));
             }},
            {"Scenario listing", [=, this] { return dialog(new ScenarioRunSearch(*scenarios, main)); }},
            {"Base run source",
             [=, this] { return dialog(new ScenarioSourcePicker({"STK1         : AREAPOLY"}, main)); }},
            {"Emission list", [=, this] { return dialog(new AnalysisEmissionEditor(project, main)); }},
            {"Scenario maxima", [=, this] { return dialog(new RankedMaximaDialog(project, "runs\\site.inp", main)); }},
            {"Analysis", [=, this] { return dialog(new AnalysisDialog(runbase(), *main, main)); }},
            {"Line chart", [=, this] { return dialog(new LineChartDialog(QDir(project).filePath("sruns"), main)); }},
            {"AERMET", [=, this] { return dialog(new AermetWindow(main, *main)); }},
            {"AERMET audit", [=, this] { return dialog(new AermetAuditDialog(aermetWindow->job, project, main)); }},
            {"AERMET formats", [=, this] { return dialog(new OnsiteFormatDialog(aermetWindow->job, project, main)); }},
            {"AERMET data entry",
             [=, this] { return dialog(new OnsiteDefinitionDialog(aermetWindow->job, project, main)); }},
            {"AERMET run list", [=, this] { return dialog(new AermetInputChooser(aermetWindow->job, project, main)); }},
            {"Console", [=, this] { return dialog(new ConsoleWindow("Aersurface", "/bin/true", project, main)); }},
            {"AERMAP", [=, this] { return dialog(new AermapWindow(main, *main, runbase())); }},
            {"AERMAP files",
             [=, this] { return dialog(new AermapFilePicker(main, "DEM", project, runbase().currentRun())); }},
            {"SCREEN3", [=, this] { return dialog(new Screen3Window(*main, main)); }},
            {"SCREEN3 source", [=, this] { return dialog(new Screen3SourceDialog("POINT", screenValues, main)); }},
            {"SCREEN3 receptors", [=, this] { return dialog(new Screen3ReceptorEditor(project, "screen.dst", main)); }},
            {"AERPLOT", [=, this] { return dialog(new AerplotDialog("\\runs", {}, *main, main)); }},
            {"Plot", [=, this] { return dialog(new PlotWindow(PlotPicture{}, main)); }},
        };
    }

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
    QSqlTableModel* mcRuns = nullptr;
    QSqlTableModel* scenarios = nullptr;
    std::unique_ptr<TextFileViewer> viewer;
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
    const QRect screen = main->screen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768));
    // The windows' own complaints about the walk's bare fixture are not what it looks at.
    walk.env.prompter().onUnexpected = {};
    for (const Window& shown : walk.windows()) {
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

namespace {

// The files under folder, each with its size and time, but the run bases and the settings:
// Enter may hand a field's text to the run base as leaving it does.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (!file.filePath().contains(".s3db") && !file.filePath().contains("/.config/")) {
            files << file.filePath() + " " + QString::number(file.size()) + " "
                    + file.lastModified().toString(Qt::ISODateWithMs);
        }
    }
    files.sort();
    return files;
}

bool isField(QWidget* widget)
{
    if (qobject_cast<QHeaderView*>(widget) || qobject_cast<QPlainTextEdit*>(widget)
        || qobject_cast<QTextEdit*>(widget)) {
        return false; // Enter is a new line there
    }
    return qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)
        || qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
        || qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
}

// Shows the page or tab that holds widget.
void bringIntoView(QWidget* widget, QWidget* window)
{
    for (QWidget* page = widget; page && page != window; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (!stack) {
            continue;
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            tabs->setCurrentWidget(page);
        } else {
            stack->setCurrentWidget(page);
        }
    }
}

} // namespace

// Enter in any field of any window, a grid cell among them, starts none of its commands (an
// export, a save, a run: nothing is written, no window opens) and closes nothing; only a plain
// input dialog answers Enter with the default it chose (OK, Search, Select), and even there no
// file is written.
TEST(WindowEnter, EnterInAnyFieldOfAWindowStartsNoCommand)
{
    WindowWalk walk;
    ASSERT_TRUE(walk.window->connected) << walk.env.prompter().texts().join(" | ").toStdString();
    walk.env.prompter().onUnexpected = {};
    for (const Window& made : walk.windows()) {
        SCOPED_TRACE(made.name);
        std::unique_ptr<QWidget> window = made.make();
        auto* dialog = qobject_cast<QDialog*>(window.get());
        if (!dialog) {
            continue; // a main window: Enter clicks no button there
        }
        const QStringList filesBefore = filesUnder(walk.env.path());
        walk.env.prompter().clear();
        QStringList opened;
        int depth = 0;
        installModalHandler([&](QDialog& shown) {
            if (depth > 0) {
                opened << shown.windowTitle();
                return int(QDialog::Rejected);
            }
            ++depth;
            shown.show();
            settle(shown);
            const QList<QPushButton*> buttons = shown.findChildren<QPushButton*>();
            const bool hasDefault =
                std::any_of(buttons.begin(), buttons.end(), [](QPushButton* b) { return b->isDefault(); });
            for (QWidget* field : shown.findChildren<QWidget*>()) {
                if (!shown.isVisible()) {
                    break;
                }
                if (!isField(field)) {
                    continue;
                }
                bringIntoView(field, &shown);
                if (!field->isVisible() || !field->isEnabled()) {
                    continue;
                }
                field->setFocus();
                QTest::keyClick(field, Qt::Key_Return);
                EXPECT_TRUE(hasDefault || shown.isVisible())
                    << "Enter in " << field->metaObject()->className() << " "
                    << field->objectName().toStdString() << " closed the window";
            }
            --depth;
            shown.hide();
            return shown.result();
        });
        showModal(*dialog);
        installModalHandler({});
        EXPECT_EQ(opened, QStringList());
        EXPECT_EQ(filesUnder(walk.env.path()), filesBefore);
    }
}
