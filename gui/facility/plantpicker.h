#pragma once
// What the two plant pickers share: caption "Plant Info", the plants grid with its navigator,
// the buttons "Select" and "Cancel", the plant picked (the one highlighted, however the grid
// moved to it), and activation on showing.

#include <QDialog>
#include <QString>

class PlantsGrid;
class QPushButton;
class QVBoxLayout;
class RunBase;

class PlantPicker : public QDialog
{
    Q_OBJECT
public:
    virtual void FormActivate() = 0;
    // A click on the plants grid, after the move it made.
    virtual void plantsgridCellClick() {}
    virtual void SelectClick() = 0;
    virtual void CancelClick() = 0;

    // The plant highlighted; empty while there is none.
    QString pickedPlantId;

    PlantsGrid* plantsgrid = nullptr;
    QPushButton* bselect = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    PlantPicker(RunBase& runbase, QWidget* owner);
    // Adds a widget below the plants grid, above the buttons.
    void addBelowPlants(QWidget* widget, int stretch);
    void showEvent(QShowEvent* event) override;
    // The plant highlighted changed: pickedPlantId holds the new one.
    virtual void plantChanged() {}
    // Takes the plant highlighted as the one picked.
    void followPlant();

    RunBase& runbase;

private:
    QVBoxLayout* body = nullptr;
};
