#pragma once
// Pages and windows whose work comes with a later version show a plain note, so the user
// sees at once that nothing is missing by mistake.

class QString;
class QTabWidget;
class QWidget;

// Adds the note to the widget's layout (a vertical one is made when it has none).
void addEmptyNotice(QWidget* widget, const QString& title);

// Adds a tab sheet holding the note; returns the sheet.
QWidget* addEmptySheet(QTabWidget* pages, const QString& caption);

class QDialog;

// Gives a dialog its caption, the note and a Close button.
void setUpEmptyDialog(QDialog* dialog, const QString& caption);
