#include "projectdb/checkedcelldelegate.h"

#include "projectdb/runbase.h"
#include "runbasefixture.h"
#include "testenvironment.h"
#include "typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Types into a cell and presses Enter, as a user does; the editor a refusal opens again, if
// any, is handed back.
QLineEdit* typeIntoCell(QAbstractItemView& view, const QModelIndex& cell, const QString& text)
{
    view.setCurrentIndex(cell);
    view.edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(cell));
    if (editor == nullptr) {
        ADD_FAILURE() << "no editor";
        return nullptr;
    }
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Enter commits once the key is handled, and a refusal opens the editor after that.
    for (int pass = 0; pass < 2; ++pass) {
        QApplication::processEvents();
    }
    return qobject_cast<QLineEdit*>(view.indexWidget(cell));
}

} // namespace

// A grid of a run-base table takes what its column declares: a corner coordinate refuses
// letters as the bound fields do, and the table keeps its number.
TEST(CheckedCellDelegate, ATableCellRefusesWhatItsColumnCannotHold)
{
    TestEnvironment env;
    const std::unique_ptr<RunBase> runbase = makeRunBase(env.filePath("db"));
    QSqlQuery(runbase->database()).exec("INSERT INTO build (brec) VALUES ('     1')");
    QSqlQuery(runbase->database()).exec("INSERT INTO tier (brec, trec, elevation) VALUES ('     1', '     1', 10)");
    QSqlTableModel tiers(nullptr, runbase->database());
    tiers.setTable("tier");
    tiers.setEditStrategy(QSqlTableModel::OnManualSubmit);
    ASSERT_TRUE(tiers.select());
    QTableView grid;
    grid.setModel(&tiers);
    checkCells(&grid);
    grid.show();
    const QModelIndex height = tiers.index(0, tiers.fieldIndex("elevation"));

    QLineEdit* reopened = typeIntoCell(grid, height, "abc");
    EXPECT_EQ(env.prompter().lastText(), "elevation: 'abc' is not a valid floating point value");
    ASSERT_NE(reopened, nullptr) << "the cell is edited again on the refused text";
    EXPECT_EQ(reopened->text(), "abc");
    QTest::keyClick(reopened, Qt::Key_Escape);
    EXPECT_FALSE(tiers.isDirty());
    EXPECT_DOUBLE_EQ(height.data().toDouble(), 10);

    EXPECT_EQ(typeIntoCell(grid, height, "12.5"), nullptr);
    ASSERT_TRUE(tiers.submitAll());
    QSqlQuery stored("SELECT typeof(elevation), elevation FROM tier", runbase->database());
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toString(), "real");
    EXPECT_DOUBLE_EQ(stored.value(1).toDouble(), 12.5);
}

// A grid of number texts (factors, background values, vertices) refuses a text that is no
// number and keeps a number as the user typed it.
TEST(CheckedCellDelegate, ANumberGridRefusesTextAndKeepsTheDigitsTyped)
{
    TestEnvironment env;
    QTableWidget grid(1, 2);
    grid.setItem(0, 0, new QTableWidgetItem("1.00"));
    checkCells(&grid, numberCell);
    grid.show();
    const QModelIndex cell = grid.model()->index(0, 0);

    QLineEdit* reopened = typeIntoCell(grid, cell, "1,5x");
    EXPECT_EQ(env.prompter().lastText(), "'1,5x' is not a valid floating point value");
    ASSERT_NE(reopened, nullptr);
    QTest::keyClick(reopened, Qt::Key_Escape);
    EXPECT_EQ(grid.item(0, 0)->text(), "1.00");

    EXPECT_EQ(typeIntoCell(grid, cell, "1.50"), nullptr);
    EXPECT_EQ(grid.item(0, 0)->text(), "1.50");
    EXPECT_EQ(env.prompter().shown().size(), 1u);
}

// The arrows and the Page keys move the grid only once what is typed in the cell is taken: a
// text refused stops the move in one message, the editor keeping it; a number is stored
// before the move.
TEST(CheckedCellDelegate, AKeyThatMovesTheGridWaitsForTheCellBeingTyped)
{
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown}) {
        SCOPED_TRACE(QTest::toString(key));
        TestEnvironment env;
        QTableWidget grid(2, 1);
        grid.setItem(0, 0, new QTableWidgetItem("1.00"));
        grid.setItem(1, 0, new QTableWidgetItem("2.00"));
        checkCells(&grid, numberCell);
        const QModelIndex first = grid.model()->index(0, 0);
        typeInCell(&grid, first, "abc", Leaving::Not);
        QTest::keyClick(QApplication::focusWidget(), key);
        settleEvents();
        EXPECT_EQ(env.prompter().texts(), QStringList{"'abc' is not a valid floating point value"});
        EXPECT_EQ(grid.currentRow(), 0);
        auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(first));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "abc");

        editor->setText("2.5");
        QTest::keyClick(editor, key);
        settleEvents();
        EXPECT_EQ(grid.currentRow(), 1);
        EXPECT_EQ(grid.item(0, 0)->text(), "2.5");
        EXPECT_EQ(env.prompter().texts().size(), 1);
    }
}
