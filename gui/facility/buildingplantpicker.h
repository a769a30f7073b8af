#pragma once
// The plant picker: shows the plants and hands the id of the chosen plant, one that has
// buildings, to the building import. Created for one modal showing.

#include "plantpicker.h"

class BuildingPlantPicker : public PlantPicker
{
    Q_OBJECT
public:
    BuildingPlantPicker(RunBase& runbase, QWidget* owner);

    // The picked plant for the building import; empty when nothing was picked.
    QString importPlantId() const { return pickedForImport; }

    void FormActivate() override;
    void SelectClick() override;
    void CancelClick() override;

private:
    QString pickedForImport;
};
