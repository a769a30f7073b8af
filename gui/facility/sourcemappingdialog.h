#pragma once
// The form "Source Mapping": ties the release points of the current plant's inventory
// emissions to the plant's sources, each tie with a fraction, works out the plant's
// emissions by chemical from them, and imports inventories. Created for one modal showing;
// it always works on the current run's plant.

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class SourceMapModel;
class RunBase;
struct WorkingState;

class SourceMappingDialog : public QDialog
{
    Q_OBJECT
public:
    SourceMappingDialog(RunBase& runbase, const WorkingState& state, QWidget* owner);

    void FormCreate();
    void RefreshMap();
    void btransClick();
    void DeleteClick();
    void bclearClick();
    void UpdatePlantEmissions1Click();
    void ClearPlantEmissions1Click();
    void ImportCSV1Click();
    void ImportSQL1Click();
    void bDoneClick();

    QListWidget* inv_modelsources = nullptr;
    QListWidget* inv_eissources = nullptr;
    QLineEdit* edfraction = nullptr;
    QPushButton* btrans = nullptr;
    QTableView* maptbl = nullptr;
    QPushButton* Delete = nullptr;
    QPushButton* bclear = nullptr;
    QToolButton* update_emiss = nullptr;
    QToolButton* import_emiss = nullptr;
    QPushButton* bDone = nullptr;

    // The inventory database's scenario, use and file of the last "Import SQL".
    QString eisScenario;
    QString eisUse;
    QString eisFile;

private:
    void buildWidgets();
    void fillInventorySources();
    QString plantId() const;

    RunBase& runbase;
    const WorkingState& state;
    SourceMapModel* mapRows = nullptr;
};
