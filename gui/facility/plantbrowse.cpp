/*
 * Lets the user pick a plant and then one or more of its sources, in the dialog PlantPicker
 * builds, with a second grid under the plants. Activation needs the plant base attached and then
 * the plant list open before it reads sources. Sources are read by pickedPlantId, so the click
 * handlers set it before they call refreshSources. A successful Select leaves the source ids and
 * their plant behind and accepts the dialog.
 */
#include "plantbrowse.h"

#include "plantlist.h"
#include "plantsgrid.h"

#include "common/prompter.h"
#include "projectdb/cobase.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>

#include <algorithm>

TPBrowser::TPBrowser(TRunbase& runbase, QWidget* owner)
    : PlantPicker(runbase, owner)
    , fdqEmiss(new QSqlQueryModel(this))
{
    srcptgrid = new QTableView(this);
    srcptgrid->setModel(fdqEmiss);
    srcptgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    srcptgrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    srcptgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    srcptgrid->verticalHeader()->hide();
    srcptgrid->horizontalHeader()->setStretchLastSection(true);
    addBelowPlants(srcptgrid, 2);
    resize(480, 480);
}

void TPBrowser::FormActivate()
{
    if (!ensurePlantAttached(runbase)) {
        prompter().message("Could not attach Plant Database");
        return;
    }
    if (!plantsgrid->openOnRunPlant(runbase)) {
        return;
    }
    plantsgrid->grid->setFocus();
    refreshSources();
}

void TPBrowser::plantsgridCellClick()
{
    if (runbase.Plant().rowCount() == 0) {
        prompter().message("No records in Plant Database");
        return;
    }
    pickedPlantId = plantsgrid->currentPlantId();
    refreshSources();
    srcptgrid->setFocus();
}

void TPBrowser::JvDBNavigator1Click()
{
    pickedPlantId = plantsgrid->currentPlantId();
    refreshSources();
    srcptgrid->setFocus();
}

void TPBrowser::refreshSources()
{
    QString error;
    // On failure openPlantSources has cleared the model, so the grid is left empty and does not go
    // on showing another plant's sources.
    if (!openPlantSources(*fdqEmiss, runbase, pickedPlantId, error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
}

void TPBrowser::SelectClick()
{
    pickedSources.clear();
    QModelIndexList rows = srcptgrid->selectionModel()->selectedRows(0);
    if (rows.isEmpty()) {
        prompter().message("You have not selected any sources!");
        return;
    }
    // selectedRows() does not promise grid order: rows chosen as 5, then 2, are handed over as 2,
    // 5.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) {
        pickedSources << fdqEmiss->record(row.row()).value(0).toString();
    }
    origin = pickedPlantId;
    accept();
}

void TPBrowser::CancelClick()
{
    reject();
}
