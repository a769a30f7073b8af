#include "textfileviewer.h"

#include "textfileviewer_core.h"
#include "findreplacedialog.h"

#include "common/pagewidgets.h"
#include "common/prompter.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QVBoxLayout>

TextFileViewer::TextFileViewer(const QString& fileName, const QString& fileKind, QWidget* owner)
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
    findDialog = new FindReplaceDialog(fileconts, this);

    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu("&File");
    connect(file->addAction("Sa&ve"), &QAction::triggered, this, &TextFileViewer::Save);
    connect(file->addAction("&Print"), &QAction::triggered, this, &TextFileViewer::Print1Click);
    QMenu* edit = menus->addMenu("&Edit");
    connect(edit->addAction("Read Only"), &QAction::triggered, this, &TextFileViewer::ReadOnly1Click);
    connect(edit->addAction("Edit Mode"), &QAction::triggered, this, &TextFileViewer::EditMode1Click);
    QMenu* find = menus->addMenu("Fi&nd");
    connect(find->addAction("&Search"), &QAction::triggered, this, &TextFileViewer::Search1Click);
    connect(find->addAction("&Replace"), &QAction::triggered, this, &TextFileViewer::Replace1Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menus);
    notice = noticeLabel(this);
    layout->addWidget(notice);
    layout->addWidget(fileconts);
}

void TextFileViewer::setNotice(const QString& text)
{
    showNotice(notice, text);
}

void TextFileViewer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Runs once per showing, not on every activation: the viewer's own message boxes
// re-activate it, and a reload then would replace edits before they are saved.
void TextFileViewer::FormActivate()
{
    fileconts->setReadOnly(true);
    if (!fileconts->document()->isModified()) {
        loadFile();
    }
    help = viewerHelpContext(shownFile);
    if (opensWritable(shownFile) && !truncated) {
        fileconts->setReadOnly(false);
    }
}

void TextFileViewer::loadFile()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ViewerText loaded = loadViewerText(shownFile);
    if (loaded.exists && loaded.error.isEmpty()) {
        fileconts->setPlainText(loaded.text);
        usesCrLf = loaded.usesCrLf;
        truncated = loaded.truncated;
        QTextCursor caret = fileconts->textCursor();
        caret.setPosition(std::min(1, fileconts->document()->characterCount() - 1));
        fileconts->setTextCursor(caret);
        setWindowTitle(shownFile);
    }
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

bool TextFileViewer::refuseWhileReadOnly()
{
    if (fileconts->isReadOnly()) {
        prompter().message("File in Read Only Mode");
        return true;
    }
    return false;
}

void TextFileViewer::Save()
{
    if (refuseWhileReadOnly()) {
        return;
    }
    if (QFile::exists(shownFile)
        && !prompter().confirmDestructive("Do you want to replace existing file?")) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WriteResult written = saveViewerText(shownFile, fileconts->toPlainText(), usesCrLf);
    QApplication::restoreOverrideCursor();
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return;
    }
    fileconts->document()->setModified(false);
    prompter().message("File " + shownFile + " has been saved.");
}

void TextFileViewer::reject()
{
    if (!keepsUnsavedEdits()) {
        QDialog::reject();
    }
}

// Closing only ends the showing; typed edits are not dropped without a word.
bool TextFileViewer::keepsUnsavedEdits()
{
    if (truncated || !fileconts->document()->isModified()) {
        return false;
    }
    switch (prompter().ask("The text of " + shownFile + " has changed. Save it before closing?",
                           Prompter::Buttons::YesNoCancel)) {
    case Prompter::Answer::No:
        return false;
    case Prompter::Answer::Yes:
        Save();
        return fileconts->document()->isModified(); // a save refused or failed stays open
    default:
        return true;
    }
}

void TextFileViewer::Print1Click()
{
    QPrinter printer;
    printer.setDocName(fileconts->textCursor().selectedText());
    fileconts->print(&printer);
}

void TextFileViewer::ReadOnly1Click()
{
    fileconts->setReadOnly(true);
}

// A truncated file stays read-only: saving it would cut the file short.
void TextFileViewer::EditMode1Click()
{
    fileconts->setReadOnly(truncated);
}

void TextFileViewer::Search1Click()
{
    findDialog->start(FindReplaceDialog::Mode::Find, fileconts->textCursor().selectedText());
}

void TextFileViewer::Replace1Click()
{
    if (refuseWhileReadOnly()) {
        return;
    }
    findDialog->start(FindReplaceDialog::Mode::Replace, fileconts->textCursor().selectedText());
}
