/*
 * Searches and edits a plain text area through that area's own caret and selection, so the area
 * itself holds how far a search has come. A find selects its match there, and a single replacement
 * acts on that selection before finding again. Replacing every occurrence instead walks the
 * document from its start with cursors of its own. The two check boxes are read anew at each
 * search.
 */
#include "findreplacedialog.h"

#include "ruledfield.h"

#include "common/prompter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

namespace {

// With neither box checked the flags are empty, which for Qt means a forward search that ignores
// case and also matches inside words.
QTextDocument::FindFlags flagsOf(const QCheckBox* matchCase, const QCheckBox* wholeWord)
{
    QTextDocument::FindFlags flags;
    if (matchCase->isChecked()) {
        flags |= QTextDocument::FindCaseSensitively;
    }
    if (wholeWord->isChecked()) {
        flags |= QTextDocument::FindWholeWords;
    }
    return flags;
}

} // namespace

FindReplaceDialog::FindReplaceDialog(QPlainTextEdit* textArea, QWidget* parent)
    : QDialog(parent)
    , textArea(textArea)
{
    findEdit = new QLineEdit(this);
    replaceEdit = new QLineEdit(this);
    takeRule(findEdit, "viewer.FIND");
    takeRule(replaceEdit, "viewer.REPLACE");
    matchCase = new QCheckBox("Match case", this);
    wholeWord = new QCheckBox("Match whole word only", this);
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton* findButton = buttons->addButton("Find Next", QDialogButtonBox::ActionRole);
    replaceButton = buttons->addButton("Replace", QDialogButtonBox::ActionRole);
    replaceAllButton = buttons->addButton("Replace All", QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    // Enter pressed in one of the text fields then runs Find Next.
    findButton->setDefault(true);

    fields = new QFormLayout;
    fields->addRow("Find what:", findEdit);
    fields->addRow("Replace with:", replaceEdit);
    fields->addRow(matchCase);
    fields->addRow(wholeWord);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    connect(findButton, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    connect(replaceButton, &QPushButton::clicked, this, &FindReplaceDialog::replaceOne);
    connect(replaceAllButton, &QPushButton::clicked, this, &FindReplaceDialog::replaceAll);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
}

void FindReplaceDialog::start(Mode mode, const QString& searchText)
{
    const bool replacing = mode == Mode::Replace;
    setWindowTitle(replacing ? "Replace" : "Find");
    findEdit->setText(searchText);
    replaceEdit->clear();
    // Hiding the form row takes its label away along with the field.
    fields->setRowVisible(replaceEdit, replacing);
    replaceButton->setVisible(replacing);
    replaceAllButton->setVisible(replacing);
    show();
    raise();
    findEdit->setFocus();
}

// Qt starts a forward search at the end of the cursor's selection, so a repeated call goes past
// the match just selected. The search does not wrap: after the last match it reports failure and
// leaves the caret where it was.
bool FindReplaceDialog::findNext()
{
    const QString text = findEdit->text();
    if (text.isEmpty()) {
        return false;
    }
    const QTextCursor found =
        textArea->document()->find(text, textArea->textCursor(), flagsOf(matchCase, wholeWord));
    if (found.isNull()) {
        prompter().message("Cannot find \"" + text + "\"");
        return false;
    }
    textArea->setTextCursor(found);
    return true;
}

bool FindReplaceDialog::selectionMatches() const
{
    const Qt::CaseSensitivity sensitivity =
        matchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString selected = textArea->textCursor().selectedText();
    return !selected.isEmpty() && selected.compare(findEdit->text(), sensitivity) == 0;
}

// The first press usually only finds, since nothing matching is selected yet; the next one
// replaces that match and moves on. The inserted text leaves the caret behind it, so the following
// search does not look into the replacement.
bool FindReplaceDialog::replaceOne()
{
    if (selectionMatches()) {
        textArea->textCursor().insertText(replaceEdit->text());
    }
    return findNext();
}

int FindReplaceDialog::replaceAll()
{
    const QString text = findEdit->text();
    if (text.isEmpty()) {
        return 0;
    }
    QTextDocument* document = textArea->document();
    QTextCursor edit(document);
    // One edit block makes all the replacements a single undo step; it must be closed by
    // endEditBlock on the way out.
    edit.beginEditBlock();
    int count = 0;
    QTextCursor found = document->find(text, 0, flagsOf(matchCase, wholeWord));
    while (!found.isNull()) {
        found.insertText(replaceEdit->text());
        ++count;
        // After the insertion the cursor stands behind the new text, so replacing "a" with "aa" in
        // "aaa" ends after 3 replacements instead of matching its own output.
        found = document->find(text, found, flagsOf(matchCase, wholeWord));
    }
    edit.endEditBlock();
    return count;
}
