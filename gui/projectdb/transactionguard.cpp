/*
 * Brackets writes in a numbered SQL savepoint; active holds from a successful SAVEPOINT to a
 * successful RELEASE and decides whether the destructor rolls back.
 */
#include "transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

int nextSavepoint = 0;

} // namespace

TransactionGuard::TransactionGuard(const QSqlDatabase& database)
    : database(database)
    , name(QString("guard%1").arg(++nextSavepoint))
{
    active = run("SAVEPOINT " + name);
}

TransactionGuard::~TransactionGuard()
{
    if (active) {
        // ROLLBACK TO undoes the writes but keeps the savepoint open, so the RELEASE must follow.
        run("ROLLBACK TO " + name);
        run("RELEASE " + name);
    }
}

bool TransactionGuard::commit()
{
    if (!active) {
        return false;
    }
    if (!run("RELEASE " + name)) {
        return false;
    }
    active = false;
    return true;
}

bool TransactionGuard::run(const QString& statement)
{
    QSqlQuery query(database);
    if (query.exec(statement)) {
        return true;
    }
    errorText = query.lastError().text();
    return false;
}
