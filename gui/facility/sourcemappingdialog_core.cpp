/*
 * Holds the database work behind the mapping dialog. Ties live in plant.inv_map; SourceMapModel
 * shows one plant's ties and writes cell edits straight back, while free functions add, delete and
 * clear them. UpdatePlantEmissions then multiplies the inventory emissions by the tied fractions
 * and replaces the plant's rows in plant.emiss. The list readers and the functions that change
 * ties hand errors back to the caller, whereas setData and the two emission functions show their
 * messages themselves. The fraction rule is shared by new ties and edited cells through
 * sourceMapKey.
 */
#include "sourcemappingdialog_core.h"

#include "plantlist.h"
#include "projectdb/boundquery.h"
#include "projectdb/fieldrules.h"

#include "buildings/receptorfile.h"
#include "common/prompter.h"
#include "projectdb/runbase.h"
#include "projectdb/wholetablemodel.h"
#include "projectdb/transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <initializer_list>

namespace {

bool readColumn(const QSqlDatabase& db, const QString& sql, const QString& plantId, QStringList& values,
                QString& error)
{
    values.clear();
    // No plant means an empty list and success, without a query.
    if (plantId.isEmpty()) {
        return true;
    }
    QSqlQuery query(db);
    if (!runBound(query, sql, {plantId}, error)) {
        return false;
    }
    while (query.next()) {
        values << query.value(0).toString();
    }
    return true;
}

// Number of rows of a plant in a table named by the code.
std::optional<int> plantRows(const QSqlDatabase& db, const QString& table, const QString& plantId, QString& error)
{
    QSqlQuery query(db);
    // A bound parameter can't stand for a table name, so the name is joined into the SQL; callers
    // pass literals only.
    if (!runBound(query, "SELECT COUNT(*) FROM plant." + table + " WHERE plant_id = ?", {plantId}, error)
        || !query.next()) {
        return std::nullopt;
    }
    return query.value(0).toInt();
}

// Always returns false, so a caller can show the message and leave in one statement.
bool failWith(const QString& prefix, const QString& error)
{
    prompter().message(prefix + error, Prompter::Icon::Error);
    return false;
}

// Adds up emission times fraction for each source and chemical. Two release points tied to one
// source, emitting 10 at fraction 0.25 and 4 at 0.5, give 2.5 + 2 = 4.5 when their other grouping
// columns agree. The join matches on recmedid alone, so both plant conditions are needed to keep
// out ties and emissions of other plants. The plant id is bound three times: once for the output
// column and once for each condition.
const char* const kEmissionUpdate =
    "insert into plant.emiss (plantid, srcid, chemname, chemcas, chememiss, valid_date)"
    " select ? as plantID, a.srcid, a.species_id as chemName, a.cas as chemCAS, a.memiss as chemEmiss,"
    " Date() as valid_date from (select inv_emiss.scenario_id, inv_emiss.emtype, inv_emiss.species_id,"
    " inv_emiss.cas, inv_map.srcid, inv_emiss.recmedtp, sum(inv_emiss.emiss * inv_map.fraction) as memiss"
    " from plant.inv_emiss join plant.inv_map on inv_emiss.recmedid = inv_map.recmedid"
    " where inv_map.plant_id = ? and inv_emiss.scenario_id = 0 and inv_emiss.emtype = 'permit'"
    " and inv_emiss.plant_id = ? group by inv_map.srcid, inv_emiss.recmedtp, inv_emiss.species_id,"
    " inv_emiss.cas, inv_emiss.scenario_id, inv_emiss.emtype) a";

} // namespace

bool InventorySources(const QSqlDatabase& db, const QString& plantId, QStringList& sources, QString& error)
{
    return readColumn(db, "SELECT DISTINCT RECMEDID FROM plant.inv_emiss WHERE plant_id = ? order by RECMEDID",
                      plantId, sources, error);
}

bool PlantSourceIds(const QSqlDatabase& db, const QString& plantId, QStringList& sources, QString& error)
{
    return readColumn(db, "SELECT SRCID FROM plant.source WHERE plant_id = ? order by SRCID", plantId, sources,
                      error);
}

SourceMapModel::SourceMapModel(const QSqlDatabase& db, QObject* parent)
    : QSqlQueryModel(parent)
    , db(db)
{
}

bool SourceMapModel::refresh(const QString& plantId, QString& error)
{
    // The plant is remembered so that setData can reload the same rows after an edit.
    plant = plantId;
    QSqlQuery query(db);
    query.prepare("SELECT plant_id, SRCID, RECMEDID, FRACTION, rowid FROM plant.inv_map WHERE plant_id = ?"
                  " order by SRCID");
    query.addBindValue(plantId);
    if (!query.exec()) {
        error = RunBase::driverText(query.lastError());
        // Rows of the plant shown before must not stay on view after a failed read.
        clear();
        return false;
    }
    setQuery(std::move(query));
    // QSqlQueryModel loads long results in batches when the driver can't report their size.
    // Loading them all at once lets contains(), which goes by rowCount(), see every tie.
    fetchEveryRow(*this);
    return true;
}

// Both ids must match exactly, including upper and lower case; the same source with another
// release point is a different tie.
bool SourceMapModel::contains(const QString& srcId, const QString& releasePoint) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const QSqlRecord values = record(row);
        if (values.value("SRCID").toString() == srcId && values.value("RECMEDID").toString() == releasePoint) {
            return true;
        }
    }
    return false;
}

Qt::ItemFlags SourceMapModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QSqlQueryModel::flags(index);
    // The plant id in column 0 and the rowid in column 4 stay read-only, as they decide which row
    // an edit reaches.
    const bool isEditable = index.column() >= 1 && index.column() <= 3;
    return isEditable ? base | Qt::ItemIsEditable : base;
}

bool SourceMapModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    static const char* const kColumns[] = {"plant_id", "SRCID", "RECMEDID", "FRACTION"};
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    // This check has to come before the conversion below, which takes the fraction out of its
    // optional without testing it.
    if (const QString refusal = sourceMapCellRefusal(index.column(), value.toString()); !refusal.isEmpty()) {
        prompter().message(refusal);
        return false;
    }
    QString error;
    const QVariant stored =
        index.column() == 3 ? QVariant(*MappingFraction(value.toString(), error)) : QVariant(value.toString());
    QSqlQuery query(db);
    // A column name can't be bound, so it comes from the fixed list above. The flags test has
    // already limited the index to columns 1 to 3, which keeps the lookup inside the list.
    const QString sql = QString("UPDATE plant.inv_map SET %1 = ? WHERE rowid = ?").arg(kColumns[index.column()]);
    if (!runBound(query, sql, {stored, record(index.row()).value("rowid")}, error)) {
        prompter().message(error, Prompter::Icon::Error);
        return false;
    }
    // The model is a read-only copy of the query result, so the new value shows only after a
    // reload. Rows are sorted by SRCID, so an edited source id may move its row, and the index
    // passed in should not be used afterwards.
    refresh(plant, error);
    return true;
}

QString sourceMapKey(int column)
{
    switch (column) {
    case 1:
        return "inv_map.SRCID";
    case 2:
        return "inv_map.RECMEDID";
    case 3:
        return "inv_map.FRACTION";
    default:
        return {};
    }
}

std::optional<double> MappingFraction(const QString& text, QString& error)
{
    const std::optional<double> fraction = readNumber(text);
    if (!fraction) {
        error = "'" + text + "' is not a valid floating point value";
        return std::nullopt;
    }
    // The limits come from the same rule entry as the table's FRACTION column, so a change there
    // applies to both ways of entering a fraction.
    if (!rangeRefusal(fieldRule(sourceMapKey(3)), text, *fraction).isEmpty()) {
        error = "Not a valid fraction!";
        return std::nullopt;
    }
    return fraction;
}

QString sourceMapCellRefusal(int column, const QString& text)
{
    const QString key = sourceMapKey(column);
    if (key.isEmpty()) {
        return {};
    }
    // Every column of a tie holds a value.
    if (text.trimmed().isEmpty()) {
        // Two blanks typed as a source id give "'  ' is no id"; in the fraction column they are
        // reported as an invalid number.
        return "'" + text + "' is " + (column == 3 ? "not a valid floating point value" : "no id");
    }
    return ruledInput(key, text).error;
}

// Inserts without looking for an equal tie; btransClick asks contains() before it calls this.
bool AddSourceMapping(const QSqlDatabase& db, const QString& plantId, const QString& srcId,
                      const QString& releasePoint, double fraction, QString& error)
{
    QSqlQuery query(db);
    return runBound(query, "INSERT INTO plant.inv_map (plant_id, SRCID, RECMEDID, FRACTION) VALUES (?, ?, ?, ?)",
                    {plantId, srcId, releasePoint, fraction}, error);
}

bool DeleteSourceMappings(const QSqlDatabase& db, const std::vector<qint64>& rowIds, QString& error)
{
    // If the second of three deletes fails, the function returns before commit, so the first one
    // is not kept either.
    TransactionGuard transaction(db);
    for (const qint64 rowId : rowIds) {
        QSqlQuery query(db);
        if (!runBound(query, "DELETE FROM plant.inv_map WHERE rowid = ?", {rowId}, error)) {
            return false;
        }
    }
    if (!transaction.commit()) {
        error = transaction.error();
        return false;
    }
    return true;
}

bool ClearSourceMap(const QSqlDatabase& db, const QString& plantId, QString& error)
{
    // Without a plant there is nothing to clear, and that counts as success.
    if (plantId.isEmpty()) {
        return true;
    }
    QSqlQuery query(db);
    return runBound(query, "DELETE FROM plant.inv_map WHERE plant_id = ?", {plantId}, error);
}

// All checks come before the transaction, so a plant without inventory or ties keeps its present
// emissions.
bool UpdatePlantEmissions(const QSqlDatabase& db, const QString& plantId)
{
    QString error;
    const std::optional<int> inventory = plantRows(db, "inv_emiss", plantId, error);
    if (!inventory) {
        return failWith("", error);
    }
    if (*inventory == 0) {
        prompter().message("No inventory records available!");
        return false;
    }
    if (plantId.isEmpty()) {
        prompter().message("No plant has been selected!");
        return false;
    }
    const std::optional<int> mapped = plantRows(db, "inv_map", plantId, error);
    const std::optional<int> sources = plantRows(db, "source", plantId, error);
    const std::optional<int> emitting = plantRows(db, "emisspt", plantId, error);
    if (!mapped || !sources || !emitting) {
        return failWith("", error);
    }
    if (*mapped == 0) {
        prompter().message("You must first create a source map");
        return false;
    }
    // This is a notice only, and the update goes on. It compares row counts: 3 ties against 5
    // sources bring it up.
    if (*mapped < *sources) {
        prompter().message("Some EIS sources are not mapped to the plant sources!");
    }
    // The old emissions are deleted and the new ones inserted under one commit, so a failure in
    // between does not leave the plant without emissions.
    TransactionGuard transaction(db);
    QSqlQuery query(db);
    if (!runBound(query, "delete from plant.emiss where plantID = ?", {plantId}, error)) {
        return failWith("Error deleting the records :", error);
    }
    // The emisspt rows are rebuilt from the source table only when there are fewer of them than
    // sources, such as 4 against 5. With equal or higher counts they are left alone.
    if (*emitting < *sources) {
        if (!runBound(query, "delete from plant.emisspt where plant_id = ?", {plantId}, error)) {
            return failWith("Error deleting the records :", error);
        }
        if (!runBound(query,
                      "insert into plant.emisspt select ? as plant_id, SRCID, SRCTP from plant.source"
                      " where plant_id = ?",
                      {plantId, plantId}, error)) {
            return failWith("Error inserting the records :", error);
        }
    }
    if (!runBound(query, kEmissionUpdate, {plantId, plantId, plantId}, error)) {
        return failWith("Error in updating Plant Database ", error);
    }
    if (!transaction.commit()) {
        return failWith("Error in updating Plant Database ", transaction.error());
    }
    prompter().message("Plant emissions have been updated.");
    return true;
}

bool ClearPlantEmissions(const QSqlDatabase& db, const QString& plantId)
{
    // The question comes before any database access, and declining it returns false with nothing
    // changed. Only this plant's rows in plant.emiss are deleted; the ties and the inventory
    // remain, so UpdatePlantEmissions can work the emissions out again.
    if (!prompter().confirmDestructive("This will delete all emission data from the Plant Database. \n"
                            "Do you wish to continue?")) {
        return false;
    }
    QSqlQuery query(db);
    QString error;
    if (!runBound(query, "delete from plant.emiss where plantID = ?", {plantId}, error)) {
        return failWith("Error deleting the records :", error);
    }
    prompter().message("All emission records have been removed");
    return true;
}
