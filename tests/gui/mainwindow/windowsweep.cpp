/*
 * Gives the window sweep its tools: a desk with a run base and a main window, the opening of a
 * window, the listing of its fields and commands, typing and clicking as a user does, and
 * comparing stored rows before and after. Desk::readyFor fills in rows before an OpenWindow makes
 * and shows the window, and fieldsOf and commandsOf then read what the live window offers. Events
 * may rebuild a window at any step, so fields are checked for being gone and looked up again. The
 * case under way is kept as one text for the whole process, which the crash handler prints.
 */
#include "windowsweep.h"

#include "../facility/kmlfixture.h"
#include "bringintoview.h"
#include "buildings/buildingfile.h"
#include "buildings/receptorpointeditor.h"
#include "common/fieldguard.h"
#include "common/modal.h"
#include "facility/kmlimportdialog.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/newrundialog.h"
#include "mainwindow/startup.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "sources/emissionfactoreditor.h"
#include "sources/emissionfactoreditor_core.h"
#include "sources/sourcepage.h"
#include "typing.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <csignal>
#include <iostream>

#include <unistd.h>

namespace windowsweep {

// Finds the classes by reading the sources as text: each class is noted with its first public
// base, and the chain of bases is followed until a Qt window class turns up. With A derived from B
// and B from QDialog, both A and B are listed. Names are kept without their namespace.
QSet<QString> windowClasses()
{
    // Takes the class name and the word after the first "public"; further bases are passed over.
    static const QRegularExpression kClass(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+))");
    QHash<QString, QString> baseOf;
    QDirIterator headers(qEnvironmentVariable("BREVOLAN_SOURCE_DIR") + "/gui", {"*.h", "*.cpp"}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (headers.hasNext()) {
        QFile file(headers.next());
        file.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = kClass.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            baseOf.insert(found.captured(1), found.captured(2));
        }
    }
    QSet<QString> windows;
    for (auto it = baseOf.begin(); it != baseOf.end(); ++it) {
        // A base the sources do not declare gives an empty string here, which ends the chain for
        // classes that are no windows.
        for (QString base = it.value(); !base.isEmpty(); base = baseOf.value(base)) {
            if (base == "QDialog" || base == "QMainWindow" || base == "QWidget") {
                windows.insert(it.key());
                break;
            }
        }
    }
    return windows;
}

const WindowEntry& entryNamed(const QString& className)
{
    for (const WindowEntry& entry : windowCatalog()) {
        if (entry.className == className) {
            return entry;
        }
    }
    // An unknown name ends the test instead of letting another window be swept in its place.
    throw std::logic_error("no window " + className.toStdString());
}

// ---- The desk -------------------------------------------------------------------------------

Desk::Desk()
    : oldDir(QDir::currentPath())
{
    QDir().mkpath(databaseDir());
    makeRunBase(databaseDir(), "site");
    // Written before the main window is made and connected, so that the connection finds the run
    // base "site" as the last one used.
    writeFixture(env.configDir() + "/Wendlock/Brevolan/Brevolan.INI", "[LASTUSED]\nDATABASE=site\n");
    window = createApplicationForms();
    window->FormActivate();
    window->ConnecttoDatabase1Click();
    // Needs the open run base, as it makes its run in it; whatever it said on the way is dropped
    // by the clear that follows.
    readDemoRun();
    env.prompter().clear();
    // What a window says of the bare fixture (no met data for AERMET, no plot file) is
    // not what the sweep looks at; its messages are read from the prompter.
    env.prompter().onUnexpected = {};
    // A message takes the focus and runs events as a real box does: a window that uses an
    // editor its message closed is found so, and a press that brought it loses its release.
    env.showPromptsAsModalBoxes(TestEnvironment::CellEditors::Closing);
}

Desk::~Desk()
{
    // The handler goes first, so no dialog shown during the teardown is answered by it. The
    // opening was made over the main window and so is let go before it, and the old folder is put
    // back for the tests that follow in the same process.
    installModalHandler({});
    opening.reset();
    window.reset();
    QDir::setCurrent(oldDir);
}

RunBase& Desk::runbase() const
{
    return *window->Runbase;
}

// A failing statement is reported with its text and the database's error, but the fixture goes on.
void Desk::sql(const QString& statement) const
{
    QSqlQuery query(runbase().database());
    EXPECT_TRUE(query.exec(statement)) << statement.toStdString() << ": " << query.lastError().text().toStdString();
}

// Adds the rows that the window of this class needs to have something to show; a class not named
// here gets none. It runs before the window is opened. Where the main window already shows the
// data, the cursor is selected again and the page refreshed, since rows added by SQL are not
// noticed by themselves. Run ids are padded to five characters, so '    1' must be written with
// its blanks.
void Desk::giveRows(const QString& className)
{
    const QString project = window->projectDir;
    if (className == "ScenarioPage") {
        sql("UPDATE cotab SET POLLUTID = 'MULTI', LastSuccessfulRun = '2010-01-01 00:00:00'");
        sql("INSERT INTO mrun (mrunChemical, mrunscenID, mrunRunID, mrunRunFile, mrunPOI, mrunPOI24) VALUES "
            "('Benzene', 'S1', '    1', 'sruns\\S1_Benzene.ain', 1, 2), "
            "('Xylene', 'S2', '    1', 'sruns\\S2_Xylene.ain', 3, 4)");
        // Rows sharing a source: a row command acts on the row, never on its namesakes.
        sql("INSERT INTO scenstack (sstackMRUNID, sstackSourceID, sstackSrcType, sstackEmiss) "
            "SELECT mrunID, 'STK1', 'POINT', 12.5 FROM mrun UNION ALL "
            "SELECT mrunID, 'STK1', 'POINT', 7.5 FROM mrun WHERE mrunscenID = 'S1'");
        // The run row was changed behind the open cursor, so it is read again first; the click on
        // the run list then shows the new values.
        runbase().runCursor().reselect();
        window->RunlistCellClick();
    } else if (className == "MultiChemicalRunDialog") {
        sql("INSERT INTO mcrun (mcrunChemical, mcrunser, mcrunRunFile, mcrunRunID) VALUES "
            "('Toluene', 'MC1', 'runs\\atest_MC1.inp', '    1'), ('Xylene', 'MC2', 'runs\\atest_MC2.inp', '    1')");
        // Run MC1 gets STK1 twice, with 12.5 and 7.5, and MC2 gets it once: a command that goes by
        // the source's name would hit both rows of MC1.
        sql("INSERT INTO mcstack (mcstackMCRUNID, mcstackSourceID, mcstackSrcType, mcstackEmiss) "
            "SELECT mcrunID, 'STK1', 'POINT', 12.5 FROM mcrun UNION ALL "
            "SELECT mcrunID, 'STK1', 'POINT', 7.5 FROM mcrun WHERE mcrunser = 'MC1'");
    } else if (className == "BuildingPage") {
        // A tier is a square with one corner at the origin: tier(11, 10) has height 11 and the
        // corners (0,0), (10,0), (10,10) and (0,10).
        const auto tier = [](double height, double side) {
            return BuildingTier{{}, height, {{{}, 0, 0}, {{}, side, 0}, {{}, side, side}, {{}, 0, side}}};
        };
        // Titled as the page titles it: a page left rewrites the file the same.
        QSqlQuery named(runbase().database());
        named.exec("SELECT BUILDINGFL FROM cotab");
        const QString title = named.next() ? named.value(0).toString() : QString();
        const QStringList lines = buildingDefinitionLines(
            title, {{{}, "BLDA", 3.0, {tier(11, 10), tier(12, 8)}}, {{}, "BLDB", 4.0, {tier(21, 20), tier(22, 16)}}});
        writeFixture(project + "/bld/1bld.bls", (lines.join("\r\n") + "\r\n").toLatin1());
    } else if (className == "ReceptorPointEditor") {
        writeFixture(project + "/rec/pts.dca", "100 200\r\n300 400\r\n500 600\r\n");
    } else if (className == "PolygonVertexDialog") {
        // The source goes in first, because its vertices take their RUNSRCID from it. NVERTS is 4,
        // to agree with the four corners below.
        sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, AEMISS, NVERTS) "
            "VALUES ('    1', 'POLY', 'AREAPOLY', 100, 200, 0, 5, 0.001, 4)");
        sql("INSERT INTO srcverts (RUNSRCID, X1, Y1, X2, Y2, X3, Y3, X4, Y4) "
            "SELECT RUNSRCID, 100, 200, 150, 200, 150, 220, 100, 220 FROM source WHERE SRCID = 'POLY'");
        sourcePage->RefreshTypeCounts();
        // The argument is the type's place in kSourceTypes plus one, so the first type is asked
        // for as 1.
        sourcePage->SourcesSelectCell(int(kSourceTypes.indexOf("AREAPOLY")) + 1);
    } else if (className == "ParticleSizeDialog") {
        // Two particle sizes whose mass fractions, 0.4 and 0.6, add up to 1.
        sql("INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF, PDENS) "
            "SELECT RUNSRCID, 1, 0.4, 1 FROM source WHERE SRCID = 'STK1' UNION ALL "
            "SELECT RUNSRCID, 2, 0.6, 1 FROM source WHERE SRCID = 'STK1'");
        sourcePage->RefreshTypeCounts();
        sourcePage->SourcesSelectCell(int(kSourceTypes.indexOf("POINT")) + 1);
    } else if (className == "SourcePage") {
        sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, STDIA, STTEMP, STVEL) "
            "VALUES ('    1', 'STK2', 'POINT', 300, 400, 0, 20, 2, 1, 400, 10)");
        sourcePage->sourceCursor().reselect();
        sourcePage->RefreshTypeCounts();
    } else if (className == "EmissionFactorEditor") {
        // Its opener opens it for the kind the source's factors vary by.
        sql("UPDATE source SET QFLAG = 'MHRDOW7' WHERE SRCID = 'STK1'");
        sourcePage->RefreshTypeCounts();
        sourcePage->SourcesSelectCell(int(kSourceTypes.indexOf("POINT")) + 1);
    } else if (className == "BackgroundEditor") {
        // Two sectors: the sector shown changes what the grids show.
        sql("UPDATE cotab SET BKGFLAG = 'SHRDOW7', BGSECTORS = 2, BGSECTVALS = '0 180'");
        runbase().runCursor().reselect();
        window->RunlistCellClick();
    } else if (className == "SourceMappingDialog") {
        sql("INSERT INTO plant.inv_map (plant_id, SRCID, RECMEDID, FRACTION) VALUES "
            "('DEMO', 'STK1', 'R1', 0.5), ('DEMO', 'STK1', 'R2', 0.25)");
        // Sources to tie: the plant's and its inventory's.
        sql("INSERT INTO plant.source (plant_id, SRCID, SRCTP, XS, YS) VALUES ('DEMO', 'STK1', 'POINT', 1, 2), "
            "('DEMO', 'STK2', 'POINT', 3, 4)");
        sql("INSERT INTO plant.inv_emiss (plant_id, RECMEDID, RECMEDTP, SPECIES_ID, EMISS) VALUES "
            "('DEMO', 'R1', 'STACK', 'X', 1), ('DEMO', 'R3', 'STACK', 'X', 2)");
    } else if (QStringList{"PlantBaseManager", "BuildingPlantPicker", "PlantSourcePicker", "FacilityLocationDialog"}
                   .contains(className)) {
        sql("INSERT INTO plant.plant (ID, name, lat, long, NAICS) VALUES ('SECOND', 'Second plant', 40, -74, NULL)");
        // Two plants sharing a source id, each with a building: a command acts on the plant
        // shown, never on the other's namesake.
        sql("INSERT INTO plant.source (plant_id, SRCID, SRCTP, XS, YS) VALUES ('DEMO', 'STK1', 'POINT', 1, 2), "
            "('DEMO', 'STK2', 'POINT', 3, 4), ('SECOND', 'STK1', 'POINT', 5, 6), ('SECOND', 'VENT', 'VOLUME', 7, 8)");
        sql("INSERT INTO plant.build (PLANT_ID, brec, name, elevation) VALUES ('DEMO', '     1', 'TANK', 0), "
            "('SECOND', '     1', 'SILO', 0)");
    } else if (QStringList{"RunBrowser", "FindRunDialog"}.contains(className)) {
        // Three runs whose sources share ids: what the picker lists and picks is the run's own.
        sql("INSERT INTO cotab (RUNID, RUNFILE, TITLEONE) VALUES ('    2', 'runs\\bravo.inp', 'bravo'), "
            "('    3', 'runs\\charlie.inp', 'charlie')");
        // XS tells whose source it is when the ids repeat: 200 and 201 belong to run 2, 300 to run
        // 3.
        sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS) VALUES ('    2', 'STK1', 'POINT', 200, 0), "
            "('    2', 'STK2', 'POINT', 201, 0), ('    3', 'STK1', 'POINT', 300, 0)");
        runbase().runCursor().reselect();
    } else if (className == "ScenarioRunSearch") {
        sql("INSERT INTO mrun (mrunChemical, mrunscenID, mrunRunID, mrunRunFile) VALUES "
            "('Benzene', 'S1', '    1', 'sruns\\S1_Benzene.ain'), ('Xylene', 'S2', '    1', 'sruns\\S2_Xylene.ain'), "
            "('Toluene', 'S3', '    1', 'sruns\\S3_Toluene.ain')");
    } else if (className == "MultiChemicalRunSearch") {
        sql("INSERT INTO mcrun (mcrunChemical, mcrunser, mcrunRunFile, mcrunRunID) VALUES "
            "('Toluene', 'MC1', 'runs\\atest_MC1.inp', '    1'), ('Xylene', 'MC2', 'runs\\atest_MC2.inp', '    1'), "
            "('Benzene', 'MC3', 'runs\\atest_MC3.inp', '    1')");
    }
}

// Does for a window just made what its opener would do before showing it. OpenWindow calls it
// between making and showing, and a class not named here is left as made. A window of another
// class than its name says makes the cast throw.
void Desk::prepare(const QString& className, QWidget& made)
{
    if (className == "ReceptorPointEditor") {
        made.setWindowTitle("Discrete Cartesian");
        dynamic_cast<ReceptorPointEditor&>(made).setFile("rec\\pts.dca", "dca");
    } else if (className == "KmlImportDialog") {
        // A map of a stack, a building and a fence line, read as the import reads it.
        const QByteArray kml = kmlDocument(
            kmlFolder("EPT", kmlPlacemark("STACK", "Point", {{-74.5, 40.0}}))
            + kmlFolder("BLD", kmlPlacemark("B1", "LinearRing", kmlRectangle({-74.497, 40.0}, 0.0002, 0.0002, true)))
            + kmlFolder("BND", kmlPlacemark("FENCE", "LinearRing", kmlRectangle({-74.52, 39.99}, 0.05, 0.03, false))));
        dynamic_cast<KmlImportDialog&>(made).LoadKmlFile(writeFixture(env.filePath("site.kml"), kml));
    }
}

// Pages of the main window get a second run, so that the sweep can change runs while a field is
// edited. It is added before the rows, so an UPDATE of cotab without a WHERE in giveRows reaches
// both runs.
void Desk::readyFor(const WindowEntry& entry)
{
    if (!entry.ownsWindow()) {
        addSecondRun();
    }
    giveRows(entry.className);
}

// Makes the run "bravo" through the new-run dialog. NewClick does not return until that dialog has
// ended, so the handler that fills it in is installed before the call. Afterwards the handler is
// taken away, the messages are dropped and run 1 is chosen again, so the sweep starts from the
// demo run.
void Desk::addSecondRun()
{
    installModalHandler([](QDialog& dialog) {
        auto* form = qobject_cast<NewRunDialog*>(&dialog);
        if (!form) {
            // Any other dialog that comes up on the way is turned down.
            return int(QDialog::Rejected);
        }
        form->EntryField->setText("bravo");
        form->cbxPlant->setEditText("DEMO");
        form->OKbutton->click();
        return form->result();
    });
    window->NewClick();
    installModalHandler({});
    env.prompter().clear();
    clickRun("    1");
}

// Clicks the first shown cell whose text is exactly runId, blanks included: "1" does not find "
// 1". A run that is not listed is reported as a failure, and the current run stays.
void Desk::clickRun(const QString& runId)
{
    QTableView* list = window->Runlist;
    QAbstractItemModel* runs = list->model();
    for (int row = 0; row < runs->rowCount(); ++row) {
        for (int column = 0; column < runs->columnCount(); ++column) {
            if (list->isColumnHidden(column) || runs->index(row, column).data().toString() != runId) {
                continue;
            }
            const QModelIndex cell = runs->index(row, column);
            // Scrolled to first, as the click goes to a point on the screen and the row may lie
            // outside the visible part.
            list->scrollTo(cell);
            clickThroughMessages(list->viewport(), list->visualRect(cell).center());
            settle();
            return;
        }
    }
    ADD_FAILURE() << "the run list shows no run " << runId.toStdString();
}

// Writes the run base and the plant base as text, one line per row, for changedRows and its
// relatives to compare. A row reads like main.cotab: '    1',NULL,'': the quotes keep an empty
// text apart from NULL.
QString Desk::runBaseText() const
{
    QStringList lines;
    QSqlQuery tables(runbase().database());
    // Sorted by name, so two texts list their tables in the same order and can be compared line by
    // line.
    tables.exec("SELECT 'main.' || name FROM main.sqlite_master WHERE type = 'table' UNION ALL "
                "SELECT 'plant.' || name FROM plant.sqlite_master WHERE type = 'table' ORDER BY 1");
    QStringList names;
    while (tables.next()) {
        names << tables.value(0).toString();
    }
    for (const QString& table : names) {
        QSqlQuery rows(runbase().database());
        rows.exec("SELECT * FROM " + table);
        while (rows.next()) {
            QStringList values;
            for (int i = 0; i < rows.record().count(); ++i) {
                const QVariant value = rows.value(i);
                values << (value.isNull() ? QString("NULL") : "'" + value.toString() + "'");
            }
            lines << table + ": " + values.join(',');
        }
    }
    return lines.join('\n');
}

QString Desk::filesText() const
{
    return filesSnapshot(env.path(), {".config", "brv_Databases"});
}

QString Desk::settingsText() const
{
    // A file that cannot be opened reads as empty text, so a settings file that is not there yet
    // compares equal to an empty one.
    QFile file(env.configDir() + "/Wendlock/Brevolan/Brevolan.INI");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Brings in the demo run the way a user does. Its files are copied into the run base's demo
// folder, and then the new-run dialog is filled in by a handler and told to read atest.inp. The
// opening is made last, over a main window that already holds the run.
void Desk::readDemoRun()
{
    const QString demo = window->runBaseRoot + "/demo/";
    for (const char* file : {"atest.inp", "atest.bld", "aermet2.sfc", "aermet2.pfl"}) {
        QFile::copy(qEnvironmentVariable("BREVOLAN_BIN_DIR") + '/' + file, demo + file);
    }
    installModalHandler([this, demo](QDialog& dialog) {
        auto* form = qobject_cast<NewRunDialog*>(&dialog);
        if (!form) {
            return int(QDialog::Rejected);
        }
        form->EntryField->setText("atest");
        form->cbxPlant->setEditText("DEMO");
        // The click on cbread asks for a file, so the answer has to be waiting.
        env.prompter().queueFiles({demo + "atest.inp"});
        form->cbread->click();
        form->OKbutton->click();
        return form->result();
    });
    window->NewClick();
    installModalHandler({});
    opening = std::make_unique<WindowOpening>(*window);
}

void showAsOpened(QWidget* window)
{
    // A dialog goes through showModal (which readies its buttons), and is left open.
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        // Takes the place of the modal loop: showModal readies the dialog and calls this handler,
        // which shows it and returns at once, leaving it open for the sweep. The result it gives
        // is not used.
        const ModalHandler previous = installModalHandler([](QDialog& made) {
            made.show();
            return int(QDialog::Rejected);
        });
        showModal(*dialog);
        // Puts back what the caller had installed, so later dialogs are answered as before.
        installModalHandler(previous);
    }
    // Shows a window that is no dialog; a dialog is visible by now and stays as it is.
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
}

// Makes the window, prepares it, shows it and waits for its events, in this order. For an entry
// without a window of its own, what is shown and activated is the main window that holds the page.
// When nothing was made, a failure is noted and window stays null.
OpenWindow::OpenWindow(Desk& desk, const WindowEntry& entry)
{
    window = entry.open(*desk.opening);
    if (!window) {
        ADD_FAILURE() << "no " << entry.className.toStdString() << " was made";
        return;
    }
    desk.prepare(entry.className, *window);
    if (entry.ownsWindow()) {
        // Only a window of its own is deleted with this object. A page belongs to the main window,
        // and deleting it here as well would free it twice.
        owned.reset(window);
    }
    shown = entry.ownsWindow() ? window : desk.window.get();
    showAsOpened(shown);
    activate(shown);
    settle();
    // Read after prepare and settle, as the title may be set there: the receptor editor gets
    // "Discrete Cartesian". A page goes by the text of the current tree node.
    name = entry.ownsWindow()
        ? window->windowTitle()
        : (desk.window->ctRunSetup->currentItem() ? desk.window->ctRunSetup->currentItem()->text(0) : QString());
}

OpenWindow::~OpenWindow() = default;

// ---- Fields ---------------------------------------------------------------------------------

QString Field::what() const
{
    // The widget may have been deleted since the field was listed; the name alone is left then.
    if (!widget) {
        return name;
    }
    return QString(widget->metaObject()->className()) + " '" + name + "' (" + widget->objectName()
        + (cell.isValid() ? " column " + QString::number(cell.column()) : QString()) + ")";
}

namespace {

// Whether the cell's editor is a list of fixed items: keys pick from it, nothing is typed.
bool isPickList(QAbstractItemView* view, const QModelIndex& index)
{
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    // The delegate is asked for an editor of the kind it would open, which is looked at and
    // deleted at once; the cell itself is not edited.
    std::unique_ptr<QWidget> editor(delegate->createEditor(view->viewport(), QStyleOptionViewItem(), index));
    const auto* box = qobject_cast<QComboBox*>(editor.get());
    return box && !box->isEditable();
}

// A cell whose delegate gives it no editor shows its value only.
bool isCellEditable(QAbstractItemView* view, const QModelIndex& index)
{
    // The view and the item are asked first, so an editor is made on trial only for a cell that
    // could be edited at all.
    if (view->editTriggers() == QAbstractItemView::NoEditTriggers || !(index.flags() & Qt::ItemIsEditable)) {
        return false;
    }
    const std::unique_ptr<QWidget> editor(
        view->itemDelegateForIndex(index)->createEditor(view->viewport(), QStyleOptionViewItem(), index));
    return editor != nullptr;
}

bool isColumnHidden(QAbstractItemView* view, int column)
{
    auto* table = qobject_cast<QTableView*>(view);
    return table && table->isColumnHidden(column);
}

// Whether widget lies on a tab its window hides for what it shows (an editor's other kinds).
bool isOnHiddenTab(const QWidget* widget)
{
    // Goes up through the parents, so a widget within tabs inside other tabs is found hidden when
    // either tab is.
    for (const QWidget* page = widget; page && page->parentWidget(); page = page->parentWidget()) {
        // A QTabWidget keeps its pages in a stacked widget of its own, so the tab widget is the
        // page's grandparent and not its parent.
        if (auto* tabs = qobject_cast<const QTabWidget*>(page->parentWidget()->parentWidget());
            tabs && tabs->indexOf(page) >= 0 && !tabs->isTabVisible(tabs->indexOf(page))) {
            return true;
        }
    }
    return false;
}

// Adds one field for each shown column that has an editable cell: the first such cell from the top
// stands for its column. A table without rows and a view on a hidden tab are noted in notDriven
// with the reason, so they do not go unswept in silence.
void addCells(QAbstractItemView* view, std::vector<Field>& fields, QStringList& notDriven)
{
    QAbstractItemModel* model = view->model();
    if (isOnHiddenTab(view)) {
        notDriven << QString(view->metaObject()->className()) + " " + view->objectName()
                + ": its tab is not shown for this kind (another state shows it)";
    } else if (model->rowCount() == 0 && qobject_cast<QTableView*>(view)
               && view->editTriggers() != QAbstractItemView::NoEditTriggers) {
        notDriven << QString(view->metaObject()->className()) + " " + view->objectName() + ": no row to type into";
    }
    for (int column = 0; column < model->columnCount(); ++column) {
        if (isColumnHidden(view, column)) {
            continue;
        }
        // If row 0 of a column is read-only and row 1 is not, the field is the cell in row 1, and
        // the rows below are not looked at.
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            if (!isCellEditable(view, index)) {
                continue;
            }
            auto* delegate = dynamic_cast<CheckedCellDelegate*>(view->itemDelegateForIndex(index));
            // A checked cell without a rule takes any text.
            const std::optional<ColumnRule> rule =
                delegate ? delegate->ruleOf(index).value_or(ColumnRule{}) : std::optional<ColumnRule>();
            // A rule and a title come from a CheckedCellDelegate; with another delegate the field
            // has no rule, and it is marked when its editor is a pick list.
            fields.push_back({view, index, delegate ? delegate->titleOf(index) : QString(), rule,
                              !delegate && isPickList(view, index), column});
            break;
        }
    }
}

// Finds the line edit that holds the typed text: the inner one of a date box or an editable combo
// box, or the widget itself. A grid or a fixed list box has none and gives null.
QLineEdit* editOf(const Field& field)
{
    if (field.isDate) {
        return field.widget->findChild<QLineEdit*>();
    }
    auto* box = qobject_cast<QComboBox*>(field.widget);
    return box ? box->lineEdit() : qobject_cast<QLineEdit*>(field.widget.data());
}

} // namespace

// Lists what can be typed into, whether or not it can be seen at the moment; callers bring a field
// into view and check it themselves. A line edit, an editable box and a date box count as one
// field each, and a grid as one per column. What cannot be driven is added to notDriven.
std::vector<Field> fieldsOf(QWidget* window, QStringList& notDriven)
{
    std::vector<Field> fields;
    auto* main = qobject_cast<MainWindow*>(window);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // A dialog the window made is a window of its own; the main window's pages are swept
        // each by itself.
        if (widget->window() != window->window() || (main && main->pcControl->isAncestorOf(widget))) {
            continue;
        }
        auto* edit = qobject_cast<QLineEdit*>(widget);
        auto* box = qobject_cast<QComboBox*>(widget);
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        // Date boxes come first and end the round, since they have sections instead of a rule.
        if (auto* date = qobject_cast<QDateEdit*>(widget); date && !date->isReadOnly()) {
            Field field{date, {}, fieldLabel(date)};
            field.isDate = true;
            fields.push_back(field);
            continue;
        }
        // Combo boxes, spin boxes and cells open for editing have a line edit inside. It is left
        // out here, or the same input would be listed twice. A cell's editor sits in the viewport,
        // so the view is its grandparent.
        const bool isInner = edit && (qobject_cast<QComboBox*>(edit->parentWidget())
                                      || qobject_cast<QAbstractSpinBox*>(edit->parentWidget())
                                      || qobject_cast<QAbstractItemView*>(edit->parentWidget()->parentWidget()));
        if (edit && !isInner && !edit->isReadOnly()) {
            fields.push_back({edit, {}, fieldLabel(edit), fieldRuleOf(edit)});
        } else if (box && box->isEditable()) {
            fields.push_back({box, {}, fieldLabel(box), fieldRuleOf(box)});
        } else if (view && view->model() && !qobject_cast<QHeaderView*>(view)) {
            // A QHeaderView is an item view as well and would otherwise be searched for cells.
            addCells(view, fields, notDriven);
        }
    }
    return fields;
}

// Keeps the fields that a user could type into right now and whose texts can be judged: with a
// rule or a date, visible, enabled, neither read-only nor a pick list.
std::vector<Field> typableFields(QWidget* window)
{
    std::vector<Field> typable;
    QStringList none;
    for (Field& field : fieldsOf(window, none)) {
        bringIntoView(field.widget, window);
        settle();
        // Whether the field is gone is asked first: bringing it into view runs events, which may
        // have deleted its widget.
        if (!field.isGone() && field.widget->isVisible() && field.widget->isEnabled() && !isReadOnly(field)
            && !field.isPickList && (field.rule || field.isDate)) {
            typable.push_back(field);
        }
    }
    return typable;
}

// Gives the first field with a rule that can be typed into, or nothing. Date fields have no rule
// and are passed over. Unlike typableFields it hands the list of undriven fields on to the caller.
std::optional<Field> firstField(QWidget& window, QStringList& notDriven)
{
    for (const Field& field : fieldsOf(&window, notDriven)) {
        bringIntoView(field.widget, &window);
        settle();
        if (field.rule && field.widget->isVisible() && field.widget->isEnabled() && !isReadOnly(field)) {
            return field;
        }
    }
    return std::nullopt;
}

// Looks the field up again after the window may have rebuilt its widgets, and replaces field with
// the live one. When there is no match, field is left as it was and false is returned.
bool findAgain(QWidget* window, Field& field)
{
    QStringList seenBefore;
    for (const Field& again : fieldsOf(window, seenBefore)) {
        // A cell's name holds its row's values, which the sweep changes.
        const bool isSameCell = field.column >= 0 && field.widget && again.widget == field.widget;
        if (again.column == field.column && (again.name == field.name || isSameCell)) {
            field = again;
            return true;
        }
    }
    return false;
}

// Handling one event often posts another, so the queue is run through five times. It does not wait
// for timers or for other processes.
void settle()
{
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

// QApplication::focusWidget() gives a widget of the active window only, so typing and focus checks
// depend on this having been called.
void activate(QWidget* widget)
{
    QWidget* window = widget->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
}

void showActive(QDialog& dialog)
{
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    activate(&dialog);
    settle();
}

namespace {

// Twelve digits hide the rounding of a double: 0.1 + 1 is written 1.1. From 1e12 on the text takes
// the exponent form.
QString numberText(double value)
{
    return QString::number(value, 'g', 12);
}

} // namespace

// Picks texts just outside the rule. A lowest value of 0 that is itself refused gives "0", one
// that is allowed gives "-1"; a highest value of 100 gives "101"; a text size of 8 gives nine
// letters. A text rule with neither size nor choices gives an empty list.
QStringList refusedTexts(const ColumnRule& rule)
{
    QStringList texts;
    if (rule.kind == ColumnKind::Float || rule.kind == ColumnKind::Integer) {
        texts << "1x";
        if (rule.minimum) {
            texts << numberText(rule.isMinimumRefused ? *rule.minimum : *rule.minimum - 1);
        }
        if (rule.maximum) {
            texts << numberText(*rule.maximum + 1);
        }
    } else if (rule.kind == ColumnKind::Text) {
        if (rule.size > 0) {
            texts << QString(rule.size + 1, 'A');
        }
        if (!rule.choices.isEmpty()) {
            texts << "zz";
        }
    }
    return texts;
}

// For a date the texts name a section and its digits, which typeDate types over that section
// alone. A field without a rule refuses nothing that is known here.
QStringList refusedTexts(const Field& field)
{
    if (field.isDate) {
        return {"month 0", "month 13"};
    }
    return field.rule ? refusedTexts(*field.rule) : QStringList();
}

// Adds refusals that come from the window itself and not from a ColumnRule. The factor editor is
// known by the field's window, the run base dialog by className.
QStringList ownRefusedTexts(const QString& className, const Field& field)
{
    // A day factor's third decimal and a factor of 10, which its three characters cannot hold;
    // a run base name that cannot be a file name.
    const auto* factors = field.widget ? dynamic_cast<const EmissionFactorEditor*>(field.widget->window()) : nullptr;
    const std::optional<KindLayout> layout = factors ? kindLayoutOf(factors->variationKind) : std::nullopt;
    // Only for the editor's cells; its other fields follow their rules.
    if (layout && layout->isPacked() && field.cell.isValid()) {
        return {"1.234", "10"};
    }
    if (className == "RunBaseSelectionDialog" && !field.cell.isValid()) {
        return {"a/b"};
    }
    return {};
}

// Looks for a value that the rule takes and that differs from the one shown, so that a save has
// something to change. With "1.000" shown and no choices, "1" counts as shown, being the same
// number, and "2" is tried next.
QString acceptedText(const ColumnRule& rule, const QString& shown)
{
    // The first of a few plain values the rule takes that the field does not show.
    QStringList candidates = rule.choices;
    if (candidates.isEmpty() && (rule.kind == ColumnKind::Float || rule.kind == ColumnKind::Integer)) {
        candidates << "1" << "2";
        if (rule.minimum) {
            candidates << numberText(*rule.minimum + 1) << numberText(*rule.minimum);
        }
        if (rule.maximum) {
            candidates << numberText(*rule.maximum);
        }
    } else if (candidates.isEmpty()) {
        candidates << "A" << "B";
    }
    // A number is shown as the window writes it ("1.000"): the same value is nothing new.
    bool isNumberShown = false;
    const double shownNumber = shown.toDouble(&isNumberShown);
    const auto isShown = [&](const QString& candidate) {
        return candidate == shown || (isNumberShown && candidate.toDouble() == shownNumber);
    };
    for (const QString& candidate : candidates) {
        // The rule's own check decides, so a candidate outside its range is passed over.
        if (!isShown(candidate) && fieldInput(rule, candidate).error.isEmpty()) {
            return candidate;
        }
    }
    // Reached when no candidate is both new and accepted. The list has at least one entry by then,
    // whichever branch filled it, so first and last can be taken.
    return isShown(candidates.first()) ? candidates.last() : candidates.first();
}

QString acceptedText(const Field& field, const QString& shown)
{
    if (field.isDate) {
        // Two fixed dates, so the answer differs from whatever is shown.
        return shown == "2023/02/10" ? "2023/03/10" : "2023/02/10";
    }
    return field.rule ? acceptedText(*field.rule, shown) : QString("A");
}

QString shownText(const Field& field)
{
    if (field.cell.isValid()) {
        // An editor open on the cell shows what is typed there.
        auto* view = static_cast<QAbstractItemView*>(field.widget.data());
        if (auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(field.cell))) {
            return editor->text();
        }
        // The edit role gives the value as an editor would get it, without the formatting for
        // display.
        return field.cell.data(Qt::EditRole).toString();
    }
    if (auto* box = qobject_cast<QComboBox*>(field.widget)) {
        return box->currentText();
    }
    const QLineEdit* edit = editOf(field);
    return edit ? edit->text() : QString();
}

namespace {

// Types a date box's text as a user does: a whole date over the box's sections, or one
// section's digits ("month 0") over that section.
void typeDate(QDateEdit* box, const QString& text, Typing typing)
{
    box->setFocus(Qt::MouseFocusReason);
    settle();
    static const QRegularExpression kSection("^(year|month|day) (\\d+)$");
    // "month 13" is split into the section month and the digits 13. A whole date such as
    // 2023/02/10 does not match and goes on below.
    if (const auto section = kSection.match(text); section.hasMatch()) {
        const QString name = section.captured(1);
        box->setSelectedSection(name == "year"    ? QDateTimeEdit::YearSection
                                : name == "month" ? QDateTimeEdit::MonthSection
                                                  : QDateTimeEdit::DaySection);
        QTest::keyClicks(box, section.captured(2));
    } else if (typing == Typing::PutBack) {
        // Putting back sets the date in one step, without typing. Text that is no date in the
        // box's format gives the lowest date.
        const QDate date = QDate::fromString(text, box->displayFormat());
        box->setDate(date.isValid() ? date : box->minimumDate());
    } else {
        // Starts at the year and types 2023, 02 and 10 without the slashes: the box moves on by
        // itself when a section is full.
        box->setSelectedSection(QDateTimeEdit::YearSection);
        for (const QString& part : text.split('/')) {
            QTest::keyClicks(box, part);
        }
    }
    if (typing != Typing::Only) {
        QTest::keyClick(box, Qt::Key_Tab);
    }
    settle();
}

} // namespace

// Types text into a field the way a user does, by one of three ways: a date box, a cell's editor,
// or a line edit or combo box. Typing::Only stops with the text in the field and the focus still
// there, while the other kinds also leave the field, so that its check runs. Typing::PutBack sets
// an earlier text instead of typing it, and Typing::AndKept leaves a refused cell open in its
// editor.
void typeInto(const Field& field, const QString& text, Typing typing)
{
    activate(field.widget);
    if (field.isDate) {
        typeDate(static_cast<QDateEdit*>(field.widget.data()), text, typing);
        return;
    }
    const auto enter = [&](QWidget* editor) {
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && typing == Typing::PutBack) {
            // setText does not ask the validator, so whatever was shown before can be put back,
            // even a text that could not be typed.
            edit->setText(text);
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // Emptied by keys first: with an empty text keyClicks sends nothing, and the old text
            // would stay.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        QTest::keyClicks(editor, text);
    };
    if (field.cell.isValid()) {
        auto* view = static_cast<QAbstractItemView*>(field.widget.data());
        view->setFocus(Qt::MouseFocusReason);
        view->setCurrentIndex(field.cell);
        view->edit(field.cell);
        settle();
        // The editor is whatever took the focus when editing began. If the view still has it, the
        // cell opened no editor and nothing is typed.
        QWidget* editor = QApplication::focusWidget();
        if (!editor || editor == view) {
            return;
        }
        enter(editor);
        if (typing == Typing::Only) {
            return;
        }
        // The editor may be deleted once this key is handled, so the lines below ask for the focus
        // again instead of using it.
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        // A refused cell is edited again with its text: the user gives up with Escape.
        if (QWidget* again = QApplication::focusWidget();
            typing != Typing::AndKept && again && again != view && view->isAncestorOf(again)) {
            QTest::keyClick(again, Qt::Key_Escape);
            settle();
        }
        return;
    }
    field.widget->setFocus(Qt::MouseFocusReason);
    settle();
    auto* box = qobject_cast<QComboBox*>(field.widget);
    // The text goes to the box's inner edit, while the Tab that follows goes to the box itself.
    enter(box ? box->lineEdit() : field.widget);
    if (typing != Typing::Only) {
        QTest::keyClick(field.widget, Qt::Key_Tab);
    }
    settle();
}

bool isReadOnly(const Field& field)
{
    auto* edit = qobject_cast<QLineEdit*>(field.widget);
    return edit && edit->isReadOnly();
}

// A line edit cuts a text at its maximum length. Nine letters typed into a field of eight become
// eight, which the rule accepts, so no refusal can be expected there. Cells and dates are not
// limited this way.
bool takesWhole(const Field& field, const QString& text)
{
    if (field.cell.isValid() || field.isDate) {
        return true;
    }
    const QLineEdit* edit = editOf(field);
    return text.size() <= edit->maxLength();
}

// A child with the focus counts too, as the focus is often on the inner edit of a box or on a
// cell's editor.
bool hasFocus(const Field& field)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && field.widget && (focus == field.widget || field.widget->isAncestorOf(focus));
}

std::string focusName()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString()
                 : std::string("none");
}

namespace {

QStringList shownOfKind(const ScriptedPrompter& prompter, ScriptedPrompter::Kind kind)
{
    QStringList texts;
    for (const ScriptedPrompter::Shown& shown : prompter.shown()) {
        if (shown.kind == kind) {
            texts << shown.text;
        }
    }
    return texts;
}

} // namespace

QStringList messagesShown(const ScriptedPrompter& prompter)
{
    return shownOfKind(prompter, ScriptedPrompter::Kind::Message);
}

QStringList questionsAsked(const ScriptedPrompter& prompter)
{
    return shownOfKind(prompter, ScriptedPrompter::Kind::Question);
}

// ---- What a window stored -------------------------------------------------------------------

std::string changedRows(const QString& before, const QString& after)
{
    // Rows are compared by content, wherever they stand. A changed row shows twice: "- " with its
    // old values and "+ " with the new ones. An empty result means that no row's text is new or
    // gone.
    const QStringList was = before.split('\n');
    const QStringList is = after.split('\n');
    QStringList changed;
    for (const QString& row : was) {
        if (!is.contains(row)) {
            changed << "- " + row;
        }
    }
    for (const QString& row : is) {
        if (!was.contains(row)) {
            changed << "+ " + row;
        }
    }
    return changed.join('\n').toStdString();
}

// Leaves the rows of the two stamp tables out of both texts before comparing, since they change
// along with other edits. The prefixes are the table names as runBaseText writes them.
std::string changedBesidesStamps(const QString& before, const QString& after)
{
    const auto unstamped = [](const QString& text) {
        QStringList rows = text.split('\n');
        rows.removeIf([](const QString& row) { return row.startsWith("main.runstamp:") || row.startsWith("plant.bckstamp:"); });
        return rows.join('\n');
    };
    return changedRows(unstamped(before), unstamped(after));
}

// Tells which values became another value, not counting those that were emptied. If a row goes
// from 'a','b' to '','c', only 'b' became 'c' is reported. Rows are paired by their place, which
// needs both texts in the order of runBaseText.
std::string changedOtherwiseThanEmptied(const QString& before, const QString& after)
{
    const QStringList was = before.split('\n');
    const QStringList is = after.split('\n');
    if (was.size() != is.size()) {
        // With rows added or removed the places no longer match, so all differing rows are given.
        return changedRows(before, after);
    }
    QStringList changes;
    // Splits a row into its values as runBaseText wrote them, either a bare NULL or a quoted text.
    static const QRegularExpression kValue("(NULL|'[^']*')");
    for (int row = 0; row < was.size(); ++row) {
        // The counts of changes that date an input file go up with every change by design.
        if (was[row] == is[row] || was[row].startsWith("main.runstamp:") || was[row].startsWith("plant.bckstamp:")) {
            continue;
        }
        QStringList oldValues;
        QStringList newValues;
        for (auto match = kValue.globalMatch(was[row]); match.hasNext();) {
            oldValues << match.next().captured(1);
        }
        for (auto match = kValue.globalMatch(is[row]); match.hasNext();) {
            newValues << match.next().captured(1);
        }
        for (int value = 0; value < std::min(oldValues.size(), newValues.size()); ++value) {
            if (oldValues[value] != newValues[value] && newValues[value] != "NULL" && newValues[value] != "''") {
                changes << is[row] + " (" + oldValues[value] + " became " + newValues[value] + ")";
            }
        }
    }
    return changes.join('\n').toStdString();
}

// Windows about the program and not about one run or plant: expectTheFieldsRefusal does not ask
// their messages to name an owner.
const QStringList kProgramWindows = {"SettingsDialog", "RunBaseSelectionDialog", "DatabaseManagementDialog"};

namespace {

// Finds the owner that a message names: "(run atest)" matches, and so does a message that begins
// with "AERMET job ".
const QRegularExpression kOwner(R"(\((run|job|plant|AERMET job|scenario|series|MC run) [^)]+\)|^AERMET job )");

} // namespace

// Checks that a refusal tells the user where to look: it must name the field, the window and the
// run, plant or job it belongs to, and then say why or repeat what was typed. The checks do not
// stop at the first failure, so one bad message may be reported for several parts.
void expectTheFieldsRefusal(const QString& message, const Field& field, const QString& text,
                            const QString& windowName, const QString& className)
{
    // A name equal to the object name means that no label was found for the widget, so the message
    // cannot be expected to hold one. A cell goes by its title.
    const bool hasLabel = field.cell.isValid() || field.name != field.widget->objectName();
    EXPECT_TRUE(!hasLabel || message.contains(field.name)) << message.toStdString();
    EXPECT_TRUE(message.contains(windowName, Qt::CaseInsensitive))
        << message.toStdString() << " / " << windowName.toStdString();
    EXPECT_TRUE(kOwner.match(message).hasMatch() || kProgramWindows.contains(className)) << message.toStdString();
    // Asks the field's own rule for its reason. An empty text, or one that only the window
    // refuses, gives no reason to compare with.
    if (const QString reason = field.rule ? fieldInput(*field.rule, text).error : QString();
        !text.isEmpty() && !reason.isEmpty()) {
        // The rule's reason, or the window's own words for it naming what was typed.
        EXPECT_TRUE(message.endsWith(reason) || message.contains(text))
            << message.toStdString() << " / " << reason.toStdString();
    }
}

// ---- Commands -------------------------------------------------------------------------------

bool isExitButton(const QAbstractButton& button)
{
    // A button box knows its leaving buttons by their role, whatever their text; other buttons go
    // by the texts below, without the '&' that marks the shortcut letter.
    if (const auto* box = qobject_cast<const QDialogButtonBox*>(button.parentWidget())) {
        if (box->buttonRole(const_cast<QAbstractButton*>(&button)) == QDialogButtonBox::RejectRole) {
            return true;
        }
    }
    static const QStringList kExits{"Cancel", "Quit", "Close", "Exit"};
    return kExits.contains(button.text().remove('&'));
}

// Hidden and disabled buttons are passed over, as a user could not press them; null means that
// none of the names can be pressed now.
QPushButton* buttonNamed(QWidget& window, const QStringList& names)
{
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (names.contains(button->text().remove('&')) && button->isVisible() && button->isEnabled()) {
            return button;
        }
    }
    return nullptr;
}

// The tree that changes pages: the run tree for the main window and the pages in it, otherwise a
// tree that is a direct child of the window. A tree deeper inside is not taken, and null means the
// window has no pages to change.
QTreeWidget* pageTree(Desk& desk, QWidget* window)
{
    if (window == desk.window.get() || desk.window->pcControl->isAncestorOf(window)) {
        return desk.window->ctRunSetup;
    }
    return window->findChild<QTreeWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void clickNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    tree->scrollToItem(node);
    clickThroughMessages(tree->viewport(), tree->visualItemRect(node).center());
    settle();
}

// Leaves the field's page through the tree, does whileAway there, and clicks the first node again.
// The way back may rebuild the page; the field's widget is null then, and the caller has to look
// the field up again.
void leaveAndComeBack(QTreeWidget* tree, QWidget* window, const Field& field, const std::function<void()>& whileAway)
{
    QTreeWidgetItem* here = tree->currentItem();
    // Goes on from the last node upwards until the field can no longer be seen, as a click may be
    // refused or may show the same page.
    for (int node = tree->topLevelItemCount() - 1; node >= 0 && field.widget && field.widget->isVisible(); --node) {
        QTreeWidgetItem* other = tree->topLevelItem(node);
        if (other != here && !other->isHidden() && !other->text(0).isEmpty()) {
            clickNode(tree, other);
        }
    }
    if (whileAway) {
        whileAway();
    }
    if (here) {
        clickNode(tree, here);
    }
    if (field.widget) {
        bringIntoView(field.widget, window);
        settle();
    }
}

// Sends the press to the top window and not to the widget, so that Qt finds the receiver as it
// does for a real mouse, and an open message or popup gets in the way just as it would for a user.
// A point of (0, 0) counts as none given and means the middle of the widget.
void clickThroughMessages(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    // Goes through all the scroll areas around the widget, since an outer one may hide what an
    // inner one shows.
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(widget);
        }
    }
    QWidget* top = widget->window();
    const QPoint point = widget->mapTo(top, at.isNull() ? widget->rect().center() : at);
    QTest::mousePress(top->windowHandle(), button, {}, point);
    // What the press starts runs while the button is held; a message shown meanwhile took the
    // release (the desk's message boxes take it), as the user lets go over the message.
    settle();
    if (QGuiApplication::mouseButtons() & button) {
        QTest::mouseRelease(top->windowHandle(), button, {}, point);
    }
}

namespace {

// Looks at the parents only, not at the widget itself. A class derived from one of the names
// counts as well.
bool isInside(const QWidget* widget, std::initializer_list<const char*> classes)
{
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        for (const char* name : classes) {
            if (up->inherits(name)) {
                return true;
            }
        }
    }
    return false;
}

QMenu* menuOf(QAbstractButton* button)
{
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        return push->menu();
    }
    auto* tool = qobject_cast<QToolButton*>(button);
    return tool ? tool->menu() : nullptr;
}

// Counts each time menu shows.
std::function<QMetaObject::Connection(int&)> countShown(QMenu* menu)
{
    // Gives back a function that makes the connection and does not connect yet. count is held by
    // reference, so the caller has to disconnect before count goes out of scope. If the menu is
    // gone by then, the connection is empty.
    const QPointer<QMenu> guarded(menu);
    return [guarded](int& count) {
        return guarded ? QObject::connect(guarded, &QMenu::aboutToShow, [&count] { ++count; }) : QMetaObject::Connection();
    };
}

// Lists the buttons a user could press while the field is being edited. Left out are checkable
// buttons, those that close the window, the field's own, and the small buttons that belong to tab
// bars, spin boxes, lists and calendars.
void addButtons(QWidget* top, const Field& field, std::vector<Command>& commands)
{
    for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
        if (button->window() != top || !button->isVisible() || !button->isEnabled() || button->isCheckable()
            || isExitButton(*button) || field.widget->isAncestorOf(button)
            || isInside(button, {"QTabBar", "QAbstractSpinBox", "QComboBox", "QCalendarWidget", "QAbstractItemView"})) {
            continue;
        }
        // A button with only an icon has no text and goes by its object name.
        const QString name = button->text().remove('&').isEmpty() ? button->objectName() : button->text().remove('&');
        const QPointer<QAbstractButton> guarded(button);
        Command command{"button " + name, [guarded] {
                            if (guarded) {
                                clickThroughMessages(guarded);
                            }
                        }};
        // Pressing a button with a menu shows the menu, so that is what is counted; for the others
        // it is the click.
        if (QMenu* menu = menuOf(button)) {
            command.counted = countShown(menu);
        } else {
            command.counted = [guarded](int& count) {
                return guarded ? QObject::connect(guarded, &QAbstractButton::clicked, [&count] { ++count; })
                               : QMetaObject::Connection();
            };
        }
        commands.push_back(command);
    }
}

void addMenus(QWidget* top, std::vector<Command>& commands)
{
    for (QMenuBar* bar : top->findChildren<QMenuBar*>()) {
        if (bar->window() != top || !bar->isVisible()) {
            continue; // another window's
        }
        for (QAction* title : bar->actions()) {
            if (!title->isVisible() || !title->isEnabled() || title->isSeparator()) {
                continue;
            }
            // A menu title is no widget, so its place is asked from the bar at the moment of the
            // click.
            const auto click = [bar, title] { clickThroughMessages(bar, bar->actionGeometry(title).center()); };
            if (title->menu()) {
                // The third member, the way back, stays empty: a menu leaves the page as it is,
                // unlike a node or a tab.
                commands.push_back({"menu " + title->text().remove('&'), click, {}, countShown(title->menu())});
                continue;
            }
            // A command of the bar itself (SCREEN3's Run, View Output and View Plot).
            commands.push_back({"bar command " + title->text().remove('&'), click, {}, [title](int& count) {
                                    return QObject::connect(title, &QAction::triggered, [&count] { ++count; });
                                }});
        }
    }
}

// Counts each time the page of node is shown.
std::function<QMetaObject::Connection(int&)> countNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    return [tree, node](int& count) {
        return QObject::connect(tree, &QTreeWidget::currentItemChanged, [node, &count](QTreeWidgetItem* current) {
            count += current == node ? 1 : 0;
        });
    };
}

// Offers each other page of the window as a command, with a click on the present node as the way
// back. Hidden nodes and nodes without text cannot be chosen by a user and are left out.
void addNodes(Desk& desk, QWidget* window, std::vector<Command>& commands)
{
    QTreeWidget* tree = pageTree(desk, window);
    if (!tree || !tree->currentItem()) {
        return;
    }
    QTreeWidgetItem* home = tree->currentItem();
    for (int node = 0; node < tree->topLevelItemCount(); ++node) {
        QTreeWidgetItem* item = tree->topLevelItem(node);
        if (item != home && !item->isHidden() && !item->text(0).isEmpty()) {
            commands.push_back({"node " + item->text(0), [tree, item] { clickNode(tree, item); },
                                [tree, home] { clickNode(tree, home); }, countNode(tree, item)});
        }
    }
}

// Offers the other tabs of the tab widget the field lies in. The search goes up from the field and
// passes over tab widgets whose bar is hidden, as those are changed by other means than a click.
void addTabs(QWidget* top, const Field& field, std::vector<Command>& commands)
{
    for (QWidget* up = field.widget->parentWidget(); up && up != top; up = up->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(up);
        if (!tabs || !tabs->tabBar()->isVisible()) {
            continue;
        }
        QTabBar* bar = tabs->tabBar();
        const auto clickTab = [bar](int tab) {
            clickThroughMessages(bar, bar->tabRect(tab).center());
            settle();
        };
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tab != tabs->currentIndex() && tabs->isTabEnabled(tab) && tabs->isTabVisible(tab)) {
                // The tab open now is noted while the list is made, so the way back leads there
                // whatever has been clicked since.
                commands.push_back({"tab " + tabs->tabText(tab).remove('&'), [clickTab, tab] { clickTab(tab); },
                                    [clickTab, home = tabs->currentIndex()] { clickTab(home); },
                                    [bar, tab](int& count) {
                                        return QObject::connect(bar, &QTabBar::currentChanged, [tab, &count](int now) {
                                            count += now == tab ? 1 : 0;
                                        });
                                    }});
            }
        }
        // The innermost tab widget with a visible bar is enough; tabs further out are not offered.
        break;
    }
}

// Another run chosen in the run list changes what every page of the main window shows.
void addRuns(Desk& desk, QWidget* window, std::vector<Command>& commands)
{
    // A window with a tree of its own, or with none, does not follow the run list.
    if (pageTree(desk, window) != desk.window->ctRunSetup) {
        return;
    }
    const QString home = desk.window->currentRunId;
    QSqlQuery runs(desk.runbase().database());
    runs.exec("SELECT RUNID FROM cotab ORDER BY RUNID");
    while (runs.next()) {
        const QString runId = runs.value(0).toString();
        if (runId == home) {
            continue;
        }
        // The commands hold the desk by pointer and may not be used after it is gone.
        Desk* on = &desk;
        // The id is trimmed for the name only; clickRun needs it with its blanks.
        commands.push_back({"run " + runId.trimmed(), [on, runId] { on->clickRun(runId); },
                            [on, home] { on->clickRun(home); },
                            [on, runId](int& count) {
                                return QObject::connect(&on->runbase().runCursor(), &TableCursor::currentChanged,
                                                        [on, runId, &count] {
                                                            count += on->window->currentRunId == runId ? 1 : 0;
                                                        });
                            }});
    }
}

// The fixed list boxes that choose what a window's grids show (a background sector), by the
// sweep's own list.
const QStringList kPageBoxes = {"BackgroundEditor.sector"};

// Picks an item as a user does, by opening the list and clicking in it. If the list does not open,
// perhaps because a message took the press, nothing is chosen.
void chooseInBox(QComboBox* box, int index)
{
    clickThroughMessages(box);
    // The list shows with the press; the item is clicked in it.
    if (QAbstractItemView* list = box->view(); list->isVisible()) {
        const QModelIndex item = list->model()->index(index, box->modelColumn());
        list->scrollTo(item);
        // Near the item's left end: an offscreen popup may be narrower than its list.
        const QRect rect = list->visualRect(item);
        clickThroughMessages(list->viewport(), QPoint(rect.left() + 4, rect.center().y()));
    }
    settle();
}

// Offers the other items of the boxes named in kPageBoxes, by window class and object name as in
// "BackgroundEditor.sector". The item shown now is the way back.
void addPageBoxes(QWidget* top, std::vector<Command>& commands)
{
    for (QComboBox* box : top->findChildren<QComboBox*>()) {
        const QString name = QString(top->metaObject()->className()) + "." + box->objectName();
        if (!kPageBoxes.contains(name) || !box->isVisible() || !box->isEnabled()) {
            continue;
        }
        const int home = box->currentIndex();
        for (int index = 0; index < box->count(); ++index) {
            if (index == home) {
                continue;
            }
            const QPointer<QComboBox> guarded(box);
            commands.push_back({"box " + box->objectName() + " " + box->itemText(index),
                                [guarded, index] {
                                    if (guarded) {
                                        chooseInBox(guarded, index);
                                    }
                                },
                                [guarded, home] {
                                    if (guarded) {
                                        chooseInBox(guarded, home);
                                    }
                                },
                                [guarded, index](int& count) {
                                    return QObject::connect(guarded, &QComboBox::currentIndexChanged,
                                                            [index, &count](int now) { count += now == index ? 1 : 0; });
                                }});
        }
    }
}

} // namespace

// Lists what can be clicked while field is being edited, judged by what is visible and enabled at
// this moment, so the list is made anew once the window has changed. The field's widget must still
// exist. Buttons and boxes are guarded against being deleted, but a menu bar, tab bar or tree node
// has to exist when its command is run.
std::vector<Command> commandsOf(Desk& desk, QWidget* window, const Field& field)
{
    std::vector<Command> commands;
    QWidget* top = field.widget->window();
    addButtons(top, field, commands);
    addMenus(top, commands);
    addNodes(desk, window, commands);
    addTabs(top, field, commands);
    addRuns(desk, window, commands);
    addPageBoxes(top, commands);
    return commands;
}

// Closes the popup that is open, if there is one, and tells whether it did. With isListToo false a
// list such as that of a combo box stays open, and the answer is false.
bool closedAMenu(bool isListToo)
{
    QWidget* popup = QApplication::activePopupWidget();
    if (popup && !isListToo && !qobject_cast<QMenu*>(popup)) {
        return false;
    }
    if (popup) {
        popup->close();
        settle();
    }
    return popup != nullptr;
}

// Runs make and closes the menus it opens. A menu may run an event loop of its own, so that make
// does not return until the menu is closed; the timer still fires within that loop and closes it.
// The result tells whether a menu was seen at all.
bool makeClosingMenus(const std::function<void()>& make)
{
    bool isMenuOpened = false;
    QTimer closer;
    // closedAMenu stands first in the condition: with the two swapped, a second menu would no
    // longer be closed once the first had been seen.
    QObject::connect(&closer, &QTimer::timeout, [&isMenuOpened] { isMenuOpened = closedAMenu(false) || isMenuOpened; });
    closer.start(1);
    make();
    closer.stop();
    settle();
    // Catches a popup that make left open without waiting for it, and closes lists as well.
    return closedAMenu() || isMenuOpened;
}

// ---- The case under way ---------------------------------------------------------------------

namespace {

// Held inside a function, so the text exists from its first use, whichever source file asks first.
std::string& sweptCase()
{
    static std::string text;
    return text;
}

// Runs inside a signal handler, where only a few functions may be called. It therefore uses write
// and _exit, not streams or exit, and only reads the text.
extern "C" void reportCrash(int signalNumber)
{
    static const char kLead[] = "\ncrashed in the sweep, case: ";
    const std::string& text = sweptCase();
    (void)!write(STDERR_FILENO, kLead, sizeof kLead - 1);
    (void)!write(STDERR_FILENO, text.data(), text.size());
    (void)!write(STDERR_FILENO, "\n", 1);
    // Follows the shell's way of showing a signal: for SIGSEGV, number 11, the exit code is 139.
    _exit(128 + signalNumber);
}

} // namespace

SweptCase::SweptCase(const QString& text)
    : before(std::exchange(sweptCase(), text.toStdString()))
{
    // A static local is set up once, so the handlers are installed with the first case and stay
    // for the rest of the process.
    static const bool isReported = [] {
        std::signal(SIGSEGV, reportCrash);
        std::signal(SIGABRT, reportCrash);
        std::signal(SIGBUS, reportCrash);
        return true;
    }();
    (void)isReported;
}

SweptCase::~SweptCase()
{
    // Brings back the text from before this case. Cases can thus be nested, as long as they end in
    // the reverse order of their start.
    sweptCase() = before;
}

std::string SweptCase::current()
{
    return sweptCase();
}

// Goes to the test's output and fails nothing: it leaves a record of what the sweep passed over
// and why.
void printNotDriven(const QString& className, const QStringList& notDriven)
{
    for (const QString& line : notDriven) {
        std::cout << "not driven: " << className.toStdString() << ", " << line.toStdString() << '\n';
    }
}

} // namespace windowsweep
