#pragma once
// What a user does with the keyboard and the mouse, for widget tests: a text typed over a
// field's and left with Tab, or ended with Enter; a grid cell edited the same way; a button
// clicked and a menu's item picked with the mouse. The window is shown and made active first,
// as a user's is.

#include <QList>
#include <QPoint>
#include <QString>

class QAbstractButton;
class QAbstractItemView;
class QAction;
class QModelIndex;
class QWidget;

// A few rounds of events: focus moves, queued calls and what a message box left.
void settleEvents();

enum class Leaving { Tab, Enter, Not };

// field: a line edit or an editable list box.
void typeInto(QWidget* field, const QString& text, Leaving leaving = Leaving::Tab);
void typeInCell(QAbstractItemView* view, const QModelIndex& cell, const QString& text,
                Leaving leaving = Leaving::Enter);

void clickAsUser(QAbstractButton* button);
// A click at (from the centre of) widget, delivered through its window as the user's is: the
// focus moves first, to the widget or the first container of it that takes a click's focus.
void clickThroughWindow(QWidget* widget, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton);
// The same, with the messages it may bring: the press, then what it starts (a message among
// them), then the release, which a message shown meanwhile takes, as a modal message box does.
void clickWithMessages(QWidget* widget, QPoint at = {});
// The mouse wheel turned steps notches (down: positive, as to a next tab; up: negative) over
// (the centre of) widget, delivered through its window as the user's is.
void turnWheelOver(QWidget* widget, int steps = 1, QPoint at = {});
// The button of window whose text (without its '&') is text; none when there is none.
QAbstractButton* buttonNamed(QWidget* window, const QString& text);
// The action's menu opened from its menu bar or its button, and the action clicked there.
void pickAsUser(QAction* action);

// How focusChain gets past a grid whose cells Tab goes through.
enum class PastGrids { ByTab, ByCtrlTab };
// The widgets the focus goes to as a user presses Tab (Shift+Tab when isBackward) in window,
// shown and active, from its focus widget: a grid stands for its cells' editors, and is named
// once for all the presses it keeps. The list ends with the first widget again once the focus
// is back there, or after maxPresses presses.
QList<QWidget*> focusChain(QWidget* window, bool isBackward = false, PastGrids past = PastGrids::ByCtrlTab,
                           int maxPresses = 400);
// The widget the focus is in: the grid, for an editor of one of its cells.
QWidget* focusedPlace();
// Escape pressed where the focus is as a user leaving window does: again where the first one
// only closed a cell's editor.
void escapeFrom(QWidget* window);
// Leaves window as a user does by exit: "Escape", "Enter", "close box", or the text of one of
// its buttons, clicked. Whether the window is still open afterwards.
bool leaveBy(QWidget* window, const QString& exit);
