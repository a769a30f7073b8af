/*
 * Drives the background editor through its widgets and checks three things together: what the user
 * is told, what the grids show and what reaches plant.bckval. The EditorTest cases build the
 * editor directly on a fixture database, while the BackgroundProgramTest cases reach it from the
 * run control page through a modal handler. Prompts are scripted: files and answers are queued
 * before the action that asks for them, and the recorded texts pile up until they are cleared, so
 * the order of clear, queue and action matters. In the grids row 0 and column 0 hold titles, so
 * values start at row 1, column 1.
 */
#include "background/backgroundeditor.h"

#include "common/gridtable.h"

#include "../programfixture.h"
#include "backgroundfixture.h"
#include "smalldisk.h"
#include "common/modal.h"
#include "mainwindow/runcontrolpage.h"
#include "appstate/workingstate.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/fieldrules.h"
#include "typing.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds the database, the program state and the button that the editors of one test are opened
// with. Each test keeps its editor in a local variable, so the editor is destroyed before these
// members are.
class EditorTest : public ::testing::Test
{
protected:
    EditorTest()
    {
        state.connected = true;
        state.projectDir = fixture.env.filePath("project");
        // The run id is padded with blanks to five characters; messages and export names show it
        // trimmed, as in "run 7" and "run7alldays_1.csv".
        state.currentRunId = "    7";
        // Exports and the files to import are written to this directory, so it has to exist before
        // a test starts.
        QDir().mkpath(state.projectDir);
    }

    // The editor as the run control page opens it from the named button.
    std::unique_ptr<BackgroundEditor> open(const QString& keyword, const QString& buttonName = "bbackground")
    {
        // The object name of the button selects the chemical: "bozone" opens the editor for O3 and
        // its sectors. The one button is renamed at each call.
        button.setObjectName(buttonName);
        auto editor = std::make_unique<BackgroundEditor>(*fixture.runbase, state, keyword, &button);
        // Loads the run's first sector without showing the window; tests that need visibility or
        // an open cell editor as the user sees it call show() themselves.
        editor->FormActivate();
        return editor;
    }

    // The page control holds the tabs of all day grids and hides those the keyword does not use,
    // so counting its tabs would not tell which days are offered.
    QStringList visibleTabs(const BackgroundEditor& editor)
    {
        QStringList tabs;
        for (int i = 0; i < editor.JvPageControl1->count(); ++i) {
            if (editor.JvPageControl1->isTabVisible(i)) {
                tabs << editor.JvPageControl1->tabText(i);
            }
        }
        return tabs;
    }

    ScriptedPrompter& prompter() { return fixture.env.prompter(); }

    // MON1 of plant P1's row of a period key, as stored.
    QString storedValue(int key)
    {
        // The row is found by plant and period key alone, without chemical or keyword, so a test
        // using this must store values for one chemical only. "(no row)" tells a missing row from
        // one whose MON1 is empty.
        QSqlQuery query(fixture.runbase->database());
        query.prepare("select MON1 from plant.bckval where PLANT_ID = 'P1' and MON = ?");
        query.addBindValue(key);
        return query.exec() && query.next() ? query.value(0).toString() : QString("(no row)");
    }

    BackgroundFixture fixture;
    WorkingState state;
    QPushButton button;
};

// Takes the column first and the row second, the reverse of QTableWidget::item(): cell(grid, 1, 3)
// reads item(3, 1). A cell without an item gives "(none)" instead of a null dereference.
QString cell(QTableWidget* grid, int column, int row)
{
    return grid->item(row, column) ? grid->item(row, column)->text() : QString("(none)");
}

// Types into a cell and presses Enter (or leaves the editor open), as a user does.
void typeInto(QTableWidget* grid, int column, int row, const QString& text, bool isEntered = true)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    // indexWidget() also returns the line edit of a cell being edited; it is null when the cell
    // refuses editing. The assertion below then ends this helper but not the calling test.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    // Without Enter the text stays in the line edit and the cell still holds its old value, the
    // state in which a user may close the window.
    if (isEntered) {
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Qt's item delegate commits on Enter through a queued call, so the cell has its new text only
    // after the events have run.
    QApplication::processEvents();
}

} // namespace

TEST_F(EditorTest, OzoneEditorListsTheOzoneSectorsAndLoadsTheChosenOne)
{
    // The two sector counts differ on purpose: 4 entries in the list prove that the ozone columns
    // were read, 2 would mean the background ones.
    fixture.exec("update cotab set O3SECTORS = 4, O3SECTVALS = '0 90 180 270', BGSECTORS = 2");
    // The update went straight to the table, so the run cursor has to select its row again before
    // the editor reads it.
    fixture.runbase->runCursor().reselect();
    auto editor = open("SHRDOW", "bozone");
    EXPECT_EQ(editor->chemical(), "O3");
    EXPECT_EQ(editor->sector->count(), 4);
    EXPECT_EQ(editor->sector->currentText(), "1");
    EXPECT_EQ(editor->edsector->text(), "0-90");
    EXPECT_EQ(visibleTabs(*editor), QStringList({"Weekday", "Saturday", "Sunday"}));
    EXPECT_EQ(editor->activePage().caption, "Weekday");
    EXPECT_EQ(cell(editor->sgrid(3), 0, 4), "FALL");
    // The row titles are shown whole, not cut to the hour columns' width.
    EXPECT_GE(editor->sgrid(3)->columnWidth(0),
              static_cast<const QAbstractItemView*>(editor->sgrid(3))->sizeHintForColumn(0));
    EXPECT_GT(editor->sgrid(3)->columnWidth(0), editor->sgrid(3)->columnWidth(1));
    EXPECT_TRUE(editor->rbEdit->isChecked());

    // List index 3 is sector 4. No start value follows its 270, so its range closes the circle at
    // 360.
    editor->sector->setCurrentIndex(3);
    EXPECT_EQ(editor->edsector->text(), "270-360");
    EXPECT_EQ(editor->currentSector(), 4);
    EXPECT_EQ(fixture.tableText(), QStringList()) << "showing a sector stores nothing";
}

TEST_F(EditorTest, WithoutAPlantNothingIsLoadedOrSaved)
{
    fixture.exec("update cotab set PLANT = NULL");
    fixture.runbase->runCursor().reselect();
    auto editor = open("ANNUAL");
    EXPECT_EQ(prompter().texts(), QStringList({"Plant has not been defined!"}));
    // Saving without a plant adds one more message to the one shown at opening, which makes two,
    // and still writes no row.
    editor->SaveClick();
    EXPECT_EQ(prompter().texts().size(), 2);
    EXPECT_EQ(fixture.tableText(), QStringList());
}

// An HRDOW row with SAT1 NULL and SUN2 12.3456: the Saturday grid shows the empty entry as
// "0.00" (it showed "   0.000", like a stored 0), the Sunday grid every stored digit, and
// every column is wide enough for its values ("5.0..." is not read as 5.000).
TEST_F(EditorTest, EmptyEntriesAndStoredValuesShowAsTheyAre)
{
    QStringList values;
    // Builds 72 assignments, WKD1 to SUN24, so that every hour column has a wide value to be
    // measured against.
    for (const char* day : {"WKD", "SAT", "SUN"}) {
        for (int hour = 1; hour <= 24; ++hour) {
            values << QString("%1%2 = 1234.5").arg(day).arg(hour);
        }
    }
    fixture.exec("insert into plant.bckval (PLANT_ID, CHEM, QFLAG, MON) values ('P1', 'SO2', 'HRDOW', 17)");
    // SAT1 and SUN2 now stand twice in the SET list; the test counts on the later assignment of a
    // column winning.
    fixture.exec("update plant.bckval set " + values.join(", ") + ", SAT1 = NULL, SUN2 = 12.3456");
    auto editor = open("HRDOW");
    EXPECT_EQ(cell(editor->sgrid(3), 1, 1), "0.00");
    EXPECT_EQ(cell(editor->sgrid(3), 2, 1), "1234.500");
    // Values are right-aligned to 8 characters with three decimals, as "1234.500" is, unless that
    // would lose digits: 12.3456 keeps its four decimals and gets one leading blank.
    EXPECT_EQ(cell(editor->sgrid(4), 2, 1), " 12.3456");
    for (const int number : {2, 3, 4}) {
        const QTableWidget* grid = editor->sgrid(number);
        for (int column = 0; column < grid->columnCount(); ++column) {
            SCOPED_TRACE(QString("grid %1, column %2").arg(number).arg(column).toStdString());
            EXPECT_GE(grid->columnWidth(column),
                      static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(column));
        }
    }
}

// A value is stored as typed or refused where it is typed, and every value shows whole: a
// stored 1E19 in exponent form (its fixed text would take 24 characters), one typed in a
// column that widens for it.
TEST_F(EditorTest, AValueIsStoredAsTypedOrRefusedAndShownWhole)
{
    fixture.exec("insert into plant.bckval (PLANT_ID, CHEM, QFLAG, MON) values ('P1', 'SO2', 'HRDOW', 17)");
    fixture.exec("update plant.bckval set WKD3 = 2.5, WKD4 = 1E19");
    const QStringList stored = fixture.tableText();
    auto editor = open("HRDOW");
    QTableWidget* grid = editor->sgrid(2);
    EXPECT_EQ(cell(grid, 4, 1), " 1.0E019");

    // Twenty significant digits are more than the 15 allowed, so the text is refused on Enter and
    // the cell goes on showing the stored 2.5.
    typeInCell(grid, grid->model()->index(1, 3), "12345678901234567890");
    const QString refusal = "Time Variation of Background, Weekday, row 1, HOUR 3 (plant P1, run 7): "
                            "'12345678901234567890' cannot be stored as typed: a number holds at most 15 "
                            "significant digits";
    EXPECT_EQ(prompter().texts(), QStringList{refusal});
    EXPECT_EQ(cell(grid, 3, 1), "   2.500");
    // The refused text is still in the open cell editor, so going to Save checks it again: the
    // same message appears a second time and the save does not take place.
    clickAsUser(editor->Save);
    EXPECT_EQ(prompter().texts(), QStringList(2, refusal));
    EXPECT_EQ(fixture.tableText(), stored) << "nothing refused is stored";

    auto* mended = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(mended, nullptr) << "the refused cell keeps the focus";
    mended->selectAll();
    // Exactly 15 digits, the longest number accepted, typed into the line edit that kept the
    // focus.
    QTest::keyClicks(mended, "123456789012345");
    QTest::keyClick(mended, Qt::Key_Return);
    settleEvents();
    EXPECT_EQ(cell(grid, 3, 1), "123456789012345");
    // Widths are compared only after a repaint and its events, once the column has had the chance
    // to widen for the new text.
    grid->viewport()->repaint();
    settleEvents();
    for (int column = 0; column < grid->columnCount(); ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(grid->columnWidth(column), static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(column))
            << "no cell is cut";
    }
    clickAsUser(editor->Save);
    QSqlQuery query(fixture.runbase->database());
    ASSERT_TRUE(query.exec("select WKD3, WKD4 from plant.bckval where MON = 17"));
    ASSERT_TRUE(query.next());
    // An exact comparison is sound here: 123456789012345 lies below 2^53, so a double holds it
    // without rounding. WKD4 was shown as " 1.0E019" and must come back from that as the same
    // 1E19.
    EXPECT_EQ(query.value(0).toDouble(), 123456789012345.0);
    EXPECT_EQ(query.value(1).toDouble(), 1e19);
    // Still the two refusals from before: neither the accepted value nor the second Save added a
    // message.
    EXPECT_EQ(prompter().texts().size(), 2);
}

TEST_F(EditorTest, TypedFilledAndSavedCellsReachThePlantBase)
{
    auto editor = open("MONTH");
    QTableWidget* grid = editor->sgrid(1);
    EXPECT_EQ(visibleTabs(*editor), QStringList({"All Days"}));
    EXPECT_EQ(cell(grid, 1, 1), "0.00") << "the plant has no value for January";
    EXPECT_EQ(fixture.tableText(), QStringList()) << "opening the editor stores nothing";

    grid->item(2, 1)->setText("abc"); // as the cell editor commits a typed text
    // The period is named by its row title and the hours by the column title, so row 2, column 1
    // reads "FEB, ALL HRS".
    EXPECT_EQ(prompter().texts(), QStringList({"Time Variation of Background, All Days, FEB, ALL HRS (plant P1, run 7): "
                                               "'abc' is not a valid floating point value. Please re-enter value!"}));
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 1); // the last column

    editor->rbSelect->setChecked(true);
    // A fill value that is no number is refused before a cell is touched: all twelve months are
    // selected, and March, looked at as a sample, keeps its "0.00".
    for (const QString refused : {"x", ""}) {
        editor->fillval->setText(refused);
        grid->setRangeSelected(QTableWidgetSelectionRange(1, 1, 12, 1), true);
        editor->bfillClick();
        EXPECT_EQ(prompter().lastText(), "Time Variation of Background, Fill value (plant P1, run 7): '" + refused
                                             + "' is not a valid floating point value. Please re-enter value!");
        EXPECT_EQ(cell(grid, 1, 3), "0.00");
    }
    // The fill puts the text in as typed, so the cells read "0" and not "0.000"; the three-decimal
    // form belongs to values read back from the table.
    editor->fillval->setText("0");
    editor->bfillClick();
    EXPECT_EQ(cell(grid, 1, 12), "0");
    // Drops the range of twelve months, which would otherwise be filled together with the smaller
    // one selected next.
    grid->clearSelection();
    editor->fillval->setText(" 2.5");
    // The range runs from row 0, column 0 to row 3, column 1 and so covers titles. Only January to
    // March may take 2.5: "FEB" and "ALL HRS" stay, and April, outside the range, keeps its 0.
    grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 3, 1), true);
    prompter().clear();
    editor->bfillClick();
    EXPECT_EQ(cell(grid, 1, 2), " 2.5");
    EXPECT_EQ(cell(grid, 0, 2), "FEB");
    EXPECT_EQ(cell(grid, 1, 0), "ALL HRS");
    EXPECT_EQ(cell(grid, 1, 4), "0");
    EXPECT_TRUE(prompter().texts().isEmpty());

    editor->SaveClick();
    EXPECT_TRUE(prompter().texts().isEmpty());
    QSqlQuery query(fixture.runbase->database());
    // For MONTH in sector 1 the period key is the number of the month: 3 was inside the last fill
    // and holds 2.5, 4 was outside and holds 0.
    ASSERT_TRUE(query.exec("select MON, MON1 from plant.bckval where MON in (3, 4) order by MON"));
    ASSERT_TRUE(query.next());
    EXPECT_DOUBLE_EQ(query.value(1).toDouble(), 2.5);
    ASSERT_TRUE(query.next());
    EXPECT_DOUBLE_EQ(query.value(1).toDouble(), 0);
}

TEST_F(EditorTest, SelectRangeChangesOnlyTheGridShown)
{
    auto editor = open("HRDOW7");
    EXPECT_EQ(visibleTabs(*editor), QStringList({"Monday", "Tuesday", "Wednesday", "Thursday",
                                                 "Friday", "Saturday", "Sunday"}));
    EXPECT_EQ(editor->activePage().caption, "Monday");
    // Monday is grid 5 and Tuesday grid 6. Range selection stops editing in Monday's grid, which
    // is shown, while Tuesday's can still be edited.
    editor->rbSelect->setChecked(true);
    EXPECT_EQ(editor->sgrid(5)->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_NE(editor->sgrid(6)->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(editor->sgrid(5)->selectionMode(), QAbstractItemView::ContiguousSelection);
}

TEST_F(EditorTest, EveryPageExportsAndImportsItsGrid)
{
    // The three keywords together reach nine different pages. MHRDOW7 lists five days because
    // Saturday and Sunday are already covered under MHRDOW.
    const std::pair<const char*, QStringList> keywords[] = {
        {"SEASON", {"alldays"}},
        {"MHRDOW", {"weekday", "saturday", "sunday"}},
        {"MHRDOW7", {"monday", "tuesday", "wednesday", "thursday", "friday"}},
    };
    for (const auto& [keyword, pages] : keywords) {
        auto editor = open(keyword);
        for (const QString& page : pages) {
            SCOPED_TRACE(page.toStdString());
            prompter().clear();
            int index = 0;
            // Tabs stand in an order of their own, not in that of the grid numbers, so the tab is
            // looked up by its page name. The name must be one that dayGridsInTabOrder() holds, as
            // nothing else ends the loop.
            while (dayGridsInTabOrder()[std::size_t(index)].page != page) {
                ++index;
            }
            editor->JvPageControl1->setCurrentIndex(index);
            QTableWidget* grid = editor->activeGrid();
            for (int row = 1; row < grid->rowCount(); ++row) {
                for (int column = 1; column < grid->columnCount(); ++column) {
                    grid->item(row, column)->setText("1");
                }
            }
            // One value differs from the rest, so an import that moved the cells would not compare
            // equal to the export.
            grid->item(1, 1)->setText("1.5");
            const StringGrid exported = gridOf(*grid);
            editor->bexportClick();
            // The name is made of the run, the page and the sector, here 1. Each page is exported
            // once, so no question about overwriting comes up.
            const QString name = "run7" + page + "_1.csv";
            EXPECT_EQ(prompter().lastText(), name + " has been created");
            const QByteArray bytes = readAll(state.projectDir + "/" + name);
            EXPECT_TRUE(bytes.endsWith("\r\n"));
            // One line end for each grid row, the title row included; with the check above this
            // means the last line is ended too.
            EXPECT_EQ(bytes.count("\r\n"), exported.size());

            // Changes the cell after the export, so the comparison below passes only if the import
            // really puts 1.5 back.
            grid->item(1, 1)->setText("9");
            prompter().queueFiles({state.projectDir + "/" + name});
            prompter().queueAnswer(Prompter::Answer::Yes);
            editor->bimportClick();
            EXPECT_EQ(prompter().lastText(), state.projectDir + "/" + name + " has been imported");
            EXPECT_EQ(gridOf(*grid), exported);
        }
    }
}

// A sector with nothing stored exports "0.00" cells, imports its own export and saves; a
// cell emptied by the user is refused where it is left and at Save, naming window, sheet,
// cell, plant and run.
TEST_F(EditorTest, AnEmptySectorRoundTripsAndRefusalsNameTheirCell)
{
    auto editor = open("SEASHR");
    QTableWidget* grid = editor->activeGrid();
    const StringGrid shown = gridOf(*grid);
    editor->bexportClick();
    // Both are queued before the import asks: the file for the selection, the Yes for the question
    // whether the shown values may be overwritten.
    prompter().queueFiles({state.projectDir + "/run7alldays_1.csv"});
    prompter().queueAnswer(Prompter::Answer::Yes);
    editor->bimportClick();
    EXPECT_EQ(prompter().lastText(), state.projectDir + "/run7alldays_1.csv has been imported");
    EXPECT_EQ(gridOf(*grid), shown);
    prompter().clear();
    editor->SaveClick();
    EXPECT_EQ(prompter().texts(), QStringList());

    // setText() changes the item without a cell editor, so the empty text stays in the cell after
    // the first message, and Save meets it again with its own wording.
    grid->item(2, 5)->setText("");
    editor->SaveClick();
    // From here to the end of the test this string hides the helper function cell().
    const QString cell = "Time Variation of Background, All Days, SPRING, HOUR 5 (plant P1, run 7): ";
    EXPECT_EQ(prompter().texts(),
              (QStringList{cell + "'' is not a valid floating point value. Please re-enter value!",
                           cell + "Error saving to Plant Base: '' is not a valid floating point value"}));
}

// A value cell takes the rule of its day's values: what is typed and refused (a letter, a
// negative value AERMOD refuses) shows one message naming the cell and leaves the cell as it
// was; so does a negative fill value. A grid the keyword does not use holds no cell, and the
// grids as designed have their title row and column fixed: no empty cell is checked before
// anything is typed.
TEST_F(EditorTest, TypedValuesTakeTheRuleOfTheDaysValues)
{
    {
        // With no plant nothing is loaded, so the grids keep the shape they were designed with,
        // such as 25 rows for Weekday. The block ends this editor's life before the next one is
        // opened with the plant back in place.
        fixture.exec("update cotab set PLANT = NULL");
        fixture.runbase->runCursor().reselect();
        auto designed = open("SHRDOW7");
        QTableWidget* grid = designed->sgrid(2);
        ASSERT_EQ(grid->rowCount(), 25);
        EXPECT_FALSE(grid->model()->index(0, 1).flags() & Qt::ItemIsEditable);
        EXPECT_FALSE(grid->model()->index(1, 0).flags() & Qt::ItemIsEditable);
        EXPECT_NE(grid->item(24, 4), nullptr);
        fixture.exec("update cotab set PLANT = 'P1'");
        fixture.runbase->runCursor().reselect();
    }
    auto editor = open("SHRDOW7");
    EXPECT_EQ(editor->sgrid(2)->rowCount(), 0) << "Weekday is not a grid of SHRDOW7";
    QTableWidget* grid = editor->activeGrid();
    EXPECT_EQ(editor->activePage().caption, "Monday");
    const auto* cells = dynamic_cast<const CheckedCellDelegate*>(grid->itemDelegate());
    ASSERT_NE(cells, nullptr);
    // value_or() lets a cell without a rule fail the comparison instead of reading an empty
    // optional. The cell and the fill value must both carry the minimum 0, since each is a way to
    // enter a negative value.
    EXPECT_EQ(cells->ruleOf(grid->model()->index(1, 1)).value_or(ColumnRule{}).minimum, 0.0);
    EXPECT_EQ(fieldRuleOf(editor->fillval).value_or(ColumnRule{}).minimum, 0.0);
    const QString place = "Time Variation of Background, Monday, WINTER, HOUR 1 (plant P1, run 7): ";
    // Texts typed in a cell get the bare reason, without the "Please re-enter value!" that the
    // fill value's refusal ends with.
    for (const auto& [typed, refusal] : {std::pair{"1x", "'1x' is not a valid floating point value"},
                                         std::pair{"-1", "'-1' is negative"},
                                         std::pair{"", "a value is needed here"}}) {
        prompter().clear();
        typeInCell(grid, grid->model()->index(1, 1), typed);
        EXPECT_EQ(prompter().texts(), QStringList{place + refusal});
        EXPECT_EQ(cell(grid, 1, 1), "0.00");
    }
    prompter().clear();
    editor->fillval->setText("-2");
    // Row 1, column 2 is HOUR 2 of WINTER, the cell a fill would change; it is read back below as
    // cell(grid, 2, 1).
    grid->setCurrentCell(1, 2);
    editor->bfillClick();
    EXPECT_EQ(prompter().texts(), QStringList{"Time Variation of Background, Fill value (plant P1, run 7): '-2' is "
                                              "negative. Please re-enter value!"});
    EXPECT_EQ(cell(grid, 2, 1), "0.00");
    EXPECT_EQ(fixture.tableText(), QStringList()) << "nothing refused is stored";
}

// The grid file has no backup: an export that does not reach the disk whole keeps the old one.
TEST_F(EditorTest, FullDiskKeepsTheOldGridFile)
{
    auto editor = open("SEASON");
    int index = 0;
    while (dayGridsInTabOrder()[std::size_t(index)].page != "alldays") {
        ++index;
    }
    editor->JvPageControl1->setCurrentIndex(index);
    // The old file is written before the disk is filled. Its presence also makes the export ask
    // before it replaces it.
    const QString path = writeFixture(state.projectDir + "/run7alldays_1.csv", "old grid\r\n");
    SmallDisk disk(state.projectDir.toStdString());
    // Where the small disk cannot be set up the test is skipped with the reason, since a full disk
    // cannot be shown otherwise.
    if (!disk.isReady()) {
        GTEST_SKIP() << disk.skipReason();
    }
    ASSERT_TRUE(disk.fill());

    prompter().queueAnswer(Prompter::Answer::Yes);
    editor->bexportClick();
    EXPECT_EQ(prompter().texts(),
              QStringList({"run7alldays_1.csv exists already.\nOverwrite it?\nYes replaces it by this sheet's values; "
                           "No keeps it and exports nothing.",
                           "Could not write " + path + ": No space left on device"}));
    // The user agreed to the overwrite, yet the failed write must leave every byte of the old
    // file.
    EXPECT_EQ(readAll(path), "old grid\r\n");
}

TEST_F(EditorTest, ImportReadsForeignFilesAndRefusesWhatItCannotUse)
{
    auto editor = open("ANNUAL");
    QTableWidget* grid = editor->sgrid(1);
    // Puts several foreign traits into one file: a UTF-8 byte order mark, a comma inside quotes, a
    // lone CR after the first line and a lone LF after the second. It must read as two rows of two
    // fields, with the blank before 3.25 kept.
    const QString good = writeFixture(state.projectDir + "/good.csv",
                                      "\xEF\xBB\xBF\"ANN,UAL\",ALL HRS\r\"ANNUAL\",\" 3.25\"\n");
    prompter().queueFiles({good});
    prompter().queueAnswer(Prompter::Answer::Yes);
    editor->bimportClick();
    EXPECT_EQ(cell(grid, 0, 0), "ANN,UAL");
    EXPECT_EQ(cell(grid, 1, 1), " 3.25");

    struct Case
    {
        // An empty list stands for a file selection that was given up. The answer is left out
        // where the import stops before it asks about overwriting.
        QStringList files;
        std::optional<Prompter::Answer> answer;
        QString message;
    };
    // The x is the second field of the second line; the message counts both from 1 and names the
    // file.
    const QString bad = writeFixture(state.projectDir + "/bad.csv", "ANNUAL,ALL HRS\r\nANNUAL,x\r\n");
    const QString upper = writeFixture(state.projectDir + "/upper.CSV", "a,b\r\n");
    const Case cases[] = {
        {{}, std::nullopt, "No file selected"},
        {{upper}, std::nullopt, "Not a valid file type"},
        {{good}, Prompter::Answer::No, ""},
        {{bad}, Prompter::Answer::Yes,
         "Time Variation of Background, All Days, line 2, field 2 of " + bad
             + " (plant P1, run 7): 'x' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        prompter().clear();
        prompter().queueFiles(c.files);
        if (c.answer) {
            prompter().queueAnswer(*c.answer);
        }
        // A value found in none of the files, so finding it again shows that the import left the
        // grid alone.
        grid->item(1, 1)->setText("7");
        editor->bimportClick();
        // After a No nothing further is shown, so the last text is the question itself; in the
        // other cases it is the refusal.
        EXPECT_EQ(prompter().shown().back().text,
                  c.message.isEmpty() ? "This will overwrite the current grid values. Do You wish to continue?"
                                      : c.message);
        EXPECT_EQ(cell(grid, 1, 1), "7");
    }
}

// Values typed into a sector are not dropped when another sector is chosen: the editor asks,
// Cancel keeps the sector shown with them, Yes saves them first, No drops them. A saved
// sector then shows what is stored, a saved 0 as a stored 0 reads ("0.000", not the "0.00" of
// no value).
TEST_F(EditorTest, ChoosingAnotherSectorKeepsTheValuesTypedOrAsks)
{
    fixture.exec("update cotab set BGSECTORS = 2, BGSECTVALS = '0 180'");
    fixture.runbase->runCursor().reselect();
    auto editor = open("SEASON");
    editor->show();
    QTableWidget* grid = editor->activeGrid();
    typeInto(grid, 1, 3, "7"); // sector 1, SUMMER
    const QString question = "Time Variation of Background, sector 1 (plant P1, run 7) has changes that are not "
                             "saved. Save them?";
    prompter().clear();
    prompter().queueAnswer(Prompter::Answer::Cancel);
    // The list has already moved to sector 2 when the question comes up, so Cancel has to set it
    // back to 1 as well as keep the typed values.
    editor->sector->setCurrentIndex(1);
    EXPECT_EQ(prompter().texts(), QStringList{question});
    EXPECT_EQ(editor->sector->currentText(), "1");
    EXPECT_EQ(editor->currentSector(), 1);
    EXPECT_EQ(cell(grid, 1, 3), "7");
    EXPECT_EQ(fixture.tableText(), QStringList());

    prompter().queueAnswer(Prompter::Answer::Yes);
    editor->sector->setCurrentIndex(1);
    EXPECT_EQ(editor->currentSector(), 2);
    EXPECT_EQ(cell(grid, 1, 3), "0.00") << "sector 2 has nothing stored";
    typeInto(grid, 1, 1, "8"); // sector 2, WINTER
    prompter().clear();
    editor->SaveClick();
    EXPECT_EQ(prompter().texts(), QStringList());
    // Saving loads the sector again: the typed "8" now has the stored form, and SPRING, never
    // typed in, was written as 0.
    EXPECT_EQ(cell(grid, 1, 1), "   8.000");
    EXPECT_EQ(cell(grid, 1, 2), "   0.000") << "saved as 0";
    // The seasons of a sector have consecutive keys, WINTER first, and the next sector's lie 20
    // higher: SUMMER is 15 in sector 1, and WINTER, 13 there, is 33 in sector 2.
    EXPECT_EQ(storedValue(15), "7") << "sector 1, SUMMER";
    EXPECT_EQ(storedValue(33), "8") << "sector 2, WINTER";

    typeInto(grid, 1, 2, "5"); // sector 2, SPRING
    prompter().queueAnswer(Prompter::Answer::No);
    editor->sector->setCurrentIndex(0);
    EXPECT_EQ(editor->currentSector(), 1);
    EXPECT_EQ(cell(grid, 1, 3), "   7.000");
    // The 0 comes from the earlier save of sector 2; a 5 here would mean that the dropped value
    // had been written.
    EXPECT_EQ(storedValue(34), "0") << "dropped";
    // An answer left in the queue would mean that a question expected above was not asked.
    EXPECT_TRUE(prompter().allAnswersUsed());
}

// Exit and the close box ask before they drop values not saved, imported or typed (still in
// the cell's editor too): Cancel keeps the editor open with them, Yes saves them and closes,
// No closes without them. Nothing changed (the value stored typed again, however written), or
// only a text the cell refuses, they ask nothing.
TEST_F(EditorTest, ExitAsksBeforeItDropsValuesNotSaved)
{
    auto editor = open("ANNUAL");
    editor->show();
    QTableWidget* grid = editor->sgrid(1);
    const QString question = "Time Variation of Background, sector 1 (plant P1, run 7) has changes that are not "
                             "saved. Save them?";
    const QString file = writeFixture(state.projectDir + "/annual.csv", "ANNUAL,ALL HRS\r\nANNUAL,3.25\r\n");
    prompter().queueFiles({file});
    prompter().queueAnswer(Prompter::Answer::Yes);
    editor->bimportClick();
    ASSERT_EQ(cell(grid, 1, 1), "3.25");
    struct Case
    {
        const char* how;
        std::function<void()> exit;
    };
    // The lambdas capture the editor variable by reference and are used only while it holds this
    // first editor.
    const Case kCases[] = {{"Exit", [&] { editor->Cancel->click(); }}, {"the close box", [&] { editor->close(); }}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.how);
        prompter().clear();
        prompter().queueAnswer(Prompter::Answer::Cancel);
        c.exit();
        EXPECT_EQ(prompter().texts(), QStringList{question});
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(cell(grid, 1, 1), "3.25");
    }
    // The imported 3.25 is still unsaved after two cancelled exits, so this third one asks again
    // and its Yes writes it to key 17.
    prompter().queueAnswer(Prompter::Answer::Yes);
    editor->Cancel->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(storedValue(17), "3.25");

    for (const bool isEntered : {true, false}) {
        SCOPED_TRACE(isEntered ? "the value stored entered" : "the value stored still in its cell");
        // Closing only hides the window, and the unique_ptr still owns it, so the same editor and
        // its grid can be shown again.
        editor->show();
        // "3.250" differs from the stored 3.25 as text but not as a number, so it is no change,
        // whether entered or still in the open cell editor.
        typeInto(grid, 1, 1, "3.250", isEntered);
        prompter().clear();
        editor->Cancel->click();
        EXPECT_EQ(prompter().texts(), QStringList()) << "everything shown is stored";
        EXPECT_FALSE(editor->isVisible());
    }

    editor->show();
    // The 4 was never entered, so the cell itself is unchanged; the question proves that the exit
    // also looks at the open cell editor.
    typeInto(grid, 1, 1, "4", false);
    prompter().clear();
    prompter().queueAnswer(Prompter::Answer::No);
    editor->close();
    EXPECT_EQ(prompter().texts(), QStringList{question});
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(storedValue(17), "3.25");

    // The assignment destroys the old editor and its grid, so the grid pointer has to be fetched
    // again before it is used.
    editor = open("ANNUAL"); // as the editor opens again: what was dropped is gone
    editor->show();
    grid = editor->sgrid(1);
    // A negative value could not be saved by a Yes, so the exit drops it without a question and
    // without a refusal.
    typeInto(grid, 1, 1, "-4", false);
    prompter().clear();
    editor->close();
    EXPECT_EQ(prompter().texts(), QStringList());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(storedValue(17), "3.25");
}

// From the run control page: the background values of the run's plant by month, typed into
// the editor, saved, and read back when the editor opens again.
TEST(BackgroundProgramTest, ValuesTypedOnTheRunControlPageReachThePlantBase)
{
    ProgramFixture program([](RunBase& base) {
        addRun(base, "    1", "SO2");
        ProgramFixture::exec(base, {"insert into plant.plant (ID) values ('P1')",
                                    "update cotab set MODEL = 'A23132', PLANT = 'P1', BKGFLAG = 'MONTH'"});
    });
    QStringList cells;
    // Runs once for each time the editor is opened, so the second click repeats the filling and
    // saving with the same values. The reference cast throws if another dialog is shown.
    installModalHandler([&cells](QDialog& dialog) {
        auto& editor = dynamic_cast<BackgroundEditor&>(dialog);
        editor.show(); // as the modal showing does: the editor loads the run's sector
        QTableWidget* grid = editor.activeGrid();
        // Read before anything is changed: the first opening sees no stored value, the second sees
        // what the first one saved.
        cells << grid->item(3, 1)->text();
        editor.rbSelect->setChecked(true);
        grid->setRangeSelected(QTableWidgetSelectionRange(1, 1, 12, 1), true);
        editor.fillval->setText("0");
        editor.bfillClick();
        // Setting the item works although range selection has turned off editing by the user. It
        // must follow the fill, which would put March back to 0.
        grid->item(3, 1)->setText("12.5");
        editor.Save->click();
        // Everything is saved by now, so leaving asks nothing; the empty list of texts at the end
        // depends on it.
        editor.Cancel->click();
        return dialog.result();
    });
    runControlPage->bbackground->click();
    runControlPage->bbackground->click();
    EXPECT_EQ(cells, QStringList({"0.00", "  12.500"})) << "nothing stored, then what was saved";
    EXPECT_EQ(program.column("select MON1 from plant.bckval where MON = 3"), QStringList({"12.5"}));
    EXPECT_TRUE(program.env.prompter().texts().isEmpty());
}

// Enter in the grid, selecting a range or editing a cell, or in the fill value starts none of
// the editor's commands: nothing is exported to a file, filled or saved.
TEST(BackgroundProgramTest, EnterInTheGridOrTheFillValueWritesNothing)
{
    ProgramFixture program([](RunBase& base) {
        addRun(base, "    1", "SO2");
        ProgramFixture::exec(base, {"insert into plant.plant (ID) values ('P1')",
                                    "update cotab set MODEL = 'A23132', PLANT = 'P1', BKGFLAG = 'SEASON'"});
    });
    // A push button in a QDialog is by default one that Enter can press, so an Enter that the grid
    // or the fill value lets through would start a command. The handler tries it in each of the
    // three places.
    installModalHandler([](QDialog& dialog) {
        auto& editor = dynamic_cast<BackgroundEditor&>(dialog);
        editor.show();
        // Focus and key presses reach the child widgets as they would for a user only if their
        // window is the active one.
        QApplication::setActiveWindow(&editor);
        QTableWidget* grid = editor.activeGrid();
        editor.rbSelect->setChecked(true);
        grid->setFocus();
        grid->setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 1), true);
        QTest::keyClick(grid, Qt::Key_Return);
        editor.fillval->setFocus();
        QTest::keyClicks(editor.fillval, "7");
        // This is the Enter of the number pad, a key code of its own beside the Return used in the
        // grid.
        QTest::keyClick(editor.fillval, Qt::Key_Enter);
        editor.rbEdit->setChecked(true);
        grid->setFocus();
        grid->setCurrentCell(1, 1);
        QTest::keyClick(grid, Qt::Key_Return);
        // The window is still open, so none of the keys pressed the exit button either.
        EXPECT_TRUE(editor.isVisible());
        editor.Cancel->click();
        return dialog.result();
    });
    runControlPage->bbackground->click();
    EXPECT_EQ(QDir(program.window->projectDir).entryList({"*.csv"}, QDir::Files), QStringList());
    EXPECT_EQ(program.column("select count(*) from plant.bckval"), QStringList({"0"}));
    // Covers the fill as well: a filled 7 would be an unsaved change, and leaving the editor would
    // have asked about it.
    EXPECT_TRUE(program.env.prompter().texts().isEmpty()) << program.env.prompter().texts().join('|').toStdString();
}
