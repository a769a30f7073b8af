/*
 * Shows the sources of the highlighted plant and keeps the ids the user selects together with
 * their plant. A change of plant arrives through the base class as plantChanged, which reads the
 * sources again, so a click on a plant has no reading to do. The results are filled only by a
 * Select with at least one source chosen, and the caller reads them after the dialog ends.
 */
#include "plantsourcepicker.h"

#include "plantlist.h"
#include "plantsgrid.h"

#include "common/prompter.h"
#include "projectdb/runbase.h"
#include "projectdb/numbercelldelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>

#include <algorithm>

PlantSourcePicker::PlantSourcePicker(RunBase& runbase, QWidget* owner)
    : PlantPicker(runbase, owner)
    , fdqEmiss(new QSqlQueryModel(this))
{
    srcptgrid = new QTableView(this);
    srcptgrid->setModel(fdqEmiss);
    // The plant base's source columns are declared as the run base's, which is always there.
    showNumbers(srcptgrid, declaredDecimals(runbase.database(), "source"));
    srcptgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    srcptgrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    srcptgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    srcptgrid->verticalHeader()->hide();
    srcptgrid->horizontalHeader()->setStretchLastSection(true);
    addBelowPlants(srcptgrid, 2);
    resize(480, 480);
}

void PlantSourcePicker::FormActivate()
{
    if (!ensurePlantAttached(runbase)) {
        prompter().message("Could not attach Plant Database");
        return;
    }
    if (!plantsgrid->openOnRunPlant(runbase)) {
        return;
    }
    plantsgrid->grid->setFocus();
    if (runbase.Plant().rowCount() == 0) {
        prompter().message("No records in Plant Database");
    }
    // Called outright, so that the picked plant and its sources match the grid even if opening the
    // list moved nothing. With no plants, the picked id becomes empty.
    followPlant();
}

void PlantSourcePicker::plantsgridCellClick()
{
    srcptgrid->setFocus();
}

void PlantSourcePicker::plantChanged()
{
    refreshSources();
}

void PlantSourcePicker::refreshSources()
{
    QString error;
    if (!openPlantSources(*fdqEmiss, runbase, pickedPlantId, error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
}

void PlantSourcePicker::SelectClick()
{
    pickedSources.clear();
    QModelIndexList rows = srcptgrid->selectionModel()->selectedRows(0);
    if (rows.isEmpty()) {
        prompter().message("You have not selected any sources!");
        return;
    }
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) {
        // Field 0 is SRCID only because openPlantSources names it first in its select; a change of
        // order there would change what is handed over.
        pickedSources << fdqEmiss->record(row.row()).value(0).toString();
    }
    origin = pickedPlantId;
    accept();
}

void PlantSourcePicker::CancelClick()
{
    reject();
}
