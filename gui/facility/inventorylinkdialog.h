#pragma once
// The dialog "Enter Link Data": the inventory database file, its scenario and its use
// ("permit" or "actual") for the inventory import. Created for one modal showing.

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

class InventoryLinkDialog : public QDialog
{
    Q_OBJECT
public:
    // databaseDir: the folder the file chooser opens in (the EISDBDIR setting).
    InventoryLinkDialog(const QString& databaseDir, QWidget* owner);

    void bopeneisClick();
    void OKClick();
    void CancelClick();

    // Filled by OK where still empty; all emptied by Cancel.
    QString scenario;
    QString scenarioUse;
    QString eisFile;

    QLineEdit* edeisbase = nullptr;
    QPushButton* bopeneis = nullptr;
    QLineEdit* edscenario = nullptr;
    QComboBox* cbtype = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

private:
    QString databaseDir;
};
