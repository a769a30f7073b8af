#pragma once
// "Run file To Create": the dialog of "Create New Run" that takes the new run's name, its
// plant, and whether it copies the current run or reads an AERMOD input file.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class RunBase;

// What the dialog hands back to the command.
struct NewRunChoice
{
    QString runFileName;   // as typed, with ".inp"; "Cancelled" after Cancel; empty when closed
    QString modelVersion;  // MODEL of the new run
    QString inputFileName; // the AERMOD input file to read; empty for none
    QString plantId;       // set by OK
    bool copyRun = false;
};

class NewRunDialog : public QDialog
{
    Q_OBJECT
public:
    NewRunDialog(RunBase& runbase, NewRunChoice& choice, const QString& projectDir,
                 QWidget* owner);

    // Resets the choice and lists the plants of the plant base.
    void FormActivate();
    void cbcopyrunClick();
    void cbreadClick();
    void OKbuttonClick();
    void CancelbuttonClick();

    QLineEdit* EntryField = nullptr;
    QCheckBox* cbcopyrun = nullptr;
    QCheckBox* cbread = nullptr;
    QComboBox* cbxPlant = nullptr;
    QPushButton* OKbutton = nullptr;
    QPushButton* Cancelbutton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    RunBase& runbase;
    NewRunChoice& choice;
    QString projectDir;
};
