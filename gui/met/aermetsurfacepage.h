#pragma once
// The surface page of the AERMET job window: the surface data file and format, the ASOS
// choices, the station, the extraction dates and the QA audit of the SURFACE pathway.

#include "metdatapage.h"

class QCheckBox;

class AermetSurfacePage : public MetDataPage
{
    Q_OBJECT
public:
    AermetSurfacePage(AermetJob& job, const WorkingState& main, QWidget* owner);

    void loadFrom(const AermetJob& record);
    void storeInto(AermetJob& record) const;

    void bbopenmetClick();
    void bbauditClick();

    QLineEdit* edsurffile = nullptr;
    QComboBox* cbsurfform = nullptr;
    QCheckBox* cbmodify = nullptr;
    QLineEdit* edasosfile = nullptr;
};
