/*
 * Drives the plant picker dialog against a run base holding EMPTY, a plant without buildings, and
 * MILL, a plant with one. The tests show the dialog, call FormActivate, move the grid's highlight
 * and then press Select or Cancel. The highlight sets pickedPlantId at once, while importPlantId
 * stays empty until Select accepts the plant. Refusals are read from the texts the test
 * environment's prompter collected.
 */
#include "facility/buildingplantpicker.h"
#include "facility/plantsgrid.h"

#include "plantfixture.h"
#include "rowmoves.h"
#include "runbasefixture.h"
#include "testenvironment.h"


#include <gtest/gtest.h>

namespace {

class BuildingPlantPickerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        runbase = makeRunBase(env.path());
        addPlant(*runbase, "EMPTY");
        addPlant(*runbase, "MILL");
        addPlantBuilding(*runbase, "MILL", "     1", "TANK    ");
    }

    // Declared before runbase, so it is destroyed after it: the run base is made in this
    // environment's folder.
    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
};

} // namespace

// Select takes the plant highlighted, however the grid moved to it; with no plant to
// highlight it asks for one.
TEST_F(BuildingPlantPickerTest, SelectTakesThePlantHighlighted)
{
    // Leaves just the two plants whose buildings the test knows, so a highlighted plant other than
    // MILL must be refused.
    runBound(*runbase, "DELETE FROM plant.plant WHERE ID NOT IN ('EMPTY', 'MILL')", {});
    for (const RowMove move : everyRowMove()) {
        SCOPED_TRACE(rowMoveName(move));
        BuildingPlantPicker picker(*runbase, nullptr);
        picker.show();
        picker.FormActivate();
        // The expected plant is read from the model at the row the move ended on, not from the
        // picker, so a pick that lags behind the highlight fails.
        const QString plant = runbase->Plant().index(moveRow(picker.plantsgrid->grid, move), 0).data().toString();
        env.prompter().clear();
        picker.SelectClick();
        EXPECT_EQ(picker.importPlantId(), plant == "MILL" ? "MILL" : "");
        EXPECT_EQ(env.prompter().texts(),
                  plant == "MILL" ? QStringList() : QStringList{"No buildings in this plant database!"});
    }
    // With no plants left no row can be highlighted, and Select must report the missing pick, not
    // the missing buildings.
    runBound(*runbase, "DELETE FROM plant.build", {});
    runBound(*runbase, "DELETE FROM plant.plant", {});
    BuildingPlantPicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    env.prompter().clear();
    picker.SelectClick();
    EXPECT_EQ(env.prompter().texts(), QStringList{"You must select a plant!"});
    EXPECT_TRUE(picker.isVisible());
}

TEST_F(BuildingPlantPickerTest, PlantWithoutBuildingsIsRefusedAndTheDialogStaysOpen)
{
    BuildingPlantPicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    clickRow(picker.plantsgrid->grid, plantListRow(*runbase, "EMPTY"));
    EXPECT_EQ(picker.pickedPlantId, "EMPTY");
    picker.SelectClick();
    EXPECT_EQ(env.prompter().texts(), QStringList{"No buildings in this plant database!"});
    EXPECT_TRUE(picker.isVisible());
    EXPECT_TRUE(picker.importPlantId().isEmpty());
}

TEST_F(BuildingPlantPickerTest, PlantWithBuildingsIsHandedOver)
{
    BuildingPlantPicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    // EMPTY is picked first so that a pick stuck on the earlier row would be refused.
    clickRow(picker.plantsgrid->grid, plantListRow(*runbase, "EMPTY"));
    clickRow(picker.plantsgrid->grid, plantListRow(*runbase, "MILL"));
    picker.SelectClick();
    EXPECT_TRUE(env.prompter().texts().isEmpty());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.importPlantId(), "MILL");
}

TEST_F(BuildingPlantPickerTest, NavigatorPicksThePlantItMovesTo)
{
    BuildingPlantPicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    picker.plantsgrid->navigate("Last");
    // Compared with the model's last row, not a fixed ID, so the test does not depend on the sort
    // order.
    EXPECT_EQ(picker.pickedPlantId, runbase->Plant().index(runbase->Plant().rowCount() - 1, 0).data().toString());
    picker.plantsgrid->navigate("First");
    EXPECT_EQ(picker.pickedPlantId, runbase->Plant().index(0, 0).data().toString());
}

TEST_F(BuildingPlantPickerTest, CancelHandsNothingOver)
{
    BuildingPlantPicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    // Select would accept MILL, so the empty import ID below comes from Cancel.
    clickRow(picker.plantsgrid->grid, plantListRow(*runbase, "MILL"));
    picker.CancelClick();
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_TRUE(picker.importPlantId().isEmpty());
}

TEST_F(BuildingPlantPickerTest, PlantBaseThatCannotBeAttachedClosesThePicker)
{
    // Detached and pointed at a folder the test never creates, the plant base has to be attached
    // again by FormActivate, and that fails.
    ASSERT_TRUE(runbase->DetachPlant());
    runbase->setDatabaseDir(env.filePath("missing/folder"));
    BuildingPlantPicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    ASSERT_FALSE(env.prompter().texts().isEmpty());
    EXPECT_EQ(env.prompter().lastText(), "Plant Database could not be attached!");
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(picker.importPlantId().isEmpty());
}
