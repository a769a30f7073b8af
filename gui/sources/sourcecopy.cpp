#include "sourcecopy.h"

#include "sourcepage_core.h"

#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <QVector>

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
    return RunBase::driverText(query.lastError());
}

const ChildTable& childTable(const char* name)
{
    for (const ChildTable& table : childTables()) {
        if (QString(table.name) == name) {
            return table;
        }
    }
    return childTables().front();
}


// The plant's rows of one source id, children first.
QString deletePlantSource(QSqlQuery& query, const QString& plantId, const QString& srcId)
{
    for (const char* table : {"srcdeps", "srcverts", "srchour", "source"}) {
        const QString error =
            runBound(query, QString("delete from plant.%1 where srcid = ? and plant_id = ?").arg(table),
                {srcId, plantId});
        if (!error.isEmpty()) {
            return "Error exporting source :" + error;
        }
    }
    return {};
}

// The plant's factor rows require a flag: a source without one gives an empty text.
QString flagOf(const QSqlRecord& source)
{
    const QString flag = source.value("QFLAG").toString();
    return flag.isNull() ? QString("") : flag;
}

// One source of the run into the plant, under a savepoint of its own.
QString exportSource(const QSqlDatabase& database, const QSqlRecord& source, const QString& plantId)
{
    TransactionGuard guard(database);
    if (!guard.isActive()) {
        return guard.error();
    }
    QSqlQuery query(database);
    const QVariant key = source.value("RUNSRCID");
    const QString srcId = source.value("SRCID").toString();
    QString error = deletePlantSource(query, plantId, srcId);
    if (error.isEmpty()) {
        error = runBound(query, "insert into plant.source (PLANT_ID,SRCID,SRCTP,SRCGRP," + bodyColumns()
                               + ") select ?,SRCID,SRCTP,SRCGRP," + bodyColumns()
                               + " from source where RUNSRCID = ?",
                    {plantId, key});
    }
    if (error.isEmpty() && source.value("NVERTS").toDouble() > 0) {
        const QString columns = childTable("srcverts").columns;
        error = runBound(query, "insert into plant.srcverts (PLANT_ID,SRCID," + columns + ") select ?,?,"
                               + columns + " from srcverts where RUNSRCID = ?",
                    {plantId, srcId, key});
    }
    if (error.isEmpty()) {
        const QString columns = childTable("srcdeps").columns;
        error = runBound(query, "insert into plant.srcdeps (PLANT_ID,SRCID," + columns + ") select ?,?,"
                               + columns + " from srcdeps where RUNSRCID = ?",
                    {plantId, srcId, key});
    }
    if (error.isEmpty()) {
        // The plant keeps the variation flag beside the factors, and requires one.
        const QString columns = childTable("srchour").columns;
        error = runBound(query, "insert into plant.srchour (PLANT_ID,SRCID,QFLAG," + columns
                               + ") select ?,?,?," + columns + " from srchour where RUNSRCID = ?",
                    {plantId, srcId, flagOf(source), key});
    }
    if (error.isEmpty()) {
        error = runBound(query, "insert into plant.emisspt (plant_id,srcid,srctp) select ?,?,? where not "
                           "exists (select 1 from plant.emisspt where srcid = ? and plant_id = ?)",
                    {plantId, srcId, source.value("SRCTP"), srcId, plantId});
        if (!error.isEmpty()) {
            error = "Error in updating Plant Database " + error;
        }
    }
    if (error.isEmpty() && !guard.commit()) {
        error = guard.error();
    }
    return error;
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
    // What only a run's source holds (an imported input file's): building dimensions and
    // whether the source ignores terrain.
    const std::pair<const char*, QVariantList> kRunOnly[] = {
        {"INSERT INTO srcbuild (RUNSRCID,KEYWORD,BVALUES) SELECT ?,KEYWORD,BVALUES FROM srcbuild WHERE RUNSRCID = ?",
         {newKey, oldKey}},
        {"UPDATE source SET FLATSRC = (SELECT FLATSRC FROM source WHERE RUNSRCID = ?) WHERE RUNSRCID = ?",
         {oldKey, newKey}}};
    for (const auto& [statement, values] : kRunOnly) {
        query.prepare(statement);
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        if (!query.exec()) {
            return errorOf(query);
        }
    }
    return guard.commit() ? QString() : guard.error();
}

QString copyFromPlantBase(const QSqlDatabase& database, const QString& targetRunId,
                          const QString& plantId, const QString& newId, const QString& oldId,
                          PlantCopyMode mode)
{
    TransactionGuard guard(database);
    if (!guard.isActive()) {
        return guard.error();
    }
    QSqlQuery query(database);
    QString error;
    if (mode == PlantCopyMode::Update) {
        error = runBound(query, "SELECT RUNSRCID FROM source WHERE RUNID = ? AND SRCID = ?",
                    {targetRunId, newId});
        QVariantList oldKeys;
        while (error.isEmpty() && query.next()) {
            oldKeys << query.value(0);
        }
        for (const QVariant& key : oldKeys) {
            for (const char* table : {"srchour", "srcdeps", "srcverts", "srcbuild", "source"}) {
                if (error.isEmpty()) {
                    error = runBound(query, QString("DELETE FROM %1 WHERE RUNSRCID = ?").arg(table), {key});
                }
            }
        }
    }
    if (error.isEmpty()) {
        error = runBound(query, "insert into main.source (RUNID,SRCID,SRCTP,SRCGRP," + bodyColumns()
                               + ",DateCreated,LastModified) select ?,?,SRCTP,SRCGRP," + bodyColumns()
                               + ",DATE(),NULL from plant.source where plant_id = ? and SRCID = ?",
                    {targetRunId, newId, plantId, oldId});
    }
    if (!error.isEmpty()) {
        return error;
    }
    if (query.numRowsAffected() < 1) {
        return guard.commit() ? QString() : guard.error();
    }
    const QVariant newKey = query.lastInsertId();
    for (const char* table : {"srcdeps", "srcverts", "srchour"}) {
        const QString columns = childTable(table).columns;
        error = runBound(query, QString("insert into main.%1 (RUNSRCID,%2) select ?,%2 from plant.%1 "
                                   "where plant_id = ? and srcid = ?")
                               .arg(table, columns),
                    {newKey, plantId, oldId});
        if (!error.isEmpty()) {
            return error;
        }
    }
    return guard.commit() ? QString() : guard.error();
}

PlantExport exportToPlantBase(const QSqlDatabase& database, const QString& runId,
                              const QString& plantId)
{
    PlantExport outcome;
    QSqlQuery sources(database);
    outcome.error = runBound(sources, "SELECT RUNSRCID, SRCID, SRCTP, NVERTS, QFLAG FROM source "
                                 "WHERE RUNID = ? ORDER BY RUNSRCID",
                        {runId});
    QVector<QSqlRecord> rows;
    while (outcome.error.isEmpty() && sources.next()) {
        rows << sources.record();
    }
    // One transaction around the whole walk spares a disk sync per statement.
    TransactionGuard all(database);
    for (const QSqlRecord& row : rows) {
        if (!outcome.error.isEmpty()) {
            break;
        }
        outcome.error = exportSource(database, row, plantId);
        outcome.exported += outcome.error.isEmpty() ? 1 : 0;
    }
    if (!all.commit() && outcome.error.isEmpty()) {
        outcome.error = all.error();
    }
    return outcome;
}
