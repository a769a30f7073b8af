#include "typing.h"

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
#include <QTest>
#include <QTimer>
#include <QToolButton>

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
    QApplication::setActiveWindow(window);
    settleEvents();
}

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
        menu->close();
    }
}

} // namespace

void settleEvents()
{
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

void typeInto(QWidget* field, const QString& text, Leaving leaving)
{
    // Keys go where the focus is: to a list box, which hands them to its edit.
    auto* box = qobject_cast<QComboBox*>(field) ? qobject_cast<QComboBox*>(field)
                                                : qobject_cast<QComboBox*>(field->parentWidget());
    QWidget* focus = box ? static_cast<QWidget*>(box) : field;
    showActive(focus);
    focus->setFocus(Qt::MouseFocusReason);
    settleEvents();
    (box ? box->lineEdit() : qobject_cast<QLineEdit*>(field))->selectAll();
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
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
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

void clickThroughWindow(QWidget* widget, QPoint at)
{
    // Scrolled into view first, as the user scrolls to what is clicked.
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(widget);
        }
    }
    QWidget* top = widget->window();
    const QPoint point = widget->mapTo(top, at.isNull() ? widget->rect().center() : at);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, point);
}

QAbstractButton* buttonNamed(QWidget* window, const QString& text)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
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
    clickThroughWindow(widget, at);
    settleEvents();
    clickInPopup(action);
    settleEvents();
}
