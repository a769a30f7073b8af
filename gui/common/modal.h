#pragma once
// Every modal dialog of the program is shown through showModal, so tests can answer a
// dialog (fill it, press its buttons) instead of blocking in exec().

#include <functional>

class QDialog;

using ModalHandler = std::function<int(QDialog&)>;

// Shows the dialog modally through the installed handler and returns its result.
int showModal(QDialog& dialog);

// Installs a handler (an empty one restores exec()) and hands back the one it replaces.
ModalHandler installModalHandler(ModalHandler handler);
