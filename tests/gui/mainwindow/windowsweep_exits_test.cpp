// Every dialog's exits: Cancel, Escape, its close box and its end leave the run base and the
// project folder as they were, silently (a window may ask before it goes), and Escape does
// what Cancel does; each Save and OK made while a field holds a text it refused stores
// nothing. Exits are known by the sweep's own list (isExitButton), not the program's.

#include "windowsweep.h"

#include "bringintoview.h"
#include "common/modal.h"
#include "mainwindow/mainwindow.h"
#include "typing.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <iostream>

using namespace windowsweep;

namespace {

// What a dialog hands back to its opener, as one text.
QString handedBack(const WindowOpening& opening)
{
    QStringList values{opening.newRun.runFileName, opening.newRun.plantId, opening.newRun.inputFileName,
                       opening.newRun.copyRun ? "copy" : "new", opening.text1, opening.text2, opening.text3,
                       opening.flag ? "flag" : "no flag", opening.picked.join(','),
                       opening.handOver ? opening.handOver->join(',') : QString("none")};
    for (const QString& value : opening.screenValues.form) {
        values << value;
    }
    for (const QString& value : opening.screenValues.source) {
        values << value;
    }
    return values.join('|');
}

enum class Exit { Cancel, Escape, CloseBox, Destroyed };

const char* exitName(Exit exit)
{
    switch (exit) {
    case Exit::Cancel: return "Cancel";
    case Exit::Escape: return "Escape";
    case Exit::CloseBox: return "the close box";
    case Exit::Destroyed: return "its end";
    }
    return "";
}

// What the sweep types into a field before an exit: a value its rule takes, then each kind
// of value it refuses (a letter, out of range, too long, none of its choices) and an empty
// text, each as the typing of its own.
QStringList exitTexts(const QString& className, const Field& field, const QString& shown)
{
    return QStringList{acceptedText(field, shown)} << refusedTexts(field) << ownRefusedTexts(className, field)
                                                   << QString();
}

// The windows that keep what is typed at every exit, or ask first, by the sweep's own list
// (the README's and the background editor's way): their exits are swept by what they keep.
const QStringList kKeepers = {"BackgroundEditor",    "EmissionFactorEditor",   "OnsiteDefinitionDialog",
                              "ReceptorPointEditor",  "MultiChemicalRunDialog", "DepositionDialog",
                              "AermapWindow",         "AerplotDialog",          "Screen3SourceDialog",
                              "Screen3ReceptorEditor"};

// The two windows whose Escape in a cell's editor is their own Escape, keeping the text (the
// README's); in every other window it puts the cell back.
const QStringList kEscapeKeepsTheCell = {"MultiChemicalRunDialog", "DepositionDialog"};

// The items of a window's menus that put other values in the place of those it shows, by the
// sweep's own list: exits of what is typed as much as the close box is.
const QStringList kReplacingItems = {"New",        "New Run",           "Open",       "Retrieve Data",
                                     "Clear Data", "Retrieve Saved Data", "Create New Run"};

// The buttons that store what a window shows and close it, by the sweep's own list.
const QStringList kStoreExits = {"OK", "Save", "Apply"};

} // namespace

// A dialog that holds what is typed until its Save or OK is left by Cancel, Escape, its close
// box or its end (destroyed as the program's end destroys it) after a value its first field
// takes and after each kind of value it refuses: silently (a window may ask before it goes),
// closed, with the run base and the project folder as they were (a window that keeps what is
// typed may keep a value it takes). Escape says and hands back what Cancel does.
TEST_P(WindowSweep, EveryExitButSaveIsSilentAndLeavesTheRunBaseAsItWas)
{
    // A window of stored rows keeps what is typed as it is typed: the field sweep checks that
    // nothing it refuses gets there.
    if (entry().edits != WindowEdits::OnSave) {
        GTEST_SKIP() << "holds no edits of its own to drop";
    }
    // A window that keeps what is typed may store a value it takes at any exit (swept by
    // AValueTypedAndNotLeftIsKeptOrAsked...); what it refuses it drops as every window does.
    const bool isKeeper = kKeepers.contains(entry().className);
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.giveRows(entry().className);
    // What Escape must do: what Cancel does, or the close box where there is no Cancel.
    struct Outcome
    {
        QStringList said;
        QString handed;
        bool isOpen = false;
    };
    // The texts typed, from the dialog's first field as a first opening finds it; each typed
    // and left, then typed with the field not left.
    QStringList texts{QString()};
    for (int kind = 0; kind < 2 * texts.size(); ++kind) {
        const Typing typing = kind % 2 == 0 ? Typing::AndLeft : Typing::Only;
        const int textKind = kind / 2;
        std::optional<Outcome> cancelled;
        for (Exit exit : {Exit::Cancel, Exit::CloseBox, Exit::Escape, Exit::Destroyed}) {
            SCOPED_TRACE(exitName(exit));
            desk.opening = std::make_unique<WindowOpening>(*desk.window);
            // What the opener stored before the dialog shows is no edit of the dialog's.
            QString baseBefore = desk.runBaseText();
            QString filesBefore = desk.filesText();
            bool isShown = false;
            bool isOpen = false; // after the exit: the window asked, and stays
            QStringList notDriven;
            QString typed = "nothing";
            bool isLeft = true;
            bool isAsked = false;
            installModalHandler([&](QDialog& shown) {
                if (shown.metaObject()->className() != entry().className) {
                    return int(QDialog::Rejected);
                }
                isShown = true;
                baseBefore = desk.runBaseText();
                filesBefore = desk.filesText();
                showActive(shown);
                if (const std::optional<Field> field = firstField(shown, notDriven)) {
                    if (kind == 0) {
                        texts = exitTexts(entry().className, *field, shownText(*field));
                    }
                    typed = field->name + " = '" + texts[textKind] + "'"
                        + (typing == Typing::Only ? " (not left)" : "");
                    if (takesWhole(*field, texts[textKind])) {
                        typeInto(*field, texts[textKind], typing);
                    }
                }
                desk.env.prompter().clear();
                switch (exit) {
                case Exit::Cancel:
                    if (QPushButton* cancel = buttonNamed(shown, {"Cancel", "Quit", "Close", "Exit"})) {
                        clickThroughMessages(cancel);
                    } else {
                        isLeft = false;
                    }
                    break;
                case Exit::Escape:
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &shown,
                                    Qt::Key_Escape);
                    settle();
                    // The first Escape closes a cell's editor, back to its grid.
                    if (auto* grid = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
                        grid && typing == Typing::Only && shown.isVisible()) {
                        QTest::keyClick(grid, Qt::Key_Escape);
                    }
                    break;
                case Exit::CloseBox:
                    shown.close();
                    break;
                case Exit::Destroyed:
                    return int(QDialog::Rejected);
                }
                settle();
                // A window that asks before it goes is answered Cancel and stays: then it is ended.
                isAsked = !desk.env.prompter().shown().empty()
                    && desk.env.prompter().shown().back().kind == ScriptedPrompter::Kind::Question;
                isOpen = shown.isVisible();
                return shown.result();
            });
            // The user's command where the list has it: what its opener does after the dialog
            // closes is seen too.
            std::unique_ptr<QWidget> made;
            if (entry().command) {
                entry().command(*desk.opening);
                if (!isShown && exit == Exit::Cancel && kind == 0) {
                    std::cout << "not driven: " << entry().className.toStdString()
                              << ", its opener's code: the opener shows it only for what the desk does not hold\n";
                }
            }
            if (!isShown) {
                desk.env.prompter().clear();
                made.reset(entry().open(*desk.opening));
                if (auto* madeDialog = qobject_cast<QDialog*>(made.get())) {
                    showModal(*madeDialog);
                }
            }
            installModalHandler({});
            if (!isShown && made && !qobject_cast<QDialog*>(made.get())) {
                GTEST_SKIP() << "not a dialog";
            }
            ASSERT_TRUE(isShown) << "no " << entry().className.toStdString() << " was shown";
            SCOPED_TRACE(("typed " + typed).toStdString());
            if (exit == Exit::Cancel && !isLeft && kind == 0) {
                std::cout << "not driven: " << entry().className.toStdString() << ", no Cancel button\n";
            }
            const Outcome outcome{desk.env.prompter().texts(), handedBack(*desk.opening), isOpen};
            // Escape and the close box do what Cancel does; where there is no Cancel, Escape
            // does what the close box does.
            if ((exit == Exit::Cancel && isLeft) || (exit == Exit::CloseBox && !cancelled)) {
                cancelled = outcome;
            } else if ((exit == Exit::Escape || exit == Exit::CloseBox) && cancelled && (!isKeeper || textKind > 0)) {
                // (A value a keeping window takes may be asked for at one exit and dropped with
                // its cell's editor by the first Escape at another.)
                EXPECT_EQ(outcome.said.join(" | ").toStdString(), cancelled->said.join(" | ").toStdString())
                    << exitName(exit) << " is not Cancel";
                EXPECT_EQ(outcome.handed, cancelled->handed) << exitName(exit) << " is not Cancel";
                EXPECT_EQ(outcome.isOpen, cancelled->isOpen) << exitName(exit) << " is not Cancel";
            }
            if (exit != Exit::Destroyed && isLeft) {
                EXPECT_TRUE(!outcome.isOpen || isAsked) << "the window stays open";
            }
            made.reset();
            settle();
            EXPECT_EQ(messagesShown(desk.env.prompter()).join(" | ").toStdString(), "") << "an exit is silent";
            if (!isKeeper || textKind > 0) {
                EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
                EXPECT_EQ(desk.filesText(), filesBefore);
            }
        }
    }
}

namespace {

// The window's commands that store what it shows: its OK, Save and Apply buttons, and the
// Save items of its menus ("Save to File", "Save Run as ...").
QList<QAction*> saveCommands(QWidget& window, QList<QPushButton*>& buttons)
{
    static const QRegularExpression kSave("^(OK|Save\\b.*|Apply)$");
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->menu() && kSave.match(button->text().remove('&')).hasMatch()) {
            buttons << button;
        }
    }
    QList<QAction*> actions;
    for (QAction* action : window.findChildren<QAction*>()) {
        if (!action->menu() && kSave.match(action->text().remove('&')).hasMatch()) {
            actions << action;
        }
    }
    return actions;
}

} // namespace

// Each Save, OK and "Save to ..." of a dialog, made while a field holds a text it refused (the
// field keeps the focus and the text, as after a refusal, and the command is made with a key
// or its menu): refused with a message, the dialog still open, and the run base, the plant
// base and the project folder as they were.
TEST_P(WindowSweep, EverySaveMadeWhileAFieldIsRefusedStoresNothing)
{
    if (entry().edits == WindowEdits::Nothing || entry().edits == WindowEdits::Page) {
        GTEST_SKIP() << "stores nothing itself, or is a page";
    }
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.giveRows(entry().className);
    // The commands, as a first opening finds them.
    int commands = 1;
    for (int command = 0; command < commands; ++command) {
        desk.opening = std::make_unique<WindowOpening>(*desk.window);
        QPointer<QWidget> made = entry().open(*desk.opening);
        auto* dialog = qobject_cast<QDialog*>(made.data());
        if (!dialog) {
            GTEST_SKIP() << "not a dialog";
        }
        const QString baseBefore = desk.runBaseText();
        const QString filesBefore = desk.filesText();
        QStringList notDriven;
        QString what;
        installModalHandler([&](QDialog& shown) {
            if (&shown != dialog) {
                return int(QDialog::Rejected);
            }
            showActive(shown);
            QList<QPushButton*> buttons;
            const QList<QAction*> actions = saveCommands(shown, buttons);
            commands = int(buttons.size() + actions.size());
            if (command >= commands) {
                return int(QDialog::Rejected);
            }
            const std::optional<Field> field = firstField(shown, notDriven);
            const QStringList refused = field ? refusedTexts(*field) : QStringList();
            if (!field || refused.isEmpty() || !takesWhole(*field, refused.first())) {
                std::cout << "not driven: " << entry().className.toStdString() << ", no field refuses a text\n";
                commands = 0;
                return int(QDialog::Rejected);
            }
            typeInto(*field, refused.first(), Typing::AndKept);
            desk.env.prompter().clear();
            // A file asked for is one of the project folder; a question is answered Yes.
            desk.env.prompter().queueFiles({desk.window->projectDir + "/sweep.out"});
            desk.env.prompter().queueAnswer(Prompter::Answer::Yes);
            // Made as a user makes it: a click on the button, or the item picked from its menu.
            if (command < buttons.size()) {
                what = buttons[command]->text().remove('&');
                clickAsUser(buttons[command]);
            } else {
                what = actions[command - buttons.size()]->text().remove('&');
                pickAsUser(actions[command - buttons.size()]);
            }
            settle();
            what += " with " + field->name + " = '" + refused.first() + "'";
            EXPECT_FALSE(messagesShown(desk.env.prompter()).isEmpty()) << what.toStdString() << ": no word";
            EXPECT_TRUE(shown.isVisible()) << what.toStdString() << ": the window closed";
            return int(QDialog::Rejected);
        });
        showModal(*dialog);
        installModalHandler({});
        delete made.data();
        settle();
        if (!what.isEmpty()) {
            SCOPED_TRACE(what.toStdString());
            EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
            EXPECT_EQ(desk.filesText(), filesBefore);
        }
    }
}


namespace {

enum class Way { Button, Escape, CloseBox, MenuItem };

struct ExitWay
{
    QString name;
    Way way;
    QString button = {}; // the button's text, or the menu item's
};

// The exits of the dialog that must keep a value typed: its Save and OK; for a window that
// keeps what is typed, every exit.
std::vector<ExitWay> keepingExits(QDialog& dialog, bool isKeeper)
{
    std::vector<ExitWay> exits;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        const QString text = button->text().remove('&');
        if (button->isVisible() && button->isEnabled() && !button->menu()
            && (kStoreExits.contains(text) || (isKeeper && isExitButton(*button)))) {
            exits.push_back({"button " + text, Way::Button, text});
        }
    }
    if (isKeeper) {
        exits.push_back({"Escape", Way::Escape});
        exits.push_back({"the close box", Way::CloseBox});
    }
    for (QAction* item : dialog.findChildren<QAction*>()) {
        const QString text = item->text().remove('&');
        if (kReplacingItems.contains(text) && item->isEnabled() && !item->menu()) {
            exits.push_back({"menu item " + text, Way::MenuItem, text});
        }
    }
    return exits;
}

void leaveBy(QDialog& dialog, const ExitWay& exit)
{
    switch (exit.way) {
    case Way::Button:
        if (QPushButton* button = buttonNamed(dialog, {exit.button})) {
            clickThroughMessages(button);
        }
        break;
    case Way::Escape:
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Escape);
        break;
    case Way::CloseBox:
        dialog.close();
        break;
    case Way::MenuItem:
        for (QAction* item : dialog.findChildren<QAction*>()) {
            if (item->text().remove('&') == exit.button && !item->menu()) {
                pickAsUser(item);
                break;
            }
        }
        break;
    }
    settle();
}

} // namespace

// A value the first field takes, typed and not left, then each exit that must keep it (Save,
// OK; every exit of a window that keeps what is typed): it is stored (in the run base, the
// project folder, or handed to the opener), or the window asks first (answered Yes, it
// stores it); it is never dropped without a word.
TEST_P(WindowSweep, AValueTypedAndNotLeftIsKeptOrAskedForAtEveryExitThatKeepsIt)
{
    if (entry().edits != WindowEdits::OnSave && entry().edits != WindowEdits::StoredRows) {
        GTEST_SKIP() << "holds no edits of its own";
    }
    const bool isKeeper = kKeepers.contains(entry().className);
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.giveRows(entry().className);
    std::optional<std::vector<ExitWay>> exits;
    bool isSwept = false;
    for (std::size_t index = 0; !exits || index < exits->size(); ++index) {
        desk.opening = std::make_unique<WindowOpening>(*desk.window);
        const QString handedBefore = handedBack(*desk.opening);
        QString baseBefore = desk.runBaseText();
        QString filesBefore = desk.filesText();
        QString settingsBefore = desk.settingsText();
        QString what;
        bool isAsked = false;
        bool isOpen = false;
        bool isStillShown = false;
        bool isCellEscape = false; // Escape in a cell's editor, which puts the cell back
        bool isPutBack = false;
        installModalHandler([&](QDialog& shown) {
            if (shown.metaObject()->className() != entry().className) {
                return int(QDialog::Rejected);
            }
            baseBefore = desk.runBaseText();
            filesBefore = desk.filesText();
            settingsBefore = desk.settingsText();
            showActive(shown);
            if (!exits) {
                exits = keepingExits(shown, isKeeper);
            }
            QStringList notDriven;
            const std::optional<Field> field = firstField(shown, notDriven);
            if (!field || index >= exits->size()) {
                return int(QDialog::Rejected);
            }
            const QString text = acceptedText(*field, shownText(*field));
            what = field->name + " = '" + text + "' (not left), then " + (*exits)[index].name;
            const QString held = shownText(*field);
            typeInto(*field, text, Typing::Only);
            desk.env.prompter().clear();
            // Escape in a cell's editor puts the cell back: what that first Escape must do.
            if ((*exits)[index].way == Way::Escape && field->cell.isValid()
                && !kEscapeKeepsTheCell.contains(entry().className)) {
                isCellEscape = true;
                leaveBy(shown, (*exits)[index]);
                isPutBack = shown.isVisible() && !field->isGone() && shownText(*field) == held
                    && desk.env.prompter().texts().isEmpty();
                return int(QDialog::Rejected);
            }
            // Answered as the user who wants the value kept: Yes, a name, the project folder.
            for (int answer = 0; answer < 3; ++answer) {
                desk.env.prompter().queueAnswer(Prompter::Answer::Yes);
                desk.env.prompter().queueInput(QString("sweep"));
            }
            leaveBy(shown, (*exits)[index]);
            isAsked = !questionsAsked(desk.env.prompter()).isEmpty();
            isOpen = shown.isVisible();
            // Still shown where the window stays (a Save that says what it misses first).
            isStillShown = isOpen && !field->isGone() && shownText(*field) == text;
            return shown.result();
        });
        std::unique_ptr<QWidget> made;
        if (entry().command) {
            entry().command(*desk.opening);
        }
        if (!exits) {
            made.reset(entry().open(*desk.opening));
            auto* dialog = qobject_cast<QDialog*>(made.get());
            if (!dialog) {
                installModalHandler({});
                GTEST_SKIP() << "not a dialog";
            }
            showModal(*dialog);
        }
        installModalHandler({});
        made.reset();
        settle();
        if (!exits) {
            GTEST_SKIP() << "no " << entry().className.toStdString() << " was shown";
        }
        if (what.isEmpty()) {
            continue;
        }
        isSwept = true;
        SweptCase named(entry().className + ", " + what);
        SCOPED_TRACE(what.toStdString());
        if (isCellEscape) {
            EXPECT_TRUE(isPutBack) << "Escape in the cell's editor did not put the cell back, or spoke: "
                                   << desk.env.prompter().texts().join(" | ").toStdString();
            continue;
        }
        const bool isKept = changedBesidesStamps(baseBefore, desk.runBaseText()) != ""
            || desk.filesText() != filesBefore || desk.settingsText() != settingsBefore
            || handedBack(*desk.opening) != handedBefore;
        EXPECT_TRUE(isKept || isAsked || isStillShown) << "dropped"
                                       << (isOpen ? " (the window stays)" : "") << "; said: "
                                       << desk.env.prompter().texts().join(" | ").toStdString();
    }
    if (!isSwept) {
        GTEST_SKIP() << "no field, or no exit that keeps";
    }
}

namespace {

// Whether two texts a cell shows are the same value: the same text, or the same number.
bool isSameValue(const QString& shown, const QString& typed)
{
    bool isShownNumber = false;
    bool isTypedNumber = false;
    const double shownNumber = shown.trimmed().toDouble(&isShownNumber);
    const double typedNumber = typed.trimmed().toDouble(&isTypedNumber);
    return shown.trimmed() == typed.trimmed() || (isShownNumber && isTypedNumber && shownNumber == typedNumber);
}

// One typable cell of each grid of the window.
std::vector<Field> oneCellOfEachGrid(QWidget* window)
{
    std::vector<Field> cells;
    for (const Field& field : typableFields(window)) {
        const bool isNewGrid = std::none_of(cells.begin(), cells.end(),
                                            [&field](const Field& cell) { return cell.widget == field.widget; });
        if (field.cell.isValid() && field.rule && isNewGrid) {
            cells.push_back(field);
        }
    }
    return cells;
}

} // namespace

// In a window of several grids, a value each grid takes typed into a cell of each (the last
// still being typed), then the page left and shown again (a dialog saved and opened again):
// every grid shows its value, none dropped.
TEST_P(WindowSweep, AValueTypedIntoEachOfSeveralGridsIsKeptWhenThePageIsLeft)
{
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.giveRows(entry().className);
    const ModalHandler previous = installModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    std::vector<std::pair<Field, QString>> typed;
    {
        OpenWindow open(desk, entry());
        ASSERT_NE(open.window, nullptr);
        const std::vector<Field> cells = oneCellOfEachGrid(open.window);
        if (cells.size() < 2) {
            installModalHandler(previous);
            GTEST_SKIP() << "fewer than two grids to type into";
        }
        for (std::size_t index = 0; index < cells.size(); ++index) {
            Field cell = cells[index];
            bringIntoView(cell.widget, open.window);
            settle();
            const QString text = acceptedText(cell, shownText(cell));
            typeInto(cell, text, index + 1 < cells.size() ? Typing::AndLeft : Typing::Only);
            typed.push_back({cell, text});
        }
        SweptCase named(entry().className + ", a value typed into each grid, then the page left");
        desk.env.prompter().clear();
        if (QTreeWidget* tree = pageTree(desk, open.window); tree == desk.window->ctRunSetup) {
            leaveAndComeBack(tree, open.window, typed.front().first);
        } else if (QPushButton* save = buttonNamed(*open.window, {"Save", "OK", "Done"})) {
            desk.env.prompter().queueAnswer(Prompter::Answer::Yes);
            clickThroughMessages(save);
            settle();
        } else {
            installModalHandler(previous);
            GTEST_SKIP() << "no Save to leave it by";
        }
        EXPECT_EQ(messagesShown(desk.env.prompter()).join(" | ").toStdString(), "");
        if (!entry().ownsWindow()) {
            for (auto& [cell, text] : typed) {
                SCOPED_TRACE(cell.what().toStdString());
                ASSERT_TRUE(findAgain(open.window, cell));
                bringIntoView(cell.widget, open.window);
                EXPECT_TRUE(isSameValue(shownText(cell), text)) << "shows '" << shownText(cell).toStdString()
                                                                << "', typed '" << text.toStdString() << "'";
            }
        }
    }
    if (entry().ownsWindow()) {
        OpenWindow again(desk, entry());
        for (auto& [cell, text] : typed) {
            SCOPED_TRACE(cell.what().toStdString());
            ASSERT_TRUE(findAgain(again.window, cell));
            bringIntoView(cell.widget, again.window);
            EXPECT_TRUE(isSameValue(shownText(cell), text)) << "opened again it shows '"
                                                            << shownText(cell).toStdString() << "', typed '"
                                                            << text.toStdString() << "'";
        }
    }
    installModalHandler(previous);
}
