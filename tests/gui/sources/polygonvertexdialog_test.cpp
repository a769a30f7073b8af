/*
 * Drives the polygon vertex dialog through a refused and then a successful Save, with the text
 * still in an open cell editor both times. The database is checked after each click, since the
 * corners may reach srcverts only when all of them are numbers.
 */
#include "sources/polygonvertexdialog.h"

#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runbasetest.h"
#include "typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSqlTableModel>
#include <QTableWidget>
#include <QTest>

using PolygonVertexDialogTest = RunBaseTest;

// A vertex refused is told once and stops Save; mended, one click on Save stores the corners:
// the refused click leaves nothing behind that would eat the next one.
TEST_F(PolygonVertexDialogTest, TheMendedSaveStoresTheCornersAtTheFirstClick)
{
    run("INSERT INTO source (RUNID, SRCID, SRCTP, NVERTS) VALUES ('    1', 'P1', 'AREAPOLY', 3)");
    const int runSrcId = count("SELECT RUNSRCID FROM source WHERE SRCID = 'P1'");
    QSqlTableModel sources(nullptr, base->database());
    sources.setTable("source");
    ASSERT_TRUE(sources.select());
    TableCursor cursor(sources, "RUNSRCID");
    cursor.moveTo(0);
    PolygonVertexDialog dialog(*base, runSrcId, cursor, nullptr);
    dialog.vertexCount = 3;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const char* corners[3][2] = {{"1000", "2000"}, {"1010", "2000"}, {"1010", "2010"}};
    // Setting the items directly fills the grid without opening an editor, so the cell typed into
    // below is the only one with uncommitted text.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            dialog.vertgrd->item(row, column)->setText(corners[row][column]);
        }
    }
    QAbstractButton* save = buttonNamed(&dialog, "Save");
    // Row 2, column 0 is the X of vertex 3, which is how the message names it.
    typeInCell(dialog.vertgrd, dialog.vertgrd->model()->index(2, 0), "abc", Leaving::Not);
    clickWithMessages(save);
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Vertices for Polygonal Source, vertex 3, X (m): 'abc' is not a valid floating point value"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM srcverts"), 0);

    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the refused cell keeps its editor";
    editor->selectAll();
    QTest::keyClicks(editor, "1005");
    clickWithMessages(save);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The stored value must be the text typed last, neither the refused one nor the 1010 set at
    // first.
    EXPECT_DOUBLE_EQ(value("SELECT X3 FROM srcverts").toDouble(), 1005);
    // Still only the refusal: the successful Save shows no message.
    EXPECT_EQ(env.prompter().texts().size(), 1);
}
