#pragma once
// The dialog "Runbase Selection": choose an existing run base or name a new one.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class RunBase;
struct WorkingState;

class RunBaseSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    RunBaseSelectionDialog(RunBase& runbase, WorkingState& state, QWidget* owner);

    // May be called on any instance, shown or not.
    int ConnectRunBase(const QString& name);

    void btOKClick();
    void btQuitClick();
    void cbxDatabaseExit();
    void edNameChange();

    QComboBox* cbxDatabase = nullptr;
    QLineEdit* edName = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btQuit = nullptr;
    bool quitPressed = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    RunBase& runbase;
    WorkingState& state;
};
