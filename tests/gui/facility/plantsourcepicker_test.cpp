/*
 * Drives PlantSourcePicker through its plants grid, its source list and its buttons, and checks
 * which sources and which plant it hands over. The fixture stores ALPHA with one source and MILL
 * with three, and makes MILL the plant of the current run. The tests show the picker and then call
 * FormActivate() before they click or move. Select or Cancel then settles what importSources() and
 * importOrigin() return, while the environment's prompter records the messages shown.
 */
#include "facility/plantsourcepicker.h"
#include "facility/plantsgrid.h"

#include "plantfixture.h"
#include "rowmoves.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "testenvironment.h"


#include <gtest/gtest.h>

namespace {

class PlantSourcePickerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        runbase = makeRunBase(env.path());
        addPlant(*runbase, "ALPHA");
        addPlant(*runbase, "MILL");
        addPlantSource(*runbase, "MILL", "STACK1", "POINT", 10, 20);
        addPlantSource(*runbase, "MILL", "STACK2", "POINT", 11, 21);
        addPlantSource(*runbase, "MILL", "YARD", "AREA", 12, 22);
        addPlantSource(*runbase, "ALPHA", "VENT", "VOLUME");
        ASSERT_TRUE(addRun(*runbase, "    1"));
        // No WHERE clause is needed, as the value may go into every row of cotab. It is written
        // before openView(), so the view opens on a run that already names MILL.
        runBound(*runbase, "UPDATE cotab SET PLANT = ?", {"MILL"});
        ASSERT_TRUE(runbase->openView(runbase->Cotab()));
        runbase->runCursor().moveTo(0);
    }

    // Members are destroyed in reverse order, so the run base goes while the environment it was
    // made in still exists. Keep env declared first.
    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
};

} // namespace

TEST_F(PlantSourcePickerTest, OpensOnTheRunsPlantWithItsSourcesListed)
{
    PlantSourcePicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    EXPECT_EQ(picker.plantsgrid->currentPlantId(), "MILL");
    EXPECT_EQ(picker.srcptgrid->model()->rowCount(), 3);
    EXPECT_EQ(picker.pickedPlantId, "MILL");
}

// The sources listed are the highlighted plant's however the plants grid moved to it, and
// Select hands over that plant's sources.
TEST_F(PlantSourcePickerTest, TheSourcesFollowThePlantHoweverTheGridMoves)
{
    // Leaves just the two plants whose source counts are known here; another plant in the list
    // would break the choice between 3 and 1 below.
    runBound(*runbase, "DELETE FROM plant.plant WHERE ID NOT IN ('ALPHA', 'MILL')", {});
    PlantSourcePicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    for (const RowMove move : everyRowMove()) {
        SCOPED_TRACE(rowMoveName(move));
        const int row = moveRow(picker.plantsgrid->grid, move);
        // The expected plant is read from the row the move ended on, so the test doesn't depend on
        // how the plants are ordered.
        const QString plant = runbase->Plant().index(row, 0).data().toString();
        ASSERT_EQ(picker.pickedPlantId, plant);
        EXPECT_EQ(picker.srcptgrid->model()->rowCount(), plant == "MILL" ? 3 : 1);
        EXPECT_EQ(picker.srcptgrid->model()->index(0, 0).data().toString(), plant == "MILL" ? "STACK1" : "VENT");
    }
    picker.srcptgrid->selectRow(0);
    picker.SelectClick();
    EXPECT_EQ(picker.importOrigin(), picker.plantsgrid->currentPlantId());
}

TEST_F(PlantSourcePickerTest, SelectedSourcesGoOverInListOrderWithTheirPlant)
{
    PlantSourcePicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    clickRow(picker.plantsgrid->grid, plantListRow(*runbase, "MILL"));
    ASSERT_EQ(picker.srcptgrid->model()->rowCount(), 3);
    EXPECT_EQ(picker.srcptgrid->model()->headerData(0, Qt::Horizontal).toString(), "SRCID");
    // YARD is clicked before STACK1, yet STACK1 is expected first: the result follows the list and
    // not the order of the clicks.
    clickRow(picker.srcptgrid, 2);
    clickRow(picker.srcptgrid, 0, Qt::ControlModifier);
    picker.SelectClick();
    EXPECT_TRUE(env.prompter().texts().isEmpty());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.importSources(), (QStringList{"STACK1", "YARD"}));
    EXPECT_EQ(picker.importOrigin(), "MILL");
}

TEST_F(PlantSourcePickerTest, AnotherPlantClickedDropsTheEarlierSelection)
{
    PlantSourcePicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    clickRow(picker.plantsgrid->grid, plantListRow(*runbase, "MILL"));
    clickRow(picker.srcptgrid, 1);
    clickRow(picker.plantsgrid->grid, plantListRow(*runbase, "ALPHA"));
    EXPECT_EQ(picker.srcptgrid->model()->rowCount(), 1);
    // The selected row went with MILL's list, so Select finds nothing to take, says so and leaves
    // the picker open. A second try with VENT selected then succeeds on the same form.
    picker.SelectClick();
    EXPECT_EQ(env.prompter().texts(), QStringList{"You have not selected any sources!"});
    EXPECT_TRUE(picker.isVisible());
    clickRow(picker.srcptgrid, 0);
    picker.SelectClick();
    EXPECT_EQ(picker.importSources(), QStringList{"VENT"});
    EXPECT_EQ(picker.importOrigin(), "ALPHA");
}

TEST_F(PlantSourcePickerTest, NavigatorListsTheSourcesOfThePlantItMovesTo)
{
    PlantSourcePicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    picker.plantsgrid->navigate("First");
    EXPECT_EQ(picker.pickedPlantId, runbase->Plant().index(0, 0).data().toString());
    picker.plantsgrid->navigate("Next");
    EXPECT_EQ(picker.pickedPlantId, runbase->Plant().index(1, 0).data().toString());
    // Either plant may come second, so the count expected depends on the one reached.
    EXPECT_EQ(picker.srcptgrid->model()->rowCount(), picker.pickedPlantId == "MILL" ? 3 : 1);
}

TEST_F(PlantSourcePickerTest, CancelLeavesTheCallersListAlone)
{
    PlantSourcePicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    clickRow(picker.plantsgrid->grid, plantListRow(*runbase, "MILL"));
    clickRow(picker.srcptgrid, 0);
    picker.CancelClick();
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    // STACK1 was selected when Cancel was clicked, so the empty results show that a selection
    // alone hands nothing over.
    EXPECT_TRUE(picker.importSources().isEmpty());
    EXPECT_TRUE(picker.importOrigin().isEmpty());
}

TEST_F(PlantSourcePickerTest, EmptyPlantBaseIsReportedWhenOpened)
{
    // Both tables are emptied before the picker is built, so the activation meets a plant base
    // without plants.
    runBound(*runbase, "DELETE FROM plant.source", {});
    runBound(*runbase, "DELETE FROM plant.plant", {});
    PlantSourcePicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    EXPECT_EQ(env.prompter().texts(), QStringList{"No records in Plant Database"});
}
