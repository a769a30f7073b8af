#include "keyboardnavigation.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableView>

#include <algorithm>

namespace {

const char* const kLeavesOnEscapeInCells = "leavesOnEscapeInCells";
const char* const kKeepsCellOnEscape = "keepsCellOnEscape";

// The table widget is, or whose cell's editor widget is (or is inside); editor is then that
// editor.
QTableView* tableOf(QWidget* widget, QWidget*& editor)
{
    editor = nullptr;
    if (auto* table = qobject_cast<QTableView*>(widget)) {
        return table;
    }
    for (QWidget* inside = widget; inside && !inside->isWindow(); inside = inside->parentWidget()) {
        QWidget* viewport = inside->parentWidget();
        auto* table = viewport ? qobject_cast<QTableView*>(viewport->parentWidget()) : nullptr;
        if (table && table->viewport() == viewport) {
            editor = inside;
            return table;
        }
    }
    return nullptr;
}

// Whether Tab goes from cell to cell: the grid's cells are typed into. The rows of a grid are
// alike, so its first two tell (a grid may fetch a million rows).
bool isTypedInto(const QTableView& table)
{
    const QAbstractItemModel* model = table.model();
    if (!model || !table.tabKeyNavigation() || table.editTriggers() == QAbstractItemView::NoEditTriggers) {
        return false;
    }
    const QModelIndex root = table.rootIndex();
    for (int row = 0; row < std::min(model->rowCount(root), 2); ++row) {
        for (int column = 0; column < model->columnCount(root); ++column) {
            if (!table.isColumnHidden(column) && model->flags(model->index(row, column, root)) & Qt::ItemIsEditable) {
                return true;
            }
        }
    }
    return false;
}

// The first (or last) section the header shows, in the order it shows them.
int endSection(const QHeaderView& header, bool isLast)
{
    const int count = header.count();
    for (int step = 0; step < count; ++step) {
        const int logical = header.logicalIndex(isLast ? count - 1 - step : step);
        if (!header.isSectionHidden(logical)) {
            return logical;
        }
    }
    return -1;
}

// Whether Tab (Shift+Tab) from the current cell would start again from the other end.
bool isAtEnd(const QTableView& table, bool isBackward)
{
    const QModelIndex current = table.currentIndex();
    return current.isValid() && current.row() == endSection(*table.verticalHeader(), !isBackward)
        && current.column() == endSection(*table.horizontalHeader(), !isBackward);
}

bool isTab(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
}

bool isBackward(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Backtab || key.modifiers() & Qt::ShiftModifier;
}

// The window's menu bar, when it has one.
QMenuBar* menuBarOf(const QWidget* window)
{
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (bar->window() == window && bar->isVisible()) {
            return bar;
        }
    }
    return nullptr;
}

// The entry of the bar F10 (key 0) or Alt with a letter goes to: the first one, or the first
// whose text starts with the letter and has no mnemonic of its own (Qt takes those itself).
QAction* barEntry(const QMenuBar& bar, int key)
{
    for (QAction* entry : bar.actions()) {
        if (!entry->isVisible() || !entry->isEnabled() || entry->isSeparator()) {
            continue;
        }
        const QString text = entry->text();
        if (key == 0 || (!text.contains('&') && !text.isEmpty() && text.at(0).toUpper().unicode() == key)) {
            return entry;
        }
    }
    return nullptr;
}

class KeyboardNavigation : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || isSending) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        const auto& key = *static_cast<QKeyEvent*>(event);
        QWidget* editor = nullptr;
        QTableView* table = tableOf(widget, editor);
        if (table && isTab(key) && !(key.modifiers() & Qt::AltModifier)) {
            return tabbed(*table, editor, key);
        }
        if (table && editor && key.matches(QKeySequence::Cancel)) {
            return escaped(*editor);
        }
        return openedMenu(*widget, key);
    }

private:
    // Qt goes on to the next cell, or the grid is left.
    bool tabbed(QTableView& table, QWidget* editor, const QKeyEvent& key)
    {
        const bool backward = isBackward(key);
        if (!(key.modifiers() & Qt::ControlModifier) && isTypedInto(table) && !isAtEnd(table, backward)) {
            return false;
        }
        if (editor) {
            // The cell is left as for any other widget: its text is taken, and a refusal keeps the
            // editor open with the focus.
            table.setFocus(Qt::TabFocusReason);
            if (table.indexWidget(table.currentIndex())) {
                return true;
            }
        }
        // What Tab does in a widget that takes no Tab of its own.
        const bool wasTabbing = table.tabKeyNavigation();
        table.setTabKeyNavigation(false);
        QKeyEvent tab(QEvent::KeyPress, backward ? Qt::Key_Backtab : Qt::Key_Tab,
                      backward ? Qt::ShiftModifier : Qt::NoModifier);
        isSending = true;
        QCoreApplication::sendEvent(&table, &tab);
        isSending = false;
        table.setTabKeyNavigation(wasTabbing);
        return true;
    }

    static bool escaped(QWidget& editor)
    {
        auto* dialog = qobject_cast<QDialog*>(editor.window());
        if (!dialog || !dialog->property(kLeavesOnEscapeInCells).toBool()) {
            return false;
        }
        dialog->reject();
        return true;
    }

    static bool openedMenu(QWidget& widget, const QKeyEvent& key)
    {
        const bool isF10 = key.key() == Qt::Key_F10 && key.modifiers() == Qt::NoModifier;
        const bool isAltLetter =
            key.modifiers() == Qt::AltModifier && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
        QMenuBar* bar = isF10 || isAltLetter ? menuBarOf(widget.window()) : nullptr;
        QAction* entry = bar ? barEntry(*bar, isF10 ? 0 : key.key()) : nullptr;
        if (!entry) {
            return false;
        }
        if (entry->menu()) {
            bar->setActiveAction(entry);
        } else {
            entry->trigger();
        }
        return true;
    }

    bool isSending = false;
};

} // namespace

void installKeyboardNavigation(QApplication& application)
{
    application.installEventFilter(new KeyboardNavigation(&application));
}

void leaveOnEscapeInCells(QDialog& dialog)
{
    dialog.setProperty(kLeavesOnEscapeInCells, true);
}

void keepCellOnEscape(QDialog& dialog)
{
    dialog.setProperty(kKeepsCellOnEscape, true);
}

bool isCellKeptOnEscape(const QWidget* window)
{
    return window && window->property(kKeepsCellOnEscape).toBool();
}
