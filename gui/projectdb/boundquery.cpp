/*
 * Prepares a statement, binds the values to its placeholders by position and runs it. With
 * runBound the caller keeps the query and can read its rows; executeBound uses a query that ends
 * with the call.
 */
#include "boundquery.h"

#include "runbase.h"

#include <QSqlError>
#include <QSqlQuery>

bool runBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QString& error)
{
    if (!query.prepare(sql)) {
        error = RunBase::driverText(query.lastError());
        return false;
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        error = RunBase::driverText(query.lastError());
        return false;
    }
    return true;
}

bool executeBound(const QSqlDatabase& database, const QString& sql, const QVariantList& values, QString& error)
{
    QSqlQuery query(database);
    return runBound(query, sql, values, error);
}
