/*
 * Declares a dialog that works on a WorkingState it doesn't own, with text fields, a pick list and
 * a check box for the entries and one handler each for saving and for being shown.
 */
#pragma once
// The preferences dialog "Settings" (File > Settings).

#include <QDialog>

struct WorkingState;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TSetfrm : public QDialog
{
    Q_OBJECT
public:
    TSetfrm(WorkingState& state, QWidget* owner);

    void bSaveClick();

    QLineEdit* edDatabasedir = nullptr;
    QLineEdit* edRunbaseRoot = nullptr;
    QComboBox* edModelVersion = nullptr;
    QCheckBox* cbyes = nullptr;
    QLineEdit* edMaxProcs = nullptr;
    QLineEdit* edeisbase = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();

    // A reference, so the object passed to the constructor must outlive the dialog.
    WorkingState& state;
};
