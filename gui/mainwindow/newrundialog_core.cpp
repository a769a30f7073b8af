/*
 * Works out the text a new run is named with and reads or extends the plant table, with no widgets
 * involved. Both plant functions attach the plant base on first need, so callers need not do it
 * beforehand.
 */
#include "newrundialog_core.h"

#include "projectdb/runbase.h"

#include <QSqlError>
#include <QSqlQuery>

QString dialogRunFileName(const QString& typed)
{
    // "test" becomes "test.inp", while "test.inp.old" stays as typed.
    return typed.contains(".inp") ? typed : typed + ".inp";
}

bool isRunNameTyped(const QString& typed)
{
    return !typed.isEmpty() && typed != kRunNamePrompt;
}

QStringList plantIds(RunBase& runbase)
{
    if (!runbase.IsPlantAttached() && !runbase.AttachPlant()) {
        return {};
    }
    QSqlQuery query(runbase.database());
    QStringList ids;
    if (query.exec("select distinct ID as plants from plant.plant")) {
        while (query.next()) {
            ids << query.value(0).toString();
        }
    }
    return ids;
}

QString addPlant(RunBase& runbase, const QString& plantId, const QStringList& listed)
{
    // An id already listed counts as success, before the database is touched.
    if (listed.contains(plantId, Qt::CaseInsensitive)) {
        return {};
    }
    if (!runbase.IsPlantAttached() && !runbase.AttachPlant()) {
        return runbase.lastError();
    }
    QSqlQuery query(runbase.database());
    query.prepare("insert into plant.plant (ID) values (?)");
    query.addBindValue(plantId);
    return query.exec() ? QString() : RunBase::driverText(query.lastError());
}
