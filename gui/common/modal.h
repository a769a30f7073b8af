#pragma once
// Every modal dialog of the program is shown through showModal, so tests can answer a
// dialog (fill it, press its buttons) instead of blocking in exec().
//
// Enter presses a dialog's default button wherever no cell is being edited (Enter in a cell's
// editor ends the cell), and never another of its commands (Export, Save, Run...): Qt makes
// every push button of a dialog "auto default", so Enter would click the first one or the one
// last focused. The default is the button the dialog made its default (setDefault: a Save that
// ends the dialog), else the OK of its button box, else its button that ends it: OK, Done or
// Select, the first of these it has. Enter on a focused button still clicks that button.
//
// A click on a dialog's Cancel (isCancelButton) takes no focus from the field being typed:
// leaving a dialog is no leaving of its field, so nothing is checked and no message holds the
// click up. Tab reaches every button of the dialog, its Cancel too.
//
// A dialog is a command of the window it comes from: what that window holds is taken first
// (the gate installed by installModalGate), and a refusal opens nothing. Once the dialog has
// closed, the window it came from has the keyboard again, at the widget that had it.

#include <functional>

class QAbstractButton;
class QDialog;

using ModalHandler = std::function<int(QDialog&)>;

// A button that leaves its window dropping what it holds: a button box's reject button, or
// one named Cancel, Quit, Close or Exit.
bool isCancelButton(const QAbstractButton& button);

// Shows the dialog modally through the installed handler and returns its result; Rejected,
// without showing it, when the gate refuses.
int showModal(QDialog& dialog);

// Escape in the dialog clicks cancel, for a dialog whose close box means something else than
// its Cancel button (QDialog takes Escape as its close box).
void escapeClicks(QDialog& dialog, QAbstractButton& cancel);

// Installs a handler (an empty one restores exec()) and hands back the one it replaces.
ModalHandler installModalHandler(ModalHandler handler);

// What every dialog waits for before it shows: the main window posts what its pages hold, so
// the dialog works on what the user typed. False (told already) keeps the dialog shut.
using ModalGate = std::function<bool()>;
// Installs the gate (an empty one opens every dialog) and hands back the one it replaces.
ModalGate installModalGate(ModalGate gate);
