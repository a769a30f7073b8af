// The plant base manager driven as the user drives it: menus, ticks, double clicks.

#include "facility/plantbasemanager.h"
#include "facility/plantbasemanager_core.h"
#include "facility/plantsgrid.h"
#include "facility/sourcemappingdialog.h"

#include "appstate/workingstate.h"
#include "common/modal.h"

#include "plantfixture.h"
#include "rowmoves.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "testenvironment.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the real window on a run whose plant is MILL, with two sources there and one in ALPHA.
// Tests act through menu items, ticks, keys and clicks, and answers to questions are queued in the
// prompter before the action that asks them.
class PlantBaseManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        runbase = makeRunBase(env.path());
        addPlant(*runbase, "ALPHA");
        addPlant(*runbase, "MILL");
        // STACK2 is added before STACK1 so that a list in insertion order would differ from the
        // sorted one the tests expect: STACK1 in row 0, STACK2 in row 1. The coordinates differ
        // too, so displayed data can be traced to its source.
        addPlantSource(*runbase, "MILL", "STACK2", "POINT", 1, 2);
        addPlantSource(*runbase, "MILL", "STACK1", "POINT", 3, 4);
        addPlantSource(*runbase, "ALPHA", "VENT", "VOLUME");
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // form that was never made.
        ASSERT_TRUE(addRun(*runbase, "    1"));
        runBound(*runbase, "UPDATE cotab SET PLANT = 'MILL'", {});
        ASSERT_TRUE(runbase->openView(runbase->Cotab()));
        // The run's plant is set and the run cursor placed before the form is created and
        // activated, because the form is expected to open on the plant of the current run.
        runbase->runCursor().moveTo(0);
        state.projectDir = env.path();
        form = std::make_unique<PlantBaseManager>(*runbase, state, nullptr);
        form->show();
        form->FormActivate();
    }

    // The modal handler outlives a test, and one of them captures a local variable by reference,
    // so it is removed before the next test can call it.
    void TearDown() override { installModalHandler({}); }

    // Triggers the first item whose text equals the caption exactly; items inside submenus are not
    // searched. A missing caption is recorded as a failure, but the test carries on, so later
    // failures may only follow from it.
    void choose(QMenu* menu, const QString& caption)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == caption) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
    }

    // The row must exist, since item() returns null beyond the end of the list. Rows count in the
    // sorted order shown, not in the order the sources were added.
    void tick(int row) { form->listdata->item(row)->setCheckState(Qt::Checked); }

    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
    WorkingState state;
    // Declared last and so destroyed first, while the run base and the state it was built on still
    // exist.
    std::unique_ptr<PlantBaseManager> form;
};

} // namespace

// Row 1 is STACK2, whose x is 1, so the pane must begin with its LOCATION line and 1.00; STACK1
// would show 3.00. No prompt may appear on the way.
TEST_F(PlantBaseManagerTest, ListsTheRunsPlantSortedAndShowsTickedSources)
{
    EXPECT_EQ(form->plantId(), "MILL");
    choose(form->popElement, "Sources");
    EXPECT_EQ(form->currentElement, "Sources");
    EXPECT_EQ(form->labElement->text(), "Selected Data ... Sources");
    ASSERT_EQ(form->listdata->count(), 2);
    EXPECT_EQ(form->listdata->item(0)->text(), "STACK1       POINT     ");
    tick(1);
    form->listdataDblClick();
    EXPECT_EQ(form->labElement2->text(), "Selected Data ... Source Data");
    EXPECT_TRUE(form->listsubdata->toPlainText().startsWith("   LOCATION STACK2       POINT           1.00"));
    EXPECT_TRUE(env.prompter().texts().isEmpty());
}

// The data of the entries ticked are shown by Enter on the list as by a double-click on it:
// the keyboard reaches them, and Enter there presses no button of the window.
TEST_F(PlantBaseManagerTest, EnterOnTheListShowsTheTickedEntriesDataAsADoubleClickDoes)
{
    const std::pair<const char*, std::function<void(QListWidget*)>> kWays[] = {
        {"Enter", [](QListWidget* list) { QTest::keyClick(list, Qt::Key_Return); }},
        {"a double-click",
         [](QListWidget* list) {
             // Item views take mouse events through their viewport, and visualItemRect gives
             // viewport coordinates, so the click must be sent there and not to the list itself.
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
         }},
    };
    // Key events need a window that is exposed and active; without these steps the list might not
    // hold the focus when Enter is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    choose(form->popElement, "Sources");
    tick(1);
    for (const auto& [way, give] : kWays) {
        SCOPED_TRACE(way);
        // Emptied before each way, so that the second cannot pass on text left by the first.
        form->listsubdata->clear();
        form->listdata->setFocus();
        // The current row is 0 while the tick is on row 1: the data shown must follow the tick and
        // not the row that was pressed.
        form->listdata->setCurrentRow(0);
        QApplication::processEvents();
        give(form->listdata);
        QApplication::processEvents();
        EXPECT_TRUE(form->listsubdata->toPlainText().startsWith("   LOCATION STACK2       POINT           1.00"))
            << form->listsubdata->toPlainText().toStdString();
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_TRUE(env.prompter().texts().isEmpty()) << env.prompter().texts().join(" | ").toStdString();
}

// Selecting another element empties the list but the form still remembers Sources. That is why the
// double click gives the refusal for sources, and why Delete All still knows what to ask about and
// delete.
TEST_F(PlantBaseManagerTest, SelectAnotherElementKeepsTheElementForDisplaysAndDeleteAll)
{
    choose(form->popElement, "Sources");
    form->cbcheckall->click();
    EXPECT_EQ(form->tickedEntries().size(), 2);
    choose(form->popDone, "Select Another Element");
    EXPECT_EQ(form->listdata->count(), 0);
    form->listdataDblClick();
    EXPECT_EQ(env.prompter().texts(), QStringList{"You must Select a Source first"});

    env.prompter().queueAnswer(Prompter::Answer::No);
    choose(form->popOperation, "Delete All");
    EXPECT_EQ(env.prompter().lastText(), "This will delete all source data of plant MILL from the Plant Database. \n"
                                         "Do you wish to continue? Yes deletes them; No deletes nothing.");
    // No leaves both sources in place; the later Yes removes them and spares ALPHA's one.
    EXPECT_EQ(countRows(*runbase, "plant.source", "plant_id = 'MILL'"), 2);
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    choose(form->popOperation, "Delete All");
    EXPECT_EQ(env.prompter().lastText(), "All source records have been removed");
    EXPECT_EQ(countRows(*runbase, "plant.source", "plant_id = 'MILL'"), 0);
    EXPECT_EQ(countRows(*runbase, "plant.source", "plant_id = 'ALPHA'"), 1);
}

TEST_F(PlantBaseManagerTest, DeleteSelectedRebuildsTheList)
{
    choose(form->popElement, "Sources");
    tick(0);
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    choose(form->popOperation, "Delete Selected");
    EXPECT_EQ(env.prompter().lastText(),
              "Selected source records and dependent records have been deleted from the Plant Base");
    ASSERT_EQ(form->listdata->count(), 1);
    // The list is read again after the deletion: STACK2 moves up to row 0 and must not inherit the
    // tick that STACK1 had there.
    EXPECT_EQ(form->listdata->item(0)->text(), "STACK2       POINT     ");
    EXPECT_EQ(form->listdata->item(0)->checkState(), Qt::Unchecked);
}

// Background values are not deleted here, and both deletions say why and where they are
// changed; an unticked list still says nothing.
TEST_F(PlantBaseManagerTest, BackgroundValuesAreNotDeletedAndTheDeletionsSayWhy)
{
    for (const char* chemical : {"NO2", "O3"}) {
        runBound(*runbase, "INSERT INTO plant.bckval (PLANT_ID, CHEM, MON, MON1) VALUES ('MILL', ?, 17, 12.5)",
                 {chemical});
    }
    choose(form->popElement, "Background Data");
    ASSERT_EQ(form->listdata->count(), 2);
    choose(form->popOperation, "Delete Selected");
    // With nothing ticked the deletion ends silently. Once a row is ticked, each of the two
    // deletions shows the same explanation, hence the list of two equal texts below, and no answer
    // is queued because no question is asked.
    EXPECT_EQ(env.prompter().texts(), QStringList{});
    tick(1);
    choose(form->popOperation, "Delete Selected");
    choose(form->popOperation, "Delete All");
    EXPECT_EQ(env.prompter().texts(), QStringList(2, kBackgroundNotDeleted));
    EXPECT_EQ(countRows(*runbase, "plant.bckval", "plant_id = 'MILL'"), 2);
    EXPECT_EQ(form->listdata->count(), 2);
}

TEST_F(PlantBaseManagerTest, AnotherPlantClickedListsItsEntries)
{
    // The plant is changed before an element is chosen, so the list must be built from the plant
    // highlighted now and not from the run's plant.
    clickRow(form->Plant->grid, plantListRow(*runbase, "ALPHA"));
    choose(form->popElement, "Sources");
    ASSERT_EQ(form->listdata->count(), 1);
    EXPECT_EQ(form->listdata->item(0)->text(), "VENT         VOLUME    ");
}

TEST_F(PlantBaseManagerTest, ExecuteCommandShowsRowsAndASecondCommandHidesThem)
{
    choose(form->popElement, "Sources");
    form->listsubdata->setPlainText("SQL select SRCID from plant.source order by SRCID");
    choose(form->popOperation, "Execute Command");
    // Running a command gives up the check list, and the result grid takes the place of the text
    // pane. It holds 3 rows because the query names no plant: two sources of MILL and one of
    // ALPHA.
    EXPECT_EQ(form->listdata->count(), 0);
    ASSERT_TRUE(form->JvDBGrid1->isVisible());
    EXPECT_EQ(form->JvDBGrid1->model()->rowCount(), 3);
    // While the result is showing, the same menu item only closes it and brings the pane back; the
    // next choice runs a command again.
    choose(form->popOperation, "Execute Command");
    EXPECT_FALSE(form->JvDBGrid1->isVisible());
    EXPECT_TRUE(form->listsubdata->isVisible());

    form->listsubdata->setPlainText("SQL select nothing from nowhere");
    choose(form->popOperation, "Execute Command");
    EXPECT_TRUE(env.prompter().lastText().startsWith("Error in executing the command : "));
    EXPECT_FALSE(form->JvDBGrid1->isVisible());
}

TEST_F(PlantBaseManagerTest, ImportEisDataOpensTheMappingOnTheRunsPlant)
{
    state.currentPlantId = "MILL";
    QString shown;
    // The handler stands in for the dialog's own event loop, so the test does not block. If no
    // dialog opened, shown would stay empty and the title check at the end would fail.
    installModalHandler([&shown](QDialog& dialog) {
        shown = dialog.windowTitle();
        auto* mapping = qobject_cast<SourceMappingDialog*>(&dialog);
        // The null test comes first, so a dialog of another type fails the check instead of
        // crashing. The count of 2 is MILL's number of sources.
        EXPECT_TRUE(mapping && mapping->inv_modelsources->count() == 2);
        return int(QDialog::Accepted);
    });
    choose(form->popOperation, "Import EIS Data");
    EXPECT_EQ(shown, "Source Mapping");
}

// The check list holds the entries of the plant highlighted, however the plants grid moved to
// it: the list and the pane of the plant left never stay beside another plant.
TEST_F(PlantBaseManagerTest, TheListFollowsThePlantHoweverTheGridMoves)
{
    runBound(*runbase, "DELETE FROM plant.plant WHERE ID NOT IN ('ALPHA', 'MILL')", {});
    // Pending events are run here so that a late activation cannot rebuild the list between a move
    // and its checks.
    settleEvents(); // the showing's own activation
    form->FormActivate();
    for (const RowMove move : everyRowMove()) {
        SCOPED_TRACE(rowMoveName(move));
        choose(form->popElement, "Sources");
        // Ticks and pane text are filled in before every move, so each round has something from
        // the plant being left that must disappear.
        form->cbcheckall->click();
        form->listdataDblClick();
        const int row = moveRow(form->Plant->grid, move);
        // The expected plant is read from the row the grid really landed on, so one set of checks
        // fits every kind of move.
        const QString plant = runbase->Plant().index(row, 0).data().toString();
        ASSERT_EQ(form->plantId(), plant);
        EXPECT_EQ(form->listedPlantId(), plant);
        QStringList expected;
        QString error;
        ASSERT_TRUE(ListPlantElement(runbase->database(), kElementSources, plant, expected, error));
        // The form shows its entries sorted while the function gives no such promise here, so both
        // sides are brought to the same order.
        expected.sort();
        EXPECT_EQ(form->tickedEntries(), QStringList()) << "a new list has nothing ticked";
        QStringList listed;
        for (int i = 0; i < form->listdata->count(); ++i) {
            listed << form->listdata->item(i)->text();
        }
        EXPECT_EQ(listed, expected);
        EXPECT_TRUE(form->paneLines().isEmpty()) << "the pane showed the plant left";
    }
}

// Two plants sharing a source id: Delete Selected on the plant reached with an arrow deletes
// that plant's source alone, after a question naming it, the plant and what each answer does;
// a success message only where something went.
TEST_F(PlantBaseManagerTest, DeleteSelectedAsksAndDeletesTheListedPlantsEntryOnly)
{
    runBound(*runbase, "DELETE FROM plant.plant WHERE ID NOT IN ('ALPHA', 'MILL')", {});
    addPlantSource(*runbase, "ALPHA", "STACK1", "POINT", 5, 6);
    settleEvents(); // the showing's own activation
    form->FormActivate();
    choose(form->popElement, "Sources");
    clickRow(form->Plant->grid, plantListRow(*runbase, "MILL"));
    form->Plant->grid->setFocus();
    // With only two plants left, one arrow key from MILL reaches ALPHA; whether that is up or down
    // depends on where ALPHA stands in the list.
    QTest::keyClick(form->Plant->grid, plantListRow(*runbase, "ALPHA") == 0 ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_EQ(form->listedPlantId(), "ALPHA");
    ASSERT_EQ(form->listdata->item(0)->text(), "STACK1       POINT     ");
    tick(0);
    // Forgets earlier texts, because the next check compares the complete list of prompts with the
    // one question.
    env.prompter().clear();
    env.prompter().queueAnswer(Prompter::Answer::No);
    choose(form->popOperation, "Delete Selected");
    EXPECT_EQ(env.prompter().texts(), QStringList{"Delete the source STACK1 of plant ALPHA from the Plant Database "
                                                  "with the records that depend on them?\nYes deletes them; No deletes "
                                                  "nothing."});
    EXPECT_EQ(countRows(*runbase, "plant.source", "srcid = 'STACK1'"), 2);
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    // Chosen again without a new tick: answering No must have left the list and its tick as they
    // were.
    choose(form->popOperation, "Delete Selected");
    EXPECT_EQ(countRows(*runbase, "plant.source", "plant_id = 'ALPHA' AND srcid = 'STACK1'"), 0);
    EXPECT_EQ(countRows(*runbase, "plant.source", "plant_id = 'MILL' AND srcid = 'STACK1'"), 1);

    // An entry gone meanwhile: nothing is deleted, and that is what is said.
    tick(0);
    // After STACK1 has gone, row 0 is VENT. Its row is removed behind the form's back, so the list
    // still offers an entry that the table no longer holds, and the message must report that
    // nothing was deleted even though Yes was answered.
    runBound(*runbase, "DELETE FROM plant.source WHERE plant_id = 'ALPHA'", {});
    env.prompter().clear();
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    choose(form->popOperation, "Delete Selected");
    EXPECT_EQ(env.prompter().lastText(),
              "Nothing was deleted: plant ALPHA holds no source named VENT in the Plant Database.");
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    choose(form->popOperation, "Delete All");
    EXPECT_EQ(env.prompter().lastText(),
              "Nothing was deleted: plant ALPHA holds no source at all in the Plant Database.");
}
