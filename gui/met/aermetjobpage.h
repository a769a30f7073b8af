#pragma once
// The job page of the AERMET job window: the run file, version and site, the METPREP
// settings ("Processing Specification") and the two sector sets ("Site Characteristics").

#include <QWidget>

#include <array>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
struct AermetJob;
struct WorkingState;

class AermetJobPage : public QWidget
{
    Q_OBJECT
public:
    AermetJobPage(AermetJob& job, const WorkingState& main, QWidget* owner);

    void loadFrom(const AermetJob& record);
    void storeInto(AermetJob& record) const;

    void edrunfileExit();
    void bsectordefClick(int set);
    void bcharClick(int set);
    void btaersurfClick(int set);

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* processing = nullptr;
    QWidget* local = nullptr;
    QLineEdit* edrunfile = nullptr;
    QComboBox* cbmodel = nullptr;
    QLineEdit* edlocation = nullptr;
    QLineEdit* edwndht = nullptr;
    QDateEdit* dtstart = nullptr;
    QDateEdit* dtend = nullptr;
    QLineEdit* edthresh = nullptr;
    QLineEdit* edtb = nullptr;
    QLineEdit* edta = nullptr;
    // WIND_DIR, REFLEVEL, STABLEBL, ASOS_ADJ, UASELECT, CCVR, TEMP.
    QComboBox* cbwindir = nullptr;
    QComboBox* cbreflevel = nullptr;
    QComboBox* cbstbl = nullptr;
    QComboBox* cbasos = nullptr;
    QComboBox* cbuasel = nullptr;
    QComboBox* cbccvr = nullptr;
    QComboBox* cbtemp = nullptr;
    // Sector sets 1 and 2 (index 0 and 1).
    QComboBox* cbnumsect[2] = {};
    QComboBox* cbfreq[2] = {};
    QPushButton* bsectordef[2] = {};
    QPushButton* bchar[2] = {};
    QLineEdit* edaersurf[2] = {};
    QPushButton* btaersurf[2] = {};

private:
    void buildProcessing();
    void buildSiteCharacteristics();
    std::array<QComboBox*, 7> methodBoxes() const;
    void openDefinition(const QString& caption);

    AermetJob& job;
    const WorkingState& main;
};
