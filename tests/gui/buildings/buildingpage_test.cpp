#include "buildings/buildingpage.h"
#include "buildings/buildingfile.h"
#include "facility/kmlimportdialog.h"
#include "common/columnedit.h"
#include "common/modal.h"
#include "projectdb/numbercelldelegate.h"
#include "projectdb/textfileviewer.h"
#include "goldenfile.h"
#include "program.h"
#include "programfolder.h"
#include "../facility/kmlfixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlTableModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A building file of one building "SOLO" with one tier of four corners.
QByteArray oneBuilding(const QString& name = "SOLO")
{
    BuildingTier tier{{}, 12.0, {{{}, 0, 0}, {{}, 10, 0}, {{}, 10, 10}, {{}, 0, 10}}};
    const QStringList lines = buildingDefinitionLines("x", {{{}, name, 3.0, {tier}}});
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

int buildRows(Program& p)
{
    return p.runbase().Build().rowCount();
}

// The file of oneBuilding with its base elevation, tier height and corner 3's x as given.
QByteArray soloBuilding(double elevation, double height, double thirdX)
{
    BuildingTier tier{{}, height, {{{}, 0, 0}, {{}, 10, 0}, {{}, thirdX, 10}, {{}, 0, 10}}};
    const QStringList lines = buildingDefinitionLines("x", {{{}, "SOLO", elevation, {tier}}});
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

QByteArray afterTitle(const QByteArray& file)
{
    return file.mid(file.indexOf('\n'));
}

// Types into a cell of a grid and presses Enter (or leaves the editor open), as a user does.
void typeIntoCell(QTableView* grid, const QModelIndex& cell, const QString& text, bool isEntered = true)
{
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(editor, Qt::Key_Backspace);
    }
    QTest::keyClicks(editor, text);
    if (isEntered) {
        QTest::keyClick(editor, Qt::Key_Return);
    }
    QApplication::processEvents();
}

// A click on a page of the run setup tree.
void clickNode(Program& p, int node)
{
    QTreeWidget* tree = p.window->ctRunSetup;
    const QRect item = tree->visualItemRect(tree->topLevelItem(node));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, item.center());
    QApplication::processEvents();
}

} // namespace

TEST(BuildingPage, EachRunShowsItsOwnBuildingsAndEditsReachItsFile)
{
    Program p;
    QFile::copy(goldenPath("two.bls"), p.projectFile("bld/1bld.bls"));
    writeFixture(p.projectFile("bld/2bld.bls"), oneBuilding());
    p.selectNode(Program::kBuildings);
    EXPECT_EQ(buildRows(p), 2);
    EXPECT_EQ(p.runbase().Build().headerData(0, Qt::Horizontal).toString(), "BREC");
    EXPECT_EQ(p.window->loadedBuildingFile, p.projectFile("bld/1bld.bls"));

    QSqlTableModel& build = p.runbase().Build();
    build.setData(build.index(1, build.fieldIndex("name")), "RENAMED");
    buildingPage->JvPageControl1->setCurrentWidget(buildingPage->Buildingdetail);
    buildingPage->JvPageControl1Exit();
    EXPECT_EQ(buildingPage->JvPageControl1->currentWidget(), buildingPage->buildlist);
    EXPECT_TRUE(readAll(p.projectFile("bld/1bld.bls")).contains("'RENAMED '"));

    p.selectNode(Program::kReceptors);
    p.selectNode(Program::kBuildings);
    EXPECT_EQ(build.record(1).value("name").toString(), "RENAMED") << "same run: not read again";

    p.clickRunList(1);
    EXPECT_EQ(p.window->currentRunId, "    2");
    EXPECT_EQ(buildRows(p), 1);
    EXPECT_EQ(buildingPage->buildname->text(), "SOLO    ");
    p.clickRunList(0);
    EXPECT_EQ(buildRows(p), 2);
    EXPECT_EQ(build.record(1).value("name").toString(), "RENAMED ") << "read from the file";
}

// The corner grid shows a coordinate with the decimal its column holds and every digit
// stored: northings 10 m apart never look alike ("4.42774e+06").
TEST(BuildingPage, CornerCellsShowEveryDigitOfTheirCoordinates)
{
    Program p;
    BuildingTier tier{{}, 12.0, {{{}, 499979.9, 4427737.2}, {{}, 500010.04, 4427767.22}, {{}, 500010, 4427747},
                                 {{}, 499979.9, 4427747}}};
    const QStringList lines = buildingDefinitionLines("x", {{{}, "UTM", 3.0, {tier}}});
    writeFixture(p.projectFile("bld/1bld.bls"), (lines.join("\r\n") + "\r\n").toLatin1());
    p.selectNode(Program::kBuildings);
    QSqlTableModel& corner = p.runbase().Corner();
    const auto shown = [&corner](int row, const char* column) {
        const QModelIndex cell = corner.index(row, corner.fieldIndex(column));
        const auto* cells = dynamic_cast<const NumberCellDelegate*>(buildingPage->cornerGrid->itemDelegateForIndex(cell));
        return cells ? cells->cellText(cell) : QString("(no number display)");
    };
    EXPECT_EQ(shown(0, "x") + " | " + shown(0, "y"), "499979.9 | 4427737.2");
    EXPECT_EQ(shown(1, "x") + " | " + shown(1, "y"), "500010.04 | 4427767.22");
    EXPECT_EQ(shown(2, "x") + " | " + shown(2, "y"), "500010.0 | 4427747.0");
}

// A tier height, a corner or a base elevation typed as letters is refused where it is typed,
// as the single fields refuse it, and never reaches the tables or the building file.
TEST(BuildingPage, LettersInANumberCellAreRefused)
{
    Program p;
    writeFixture(p.projectFile("bld/1bld.bls"), oneBuilding());
    p.window->show();
    p.selectNode(Program::kBuildings);
    buildingPage->JvPageControl1->setCurrentWidget(buildingPage->Buildingdetail);
    struct Case
    {
        QTableView* grid;
        QSqlTableModel* table;
        const char* column;
        const char* message;
    };
    const Case kCases[] = {
        {buildingPage->tierGrid, &p.runbase().Tier(), "elevation",
         "Buildings, Building Data, tier 1 of building 1 SOLO, HEIGHT (run 1): 'abc' is not a valid floating point "
         "value"},
        {buildingPage->cornerGrid, &p.runbase().Corner(), "x",
         "Buildings, Building Data, corner 1 of tier 1 of building 1 SOLO, X (run 1): 'abc' is not a valid floating "
         "point value"},
        {buildingPage->bldGrid, &p.runbase().Build(), "elevation",
         "Buildings, Building Selection, building 1 SOLO, ELEVTN (run 1): 'abc' is not a valid floating point value"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        const QModelIndex cell = c.table->index(0, c.table->fieldIndex(c.column));
        const QVariant before = cell.data();
        c.grid->setCurrentIndex(cell);
        c.grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(c.grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->setText("abc");
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter commits once the key is handled; the refused text is then edited again.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(p.env.prompter().lastText(), c.message);
        EXPECT_EQ(cell.data(), before);
        EXPECT_FALSE(c.table->isDirty());
        auto* reopened = qobject_cast<QLineEdit*>(c.grid->indexWidget(cell));
        ASSERT_NE(reopened, nullptr);
        QTest::keyClick(reopened, Qt::Key_Escape); // the user gives up the text
    }
    buildingPage->JvPageControl1Exit();
    EXPECT_EQ(afterTitle(readAll(p.projectFile("bld/1bld.bls"))), afterTitle(oneBuilding()));
}

// Edits typed into two or three of the page's grids all reach the run's file when another
// page is chosen: none is dropped by the post of another grid.
TEST(BuildingPage, EditsInEveryGridReachTheFileWhenThePageIsLeft)
{
    struct Case
    {
        const char* what;
        double elevation;
        double height;
        double thirdX;
    };
    const Case kCases[] = {{"a tier and a corner", 3, 25, 16}, {"ELEVTN, a tier and a corner", 4, 26, 17}};
    Program p;
    writeFixture(p.projectFile("bld/1bld.bls"), oneBuilding());
    p.window->show();
    QApplication::setActiveWindow(p.window.get());
    p.selectNode(Program::kBuildings);
    QSqlTableModel& build = p.runbase().Build();
    QSqlTableModel& tier = p.runbase().Tier();
    QSqlTableModel& corner = p.runbase().Corner();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.elevation != 3) {
            buildingPage->JvPageControl1->setCurrentWidget(buildingPage->buildlist);
            typeIntoCell(buildingPage->bldGrid, build.index(0, build.fieldIndex("elevation")),
                         QString::number(c.elevation));
        }
        buildingPage->JvPageControl1->setCurrentWidget(buildingPage->Buildingdetail);
        typeIntoCell(buildingPage->tierGrid, tier.index(0, tier.fieldIndex("elevation")), QString::number(c.height));
        typeIntoCell(buildingPage->cornerGrid, corner.index(2, corner.fieldIndex("x")), QString::number(c.thirdX));
        clickNode(p, Program::kSources);
        EXPECT_EQ(p.env.prompter().texts(), QStringList{});
        EXPECT_EQ(p.window->ctRunSetup->currentItem(), p.window->ctRunSetup->topLevelItem(Program::kSources));
        EXPECT_EQ(afterTitle(readAll(p.projectFile("bld/1bld.bls"))),
                  afterTitle(soloBuilding(c.elevation, c.height, c.thirdX)));
        EXPECT_EQ(p.column("SELECT x FROM corner WHERE crec = '     3'"), QStringList{QString::number(c.thirdX)});
        clickNode(p, Program::kBuildings);
        EXPECT_EQ(corner.index(2, corner.fieldIndex("x")).data().toDouble(), c.thirdX) << "shown as stored";
    }
}

// The other tab chosen with a click while a grid of the tab shown has the focus: the focus goes
// to the tab chosen, never off the page, so the page is not left and the building file not
// written before the page is.
TEST(BuildingPage, AnotherTabChosenKeepsTheFocusOnThePage)
{
    Program p;
    writeFixture(p.projectFile("bld/1bld.bls"), oneBuilding());
    p.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.window.get()));
    QApplication::setActiveWindow(p.window.get());
    p.selectNode(Program::kBuildings);
    QSqlTableModel& corner = p.runbase().Corner();
    buildingPage->JvPageControl1->setCurrentWidget(buildingPage->Buildingdetail);
    typeIntoCell(buildingPage->cornerGrid, corner.index(2, corner.fieldIndex("x")), "16");
    buildingPage->cornerGrid->setFocus();
    QApplication::processEvents();
    QStringList offThePage;
    QObject::connect(qApp, &QApplication::focusChanged, buildingPage, [&offThePage](QWidget*, QWidget* now) {
        if (now && !buildingPage->JvPageControl1->isAncestorOf(now)) {
            offThePage << now->metaObject()->className();
        }
    });
    QTabBar* tabs = buildingPage->JvPageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(buildingPage->JvPageControl1->indexOf(buildingPage->buildlist)).center());
    QApplication::processEvents();
    EXPECT_EQ(buildingPage->JvPageControl1->currentWidget(), buildingPage->buildlist);
    EXPECT_EQ(offThePage, QStringList{});
    EXPECT_EQ(readAll(p.projectFile("bld/1bld.bls")), oneBuilding());
    EXPECT_FALSE(QFile::exists(p.projectFile("bld/1bld.bck")));
}

// A corner value emptied and left says what the file lacks; typed again (with the tier's
// height, still being typed) and left, it is stored and the page may be left.
TEST(BuildingPage, AValueTypedWhereOneWasMissingIsStored)
{
    Program p;
    writeFixture(p.projectFile("bld/1bld.bls"), oneBuilding());
    p.window->show();
    QApplication::setActiveWindow(p.window.get());
    p.selectNode(Program::kBuildings);
    buildingPage->JvPageControl1->setCurrentWidget(buildingPage->Buildingdetail);
    QSqlTableModel& corner = p.runbase().Corner();
    typeIntoCell(buildingPage->cornerGrid, corner.index(2, corner.fieldIndex("x")), "");
    clickNode(p, Program::kSources);
    EXPECT_EQ(p.env.prompter().texts().size(), 1);
    EXPECT_TRUE(p.env.prompter().lastText().contains("corner 3 of tier 1 of building 1 SOLO, X (run 1): has no value"))
        << p.env.prompter().lastText().toStdString();
    EXPECT_EQ(p.window->ctRunSetup->currentItem(), p.window->ctRunSetup->topLevelItem(Program::kBuildings));

    p.env.prompter().clear();
    buildingPage->JvPageControl1->setCurrentWidget(buildingPage->Buildingdetail);
    QSqlTableModel& tier = p.runbase().Tier();
    typeIntoCell(buildingPage->tierGrid, tier.index(0, tier.fieldIndex("elevation")), "20");
    typeIntoCell(buildingPage->cornerGrid, corner.index(2, corner.fieldIndex("x")), "515", false);
    clickNode(p, Program::kSources);
    EXPECT_EQ(p.env.prompter().texts(), QStringList{});
    EXPECT_EQ(p.window->ctRunSetup->currentItem(), p.window->ctRunSetup->topLevelItem(Program::kSources));
    EXPECT_EQ(afterTitle(readAll(p.projectFile("bld/1bld.bls"))), afterTitle(soloBuilding(3, 20, 515)));
}

TEST(BuildingPage, NavigatorsNumberNewRowsAndDeleteWithDependents)
{
    Program p;
    ScriptedPrompter& prompter = p.env.prompter();
    p.selectNode(Program::kBuildings);
    buildingPage->bldnav->press(RowNavigator::Button::Insert);
    buildingPage->bldnav->press(RowNavigator::Button::Insert);
    EXPECT_EQ(buildingPage->buildid->text(), "     2") << "the new building is current";
    buildingPage->tiernav->press(RowNavigator::Button::Insert);
    buildingPage->tiernav->press(RowNavigator::Button::Insert);
    for (int i = 0; i < 3; ++i) {
        buildingPage->cornernav->press(RowNavigator::Button::Insert);
    }
    EXPECT_EQ(p.column("SELECT brec || trec FROM tier ORDER BY trec"),
              (QStringList{"     2     1", "     2     2"}));
    EXPECT_EQ(p.column("SELECT trec || crec FROM corner ORDER BY crec"),
              (QStringList{"     2     1", "     2     2", "     2     3"}))
        << "corners of the current (last new) tier";

    prompter.queueAnswer(Prompter::Answer::No);
    buildingPage->bldnav->press(RowNavigator::Button::Delete);
    EXPECT_EQ(p.column("SELECT COUNT(*) FROM build"), QStringList{"2"}) << "No keeps all";
    prompter.queueAnswer(Prompter::Answer::Yes);
    buildingPage->bldnav->press(RowNavigator::Button::Delete);
    EXPECT_EQ(p.column("SELECT brec FROM build"), QStringList{"     1"});
    EXPECT_EQ(p.column("SELECT COUNT(*) FROM tier"), QStringList{"0"});
    EXPECT_EQ(p.column("SELECT COUNT(*) FROM corner"), QStringList{"0"});
    const QString question =
        "Delete building 2 with its 2 tiers and their corners?\nYes deletes them; No deletes nothing.";
    EXPECT_EQ(prompter.texts(), (QStringList{question, question}));
    for (const ScriptedPrompter::Shown& shown : prompter.shown()) {
        EXPECT_EQ(shown.defaultAnswer, Prompter::Answer::No) << "Enter deletes nothing";
    }
}

// A height typed in the building or tier grid and not left, then "-" answered No: the question
// named what it would delete and what No does, nothing is deleted, and the value typed stays,
// to reach the file when the page is left.
TEST(BuildingPage, ADeleteAnsweredNoKeepsWhatIsTyped)
{
    struct Case
    {
        bool isTier;
        const char* question;
        double elevation;
        double height;
    };
    const Case kCases[] = {
        {false,
         "Delete building 1 SOLO with its 1 tier and their corners?\nYes deletes them; No deletes nothing.", 4,
         12},
        {true, "Delete tier 1 of building 1 SOLO with its 4 corners?\nYes deletes them; No deletes nothing.", 3,
         26},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        Program p;
        writeFixture(p.projectFile("bld/1bld.bls"), oneBuilding());
        p.window->show();
        QApplication::setActiveWindow(p.window.get());
        p.selectNode(Program::kBuildings);
        QSqlTableModel& table = c.isTier ? p.runbase().Tier() : p.runbase().Build();
        QTableView* grid = c.isTier ? buildingPage->tierGrid : buildingPage->bldGrid;
        RowNavigator* navigator = c.isTier ? buildingPage->tiernav : buildingPage->bldnav;
        if (c.isTier) {
            buildingPage->JvPageControl1->setCurrentWidget(buildingPage->Buildingdetail);
        }
        const double typed = c.isTier ? c.height : c.elevation;
        typeIntoCell(grid, table.index(0, table.fieldIndex("elevation")), QString::number(typed), false);
        p.env.prompter().queueAnswer(Prompter::Answer::No);
        QTest::mouseClick(navigator->button(RowNavigator::Button::Delete), Qt::LeftButton);
        EXPECT_EQ(p.env.prompter().texts(), QStringList{c.question});
        clickNode(p, Program::kSources);
        EXPECT_EQ(afterTitle(readAll(p.projectFile("bld/1bld.bls"))),
                  afterTitle(soloBuilding(c.elevation, c.height, 10)));
    }
}

// Every building deleted on the page reaches the run's file when the page is left: they do
// not come back with the next load. A file the page refused to load is never emptied.
TEST(BuildingPage, DeletingEveryBuildingReachesTheFile)
{
    Program p;
    writeFixture(p.projectFile("bld/1bld.bls"), oneBuilding());
    p.sql("UPDATE cotab SET BUILDINGFL = 'bld\\1bld.bld' WHERE RUNID = '    1'");
    p.runbase().runCursor().reselect();
    p.selectNode(Program::kBuildings);
    ASSERT_EQ(buildRows(p), 1);
    p.env.prompter().queueAnswer(Prompter::Answer::Yes);
    buildingPage->bldnav->press(RowNavigator::Button::Delete);
    ASSERT_EQ(buildRows(p), 0);
    buildingPage->JvPageControl1Exit();
    p.selectNode(Program::kReceptors);
    p.clickRunList(1);
    p.clickRunList(0);
    p.selectNode(Program::kBuildings);
    EXPECT_EQ(buildRows(p), 0) << "they do not come back";
    EXPECT_EQ(p.stored("BUILDINGFL").toString(), "");

    writeFixture(p.projectFile("bld/2bld.bls"), "'refused'\r\n");
    p.clickRunList(1);
    EXPECT_EQ(buildRows(p), 0);
    buildingPage->JvPageControl1Exit();
    EXPECT_EQ(readAll(p.projectFile("bld/2bld.bls")), "'refused'\r\n") << "not the page's to empty";
}

// Tables cleared for a new building file are no deletion: the KML import's buildings are
// shown at once, and a save that follows (as AERMAP's Update Source Elevations makes) keeps
// the run's file, its BPIP files and its BUILDINGFL.
TEST(BuildingPage, AKmlImportIsShownAndClearedTablesEmptyNothing)
{
    Program p;
    writeFixture(p.projectFile("bld/1bld.bls"), oneBuilding("OLD"));
    const QStringList bpipFiles = {bpipInputName("    1"), bpipOutputName("    1"), bpipSummaryName("    1")};
    for (const QString& name : bpipFiles) {
        writeFixture(p.projectFile(name), "made by BPIPPRM");
    }
    p.sql("UPDATE cotab SET BUILDINGFL = 'bld\\1bld.bld' WHERE RUNID = '    1'");
    p.runbase().runCursor().reselect();
    p.selectNode(Program::kBuildings);
    ASSERT_EQ(buildRows(p), 1);

    KmlImportDialog kml(p.runbase(), *p.window, p.window.get());
    const QByteArray site = kmlDocument(
        kmlFolder("BLD", kmlPlacemark("B1", "LinearRing", kmlRectangle({-74.497, 40.0}, 0.0002, 0.0002, true))));
    p.env.prompter().queueFiles({writeFixture(p.env.filePath("site.kml"), site)});
    kml.JvHTButton1->click();
    kml.btsave_buildings->click();
    ASSERT_EQ(buildRows(p), 1);
    EXPECT_EQ(p.runbase().Build().record(0).value("name").toString().trimmed(), "B1") << "the new file, shown";
    EXPECT_TRUE(buildingPage->SaveBuildingFile());
    EXPECT_TRUE(readAll(p.projectFile("bld/1bld.bls")).contains("'B1"));

    buildingPage->ClearBuildingTables();
    EXPECT_TRUE(buildingPage->SaveBuildingFile());
    EXPECT_TRUE(readAll(p.projectFile("bld/1bld.bls")).contains("'B1")) << "no building deleted";
    for (const QString& name : bpipFiles) {
        EXPECT_TRUE(QFile::exists(p.projectFile(name))) << name.toStdString();
    }
    EXPECT_EQ(p.stored("BUILDINGFL").toString(), "bld\\1bld.bld");
}

// A run change while the page is shown loads the run's buildings once: a refused file is
// reported once, each time the run is chosen.
TEST(BuildingPage, ARefusedFileIsReportedOncePerRunChange)
{
    Program p;
    writeFixture(p.projectFile("bld/2bld.bls"), "'refused'\r\n");
    p.selectNode(Program::kBuildings);
    for (int time = 0; time < 2; ++time) {
        p.env.prompter().clear();
        p.clickRunList(1);
        EXPECT_EQ(p.env.prompter().texts().size(), 1) << p.env.prompter().texts().join('|').toStdString();
        p.clickRunList(0);
    }
}

TEST(BuildingPage, ImportsFromAFileAndNothingFromACancelledPicker)
{
    Program p;
    ScriptedPrompter& prompter = p.env.prompter();
    p.selectNode(Program::kBuildings);
    const QString chosen = writeFixture(p.env.filePath("elsewhere/plant.bld"), readAll(goldenPath("two.bld")));
    prompter.queueFiles({chosen});
    buildingPage->ImportfromBPIPFile1Click();
    EXPECT_EQ(buildRows(p), 2) << "the stacks of the file are not read";
    EXPECT_EQ(p.stored("BUILDINGFL").toString(), "bld\\1bld.bls");
    EXPECT_EQ(buildingPage->fbldfile->text(), "bld/1bld.bls"); // the stored path, shown with '/'

    installModalHandler([](QDialog& dialog) {
        dialog.reject();
        return int(QDialog::Rejected);
    });
    QSqlTableModel& build = p.runbase().Build();
    build.setData(build.index(1, build.fieldIndex("name")), "TYPED");
    buildingPage->ImportfromPlantBase1Click();
    EXPECT_EQ(prompter.lastText(), "No Plant Available");
    EXPECT_EQ(buildRows(p), 2) << "a cancelled pick empties nothing";
    EXPECT_EQ(build.data(build.index(1, build.fieldIndex("name"))).toString(), "TYPED") << "edits kept";
    EXPECT_TRUE(QFile::exists(p.projectFile("bld/1bld.bls"))) << "the file stays";
}

// Export to Plant Base asks first: No posts nothing and leaves the typed name in the grid,
// still unposted; Yes posts it and exports it. Focus on the way to the command (the click on
// the Import / Export button lands it on the page's scroll area, the question takes it) does
// not leave the page; the run list does.
TEST(BuildingPage, ExportAsksBeforeItPostsTheGridsEdits)
{
    Program p;
    ScriptedPrompter& prompter = p.env.prompter();
    QFile::copy(goldenPath("two.bls"), p.projectFile("bld/1bld.bls"));
    p.window->show();
    p.window->activateWindow();
    p.selectNode(Program::kBuildings);
    QSqlTableModel& build = p.runbase().Build();
    const QStringList stored = p.column("SELECT name FROM build ORDER BY brec");
    ASSERT_EQ(stored.size(), 2);
    buildingPage->bldGrid->setFocus();
    build.setData(build.index(1, build.fieldIndex("name")), "RENAMED");
    auto* holder = buildingPage->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(holder, nullptr);
    holder->setFocus();
    QDialog question(p.window.get());
    auto* answer = new QPushButton("Yes", &question);
    question.show();
    question.activateWindow();
    answer->setFocus();
    QApplication::processEvents();
    question.close();
    p.window->activateWindow();
    holder->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(build.isDirty()) << "the page was not left";

    prompter.queueAnswer(Prompter::Answer::No);
    buildingPage->ExporttoPlantBase1Click();
    EXPECT_EQ(prompter.texts(), QStringList{"Do you want to save the data to Plant Database for PL1?"});
    EXPECT_EQ(p.column("SELECT name FROM build ORDER BY brec"), stored) << "nothing posted";
    EXPECT_TRUE(build.isDirty());
    EXPECT_EQ(build.data(build.index(1, build.fieldIndex("name"))).toString(), "RENAMED");
    EXPECT_EQ(p.column("SELECT COUNT(*) FROM plant.build"), QStringList{"0"});
    p.window->Runlist->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(build.isDirty()) << "leaving the page posts";
    EXPECT_EQ(p.column("SELECT trim(name) FROM build ORDER BY brec").value(1), "RENAMED");
    build.setData(build.index(1, build.fieldIndex("name")), "AGAIN");

    prompter.queueAnswer(Prompter::Answer::Yes);
    buildingPage->ExporttoPlantBase1Click();
    EXPECT_EQ(prompter.lastText(), "Data has been copied to the Plant Database for PL1");
    EXPECT_FALSE(build.isDirty());
    EXPECT_EQ(p.column("SELECT trim(name) FROM build ORDER BY brec").value(1), "AGAIN");
    EXPECT_EQ(p.column("SELECT trim(name) FROM plant.build WHERE PLANT_ID = 'PL1' ORDER BY brec").value(1),
              "AGAIN");
}

namespace {

class BpipPage : public testing::Test
{
protected:
    BpipPage()
        : programs(p.env)
    {
        p.window->programDir = programs.path();
        p.sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT) VALUES "
              "('    1', 'P2', 'POINT', 5, 5, 0, 30), ('    1', 'P1', 'POINT', 1, 1, 0, 40), "
              "('    1', 'A1', 'AREA', 0, 0, 0, 0)");
        writeFixture(p.projectFile("bld/1bld.bls"), oneBuilding());
        p.selectNode(Program::kBuildings);
        buildingPage->bSelectAllClick();
        buildingPage->CreateBPIPInputClick();
    }

    // Runs BPIPPRM from the page and waits for its end.
    void runBpip()
    {
        buildingPage->frmActivate();
        EXPECT_TRUE(QTest::qWaitFor([] { return buildingPage->bpipThread.isNull(); }, 60000));
    }

    Program p;
    ProgramFolder programs;
    StandinSwitches switches;
};

} // namespace

TEST_F(BpipPage, InputFileOfTheChosenStacks)
{
    EXPECT_EQ(p.env.prompter().texts(), QStringList{"BPIP input file has been created."});
    EXPECT_EQ(p.stored("BUILDINGFL").toString(), "bld\\1bld.bld");
    const QList<QByteArray> lines = readAll(p.projectFile("bld/1bld.bld")).split('\n');
    EXPECT_EQ(lines.at(11), "  2\r");
    EXPECT_TRUE(lines.at(12).startsWith("'P1          '"));
    EXPECT_TRUE(lines.at(13).startsWith("'P2          '"));
    EXPECT_EQ(p.runbase().Stack().rowCount(), 2) << "the page lists the point sources only";
}

// A run of new building dimensions asks about the run's input file, naming it and what each
// answer does: Yes keeps it as .bak (replacing the earlier backup), No leaves it as it is,
// byte for byte (a hand-edited input is never lost). A failed run leaves it as it was and asks
// nothing, and so does a run that has no input file yet.
TEST_F(BpipPage, EveryEndCodeOfTheLibraryAndItsText)
{
    programs.install("libCobbwell.so", "libCobbwell.so");
    ScriptedPrompter& prompter = p.env.prompter();
    const QByteArray byHand = "CO STARTING\r\n** edited by hand\r\n";
    struct Case
    {
        const char* result;
        const char* message;
        std::optional<Prompter::Answer> backup;
        bool hasInput = true;
    };
    const Case kCases[] = {
        {"0", "BPIP completed execution", Prompter::Answer::Yes},
        {"0", "BPIP completed execution", Prompter::Answer::No},
        {"0", "BPIP completed execution", std::nullopt, false},
        {"1", "BPIP returned error value:  Read Error on Input File", std::nullopt},
        {"2", "BPIP returned error value:  Memory Allocation Error", std::nullopt},
        {"3", "BPIP returned error value:  UTM Parameter Incorrect", std::nullopt},
        {"4", "BPIP returned error value:  Processing Error", std::nullopt},
        {"5", "BPIP returned error value:  Incorrect Switch Specified", std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.result);
        switches.set("STANDIN_BPIP_RESULT", c.result);
        writeFixture(p.projectFile("runs/r1.bak"), "an earlier backup");
        QFile::remove(p.projectFile("runs/r1.inp"));
        if (c.hasInput) {
            writeFixture(p.projectFile("runs/r1.inp"), byHand);
        }
        prompter.clear();
        QStringList texts{c.message};
        if (c.backup) {
            prompter.queueAnswer(*c.backup);
            texts << "BPIPPRM gave these buildings new dimensions, which the AERMOD input file runs/r1.inp does not "
                     "hold: Manage Run > Create Input File makes it again.\n"
                     "Do you want to back up the present input file?\n"
                     "Yes moves runs/r1.inp to runs/r1.bak, replacing the backup there; No leaves runs/r1.inp as it is.";
            if (c.backup == Prompter::Answer::Yes) {
                texts << "The AERMOD input file runs/r1.inp was kept as runs/r1.bak: it no longer holds these "
                         "buildings. Manage Run > Create Input File makes it again.";
            }
        }
        runBpip();
        EXPECT_EQ(prompter.texts(), texts);
        EXPECT_FALSE(p.window->StatusContains("BPIP is running"));
        const bool isMoved = c.backup == Prompter::Answer::Yes;
        EXPECT_EQ(QFile::exists(p.projectFile("runs/r1.inp")), c.hasInput && !isMoved);
        if (c.hasInput && !isMoved) {
            EXPECT_EQ(readAll(p.projectFile("runs/r1.inp")), byHand) << "the input as it was";
        }
        EXPECT_EQ(readAll(p.projectFile("runs/r1.bak")), isMoved ? byHand : QByteArray("an earlier backup"));
        EXPECT_TRUE(QFile::exists(p.projectFile("bld/1bld.out"))) << "the new output, or the earlier one kept";
    }
    EXPECT_EQ(readAll(p.projectFile("bpiprun.cnt")), "bld/1bld.bld\r\nbld/1bld.out\r\nbld/1bld.sum\r\n");
}

TEST_F(BpipPage, BusyMissingProgramAndMissingInput)
{
    ScriptedPrompter& prompter = p.env.prompter();
    writeFixture(p.projectFile("runs/r1.inp"), "CO STARTING\r\n");
    prompter.clear();
    runBpip();
    EXPECT_EQ(prompter.texts(), QStringList{"BPIP returned error value:  Bpipprm executable not fould."});
    EXPECT_TRUE(QFile::exists(p.projectFile("runs/r1.inp"))) << "BPIPPRM never ran: the run file stays";
    EXPECT_FALSE(QFile::exists(p.projectFile("bld/1bld.out")));

    programs.install("bpipprm_standin", "bpipprm");
    switches.set("STANDIN_RUN_MS", "300");
    prompter.clear();
    prompter.queueAnswer(Prompter::Answer::No);
    buildingPage->frmActivate();
    EXPECT_TRUE(p.window->StatusContains("BPIP is running"));
    buildingPage->frmActivate();
    EXPECT_EQ(prompter.texts(), QStringList{"File is presently busy"});
    EXPECT_TRUE(QTest::qWaitFor([] { return buildingPage->bpipThread.isNull(); }, 60000));
    EXPECT_EQ(prompter.texts().at(1), "BPIP completed execution");

    QFile::remove(p.projectFile("bld/1bld.bld"));
    prompter.clear();
    buildingPage->frmActivate();
    EXPECT_EQ(prompter.texts(), QStringList{"Specified Building File does not exist: bld/1bld.bld"});
}

// BPIPPRM is given only what the page shows: a BPIP input made before a stack moved, or
// before a tier changed on the page, is refused until Create BPIP Input makes it again.
TEST_F(BpipPage, BpipRunsOnlyTheBuildingsAndStacksThePageShows)
{
    programs.install("bpipprm_standin", "bpipprm");
    ScriptedPrompter& prompter = p.env.prompter();
    const QString refusal = "The BPIP input file bld/1bld.bld no longer holds the buildings and stacks of this run as "
                            "the Buildings page shows them. Create BPIP Files > Create BPIP Input makes it again "
                            "from them.";
    struct Case
    {
        const char* name;
        std::function<void()> change;
    };
    const Case kCases[] = {
        {"a stack moved on the Sources page",
         [this] { p.sql("UPDATE source SET XS = 4000000 WHERE SRCID = 'P1'"); }},
        {"a tier height typed on the page",
         [this] {
             QSqlTableModel& tiers = p.runbase().Tier();
             tiers.setData(tiers.index(0, tiers.fieldIndex("elevation")), 25.0);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        c.change();
        writeFixture(p.projectFile("runs/r1.inp"), "CO STARTING\r\n");
        writeFixture(p.projectFile("bld/1bld.out"), "an earlier output");
        prompter.clear();
        buildingPage->frmActivate();
        EXPECT_EQ(prompter.texts(), QStringList{refusal});
        EXPECT_TRUE(buildingPage->bpipThread.isNull()) << "BPIPPRM not started";
        EXPECT_EQ(readAll(p.projectFile("runs/r1.inp")), "CO STARTING\r\n") << "the input as it was";
        EXPECT_EQ(readAll(p.projectFile("bld/1bld.out")), "an earlier output") << "kept";
        QFile::remove(p.projectFile("runs/r1.inp")); // the run below has no input to back up
        buildingPage->bSelectAllClick();
        buildingPage->CreateBPIPInputClick();
        prompter.clear();
        runBpip();
        EXPECT_EQ(prompter.texts(), QStringList{"BPIP completed execution"});
    }
    EXPECT_TRUE(readAll(p.projectFile("bld/1bld.bls")).contains("    25.0")) << "the tier reached the file first";
    EXPECT_TRUE(readAll(p.projectFile("bld/1bld.bld")).contains("    4000000.00"));
}

namespace {

// The page's runs through the public BPIPPRM when this machine has it, else the stand-in.
class BpipPagePublic : public BpipPage
{
};

} // namespace

TEST_F(BpipPagePublic, ItsOwnInputIsAcceptedAndTheOutputHoldsTheRunsStacks)
{
    programs.installModel("bpipprm", "bpipprm_standin", "bpipprm");
    ScriptedPrompter& prompter = p.env.prompter();
    writeFixture(p.projectFile("runs/r1.inp"), "CO STARTING\r\n");
    prompter.clear();
    prompter.queueAnswer(Prompter::Answer::No);
    runBpip();
    EXPECT_EQ(prompter.texts().first(), "BPIP completed execution");
    EXPECT_TRUE(prompter.texts().value(1).startsWith(
        "BPIPPRM gave these buildings new dimensions, which the AERMOD input file runs/r1.inp does not hold"));
    EXPECT_EQ(prompter.texts().size(), 2);
    const QByteArray output = readAll(p.projectFile("bld/1bld.out"));
    for (const char* stack : {"P1", "P2"}) {
        EXPECT_EQ(output.count(QByteArray("     SO BUILDHGT ") + QByteArray(stack).leftJustified(12)), 6) << stack;
    }
    EXPECT_EQ(readAll(p.projectFile("runs/r1.inp")), "CO STARTING\r\n") << "No leaves the input as it is";
}

// A building typed with no tier yet (BLDB, 5) is kept while the run is current: leaving the
// page and showing it again keeps it, a click on the run does not empty the tables, and the
// page says what it needs before anything would lose it (the run or the page left), staying
// where it is. With a tier of four corners it reaches the file and the page may be left.
TEST(BuildingPage, ABuildingWithoutTiersIsKeptAndNamedBeforeItCouldBeLost)
{
    Program p;
    ScriptedPrompter& prompter = p.env.prompter();
    p.selectNode(Program::kBuildings);
    buildingPage->bldnav->press(RowNavigator::Button::Insert);
    QSqlTableModel& build = p.runbase().Build();
    build.setData(build.index(0, build.fieldIndex("name")), "BLDB");
    build.setData(build.index(0, build.fieldIndex("elevation")), 5);
    buildingPage->JvPageControl1->setCurrentWidget(buildingPage->Buildingdetail);
    buildingPage->JvPageControl1Exit();
    EXPECT_EQ(prompter.texts(), QStringList{}) << "leaving the page's focus loses nothing";
    buildingPage->LoadBuildingFile(); // as the page is shown again
    EXPECT_EQ(p.column("SELECT name || '|' || elevation FROM build"), QStringList{"BLDB|5"});
    EXPECT_EQ(buildingPage->bldGrid->model()->rowCount(), 1);

    const QString needs =
        "Buildings (run 1): No buildings to process!\n"
        "Buildings, Building Selection, building 1 BLDB (run 1): has no tier with corners yet\n"
        "The building file holds a building once a tier of it has corners (BPIPPRM needs them); until then it "
        "stays on this page only while this run is current. Add its tiers and corners on the Building Data tab, "
        "or delete what is not wanted.";
    p.selectNode(Program::kReceptors);
    EXPECT_EQ(prompter.texts(), QStringList{needs});
    EXPECT_EQ(p.window->ctRunSetup->currentItem(), p.window->ctRunSetup->topLevelItem(Program::kBuildings))
        << "the page is not left";
    p.clickRunList(0);
    EXPECT_EQ(prompter.texts(), QStringList(2, needs));
    p.clickRunList(1);
    EXPECT_EQ(p.window->currentRunId, "    1") << "the run is not left";
    EXPECT_EQ(p.window->Runlist->currentIndex().row(), 0) << "the list shows the run that is not left";
    // Create New Run refuses before its dialog asks for a name it would then drop.
    prompter.clear();
    installModalHandler([](QDialog& dialog) {
        ADD_FAILURE() << "opened " << dialog.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    p.window->NewClick();
    installModalHandler({});
    EXPECT_EQ(prompter.texts(), QStringList{needs});
    EXPECT_EQ(buildRows(p), 1);
    EXPECT_EQ(buildingPage->bldGrid->model()->rowCount(), 1);
    EXPECT_FALSE(QFile::exists(p.projectFile("bld/1bld.bls")));

    // A tier without corners is named too; the building's other tier reaches the file.
    buildingPage->tiernav->press(RowNavigator::Button::Insert);
    QSqlTableModel& tier = p.runbase().Tier();
    tier.setData(tier.index(0, tier.fieldIndex("elevation")), 12);
    for (int i = 0; i < 4; ++i) {
        buildingPage->cornernav->press(RowNavigator::Button::Insert);
        QSqlTableModel& corner = p.runbase().Corner();
        corner.setData(corner.index(i, corner.fieldIndex("x")), 10 * (i % 2));
        corner.setData(corner.index(i, corner.fieldIndex("y")), 10 * (i / 2));
    }
    buildingPage->tiernav->press(RowNavigator::Button::Insert);
    prompter.clear();
    p.selectNode(Program::kReceptors);
    EXPECT_EQ(prompter.texts(),
              QStringList{"Buildings, Building Data, tier 2 of building 1 BLDB (run 1): has no corners yet\n"
                          "The building file holds a building once a tier of it has corners (BPIPPRM needs them); "
                          "until then it stays on this page only while this run is current. Add its tiers and "
                          "corners on the Building Data tab, or delete what is not wanted."});
    EXPECT_TRUE(readAll(p.projectFile("bld/1bld.bls")).contains("'BLDB    '   1     5.0"));

    prompter.queueAnswer(Prompter::Answer::Yes);
    buildingPage->tiernav->press(RowNavigator::Button::Delete);
    prompter.clear();
    p.selectNode(Program::kReceptors);
    p.clickRunList(1);
    EXPECT_EQ(prompter.texts(), QStringList{});
    EXPECT_EQ(p.window->currentRunId, "    2");
}

// One attempt to leave the page says once what the building file lacks, naming the building,
// tier and corner: the page's focus leaving says nothing, the page change says it all and the
// page is not left.
TEST(BuildingPage, LeavingSaysOnceWhatIsMissingNamingTheBuildingTierAndCorner)
{
    Program p;
    ScriptedPrompter& prompter = p.env.prompter();
    p.selectNode(Program::kBuildings);
    buildingPage->bldnav->press(RowNavigator::Button::Insert);
    QSqlTableModel& build = p.runbase().Build();
    build.setData(build.index(0, build.fieldIndex("name")), "BLDA");
    build.setData(build.index(0, build.fieldIndex("elevation")), 5);
    buildingPage->JvPageControl1->setCurrentWidget(buildingPage->Buildingdetail);
    buildingPage->tiernav->press(RowNavigator::Button::Insert);
    QSqlTableModel& tier = p.runbase().Tier();
    tier.setData(tier.index(0, tier.fieldIndex("elevation")), 12);
    QSqlTableModel& corner = p.runbase().Corner();
    for (int i = 0; i < 2; ++i) {
        buildingPage->cornernav->press(RowNavigator::Button::Insert);
        corner.setData(corner.index(i, corner.fieldIndex("x")), 10 * i);
        corner.setData(corner.index(i, corner.fieldIndex("y")), 0);
    }
    const auto leave = [&] {
        prompter.clear();
        buildingPage->JvPageControl1Exit(); // the focus leaves the page first
        p.selectNode(Program::kReceptors);
        EXPECT_EQ(p.window->ctRunSetup->currentItem(), p.window->ctRunSetup->topLevelItem(Program::kBuildings))
            << "the page is not left";
        return prompter.texts();
    };
    EXPECT_EQ(leave(), QStringList{"Buildings (run 1): Insufficient data for save function: the building file needs "
                                   "3 corners at least; tier 1 of building 1 BLDA has 2 corners"});

    buildingPage->cornernav->press(RowNavigator::Button::Insert);
    corner.setData(corner.index(2, corner.fieldIndex("x")), 10);
    EXPECT_EQ(leave(), QStringList{"Buildings (run 1): No buildings to process!\n"
                                   "Buildings, Building Data, corner 3 of tier 1 of building 1 BLDA, Y (run 1): has no "
                                   "value\n"
                                   "The building file holds a building once each of its values is typed (an empty "
                                   "one would be written as 0); until then it stays on this page only while this run "
                                   "is current."});
    EXPECT_FALSE(QFile::exists(p.projectFile("bld/1bld.bls")));
}

// The BPIP viewers name the command that makes a file the run lacks, and show one it has.
TEST(BuildingPage, BpipViewersOfFilesNotMadeYet)
{
    Program p;
    p.selectNode(Program::kBuildings);
    QStringList shown;
    const ModalHandler previous = installModalHandler([&](QDialog& dialog) {
        shown << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    buildingPage->ViewBPIPOutputClick();
    buildingPage->ViewBPIPInput1Click();
    EXPECT_EQ(p.env.prompter().texts(),
              (QStringList{"This run has no BPIP output yet (bld/1bld.out): Create BPIP Files > Run BPIP makes it.",
                           "This run has no BPIP input yet (bld/1bld.bld): Create BPIP Files > Create BPIP Input makes "
                           "it."}));
    EXPECT_TRUE(shown.isEmpty());

    writeFixture(p.projectFile("bld/1bld.out"), "BPIP output\n");
    buildingPage->ViewBPIPOutputClick();
    EXPECT_EQ(shown.size(), 1);
    installModalHandler(previous);
}

// View BPIP Input says that the public BPIPPRM runs a copy with 'UTMY' where the file has
// 'UTMN'; the output's view says nothing of the kind.
TEST(BuildingPage, BpipInputViewSaysWhatBpipprmRunsInstead)
{
    Program p;
    p.selectNode(Program::kBuildings);
    writeFixture(p.projectFile("bld/1bld.bld"), "'t'\r\n'P'\r\n'METERS' 1.0\r\n'UTMN' 0\r\n  1\r\n'B1' 1 0.0\r\n"
                                                "  4 20.0\r\n0 0\r\n10 0\r\n10 10\r\n0 10\r\n  1\r\n"
                                                "'STK1' 0.00 30.00 5.00 -5.00\r\n");
    writeFixture(p.projectFile("bld/1bld.out"), "BPIP output\n");
    QStringList notices;
    const ModalHandler previous = installModalHandler([&](QDialog& dialog) {
        const auto& viewer = dynamic_cast<TextFileViewer&>(dialog);
        notices << (viewer.notice->isVisibleTo(&dialog) ? viewer.notice->text() : QString());
        return int(QDialog::Rejected);
    });
    buildingPage->ViewBPIPInput1Click();
    buildingPage->ViewBPIPOutputClick();
    installModalHandler(previous);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[0].startsWith("The public BPIPPRM runs a copy of this file with 'UTMY' in place of 'UTMN'"))
        << notices[0].toStdString();
    EXPECT_EQ(notices[1], "");
}

namespace {

// Two buildings of two tiers each; every corner's x tells its building, tier and corner
// (BLDB tier 2 corner 1 is 221).
QVector<Building> twoByTwo()
{
    QVector<Building> buildings;
    for (int b = 1; b <= 2; ++b) {
        Building building{{}, b == 1 ? "BLDA" : "BLDB", double(b), {}};
        for (int t = 1; t <= 2; ++t) {
            BuildingTier tier{{}, 10.0 * t, {}};
            for (int c = 1; c <= 4; ++c) {
                tier.corners << BuildingCorner{{}, 100.0 * b + 10 * t + c, double(c)};
            }
            building.tiers << tier;
        }
        buildings << building;
    }
    return buildings;
}

QByteArray fileOf(const QVector<Building>& buildings)
{
    return (buildingDefinitionLines("x", buildings).join("\r\n") + "\r\n").toLatin1();
}

enum class Selecting { Click, Keyboard, Navigator };

// Makes row (one past the current) current as a user does: a click on it, Down from the row
// above, or the navigator's ">".
void selectNextRow(QTableView* grid, RowNavigator* navigator, int row, Selecting how)
{
    const QModelIndex cell = grid->model()->index(row, 1);
    switch (how) {
    case Selecting::Click:
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        break;
    case Selecting::Keyboard:
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        break;
    case Selecting::Navigator:
        QTest::mouseClick(navigator->button(RowNavigator::Button::Next), Qt::LeftButton);
        break;
    }
    QApplication::processEvents();
}

QString storedBuildings(Program& p)
{
    return QString(afterTitle(readAll(p.projectFile("bld/1bld.bls"))));
}

QStringList cornerXs(Program& p)
{
    QSqlTableModel& corner = p.runbase().Corner();
    QStringList xs;
    for (int row = 0; row < corner.rowCount(); ++row) {
        xs << corner.index(row, corner.fieldIndex("x")).data().toString();
    }
    return xs;
}

} // namespace

// The row highlighted is the row the page shows and acts on, however it was reached: the
// second building's data, its second tier's corners, a corner typed there, and "-" on a
// tier and on a building all reach that row and its children only.
TEST(BuildingPage, TheHighlightedRowIsTheOneShownEditedAndDeleted)
{
    for (const Selecting how : {Selecting::Click, Selecting::Keyboard, Selecting::Navigator}) {
        SCOPED_TRACE(int(how));
        Program p;
        writeFixture(p.projectFile("bld/1bld.bls"), fileOf(twoByTwo()));
        p.window->show();
        QApplication::setActiveWindow(p.window.get());
        p.selectNode(Program::kBuildings);
        BuildingPage& page = *buildingPage;
        ASSERT_EQ(buildRows(p), 2);

        selectNextRow(page.bldGrid, page.bldnav, 1, how);
        page.JvPageControl1->setCurrentWidget(page.Buildingdetail);
        QApplication::processEvents();
        EXPECT_EQ(page.buildname->text().trimmed(), "BLDB") << "Building Data shows the building selected";
        EXPECT_EQ(cornerXs(p), (QStringList{"211", "212", "213", "214"}));
        selectNextRow(page.tierGrid, page.tiernav, 1, how);
        EXPECT_EQ(page.tierGrid->currentIndex().row(), 1);
        EXPECT_EQ(cornerXs(p), (QStringList{"221", "222", "223", "224"})) << "corners of the tier selected";

        QSqlTableModel& corner = p.runbase().Corner();
        typeIntoCell(page.cornerGrid, corner.index(0, corner.fieldIndex("x")), "-16");
        page.JvPageControl1Exit();
        QVector<Building> expected = twoByTwo();
        expected[1].tiers[1].corners[0].x = -16;
        EXPECT_EQ(storedBuildings(p), QString(afterTitle(fileOf(expected))));

        page.JvPageControl1->setCurrentWidget(page.Buildingdetail);
        page.tierGrid->setCurrentIndex(p.runbase().Tier().index(0, 1));
        EXPECT_EQ(cornerXs(p), (QStringList{"211", "212", "213", "214"}));
        selectNextRow(page.tierGrid, page.tiernav, 1, how);
        p.env.prompter().queueAnswer(Prompter::Answer::Yes);
        QTest::mouseClick(page.tiernav->button(RowNavigator::Button::Delete), Qt::LeftButton);
        EXPECT_EQ(p.env.prompter().lastText(),
                  "Delete tier 4 of building 2 BLDB with its 4 corners?\nYes deletes them; No deletes nothing.");
        page.JvPageControl1Exit();
        expected[1].tiers.removeAt(1);
        EXPECT_EQ(storedBuildings(p), QString(afterTitle(fileOf(expected))))
            << "the second tier and its corners went";

        page.JvPageControl1->setCurrentWidget(page.buildlist);
        page.bldGrid->setCurrentIndex(p.runbase().Build().index(0, 1));
        selectNextRow(page.bldGrid, page.bldnav, 1, how);
        p.env.prompter().queueAnswer(Prompter::Answer::Yes);
        QTest::mouseClick(page.bldnav->button(RowNavigator::Button::Delete), Qt::LeftButton);
        page.JvPageControl1Exit();
        expected.removeAt(1);
        EXPECT_EQ(storedBuildings(p), QString(afterTitle(fileOf(expected))))
            << "BLDB went, BLDA stays";
    }
}
