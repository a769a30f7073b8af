#pragma once
// The KML import dialog "Import Map": reads a KML file of the facility's sources, buildings and
// boundary, lists their vertices in UTM, derives the model sources, and writes the boundary
// file, the building file and the run's sources.

#include "kmlimportdialog_core.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class RunBase;
class TextRowsModel;
struct WorkingState;

class KmlImportDialog : public QDialog
{
    Q_OBJECT
public:
    KmlImportDialog(RunBase& runbase, const WorkingState& state, QWidget* owner);

    void JvHTButton1Click();
    // Replaces the vertex tables and the model sources by those of the file; on a failure
    // the message is shown and the tables keep what they held.
    void LoadKmlFile(const QString& path);
    void btsave_boundaryClick();
    void btsave_buildingsClick();
    void btupdate_runClick();

    // The model-source table as it stands, hand edits included.
    std::vector<ModelSourceRow> modelSources() const;

    QLineEdit* JvEdit1 = nullptr;
    QPushButton* JvHTButton1 = nullptr;
    QLabel* labZone = nullptr;
    QTabWidget* JvPageControl1 = nullptr;
    QTableView* srclist = nullptr;
    QTableView* bldlist = nullptr;
    QTableView* bndlist = nullptr;
    QTableView* msrclist = nullptr;
    QPushButton* btsave_buildings = nullptr;
    QPushButton* btsave_boundary = nullptr;
    QPushButton* btupdate_run = nullptr;

private:
    QTableView* addPage(const QString& title, TextRowsModel* rows, QPushButton** button,
                        const QString& caption);
    void showVertices();
    // The current run, none while no run base is open.
    QString runId() const;

    RunBase& runbase;
    const WorkingState& state;
    KmlVertices vertices;
    TextRowsModel* sourceRows = nullptr;
    TextRowsModel* buildingRows = nullptr;
    TextRowsModel* boundaryRows = nullptr;
    TextRowsModel* modelRows = nullptr;
};
