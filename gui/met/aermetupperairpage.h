#pragma once
// The upper-air page of the AERMET job window: the upper-air data file and format, the
// station, the extraction dates and the QA audit of the UPPERAIR pathway.

#include "metdatapage.h"

class QCheckBox;

class AermetUpperAirPage : public MetDataPage
{
    Q_OBJECT
public:
    AermetUpperAirPage(AermetJob& job, const WorkingState& main, QWidget* owner);

    void loadFrom(const AermetJob& record);
    void storeInto(AermetJob& record) const;

    void bbopenmetClick();
    void bbauditClick();

    QLineEdit* eduafile = nullptr;
    QComboBox* cbuaform = nullptr;
    QCheckBox* cbmodify = nullptr;
};
