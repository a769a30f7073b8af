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
#include "mainwindow/mainwindow.h"
#include "multichem/multichemicalrundialog.h"
#include "projectdb/runbase.h"
#include "projectdb/roweditview.h"
#include "scenarios/scenariopage.h"
#include "sources/particlesizedialog.h"
#include "sources/sourcepage.h"
#include "typing.h"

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

const char* selectingName(Selecting way)
{
    switch (way) {
    case Selecting::Click: return "a click";
    case Selecting::Keyboard: return "the Down key";
    case Selecting::Navigator: return "the navigator's >";
    }
    return "";
}

// What a row command does to the selected row: deletes it (with its children), edits it, or
// makes a child grid show its children.
enum class RowChange { Deleted, Edited, ChildrenShown };

struct RowCase
{
    const char* name;
    const char* className;
    std::function<QAbstractItemView*(QWidget*)> grid;
    std::function<RowNavigator*(QWidget*)> navigator;     // none: no navigator selects
    std::function<void(Desk&, QWidget*)> command;           // the row command, as a user makes it
    RowChange change;
    std::function<void(QWidget*)> show = {};                // brings the grid into view
    std::function<QAbstractItemView*(QWidget*)> child = {}; // the grid of the row's children
    const char* key = "";                                   // the row's key, the children's column naming it
};

template <typename Window>
Window& as(QWidget* widget)
{
    return dynamic_cast<Window&>(*widget);
}

void showTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    clickThroughMessages(bar, bar->tabRect(index).center());
    settle();
}

// Clicks a navigator's button, answering its question Yes.
void pressNavigator(Desk& desk, RowNavigator* navigator, RowNavigator::Button button)
{
    desk.env.prompter().queueAnswer(Prompter::Answer::Yes);
    clickAsUser(navigator->button(button));
}

// Picks the item of a button's menu, answering its question Yes.
void pickMenuItem(Desk& desk, QWidget* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text().remove('&') == text) {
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
    const QModelIndex current = grid->currentIndex();
    auto* table = qobject_cast<QTableView*>(grid);
    for (int column = grid->model()->columnCount() - 1; column >= 0; --column) {
        const QModelIndex cell = grid->model()->index(current.row(), column);
        if (!(cell.flags() & Qt::ItemIsEditable) || (table && table->isColumnHidden(column))) {
            continue;
        }
        const std::unique_ptr<QWidget> editor(
            grid->itemDelegateForIndex(cell)->createEditor(grid->viewport(), QStyleOptionViewItem(), cell));
        if (editor) {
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
    QTreeWidgetItem* home = tree->currentItem();
    for (int node = 0; node < tree->topLevelItemCount(); ++node) {
        QTreeWidgetItem* other = tree->topLevelItem(node);
        if (other != home && !other->isHidden() && !other->text(0).isEmpty()) {
            clickNode(tree, other);
            break;
        }
    }
    clickNode(tree, home);
}

const std::vector<RowCase>& rowCases()
{
    using B = RowNavigator::Button;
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
             pressNavigator(desk, as<ReceptorPointEditor>(w).navRec, B::Delete);
             pickMenuItem(desk, w, "Save to File");
         },
         RowChange::Deleted},
    };
    return kCases;
}

class WindowSweepRows : public testing::TestWithParam<std::tuple<int, Selecting>>
{
};

// The stored line of a grid's row: as the run base text holds it.
QString storedLine(QAbstractItemView* grid, int row)
{
    auto* table = qobject_cast<QSqlTableModel*>(grid->model());
    if (!table) {
        return {};
    }
    const QSqlRecord record = table->record(row);
    QStringList values;
    for (int i = 0; i < record.count(); ++i) {
        const QVariant value = record.value(i);
        values << (value.isNull() ? QString("NULL") : "'" + value.toString() + "'");
    }
    const QString name = table->tableName();
    return (name.contains('.') ? name : "main." + name) + ": " + values.join(',');
}

QString tableOf(const QString& line)
{
    return line.section(':', 0, 0);
}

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
    desk.giveRows(rowCase.className);
    const ModalHandler previous = installModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    OpenWindow open(desk, entryNamed(rowCase.className));
    ASSERT_NE(open.window, nullptr);
    if (rowCase.show) {
        rowCase.show(open.window);
    }
    QAbstractItemView* grid = rowCase.grid(open.window);
    ASSERT_NE(grid, nullptr);
    bringIntoView(grid, open.window);
    settle();
    ASSERT_GE(grid->model()->rowCount(), 2) << "the fixture gives the grid two rows";
    RowNavigator* navigator = rowCase.navigator ? rowCase.navigator(open.window) : nullptr;
    if (selecting == Selecting::Navigator && !navigator) {
        installModalHandler(previous);
        GTEST_SKIP() << "no navigator selects this grid's rows";
    }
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
    ASSERT_EQ(grid->currentIndex().row(), 1) << "the second row is not selected";
    const QString firstLine = storedLine(grid, 0);
    const QString selectedLine = storedLine(grid, 1);
    auto* table = qobject_cast<QSqlTableModel*>(grid->model());
    const QString selectedKey = table && *rowCase.key ? table->record(1).value(rowCase.key).toString() : QString();
    const QString before = desk.runBaseText();
    desk.env.prompter().clear();
    rowCase.command(desk, open.window);
    settle();
    const QString after = desk.runBaseText();
    const QStringList was = before.split('\n');
    const QStringList is = after.split('\n');
    QStringList gone;
    QStringList come;
    for (const QString& line : was) {
        if (!is.contains(line) && tableOf(line) == tableOf(selectedLine)) {
            gone << line;
        }
    }
    for (const QString& line : is) {
        if (!was.contains(line) && tableOf(line) == tableOf(selectedLine)) {
            come << line;
        }
    }
    const std::string said = desk.env.prompter().texts().join(" | ").toStdString();
    switch (rowCase.change) {
    case RowChange::Deleted:
        EXPECT_EQ(gone.join('\n').toStdString(), selectedLine.toStdString()) << "said: " << said;
        EXPECT_TRUE(after.contains(firstLine)) << "the first row went: " << firstLine.toStdString();
        break;
    case RowChange::Edited:
        EXPECT_EQ(gone.join('\n').toStdString(), selectedLine.toStdString()) << "said: " << said;
        EXPECT_EQ(come.size(), 1) << come.join('\n').toStdString();
        EXPECT_TRUE(after.contains(firstLine)) << "the first row changed: " << firstLine.toStdString();
        break;
    case RowChange::ChildrenShown: {
        QAbstractItemView* child = rowCase.child(open.window);
        ASSERT_NE(child, nullptr);
        auto* children = qobject_cast<QSqlTableModel*>(child->model());
        ASSERT_NE(children, nullptr);
        ASSERT_GT(children->rowCount(), 0) << "no child shown";
        // The children name their row by its key, under the key's name or the grid's own.
        const QString column = children->fieldIndex(rowCase.key) >= 0 ? QString(rowCase.key)
            : QString(rowCase.key) == "mcrunID"                    ? QString("mcstackMCRUNID")
                                                                   : QString("sstackMRUNID");
        for (int row = 0; row < children->rowCount(); ++row) {
            EXPECT_EQ(children->record(row).value(column).toString().toStdString(), selectedKey.toStdString())
                << "child row " << row << " belongs to another row";
        }
        break;
    }
    }
    installModalHandler(previous);
}

INSTANTIATE_TEST_SUITE_P(Grids, WindowSweepRows,
                         testing::Combine(testing::Range(0, int(rowCases().size())),
                                          testing::Values(Selecting::Click, Selecting::Keyboard, Selecting::Navigator)),
                         [](const testing::TestParamInfo<std::tuple<int, Selecting>>& info) {
                             QString name = QString(rowCases()[std::size_t(std::get<0>(info.param))].name) + " by "
                                 + selectingName(std::get<1>(info.param));
                             name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
                             return name.toStdString();
                         });

namespace {

// Every text a page shows: its fields, boxes, labels, lists, text panes and grid cells.
QStringList textsShown(QWidget* page)
{
    QStringList texts;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            texts << edit->text();
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            texts << box->currentText();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            texts << plain->toPlainText();
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
            texts << rich->toPlainText();
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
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
    QTreeWidgetItem* home = tree->currentItem();
    ASSERT_NE(home, nullptr);
    if (*page.fill) {
        pickMenuItem(desk, open.window, page.fill);
    }
    // What is the demo run's alone.
    QSqlQuery run(desk.runbase().database());
    run.exec("SELECT TITLEONE FROM cotab WHERE RUNID = '    1'");
    QStringList demo{"atest", "STK1"};
    if (run.next() && !run.value(0).toString().trimmed().isEmpty()) {
        demo << run.value(0).toString().trimmed();
    }
    // Another page, the other run, and back.
    for (int node = 0; node < tree->topLevelItemCount(); ++node) {
        QTreeWidgetItem* other = tree->topLevelItem(node);
        if (other != home && !other->isHidden() && !other->text(0).isEmpty()) {
            clickNode(tree, other);
            break;
        }
    }
    desk.clickRun("    2");
    ASSERT_EQ(desk.window->currentRunId, "    2") << desk.env.prompter().texts().join(" | ").toStdString();
    clickNode(tree, home);
    for (const QString& text : textsShown(open.window)) {
        for (const QString& word : demo) {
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
