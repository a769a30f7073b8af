#include "facility/buildingplantpicker.h"
#include "facility/plantsgrid.h"

#include "plantfixture.h"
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

    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
};

} // namespace

TEST_F(BuildingPlantPickerTest, SelectWithoutAClickedPlantAsksForOne)
{
    BuildingPlantPicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    picker.plantsgrid->selectRow(1); // highlighted, but not clicked
    env.prompter().clear();
    picker.SelectClick();
    EXPECT_EQ(env.prompter().texts(), QStringList{"You must select a plant!"});
    EXPECT_TRUE(picker.isVisible());
    EXPECT_TRUE(picker.importPlantId().isEmpty());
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
    EXPECT_EQ(picker.pickedPlantId, runbase->Plant().index(runbase->Plant().rowCount() - 1, 0).data().toString());
    picker.plantsgrid->navigate("First");
    EXPECT_EQ(picker.pickedPlantId, runbase->Plant().index(0, 0).data().toString());
}

TEST_F(BuildingPlantPickerTest, CancelHandsNothingOver)
{
    BuildingPlantPicker picker(*runbase, nullptr);
    picker.show();
    picker.FormActivate();
    clickRow(picker.plantsgrid->grid, plantListRow(*runbase, "MILL"));
    picker.CancelClick();
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_TRUE(picker.importPlantId().isEmpty());
}

TEST_F(BuildingPlantPickerTest, PlantBaseThatCannotBeAttachedClosesThePicker)
{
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
