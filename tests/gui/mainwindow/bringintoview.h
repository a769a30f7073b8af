#pragma once
// Shows the page or tab of a window that holds a widget, as a user clicks to reach it: the
// walks and the sweep of every window's fields reach fields on hidden sheets so.

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

inline void bringIntoView(QWidget* widget, QWidget* window)
{
    for (QWidget* page = widget; page && page != window; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (!stack) {
            continue;
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            tabs->setCurrentWidget(page);
        } else {
            stack->setCurrentWidget(page);
        }
    }
}
