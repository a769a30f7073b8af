#include "keyboardnavigation.h"

#include "typedentry.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

const char* const kLeavesOnEscapeInCells = "leavesOnEscapeInCells";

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

// The window a widget acts for: a menu's is the window it drops down from.
QWidget* windowOf(QWidget* widget)
{
    QWidget* inside = widget;
    while (qobject_cast<QMenu*>(inside) && inside->parentWidget()) {
        inside = inside->parentWidget();
    }
    return inside->window();
}

// The letter Alt opens entry with: the initial of its text; none where the text names a letter
// of its own ('&'), which Qt takes itself.
int initialOf(const QString& text)
{
    return text.isEmpty() || text.contains('&') ? 0 : text.at(0).toUpper().unicode();
}

} // namespace

QList<WindowMenu> windowMenus(const QWidget* window)
{
    QList<WindowMenu> menus;
    if (QMenuBar* bar = menuBarOf(window)) {
        for (QAction* entry : bar->actions()) {
            if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
                menus.push_back({entry->text(), bar, entry, nullptr});
            }
        }
    }
    for (QToolBar* tools : window->findChildren<QToolBar*>()) {
        if (tools->window() != window || !tools->isVisible()) {
            continue;
        }
        for (QAction* action : tools->actions()) {
            auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(action));
            if (button && button->menu() && button->isVisible() && button->isEnabled()) {
                menus.push_back({button->text(), nullptr, nullptr, button});
            }
        }
    }
    return menus;
}

QMenu* WindowMenu::menu() const
{
    return button ? button->menu() : entry->menu();
}

namespace {

// The menus of window F10 (key 0) or Alt with a letter opens, in their order: the menu bar's
// first for F10, those of that initial for Alt.
QList<WindowMenu> menusOfKey(const QWidget* window, int key)
{
    QList<WindowMenu> menus = windowMenus(window);
    if (key == 0) {
        return menus.isEmpty() || !menus.first().bar ? QList<WindowMenu>{} : menus.mid(0, 1);
    }
    menus.removeIf([key](const WindowMenu& menu) { return initialOf(menu.text) != key; });
    return menus;
}

// A menu opened by its key has its first command highlighted, so Enter runs it.
void highlightFirstCommand(QMenu& menu)
{
    const QList<QAction*> actions = menu.actions();
    const auto first = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
        return action->isEnabled() && action->isVisible() && !action->isSeparator();
    });
    if (first != actions.end()) {
        menu.setActiveAction(*first);
    }
}

// Opens the menu, or runs the bar's command, once the key that asks for it is over. A tool
// button's menu pops up below it as the bar's do, without a loop of its own.
void openLater(const WindowMenu& menu)
{
    QObject* context = menu.button ? static_cast<QObject*>(menu.button) : menu.bar;
    const QPointer<QAction> entry = menu.entry;
    const QPointer<QMenuBar> bar = menu.bar;
    const QPointer<QToolButton> button = menu.button;
    QMetaObject::invokeMethod(
        context,
        [entry, bar, button] {
            if (button && button->menu()) {
                button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
                highlightFirstCommand(*button->menu());
            } else if (entry && entry->menu()) {
                bar->setActiveAction(entry);
                highlightFirstCommand(*entry->menu());
            } else if (entry) {
                entry->trigger();
            }
        },
        Qt::QueuedConnection);
}

class KeyboardNavigation : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType() && !event->spontaneous()) {
            keepFocusInStack(*static_cast<QWidget*>(watched));
            return false;
        }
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
        if (key.key() == Qt::Key_Alt) {
            noteMenuBeforeAlt(*widget);
            return false;
        }
        return openedMenu(*widget, key) || isAltTyping(*widget, key);
    }

private:
    // A page of a stack (a tab's, a job window's) hidden over the widget that has the focus:
    // the stack holds the focus while it shows the next page, which then takes it, where Qt
    // would hand it to the next widget of the window (a tool bar's button, off the page).
    static void keepFocusInStack(QWidget& page)
    {
        auto* stack = qobject_cast<QStackedWidget*>(page.parentWidget());
        QWidget* focus = QApplication::focusWidget();
        if (stack && focus && page.isAncestorOf(focus) && stack->isVisible()) {
            stack->setFocus(Qt::OtherFocusReason);
        }
    }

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

    // Alt pressed over an open menu closes it (the style's way): the letter that comes with it
    // asks for the menu after that one. Noted where the press arrives first.
    void noteMenuBeforeAlt(const QWidget& widget)
    {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || &widget == popup) {
            menuBeforeAlt = qobject_cast<QMenu*>(popup);
        }
    }

    // F10 and Alt with a menu's initial; the same key again over a menu it opened goes on to
    // the next menu of that initial (File and Facility Data). A menu is a command of its
    // window: what is being typed there is taken first, and a refusal opens nothing.
    bool openedMenu(QWidget& widget, const QKeyEvent& key)
    {
        const bool isF10 = key.key() == Qt::Key_F10 && key.modifiers() == Qt::NoModifier;
        const bool isAltLetter =
            key.modifiers() == Qt::AltModifier && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
        if (!isF10 && !isAltLetter) {
            return false;
        }
        QWidget* window = windowOf(&widget);
        const QList<WindowMenu> menus = menusOfKey(window, isF10 ? 0 : key.key());
        if (menus.isEmpty()) {
            return false;
        }
        QMenu* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!shown && isAltLetter) {
            shown = menuBeforeAlt;
        }
        menuBeforeAlt = nullptr;
        int next = 0;
        for (int index = 0; shown && index < menus.size(); ++index) {
            if (menus[index].menu() == shown) {
                next = (index + 1) % int(menus.size());
            }
        }
        if (shown && shown->isVisible() && menus[next].menu() == shown) {
            return true;
        }
        // A menu shown already was opened by a command whose text was taken.
        if (shown) {
            shown->close();
        } else if (!commitTypedTexts(window)) {
            return true;
        }
        openLater(menus[next]);
        return true;
    }

    // Alt with a key no menu and no shortcut took never types into a field (nor steps a list to
    // a row of that letter); in an open menu it picks the item of that letter.
    static bool isAltTyping(const QWidget& widget, const QKeyEvent& key)
    {
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        return modifiers == Qt::AltModifier && !key.text().isEmpty() && key.text().at(0).isPrint()
            && !qobject_cast<const QMenu*>(&widget);
    }

    bool isSending = false;
    QPointer<QMenu> menuBeforeAlt;
};

// Runs a view's command on a double-click on its viewport and on Enter on the view.
class DoubleClickOrEnter : public QObject
{
public:
    DoubleClickOrEnter(QAbstractScrollArea& view, std::function<void()> command)
        : QObject(&view)
        , view(&view)
        , viewport(view.viewport())
        , command(std::move(command))
    {
        view.installEventFilter(this);
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Nothing of the view is called: its end still sends it events after its own destructor.
        const bool isDoubleClick = watched == viewport && event->type() == QEvent::MouseButtonDblClick;
        const auto* key = event->type() == QEvent::KeyPress ? static_cast<const QKeyEvent*>(event) : nullptr;
        const bool isEnter = watched == view && key && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        if (!isDoubleClick && !isEnter) {
            return false;
        }
        command();
        return true;
    }

private:
    const QObject* view;
    QWidget* viewport;
    std::function<void()> command;
};

} // namespace

void onDoubleClickOrEnter(QAbstractScrollArea& view, std::function<void()> command)
{
    new DoubleClickOrEnter(view, std::move(command));
}

void installKeyboardNavigation(QApplication& application)
{
    application.installEventFilter(new KeyboardNavigation(&application));
}

void leaveOnEscapeInCells(QDialog& dialog)
{
    dialog.setProperty(kLeavesOnEscapeInCells, true);
}
