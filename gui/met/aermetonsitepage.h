#pragma once
// The onsite page of the AERMET job window: onsite or prognostic data, its file, station,
// dates, observations, heights, temperature levels, read formats and QA audit.

#include "metdatapage.h"

class QCheckBox;

class AermetOnsitePage : public MetDataPage
{
    Q_OBJECT
public:
    AermetOnsitePage(AermetJob& job, const WorkingState& main, QWidget* owner);

    void loadFrom(const AermetJob& record);
    void storeInto(AermetJob& record) const;

    void bbopenmetClick();
    void bbauditClick();
    void bbheightsClick();
    void bbdeltatClick();
    void bbreadformatsClick();
    void cbonsiteClick(bool checked);
    void cbprogClick(bool checked);

    QCheckBox* cbonsite = nullptr;
    QCheckBox* cbprog = nullptr;
    QLineEdit* edonsitefile = nullptr;
    QPushButton* bbreadformats = nullptr;
    QLineEdit* edobsperhour = nullptr;
    QLineEdit* edspeedthresh = nullptr;
    QPushButton* bbheights = nullptr;
    QPushButton* bbdeltat = nullptr;

private:
    void openDefinition(const QString& caption);
};
