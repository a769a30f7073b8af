// Every window from the keyboard: from the focus the window first gives, Tab reaches every
// button it shows and leaves every grid (Ctrl+Tab where Tab moves between a grid's cells),
// Shift+Tab the same way back, and neither changes the current run.

#include "windowsweep.h"

#include "mainwindow/mainwindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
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
