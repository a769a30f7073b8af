/*
 * Fills and edits a source list belonging to an owner row, and moves sources and emissions between
 * it, a base run and the attached plant base. SourceList supplies the table and column names, so
 * the same statements serve different lists: onList pastes in the names and the values are bound.
 * The importing functions change the list, while saveEmissionsToPlant writes the other way.
 * Functions that take several writes run them through inTransaction, where returning false reports
 * the failure.
 */
#include "sourcelist.h"

#include "boundquery.h"
#include "common/deletequestion.h"
#include "common/numbertext.h"
#include "transactionguard.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// A stored chemical name matched as a whole: "LEAD" never updates "LEAD COMPOUNDS".
const QString kSameChemical = "TRIM(chemName) = ? COLLATE NOCASE";

// The list's table and columns put into a statement in place of {table}, {owner},
// {source}, {type}, {emission} and {id}.
QString onList(const SourceList& list, const char* sql)
{
    // SQL parameters can stand for values but not for table or column names, so these are pasted
    // in and must be fixed names, not user input.
    return QString::fromLatin1(sql)
        .replace("{table}", QLatin1String(list.table))
        .replace("{owner}", QLatin1String(list.owner))
        .replace("{source}", QLatin1String(list.source))
        .replace("{type}", QLatin1String(list.type))
        .replace("{emission}", QLatin1String(list.emission))
        .replace("{id}", QLatin1String(list.id));
}

// The emission stays a QVariant so that an empty one is carried to the plant base as NULL and not
// as 0.
struct ListRow
{
    QString sourceId;
    QString type;
    QVariant emission;
};

bool listRows(QSqlDatabase db, const SourceList& list, qint64 ownerId, std::vector<ListRow>& rows, QString& error)
{
    QSqlQuery query(db);
    const QString sql = onList(list, "SELECT {source}, {type}, {emission} FROM {table} WHERE {owner} = ? ORDER BY {id}");
    if (!runBound(query, sql, {ownerId}, error)) {
        return false;
    }
    while (query.next()) {
        rows.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2)});
    }
    return true;
}

// Ids are trimmed here, so a lookup in the set has to trim as well.
bool plantPointIds(QSqlDatabase db, const QString& plantId, QSet<QString>& ids, QString& error)
{
    QSqlQuery query(db);
    if (!runBound(query, "SELECT srcid FROM plant.emisspt WHERE plant_id = ?", {plantId}, error)) {
        return false;
    }
    while (query.next()) {
        ids.insert(query.value(0).toString().trimmed());
    }
    return true;
}

// Updates the stored emission of the chemical from the source, or adds it when there is none.
bool storeEmission(QSqlDatabase db, const QString& plantId, const ListRow& row, const QString& chemical,
                   QString& error)
{
    QSqlQuery updated(db);
    // SQLite counts matched rows even when the value stays the same, so saving an unchanged
    // emission does not lead to a second row through the insert below.
    if (!runBound(updated, "UPDATE plant.emiss SET chemEmiss = ? WHERE PLANTID = ? AND srcid = ? AND " + kSameChemical,
             {row.emission, plantId, row.sourceId, chemical}, error)) {
        return false;
    }
    return updated.numRowsAffected() > 0
        || executeBound(db,
                   "INSERT INTO plant.emiss (PLANTID, srcid, chemName, chemCAS, chemEmiss, valid_date) "
                   "VALUES (?, ?, ?, '', ?, DATE())",
                   {plantId, row.sourceId, chemical, row.emission}, error);
}

} // namespace

bool baseSourceChoices(QSqlDatabase db, const QString& baseRunId, QStringList& choices, QString& error)
{
    QSqlQuery query(db);
    if (!runBound(query, "SELECT SRCID, SRCTP FROM source WHERE RUNID = ? ORDER BY SRCID", {baseRunId}, error)) {
        return false;
    }
    while (query.next()) {
        // The id is padded to 12 characters and " : " takes three, so the type begins at position
        // 15, where sourceOfChoice cuts. Both must change together.
        choices << Format("%-12s", {query.value(0).toString()}) + " : " + query.value(1).toString();
    }
    return true;
}

SourceChoice sourceOfChoice(const QString& line)
{
    // "STACK1       : POINT" gives STACK1 and POINT. This holds for ids of up to 12 characters.
    return {line.left(12).trimmed(), line.mid(15).trimmed()};
}

// Blank text is accepted and means no emission. On false the caller's value is left untouched.
bool emissionOfText(const QString& text, QVariant& emission)
{
    if (text.trimmed().isEmpty()) {
        emission = QVariant();
        return true;
    }
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value)) {
        return false;
    }
    emission = value;
    return true;
}

// Adds the base run's sources that the list lacks, comparing ids without regard to case or outer
// blanks. With five sources of which two are listed, kept becomes 2 and added 3. Listed rows keep
// their emissions.
bool appendBaseRunSources(QSqlDatabase db, const SourceList& list, qint64 ownerId, const QString& baseRunId,
                          int& added, int& kept, QString& error)
{
    added = kept = 0;
    QSqlQuery query(db);
    const QString listed =
        onList(list, "UPPER(TRIM(SRCID)) IN (SELECT UPPER(TRIM({source})) FROM {table} WHERE {owner} = ?)");
    // Counted before the insert, after which the added sources would count as listed too.
    if (!runBound(query, "SELECT COUNT(*) FROM source WHERE RUNID = ? AND " + listed, {baseRunId, ownerId}, error)
        || !query.next()) {
        return false;
    }
    kept = query.value(0).toInt();
    const QString sql = onList(list, "INSERT INTO {table} ({owner}, {source}, {type}, {emission}) "
                                     "SELECT ?, SRCID, SRCTP, MEMISS FROM source WHERE RUNID = ? AND NOT ")
        + listed + " ORDER BY SRCID";
    // The owner is bound twice: first as the value stored in the new rows, last for the subquery
    // in listed. The order must follow the question marks.
    if (!runBound(query, sql, {ownerId, baseRunId, ownerId}, error)) {
        return false;
    }
    // The driver reports -1 when it cannot tell the number of rows.
    added = std::max(0, query.numRowsAffected());
    return true;
}

// Nothing needs explaining when no source was held back, so the note is then empty, also for a
// base run without sources.
QString baseRunImportNote(const QString& baseRunId, int added, int kept)
{
    if (kept == 0) {
        return {};
    }
    const QString run = "base run " + baseRunId.trimmed();
    if (added == 0) {
        return "From Base Run added nothing: the list holds every source of " + run + " already.";
    }
    return "From Base Run added " + countedText(added, "source") + " of " + run
        + " that the list did not hold; it holds the other " + QString::number(kept) + " already.";
}

// The list is not searched for the source first; a caller that wants it there once has to check. A
// null emission is stored as NULL.
bool insertListSource(QSqlDatabase db, const SourceList& list, qint64 ownerId, const QString& sourceId,
                      const QString& type, const QVariant& emission, QString& error)
{
    return executeBound(db,
                   onList(list, "INSERT INTO {table} ({owner}, {source}, {type}, {emission}) VALUES (?, ?, ?, ?)"),
                   {ownerId, sourceId, type, emission}, error);
}

bool deleteListRows(QSqlDatabase db, const SourceList& list, qint64 ownerId, const std::vector<qint64>& rowIds,
                    QString& error)
{
    return inTransaction(db, error, [&] {
        for (const qint64 id : rowIds) {
            // The owner is part of the condition, so an id from another owner's list deletes
            // nothing. An id that matches no row is not an error.
            const QString sql = onList(list, "DELETE FROM {table} WHERE {owner} = ? AND {id} = ?");
            if (!executeBound(db, sql, {ownerId, id}, error)) {
                return false;
            }
        }
        return true;
    });
}

// Replaces the owner's whole list, so emissions typed there are lost. The join takes just the
// points that have an emission row for the chemical; if there are none, the list ends up empty.
bool importPlantStacks(QSqlDatabase db, const SourceList& list, qint64 ownerId, const QString& plantId,
                       const QString& chemical, QString& error)
{
    return inTransaction(db, error, [&] {
        return executeBound(db, onList(list, "DELETE FROM main.{table} WHERE {owner} = ?"), {ownerId}, error)
            && executeBound(db,
                       onList(list, "INSERT INTO main.{table} ({owner}, {source}, {type}, {emission}) "
                                    "SELECT ?, p.srcid, p.srctp, e.chemEmiss FROM plant.emisspt p JOIN plant.emiss e "
                                    "ON p.plant_id = e.PLANTID AND p.srcid = e.srcid "
                                    "WHERE p.plant_id = ? AND e.chemName = ?"),
                       {ownerId, plantId, chemical}, error);
    });
}

bool importPlantEmissions(QSqlDatabase db, const SourceList& list, qint64 ownerId, const QString& plantId,
                          const QString& chemical, QString& error)
{
    QSqlQuery count(db);
    if (!runBound(count, "SELECT COUNT(chemEmiss) FROM plant.emiss WHERE PLANTID = ? AND " + kSameChemical,
             {plantId, chemical.trimmed()}, error)) {
        error = "Error in SQL Operation " + error;
        return false;
    }
    // Without a stored value the update below would set the owner's emissions to NULL, so the list
    // is left as it is and the call succeeds.
    if (!count.next() || count.value(0).toInt() == 0) {
        return true;
    }
    // Sources the plant has no value for become NULL: with 4.2 stored for A alone, A gets 4.2 and
    // B is emptied. The source column is written with its table name so that it means the list's
    // row even if plant.emiss has a column of that name.
    return executeBound(db,
                   onList(list, "UPDATE main.{table} SET {emission} = (SELECT chemEmiss FROM plant.emiss "
                                "WHERE PLANTID = ? AND ")
                       + kSameChemical + onList(list, " AND srcid = main.{table}.{source}) WHERE {owner} = ?"),
                   {plantId, chemical.trimmed(), ownerId}, error);
}

bool plantHasEmissionPoints(QSqlDatabase db, const QString& plantId, bool& hasPoints, QString& error)
{
    QSqlQuery query(db);
    if (!runBound(query, "SELECT COUNT(*) FROM plant.emisspt WHERE plant_id = ?", {plantId}, error)) {
        return false;
    }
    hasPoints = query.next() && query.value(0).toInt() > 0;
    return true;
}

// Rows and known points are read before the transaction begins, so a failed read leaves the plant
// base untouched. Plant emissions of sources not in the list are kept.
bool saveEmissionsToPlant(QSqlDatabase db, const SourceList& list, qint64 ownerId, const QString& plantId,
                          const QString& chemical, QString& error)
{
    std::vector<ListRow> rows;
    QSet<QString> points;
    if (!listRows(db, list, ownerId, rows, error) || !plantPointIds(db, plantId, points, error)) {
        return false;
    }
    // A plant without emission points keeps none: only its emissions are stored.
    const bool hasPoints = !points.isEmpty();
    return inTransaction(db, error, [&] {
        for (const ListRow& row : rows) {
            const QString id = row.sourceId.trimmed();
            if (hasPoints && !points.contains(id)) {
                if (!executeBound(db, "INSERT INTO plant.emisspt (plant_id, srcid, srctp) VALUES (?, ?, ?)",
                             {plantId, row.sourceId, row.type}, error)) {
                    return false;
                }
                // Remembered so that a source listed twice does not add its point twice.
                points.insert(id);
            }
            // Runs for rows with an empty emission as well, which overwrites a stored value with
            // NULL.
            if (!storeEmission(db, plantId, row, chemical.trimmed(), error)) {
                return false;
            }
        }
        return true;
    });
}
