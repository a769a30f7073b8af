/*
 * Builds the dialog the plant pickers have in common and passes its events on to virtual methods
 * that a derived picker fills in. A move in the plants grid goes through followPlant, which stores
 * the plant before plantChanged runs. Clicks and the two buttons go to their own handlers, and
 * showing the dialog leads to FormActivate.
 */
#include "plantpicker.h"

#include "plantsgrid.h"

#include "projectdb/runbase.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

PlantPicker::PlantPicker(RunBase& runbase, QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
{
    setWindowTitle("Plant Info");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    // A layout of its own, so that widgets added later by addBelowPlants still come above the
    // buttons.
    body = new QVBoxLayout;
    plantsgrid = new PlantsGrid(runbase.Plant(), {"ID", "name", "NAICS"}, true, this);
    body->addWidget(plantsgrid, 1);
    layout->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bselect = new QPushButton("Select", this);
    bselect->setDefault(true);
    bCancel = new QPushButton("Cancel", this);
    buttons->addWidget(bselect);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);

    connect(plantsgrid, &PlantsGrid::currentChanged, this, &PlantPicker::followPlant);
    connect(plantsgrid, &PlantsGrid::cellClicked, this, [this] { plantsgridCellClick(); });
    connect(bselect, &QPushButton::clicked, this, [this] { SelectClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void PlantPicker::followPlant()
{
    pickedPlantId = plantsgrid->currentPlantId();
    plantChanged();
}

void PlantPicker::addBelowPlants(QWidget* widget, int stretch)
{
    body->addWidget(widget, stretch);
}

void PlantPicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once the dialog's own loop runs, so that a refusal can close it.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}
