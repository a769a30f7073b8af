#include "sourcecopy.h"

#include "projectdb/cobase.h"
#include "projectdb/transactionguard.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace {

// The source columns copied as they are, after RUNID, SRCID, SRCTP and SRCGRP.
QString bodyColumns()
{
    static const QString kColumns = QStringList{
        "XS",       "YS",        "ZS",        "HT",        "MEMISS",    "AEMISS",   "STDIA",
        "STTEMP",   "STVEL",     "SYINIT",    "SZINIT",    "XLEN",      "YLEN",     "ROTATION",
        "PITVOL",   "QFLAG",     "URBAN",     "DEPFLAG",   "LINEID",    "NO2RATIO", "RADIUS",
        "NVERTS",   "FINEFRACT", "FINEDIAM",  "OLMGRP",    "PSDGRP",    "BLPGRP",   "BLAVGLWID",
        "BLAVGFPRM", "BLAVGBLEN", "BLAVGBHGT", "BLAVGBWID", "BLAVGBSEP"}.join(',');
    return kColumns;
}

QString numberedColumns(const QString& pattern, int count)
{
    QStringList columns;
    for (int i = 1; i <= count; ++i) {
        columns << pattern.arg(i);
    }
    return columns.join(',');
}

struct ChildTable
{
    const char* name;
    QString columns;
};

const std::vector<ChildTable>& childTables()
{
    static const std::vector<ChildTable> kTables = {
        {"srchour", numberedColumns("QFACT%1", 144) + ',' + numberedColumns("QT%1", 7)},
        {"srcdeps", "PDIAM,PMASSF,PDENS,PSCAVL,PSCAVI"},
        {"srcverts", numberedColumns("X%1,Y%1", 20)}};
    return kTables;
}

QString errorOf(const QSqlQuery& query)
{
    return TRunbase::driverText(query.lastError());
}

} // namespace

QString copySource(const QSqlDatabase& database, const QString& targetRunId,
                   const QString& sourceRunId, const QString& newId, const QString& oldId,
                   const QString& group, SourceCopyMode mode)
{
    QSqlQuery query(database);
    query.prepare("SELECT RUNSRCID FROM source WHERE RUNID = ? AND SRCID = ?");
    query.addBindValue(sourceRunId);
    query.addBindValue(oldId);
    if (!query.exec()) {
        return errorOf(query);
    }
    if (!query.next()) {
        return {};
    }
    const qlonglong oldKey = query.value(0).toLongLong();
    query.finish();

    TransactionGuard guard(database);
    if (!guard.isActive()) {
        return guard.error();
    }
    const QString groupColumn = mode == SourceCopyMode::Copy ? ":grp" : "SRCGRP";
    query.prepare("INSERT INTO source (RUNID,SRCID,SRCTP,SRCGRP," + bodyColumns()
                  + ",DateCreated,LastModified) SELECT :target,:newid,SRCTP," + groupColumn + ','
                  + bodyColumns() + ",DATE(),NULL FROM source WHERE RUNSRCID = :old");
    query.bindValue(":target", targetRunId);
    query.bindValue(":newid", newId);
    if (mode == SourceCopyMode::Copy) {
        query.bindValue(":grp", group);
    }
    query.bindValue(":old", oldKey);
    if (!query.exec()) {
        return errorOf(query);
    }
    // The new row's own key: the id may exist twice in the target, the key never does.
    const QVariant newKey = query.lastInsertId();
    for (const ChildTable& table : childTables()) {
        query.prepare(QString("INSERT INTO %1 (RUNSRCID,%2) SELECT ?,%2 FROM %1 WHERE RUNSRCID = ?")
                          .arg(table.name, table.columns));
        query.addBindValue(newKey);
        query.addBindValue(oldKey);
        if (!query.exec()) {
            return errorOf(query);
        }
    }
    return guard.commit() ? QString() : guard.error();
}
