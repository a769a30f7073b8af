#pragma once
// The keys that move through every window of the program, installed once for the whole program
// by its application object:
// - Tab and Shift+Tab go from widget to widget and out of every grid. In a grid whose cells are
//   typed into they go from cell to cell, and out of the grid after its last cell (before its
//   first), where Qt's tables would start again from the other end; Ctrl+Tab and Ctrl+Shift+Tab
//   leave such a grid at once. A grid that only lists rows (the run list) is left by Tab, never
//   moved in: its current row changes by the arrows or a click alone. A cell still being typed
//   is taken as the cell is left, and a refusal keeps the focus there.
// - Escape in a cell's editor closes the editor and puts the cell back, in every window but
//   the two that keep what is typed at Escape (leaveOnEscapeInCells), where it is the window's
//   Escape with the text still in the editor.
// - F10 opens the first menu of the window's menu bar, and Alt with the initial of one of its
//   menus (a menu bar entry whose text has no mnemonic of its own, or a tool bar's drop-down
//   button: the main window's Start, Run Setup, Facility Data and Tools) opens that menu (or
//   runs that command); pressed again over it, the next menu of that initial. Opening a menu
//   is a command: the text being typed is taken first, and a refusal opens nothing. An Alt
//   key no menu or shortcut takes types nothing.
// - A page of a stack hidden over the focus (another tab shown) hands it to the page shown next,
//   never to a widget off the page.

#include <QList>
#include <QString>

#include <functional>

class QAbstractScrollArea;
class QAction;
class QApplication;
class QDialog;
class QMenu;
class QMenuBar;
class QToolButton;
class QWidget;

void installKeyboardNavigation(QApplication& application);

// Escape in one of dialog's cell editors leaves dialog (its reject()) as Escape elsewhere in it
// does, with the text still in the editor, which the dialog keeps.
void leaveOnEscapeInCells(QDialog& dialog);

// A menu of a window that F10 and Alt reach: an entry of its menu bar (a menu, or a command of
// the bar itself), or a tool bar's button that drops a menu down.
struct WindowMenu
{
    QString text;
    QMenuBar* bar = nullptr;
    QAction* entry = nullptr;
    QToolButton* button = nullptr;

    // What it drops down; none for a command of the bar itself.
    QMenu* menu() const;
};

// The menus of window, in the order the keys meet them: its menu bar's, then its tool bars'.
QList<WindowMenu> windowMenus(const QWidget* window);

// The command a double-click on view gives (the data of the rows ticked, the file a text
// names) is given by Enter on it too: no command is the mouse's alone.
void onDoubleClickOrEnter(QAbstractScrollArea& view, std::function<void()> command);
