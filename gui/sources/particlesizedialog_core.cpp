#include "particlesizedialog_core.h"

#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

const QString kParticleColumns = "RUNSRCID, PDIAM, PMASSF, PDENS, PSCAVL, PSCAVI, SRCDEPSID";
constexpr int kParticleColumnCount = 7;

} // namespace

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

QString partialParticleClasses(const QList<QVariantList>& classes)
{
    for (int row = 0; row < classes.size(); ++row) {
        const auto empty = std::count_if(classes[row].begin(), classes[row].end(),
                                         [](const QVariant& value) { return value.isNull(); });
        if (empty > 0 && empty < classes[row].size()) {
            return QString("Size class %1 needs its diameter, mass fraction and density: an empty "
                           "value would reach the input file as 0.")
                .arg(row + 1);
        }
    }
    return {};
}

std::optional<ParticleRows> readParticleRows(const QSqlDatabase& database, int runSrcId,
                                             QString& error)
{
    QSqlQuery query(database);
    query.prepare("SELECT " + kParticleColumns + " FROM srcdeps WHERE RUNSRCID = ? ORDER BY rowid");
    query.addBindValue(runSrcId);
    if (!query.exec()) {
        error = RunBase::driverText(query.lastError());
        return std::nullopt;
    }
    ParticleRows rows;
    while (query.next()) {
        QVariantList row;
        for (int column = 0; column < kParticleColumnCount; ++column) {
            row << query.value(column);
        }
        rows << row;
    }
    return rows;
}

QString restoreParticleRows(const QSqlDatabase& database, int runSrcId, const ParticleRows& rows)
{
    TransactionGuard guard(database);
    QSqlQuery query(database);
    query.prepare("DELETE FROM srcdeps WHERE RUNSRCID = ?");
    query.addBindValue(runSrcId);
    if (!query.exec()) {
        return RunBase::driverText(query.lastError());
    }
    query.prepare("INSERT INTO srcdeps (" + kParticleColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const QVariantList& row : rows) {
        for (const QVariant& value : row) {
            query.addBindValue(value);
        }
        if (!query.exec()) {
            return RunBase::driverText(query.lastError());
        }
    }
    return guard.commit() ? QString() : guard.error();
}
