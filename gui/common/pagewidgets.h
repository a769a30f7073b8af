#pragma once
// Small pieces the run pages and their dialogs are built from.

class QFormLayout;
class QLabel;
class QLineEdit;
class QString;
class QTabWidget;
class QToolButton;
class QWidget;

// A button that opens its (empty) menu when pressed anywhere on it.
QToolButton* menuButton(const QString& text, QWidget* parent);

// A bold heading over a group of a page's fields.
QLabel* headingLabel(const QString& text, QWidget* parent);

// A notice above a window's contents, hidden until it has something to say (a locked run, a
// result that leaves sources out); showNotice shows text there, an empty text hides it.
QLabel* noticeLabel(QWidget* parent);
void showNotice(QLabel* notice, const QString& text);

// A read-only box for a total written in a field of the given characters (right-aligned, as
// "%13.9g" writes it): it keeps room for the whole field however its row is squeezed.
QLineEdit* totalBox(int fieldCharacters, QWidget* parent);

// Gives a control that takes no input the look of one: the window's colour behind its
// text (Qt draws a read-only edit as an editable one); false gives its own look back.
void showAsReadOnly(QWidget* control, bool isReadOnly);

// Puts content into page inside a scroll area filling it, so a page taller or wider than
// the screen scrolls rather than growing the main window.
void fillScrolled(QWidget* page, QWidget* content);

// Adds a tab sheet of form rows that scroll inside the sheet, so the tab bar stays in view
// however many rows there are; returns the sheet (the tab's page).
QWidget* addFormSheet(QTabWidget* pages, const QString& caption);
// The rows of a sheet made by addFormSheet.
QFormLayout* formOfSheet(QWidget* sheet);
// Where the controls of a sheet are placed: its scrolled rows, or the sheet itself.
QWidget* sheetContent(QWidget* sheet);
