/*
 * Drives the text file viewer as a user would: opening, editing, saving, closing, and finding and
 * replacing. Each viewer test writes or names a file in a TestEnvironment, shows a TextFileViewer
 * on it and then checks the editor, the file on disk and the texts the environment's prompter
 * collected. Answers to questions are queued before the call that asks them. The last test calls
 * loadViewerText directly, without a window.
 */
#include "projectdb/textfileviewer.h"
#include "projectdb/textfileviewer_core.h"
#include "projectdb/findreplacedialog.h"

#include "testenvironment.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

TEST(TextFileViewer, OpensByExtension)
{
    struct Case { const char* name; bool writable; int help; };
    // The extension is matched with its case: run.inp may be edited, while RUN.INP is read-only
    // and gets the same help context as a .log file.
    const Case kCases[] = {{"run.inp", true, 36}, {"run.out", false, 37},
                           {"RUN.INP", false, 615}, {"aermet.log", false, 615}};
    TestEnvironment env;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFixture(env.filePath(c.name), "CO STARTING\n");
        TextFileViewer viewer(path, "AERMOD", nullptr);
        viewer.show();
        EXPECT_EQ(viewer.fileconts->isReadOnly(), !c.writable);
        EXPECT_EQ(viewer.helpContext(), c.help);
        EXPECT_EQ(viewer.windowTitle(), path);
        EXPECT_EQ(viewer.fileconts->textCursor().position(), 1);
    }
}

TEST(TextFileViewer, MissingFileKeepsCallersCaptionAndSavesWithoutAsking)
{
    TestEnvironment env;
    const QString path = env.filePath("new.inp");
    // Nothing has been written at this path, so the viewer starts without a file and leaves the
    // caption to its caller.
    TextFileViewer viewer(path, "AERMOD", nullptr);
    viewer.setWindowTitle("Caller");
    viewer.show();
    EXPECT_EQ(viewer.windowTitle(), "Caller");
    viewer.fileconts->setPlainText("x");
    // No answer is queued: with no file to replace there is no question, and the report is the
    // only text.
    viewer.Save();
    EXPECT_EQ(env.prompter().texts(), QStringList{"File " + path + " has been saved."});
    EXPECT_EQ(readAll(path), "x");
}

TEST(TextFileViewer, SaveAsksAndKeepsBytes)
{
    TestEnvironment env;
    // The bytes e9 and b0 are not valid UTF-8 here, and the lines end in CR LF, so reading the
    // file as UTF-8 or writing bare line feeds would change it. The literal is split before C
    // because C is a hex digit and would otherwise be taken into the \xb0 escape.
    const QByteArray bytes = "CO STARTING\r\n   TITLEONE \xe9t\xe9 \xb0""C\r\nCO FINISHED\r\n";
    const QString path = writeFixture(env.filePath("run.inp"), bytes);
    TextFileViewer viewer(path, "AERMOD", nullptr);
    viewer.show();

    env.prompter().queueAnswer(Prompter::Answer::No);
    viewer.Save();
    // After No the question is the only text, so nothing was reported as saved.
    EXPECT_EQ(env.prompter().texts(), QStringList{"Do you want to replace existing file?"});
    EXPECT_EQ(env.prompter().defaultAnswerOf("Do you want"), Prompter::Answer::No) << "Enter keeps it";

    env.prompter().queueAnswer(Prompter::Answer::Yes);
    viewer.Save();
    EXPECT_EQ(env.prompter().lastText(), "File " + path + " has been saved.");
    EXPECT_EQ(readAll(path), bytes);
}

TEST(TextFileViewer, ReadOnlyRefusesAndEditModeAllows)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("run.out"), "line\n");
    TextFileViewer viewer(path, "AERMOD", nullptr);
    viewer.show();
    // A .out file opens read-only, so both Save and Replace are refused with the same message and
    // the find dialog stays hidden.
    viewer.Save();
    viewer.Replace1Click();
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"File in Read Only Mode", "File in Read Only Mode"}));
    EXPECT_FALSE(viewer.findDialog->isVisible());

    viewer.EditMode1Click();
    viewer.fileconts->setPlainText("changed\n");
    // Edit mode lifts the refusal but not the question about replacing the file, which needs this
    // answer.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    viewer.Save();
    EXPECT_EQ(readAll(path), "changed\n");

    viewer.ReadOnly1Click();
    // Drops the texts gathered so far, so that the list below holds the new refusal alone.
    env.prompter().clear();
    viewer.Save();
    EXPECT_EQ(env.prompter().texts(), QStringList{"File in Read Only Mode"});
}

TEST(TextFileViewer, ShowingAgainKeepsUnsavedEdits)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("run.inp"), "old\n");
    TextFileViewer viewer(path, "AERMOD", nullptr);
    viewer.show();
    // Selecting and inserting counts as an edit; setPlainText would leave the document marked as
    // unmodified.
    viewer.fileconts->selectAll();
    viewer.fileconts->insertPlainText("edited\n"); // as typed: the text is modified
    viewer.hide();
    viewer.show();
    EXPECT_EQ(viewer.fileconts->toPlainText(), "edited\n");
}

// Escape or the close box with edits not saved asks: Cancel keeps the window, No drops the
// edits, Yes saves them first; without edits it closes at once.
TEST(TextFileViewer, ClosingAsksAboutUnsavedEdits)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("run.inp"), "CO STARTING\n");
    const QString question = "The text of " + path + " has changed. Save it before closing?";
    // isOpen tells whether the window is still visible after the answer, stored what the file must
    // then hold.
    struct Case
    {
        Prompter::Answer answer;
        bool isOpen;
        QByteArray stored;
    };
    const Case kCases[] = {{Prompter::Answer::Cancel, true, "CO STARTING\n"},
                           {Prompter::Answer::No, false, "CO STARTING\n"},
                           {Prompter::Answer::Yes, false, "CO FINISHED\n"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.answer));
        // Restores the starting text, as the case answered with Yes writes to this same file.
        writeFixture(path, "CO STARTING\n");
        env.prompter().clear();
        TextFileViewer viewer(path, "AERMOD", nullptr);
        viewer.show();
        viewer.fileconts->selectAll();
        viewer.fileconts->insertPlainText("CO FINISHED\n"); // as typed
        // Two answers are queued because saving over an existing file asks a second question. Only
        // the Yes case gets that far.
        env.prompter().queueAnswer(c.answer);
        env.prompter().queueAnswer(Prompter::Answer::Yes); // replace the file
        viewer.reject();
        // Only the first text is compared, since the Yes case goes on to further prompts.
        EXPECT_EQ(env.prompter().texts().value(0), question);
        EXPECT_EQ(viewer.isVisible(), c.isOpen);
        EXPECT_EQ(readAll(path), c.stored);
    }
    env.prompter().clear();
    TextFileViewer viewer(path, "AERMOD", nullptr);
    viewer.show();
    // Goes through close(), the way of the close box, where the cases above use reject(), the way
    // of Escape.
    viewer.close();
    EXPECT_TRUE(env.prompter().texts().isEmpty());
    EXPECT_FALSE(viewer.isVisible());
}

TEST(TextFileViewer, FindAndReplace)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("run.inp"), "SO LOCATION STK1\nSO SRCPARAM STK1\n");
    TextFileViewer viewer(path, "AERMOD", nullptr);
    viewer.show();
    QTextCursor selection = viewer.fileconts->textCursor();
    // Positions count from 0: "SO LOCATION " takes 0 to 11, so 12 to 16 spans STK1. textCursor()
    // returns a copy, which has to be set back for the selection to show in the editor.
    selection.setPosition(12);
    selection.setPosition(16, QTextCursor::KeepAnchor);
    viewer.fileconts->setTextCursor(selection);
    viewer.Replace1Click();
    // The selected text is offered as the text to find.
    EXPECT_EQ(viewer.findDialog->findEdit->text(), "STK1");
    EXPECT_EQ(viewer.findDialog->replaceEdit->text(), "");
    viewer.findDialog->replaceEdit->setText("STACK2");
    // The count is of replacements made: one STK1 on each of the two lines.
    EXPECT_EQ(viewer.findDialog->replaceAll(), 2);
    EXPECT_EQ(viewer.fileconts->toPlainText(), "SO LOCATION STACK2\nSO SRCPARAM STACK2\n");

    viewer.findDialog->findEdit->setText("missing");
    EXPECT_FALSE(viewer.findDialog->findNext());
    EXPECT_EQ(env.prompter().lastText(), "Cannot find \"missing\"");
}

TEST(TextFileViewerCore, LargeFileIsCutAtTheLimit)
{
    TestEnvironment env;
    // Ten characters over the limit. An x is one byte, so the file's size equals its number of
    // characters.
    const QString path = writeFixture(env.filePath("big.out"),
                                      QByteArray(kViewerMaxCharacters + 10, 'x'));
    const ViewerText loaded = loadViewerText(path);
    EXPECT_TRUE(loaded.truncated);
    EXPECT_EQ(loaded.text.size(), kViewerMaxCharacters);
}
