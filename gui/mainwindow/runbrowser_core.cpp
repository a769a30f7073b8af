/*
 * Runs a prepared query into a table model: listRunSources binds the run and passes its query to
 * fillModel, which executes it and reads it to the end.
 */
#include "runbrowser_core.h"

#include "projectdb/wholetablemodel.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

bool listRunSources(QSqlQueryModel& model, const QSqlDatabase& database, const QString& runId)
{
    QSqlQuery query(database);
    query.prepare("SELECT SRCID, SRCTP, SRCGRP, XS, YS FROM source WHERE RUNID = ? "
                  "ORDER BY RUNSRCID");
    query.addBindValue(runId);
    return fillModel(model, std::move(query));
}

bool fillModel(QSqlQueryModel& model, QSqlQuery&& query)
{
    if (!query.exec()) {
        model.clear();
        return false;
    }
    model.setQuery(std::move(query));
    // By itself QSqlQueryModel fetches large results in batches.
    fetchEveryRow(model);
    return !model.lastError().isValid();
}
