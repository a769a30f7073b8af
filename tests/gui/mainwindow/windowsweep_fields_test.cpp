// Every field, date box and grid cell of every window, typed into as a user types: what its
// rule refuses (and the window's own refusals beside it) is refused where it is typed, in one
// message naming the window, the field and what the window works on, and never reaches the
// run base or the project folder; every command and page change made over it, whether the
// text is still being typed or told already, is refused with that message alone.

#include "windowsweep.h"

#include "background/backgroundeditor.h"
#include "bringintoview.h"
#include "buildings/receptorpage.h"
#include "buildings/receptorpointeditor.h"
#include "common/fieldguard.h"
#include "common/modal.h"
#include "mainwindow/mainwindow.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "screen3/screen3window.h"
#include "sources/emissionfactoreditor.h"
#include "sources/sourcepage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using namespace windowsweep;

namespace {

// What a sweep of one window works over.
struct Sweep
{
    Desk& desk;
    QWidget* window;
    QString windowName; // what every refusal of the window must hold
    QString className;  // the window's entry in the list
    QString baseBefore = desk.runBaseText();
    QString filesBefore = desk.filesText();
};

// Types the text again as a text still being typed, never told: the field is first given back
// what it showed, and left.
void typeAfresh(QWidget* window, Field& field, const QString& original, const QString& text)
{
    typeInto(field, original, Typing::AndLeft);
    // A grid read again when the cell is stored makes its cells anew.
    if (field.isGone()) {
        findAgain(window, field);
    }
    typeInto(field, text, Typing::Only);
}

// With a refused text in the field (told already, or still being typed), every command of the
// window and every change of its page, made as a user makes it: a command is refused with the
// field's refusal alone, the window open, nothing stored, the field holding the text with the
// focus. Over a text still being typed, each command is tried over the text typed afresh, page
// changes among them; over one told, a page change goes without a word and the field shows
// what it held.
void sweepCommands(Sweep& sweep, Field& field, const QString& text, QString refusal, Typing typing,
                   const QString& original)
{
    Desk& desk = sweep.desk;
    bool isTold = !refusal.isEmpty();
    // A dialog a command opens is closed at once, and told.
    QStringList dialogsOpened;
    const ModalHandler opener = installModalHandler([&dialogsOpened](QDialog& dialog) {
        dialogsOpened << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    for (const Command& command : commandsOf(desk, sweep.window, field)) {
        const bool isAfresh = typing == Typing::Only;
        if (command.back && isTold && !isAfresh) {
            continue; // last, below
        }
        SweptCase named(QString::fromStdString(SweptCase::current()) + ", then " + command.name);
        SCOPED_TRACE(("then " + command.name).toStdString());
        if (isAfresh && isTold) {
            typeAfresh(sweep.window, field, original, text);
        }
        desk.env.prompter().clear();
        EXPECT_FALSE(makeClosingMenus(command.make)) << "a menu opened over a refused text";
        EXPECT_EQ(dialogsOpened.join(" | ").toStdString(), "") << "a dialog opened over a refused text";
        dialogsOpened.clear();
        const QStringList messages = messagesShown(desk.env.prompter());
        ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
        if (refusal.isEmpty()) {
            refusal = messages.first();
            expectTheFieldsRefusal(refusal, field, text, sweep.windowName, sweep.className);
        }
        EXPECT_EQ(messages.first().toStdString(), refusal.toStdString());
        isTold = true;
        ASSERT_FALSE(field.isGone()) << "the field went with the command";
        EXPECT_TRUE(field.widget->window()->isVisible()) << "the window closed";
        EXPECT_EQ(shownText(field).toStdString(), text.toStdString());
        EXPECT_EQ(desk.filesText(), sweep.filesBefore) << "the command wrote a file";
        EXPECT_TRUE(hasFocus(field)) << "the field lost the focus to " << focusName() << ", text now '"
                                     << shownText(field).toStdString() << "'";
        if (command.back && field.widget && !field.widget->isVisible()) {
            command.back(); // the page changed all the same: back to the field's
        }
    }
    installModalHandler(opener);
    // What a command stored would be there still.
    EXPECT_EQ(changedRows(sweep.baseBefore, desk.runBaseText()), "");
    // Told once: another page goes without a word, the field showing what it held.
    for (const Command& command : commandsOf(desk, sweep.window, field)) {
        if (!command.back) {
            continue;
        }
        SweptCase named(QString::fromStdString(SweptCase::current()) + ", then " + command.name + ", told");
        SCOPED_TRACE(("then " + command.name + ", told").toStdString());
        desk.env.prompter().clear();
        command.make();
        settle();
        EXPECT_EQ(messagesShown(desk.env.prompter()).join(" | ").toStdString(), "");
        EXPECT_EQ(changedRows(sweep.baseBefore, desk.runBaseText()), "");
        // Where the window keeps its page (a tab the window's kind holds), the field shows
        // what it held.
        EXPECT_TRUE(field.isGone() || !field.widget->isVisible() || shownText(field) != text)
            << "the refused text is still shown: '" << shownText(field).toStdString() << "'";
        // A page left writes what it holds (the building file, in its own form).
        sweep.filesBefore = desk.filesText();
        command.back();
        break;
    }
}

// Whether the window stores its rows as they are typed, so that no edit of them is dropped.
bool storesAsTyped(const QString& className)
{
    const WindowEntry& entry = entryNamed(className);
    return entry.edits == WindowEdits::StoredRows || entry.edits == WindowEdits::Page;
}

// A field taken empty (not refused): what changed went empty, and is stored where rows are
// stored as typed.
void expectEmptiedTaken(Sweep& sweep, Field& field, const QString& original, const std::function<bool()>& reach)
{
    Desk& desk = sweep.desk;
    // Its page left, as the user leaves it: what the page stores then is there (before the
    // page, shown again, fills in AERMOD's defaults).
    QString taken = desk.runBaseText();
    if (QTreeWidget* tree = pageTree(desk, sweep.window); tree == desk.window->ctRunSetup) {
        leaveAndComeBack(tree, sweep.window, field, [&] { taken = desk.runBaseText(); });
        reach();
    }
    EXPECT_EQ(changedOtherwiseThanEmptied(sweep.baseBefore, desk.runBaseText()), "");
    // Taken where rows are stored as typed, it is stored: no edit is dropped. (A field showing
    // what AERMOD takes where nothing is stored has nothing to empty.)
    const bool isShownStored = !original.isEmpty() && sweep.baseBefore.contains("'" + original + "'");
    EXPECT_TRUE(!storesAsTyped(sweep.className) || !isShownStored || changedBesidesStamps(sweep.baseBefore, taken) != "")
        << "an emptied value taken was not stored";
}

// One text typed into the field, left or still being typed, with every command over it.
void sweepText(Sweep& sweep, Field& field, const QString& text, Typing typing, const QString& original,
               const std::function<bool()>& reach)
{
    Desk& desk = sweep.desk;
    desk.env.prompter().clear();
    typeInto(field, text, typing);
    const QStringList messages = messagesShown(desk.env.prompter());
    for (const QString& message : messages) {
        expectTheFieldsRefusal(message, field, text, sweep.windowName, sweep.className);
    }
    const bool isRequired = field.rule && field.rule->isRequired;
    if (typing == Typing::Only) {
        EXPECT_EQ(messages.join(" | ").toStdString(), "") << "refused before it was left";
    } else if (text.isEmpty() && !original.isEmpty() && isRequired && storesAsTyped(sweep.className)) {
        // Emptied where rows are stored as typed, a value the writers need is refused.
        EXPECT_EQ(messages.size(), 1) << "an emptied field the writers need is taken";
    } else if (!text.isEmpty()) {
        EXPECT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    }
    const bool isRefused = messages.size() == 1 || (typing == Typing::Only && !text.isEmpty());
    if (!isRefused && !field.isGone()) {
        if (typing == Typing::AndKept) {
            expectEmptiedTaken(sweep, field, original, reach);
        }
    } else if (!field.isGone()) {
        EXPECT_EQ(changedRows(sweep.baseBefore, desk.runBaseText()), "");
        sweepCommands(sweep, field, text, messages.value(0), typing, original);
        // Its page left and shown again, it shows what is stored.
        if (QTreeWidget* tree = pageTree(desk, sweep.window); tree && reach() && field.widget->isVisible()) {
            leaveAndComeBack(tree, sweep.window, field);
            if (reach()) {
                EXPECT_EQ(shownText(field).toStdString(), original.toStdString()) << "page left and shown again";
            }
        }
        EXPECT_EQ(changedRows(sweep.baseBefore, desk.runBaseText()), "");
    }
    if (reach()) {
        typeInto(field, original, Typing::PutBack);
    }
    // An emptied field taken and put back stores what it held again (only the counts of
    // changes moved on; a path put back as it shows, with '/').
    if (!isRefused) {
        if (QTreeWidget* tree = pageTree(desk, sweep.window); tree == desk.window->ctRunSetup && reach()) {
            leaveAndComeBack(tree, sweep.window, field);
        }
        EXPECT_EQ(changedBesidesStamps(QString(sweep.baseBefore).replace('\\', '/'),
                                       desk.runBaseText().replace('\\', '/')),
                  "")
            << "not put back";
        sweep.baseBefore = desk.runBaseText();
    }
}

// A pick list's keys that pick no item store nothing: the cell keeps what it held.
void sweepPickList(Sweep& sweep, const Field& field)
{
    const QVariant held = field.cell.data(Qt::EditRole);
    for (const QString keys : {"x", "0"}) {
        SCOPED_TRACE(("keys '" + keys + "'").toStdString());
        typeInto(field, keys);
        EXPECT_EQ(field.cell.data(Qt::EditRole), held);
        EXPECT_EQ(changedRows(sweep.baseBefore, sweep.desk.runBaseText()), "");
    }
}

// A date box shows again the date it held as soon as a date typed into it is refused: typed
// and left, or still being typed when a command or Enter comes, the refusal is told once, the
// command goes no further, and the box shows the job's date (never the blank of no date).
void sweepDate(Sweep& sweep, Field& field)
{
    Desk& desk = sweep.desk;
    const QString original = shownText(field);
    QStringList dialogsOpened;
    const ModalHandler opener = installModalHandler([&dialogsOpened](QDialog& dialog) {
        dialogsOpened << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    for (const QString& text : refusedTexts(field)) {
        SweptCase named(sweep.className + ", " + field.what() + ", typed '" + text + "'");
        SCOPED_TRACE(("typed '" + text + "'").toStdString());
        desk.env.prompter().clear();
        typeInto(field, text, Typing::AndLeft);
        QStringList messages = messagesShown(desk.env.prompter());
        ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
        const QString refusal = messages.first();
        expectTheFieldsRefusal(refusal, field, text, sweep.windowName, sweep.className);
        EXPECT_EQ(shownText(field).toStdString(), original.toStdString()) << "left";
        std::vector<Command> commands = commandsOf(desk, sweep.window, field);
        const QPointer<QWidget> box = field.widget;
        commands.push_back({"Enter", [box] {
                                if (box) {
                                    QTest::keyClick(box, Qt::Key_Return);
                                }
                            }});
        // A date no calendar has, typed whole (a month 13), is refused as it is typed: no
        // command comes over it.
        desk.env.prompter().clear();
        typeInto(field, text, Typing::Only);
        if (!messagesShown(desk.env.prompter()).isEmpty()) {
            EXPECT_EQ(messagesShown(desk.env.prompter()).join(" | ").toStdString(), refusal.toStdString());
            EXPECT_EQ(shownText(field).toStdString(), original.toStdString()) << "refused as it was typed";
            continue;
        }
        for (const Command& command : commands) {
            SweptCase then(QString::fromStdString(SweptCase::current()) + ", then " + command.name);
            SCOPED_TRACE(("then " + command.name).toStdString());
            typeInto(field, text, Typing::Only);
            desk.env.prompter().clear();
            EXPECT_FALSE(makeClosingMenus(command.make)) << "a menu opened over a refused date";
            EXPECT_EQ(dialogsOpened.join(" | ").toStdString(), "") << "a dialog opened over a refused date";
            dialogsOpened.clear();
            messages = messagesShown(desk.env.prompter());
            EXPECT_EQ(messages.join(" | ").toStdString(), refusal.toStdString());
            ASSERT_FALSE(field.isGone()) << "the box went with the command";
            EXPECT_TRUE(field.widget->window()->isVisible()) << "the window closed";
            if (command.back && !field.widget->isVisible()) {
                command.back();
            }
            EXPECT_EQ(shownText(field).toStdString(), original.toStdString());
            EXPECT_EQ(desk.filesText(), sweep.filesBefore) << "the command wrote a file";
            EXPECT_EQ(changedRows(sweep.baseBefore, desk.runBaseText()), "");
        }
    }
    installModalHandler(opener);
}

// Types into every field, date box and cell of window what its rule refuses (and an empty
// text), each left and each still being typed, and makes every command and page change of the
// window over it (sweepCommands); names the fields it cannot drive in notDriven, as not shown
// or disabled for what the window shows (shownFor).
// A share of a window's fields: those whose place in the window's list is share modulo count.
struct Share
{
    int share = 0;
    int count = 1;
};

void sweepFields(Sweep& sweep, QStringList& notDriven, const QString& shownFor = "the demo run", Share share = {})
{
    Desk& desk = sweep.desk;
    QWidget* window = sweep.window;
    // What showing the pages stores of itself (a page's defaults) is not the sweep's.
    if (QTreeWidget* tree = pageTree(desk, window); tree && tree->currentItem()) {
        QStringList none;
        if (const std::vector<Field> fields = fieldsOf(window, none); !fields.empty() && fields.front().widget->isVisible()) {
            leaveAndComeBack(tree, window, fields.front());
        }
    }
    sweep.baseBefore = desk.runBaseText();
    sweep.filesBefore = desk.filesText();
    int place = -1;
    for (Field field : fieldsOf(window, notDriven)) {
        if (++place % share.count != share.share) {
            continue;
        }
        const QString what = field.what();
        SCOPED_TRACE(what.toStdString());
        // A window that makes its fields anew as they change (the MC run manager's rows of
        // sources) is looked at again for the field of the same name.
        const auto reach = [&] {
            if (field.isGone() && !findAgain(window, field)) {
                return false;
            }
            bringIntoView(field.widget, window);
            settle();
            return !field.isGone() || findAgain(window, field);
        };
        if (!reach()) {
            continue;
        }
        if (!field.widget->isVisible() || !field.widget->isEnabled() || isReadOnly(field)) {
            notDriven << what + ": " + (!field.widget->isEnabled() ? "disabled" : field.widget->isVisible() ? "read-only" : "not shown")
                    + " for " + shownFor;
            continue;
        }
        if (field.isPickList) {
            sweepPickList(sweep, field);
            continue;
        }
        if (!field.rule && !field.isDate) {
            ADD_FAILURE() << what.toStdString() << " takes no rule from the table";
            continue;
        }
        if (field.isDate) {
            // It shows a date of the job before one is refused over it.
            if (shownText(field).trimmed().isEmpty()) {
                typeInto(field, acceptedText(field, {}));
                sweep.baseBefore = desk.runBaseText();
                sweep.filesBefore = desk.filesText();
            }
            sweepDate(sweep, field);
            continue;
        }
        const QString original = shownText(field);
        const QStringList texts = refusedTexts(field) << ownRefusedTexts(sweep.className, field) << QString();
        for (const QString& text : texts) {
            for (const Typing typing : {Typing::AndKept, Typing::Only}) {
                const QString how = typing == Typing::Only ? " (still being typed)" : " (left)";
                SweptCase named(sweep.className + ", " + what + ", typed '" + text + "'" + how);
                SCOPED_TRACE(("typed '" + text + "'" + how).toStdString());
                if (!reach()) {
                    break;
                }
                if (takesWhole(field, text)) {
                    sweepText(sweep, field, text, typing, original, reach);
                }
            }
        }
    }
    EXPECT_EQ(changedRows(sweep.baseBefore, desk.runBaseText()), "");
    // A page writes what it holds when it is left (its old file kept as a backup): what it
    // holds again.
    if (QTreeWidget* tree = pageTree(desk, window); tree && tree->currentItem()) {
        QStringList none;
        if (const std::vector<Field> fields = fieldsOf(window, none); !fields.empty()) {
            leaveAndComeBack(tree, window, fields.front());
        }
    }
    static const QRegularExpression kBackups("[^\n]*\\.bck [^\n]*\n");
    EXPECT_EQ(desk.filesText().remove(kBackups), QString(sweep.filesBefore).remove(kBackups));
}

// The program's end asked for while a field of the page holds a text it refused: the program
// ends with nothing of it stored, or stays with the field refusing it.
void endsAfterARefusal(Desk& desk, QWidget* page)
{
    QStringList none;
    for (const Field& field : fieldsOf(page, none)) {
        bringIntoView(field.widget, page);
        settle();
        const QStringList refused = refusedTexts(field);
        if (field.cell.isValid() || field.isDate || !field.widget->isVisible() || !field.widget->isEnabled()
            || isReadOnly(field) || refused.isEmpty() || !takesWhole(field, refused.first())) {
            continue;
        }
        SCOPED_TRACE(("the program's end after " + field.name + " = '" + refused.first() + "'").toStdString());
        typeInto(field, refused.first(), Typing::AndKept);
        const QString baseBefore = desk.runBaseText();
        desk.env.prompter().clear();
        const bool isClosed = desk.window->close();
        settle();
        if (isClosed) {
            EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
        } else {
            EXPECT_EQ(messagesShown(desk.env.prompter()).size(), 1) << "the program stays without a word";
            EXPECT_TRUE(hasFocus(field)) << "the program stays, the field without the focus";
        }
        return;
    }
}

} // namespace

namespace {

// Windows of many fields, swept in shares side by side (WindowSweepShares).
int shareCount(const QString& className)
{
    static const QHash<QString, int> kShares = {{"EmissionFactorEditor", 6}, {"BackgroundEditor", 3}};
    return kShares.value(className, 1);
}

void sweepWindow(const WindowEntry& entry, Share share)
{
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1") << desk.env.prompter().texts().join(" | ").toStdString();
    if (!entry.ownsWindow()) {
        desk.addSecondRun(); // another run is a page change of every page
    }
    desk.giveRows(entry.className);
    OpenWindow open(desk, entry);
    ASSERT_NE(open.window, nullptr);
    Sweep sweep{desk, open.window, open.name, entry.className};
    QStringList notDriven;
    sweepFields(sweep, notDriven, "the demo run", share);
    printNotDriven(entry.className, notDriven);
    if (entry.edits == WindowEdits::Page) {
        endsAfterARefusal(desk, open.window);
    }
}

} // namespace

// Each field of the window refuses what its rule refuses where it is typed, in one message
// that names the window, the field and what the window works on; nothing of it reaches the run
// base or the project folder; an emptied field stores no value (it is refused, or the field
// is empty) and never a 0 it was not given.
TEST_P(WindowSweep, EveryFieldRefusesWhatItsRuleRefusesWhereItIsTyped)
{
    if (shareCount(entry().className) > 1) {
        GTEST_SKIP() << "swept in shares (WindowSweepShares)";
    }
    sweepWindow(entry(), {});
}

namespace {

class WindowSweepShares : public testing::TestWithParam<std::pair<QString, int>>
{
};

std::vector<std::pair<QString, int>> shares()
{
    std::vector<std::pair<QString, int>> all;
    for (const WindowEntry& entry : windowCatalog()) {
        for (int share = 0; shareCount(entry.className) > 1 && share < shareCount(entry.className); ++share) {
            all.push_back({entry.className, share});
        }
    }
    return all;
}

} // namespace

// A window of many fields, a share of its fields in each test, as EveryFieldRefuses... sweeps
// the others.
TEST_P(WindowSweepShares, EveryFieldOfTheShareRefusesWhatItsRuleRefuses)
{
    const auto& [className, share] = GetParam();
    sweepWindow(entryNamed(className), {share, shareCount(className)});
}

INSTANTIATE_TEST_SUITE_P(Catalog, WindowSweepShares, testing::ValuesIn(shares()),
                         [](const testing::TestParamInfo<std::pair<QString, int>>& info) {
                             return info.param.first.toStdString() + "_" + std::to_string(info.param.second);
                         });

namespace {

class WindowSweepSources : public testing::TestWithParam<QString>
{
};

} // namespace

// The Sources page shows the fields of the current source's type: with a source of each type
// as the run's one source, each type's fields are swept as the page shows them, with the
// dialogs of the source.
TEST_P(WindowSweepSources, EveryFieldOfTheSourceTypeRefusesWhatItsRuleRefuses)
{
    const QString& name = GetParam();
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.addSecondRun();
    for (const char* table : {"srcbuild", "srcdeps", "srcverts", "source"}) {
        desk.sql(QString("DELETE FROM ") + table);
    }
    QSqlQuery insert(desk.runbase().database());
    insert.prepare("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, AEMISS, STDIA, STTEMP, STVEL, "
                   "SYINIT, SZINIT, XLEN, YLEN, ROTATION, PITVOL, RADIUS, NVERTS) "
                   "VALUES ('    1', ?, ?, 100, 200, 10, 5, 1, ?, 1, 400, 10, 2, 2, 50, 20, 0, 1000, 20, 4)");
    insert.addBindValue("T" + name.left(7));
    insert.addBindValue(name);
    // The rate per area the page derives from 1 g/s: a circle of radius 20, a line from
    // (100, 200) to (50, 20) 10 m wide, else 50 m by 20.
    insert.addBindValue(name == "AREACIRC" ? 0.00079577463 : name == "LINE" ? 0.00053528773 : 0.001);
    ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    const QVariant key = insert.lastInsertId();
    QSqlQuery sizes(desk.runbase().database());
    sizes.prepare("INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF, PDENS) VALUES (?, 1, 1, 1)");
    sizes.addBindValue(key);
    ASSERT_TRUE(sizes.exec()) << sizes.lastError().text().toStdString();
    QSqlQuery corners(desk.runbase().database());
    corners.prepare("INSERT INTO srcverts (RUNSRCID, X1, Y1, X2, Y2, X3, Y3, X4, Y4) "
                    "VALUES (?, 100, 200, 150, 200, 150, 220, 100, 220)");
    corners.addBindValue(key);
    ASSERT_TRUE(corners.exec()) << corners.lastError().text().toStdString();
    OpenWindow open(desk, entryNamed("SourcePage"));
    sourcePage->sourceCursor().reselect();
    sourcePage->RefreshTypeCounts();
    sourcePage->SourcesSelectCell(int(kSourceTypes.indexOf(name)) + 1);
    ASSERT_EQ(sourcePage->sourceCursor().value("SRCID").toString().trimmed(), "T" + name.left(7));
    sourcePage->JvPageControl1->setCurrentWidget(sourcePage->srcdetail);
    settle();
    QStringList notDriven;
    Sweep page{desk, open.window, "Sources", "SourcePage"};
    sweepFields(page, notDriven, "a " + name + " source");
    // The dialogs of the source, as its page opens them.
    for (const QString dialog : {"ParticleSizeDialog", "PolygonVertexDialog"}) {
        SCOPED_TRACE(dialog.toStdString());
        std::unique_ptr<QWidget> made(entryNamed(dialog).open(*desk.opening));
        showAsOpened(made.get());
        settle();
        Sweep sweep{desk, made.get(), made->windowTitle(), dialog};
        sweepFields(sweep, notDriven, "a " + name + " source");
    }
    printNotDriven("SourcePage " + name, notDriven);
}

INSTANTIATE_TEST_SUITE_P(Types, WindowSweepSources, testing::ValuesIn(kSourceTypes.begin(), kSourceTypes.end()),
                         [](const testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

namespace {

// Fields a window enables or shows only for another run or another choice than the demo run's
// (ozone and gas deposition inputs, a MULTI run's base path, grids opened for editing,
// SCREEN3's own meteorology and fumigation).
struct State
{
    const char* className;
    const char* state;
    QStringList sql; // what the run base holds in that state
    std::function<void(QWidget&)> choose = {}; // what the user chooses on the window
    std::function<void(Desk&, QWidget&)> open = {}; // what its opener gives it before it shows
    std::function<QWidget*(Desk&)> make = {}; // the window as its opener makes it for the state
};

const std::vector<State>& states()
{
    static const std::vector<State> kStates = {
        {"RunControlPage", "an NO2 run with OLM and dry deposition",
         {"UPDATE cotab SET POLLUTID = 'NO2', MODELOOLM = 1, MODELODDEP = 1, MODELODFAULT = 0"}},
        {"RunControlPage", "a MULTI base run", {"UPDATE cotab SET POLLUTID = 'MULTI', LastSuccessfulRun = '2010-01-01 00:00:00'"}},
        {"ReceptorPage", "grids opened for editing", {"UPDATE cotab SET GPNAME = 'POL1'"},
         [](QWidget& page) {
             dynamic_cast<ReceptorPage&>(page).EditCartClick();
             dynamic_cast<ReceptorPage&>(page).EditPolClick();
         }},
        {"Screen3Window", "a point source, a stability given, fumigation and Schulman-Scire downwash", {},
         [](QWidget& window) {
             auto& form = dynamic_cast<Screen3Window&>(window);
             form.box("csourcetype")->setCurrentText("POINT");
             for (const char* choice : {"rbspecmet", "rbsfumigation", "rbschulman"}) {
                 form.check(choice)->click();
             }
         }},
        {"ReceptorPointEditor", "a discrete Cartesian file of two points, elevations and flagpoles",
         {"UPDATE cotab SET TERRHGTS = 'ELEV', FLAGPOLEON = 1"}, {},
         [](Desk& desk, QWidget& editor) {
             writeFixture(desk.window->projectDir + "/rec/pts.dca", "100 200 10 12 1.5\r\n300 400 11 13 2\r\n");
             editor.setWindowTitle("Discrete Cartesian");
             dynamic_cast<ReceptorPointEditor&>(editor).setFile("rec\\pts.dca", "dca");
         }},
        {"EmissionFactorEditor", "factors by hour of weekday, Saturday and Sunday (MHRDOW)", {}, {}, {},
         [](Desk& desk) -> QWidget* {
             return new EmissionFactorEditor(desk.runbase(), sourcePage->sourceCursor(), "MHRDOW", desk.window.get());
         }},
        {"EmissionFactorEditor", "factors by season and hour (SEASHR)", {}, {}, {},
         [](Desk& desk) -> QWidget* {
             return new EmissionFactorEditor(desk.runbase(), sourcePage->sourceCursor(), "SEASHR", desk.window.get());
         }},
        {"BackgroundEditor", "background by season, hour and weekday (SHRDOW)", {}, {}, {},
         [](Desk& desk) -> QWidget* {
             return new BackgroundEditor(desk.runbase(), *desk.window, "SHRDOW", desk.window.get());
         }},
        {"MultiChemicalRunDialog", "an MC run of the demo's stack",
         {"INSERT INTO mcrun (mcrunChemical, mcrunser, mcrunRunFile, mcrunRunID) "
          "VALUES ('Toluene', 'MC1', 'runs\\atest_MC1.inp', '    1')",
          "INSERT INTO mcstack (mcstackMCRUNID, mcstackSourceID, mcstackSrcType, mcstackEmiss) "
          "VALUES (1, 'STK1', 'POINT', 12.5)"}},
    };
    return kStates;
}

// Each state with the share of its window's fields (a window of many fields in shares).
std::vector<std::pair<int, int>> stateShares()
{
    std::vector<std::pair<int, int>> all;
    for (int state = 0; state < int(states().size()); ++state) {
        for (int share = 0; share < shareCount(states()[std::size_t(state)].className); ++share) {
            all.push_back({state, share});
        }
    }
    return all;
}

class WindowSweepStates : public testing::TestWithParam<std::pair<int, int>>
{
};

} // namespace

// Each window swept again in a state that shows or enables its other fields.
TEST_P(WindowSweepStates, FieldsOfAnotherStateRefuseWhatTheirRulesRefuse)
{
    const State& state = states()[std::size_t(GetParam().first)];
    const Share share{GetParam().second, shareCount(state.className)};
    SCOPED_TRACE(state.state);
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    const WindowEntry& entry = entryNamed(state.className);
    if (!entry.ownsWindow()) {
        desk.addSecondRun();
    }
    for (const QString& statement : state.sql) {
        desk.sql(statement);
    }
    desk.runbase().runCursor().reselect();
    QWidget* window = state.make ? state.make(desk) : entry.open(*desk.opening);
    std::unique_ptr<QWidget> owned(entry.ownsWindow() ? window : nullptr);
    if (state.open) {
        state.open(desk, *window);
    }
    showAsOpened(entry.ownsWindow() ? window : desk.window.get());
    settle();
    if (state.choose) {
        state.choose(*window);
        settle();
    }
    // A page is named as its refusals name it.
    const QString windowName =
        entry.ownsWindow() ? window->windowTitle() : fieldPlace(window, {}).section(" (", 0, 0);
    QStringList notDriven;
    Sweep sweep{desk, window, windowName, state.className};
    sweepFields(sweep, notDriven, state.state, share);
    printNotDriven(QString(state.className) + " (" + state.state + ")", notDriven);
}

INSTANTIATE_TEST_SUITE_P(States, WindowSweepStates, testing::ValuesIn(stateShares()),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             const State& state = states()[std::size_t(info.param.first)];
                             return std::string(state.className) + "_" + std::to_string(info.param.first) + "_"
                                 + std::to_string(info.param.second);
                         });
