#pragma once
// The preferences dialog "Settings" (File > Settings).

#include <QDialog>

struct WorkingState;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // currentModel: the current run's model version, whose AERMOD program the dialog names.
    SettingsDialog(WorkingState& state, QWidget* owner, const QString& currentModel = {});

    void bSaveClick();
    void bModelDirClick();

    QLineEdit* edDatabasedir = nullptr;
    QLineEdit* edRunbaseRoot = nullptr;
    QComboBox* edModelVersion = nullptr;
    QCheckBox* cbyes = nullptr;
    QLineEdit* edMaxProcs = nullptr;
    QLineEdit* edeisbase = nullptr;
    // The folder of the model programs (empty: the program folder), and what is found there.
    QLineEdit* edModelDir = nullptr;
    QPushButton* bModelDir = nullptr;
    QLabel* labModelDir = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void showModelFolder();

    WorkingState& state;
    const QString currentModel;
};
