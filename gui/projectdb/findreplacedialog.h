#pragma once
// The viewer's find and replace dialog: finds forward from the caret in a plain text
// area, replaces the found text or every occurrence.

#include <QDialog>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Find, Replace };

    FindReplaceDialog(QPlainTextEdit* textArea, QWidget* parent);

    // Shows the dialog with a search text (and an empty replacement).
    void start(Mode mode, const QString& searchText);

    bool findNext();   // false (with a message) when not found
    bool replaceOne(); // replaces the found text, then finds the next
    int replaceAll();  // number of replacements

    QLineEdit* findEdit = nullptr;
    QLineEdit* replaceEdit = nullptr;
    QCheckBox* matchCase = nullptr;
    QCheckBox* wholeWord = nullptr;

private:
    bool selectionMatches() const;

    QPlainTextEdit* textArea;
    QFormLayout* fields = nullptr;
    QPushButton* replaceButton = nullptr;
    QPushButton* replaceAllButton = nullptr;
};
