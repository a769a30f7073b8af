/*
 * Lists windows of the program by name, each with a WindowEdits value and a function that finds or
 * creates the window. Some entries have a second function, which goes through a click handler of
 * the program instead. The functions take a WindowOpening, which carries the main window, values
 * handed to the dialogs, and models and windows made on first use. Pages come back as start-up
 * made them; dialogs are made anew on each call, owned by the main window or the AERMET window.
 * The long-lived pages and the run base must therefore exist before entries that use them are
 * opened.
 */
#include "windowcatalog.h"

#include "aboutdialog.h"
#include "background/backgroundeditor.h"
#include "buildings/buildingpage.h"
#include "buildings/receptorpage.h"
#include "buildings/receptorpointeditor.h"
#include "depositiondialog.h"
#include "facility/buildingplantpicker.h"
#include "facility/facilitylocationdialog.h"
#include "facility/inventorylinkdialog.h"
#include "facility/kmlimportdialog.h"
#include "facility/plantbasemanager.h"
#include "facility/plantsourcepicker.h"
#include "facility/sourcemappingdialog.h"
#include "findrundialog.h"
#include "mainwindow.h"
#include "met/aermetauditdialog.h"
#include "met/aermetinputchooser.h"
#include "met/aermetonsitepage.h"
#include "met/aermetsurfacepage.h"
#include "met/aermetwindow.h"
#include "met/consolewindow.h"
#include "met/meteorologypage.h"
#include "met/onsitedefinitiondialog.h"
#include "met/onsiteformatdialog.h"
#include "modeloutputpage.h"
#include "multichem/multichemicalrundialog.h"
#include "multichem/multichemicalrunsearch.h"
#include "multichem/multichemicalsourcepicker.h"
#include "multichem/newmultichemicalrundialog.h"
#include "plots/aerplotdialog.h"
#include "plots/plotwindow.h"
#include "projectdb/databasemanagementdialog.h"
#include "projectdb/findreplacedialog.h"
#include "projectdb/runbase.h"
#include "projectdb/runbaseselectiondialog.h"
#include "projectdb/tablecursor.h"
#include "projectdb/textfileviewer.h"
#include "runbrowser.h"
#include "runcontrolpage.h"
#include "runcontrolpage_core.h"
#include "runs/runpage.h"
#include "runs/scenarioprogressdialog.h"
#include "runstatuspage.h"
#include "scenarios/analysisdialog.h"
#include "scenarios/analysisemissioneditor.h"
#include "scenarios/linechartdialog.h"
#include "scenarios/newscenariodialog.h"
#include "scenarios/rankedmaximadialog.h"
#include "scenarios/scenariopage.h"
#include "scenarios/scenariorunsearch.h"
#include "scenarios/scenariosourcepicker.h"
#include "screen3/screen3receptoreditor.h"
#include "screen3/screen3sourcedialog.h"
#include "screen3/screen3window.h"
#include "settingsdialog.h"
#include "sources/emissionfactoreditor.h"
#include "sources/newsourcedialog.h"
#include "sources/particlesizedialog.h"
#include "sources/polygonvertexdialog.h"
#include "sources/sourcepage.h"
#include "sources/sourcepage_core.h"
#include "sources/sourceselectiondialog.h"
#include "splashwindow.h"
#include "startpage.h"
#include "terrain/aermapfilepicker.h"
#include "terrain/aermapwindow.h"

#include <QDir>
#include <QSqlTableModel>
#include <QStackedWidget>
#include <QTreeWidget>

// In main(main) the first name is the member and the second the parameter that hides it. A
// MainWindow cannot be copied, so the opening works on the caller's window, which must outlive it.
WindowOpening::WindowOpening(MainWindow& main)
    : main(main)
{
}

// Defined here, after the includes, because destroying the viewer and the AERMET window needs
// their full types, which a forward declaration would not give.
WindowOpening::~WindowOpening() = default;

QSqlTableModel& WindowOpening::chemicalRuns()
{
    // The table is read once, on the first call. Later calls return the same model, so rows added
    // to mcrun since then appear only after another select().
    if (!mcRuns) {
        // The main window is the model's parent and deletes it, so the model can outlive this
        // opening.
        mcRuns = new QSqlTableModel(&main, main.Runbase->database());
        mcRuns->setTable("mcrun");
        mcRuns->select();
    }
    return *mcRuns;
}

QSqlTableModel& WindowOpening::scenarios()
{
    // Works as chemicalRuns() does, but over mrun, where the scenario runs are read from; the two
    // models are independent of each other.
    if (!scenarioRuns) {
        scenarioRuns = new QSqlTableModel(&main, main.Runbase->database());
        scenarioRuns->setTable("mrun");
        scenarioRuns->select();
    }
    return *scenarioRuns;
}

TextFileViewer& WindowOpening::inputViewer()
{
    if (!viewer) {
        // The path is worked out on the first call only, so a later change of projectDir or
        // Frunfile does not reach a viewer already made. The viewer is held by this opening and is
        // also a child of the main window, so the opening must be destroyed first: the parent
        // would otherwise delete the viewer and the opening delete it again.
        viewer = std::make_unique<TextFileViewer>(QDir(main.projectDir).filePath(main.Frunfile), "AERMOD", &main);
    }
    return *viewer;
}

AermetWindow& WindowOpening::aermet()
{
    // The name means this class's own member, which hides the long-lived pointer that start-up
    // fills. The dialogs opened through aermet() thus work on the job of a separate AERMET window,
    // not on that of the one the user opens. As with the viewer, the opening must go before the
    // main window.
    if (!aermetWindow) {
        aermetWindow = std::make_unique<AermetWindow>(&main, main);
    }
    return *aermetWindow;
}

int WindowOpening::sourceKey() const
{
    // Gives 0 when there is no Sources page, and also when RUNSRCID is empty or not a number,
    // because toInt() then returns 0.
    return sourcePage ? sourcePage->sourceCursor().value("RUNSRCID").toInt() : 0;
}

namespace {

using Edits = WindowEdits;

// A page of the main window, shown as its node in the run-setup tree shows it.
std::function<QWidget*(WindowOpening&)> page(const QString& node, std::function<QWidget*()> widget)
{
    // Node and getter are captured by copy, since the returned function outlives this call. The
    // getter runs only when the entry is opened, so it reads the page pointer as it is then; the
    // catalog can be built before the pages exist.
    return [node, widget](WindowOpening& opening) -> QWidget* {
        QTreeWidget* tree = opening.main.ctRunSetup;
        // Only top-level nodes are compared, by the exact text of their first column. Without a
        // match the tree keeps its current node and the page is still returned, so the names in
        // the catalog must follow the tree's labels. If two nodes had the same text, the last one
        // would end up current.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == node) {
                tree->setCurrentItem(tree->topLevelItem(i));
            }
        }
        // Fetched after the node is selected, so anything the selection sets off has been done by
        // the time the caller gets the page.
        return widget();
    };
}

// The source the run's Sources page shows, as the dialogs of a source are opened for it.
TableCursor& shownSource()
{
    // Unlike sourceKey(), this needs the Sources page to exist. The reference is to the page's own
    // cursor, so a dialog given it sees the row the page is on.
    return sourcePage->sourceCursor();
}

// The fixed list that both source pickers are given in place of the sources of a run: a single
// entry, an id and a type with a colon between them.
const QStringList kPickedSource = {"STK1         : POINT"};

} // namespace

const std::vector<WindowEntry>& windowCatalog()
{
    // Built once, on the first call, and kept until the program ends, so references to it and its
    // entries stay valid. Building it opens no window, as it only stores functions.
    static const std::vector<WindowEntry> kWindows = {
        // The main window and its pages.
        {"MainWindow", Edits::Page, [](WindowOpening& o) -> QWidget* { return &o.main; }},
        {"StartPage", Edits::Page,
         [](WindowOpening& o) -> QWidget* {
             // The start page has no node to select through page(): it lies in the Intro tab of
             // pcControl, so that tab is made current directly.
             o.main.pcControl->setCurrentWidget(o.main.Intro);
             return startPage.data();
         }},
        {"RunControlPage", Edits::Page, page("Control Specs", [] { return runControlPage.data(); })},
        {"SourcePage", Edits::Page, page("Sources", [] { return sourcePage.data(); })},
        {"BuildingPage", Edits::Page, page("Buildings", [] { return buildingPage.data(); })},
        {"ReceptorPage", Edits::Page, page("Receptors", [] { return receptorPage.data(); })},
        {"MeteorologyPage", Edits::Page, page("Meteorology", [] { return meteorologyPage.data(); })},
        {"ModelOutputPage", Edits::Page, page("Output Specs", [] { return modelOutputPage.data(); })},
        {"RunStatusPage", Edits::Page, page("Check Data Status", [] { return runStatusPage.data(); })},
        {"RunPage", Edits::Page, page("Manage Run", [] { return runPage.data(); })},
        {"ScenarioPage", Edits::Page, page("Manage Scenarios", [] { return scenarioPage.data(); })},
        {"SplashWindow", Edits::Nothing, [](WindowOpening& o) -> QWidget* { return new SplashWindow(&o.main); }},

        // The main window's dialogs.
        {"SettingsDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new SettingsDialog(o.main, &o.main); },
         [](WindowOpening& o) { o.main.Settings1Click(); }},
        {"AboutDialog", Edits::Nothing, [](WindowOpening& o) -> QWidget* { return new AboutDialog(&o.main); }},
        {"RunBaseSelectionDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new RunBaseSelectionDialog(*o.main.Runbase, o.main, &o.main); }},
        {"DatabaseManagementDialog", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new DatabaseManagementDialog(o.main.databaseDir, {}, &o.main); }},
        {"NewRunDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* {
             // newRun is a member of the opening and not a local variable, because the dialog
             // lives on after this function returns and a reference to a local would then dangle.
             // The same holds for the text, flag and picked members handed over further down.
             return new NewRunDialog(*o.main.Runbase, o.newRun, o.main.projectDir, &o.main);
         },
         [](WindowOpening& o) { o.main.NewClick(); }},
        {"FindRunDialog", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* {
             // text1 is shared with the run browser, the new source dialog and the new scenario
             // dialog. When several of these are opened through one WindowOpening, a later one is
             // given whatever the member holds by then.
             return new FindRunDialog(*o.main.Runbase, o.main.currentRunId, o.text1, &o.main);
         }},
        {"RunBrowser", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* {
             return new RunBrowser(*o.main.Runbase, o.main.currentRunId, o.picked, o.text1, &o.main);
         }},
        {"DepositionDialog", Edits::StoredRows,
         [](WindowOpening& o) -> QWidget* {
             // Its opener gives the run its row of parameters first.
             ensureDeposRow(o.main.Runbase->database(), o.main.currentRunId);
             return new DepositionDialog(*o.main.Runbase, o.main.currentRunId, &o.main);
         }},
        {"TextFileViewer", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* {
             // A new viewer on each call, with the path as it is now. inputViewer() is left to
             // FindReplaceDialog, which needs a viewer that stays alive, because it is given that
             // viewer's text field.
             return new TextFileViewer(QDir(o.main.projectDir).filePath(o.main.Frunfile), "AERMOD", &o.main);
         }},
        {"FindReplaceDialog", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new FindReplaceDialog(o.inputViewer().fileconts, &o.main); }},
        {"ScenarioProgressDialog", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new ScenarioProgressDialog(&o.main); }},

        // Facility data.
        {"BackgroundEditor", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* {
             return new BackgroundEditor(*o.main.Runbase, o.main, "SHRDOW7", &o.main);
         },
         [](WindowOpening&) { runControlPage->bbackgroundClick(); }},
        {"FacilityLocationDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new FacilityLocationDialog(*o.main.Runbase, &o.main); }},
        {"PlantBaseManager", Edits::StoredRows,
         [](WindowOpening& o) -> QWidget* { return new PlantBaseManager(*o.main.Runbase, o.main, &o.main); }},
        {"KmlImportDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new KmlImportDialog(*o.main.Runbase, o.main, &o.main); },
         [](WindowOpening& o) { o.main.ImportMap1Click(); }},
        {"SourceMappingDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new SourceMappingDialog(*o.main.Runbase, o.main, &o.main); }},
        {"InventoryLinkDialog", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new InventoryLinkDialog(o.main.eisDatabaseDir, &o.main); }},
        {"BuildingPlantPicker", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new BuildingPlantPicker(*o.main.Runbase, &o.main); }},
        {"PlantSourcePicker", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new PlantSourcePicker(*o.main.Runbase, &o.main); }},

        // Sources.
        {"NewSourceDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* {
             // Database and run id are captured by copy, as the dialog can call the test after
             // this function has returned. The copied QSqlDatabase still refers to the same
             // connection. The run is fixed at the one current on opening, so ids are looked up in
             // that run even if the main window moves to another.
             const auto isTaken = [db = o.main.Runbase->database(),
                                   run = o.main.currentRunId](const QString& id) { return hasSource(db, run, id); };
             return new NewSourceDialog(o.main.currentRunId, isTaken, o.text1, o.text2, o.flag, &o.main);
         },
         [](WindowOpening&) { sourcePage->maddClick(); }},
        {"ParticleSizeDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* {
             // Key and cursor come from the same Sources page and so describe the same row: with
             // RUNSRCID 12 on the current row, the dialog is given 12 and the cursor standing on
             // it. The key is a plain number read now and does not follow if the cursor moves
             // later.
             return new ParticleSizeDialog(*o.main.Runbase, o.sourceKey(), shownSource(), &o.main);
         },
         [](WindowOpening&) { sourcePage->btRemovalParametersClick(); }},
        {"PolygonVertexDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* {
             auto* vertices = new PolygonVertexDialog(*o.main.Runbase, o.sourceKey(), shownSource(), &o.main);
             // The count is no constructor argument, so it has to be set before the dialog is
             // handed out. An NVERTS of 6 gives 6; an empty or non-numeric one gives 0.
             vertices->vertexCount = shownSource().value("NVERTS").toInt(); // as its opener gives it
             return vertices;
         },
         [](WindowOpening&) { sourcePage->bbvertsClick(); }},
        {"EmissionFactorEditor", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* {
             return new EmissionFactorEditor(*o.main.Runbase, shownSource(), "MHRDOW7", &o.main);
         },
         [](WindowOpening&) { sourcePage->bbtimevarClick(); }},
        {"SourceSelectionDialog", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new SourceSelectionDialog(*o.main.Runbase, o.handOver, &o.main); }},

        // Receptors.
        {"ReceptorPointEditor", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* {
             return new ReceptorPointEditor(*o.main.Runbase, o.main.projectDir, o.main.currentPlantId, &o.main);
         }},

        // Multi-chemical series.
        {"MultiChemicalRunDialog", Edits::StoredRows,
         [](WindowOpening& o) -> QWidget* {
             // The slots are asked of the run page and not made here, so the run page must exist
             // before this entry is opened.
             return new MultiChemicalRunDialog(*o.main.Runbase, o.main, runPage->chemicalSlots(), &o.main);
         }},
        {"NewMultiChemicalRunDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* {
             return new NewMultiChemicalRunDialog(o.main.Runbase->database(), o.main.currentPlantId,
                                                  o.main.currentRunId, &o.main);
         },
         [](WindowOpening& o) {
             // NewRunClick belongs to the series dialog, so one is made just to call it; it is
             // never shown here. As a local variable it is destroyed when this function ends,
             // together with any child windows it still has.
             MultiChemicalRunDialog manager(*o.main.Runbase, o.main, runPage->chemicalSlots(), &o.main);
             manager.NewRunClick();
         }},
        {"MultiChemicalRunSearch", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new MultiChemicalRunSearch(o.chemicalRuns(), &o.main); }},
        {"MultiChemicalSourcePicker", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new MultiChemicalSourcePicker(kPickedSource, &o.main); }},

        // Scenarios.
        {"NewScenarioDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* {
             return new NewScenarioDialog(*o.main.Runbase, o.main, o.text1, o.text2, o.text3, &o.main);
         },
         [](WindowOpening&) { scenarioPage->NewRunClick(); }},
        {"ScenarioRunSearch", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new ScenarioRunSearch(o.scenarios(), &o.main); }},
        {"ScenarioSourcePicker", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new ScenarioSourcePicker(kPickedSource, &o.main); }},
        {"AnalysisEmissionEditor", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new AnalysisEmissionEditor(o.main.projectDir, &o.main); },
         [](WindowOpening& o) {
             // The emission editor is opened by a handler of AnalysisDialog, so a temporary one is
             // made, as for the chemical series. It works on the run base and main window, while
             // the function above needs only the project folder.
             AnalysisDialog analysis(*o.main.Runbase, o.main, &o.main);
             analysis.ModifyEmissions1Click();
         }},
        {"RankedMaximaDialog", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new RankedMaximaDialog(o.main.projectDir, o.main.Frunfile, &o.main); }},
        {"AnalysisDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new AnalysisDialog(*o.main.Runbase, o.main, &o.main); },
         [](WindowOpening&) { scenarioPage->extractClick(); }},
        {"LineChartDialog", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* {
             // Only the path is put together; filePath does not check that the folder exists.
             return new LineChartDialog(QDir(o.main.projectDir).filePath("sruns"), &o.main);
         }},

        // Meteorology.
        {"AermetWindow", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new AermetWindow(&o.main, o.main); }},
        {"AermetAuditDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* {
             // Job and parent must come from the same AERMET window, which holds because aermet()
             // returns the same one each time. As its child, the dialog is deleted with the window
             // whose job it was given, and so cannot outlive that job.
             auto* audit = new AermetAuditDialog(o.aermet().job, o.main.projectDir, &o.aermet());
             // Set from outside, because the constructor is not given a title; the format and
             // heights dialogs are handled the same way.
             audit->setWindowTitle("Surface audit");
             return audit;
         },
         [](WindowOpening& o) {
             o.aermet().show(); // its pages are made as it shows
             o.aermet().surfacePage->bbauditClick();
         }},
        {"OnsiteFormatDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* {
             auto* format = new OnsiteFormatDialog(o.aermet().job, o.main.projectDir, &o.aermet());
             format->setWindowTitle("Format Specification");
             return format;
         },
         [](WindowOpening& o) {
             // The same order as for the audit: onsitePage is used on the next line and is there
             // only once the window has been shown. Calling show() on a window that is already
             // visible does no harm, so the entries can be opened in any order.
             o.aermet().show();
             o.aermet().onsitePage->bbreadformatsClick();
         }},
        {"OnsiteDefinitionDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* {
             auto* heights = new OnsiteDefinitionDialog(o.aermet().job, o.main.projectDir, &o.aermet());
             heights->setWindowTitle("Observation Heights");
             return heights;
         },
         [](WindowOpening& o) {
             o.aermet().show();
             o.aermet().onsitePage->bbheightsClick();
         }},
        {"AermetInputChooser", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* {
             return new AermetInputChooser(o.aermet().job, o.main.projectDir, &o.aermet());
         }},
        {"ConsoleWindow", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* {
             // /bin/true is the Unix command that does nothing and reports success, so the console
             // gets a program to run without any Aersurface work being started.
             return new ConsoleWindow("Aersurface", "/bin/true", o.main.projectDir, &o.main);
         }},

        // Terrain.
        {"AermapWindow", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new AermapWindow(&o.main, o.main, *o.main.Runbase); }},
        {"AermapFilePicker", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* {
             return new AermapFilePicker(&o.main, "DEM", o.main.projectDir, o.main.Runbase->currentRun());
         }},

        // SCREEN3.
        {"Screen3Window", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new Screen3Window(o.main, &o.main); },
         [](WindowOpening& o) { o.main.Screen31Click(); }},
        {"Screen3SourceDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new Screen3SourceDialog("POINT", o.screenValues, &o.main); },
         [](WindowOpening& o) {
             // bsrcdetailClick belongs to Screen3Window, so a temporary, unshown one is made to
             // call it. The source details then come from that new window, whereas the function
             // above passes the opening's screenValues. The window goes when this function ends.
             Screen3Window screen(o.main, &o.main);
             screen.bsrcdetailClick();
         }},
        {"Screen3ReceptorEditor", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new Screen3ReceptorEditor(o.main.projectDir, "screen.dst", &o.main); },
         [](WindowOpening& o) {
             // Again a window of its own, so nothing carries over from the source details entry.
             Screen3Window screen(o.main, &o.main);
             screen.bdiscrecClick();
         }},

        // Plots.
        {"AerplotDialog", Edits::OnSave,
         [](WindowOpening& o) -> QWidget* { return new AerplotDialog("\\runs", {}, o.main, &o.main); },
         [](WindowOpening& o) { o.main.Aerplot1Click(); }},
        {"PlotWindow", Edits::Nothing,
         [](WindowOpening& o) -> QWidget* { return new PlotWindow(PlotPicture{}, &o.main); }},
    };
    return kWindows;
}
