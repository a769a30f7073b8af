/*
 * Drives the particle size dialog as a user would, with an editor left open in a cell while the
 * navigator's delete button is clicked. The open text is checked before the row is deleted, so an
 * invalid one produces a message and a valid one leads to the question.
 */
#include "sources/particlesizedialog.h"

#include "common/rownavigator.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runbasetest.h"
#include "typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableWidget>
#include <QTest>

using ParticleSizeDialogTest = RunBaseTest;

// A size class refused is told once and stops the navigator's "-"; mended, one click on "-"
// asks to delete the row and deletes it: the refused click leaves nothing behind that would eat
// the next one.
TEST_F(ParticleSizeDialogTest, TheMendedDeleteRunsAtTheFirstClick)
{
    run("INSERT INTO source (RUNID, SRCID, SRCTP) VALUES ('    1', 'P1', 'POINT')");
    const int runSrcId = count("SELECT RUNSRCID FROM source WHERE SRCID = 'P1'");
    QSqlTableModel sources(nullptr, base->database());
    sources.setTable("source");
    ASSERT_TRUE(sources.select());
    TableCursor cursor(sources, "RUNSRCID");
    cursor.moveTo(0);
    ParticleSizeDialog dialog(*base, runSrcId, cursor, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    clickAsUser(dialog.DBNavigator1->button(RowNavigator::Button::Insert));
    ASSERT_EQ(dialog.grid->rowCount(), 2);
    QPushButton* minus = dialog.DBNavigator1->button(RowNavigator::Button::Delete);
    // The cell keeps its open editor, so the text is not yet committed when the button is clicked.
    typeInCell(dialog.grid, dialog.grid->model()->index(0, 0), "abc", Leaving::Not);
    clickWithMessages(minus);
    ASSERT_EQ(env.prompter().texts().size(), 1);
    EXPECT_TRUE(env.prompter().lastText().endsWith("size class 1, Diameter: 'abc' is not a valid floating point value"))
        << env.prompter().lastText().toStdString();
    // The refused text must not cost the row.
    EXPECT_EQ(dialog.grid->rowCount(), 2);

    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the refused cell keeps its editor";
    editor->selectAll();
    QTest::keyClicks(editor, "1.5");
    // The answer has to be queued before the click, because the question comes up while the click
    // is handled.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    clickWithMessages(minus);
    // The prompter keeps its earlier texts, so the first one, the refusal, is skipped. The
    // question already names the mended diameter.
    EXPECT_EQ(env.prompter().texts().mid(1),
              QStringList{"Delete size class 1 (diameter 1.5) of source P1?\nYes deletes it; No deletes nothing."});
    EXPECT_EQ(dialog.grid->rowCount(), 1);
}
