/*
 * Drives widgets as a user would, with keys sent to the focus and clicks sent to the window. Most
 * helpers follow one pattern: show and activate the window, act, then settle events so the
 * program's reactions are done before the test looks. Mouse actions go to the native window, so Qt
 * itself decides which widget gets them and a modal window can block them. Focus helpers treat an
 * open cell editor as part of its grid, which the Tab walk and Escape rely on.
 */
#include "typing.h"

#include "common/prompter.h"
#include "common/scriptedprompter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void showActive(QWidget* widget)
{
    QWidget* window = widget->window();
    if (!window->isVisible()) {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // QApplication::focusWidget(), which many helpers here read, names a widget only while its
    // window is active.
    QApplication::setActiveWindow(window);
    settleEvents();
}

// Any way other than Tab or Enter sends no key and leaves the focus where it is.
void leave(QWidget* focus, Leaving leaving)
{
    if (leaving == Leaving::Tab) {
        QTest::keyClick(focus, Qt::Key_Tab);
    } else if (leaving == Leaving::Enter) {
        QTest::keyClick(focus, Qt::Key_Return);
    }
    settleEvents();
}

// The menu bar or the button whose menu holds action, and where to press it.
QWidget* opener(QAction* action, QPoint& at)
{
    // Goes from the action to the menus holding it, then to a menu bar showing such a menu or a
    // button that owns it. The point is set only when an opener is found; an action reached only
    // through a submenu gives null.
    for (QObject* object : action->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(object);
        if (!menu) {
            continue;
        }
        for (QObject* holder : menu->menuAction()->associatedObjects()) {
            if (auto* bar = qobject_cast<QMenuBar*>(holder)) {
                at = bar->actionGeometry(menu->menuAction()).center();
                return bar;
            }
        }
        for (QWidget* widget : QApplication::allWidgets()) {
            const auto* push = qobject_cast<QPushButton*>(widget);
            const auto* tool = qobject_cast<QToolButton*>(widget);
            if ((push && push->menu() == menu) || (tool && tool->menu() == menu)) {
                at = widget->rect().center();
                return widget;
            }
        }
    }
    return nullptr;
}

void clickInPopup(QAction* action)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu && menu->actions().contains(action)) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    } else if (menu) {
        // A popup without the action is closed, or the loop of a button's menu would keep the test
        // waiting.
        menu->close();
    }
}

// Where a click at (from the centre of) widget lands in its window. The widget is scrolled into
// view first, as the user scrolls to what is clicked.
QPoint pointInWindow(QWidget* widget, QPoint at)
{
    // Walks through all ancestors, so nested scroll areas each bring the widget into view. The
    // position is mapped only after that, as scrolling moves it.
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(widget);
        }
    }
    // A null point means the centre, so the exact corner (0, 0) cannot be asked for.
    return widget->mapTo(widget->window(), at.isNull() ? widget->rect().center() : at);
}

} // namespace

void settleEvents()
{
    // Handling one event may post others or start zero timers; the later rounds pick those up.
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

void typeInto(QWidget* field, const QString& text, Leaving leaving)
{
    // Keys go where the focus is: to a list box, which hands them to its edit.
    auto* box = qobject_cast<QComboBox*>(field) ? qobject_cast<QComboBox*>(field)
                                                : qobject_cast<QComboBox*>(field->parentWidget());
    // The field may be an editable list box, the edit inside one, or a plain line edit; for the
    // first two the box takes the keys.
    QWidget* focus = box ? static_cast<QWidget*>(box) : field;
    showActive(focus);
    focus->setFocus(Qt::MouseFocusReason);
    settleEvents();
    (box ? box->lineEdit() : qobject_cast<QLineEdit*>(field))->selectAll();
    // With everything selected, Backspace clears the field, so an empty text leaves it empty
    // instead of unchanged.
    QTest::keyClick(focus, Qt::Key_Backspace);
    // A tab or a line end is no key that types: such a text is pasted.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
        (box ? box->lineEdit() : qobject_cast<QLineEdit*>(field))->insert(text);
    } else {
        QTest::keyClicks(focus, text);
    }
    leave(focus, leaving);
}

void typeInCell(QAbstractItemView* view, const QModelIndex& cell, const QString& text, Leaving leaving)
{
    showActive(view);
    view->setFocus(Qt::MouseFocusReason);
    view->setCurrentIndex(cell);
    view->edit(cell);
    settleEvents();
    // The editor is found through the focus it takes on opening, which is why events are settled
    // first.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // ASSERT leaves only this helper: the calling test goes on, marked as failed.
    ASSERT_NE(editor, nullptr) << "the cell opens no editor";
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    leave(editor, leaving);
}

void clickAsUser(QAbstractButton* button)
{
    showActive(button);
    clickThroughWindow(button);
    settleEvents();
}

void clickThroughWindow(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    // The window must have been shown already, as it has no native handle before that;
    // clickAsUser() sees to it.
    QTest::mouseClick(widget->window()->windowHandle(), button, {}, pointInWindow(widget, at));
}

void turnWheelOver(QWidget* widget, int steps, QPoint at)
{
    const QPoint point = pointInWindow(widget, at);
    QWidget* top = widget->window();
    // Positive steps turn the wheel towards the user, which scrolls down: 2 steps give an angle of
    // -240.
    QWheelEvent wheel(point, top->mapToGlobal(point), QPoint(), QPoint(0, -steps * QWheelEvent::DefaultDeltasPerStep),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(top->windowHandle(), &wheel);
}

void clickWithMessages(QWidget* widget, QPoint at)
{
    const auto* scripted = dynamic_cast<const ScriptedPrompter*>(&prompter());
    // The count of prompts shown, compared before and after the press, tells whether the press
    // itself brought one. With another prompter installed it stays 0, and the helper makes a plain
    // click.
    const auto shown = [scripted] { return scripted ? scripted->shown().size() : 0; };
    const size_t before = shown();
    QWidget* top = widget->window();
    // Window and point are worked out before the press, so nothing after it uses the widget, which
    // the press may have removed.
    const QPoint point = pointInWindow(widget, at);
    QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, point);
    settleEvents();
    if (shown() == before) {
        QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, point);
        settleEvents();
        return;
    }
    // The message box, a modal window of its own, blocks the window while it shows: the
    // release is lost to it. Closed, it gives the window back its activation.
    QWidget message;
    message.setWindowModality(Qt::ApplicationModal);
    message.resize(80, 40);
    message.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&message));
    QTest::mouseRelease(message.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    message.hide();
    QApplication::setActiveWindow(top);
    settleEvents();
}

QAbstractButton* buttonNamed(QWidget* window, const QString& text)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Mnemonic marks are dropped, so a button labelled &Save is found as Save. The first match
        // wins; without one the result is null.
        if (button->text().remove('&') == text) {
            return button;
        }
    }
    return nullptr;
}

void pickAsUser(QAction* action)
{
    QPoint at;
    QWidget* widget = opener(action, at);
    ASSERT_NE(widget, nullptr) << "no menu bar or button opens " << action->text().toStdString();
    showActive(widget);
    // A button's menu runs its own loop while it shows.
    QTimer::singleShot(0, [action] { clickInPopup(action); });
    // The timer is set before this click because a button's menu returns control only once it
    // closes.
    clickThroughWindow(widget, at);
    settleEvents();
    // A menu bar's menu opens without blocking, so it may still be up here. If the timer has
    // already picked the action, no popup is left and this does nothing.
    clickInPopup(action);
    settleEvents();
}

QWidget* focusedPlace()
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* up = focus; up; up = up->parentWidget()) {
        auto* grid = qobject_cast<QAbstractItemView*>(up);
        // The test holds only for widgets inside the viewport, such as a cell's editor. A grid
        // with the focus itself is returned as the plain focus widget below.
        if (grid && grid->viewport()->isAncestorOf(focus)) {
            return grid;
        }
    }
    return focus;
}

// Presses Tab and lists the places reached, repeats in a row left out, so steps between cells of
// one grid count once. A full round ends with the place it began on: fields A, B and C give A, B,
// C, A. It also stops when the focus is lost or the presses run out.
QList<QWidget*> focusChain(QWidget* window, bool isBackward, PastGrids past, int maxPresses)
{
    showActive(window);
    QList<QWidget*> visited{focusedPlace()};
    for (int press = 0; press < maxPresses && QApplication::focusWidget(); ++press) {
        Qt::KeyboardModifiers modifiers = isBackward ? Qt::ShiftModifier : Qt::NoModifier;
        // Tab may step from cell to cell in a table, so Ctrl is added while the last place is one.
        if (past == PastGrids::ByCtrlTab && qobject_cast<QTableView*>(visited.last())) {
            modifiers |= Qt::ControlModifier;
        }
        QTest::keyClick(QApplication::focusWidget(), isBackward ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        settleEvents();
        if (QWidget* now = focusedPlace(); now != visited.last()) {
            visited << now;
        }
        if (visited.size() > 1 && visited.last() == visited.first()) {
            break;
        }
    }
    return visited;
}

void escapeFrom(QWidget* window)
{
    // The two differ only while the focus is inside a grid's cell. The first Escape then goes to
    // the editor, and a second is sent only if the window still shows and the grid itself has the
    // focus.
    const bool isInCell = focusedPlace() != QApplication::focusWidget();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settleEvents();
    if (isInCell && window->isVisible() && QApplication::focusWidget() && focusedPlace() == QApplication::focusWidget()
        && qobject_cast<QAbstractItemView*>(focusedPlace())) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settleEvents();
    }
}

// True means the window is still showing, so a successful exit gives false. An exit other than the
// three named ones is taken as the text of a button, which must exist in the window.
bool leaveBy(QWidget* window, const QString& exit)
{
    if (exit == "Escape") {
        escapeFrom(window);
    } else if (exit == "Enter") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (exit == "close box") {
        window->close();
    } else {
        clickAsUser(buttonNamed(window, exit));
    }
    settleEvents();
    return window->isVisible();
}
