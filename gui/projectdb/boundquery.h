#pragma once
// A prepared statement run with its values bound in order: the one way a value reaches SQL.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QSqlQuery;

// False with the driver's text in error when the statement cannot be prepared or run.
bool runBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QString& error);
// The same for a statement whose rows are not read.
bool executeBound(const QSqlDatabase& database, const QString& sql, const QVariantList& values, QString& error);
