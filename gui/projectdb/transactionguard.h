#pragma once
// Writes that belong together: a savepoint opened by the constructor, released by commit(),
// rolled back by the destructor when not committed, so every early return undoes the work.
// Guards nest (each one has its own savepoint).

#include <QSqlDatabase>
#include <QString>

class TransactionGuard
{
public:
    explicit TransactionGuard(const QSqlDatabase& database);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // False when the savepoint could not be opened; error() says why.
    bool isActive() const { return active; }
    // Releases the savepoint; false (and rolled back by the destructor) when that fails.
    bool commit();
    QString error() const { return errorText; }

private:
    bool run(const QString& statement);

    QSqlDatabase database;
    QString name;
    QString errorText;
    bool active = false;
};

// Runs the writes of one command under a guard: all land or none. writes() returns false
// after setting error; a savepoint that cannot be opened or released sets it too.
template <typename Writes>
bool inTransaction(const QSqlDatabase& database, QString& error, Writes writes)
{
    TransactionGuard guard(database);
    if (!guard.isActive()) {
        error = guard.error();
        return false;
    }
    if (!writes()) {
        return false;
    }
    if (!guard.commit()) {
        error = guard.error();
        return false;
    }
    return true;
}
