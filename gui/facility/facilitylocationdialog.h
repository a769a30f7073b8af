#pragma once
// The facility location dialog "Facility Location": a plant's id, name, latitude and
// longitude, stored in the plant base by OK.

#include "facilitylocationdialog_core.h"

#include <QDialog>

#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;
class RunBase;

class FacilityLocationDialog : public QDialog
{
    Q_OBJECT
public:
    FacilityLocationDialog(RunBase& runbase, QWidget* owner);

    // Stores the plant and closes; a location that cannot be stored is told and the dialog
    // stays open.
    void OKbuttonClick();
    void CancelbuttonClick();

    // What OK stored.
    PlantLocation location() const { return {plantId, plantName, plantLat, plantLong}; }

    QString plantId;
    QString plantName;
    QString plantLat;
    QString plantLong;

    QLineEdit* edid = nullptr;
    QLineEdit* edname = nullptr;
    QLineEdit* edlat = nullptr;
    QLineEdit* edlong = nullptr;
    QPushButton* OKbutton = nullptr;
    QPushButton* Cancelbutton = nullptr;

private:
    // Each field's edit.
    std::vector<std::pair<QLineEdit*, PlantLocationField>> fieldEdits() const;

    RunBase& runbase;
};
