#include "particlesizedialog_core.h"

#include "projectdb/runbase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

QString addParticleRow(const QSqlDatabase& database, int runSrcId)
{
    QSqlQuery query(database);
    query.prepare("INSERT INTO srcdeps (RUNSRCID) VALUES (?)");
    query.addBindValue(runSrcId);
    return query.exec() ? QString() : RunBase::driverText(query.lastError());
}

QString removeEmptyParticleRows(const QSqlDatabase& database, int runSrcId)
{
    QSqlQuery query(database);
    query.prepare("DELETE FROM srcdeps WHERE RUNSRCID = ? AND PDIAM IS NULL AND PMASSF IS NULL "
                  "AND PDENS IS NULL AND PSCAVL IS NULL AND PSCAVI IS NULL");
    query.addBindValue(runSrcId);
    return query.exec() ? QString() : RunBase::driverText(query.lastError());
}
