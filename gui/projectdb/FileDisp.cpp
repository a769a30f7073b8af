/*
 * Shows a text file in a dialog and lets the user edit, search, print and save it. Nothing is read
 * when the dialog is built; each showing loads the file, unless the editor holds unsaved changes,
 * and then decides whether typing is allowed. The editor's read-only state is the switch that Save
 * and Replace obey. The line-end style and the truncated mark found while loading are kept, since
 * saving and the edit mode depend on them later.
 */
#include "FileDisp.h"

#include "FileDisp_core.h"
#include "findreplacedialog.h"

#include "common/prompter.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QVBoxLayout>

TFdisp::TFdisp(const QString& fileName, const QString& fileKind, QWidget* owner)
    : QDialog(owner)
    , shownFile(fileName)
    , kind(fileKind)
{
    setWindowTitle("Model Input File");
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(800, 600);

    fileconts = new QPlainTextEdit(this);
    fileconts->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    fileconts->setLineWrapMode(QPlainTextEdit::NoWrap);
    fileconts->setReadOnly(true);
    // The find dialog works on the editor, so the editor must exist first.
    findDialog = new FindReplaceDialog(fileconts, this);

    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu("&File");
    connect(file->addAction("Sa&ve"), &QAction::triggered, this, &TFdisp::Save);
    connect(file->addAction("&Print"), &QAction::triggered, this, &TFdisp::Print1Click);
    QMenu* edit = menus->addMenu("&Edit");
    connect(edit->addAction("Read Only"), &QAction::triggered, this, &TFdisp::ReadOnly1Click);
    connect(edit->addAction("Edit Mode"), &QAction::triggered, this, &TFdisp::EditMode1Click);
    QMenu* find = menus->addMenu("Fi&nd");
    connect(find->addAction("&Search"), &QAction::triggered, this, &TFdisp::Search1Click);
    connect(find->addAction("&Replace"), &QAction::triggered, this, &TFdisp::Replace1Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menus);
    layout->addWidget(fileconts);
}

void TFdisp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Runs once per showing, not on every activation: the viewer's own message boxes
// re-activate it, and a reload then would replace edits before they are saved.
void TFdisp::FormActivate()
{
    // Locked first, and unlocked only when the load below has settled whether the text is
    // complete.
    fileconts->setReadOnly(true);
    // Unsaved changes survive hiding and showing the dialog again.
    if (!fileconts->document()->isModified()) {
        loadFile();
    }
    help = viewerHelpContext(shownFile);
    if (opensWritable(shownFile) && !truncated) {
        fileconts->setReadOnly(false);
    }
}

void TFdisp::loadFile()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ViewerText loaded = loadViewerText(shownFile);
    // When loading fails or the file is missing, the text, flags and title stay as they were.
    if (loaded.exists && loaded.error.isEmpty()) {
        fileconts->setPlainText(loaded.text);
        usesCrLf = loaded.usesCrLf;
        truncated = loaded.truncated;
        QTextCursor caret = fileconts->textCursor();
        // An empty document still counts one character, so the caret goes to 0 there; with "ab"
        // the count is 3 and the caret goes to 1.
        caret.setPosition(std::min(1, fileconts->document()->characterCount() - 1));
        fileconts->setTextCursor(caret);
        setWindowTitle(shownFile);
    }
    // The wait cursor is taken off before a message box can open, or it would stay over the box.
    QApplication::restoreOverrideCursor();
    if (!loaded.error.isEmpty()) {
        prompter().message(loaded.error, Prompter::Icon::Error);
    }
    if (loaded.truncated) {
        prompter().message("Only the first 10,000,000 characters of " + shownFile
                               + " are shown. The file cannot be saved from this window.",
                           Prompter::Icon::Warning);
    }
}

// Tells the user and returns true when the caller must stop.
bool TFdisp::refuseWhileReadOnly()
{
    if (fileconts->isReadOnly()) {
        prompter().message("File in Read Only Mode");
        return true;
    }
    return false;
}

void TFdisp::Save()
{
    if (refuseWhileReadOnly()) {
        return;
    }
    if (QFile::exists(shownFile) && !prompter().confirm("Do you want to replace existing file?")) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The editor's plain text ends its lines with a bare line feed, so the style found at loading
    // goes along.
    const WriteResult written = saveViewerText(shownFile, fileconts->toPlainText(), usesCrLf);
    QApplication::restoreOverrideCursor();
    // After a failure the text still counts as modified, so the next showing does not replace it.
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return;
    }
    // Marks the text as stored, which lets the next showing load the file afresh.
    fileconts->document()->setModified(false);
    prompter().message("File " + shownFile + " has been saved.");
}

void TFdisp::Print1Click()
{
    QPrinter printer;
    printer.setDocName(fileconts->textCursor().selectedText());
    // No print dialog opens, and the whole document is printed.
    fileconts->print(&printer);
}

void TFdisp::ReadOnly1Click()
{
    // Changes already typed stay in the editor, but Save refuses them until Edit Mode is chosen.
    fileconts->setReadOnly(true);
}

// A truncated file stays read-only: saving it would cut the file short.
void TFdisp::EditMode1Click()
{
    fileconts->setReadOnly(truncated);
}

void TFdisp::Search1Click()
{
    // Searching changes nothing, so it is open in read-only mode too, unlike Replace.
    findDialog->start(FindReplaceDialog::Mode::Find, fileconts->textCursor().selectedText());
}

void TFdisp::Replace1Click()
{
    if (refuseWhileReadOnly()) {
        return;
    }
    findDialog->start(FindReplaceDialog::Mode::Replace, fileconts->textCursor().selectedText());
}
