/*
 * Accepts a plant for the building import only once a count shows that it has buildings; any other
 * outcome of Select leaves the picker open for another choice. The chosen id is set before the
 * dialog accepts, so the caller reads importPlantId after the showing ends.
 */
#include "buildingplantpicker.h"

#include "plantlist.h"
#include "plantsgrid.h"

#include "common/prompter.h"
#include "projectdb/runbase.h"

BuildingPlantPicker::BuildingPlantPicker(RunBase& runbase, QWidget* owner)
    : PlantPicker(runbase, owner)
{
    resize(420, 300);
}

void BuildingPlantPicker::FormActivate()
{
    if (!ensurePlantAttached(runbase)) {
        prompter().message("Plant Database could not be attached!");
        reject();
        return;
    }
    plantsgrid->openOnRunPlant(runbase);
    followPlant();
}

void BuildingPlantPicker::SelectClick()
{
    if (pickedPlantId.isEmpty()) {
        prompter().message("You must select a plant!");
        return;
    }
    ensurePlantAttached(runbase);
    QString error;
    // No value means the count itself failed and error says why; 0 is a valid answer and gets its
    // own message.
    const std::optional<int> buildings = plantBuildingCount(runbase, pickedPlantId, error);
    if (!buildings) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    if (*buildings == 0) {
        prompter().message("No buildings in this plant database!");
        pickedForImport.clear();
        return;
    }
    pickedForImport = pickedPlantId;
    accept();
}

void BuildingPlantPicker::CancelClick()
{
    pickedForImport.clear();
    reject();
}
