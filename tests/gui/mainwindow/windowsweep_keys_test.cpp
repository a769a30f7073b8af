// Every window from the keyboard: from the focus the window first gives, Tab reaches every
// button it shows and leaves every grid (Ctrl+Tab where Tab moves between a grid's cells),
// Shift+Tab the same way back, neither stops where nothing shows the focus, and neither changes
// the current run. F10 and Alt reach every menu of its menu bar and tool bars, and open none
// over a text refused; what a double-click on a list or a text gives, Enter there gives too.

#include "windowsweep.h"

#include "common/modal.h"
#include "mainwindow/mainwindow.h"
#include "qtprinters.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using namespace windowsweep;

namespace {

bool isWithin(const QWidget* widget, std::initializer_list<const char*> classes)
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

// The command buttons the window shows: push buttons and tool buttons of its own, not the
// parts of a box, a grid or a tab bar, nor a tool bar's, which the menus reach.
QList<QAbstractButton*> shownButtons(QWidget* top)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
        const bool isCommand = qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button);
        if (isCommand && button->window() == top && button->isVisible() && button->isEnabled()
            && !isWithin(button, {"QTabBar", "QAbstractSpinBox", "QComboBox", "QCalendarWidget",
                                  "QAbstractItemView", "QToolBar"})) {
            buttons << button;
        }
    }
    return buttons;
}

QList<QAbstractItemView*> shownGrids(QWidget* top)
{
    QList<QAbstractItemView*> grids;
    for (QAbstractItemView* view : top->findChildren<QAbstractItemView*>()) {
        if (view->window() == top && view->isVisible() && view->isEnabled() && !qobject_cast<QHeaderView*>(view)
            && !isWithin(view, {"QComboBox", "QCalendarWidget"}) && view->focusPolicy() & Qt::TabFocus) {
            grids << view;
        }
    }
    return grids;
}

// The grid the focus is in (the grid, or a cell's editor in it); none elsewhere.
QAbstractItemView* gridOf(QWidget* focus, const QList<QAbstractItemView*>& grids)
{
    for (QAbstractItemView* grid : grids) {
        if (focus == grid || grid->isAncestorOf(focus)) {
            return grid;
        }
    }
    return nullptr;
}

// Whether a widget with the focus shows it: one a user types into, presses, picks or moves in.
// Any other stop (a scroller, a pane, the window itself) shows the user nothing.
bool showsTheFocus(const QWidget* widget)
{
    for (const char* shows : {"QAbstractButton", "QLineEdit", "QAbstractSpinBox", "QComboBox", "QAbstractItemView",
                              "QTabBar", "QTextEdit", "QPlainTextEdit", "QAbstractSlider", "QMenuBar"}) {
        if (widget->inherits(shows)) {
            return !widget->inherits("QScrollBar");
        }
    }
    return false;
}

QString nameOf(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty()) {
        return "button " + button->text().remove('&');
    }
    return QString(widget->metaObject()->className()) + " " + widget->objectName();
}

// Walks the window with Tab (or Shift+Tab) from the focus it has, until the focus comes back
// round; what was not reached or not left is told.
void walk(Desk& desk, QWidget* top, bool isBackwards)
{
    const QList<QAbstractButton*> buttons = shownButtons(top);
    const QList<QAbstractItemView*> grids = shownGrids(top);
    QSet<QWidget*> reached;
    QSet<QString> showingNothing;
    QSet<QAbstractItemView*> entered;
    QSet<QAbstractItemView*> left;
    const QString runBefore = desk.window->currentRunId;
    const int steps = 3 * int(top->findChildren<QWidget*>().size()) + 10;
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr) << "the window gives no focus";
    QStringList path;
    QAbstractItemView* inGrid = gridOf(first, grids);
    for (int step = 0; step < steps; ++step) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != top) {
            ADD_FAILURE() << "the focus left the window after " << path.join(" > ").toStdString();
            return;
        }
        // Where Tab moves between a grid's cells, Ctrl+Tab leaves it.
        const Qt::KeyboardModifiers modifiers =
            (inGrid && inGrid->tabKeyNavigation() ? Qt::ControlModifier : Qt::NoModifier)
            | (isBackwards ? Qt::ShiftModifier : Qt::NoModifier);
        QTest::keyClick(focus, isBackwards ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        settle();
        QWidget* now = QApplication::focusWidget();
        if (!now) {
            continue;
        }
        reached << now;
        if (!showsTheFocus(now)) {
            showingNothing << nameOf(now);
        }
        if (path.size() < 60) {
            path << nameOf(now);
        }
        QAbstractItemView* grid = gridOf(now, grids);
        if (inGrid && grid != inGrid) {
            left << inGrid;
        }
        if (grid) {
            entered << grid;
        }
        inGrid = grid;
        if (now == first && step > 0) {
            break;
        }
    }
    const std::string trail = path.join(" > ").toStdString();
    for (const QString& stop : showingNothing) {
        ADD_FAILURE() << "a stop that shows nothing: " << stop.toStdString() << ": " << trail;
    }
    for (QAbstractButton* button : buttons) {
        // A button the window disables on the way takes no focus (the run base selection's OK
        // once its name box is left empty).
        if (!button->isEnabled()) {
            continue;
        }
        EXPECT_TRUE(reached.contains(button)) << nameOf(button).toStdString() << " is never reached: " << trail;
    }
    for (QAbstractItemView* grid : grids) {
        EXPECT_TRUE(entered.contains(grid)) << nameOf(grid).toStdString() << " is never reached: " << trail;
        EXPECT_TRUE(!entered.contains(grid) || left.contains(grid))
            << nameOf(grid).toStdString() << " is never left: " << trail;
    }
    EXPECT_EQ(desk.window->currentRunId.toStdString(), runBefore.toStdString()) << "the keys changed the run";
}

} // namespace

// From the focus the window first gives, Tab and Shift+Tab each reach every button the
// window shows and leave every grid they enter, and change no run.
TEST_P(WindowSweep, TabAndShiftTabReachEveryButtonAndLeaveEveryGrid)
{
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.readyFor(entry());
    OpenWindow open(desk, entry());
    ASSERT_NE(open.shown, nullptr);
    if (shownButtons(open.shown).isEmpty() && shownGrids(open.shown).isEmpty()) {
        GTEST_SKIP() << "no button and no grid";
    }
    QWidget* first = QApplication::focusWidget();
    {
        SCOPED_TRACE("Tab");
        SweptCase named(entry().className + ", Tab round the window");
        walk(desk, open.shown, false);
    }
    if (first) {
        first->setFocus(Qt::TabFocusReason);
        settle();
    }
    {
        SCOPED_TRACE("Shift+Tab");
        SweptCase named(entry().className + ", Shift+Tab round the window");
        walk(desk, open.shown, true);
    }
}

namespace {

// A menu of the window, as the sweep finds it: an entry of its menu bar, or a button of its
// tool bars that drops a menu down; menu is none for a command of the bar itself.
struct SweptMenu
{
    QString text;
    QMenu* menu = nullptr;
    QAction* command = nullptr;
};

QList<SweptMenu> menusOf(QWidget* top)
{
    QList<SweptMenu> menus;
    for (QMenuBar* bar : top->findChildren<QMenuBar*>()) {
        if (bar->window() != top || !bar->isVisible()) {
            continue;
        }
        for (QAction* entry : bar->actions()) {
            if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
                menus.push_back({entry->text(), entry->menu(), entry->menu() ? nullptr : entry});
            }
        }
    }
    for (QToolBar* tools : top->findChildren<QToolBar*>()) {
        for (QToolButton* button : tools->findChildren<QToolButton*>()) {
            if (button->window() == top && button->isVisible() && button->isEnabled() && button->menu()) {
                menus.push_back({button->text(), button->menu(), nullptr});
            }
        }
    }
    return menus;
}

// The key Alt goes with to the menu: the letter its text marks with '&', or its initial; and
// how many presses it takes, one more for each menu of the same initial before it.
std::pair<Qt::Key, int> altKeyOf(const QList<SweptMenu>& menus, int index)
{
    const QString& text = menus[index].text;
    if (const int mark = int(text.indexOf('&')); mark >= 0 && mark + 1 < text.size()) {
        return {Qt::Key(text.at(mark + 1).toUpper().unicode()), 1};
    }
    int presses = 1;
    for (int before = 0; before < index; ++before) {
        const QString& other = menus[before].text;
        presses += !other.contains('&') && other.at(0).toUpper() == text.at(0).toUpper() ? 1 : 0;
    }
    return {Qt::Key(text.at(0).toUpper().unicode()), presses};
}

// Presses the key where the keyboard is: the menu open, else the focus.
void pressWhereTheKeyboardIs(QWidget* top, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* at = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
    QTest::keyClick(at ? at : top, key, modifiers);
    settle();
}

// Counts each time one of the bar's commands runs.
struct CommandCount
{
    explicit CommandCount(const QList<SweptMenu>& menus)
    {
        for (const SweptMenu& menu : menus) {
            if (menu.command) {
                connections << QObject::connect(menu.command, &QAction::triggered, [this, menu] {
                    ran << menu.text;
                });
            }
        }
    }
    ~CommandCount()
    {
        for (const QMetaObject::Connection& connection : connections) {
            QObject::disconnect(connection);
        }
    }
    QStringList ran;
    QList<QMetaObject::Connection> connections;
};

} // namespace

// Every menu of the window's menu bar and tool bars is reached from the keyboard (F10 the
// first, Alt with a menu's letter each, pressed again for the next of the same initial); with
// a text refused still being typed, F10 and each of those keys tell the refusal once, and open
// no menu and run no command.
TEST_P(WindowSweep, F10AndAltReachEveryMenuAndOpenNoneOverARefusedText)
{
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.readyFor(entry());
    const ModalHandler previous = installModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    OpenWindow open(desk, entry());
    ASSERT_NE(open.shown, nullptr);
    const QList<SweptMenu> menus = menusOf(open.shown);
    if (menus.isEmpty()) {
        installModalHandler(previous);
        GTEST_SKIP() << "no menu bar and no tool bar menu";
    }
    QWidget* home = QApplication::focusWidget();
    for (int index = 0; index < menus.size(); ++index) {
        const SweptMenu& menu = menus[index];
        const auto [key, presses] = altKeyOf(menus, index);
        SweptCase named(entry().className + ", Alt+" + QChar(key) + " x" + QString::number(presses) + " to "
                        + menu.text);
        SCOPED_TRACE(named.current());
        if (home) {
            home->setFocus(Qt::TabFocusReason);
            settle();
        }
        CommandCount count(menus);
        for (int press = 0; press < presses; ++press) {
            pressWhereTheKeyboardIs(open.shown, key, Qt::AltModifier);
        }
        EXPECT_EQ(QApplication::activePopupWidget(), menu.menu) << "the key opened another menu, or none";
        EXPECT_EQ(count.ran, menu.command ? QStringList{menu.text} : QStringList{});
        closedAMenu();
    }

    QStringList notDriven;
    std::optional<Field> field;
    QString refused;
    for (const Field& typable : typableFields(open.window)) {
        const QStringList texts = refusedTexts(typable);
        if (!typable.isDate && typable.widget->window() == open.shown && typable.widget->isVisible()
            && !texts.isEmpty() && takesWhole(typable, texts.first())) {
            field = typable;
            refused = texts.first();
            break;
        }
    }
    if (!field) {
        installModalHandler(previous);
        return; // reached; no field refuses a text
    }
    std::vector<std::pair<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>>> keys{
        {"F10", {Qt::Key_F10, Qt::NoModifier}}};
    for (int index = 0; index < menus.size(); ++index) {
        if (const auto [key, presses] = altKeyOf(menus, index); presses == 1) {
            keys.push_back({"Alt+" + QString(QChar(key)), {key, Qt::AltModifier}});
        }
    }
    for (const auto& [name, key] : keys) {
        SweptCase named(entry().className + ", " + field->what() + " typed '" + refused + "', then " + name);
        SCOPED_TRACE(named.current());
        if (field->isGone() && !findAgain(open.window, *field)) {
            ADD_FAILURE() << "the field went";
            break;
        }
        typeInto(*field, refused, Typing::Only);
        desk.env.prompter().clear();
        CommandCount count(menus);
        QTest::keyClick(QApplication::focusWidget(), key.first, key.second);
        settle();
        EXPECT_EQ(messagesShown(desk.env.prompter()).size(), 1)
            << "said: " << desk.env.prompter().texts().join(" | ").toStdString();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened over the refused text";
        EXPECT_EQ(count.ran, QStringList{}) << "a command of the bar ran over the refused text";
        EXPECT_TRUE(hasFocus(*field)) << "the focus went to " << focusName();
        EXPECT_EQ(shownText(*field).toStdString(), refused.toStdString());
        closedAMenu();
    }
    installModalHandler(previous);
}

namespace {

// The views of the window a double-click may act on: its lists, grids and texts.
QList<QAbstractScrollArea*> shownViews(QWidget* top)
{
    QList<QAbstractScrollArea*> views;
    for (QAbstractScrollArea* view : top->findChildren<QAbstractScrollArea*>()) {
        const bool isView = view->inherits("QAbstractItemView") || view->inherits("QPlainTextEdit")
            || view->inherits("QTextEdit");
        if (isView && view->window() == top && view->isVisible() && view->isEnabled()
            && !view->inherits("QHeaderView") && !isWithin(view, {"QComboBox", "QCalendarWidget"})) {
            views << view;
        }
    }
    return views;
}

// What the window shows beside the view: the texts of its labels, fields, lists and texts.
QString shownBeside(QWidget* top, const QWidget* view)
{
    QStringList texts;
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        if (widget == view || view->isAncestorOf(widget) || !widget->isVisible()) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            texts << edit->text();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            texts << plain->toPlainText();
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
            texts << rich->toPlainText();
        } else if (auto* list = qobject_cast<QAbstractItemView*>(widget); list && list->model()) {
            texts << QString::number(list->model()->rowCount(list->rootIndex()));
        }
    }
    return texts.join('\n');
}

enum class Way { Click, DoubleClick, Enter };

// What the user's click, double-click or Enter on the view did: the windows it opened, what it
// said, and what changed beside it; empty when nothing, or when it only opened a cell's editor
// (typing and F2 reach that).
QString doneOnTheView(Desk& desk, const WindowEntry& entry, int viewIndex, Way way)
{
    QStringList opened;
    const ModalHandler previous = installModalHandler([&opened](QDialog& dialog) {
        opened << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    });
    QString done;
    {
        OpenWindow open(desk, entry);
        const QList<QAbstractScrollArea*> views = shownViews(open.shown);
        if (viewIndex < views.size()) {
            QAbstractScrollArea* view = views[viewIndex];
            auto* items = qobject_cast<QAbstractItemView*>(view);
            view->setFocus(Qt::TabFocusReason);
            if (items && items->model() && items->model()->rowCount(items->rootIndex()) > 0
                && !items->currentIndex().isValid()) {
                items->setCurrentIndex(items->model()->index(0, 0, items->rootIndex()));
            }
            settle();
            const QPoint at = items && items->currentIndex().isValid()
                ? items->visualRect(items->currentIndex()).center()
                : view->viewport()->rect().center();
            const QString before = shownBeside(open.shown, view);
            desk.env.prompter().clear();
            if (way == Way::Click) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            } else if (way == Way::DoubleClick) {
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            } else {
                QTest::keyClick(view, Qt::Key_Return);
            }
            settle();
            closedAMenu();
            const QWidget* focus = QApplication::focusWidget();
            const bool isEditing = items && focus && items->viewport()->isAncestorOf(focus);
            if (!isEditing) {
                done = (opened + desk.env.prompter().texts()).join(" | ");
                if (open.shown->isVisible() && shownBeside(open.shown, view) != before) {
                    done += " | the window shows another text";
                }
            }
        }
    }
    installModalHandler(previous);
    return done;
}

} // namespace

// What a double-click on a list, a grid or a text of the window gives beyond what a click gives
// (a window opened, a message, another text shown), Enter on it gives too: no command is the
// mouse's alone.
TEST_P(WindowSweep, WhatADoubleClickGivesEnterGivesToo)
{
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.readyFor(entry());
    int viewCount = 0;
    {
        const ModalHandler previous = installModalHandler([](QDialog&) { return int(QDialog::Rejected); });
        OpenWindow open(desk, entry());
        viewCount = int(shownViews(open.shown).size());
        installModalHandler(previous);
    }
    if (viewCount == 0) {
        GTEST_SKIP() << "no list, grid or text";
    }
    for (int index = 0; index < viewCount; ++index) {
        SweptCase named(entry().className + ", view " + QString::number(index) + " double-clicked, then Enter");
        SCOPED_TRACE(named.current());
        const QString byMouse = doneOnTheView(desk, entry(), index, Way::DoubleClick);
        if (byMouse.isEmpty() || byMouse == doneOnTheView(desk, entry(), index, Way::Click)) {
            continue;
        }
        EXPECT_FALSE(doneOnTheView(desk, entry(), index, Way::Enter).isEmpty())
            << "a double-click gives what no key gives: " << byMouse.toStdString();
    }
}
