// Row commands act on the row the user selected: every grid with row commands holds two rows or
// more (two buildings of two tiers each, MC and scenario rows sharing a source, three receptor
// points, two particle sizes, two sources, two plants), a row other than the first is selected
// by a click, by the keyboard and by the navigator, and the run base changes exactly on that
// row (and its children); a child grid shows the children of the row selected. Every page,
// after a run change made from another page, shows nothing of the run it showed before.

#include "windowsweep.h"

#include "bringintoview.h"
#include "buildings/buildingpage.h"
#include "buildings/receptorpointeditor.h"
#include "common/modal.h"
#include "common/rownavigator.h"
#include "facility/buildingplantpicker.h"
#include "facility/plantbasemanager.h"
#include "facility/plantsgrid.h"
#include "facility/plantsourcepicker.h"
#include "facility/sourcemappingdialog.h"
#include "mainwindow/findrundialog.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/runbrowser.h"
#include "met/aermetinputchooser.h"
#include "multichem/multichemicalrundialog.h"
#include "multichem/multichemicalrunsearch.h"
#include "projectdb/databasemanagementdialog.h"
#include "projectdb/gridcursor.h"
#include "projectdb/runbase.h"
#include "projectdb/roweditview.h"
#include "rowmoves.h"
#include "runs/runpage.h"
#include "scenarios/analysisdialog.h"
#include "scenarios/rankedmaximadialog.h"
#include "scenarios/scenariopage.h"
#include "scenarios/scenariorunsearch.h"
#include "sources/particlesizedialog.h"
#include "sources/sourcepage.h"
#include "terrain/aermapsubmitpage.h"
#include "typing.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

using namespace windowsweep;

namespace {

// How the user selects the second row, from the first.
enum class Selecting { Click, Keyboard, Navigator };

// These words go into the trace, the swept case's name and the test's name. In the test's name any
// run of other characters than letters and digits becomes one underscore, so "the navigator's >"
// ends as "the_navigator_s_".
const char* selectingName(Selecting way)
{
    switch (way) {
    case Selecting::Click: return "a click";
    case Selecting::Keyboard: return "the Down key";
    case Selecting::Navigator: return "the navigator's >";
    }
    // Reached just for a value outside the three enumerators; the switch has no default, so a new
    // way of selecting needs a case of its own above.
    return "";
}

// What a row command does to the selected row: deletes it (with its children), edits it, or
// makes a child grid show its children.
enum class RowChange { Deleted, Edited, ChildrenShown };

// One line of the table the row test walks. The test calls show first, then grid and navigator,
// selects the second row, runs command and judges by change. An empty show or navigator is checked
// for before use; child is called unchecked under ChildrenShown, so such a case has to give both
// child and key.
struct RowCase
{
    // Part of the test's name once punctuation and spaces are folded into underscores, so two
    // cases must still differ in their letters or digits.
    const char* name;
    // Looks up the window to open and also the rows the desk is given for it, so it has to be
    // spelled as the sweep's entries spell it.
    const char* className;
    std::function<QAbstractItemView*(QWidget*)> grid;
    std::function<RowNavigator*(QWidget*)> navigator;     // none: no navigator selects
    std::function<void(Desk&, QWidget*)> command;           // the row command, as a user makes it
    // Chooses what the test compares after the command: the lines of the run base for Deleted and
    // Edited, the child grid's rows for ChildrenShown.
    RowChange change;
    std::function<void(QWidget*)> show = {};                // brings the grid into view
    std::function<QAbstractItemView*(QWidget*)> child = {}; // the grid of the row's children
    const char* key = "";                                   // the row's key, the children's column naming it
};

// Casts to a reference, so a table line whose class name and lambdas disagree throws std::bad_cast
// at once instead of going on with a null pointer. The widget itself must not be null, which the
// tests assert after opening the window.
template <typename Window>
Window& as(QWidget* widget)
{
    return dynamic_cast<Window&>(*widget);
}

// Clicks the middle of the tab rather than setting the current index, so the tab bar gets the
// mouse events a user would cause. The index counts from 0: the second tab is 1. The settling lets
// the newly shown page finish before its grids are used.
void showTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    clickThroughMessages(bar, bar->tabRect(index).center());
    settle();
}

// Clicks a navigator's button, answering its question Yes.
void pressNavigator(Desk& desk, RowNavigator* navigator, RowNavigator::Button button)
{
    // The answer has to be queued before the click, because the question is put while the click is
    // still being handled.
    desk.env.prompter().queueAnswer(Prompter::Answer::Yes);
    clickAsUser(navigator->button(button));
}

// Picks the item of a button's menu, answering its question Yes.
void pickMenuItem(Desk& desk, QWidget* window, const QString& text)
{
    // The search goes down through the window's whole tree of children, so the action is found
    // without its menu being open. The first action whose text fits is picked.
    for (QAction* action : window->findChildren<QAction*>()) {
        // The ampersand that marks the keyboard shortcut is dropped for the comparison, so "&Save
        // to File" is found as "Save to File". The text is a copy, and the action keeps its own.
        if (action->text().remove('&') == text) {
            // Queued once the item is found, so a missing item leaves no answer behind for some
            // later question.
            desk.env.prompter().queueAnswer(Prompter::Answer::Yes);
            pickAsUser(action);
            return;
        }
    }
    ADD_FAILURE() << "no item " << text.toStdString();
}

// Types a value into the selected row's last cell that opens an editor (its values come after
// its keys), and leaves it.
void editSelectedRow(QAbstractItemView* grid)
{
    // The view's current index decides the row. With no current row the index is invalid, none of
    // the cells built from it is editable, and the function ends in its failure message.
    const QModelIndex current = grid->currentIndex();
    auto* table = qobject_cast<QTableView*>(grid);
    // Goes from the last column to the first: with four columns it tries 3, 2, 1, 0 and stops at
    // the first that can be typed into.
    for (int column = grid->model()->columnCount() - 1; column >= 0; --column) {
        const QModelIndex cell = grid->model()->index(current.row(), column);
        // A hidden column can be editable and still offer nothing to type into on the screen. In a
        // view that is no table, the editable flag alone decides.
        if (!(cell.flags() & Qt::ItemIsEditable) || (table && table->isColumnHidden(column))) {
            continue;
        }
        // A trial editor, made to ask the delegate whether it opens one at all: an editable flag
        // does not promise that, since a delegate may return null. The pointer owns the trial
        // editor and deletes it when this turn of the loop ends; the typing itself goes through
        // typeInCell.
        const std::unique_ptr<QWidget> editor(
            grid->itemDelegateForIndex(cell)->createEditor(grid->viewport(), QStyleOptionViewItem(), cell));
        if (editor) {
            // The Edited cases need a value that changes the row. Were the cell to hold 16
            // already, the stored line would stay as it was and the test would find neither an old
            // line gone nor a new one come.
            typeInCell(grid, cell, "16");
            return;
        }
    }
    ADD_FAILURE() << "the selected row has no cell to type into";
}

// Leaves the page of the main window and comes back, as the user does: a page posts its grids'
// edits when it is left.
void leavePage(Desk& desk)
{
    QTreeWidget* tree = desk.window->ctRunSetup;
    // Kept before the first click, because that click makes another node the current one.
    QTreeWidgetItem* home = tree->currentItem();
    for (int node = 0; node < tree->topLevelItemCount(); ++node) {
        QTreeWidgetItem* other = tree->topLevelItem(node);
        // Passes over the current node, hidden nodes and nodes without a text; the first one left
        // is clicked. The tree therefore has to show at least one named top-level node besides the
        // current one for the page to be left.
        if (other != home && !other->isHidden() && !other->text(0).isEmpty()) {
            clickNode(tree, other);
            break;
        }
    }
    // Coming back leaves the window on the page where the case began, with the edit already
    // posted.
    clickNode(tree, home);
}

// The table is built at the first call and then shared by the parameter range, the test names and
// the test body, so an index means the same case in all three. A case can be added anywhere, since
// its name and not its position tells it apart in the results.
const std::vector<RowCase>& rowCases()
{
    using B = RowNavigator::Button;
    // The members are given by position: name, class, grid, navigator, command, change, show,
    // child, key. An empty pair of braces leaves a function out; one in the navigator's place
    // makes the test skip the navigator's way for that grid. Members left off at the end take
    // their defaults.
    static const std::vector<RowCase> kCases = {
        {"a building deleted", "BuildingPage", [](QWidget* w) { return (QAbstractItemView*)as<BuildingPage>(w).bldGrid; },
         [](QWidget* w) { return as<BuildingPage>(w).bldnav; },
         [](Desk& desk, QWidget* w) { pressNavigator(desk, as<BuildingPage>(w).bldnav, B::Delete); }, RowChange::Deleted},
        {"a building's tiers shown", "BuildingPage", [](QWidget* w) { return (QAbstractItemView*)as<BuildingPage>(w).bldGrid; },
         [](QWidget* w) { return as<BuildingPage>(w).bldnav; },
         [](Desk&, QWidget* w) { showTab(as<BuildingPage>(w).JvPageControl1, 1); }, RowChange::ChildrenShown, {},
         [](QWidget* w) { return (QAbstractItemView*)as<BuildingPage>(w).tierGrid; }, "brec"},
        {"a tier deleted", "BuildingPage", [](QWidget* w) { return (QAbstractItemView*)as<BuildingPage>(w).tierGrid; },
         [](QWidget* w) { return as<BuildingPage>(w).tiernav; },
         [](Desk& desk, QWidget* w) { pressNavigator(desk, as<BuildingPage>(w).tiernav, B::Delete); }, RowChange::Deleted,
         [](QWidget* w) { showTab(as<BuildingPage>(w).JvPageControl1, 1); }},
        {"a tier's corners shown", "BuildingPage", [](QWidget* w) { return (QAbstractItemView*)as<BuildingPage>(w).tierGrid; },
         [](QWidget* w) { return as<BuildingPage>(w).tiernav; }, [](Desk&, QWidget*) {}, RowChange::ChildrenShown,
         [](QWidget* w) { showTab(as<BuildingPage>(w).JvPageControl1, 1); },
         [](QWidget* w) { return (QAbstractItemView*)as<BuildingPage>(w).cornerGrid; }, "trec"},
        {"a tier's height typed", "BuildingPage", [](QWidget* w) { return (QAbstractItemView*)as<BuildingPage>(w).tierGrid; },
         [](QWidget* w) { return as<BuildingPage>(w).tiernav; },
         [](Desk& desk, QWidget* w) {
             // Typing changes the grid's row; leaving the page posts it. The test reads the run
             // base as soon as the command returns, so the second step cannot be left out.
             editSelectedRow(as<BuildingPage>(w).tierGrid);
             leavePage(desk);
         },
         RowChange::Edited,
         [](QWidget* w) { showTab(as<BuildingPage>(w).JvPageControl1, 1); }},
        {"an MC run's sources shown", "MultiChemicalRunDialog",
         [](QWidget* w) { return (QAbstractItemView*)as<MultiChemicalRunDialog>(w).grmcrun; },
         [](QWidget* w) { return as<MultiChemicalRunDialog>(w).navRuns; },
         [](Desk&, QWidget* w) { showTab(w->findChild<QTabWidget*>(), 1); }, RowChange::ChildrenShown, {},
         [](QWidget* w) { return (QAbstractItemView*)as<MultiChemicalRunDialog>(w).srcemiss; }, "mcrunID"},
        {"an MC row of a shared source deleted", "MultiChemicalRunDialog",
         [](QWidget* w) { return (QAbstractItemView*)as<MultiChemicalRunDialog>(w).srcemiss; },
         [](QWidget* w) { return as<MultiChemicalRunDialog>(w).navSources; },
         [](Desk& desk, QWidget* w) { pressNavigator(desk, as<MultiChemicalRunDialog>(w).navSources, B::Delete); },
         RowChange::Deleted, [](QWidget* w) { showTab(w->findChild<QTabWidget*>(), 1); }},
        {"an MC row of a shared source typed", "MultiChemicalRunDialog",
         [](QWidget* w) { return (QAbstractItemView*)as<MultiChemicalRunDialog>(w).srcemiss; },
         [](QWidget* w) { return as<MultiChemicalRunDialog>(w).navSources; },
         // Stored when the list of MC runs is shown again.
         [](Desk&, QWidget* w) {
             editSelectedRow(as<MultiChemicalRunDialog>(w).srcemiss);
             showTab(w->findChild<QTabWidget*>(), 0);
         },
         RowChange::Edited,
         [](QWidget* w) { showTab(w->findChild<QTabWidget*>(), 1); }},
        {"a scenario's sources shown", "ScenarioPage",
         [](QWidget* w) { return (QAbstractItemView*)as<ScenarioPage>(w).grmrun; }, {},
         [](Desk&, QWidget* w) { showTab(w->findChild<QTabWidget*>(), 1); }, RowChange::ChildrenShown, {},
         [](QWidget* w) {
             // The scenario's source grid is looked for by the table its model reads. Views over
             // other models cast to null and are passed over. Should several views read scenstack,
             // the last one found is returned; with none, the result is null and the test's
             // assertion reports it.
             QAbstractItemView* rows = nullptr;
             for (QAbstractItemView* view : w->findChildren<QAbstractItemView*>()) {
                 auto* table = qobject_cast<QSqlTableModel*>(view->model());
                 rows = table && table->tableName() == "scenstack" ? view : rows;
             }
             return rows;
         },
         "mrunID"},
        {"a scenario row of a shared source deleted", "ScenarioPage",
         [](QWidget* w) { return (QAbstractItemView*)as<ScenarioPage>(w).srcemiss; },
         [](QWidget* w) { return as<ScenarioPage>(w).navSources; },
         [](Desk& desk, QWidget* w) { pressNavigator(desk, as<ScenarioPage>(w).navSources, B::Delete); },
         RowChange::Deleted, [](QWidget* w) { showTab(w->findChild<QTabWidget*>(), 1); }},
        {"a corner typed", "BuildingPage", [](QWidget* w) { return (QAbstractItemView*)as<BuildingPage>(w).cornerGrid; },
         [](QWidget* w) { return as<BuildingPage>(w).cornernav; },
         [](Desk& desk, QWidget* w) {
             // The same two steps as for a tier's height: without leaving the page, the run base
             // would still hold the old corner when the test compares.
             editSelectedRow(as<BuildingPage>(w).cornerGrid);
             leavePage(desk);
         },
         RowChange::Edited,
         [](QWidget* w) { showTab(as<BuildingPage>(w).JvPageControl1, 1); }},
        {"a source deleted", "SourcePage", [](QWidget* w) { return (QAbstractItemView*)as<SourcePage>(w).Stackgrd; }, {},
         [](Desk& desk, QWidget* w) { pickMenuItem(desk, w, "Delete selected Source"); }, RowChange::Deleted},
        // The editor's points are stored at its Save to File.
        {"a receptor point deleted and saved", "ReceptorPointEditor",
         [](QWidget* w) { return (QAbstractItemView*)as<ReceptorPointEditor>(w).recgrd; },
         [](QWidget* w) { return as<ReceptorPointEditor>(w).navRec; },
         [](Desk& desk, QWidget* w) {
             // Two questions may come, one at the deletion and one at the saving; each helper
             // queues its own Yes just before it acts. The order matters, as the saving is what
             // carries the deletion into the run base.
             pressNavigator(desk, as<ReceptorPointEditor>(w).navRec, B::Delete);
             pickMenuItem(desk, w, "Save to File");
         },
         RowChange::Deleted},
    };
    return kCases;
}

// The parameter is a pair: the index of a case in the table, and the way its second row is
// selected.
class WindowSweepRows : public testing::TestWithParam<std::tuple<int, Selecting>>
{
};

// The stored line of a grid's row: as the run base text holds it.
QString storedLine(QAbstractItemView* grid, int row)
{
    // Builds the line the run base text should hold for this row, so that the two can be compared
    // as plain strings. Table name, quotes, commas and NULL must match that text to the character.
    // A grid over another kind of model gives an empty line.
    auto* table = qobject_cast<QSqlTableModel*>(grid->model());
    if (!table) {
        return {};
    }
    const QSqlRecord record = table->record(row);
    QStringList values;
    for (int i = 0; i < record.count(); ++i) {
        const QVariant value = record.value(i);
        // A null and an empty text stay apart: the values 7, null and empty give '7',NULL,''.
        values << (value.isNull() ? QString("NULL") : "'" + value.toString() + "'");
    }
    const QString name = table->tableName();
    // A bare table name gets the prefix of the main database, so "tier" becomes "main.tier", while
    // a name that already carries a prefix, such as "plant.source", stays as it is.
    return (name.contains('.') ? name : "main." + name) + ": " + values.join(',');
}

// The part before the first colon: "main.tier: '1','2'" gives "main.tier". Later colons, inside
// values, do not matter.
QString tableOf(const QString& line)
{
    return line.section(':', 0, 0);
}

// A hidden column takes up no room in the grid, so a click aimed at its cell would miss the row.
// The index returned is invalid when all columns are hidden. Views that are no tables have no
// hidden columns to ask about and give column 0.
QModelIndex firstShownCell(QAbstractItemView* grid, int row)
{
    auto* table = qobject_cast<QTableView*>(grid);
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        if (!table || !table->isColumnHidden(column)) {
            return grid->model()->index(row, column);
        }
    }
    return {};
}

// Scrolls first, because the cell's rectangle is measured in the viewport as it stands: for a row
// out of sight it would lie outside, and the click with it.
void clickRow(QAbstractItemView* grid, int row)
{
    const QModelIndex cell = firstShownCell(grid, row);
    grid->scrollTo(cell);
    clickThroughMessages(grid->viewport(), grid->visualRect(cell).center());
    settle();
}

} // namespace

// A row other than the first, selected as the user selects it, is the row the command acts on:
// a delete takes that row (and its children) alone, an edit changes that row alone, a child
// grid shows that row's children.
TEST_P(WindowSweepRows, TheRowCommandActsOnTheRowSelected)
{
    const auto [index, selecting] = GetParam();
    const RowCase& rowCase = rowCases()[std::size_t(index)];
    SCOPED_TRACE(std::string(rowCase.name) + ", selected by " + selectingName(selecting));
    SweptCase named(QString(rowCase.className) + ", " + rowCase.name + ", selected by " + selectingName(selecting));
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    // Comes before the window is opened, so that what the window reads at its opening already
    // includes the added rows.
    desk.giveRows(rowCase.className);
    const ModalHandler previous = installModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    OpenWindow open(desk, entryNamed(rowCase.className));
    ASSERT_NE(open.window, nullptr);
    // A grid on a tab not yet shown cannot be clicked, so the case's tab is opened before the grid
    // is brought into view.
    if (rowCase.show) {
        rowCase.show(open.window);
    }
    QAbstractItemView* grid = rowCase.grid(open.window);
    ASSERT_NE(grid, nullptr);
    bringIntoView(grid, open.window);
    settle();
    // A grid with one row would have no second row to select, and an act on the wrong row could
    // not be told from one on the right row.
    ASSERT_GE(grid->model()->rowCount(), 2) << "the fixture gives the grid two rows";
    RowNavigator* navigator = rowCase.navigator ? rowCase.navigator(open.window) : nullptr;
    if (selecting == Selecting::Navigator && !navigator) {
        // The skip leaves the test body at once, so the previous handler is put back first.
        installModalHandler(previous);
        GTEST_SKIP() << "no navigator selects this grid's rows";
    }
    // All three ways start from the first row. From there one press of Down, or one click on the
    // navigator's next button, reaches the second row, at index 1.
    clickRow(grid, 0);
    switch (selecting) {
    case Selecting::Click:
        clickRow(grid, 1);
        break;
    case Selecting::Keyboard:
        QTest::keyClick(grid, Qt::Key_Down);
        settle();
        break;
    case Selecting::Navigator:
        clickAsUser(navigator->button(RowNavigator::Button::Next));
        break;
    }
    // Without this check, a selection that failed would look like a command acting on the wrong
    // row.
    ASSERT_EQ(grid->currentIndex().row(), 1) << "the second row is not selected";
    // Both lines are read before the command runs: after a deletion, index 1 holds another row or
    // none at all.
    const QString firstLine = storedLine(grid, 0);
    const QString selectedLine = storedLine(grid, 1);
    auto* table = qobject_cast<QSqlTableModel*>(grid->model());
    // The key defaults to an empty text, whose first character is the terminating zero; the test
    // on it keeps cases without a key from asking for a field with no name.
    const QString selectedKey = table && *rowCase.key ? table->record(1).value(rowCase.key).toString() : QString();
    // Taken after the row is selected, so anything stored by the selecting itself does not count
    // as the command's work.
    const QString before = desk.runBaseText();
    // Drops what was said while opening and selecting, so that the texts quoted in a failure are
    // those of the command.
    desk.env.prompter().clear();
    rowCase.command(desk, open.window);
    settle();
    const QString after = desk.runBaseText();
    const QStringList was = before.split('\n');
    const QStringList is = after.split('\n');
    QStringList gone;
    QStringList come;
    for (const QString& line : was) {
        // Lines are kept only for the selected row's own table. A building deleted together with
        // its tiers therefore still leaves one line here, the building's, and the comparison below
        // stays a comparison with a single line.
        if (!is.contains(line) && tableOf(line) == tableOf(selectedLine)) {
            gone << line;
        }
    }
    for (const QString& line : is) {
        // An edited row shows up on both sides: its old line among those gone, its new line among
        // those come.
        if (!was.contains(line) && tableOf(line) == tableOf(selectedLine)) {
            come << line;
        }
    }
    const std::string said = desk.env.prompter().texts().join(" | ").toStdString();
    switch (rowCase.change) {
    case RowChange::Deleted:
        // Compares the whole list of lost lines with the one line expected. Had two rows gone, the
        // joined text would hold two lines and differ; had none gone, it would be empty.
        EXPECT_EQ(gone.join('\n').toStdString(), selectedLine.toStdString()) << "said: " << said;
        EXPECT_TRUE(after.contains(firstLine)) << "the first row went: " << firstLine.toStdString();
        break;
    case RowChange::Edited:
        EXPECT_EQ(gone.join('\n').toStdString(), selectedLine.toStdString()) << "said: " << said;
        // One new line means that one row was rewritten. More would show that the edit spread to
        // other rows of the table.
        EXPECT_EQ(come.size(), 1) << come.join('\n').toStdString();
        EXPECT_TRUE(after.contains(firstLine)) << "the first row changed: " << firstLine.toStdString();
        break;
    // The loop below reads the parent's key from a column of the child table. If that table has
    // the key's own name, as with a tier's brec, it is used; otherwise mcrunID is read from
    // mcstackMCRUNID, and any other key from sstackMRUNID. A new case whose children name their
    // parent in yet another way needs a branch here.
    case RowChange::ChildrenShown: {
        QAbstractItemView* child = rowCase.child(open.window);
        ASSERT_NE(child, nullptr);
        auto* children = qobject_cast<QSqlTableModel*>(child->model());
        ASSERT_NE(children, nullptr);
        // An empty child grid would pass the loop below without a single comparison.
        ASSERT_GT(children->rowCount(), 0) << "no child shown";
        // The children name their row by its key, under the key's name or the grid's own.
        const QString column = children->fieldIndex(rowCase.key) >= 0 ? QString(rowCase.key)
            : QString(rowCase.key) == "mcrunID"                    ? QString("mcstackMCRUNID")
                                                                   : QString("sstackMRUNID");
        for (int row = 0; row < children->rowCount(); ++row) {
            // Compared as texts, so a key held as a number in one table and as text in the other
            // still matches: 3 and "3" are equal here.
            EXPECT_EQ(children->record(row).value(column).toString().toStdString(), selectedKey.toStdString())
                << "child row " << row << " belongs to another row";
        }
        break;
    }
    }
    installModalHandler(previous);
}

// Pairs each case with each way of selecting: the 13 cases of the table give 39 tests. The two
// cases without a navigator skip their third way.
INSTANTIATE_TEST_SUITE_P(Grids, WindowSweepRows,
                         testing::Combine(testing::Range(0, int(rowCases().size())),
                                          testing::Values(Selecting::Click, Selecting::Keyboard, Selecting::Navigator)),
                         [](const testing::TestParamInfo<std::tuple<int, Selecting>>& info) {
                             QString name = QString(rowCases()[std::size_t(std::get<0>(info.param))].name) + " by "
                                 + selectingName(std::get<1>(info.param));
                             // Test names may hold letters, digits and underscores, and must be
                             // unique within the suite. "a tier's height typed by the Down key"
                             // becomes "a_tier_s_height_typed_by_the_Down_key".
                             name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
                             return name.toStdString();
                         });

namespace {

// Every text a page shows: its fields, boxes, labels, lists, text panes and grid cells.
QStringList textsShown(QWidget* page)
{
    QStringList texts;
    // The search covers nested children too, which is why spin boxes need no branch: the line edit
    // inside one is found as a field. A text may be listed twice, as with an editable box and its
    // inner field; that does no harm to a search for words.
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        // Widgets on a tab that is not open are not visible, so their texts are left out.
        if (!widget->isVisible()) {
            continue;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            texts << edit->text();
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            texts << box->currentText();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A plain text edit is no kind of QTextEdit in Qt, so it has a branch of its own
            // further down the chain. A label gives its text as set, with any markup in it.
            texts << label->text();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            texts << plain->toPlainText();
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
            texts << rich->toPlainText();
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            // Reads the model and not the screen, so rows scrolled out of sight and hidden columns
            // are included. The indexes have no parent: of a tree, the top level alone is read.
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                for (int column = 0; column < view->model()->columnCount(); ++column) {
                    texts << view->model()->index(row, column).data().toString();
                }
            }
        }
    }
    return texts;
}

struct RunBoundPage
{
    const char* className;
    const char* fill = ""; // the page's command that shows what it made of the run
};

// The class names serve as the test names unchanged, so they have to be unique and free of spaces.
// The page with a command first produces text from the demo run, so that there is something of
// that run to be left behind.
const RunBoundPage kRunBoundPages[] = {
    {"RunControlPage"}, {"SourcePage"},    {"BuildingPage"},  {"ReceptorPage"},
    {"MeteorologyPage"}, {"ModelOutputPage"}, {"RunStatusPage"}, {"RunPage", "Create Input File"},
};

class WindowSweepRunChange : public testing::TestWithParam<int>
{
};

} // namespace

// A page shown for the demo run, then another run chosen from another page: the page shown
// again holds no text of the demo run (its name, its title, its source).
TEST_P(WindowSweepRunChange, APageShowsNothingOfTheRunLeftFromAnotherPage)
{
    const RunBoundPage& page = kRunBoundPages[GetParam()];
    SweptCase named(QString(page.className) + ", after a run change from another page");
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.addSecondRun();
    desk.giveRows(page.className);
    const ModalHandler previous = installModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    const WindowEntry& entry = entryNamed(page.className);
    OpenWindow open(desk, entry);
    QTreeWidget* tree = desk.window->ctRunSetup;
    // The node of the page just opened, kept so that the test can return to it after the run
    // change.
    QTreeWidgetItem* home = tree->currentItem();
    ASSERT_NE(home, nullptr);
    if (*page.fill) {
        pickMenuItem(desk, open.window, page.fill);
    }
    // What is the demo run's alone.
    QSqlQuery run(desk.runbase().database());
    // The run number is stored padded to five characters, and the text in the query must carry the
    // same four spaces.
    run.exec("SELECT TITLEONE FROM cotab WHERE RUNID = '    1'");
    QStringList demo{"atest", "STK1"};
    // An empty title must not join the words: an empty text is contained in any other, so the
    // check at the end would fail for whatever the page shows.
    if (run.next() && !run.value(0).toString().trimmed().isEmpty()) {
        demo << run.value(0).toString().trimmed();
    }
    // Another page, the other run, and back.
    for (int node = 0; node < tree->topLevelItemCount(); ++node) {
        QTreeWidgetItem* other = tree->topLevelItem(node);
        if (other != home && !other->isHidden() && !other->text(0).isEmpty()) {
            // The page is left before the run changes, so it is not the current page at that
            // moment and has to catch up when it is shown again.
            clickNode(tree, other);
            break;
        }
    }
    desk.clickRun("    2");
    // Quotes what the window said, as a question or refusal that held up the change would
    // otherwise go unseen.
    ASSERT_EQ(desk.window->currentRunId, "    2") << desk.env.prompter().texts().join(" | ").toStdString();
    clickNode(tree, home);
    for (const QString& text : textsShown(open.window)) {
        for (const QString& word : demo) {
            // Looks for the word anywhere in the text and minds upper and lower case. STK1 would
            // also be found in STK10, so the second run must not bring sources or titles that hold
            // one of these words.
            EXPECT_FALSE(text.contains(word)) << "the page shows the demo run's '" << word.toStdString()
                                              << "': " << text.toStdString();
        }
    }
    installModalHandler(previous);
}

INSTANTIATE_TEST_SUITE_P(Pages, WindowSweepRunChange, testing::Range(0, int(std::size(kRunBoundPages))),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(kRunBoundPages[info.param].className);
                         });

// ---- Every view that drives something, moved every way -----------------------------------------

namespace {

// A view whose current row drives a second list or a command, and how the sweep reads both
// from the run base and the plant base.
struct DrivingView
{
    // Shown in the trace and turned into the test's name, so it must stay unique once spaces and
    // punctuation have become underscores.
    const char* name;
    const char* className;
    std::function<QAbstractItemView*(QWidget*)> view;
    // What tells a row of the view apart: the column of its key.
    std::function<QString(QAbstractItemView*, int row)> key;
    // What the list it drives shows for the row of key, as the run base and plant base hold it;
    // none for a view that drives commands only.
    std::function<QStringList(Desk&, const QString& key)> stored = {};
    // Called without a check of its own whenever stored is set, so the two are given together.
    // They must agree in order and trimming as well as in content, since the test joins each into
    // one text and compares those.
    std::function<QStringList(QWidget*)> shown = {};
    // The view's row command, made as the user makes it on the row reached: the key of the row
    // it acted on, read from what it stored or handed over.
    std::function<QString(Desk&, QWidget*)> command = {};
    // Brings the view and what it drives into sight.
    std::function<void(Desk&, QWidget*)> show = {};
    // The navigator's button that moves to the next row; none where the view has no navigator.
    std::function<QAbstractButton*(QWidget*)> next = {};
};

// Takes the text the view displays, so it works for any model, a list widget's included. The
// column is counted in the model and does not shift when columns are hidden or moved on the
// screen.
QString columnKey(QAbstractItemView* view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

// Reads a field by its name in the table, so the key may be a column that the grid hides. A view
// that has no table model gives an empty key.
QString fieldKey(QAbstractItemView* view, int row, const QString& field)
{
    const auto* table = qobject_cast<QSqlTableModel*>(view->model());
    return table ? table->record(row).value(field).toString() : QString();
}

// One column of a query's rows, bound to key.
QStringList storedColumn(Desk& desk, const QString& sql, const QString& key)
{
    // The statement needs exactly one placeholder, and the first column of its result is read.
    // Tables of the plant base are reached over the same connection, by the prefix "plant.".
    QSqlQuery query(desk.runbase().database());
    query.prepare(sql);
    query.addBindValue(key);
    // A statement that fails is reported with the database's own message, and the test goes on
    // with an empty list.
    EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
    QStringList values;
    while (query.next()) {
        // Trimmed because keys and names can be stored with padding that the lists on the screen
        // do not carry.
        values << query.value(0).toString().trimmed();
    }
    return values;
}

QStringList viewColumn(const QAbstractItemView* view, int column)
{
    QStringList values;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        values << view->model()->index(row, column).data().toString().trimmed();
    }
    return values;
}

// Takes a copy, so the caller's list keeps its order. It is used on both sides of a comparison
// where the order of the rows is not part of what is checked.
QStringList sorted(QStringList values)
{
    values.sort();
    return values;
}

// Matches the object's name exactly. Several buttons may share a name, for instance on different
// tabs, so the first one visible is taken. Null means none is in sight, which the caller has to
// check.
QAbstractButton* namedButton(QWidget* window, const QString& name)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>(name)) {
        if (button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

QAbstractButton* rowNavigatorNext(RowNavigator* navigator)
{
    return navigator->button(RowNavigator::Button::Next);
}

// Triggers the action directly and, unlike pickMenuItem, queues no answer; a caller whose item
// asks a question queues the answer itself.
void chooseItem(QWidget* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text().remove('&') == text) {
            action->trigger();
            settle();
            return;
        }
    }
    ADD_FAILURE() << "no item " << text.toStdString();
}

// The plant a Delete Selected of the plant base manager took STK1 from: the plant whose row of
// STK1 is gone.
QString plantThatLostStk1(Desk& desk, QWidget* window)
{
    auto& manager = as<PlantBaseManager>(window);
    // The command does not say which plant it acted on, so that is worked out from the plants
    // holding STK1 before and after. With plants 1 and 2 before and 1 after, the result is "2".
    const QStringList before = storedColumn(desk, "SELECT plant_id FROM plant.source WHERE srcid = ?", "STK1");
    for (int i = 0; i < manager.listdata->count(); ++i) {
        QListWidgetItem* item = manager.listdata->item(i);
        // The space after the name keeps STK10 from being ticked along with STK1. The other items
        // are unticked, so that nothing ticked earlier is deleted too.
        item->setCheckState(item->text().startsWith("STK1 ") ? Qt::Checked : Qt::Unchecked);
    }
    desk.env.prompter().queueAnswer(Prompter::Answer::Yes);
    chooseItem(window, "Delete Selected");
    const QStringList after = storedColumn(desk, "SELECT plant_id FROM plant.source WHERE srcid = ?", "STK1");
    // Each plant that still has the source is struck off once. Nothing deleted leaves an empty
    // text, and two plants affected give "1, 2"; neither equals the key of a single row, so both
    // fail the caller's comparison.
    QStringList lost = before;
    for (const QString& plant : after) {
        lost.removeOne(plant);
    }
    return lost.join(", ");
}

// The members are given by position: name, class, view, key, stored, shown, command, show, next.
// Empty braces leave one out, and the test then skips that part. The table also feeds the check
// that all bound views are swept, so an entry here counts its view as covered there.
const std::vector<DrivingView>& drivingViews()
{
    static const std::vector<DrivingView> kViews = {
        {"the plant base manager's plants drive its list", "PlantBaseManager",
         [](QWidget* w) { return (QAbstractItemView*)as<PlantBaseManager>(w).Plant->grid; },
         [](QAbstractItemView* v, int row) { return columnKey(v, row, 0); },
         [](Desk& desk, const QString& plant) {
             // The condition drops rows of the plant with an empty source name, and null ones with
             // them, since a comparison with null is not true in SQL.
             return sorted(
                 storedColumn(desk, "SELECT srcid FROM plant.source WHERE plant_id = ? AND srcid <> ''", plant));
         },
         [](QWidget* w) {
             QStringList ids;
             const QListWidget* list = as<PlantBaseManager>(w).listdata;
             for (int i = 0; i < list->count(); ++i) {
                 // The item's text starts with the source's name, followed by a space and more;
                 // the part up to the first space is what the query returns.
                 ids << list->item(i)->text().section(' ', 0, 0);
             }
             return sorted(ids);
         },
         plantThatLostStk1, [](Desk&, QWidget* w) { chooseItem(w, "Sources"); }},
        {"the source picker's plants drive its sources", "PlantSourcePicker",
         [](QWidget* w) { return (QAbstractItemView*)as<PlantSourcePicker>(w).plantsgrid->grid; },
         [](QAbstractItemView* v, int row) { return columnKey(v, row, 0); },
         [](Desk& desk, const QString& plant) {
             return sorted(storedColumn(desk, "SELECT SRCID FROM plant.source WHERE plant_id = ?", plant));
         },
         [](QWidget* w) { return sorted(viewColumn(as<PlantSourcePicker>(w).srcptgrid, 0)); },
         [](Desk&, QWidget* w) {
             auto& picker = as<PlantSourcePicker>(w);
             picker.srcptgrid->selectAll();
             clickAsUser(buttonNamed(*w, {"Select"}));
             return picker.importOrigin();
         },
         {}, [](QWidget* w) { return namedButton(w, "Next"); }},
        {"the building picker's plants drive Select", "BuildingPlantPicker",
         [](QWidget* w) { return (QAbstractItemView*)as<BuildingPlantPicker>(w).plantsgrid->grid; },
         [](QAbstractItemView* v, int row) { return columnKey(v, row, 0); }, {}, {},
         [](Desk&, QWidget* w) {
             clickAsUser(buttonNamed(*w, {"Select"}));
             return as<BuildingPlantPicker>(w).importPlantId();
         },
         {}, [](QWidget* w) { return namedButton(w, "Next"); }},
        {"the Runs Listing's runs drive its sources", "RunBrowser",
         [](QWidget* w) { return (QAbstractItemView*)as<RunBrowser>(w).runsgrid; },
         [](QAbstractItemView* v, int row) { return columnKey(v, row, 0); },
         [](Desk& desk, const QString& run) {
             // Joins the two columns with a space, as the other side does for the grid's cells:
             // STK1 with an XS of 0.5 gives "STK1 0.5". The order counts here, so the grid is
             // expected to list the sources by RUNSRCID.
             return storedColumn(desk, "SELECT SRCID || ' ' || XS FROM source WHERE RUNID = ? ORDER BY RUNSRCID", run);
         },
         [](QWidget* w) {
             const QAbstractItemView* sources = as<RunBrowser>(w).srcgrid;
             QStringList rows;
             for (int row = 0; row < sources->model()->rowCount(); ++row) {
                 // The cast is there because columnKey takes a plain pointer, though it just
                 // reads. Columns 0 and 3 have to stay the name and the XS of the source; a column
                 // put in before them changes what is compared.
                 rows << columnKey(const_cast<QAbstractItemView*>(sources), row, 0).trimmed() + " "
                         + columnKey(const_cast<QAbstractItemView*>(sources), row, 3);
             }
             return rows;
         },
         [](Desk& desk, QWidget* w) {
             // Selects all sources listed, then reads the run handed over in the opening's text1.
             // That is compared with the key of the run highlighted, not with the sources.
             as<RunBrowser>(w).srcgrid->selectAll();
             clickAsUser(buttonNamed(*w, {"Select"}));
             return desk.opening->text1;
         },
         {}, [](QWidget* w) { return namedButton(w, "Next"); }},
        {"the run finder's runs drive Select", "FindRunDialog",
         [](QWidget* w) { return (QAbstractItemView*)as<FindRunDialog>(w).runsgrid; },
         [](QAbstractItemView* v, int row) { return columnKey(v, row, 0); }, {}, {},
         [](Desk& desk, QWidget* w) {
             clickAsUser(buttonNamed(*w, {"Select"}));
             return desk.opening->text1;
         },
         {}, [](QWidget* w) { return namedButton(w, "Next"); }},
        {"the scenario search's runs drive Select", "ScenarioRunSearch",
         [](QWidget* w) { return (QAbstractItemView*)as<ScenarioRunSearch>(w).runsgrid; },
         [](QAbstractItemView* v, int row) { return columnKey(v, row, 0); }, {}, {},
         [](Desk&, QWidget* w) {
             clickAsUser(buttonNamed(*w, {"Select"}));
             // The search hands over a number and the view's key is a text, so the number is
             // written out for the comparison.
             return QString::number(as<ScenarioRunSearch>(w).chosenId());
         },
         {}, [](QWidget* w) { return rowNavigatorNext(w->findChild<RowNavigator*>()); }},
        {"the MC search's runs drive Select", "MultiChemicalRunSearch",
         [](QWidget* w) { return (QAbstractItemView*)as<MultiChemicalRunSearch>(w).runsgrid; },
         [](QAbstractItemView* v, int row) { return columnKey(v, row, 0); }, {}, {},
         [](Desk&, QWidget* w) {
             clickAsUser(buttonNamed(*w, {"Select"}));
             return QString::number(as<MultiChemicalRunSearch>(w).chosenId());
         },
         {}, [](QWidget* w) { return rowNavigatorNext(w->findChild<RowNavigator*>()); }},
        {"the scenario list drives its sources", "ScenarioPage",
         [](QWidget* w) { return (QAbstractItemView*)as<ScenarioPage>(w).grmrun; },
         [](QAbstractItemView* v, int row) { return fieldKey(v, row, "mrunID"); },
         [](Desk& desk, const QString& scenario) {
             // Ordered by the row's own key, and compared in that order with the rows of the grid,
             // so a grid sorted another way would not match.
             return storedColumn(desk,
                                 "SELECT sstackSourceID || ' ' || sstackEmiss FROM scenstack WHERE sstackMRUNID = ? "
                                 "ORDER BY sstackID",
                                 scenario);
         },
         [](QWidget* w) {
             QStringList rows;
             for (QAbstractItemView* view : w->findChildren<QAbstractItemView*>()) {
                 auto* table = qobject_cast<QSqlTableModel*>(view->model());
                 // The condition is tested from left to right: a view over another model has a
                 // null table and ends the loop before the table is asked for its name or rows.
                 for (int row = 0; table && table->tableName() == "scenstack" && row < table->rowCount(); ++row) {
                     rows << table->record(row).value("sstackSourceID").toString().trimmed() + " "
                             + table->record(row).value("sstackEmiss").toString();
                 }
                 // Stops at the first view that gave rows. A second view over the same table would
                 // otherwise add the same sources again.
                 if (!rows.isEmpty()) {
                     break;
                 }
             }
             return rows;
         },
         {}, {}, [](QWidget* w) { return rowNavigatorNext(w->findChild<RowNavigator*>()); }},
        {"the MC run list drives its sources", "MultiChemicalRunDialog",
         [](QWidget* w) { return (QAbstractItemView*)as<MultiChemicalRunDialog>(w).grmcrun; },
         [](QAbstractItemView* v, int row) { return fieldKey(v, row, "mcrunID"); },
         [](Desk& desk, const QString& run) {
             return storedColumn(desk,
                                 "SELECT mcstackSourceID || ' ' || mcstackEmiss FROM mcstack WHERE mcstackMCRUNID = ? "
                                 "ORDER BY mcstackID",
                                 run);
         },
         [](QWidget* w) {
             // The cast's result is used unchecked, so the grid has to keep a QSqlTableModel of
             // its own, not a proxy over one.
             const auto* rows = qobject_cast<QSqlTableModel*>(as<MultiChemicalRunDialog>(w).srcemiss->model());
             QStringList shown;
             for (int row = 0; row < rows->rowCount(); ++row) {
                 shown << rows->record(row).value("mcstackSourceID").toString().trimmed() + " "
                         + rows->record(row).value("mcstackEmiss").toString();
             }
             return shown;
         },
         {}, {}, [](QWidget* w) { return rowNavigatorNext(as<MultiChemicalRunDialog>(w).navRuns); }},
        {"the building list drives its tiers", "BuildingPage",
         [](QWidget* w) { return (QAbstractItemView*)as<BuildingPage>(w).bldGrid; },
         [](QAbstractItemView* v, int row) { return fieldKey(v, row, "brec"); },
         [](Desk& desk, const QString& brec) {
             return storedColumn(desk, "SELECT trec FROM tier WHERE brec = ? ORDER BY trec", brec);
         },
         [](QWidget* w) {
             // Compares the keys of the tiers alone: it is enough to know which building's tiers
             // are listed, and in what order.
             const auto* tiers = qobject_cast<QSqlTableModel*>(as<BuildingPage>(w).tierGrid->model());
             QStringList shown;
             for (int row = 0; row < tiers->rowCount(); ++row) {
                 shown << tiers->record(row).value("trec").toString().trimmed();
             }
             return shown;
         },
         {}, {}, [](QWidget* w) { return rowNavigatorNext(as<BuildingPage>(w).bldnav); }},
        {"the tier list drives its corners", "BuildingPage",
         [](QWidget* w) { return (QAbstractItemView*)as<BuildingPage>(w).tierGrid; },
         [](QAbstractItemView* v, int row) { return fieldKey(v, row, "trec"); },
         [](Desk& desk, const QString& trec) {
             // The tier is the driving row here and was the driven one in the entry before, so the
             // two together check the chain from building to tier to corner.
             return storedColumn(desk, "SELECT crec FROM corner WHERE trec = ? ORDER BY crec", trec);
         },
         [](QWidget* w) {
             const auto* corners = qobject_cast<QSqlTableModel*>(as<BuildingPage>(w).cornerGrid->model());
             QStringList shown;
             for (int row = 0; row < corners->rowCount(); ++row) {
                 shown << corners->record(row).value("crec").toString().trimmed();
             }
             return shown;
         },
         {}, [](Desk&, QWidget* w) { showTab(as<BuildingPage>(w).JvPageControl1, 1); },
         [](QWidget* w) { return rowNavigatorNext(as<BuildingPage>(w).tiernav); }},
        {"the source list drives the source's fields", "SourcePage",
         [](QWidget* w) { return (QAbstractItemView*)as<SourcePage>(w).Stackgrd; },
         [](QAbstractItemView* v, int row) { return fieldKey(v, row, "RUNSRCID"); },
         [](Desk& desk, const QString& key) {
             // The key names a single source, so the query gives a list of one, to be compared
             // with the one name field the page shows.
             return storedColumn(desk, "SELECT SRCID FROM source WHERE RUNSRCID = ?", key);
         },
         [](QWidget* w) { return QStringList{as<SourcePage>(w).srcid->text().trimmed()}; },
         {}, {}, [](QWidget* w) { return rowNavigatorNext(as<SourcePage>(w).navStack); }},
        {"the source types drive the source list", "SourcePage",
         [](QWidget* w) { return (QAbstractItemView*)as<SourcePage>(w).Sources; },
         [](QAbstractItemView* v, int row) { return columnKey(v, row, 0); },
         [](Desk& desk, const QString& type) {
             // Limited to the run the desk opens with, because the source table holds the sources
             // of other runs as well. Both sides are sorted, as the check is about which sources
             // are listed.
             return sorted(storedColumn(desk, "SELECT SRCID FROM source WHERE RUNID = '    1' AND SRCTP = ?", type));
         },
         [](QWidget* w) {
             // The list driven here is the driving view of the entry before: a type picks the
             // list, and a row of the list picks the fields.
             const auto* sources = qobject_cast<QSqlTableModel*>(as<SourcePage>(w).Stackgrd->model());
             QStringList shown;
             for (int row = 0; row < sources->rowCount(); ++row) {
                 shown << sources->record(row).value("SRCID").toString().trimmed();
             }
             return sorted(shown);
         }},
        {"the Source Mapping's model sources drive Add to Map", "SourceMappingDialog",
         [](QWidget* w) { return (QAbstractItemView*)as<SourceMappingDialog>(w).inv_modelsources; },
         [](QAbstractItemView* v, int row) { return columnKey(v, row, 0); }, {}, {},
         [](Desk& desk, QWidget* w) {
             auto& mapping = as<SourceMappingDialog>(w);
             // The other side of the pair is held fixed at its second item, R3 in the query below,
             // so that the model source is what the test varies.
             mapping.inv_eissources->setCurrentRow(1);
             typeInto(mapping.edfraction, "0.5");
             clickAsUser(mapping.btrans);
             // All model sources tied to R3, in the order they were added. The result equals the
             // highlighted row's key only if the new tie is the single one, so the rows given must
             // not tie R3 beforehand.
             const QStringList tied =
                 storedColumn(desk, "SELECT SRCID FROM plant.inv_map WHERE RECMEDID = ? ORDER BY rowid", "R3");
             return tied.join(", ");
         }},
        {"the Source Mapping's inventory sources drive Add to Map", "SourceMappingDialog",
         [](QWidget* w) { return (QAbstractItemView*)as<SourceMappingDialog>(w).inv_eissources; },
         [](QAbstractItemView* v, int row) { return columnKey(v, row, 0); }, {}, {},
         [](Desk& desk, QWidget* w) {
             auto& mapping = as<SourceMappingDialog>(w);
             // The same check with the sides exchanged: the model source is fixed at the second
             // row, STK2, and the inventory source is the one highlighted by the test.
             mapping.inv_modelsources->setCurrentRow(1);
             typeInto(mapping.edfraction, "0.5");
             clickAsUser(mapping.btrans);
             const QStringList tied =
                 storedColumn(desk, "SELECT RECMEDID FROM plant.inv_map WHERE SRCID = ? ORDER BY rowid", "STK2");
             return tied.join(", ");
         }},
    };
    return kViews;
}

class WindowSweepCurrentRow : public testing::TestWithParam<int>
{
};

} // namespace

// Every view whose row drives another list or a command, driven to another row by each way a
// row moves (a click, a press released on another row, the arrow, Page, Home and End keys, a
// move made by code, its navigator): the row reached is the one highlighted, alone; the list
// it drives shows what the run base or plant base holds for that row; and its row command
// acts on that row.
TEST_P(WindowSweepCurrentRow, WhatTheRowDrivesFollowsItHoweverItMoves)
{
    const DrivingView& driving = drivingViews()[std::size_t(GetParam())];
    SCOPED_TRACE(driving.name);
    SweptCase named(QString(driving.className) + ", " + driving.name);
    Desk desk;
    desk.giveRows(driving.className);
    const ModalHandler previous = installModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    OpenWindow open(desk, entryNamed(driving.className));
    ASSERT_NE(open.window, nullptr);
    // Runs before the view is asked for, as the view or what it drives may be on a tab or list
    // that has to be opened first.
    if (driving.show) {
        driving.show(desk, open.window);
    }
    QAbstractItemView* view = driving.view(open.window);
    ASSERT_NE(view, nullptr);
    bringIntoView(view, open.window);
    settle();
    ASSERT_GE(view->model()->rowCount(), 2) << "the fixture gives the view two rows";
    // An assertion that fails inside this lambda leaves the lambda and not the test, so the
    // remaining moves are still tried and each failure names its own way of moving.
    const auto check = [&](const std::string& way, int row) {
        SCOPED_TRACE("moved by " + way);
        // A negative row means that the view ended up without a current row, and there would be no
        // key to read.
        ASSERT_GE(row, 0);
        // A view of several rows highlighted (for its commands of several rows) has the row
        // reached among them; another highlights that row alone.
        const std::vector<int> highlighted = highlightedRows(view);
        // Commands on several rows may rightly leave other rows highlighted in such a view; in the
        // others a second highlighted row would leave it unclear which one the command takes.
        if (view->selectionMode() == QAbstractItemView::ExtendedSelection) {
            EXPECT_NE(std::find(highlighted.begin(), highlighted.end(), row), highlighted.end())
                << "the row reached is not highlighted";
        } else {
            EXPECT_EQ(highlighted, std::vector<int>{row}) << "the row reached is the one highlighted";
        }
        if (driving.stored) {
            // The key is read after the move, from the row reached, and the database is then asked
            // afresh for it. What is shown is so compared with what is stored, not with an earlier
            // state of the screen.
            const QString key = driving.key(view, row);
            EXPECT_EQ(driving.shown(open.window).join(" | ").toStdString(),
                      driving.stored(desk, key).join(" | ").toStdString())
                << "what the row drives, for row " << row << " (" << key.toStdString() << ")";
        }
    };
    for (const RowMove move : everyRowMove()) {
        check(rowMoveName(move), moveRow(view, move));
    }
    if (driving.next) {
        // The moves before may have ended on the last row, where the next button has nowhere to
        // go. Starting at row 0 leaves room for it, and keeping the column changes nothing but the
        // row.
        view->setCurrentIndex(view->model()->index(0, view->currentIndex().column()));
        settle();
        QAbstractButton* next = driving.next(open.window);
        ASSERT_NE(next, nullptr) << "no navigator found";
        clickAsUser(next);
        settle();
        check("the navigator's next", view->currentIndex().row());
    }
    if (driving.command) {
        // The command comes after all the moves, because it may delete a row, add a tie or hand
        // over a choice. One more move first puts the view on a row reached by a key.
        const int row = moveRow(view, RowMove::Down);
        // Read before the command, which may remove the very row it names.
        const QString key = driving.key(view, row);
        desk.env.prompter().clear();
        // Trimmed on both sides, so a run shown as "    2" matches one handed over as "2".
        EXPECT_EQ(driving.command(desk, open.window).trimmed().toStdString(), key.trimmed().toStdString())
            << "the row command acted on another row than the one highlighted; said: "
            << desk.env.prompter().texts().join(" | ").toStdString();
    }
    installModalHandler(previous);
}

// One test for each view of the table, 15 as it stands; a view added to the table gets its test
// without a change here.
INSTANTIATE_TEST_SUITE_P(Views, WindowSweepCurrentRow, testing::Range(0, int(drivingViews().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             QString name = drivingViews()[std::size_t(info.param)].name;
                             name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
                             return name.toStdString();
                         });

namespace {

// Views bound to their row whose sweep is a test of their own, beside the sweep above.
struct SweptElsewhere
{
    const char* className;
    // Resolved in the window the test has open, so it gives the very object that a cursor in that
    // window is bound to.
    std::function<QAbstractItemView*(QWidget*)> view;
    const char* where;
};

// One entry for each view, so a class with two bound views appears twice. An entry counts its view
// as swept, so it belongs here together with the test that drives the view.
const SweptElsewhere kSweptElsewhere[] = {
    {"BuildingPage", [](QWidget* w) { return (QAbstractItemView*)as<BuildingPage>(w).cornerGrid; },
     "WindowSweepRows (corners typed)"},
    {"MultiChemicalRunDialog", [](QWidget* w) { return (QAbstractItemView*)as<MultiChemicalRunDialog>(w).srcemiss; },
     "WindowSweepRows (an MC row of a shared source)"},
    {"ParticleSizeDialog", [](QWidget* w) { return w->findChild<QAbstractItemView*>(); }, "particlesizedialog_test"},
    {"AnalysisDialog", [](QWidget* w) { return (QAbstractItemView*)as<AnalysisDialog>(w).timelist; },
     "AnalysisDialog.AllReceptorsPerPeriodSortedSavedAndContoured"},
    {"RankedMaximaDialog", [](QWidget* w) { return (QAbstractItemView*)as<RankedMaximaDialog>(w).thgrid; },
     "ScenarioPage.BatchOverThreeWorkersMatchesTallyrunByHand"},
    {"RankedMaximaDialog", [](QWidget* w) { return (QAbstractItemView*)as<RankedMaximaDialog>(w).tdgrid; },
     "ScenarioPage.BatchOverThreeWorkersMatchesTallyrunByHand (as the hourly grid)"},
    {"RunPage", [](QWidget* w) { return (QAbstractItemView*)as<RunPage>(w).FileListBox1; },
     "RunPageWindowTest.TheFilePaneFollowsTheFileHighlightedHoweverTheListMoves"},
    {"AermapWindow", [](QWidget* w) { return (QAbstractItemView*)w->findChild<AermapSubmitPage*>()->FileListBox1; },
     "AermapWindow's file list, as Manage Run's"},
    {"DatabaseManagementDialog",
     [](QWidget* w) { return (QAbstractItemView*)as<DatabaseManagementDialog>(w).ListDatabaseFiles; },
     "ViewCursorTest (a list highlighted as it takes the focus)"},
    {"DatabaseManagementDialog",
     [](QWidget* w) { return (QAbstractItemView*)as<DatabaseManagementDialog>(w).ListBackupFiles; },
     "ViewCursorTest (a list highlighted as it takes the focus)"},
    {"AermetInputChooser", [](QWidget* w) { return (QAbstractItemView*)as<AermetInputChooser>(w).alist; },
     "ViewCursorTest (a list highlighted as it takes the focus)"},
};

} // namespace

// Every view a window binds to its current row (gridcursor) is driven by the sweep of current
// rows, or by the test named for it: a view bound and left out is found.
TEST_P(WindowSweep, EveryViewBoundToItsRowIsSwept)
{
    if (entry().className == "MainWindow") {
        GTEST_SKIP() << "its pages are swept as windows of their own";
    }
    Desk desk;
    desk.giveRows(entry().className);
    const ModalHandler previous = installModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    OpenWindow open(desk, entry());
    ASSERT_NE(open.window, nullptr);
    // Holds the views by address. The lambdas and the cursors look into the same open window, so
    // the same view gives the same pointer on both sides, whatever its name.
    QSet<QAbstractItemView*> swept;
    for (const DrivingView& driving : drivingViews()) {
        if (entry().className == driving.className) {
            swept.insert(driving.view(open.window));
        }
    }
    for (const SweptElsewhere& elsewhere : kSweptElsewhere) {
        if (entry().className == elsewhere.className) {
            swept.insert(elsewhere.view(open.window));
        }
    }
    // The search goes through the window's whole tree of children, so cursors belonging to nested
    // pages are found as well.
    for (const GridCursor* cursor : open.window->findChildren<GridCursor*>()) {
        QAbstractItemView* view = cursor->boundView();
        // A cursor bound to no view has nothing to sweep and passes. The message gives the view's
        // class and name and the window, which is what a new entry in one of the two tables needs.
        EXPECT_TRUE(!view || swept.contains(view))
            << "a view bound to its row that no sweep drives: " << view->metaObject()->className() << " '"
            << view->objectName().toStdString() << "' of " << entry().className.toStdString();
    }
    installModalHandler(previous);
}
