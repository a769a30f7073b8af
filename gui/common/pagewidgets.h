#pragma once
// Small pieces the run pages and their dialogs are built from.

class QString;
class QToolButton;
class QWidget;

// A button that opens its (empty) menu when pressed anywhere on it.
QToolButton* menuButton(const QString& text, QWidget* parent);

// Puts content into page inside a scroll area filling it, so a page taller or wider than
// the screen scrolls rather than growing the main window.
void fillScrolled(QWidget* page, QWidget* content);
