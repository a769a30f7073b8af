#pragma once
// "Multi Run File Creation": names a new scenario by a scenario id and a chemical and
// proposes its run file, unique among all scenarios.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class RunBase;
struct WorkingState;

class NewScenarioDialog : public QDialog
{
    Q_OBJECT
public:
    // The three texts are the caller's: run file ("Cancelled" after Cancel, Escape or the close
    // box), chemical and scenario id.
    NewScenarioDialog(RunBase& runbase, const WorkingState& main, QString& runFileOut, QString& chemicalOut,
                      QString& scenarioOut, QWidget* owner);

    void cbscenarioExit();
    void cbxchemicalsExit();
    void OKbuttonClick();
    void CancelbuttonClick();
    void reject() override;

    QComboBox* cbscenario = nullptr;
    QComboBox* cbxchemicals = nullptr;
    QLineEdit* EntryField = nullptr;
    QPushButton* OKbutton = nullptr;
    QPushButton* Cancelbutton = nullptr;

private:
    bool isClosing() const;
    void proposeIdentifier();

    RunBase& runbase;
    QString& runFileOut;
    QString& chemicalOut;
    QString& scenarioOut;
    QString proposedRunFile;
};
