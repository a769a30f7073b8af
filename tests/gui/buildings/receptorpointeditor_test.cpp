/*
 * Drives the point editor's dialog the way the receptor page opens it and follows a point from the
 * grid on screen to the scratch table grids and on to the receptor file. showPointEditor runs
 * modally, so the user's part is played inside a modal handler, which must be installed before the
 * call and put back after it. Edits stay in the grid's model until a save, which writes the table
 * and then the file; closing the editor empties the table. An answer has to be queued before the
 * action that asks for it.
 */
#include "buildings/receptorpointeditor.h"
#include "common/modal.h"
#include "projectdb/numbercelldelegate.h"
#include "receptorrun.h"
#include "typing.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Shows the editor on a file, as the receptor page opens it, and runs work while it is up.
void withEditor(ReceptorRun& r, const QString& caption, const QString& path, const QString& kind,
                const std::function<void(ReceptorPointEditor&)>& work)
{
    const ModalHandler previous = installModalHandler([&](QDialog& dialog) {
        auto& editor = static_cast<ReceptorPointEditor&>(dialog);
        editor.show();
        // The global pointer names the editor while it is open and is null again once
        // showPointEditor returns.
        EXPECT_EQ(receptorPointEditor, &editor);
        work(editor);
        // work may have closed the editor itself, by Cancel for example; its result must then
        // stand. done() ends the dialog directly, where reject() or close() would ask about
        // unsaved points.
        if (editor.isVisible()) {
            editor.done(QDialog::Rejected); // closed as the program's end closes it, unasked
        }
        return int(editor.result());
    });
    QWidget owner;
    showPointEditor(&owner, *r.runbase, r.projectDir(), "PL1", caption, path, kind);
    // The handler holds references to this call's parameters, so it must be replaced before the
    // function returns.
    installModalHandler(previous);
    EXPECT_EQ(receptorPointEditor, nullptr);
}

// Counts the rows of the whole scratch table. A query that fails gives -1, so it cannot pass for
// an empty table.
int gridCount(ReceptorRun& r)
{
    QSqlQuery query(r.runbase->database());
    query.exec("SELECT COUNT(*) FROM grids");
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

TEST(ReceptorPointEditor, OpensOnTheFileWithTheKindsColumns)
{
    ReceptorRun r;
    // The run decides which value columns are shown: elevations bring z, and no flagpoles hides f.
    r.setRun({{"FLAGPOLE", 0}, {"TERRHGTS", "ELEV"}});
    writeFixture(r.projectFile("rec/7dpl.dpl"), "100 45 1 2\r\n200 90\r\n");
    withEditor(r, "Discrete Polar", "rec\\7dpl.dpl", "dpl", [](ReceptorPointEditor& editor) {
        EXPECT_EQ(editor.windowTitle(), "Discrete Polar");
        EXPECT_EQ(editor.TotalReceptors->text(), "Total Receptors = 2");
        QAbstractItemModel* model = editor.recgrd->model();
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "dist");
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "dir");
        EXPECT_FALSE(editor.recgrd->isColumnHidden(3)) << "z shown with elevations";
        EXPECT_TRUE(editor.recgrd->isColumnHidden(5)) << "f hidden without flagpoles";
        EXPECT_EQ(model->data(model->index(0, 1)).toDouble(), 100);
    });
    EXPECT_EQ(gridCount(r), 0) << "closing empties the scratch table";

    // No rec/7bnd.bnd was written, so the editor opens empty instead of failing. A boundary hides
    // z, h and f even though the run has elevations.
    withEditor(r, "Boundary", "rec\\7bnd.bnd", "bnd", [](ReceptorPointEditor& editor) {
        EXPECT_EQ(editor.TotalReceptors->text(), "Total Receptors = 0") << "no file: empty";
        for (int column : {3, 4, 5}) {
            EXPECT_TRUE(editor.recgrd->isColumnHidden(column));
        }
    });
}

TEST(ReceptorPointEditor, EditsReachTheFileOnlyThroughSave)
{
    ReceptorRun r;
    ScriptedPrompter& prompter = r.env.prompter();
    const QString file = writeFixture(r.projectFile("rec/7dca.dca"), "1 2\r\n3 4\r\n");
    withEditor(r, "Discrete Cartesian", "rec\\7dca.dca", "dca", [&prompter](ReceptorPointEditor& editor) {
        QAbstractItemModel* model = editor.recgrd->model();
        model->setData(model->index(0, 1), 11.0);
        // The changed x makes Cancel ask whether to save, and the answer must be there when it
        // does.
        prompter.queueAnswer(Prompter::Answer::No);
        editor.bcancelClick();
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_EQ(readAll(file), "1 2\r\n3 4\r\n") << "Cancel, its question answered No, saves nothing";

    // Three questions come below in this order: replace the file at the first save, delete the
    // point, replace the file at the second save.
    for (int answer = 0; answer < 3; ++answer) {
        prompter.queueAnswer(Prompter::Answer::Yes);
    }
    withEditor(r, "Discrete Cartesian", "rec\\7dca.dca", "dca", [&r](ReceptorPointEditor& editor) {
        QAbstractItemModel* model = editor.recgrd->model();
        editor.recgrd->setCurrentIndex(model->index(1, 1));
        editor.navRec->press(RowNavigator::Button::Insert);
        const int row = editor.recgrd->currentIndex().row();
        // The table has rows 0 and 1, so the added point is row 2.
        EXPECT_EQ(row, 2) << "a new point goes after the last";
        model->setData(model->index(row, 1), 5.0);
        model->setData(model->index(row, 2), 6.0);
        editor.SavetoFile1Click();
        EXPECT_EQ(editor.TotalReceptors->text(), "Total Receptors = 3");
        // A deleted point leaves the grid at once, the table and the file at Save.
        editor.navRec->press(RowNavigator::Button::First);
        editor.navRec->press(RowNavigator::Button::Delete);
        EXPECT_TRUE(editor.recgrd->isRowHidden(0));
        EXPECT_EQ(editor.TotalReceptors->text(), "Total Receptors = 2");
        // The deleted point still counts in the table while the label already says 2. The next
        // save brings both to the same number.
        EXPECT_EQ(gridCount(r), 3);
        editor.SavetoFile1Click();
        EXPECT_EQ(gridCount(r), 2);
        EXPECT_FALSE(editor.recgrd->isRowHidden(0)) << "the grid shows the points saved";
        // The saved points are numbered anew: row 0 was the deleted 1, 2 and now shows 3, 4.
        EXPECT_EQ(model->data(model->index(0, 1)).toDouble(), 3);
    });
    // The prompter was not cleared in between, so the list starts with the question of the
    // cancelled session. The deleted point is named as (1, 2): the 11 typed in that session was
    // never stored.
    EXPECT_EQ(prompter.texts(), (QStringList{"Discrete Cartesian (run 7) has changes that are not saved. Save them?",
                                             "This will replace the current file. Continue?",
                                             "File rec/7dca.dca has been created.",
                                             "Delete point 1 (1, 2)?\nYes deletes it; No deletes nothing.",
                                             "This will replace the current file. Continue?",
                                             "File rec/7dca.dca has been created."}));
    EXPECT_EQ(readAll(file), "       3.0       4.0       0.0       0.0       0.0\r\n"
                             "       5.0       6.0       0.0       0.0       0.0\r\n");
}

TEST(ReceptorPointEditor, NothingToSaveAndAHugeFileFetchedAsItScrolls)
{
    ReceptorRun r;
    ScriptedPrompter& prompter = r.env.prompter();
    withEditor(r, "Regular Cartesian", "rec\\site.rca", "rca", [&](ReceptorPointEditor& editor) {
        // With no points both commands end in a message, ask nothing and make no file.
        editor.SavetoFile1Click();
        editor.SavetoPlantBase1Click();
    });
    EXPECT_EQ(prompter.texts(), (QStringList{"No records to save!", "Nothing to export"}));
    EXPECT_FALSE(QFile::exists(r.projectFile("rec/site.rca")));

    QByteArray big;
    // The x of each point is its line number from 0, so the last of the 300000 points has x =
    // 299999.
    for (int i = 0; i < 300000; ++i) {
        big += QByteArray::number(i) + " 5\r\n";
    }
    writeFixture(r.projectFile("rec/site.rca"), big);
    withEditor(r, "Regular Cartesian", "rec\\site.rca", "rca", [&](ReceptorPointEditor& editor) {
        // The total covers the points not yet fetched into the view, which the row count of the
        // model does not.
        EXPECT_EQ(editor.TotalReceptors->text(), "Total Receptors = 300000") << prompter.texts().join('|').toStdString();
        QAbstractItemModel* model = editor.recgrd->model();
        EXPECT_LT(model->rowCount(), 300000) << "rows are read as the view scrolls";
        // Last must first fetch the remaining rows: stopping at the last row already read would
        // give a smaller x.
        editor.navRec->press(RowNavigator::Button::Last);
        EXPECT_EQ(model->data(model->index(editor.recgrd->currentIndex().row(), 1)).toDouble(), 299999);
    });
}

// A point without a value the editor shows is not saved as 0: Save to File and Save to
// Plant Base refuse it, naming the point and column.
TEST(ReceptorPointEditor, APointWithAnEmptyShownValueIsNotSaved)
{
    ReceptorRun r;
    ScriptedPrompter& prompter = r.env.prompter();
    const QString file = writeFixture(r.projectFile("rec/7dca.dca"), "1 2\r\n");
    withEditor(r, "Discrete Cartesian", "rec\\7dca.dca", "dca", [&](ReceptorPointEditor& editor) {
        QAbstractItemModel* model = editor.recgrd->model();
        editor.navRec->press(RowNavigator::Button::Insert);
        // Only x is typed. y, z, h and f are all empty, but this run shows no elevations or
        // flagpoles, so y is the value that gets named.
        model->setData(model->index(editor.recgrd->currentIndex().row(), 1), 5.0);
        editor.SavetoFile1Click();
        editor.SavetoPlantBase1Click();
    });
    // One message from Save to File and the same one from Save to Plant Base: both make the same
    // check before they write.
    EXPECT_EQ(prompter.texts(),
              QStringList(2, "Discrete Cartesian, point 2, y (run 7): has no value, which a save would write as 0"));
    EXPECT_EQ(readAll(file), "1 2\r\n");
    // Zero because closing emptied the table; the refused point was not left behind.
    EXPECT_EQ(gridCount(r), 0);
}

// A Save refused for a point without a shown value stores nothing anywhere: the scratch
// table, the file and the plant base stay as they were while the editor is open, and the grid
// keeps showing what was typed, a value never typed as empty (as the run base would hold it).
TEST(ReceptorPointEditor, ARefusedSaveStoresNothingAndTheGridKeepsWhatWasTyped)
{
    ReceptorRun r;
    // With elevations z is a shown column, so a point with x and y alone is incomplete here,
    // though it would be saved in a run without them.
    r.setRun({{"TERRHGTS", "ELEV"}});
    r.sql("INSERT INTO plant.plant (ID, name) VALUES ('PL1', 'Plant 1')");
    ScriptedPrompter& prompter = r.env.prompter();
    const QString file = writeFixture(r.projectFile("rec/7dca.dca"), "1 2 3 4\r\n");
    withEditor(r, "Discrete Cartesian", "rec\\7dca.dca", "dca", [&](ReceptorPointEditor& editor) {
        QAbstractItemModel* model = editor.recgrd->model();
        editor.navRec->press(RowNavigator::Button::Insert);
        const int row = editor.recgrd->currentIndex().row();
        model->setData(model->index(row, 1), 100.0);
        model->setData(model->index(row, 2), 200.0);
        editor.SavetoFile1Click();
        editor.SavetoPlantBase1Click();
        // The label counts the two points of the grid, while the table has the one read from the
        // file: the refused save did not post the new row.
        EXPECT_EQ(gridCount(r), 1) << "the scratch table holds the file's point alone";
        EXPECT_EQ(editor.TotalReceptors->text(), "Total Receptors = 2");
        ASSERT_EQ(model->rowCount(), 2);
        // The texts are taken from the delegate, as the cells paint them. The model's raw value
        // would not tell an empty cell from one that shows 0.0.
        const auto* cells = dynamic_cast<const NumberCellDelegate*>(editor.recgrd->itemDelegate());
        ASSERT_NE(cells, nullptr);
        const auto shown = [&](int column) { return cells->cellText(model->index(row, column)); };
        EXPECT_EQ(shown(1) + " " + shown(2) + " [" + shown(3) + "] [" + shown(4) + "]", "100.0 200.0 [] []");
    });
    // z is named although h is empty too: the first missing column ends the check.
    EXPECT_EQ(prompter.texts(),
              QStringList(2, "Discrete Cartesian, point 2, z (run 7): has no value, which a save would write as 0"));
    EXPECT_EQ(readAll(file), "1 2 3 4\r\n");
    QSqlQuery plant(r.runbase->database());
    // The plant base is attached to the run's connection, so its own grids table is reached as
    // plant.grids.
    ASSERT_TRUE(plant.exec("SELECT COUNT(*) FROM plant.grids") && plant.next());
    EXPECT_EQ(plant.value(0).toInt(), 0);
}

// A Save made while a cell's editor holds a refused text says that refusal alone (not that
// the cell has no value) and stores nothing.
TEST(ReceptorPointEditor, ASaveWithARefusedTextInACellSaysThatRefusal)
{
    ReceptorRun r;
    ScriptedPrompter& prompter = r.env.prompter();
    const QString file = writeFixture(r.projectFile("rec/7dca.dca"), "1 2\r\n");
    withEditor(r, "Discrete Cartesian", "rec\\7dca.dca", "dca", [&](ReceptorPointEditor& editor) {
        editor.show();
        editor.navRec->press(RowNavigator::Button::Insert);
        const QModelIndex y = editor.recgrd->model()->index(editor.recgrd->currentIndex().row(), 2);
        // Leaving::Not keeps the cell's editor open with abc in it, so the save is the first to
        // try the text.
        typeInCell(editor.recgrd, y, "abc", Leaving::Not);
        pickAsUser(editor.SavetoFile1);
        pickAsUser(editor.SavetoPlantBase1);
        // Each command gives one message about the text. It names the column without a point
        // number, unlike the message for a missing value.
        EXPECT_EQ(prompter.texts(),
                  QStringList(2, "Discrete Cartesian, y (run 7): 'abc' is not a valid floating point value"));
    });
    EXPECT_EQ(readAll(file), "1 2\r\n");
    EXPECT_EQ(gridCount(r), 0);
}

// A coordinate a double cannot hold as typed is refused in its cell, and Save stores nothing.
TEST(ReceptorPointEditor, ACoordinateIsStoredAsTypedOrRefused)
{
    ReceptorRun r;
    ScriptedPrompter& prompter = r.env.prompter();
    const QString file = writeFixture(r.projectFile("rec/7dca.dca"), "1 2\r\n3 4\r\n");
    withEditor(r, "Discrete Cartesian", "rec\\7dca.dca", "dca", [&](ReceptorPointEditor& editor) {
        QAbstractItemModel* model = editor.recgrd->model();
        // 23 digits are more than the 15 that can be kept, so a stored value would differ from the
        // typed one. The cell goes back to 3.
        typeInCell(editor.recgrd, model->index(1, 1), "12345678901234567890123");
        EXPECT_EQ(prompter.texts(), QStringList{"Discrete Cartesian, x (run 7): '12345678901234567890123' cannot be "
                                                "stored as typed: a number holds at most 15 significant digits"});
        EXPECT_EQ(model->data(model->index(1, 1)).toDouble(), 3);
        pickAsUser(editor.SavetoFile1);
        // One message came when the cell was left and one more at the save.
        EXPECT_EQ(prompter.texts().size(), 2) << "Save tells the refusal again and stores nothing";
    });
    EXPECT_EQ(readAll(file), "1 2\r\n3 4\r\n");
    EXPECT_EQ(gridCount(r), 0);
}

// "+" adds a point to the grid alone: the run base gets the points at Save. Cancel, Escape,
// the close box (their question answered No) and the editor destroyed open (as the program's
// end does) store nothing; Post keeps the point in the grid.
TEST(ReceptorPointEditor, AddedPointsReachTheRunBaseOnlyAtSave)
{
    ReceptorRun r;
    // The ways an editor can end. An entry without a function leaves it open for showPointEditor
    // to destroy.
    const struct
    {
        const char* how;
        std::function<void(ReceptorPointEditor&)> close; // none: destroyed open
    } kEndings[] = {
        {"Cancel", [](ReceptorPointEditor& editor) { editor.bcancelClick(); }},
        {"Escape", [](ReceptorPointEditor& editor) { QTest::keyClick(&editor, Qt::Key_Escape); }},
        {"close box", [](ReceptorPointEditor& editor) { editor.close(); }},
        {"destroyed open", {}},
    };
    for (const auto& ending : kEndings) {
        SCOPED_TRACE(ending.how);
        // Starts at -1, so that a handler that never ran fails the comparison with 0 below.
        int whileOpen = -1;
        const ModalHandler previous = installModalHandler([&](QDialog& dialog) {
            auto& editor = static_cast<ReceptorPointEditor&>(dialog);
            editor.show();
            QAbstractItemModel* model = editor.recgrd->model();
            for (int point = 0; point < 2; ++point) {
                editor.navRec->press(RowNavigator::Button::Insert);
                // No file exists, so the grid starts empty and the two added points are rows 0 and
                // 1.
                model->setData(model->index(point, 1), 5.0 + point);
                model->setData(model->index(point, 2), 6.0);
            }
            editor.navRec->press(RowNavigator::Button::Post);
            // Moving to another row after the post must neither drop a point nor write one, as the
            // counts after it check.
            editor.navRec->press(RowNavigator::Button::First);
            whileOpen = gridCount(r);
            EXPECT_EQ(editor.TotalReceptors->text(), "Total Receptors = 2");
            EXPECT_EQ(model->rowCount(), 2);
            if (ending.close) {
                // The added points make each of these endings ask; No drops them.
                r.env.prompter().queueAnswer(Prompter::Answer::No);
                ending.close(editor);
                EXPECT_FALSE(editor.isVisible());
            }
            // For the entry without a function the dialog is still visible here, and it is
            // destroyed without having been closed.
            return int(QDialog::Rejected);
        });
        QWidget owner;
        showPointEditor(&owner, *r.runbase, r.projectDir(), "PL1", "Discrete Cartesian", "rec\\7dca.dca", "dca");
        installModalHandler(previous);
        EXPECT_EQ(whileOpen, 0) << "nothing written while the editor is open";
        EXPECT_EQ(gridCount(r), 0);
        EXPECT_FALSE(QFile::exists(r.projectFile("rec/7dca.dca")));
    }
}

// Cancel, Escape and the close box ask before they drop points not saved, a value still being
// typed into its cell among them at Cancel and the close box (Escape in the cell's editor puts
// the cell back, as in every window): Yes saves the editor's file, No leaves it as it was,
// Cancel keeps the editor open.
TEST(ReceptorPointEditor, AnExitAsksBeforeItDropsPointsNotSaved)
{
    ReceptorRun r;
    const QByteArray before = "1 2\r\n3 4\r\n";
    const QString file = writeFixture(r.projectFile("rec/7dca.dca"), before);
    // One way out, how the typed cell was left before it, the answer to the question, the bytes
    // the file must have afterwards, and whether a question comes at all.
    const struct
    {
        const char* exit;
        Leaving leaving;
        Prompter::Answer answer;
        QByteArray file;
        bool isAsked = true;
    } kCases[] = {
        {"Cancel", Leaving::Not, Prompter::Answer::No, before},
        {"Escape", Leaving::Not, Prompter::Answer::No, before, false},
        {"Escape", Leaving::Enter, Prompter::Answer::No, before},
        {"close box", Leaving::Not, Prompter::Answer::Cancel, before},
        {"close box", Leaving::Not, Prompter::Answer::Yes,
         "       1.0      22.0       0.0       0.0       0.0\r\n       3.0       4.0       0.0       0.0       0.0\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.exit) + " " + std::to_string(int(c.answer)));
        ScriptedPrompter& prompter = r.env.prompter();
        prompter.clear();
        bool isOpen = false;
        const ModalHandler previous = installModalHandler([&](QDialog& dialog) {
            auto& editor = static_cast<ReceptorPointEditor&>(dialog);
            editor.show();
            typeInCell(editor.recgrd, editor.recgrd->model()->index(0, 2), "22", c.leaving);
            if (c.isAsked) {
                prompter.queueAnswer(c.answer);
            }
            // A save over an existing file asks a second time. The two answers are taken in this
            // order: save the changes, then replace the file.
            if (c.answer == Prompter::Answer::Yes) {
                prompter.queueAnswer(Prompter::Answer::Yes); // the file replaced
            }
            isOpen = leaveBy(&editor, c.exit);
            // After the answer Cancel the editor is still up with its change. It is closed here
            // with No, so that the file comparison below sees no save.
            if (isOpen) {
                prompter.queueAnswer(Prompter::Answer::No);
                editor.close();
            }
            return int(editor.result());
        });
        QWidget owner;
        showPointEditor(&owner, *r.runbase, r.projectDir(), "PL1", "Discrete Cartesian", "rec\\7dca.dca", "dca");
        installModalHandler(previous);
        // value(0) gives an empty text when the list is empty, so the case without a question
        // compares with "" and needs no branch.
        EXPECT_EQ(prompter.texts().value(0),
                  c.isAsked ? "Discrete Cartesian (run 7) has changes that are not saved. Save them?" : "");
        // The editor stays open only where a question came and was answered Cancel.
        EXPECT_EQ(isOpen, c.isAsked && c.answer == Prompter::Answer::Cancel);
        EXPECT_EQ(readAll(file), c.file);
        EXPECT_EQ(gridCount(r), 0);
    }
}

// The program ending with the editor open (the editor destroyed unclosed) leaves no points
// in the scratch table, where the terrain elevations would meet them.
TEST(ReceptorPointEditor, TheProgramEndingWithTheEditorOpenLeavesNoPoints)
{
    ReceptorRun r;
    writeFixture(r.projectFile("rec/7dca.dca"), "1 2\r\n3 4\r\n");
    const ModalHandler previous = installModalHandler([&](QDialog& dialog) {
        auto& editor = static_cast<ReceptorPointEditor&>(dialog);
        editor.show();
        QAbstractItemModel* model = editor.recgrd->model();
        model->setData(model->index(0, 1), 11.0);
        editor.navRec->press(RowNavigator::Button::Next); // the row is posted as it is left
        // The two rows are those the load put in the table; they are still there because the
        // editor is open.
        EXPECT_EQ(gridCount(r), 2);
        // Returns without closing the dialog, so its destruction has to empty the table.
        return int(QDialog::Rejected);
    });
    QWidget owner;
    showPointEditor(&owner, *r.runbase, r.projectDir(), "PL1", "Discrete Cartesian", "rec\\7dca.dca", "dca");
    installModalHandler(previous);
    EXPECT_EQ(gridCount(r), 0);
}

// The navigator passes over a point deleted but not yet saved, and every count is the points
// the grid shows: the point deleted next is the one highlighted, and Save stores what is shown.
TEST(ReceptorPointEditor, TheNavigatorNeverLandsOnADeletedPoint)
{
    ReceptorRun r;
    ScriptedPrompter& prompter = r.env.prompter();
    const QString file = writeFixture(r.projectFile("rec/7dca.dca"), "1 2\r\n3 4\r\n5 6\r\n");
    withEditor(r, "Discrete Cartesian", "rec\\7dca.dca", "dca", [&](ReceptorPointEditor& editor) {
        using B = RowNavigator::Button;
        QTableView* grid = editor.recgrd;
        // Clicks the middle of the row's x cell. A click sets the current cell and the selection
        // together, which calling setCurrentIndex from the test would not prove.
        const auto click = [grid](int row) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row, 1)).center());
        };
        click(1);
        prompter.queueAnswer(Prompter::Answer::Yes);
        // Deletes 3, 4 in the middle. The row is hidden, not removed, so the two points left keep
        // the row numbers 0 and 2.
        clickAsUser(editor.navRec->button(B::Delete));
        EXPECT_EQ(editor.TotalReceptors->text(), "Total Receptors = 2");

        struct Move
        {
            int from;
            B button;
            int landsOn;
        };
        // With row 1 hidden, Next from 0 must reach 2 and Prior from 2 must reach 0. Last and
        // First go to the same two rows.
        for (const Move& move : {Move{0, B::Next, 2}, Move{2, B::Prior, 0}, Move{0, B::Last, 2},
                                 Move{2, B::First, 0}}) {
            SCOPED_TRACE(int(move.button));
            click(move.from);
            clickAsUser(editor.navRec->button(move.button));
            EXPECT_EQ(grid->currentIndex().row(), move.landsOn);
            // The highlighted row must be the current one, because Delete acts on the current row
            // and the user sees the highlight.
            EXPECT_TRUE(grid->selectionModel()->isRowSelected(move.landsOn, {}));
        }
        click(0);
        // Next passes over the hidden row 1 to row 2, so the delete below takes 5, 6. Landing on
        // row 1 would have left that point in place.
        clickAsUser(editor.navRec->button(B::Next));
        prompter.queueAnswer(Prompter::Answer::Yes);
        clickAsUser(editor.navRec->button(B::Delete));
        EXPECT_EQ(editor.TotalReceptors->text(), "Total Receptors = 1");
        EXPECT_TRUE(grid->isRowHidden(2));
        // The question is about replacing the file; the save itself then removes both hidden
        // points.
        prompter.queueAnswer(Prompter::Answer::Yes);
        editor.SavetoFile1Click();
    });
    // Of the three points only 1, 2 is left, as the grid showed at the save.
    EXPECT_EQ(QString(readAll(file)), "       1.0       2.0       0.0       0.0       0.0\r\n");
}
