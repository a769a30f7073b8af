#pragma once
// What the two plant pickers share: caption "Plant Info", the plants grid with its navigator,
// the buttons "Select" and "Cancel", the plant last picked, and activation on showing.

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
    virtual void plantsgridCellClick() = 0;
    virtual void JvDBNavigator1Click() = 0;
    virtual void SelectClick() = 0;
    virtual void CancelClick() = 0;

    // The plant last clicked or navigated to; empty until then.
    QString pickedPlantId;

    PlantsGrid* plantsgrid = nullptr;
    QPushButton* bselect = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    PlantPicker(RunBase& runbase, QWidget* owner);
    // Adds a widget below the plants grid, above the buttons.
    void addBelowPlants(QWidget* widget, int stretch);
    void showEvent(QShowEvent* event) override;

    RunBase& runbase;

private:
    QVBoxLayout* body = nullptr;
};
