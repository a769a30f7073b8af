#pragma once
// The keys that move through every window of the program, installed once for the whole program
// by its application object:
// - Tab and Shift+Tab go from widget to widget and out of every grid. In a grid whose cells are
//   typed into they go from cell to cell, and out of the grid after its last cell (before its
//   first), where Qt's tables would start again from the other end; Ctrl+Tab and Ctrl+Shift+Tab
//   leave such a grid at once. A grid that only lists rows (the run list) is left by Tab, never
//   moved in: its current row changes by the arrows or a click alone. A cell still being typed
//   is taken as the cell is left, and a refusal keeps the focus there.
// - Escape in a cell's editor closes the editor and puts the cell back, but in a dialog that
//   keeps what is typed at Escape (leaveOnEscapeInCells), where it is the dialog's Escape with
//   the text still in the editor, and in a dialog that asks before an exit drops values not
//   saved (keepCellOnEscape), where a value the cell takes stays in the grid, to be asked about.
// - F10 opens the first menu of the window's menu bar, and Alt with the initial of a menu bar
//   entry whose text has no mnemonic of its own opens that menu (or runs that command).

class QApplication;
class QDialog;
class QWidget;

void installKeyboardNavigation(QApplication& application);

// Escape in one of dialog's cell editors leaves dialog (its reject()) as Escape elsewhere in it
// does, with the text still in the editor, which the dialog keeps.
void leaveOnEscapeInCells(QDialog& dialog);

// Escape in one of dialog's cell editors closes the editor with a value the cell takes entered
// into the grid, as leaving the cell does (the cell's editor does it: checkedcelldelegate.h); a
// text the cell refuses is put back.
void keepCellOnEscape(QDialog& dialog);
bool isCellKeptOnEscape(const QWidget* window);
