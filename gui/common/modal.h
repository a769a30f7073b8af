#pragma once
// Every modal dialog of the program is shown through showModal, so tests can answer a
// dialog (fill it, press its buttons) instead of blocking in exec().
//
// Enter in a dialog's field never starts one of its commands (Export, Save, Run...): Qt makes
// every push button of a dialog "auto default", so Enter clicks the first one or the one
// last focused. showModal leaves Enter only to the button the dialog itself made its default
// (setDefault, or the OK of a button box): the harmless answer of a plain input dialog; a
// dialog without one does nothing on Enter. Enter on a focused button still clicks it.
//
// A click on a dialog's Cancel (isCancelButton) takes no focus from the field being typed:
// leaving a dialog is no leaving of its field, so nothing is checked and no message holds the
// click up. Tab still reaches the button.

#include <functional>

class QAbstractButton;
class QDialog;

using ModalHandler = std::function<int(QDialog&)>;

// A button that leaves its window dropping what it holds: a button box's reject button, or
// one named Cancel, Quit, Close or Exit.
bool isCancelButton(const QAbstractButton& button);

// Shows the dialog modally through the installed handler and returns its result.
int showModal(QDialog& dialog);

// Escape in the dialog clicks cancel, for a dialog whose close box means something else than
// its Cancel button (QDialog takes Escape as its close box).
void escapeClicks(QDialog& dialog, QAbstractButton& cancel);

// Installs a handler (an empty one restores exec()) and hands back the one it replaces.
ModalHandler installModalHandler(ModalHandler handler);
