#pragma once
// The plant-source picker: shows the plants and the sources of the plant highlighted, and
// hands the ids of the sources the user selects to the source editor's import. Created for one
// modal showing.

#include "plantpicker.h"

#include <QStringList>

class QSqlQueryModel;
class QTableView;

class PlantSourcePicker : public PlantPicker
{
    Q_OBJECT
public:
    PlantSourcePicker(RunBase& runbase, QWidget* owner);

    // After Select: the picked sources' SRCID as stored, in list order, and the plant they
    // come from. Both stay empty when the dialog ends another way.
    QStringList importSources() const { return pickedSources; }
    QString importOrigin() const { return origin; }

    void FormActivate() override;
    void plantsgridCellClick() override;
    void SelectClick() override;
    void CancelClick() override;

    QTableView* srcptgrid = nullptr;

protected:
    void plantChanged() override;

private:
    void refreshSources();

    QSqlQueryModel* fdqEmiss = nullptr;
    QStringList pickedSources;
    QString origin;
};
