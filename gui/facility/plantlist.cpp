/*
 * Finds and opens plants for the plant windows and reads one plant's buildings and sources. The
 * plant list is the model that RunBase hands out, while the count and the sources come from bound
 * queries on RunBase's connection. Those queries name the schema plant, so ensurePlantAttached
 * must have succeeded first.
 */
#include "plantlist.h"

#include "projectdb/runbase.h"
#include "projectdb/wholetablemodel.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVariant>

bool ensurePlantAttached(RunBase& runbase)
{
    return runbase.IsPlantAttached() || runbase.AttachPlant();
}

bool openPlantList(RunBase& runbase)
{
    QSqlTableModel& plants = runbase.Plant();
    if (!runbase.openView(plants)) {
        return false;
    }
    plants.setHeaderData(plants.fieldIndex("name"), Qt::Horizontal, "NAME");
    return true;
}

int plantRowOf(const QSqlTableModel& plants, const QString& id)
{
    for (int row = 0; row < plants.rowCount(); ++row) {
        if (plantIdAt(plants, row) == id) {
            return row;
        }
    }
    return -1;
}

QString plantIdAt(const QSqlTableModel& plants, int row)
{
    if (row < 0 || row >= plants.rowCount()) {
        return {};
    }
    return plants.record(row).value("ID").toString();
}

std::optional<int> plantBuildingCount(RunBase& runbase, const QString& plantId, QString& error)
{
    QSqlQuery query(runbase.database());
    query.prepare("select count(brec) as buildcount from plant.build where plant_id = ?");
    query.addBindValue(plantId);
    // count() returns a row even for a plant without buildings, so a missing row is a failure and
    // 0 is a real answer.
    if (!query.exec() || !query.next()) {
        error = RunBase::driverText(query.lastError());
        return std::nullopt;
    }
    return query.value(0).toInt();
}

bool openPlantSources(QSqlQueryModel& model, RunBase& runbase, const QString& plantId,
                      QString& error)
{
    QSqlQuery query(runbase.database());
    query.prepare("select SRCID, SRCTP, XS, YS from plant.source where plant_id = ?");
    query.addBindValue(plantId);
    if (!query.exec()) {
        error = RunBase::driverText(query.lastError());
        model.clear();
        return false;
    }
    model.setQuery(std::move(query));
    // QSqlQueryModel reads rows in blocks when the driver cannot report a result's size; until the
    // rest is fetched, rowCount() can fall short of the plant's sources.
    fetchEveryRow(model);
    return true;
}
