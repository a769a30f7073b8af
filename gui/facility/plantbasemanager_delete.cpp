// The plant base manager's deletions: ticked entries with the rows that depend on them, or
// every row of the listed element for the plant. Each command lands whole or not at all.

#include "plantbasemanager_core.h"

#include "plantlist.h"

#include "projectdb/textfields.h"
#include "projectdb/boundquery.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <initializer_list>
#include <vector>

namespace {

struct DeleteBranch
{
    const QString& element;
    const char* selectedError;
    const char* selectedDone;
    const char* allDone;
    const char* allWhat; // the question's data kind
    // Tables emptied for the whole plant by "Delete All", dependent rows first.
    std::vector<const char*> allStatements;
};

const DeleteBranch kBranches[] = {
    {kElementEmissionPoints, "Error deleting the records ",
     "Selected records and dependent records have been deleted from the Plant Base",
     "All emission records have been removed", "emission",
     {"delete from plant.emiss where plantID = ?", "delete from plant.emisspt where plant_id = ?"}},
    {kElementSources, "Error deleting the source records :",
     "Selected source records and dependent records have been deleted from the Plant Base",
     "All source records have been removed", "source",
     {"delete from plant.srchour where plant_id = ?", "delete from plant.srcdeps where plant_id = ?",
      "delete from plant.srcverts where plant_id = ?", "delete from plant.source where plant_id = ?"}},
    {kElementBuildings, "Error deleting the Building data :",
     "Selected records and dependent records have been deleted from the Plant Base",
     "All building records have been removed", "building",
     {"delete from plant.corner where plant_id = ?", "delete from plant.tier where plant_id = ?",
      "delete from plant.build where plant_id = ?"}},
    {kElementGrids, "Error Deleting the grid records :", "Selected grid records have been deleted from the Plant Base",
     "All grid records have been removed", "grid", {"delete from plant.grids where plant_id = ?"}},
};

const DeleteBranch* branchOf(const QString& element)
{
    for (const DeleteBranch& branch : kBranches) {
        if (branch.element == element) {
            return &branch;
        }
    }
    return nullptr;
}

class Deletion
{
public:
    explicit Deletion(const QSqlDatabase& db) : db(db) {}

    bool run(const QString& sql, std::initializer_list<QVariant> values)
    {
        query = QSqlQuery(db);
        return runBound(query, sql, values, error);
    }

    QStringList column(const QString& sql, std::initializer_list<QVariant> values)
    {
        QStringList texts;
        if (run(sql, values)) {
            while (query.next()) {
                texts << query.value(0).toString();
            }
        }
        return texts;
    }

    QString error;

private:
    QSqlDatabase db;
    QSqlQuery query;
};

bool deleteBuilding(Deletion& deletion, const QString& plantId, const QString& name)
{
    const QString padded = name.leftJustified(8);
    const QStringList brecs =
        deletion.column("select brec from plant.build where plant_id = ? and name = ?", {plantId, padded});
    if (!deletion.error.isEmpty()) {
        return false;
    }
    const QString brec = brecs.value(0);
    const QStringList trecs =
        deletion.column("select trec from plant.tier where plant_id = ? and brec = ?", {plantId, brec});
    if (!deletion.error.isEmpty()) {
        return false;
    }
    for (const QString& trec : trecs) {
        if (!deletion.run("delete from plant.corner where plant_id = ? and trec = ?", {plantId, trec})) {
            return false;
        }
    }
    return deletion.run("delete from plant.tier where plant_id = ? and brec = ?", {plantId, brec})
        && deletion.run("delete from plant.build where plant_id = ? and name = ?", {plantId, padded});
}

bool deleteEntry(Deletion& deletion, const QString& element, const QString& plantId, const QString& entry)
{
    if (element == kElementEmissionPoints) {
        return deletion.run("delete from plant.emiss where plantID = ? and srcid = ?", {plantId, entry})
            && deletion.run("delete from plant.emisspt where plant_id = ? and srcid = ?", {plantId, entry});
    }
    if (element == kElementSources) {
        // The entry's id as the list shows it, upper-cased: the ids of the source editor.
        const QString id = FieldAsText(entry, 1, 1);
        for (const char* table : {"srchour", "srcdeps", "srcverts", "source"}) {
            const QString sql = QString("delete from plant.%1 where plant_id = ? and srcid = ?").arg(table);
            if (!deletion.run(sql, {plantId, id})) {
                return false;
            }
        }
        return true;
    }
    if (element == kElementBuildings) {
        return deleteBuilding(deletion, plantId, entry);
    }
    return deletion.run("delete from plant.grids where plant_id = ? and grid_id = ?", {plantId, entry});
}

} // namespace

DeleteOutcome DeletePlantEntries(const QSqlDatabase& db, const QString& element,
                                 const QString& plantId, const QStringList& ticked)
{
    const DeleteBranch* branch = branchOf(element);
    if (!branch || ticked.isEmpty()) {
        return {};
    }
    TransactionGuard transaction(db);
    Deletion deletion(db);
    for (const QString& entry : ticked) {
        if (!deleteEntry(deletion, element, plantId, entry)) {
            return {false, branch->selectedError + deletion.error};
        }
    }
    if (!transaction.commit()) {
        return {false, branch->selectedError + transaction.error()};
    }
    return {true, branch->selectedDone};
}

QString DeleteAllQuestion(const QString& element)
{
    const DeleteBranch* branch = branchOf(element);
    if (!branch) {
        return {};
    }
    return QString("This will delete all %1 data from the Plant Database. \nDo you wish to continue?")
        .arg(branch->allWhat);
}

DeleteOutcome DeleteAllPlantEntries(const QSqlDatabase& db, const QString& element,
                                    const QString& plantId)
{
    const DeleteBranch* branch = branchOf(element);
    if (!branch || plantId.isEmpty()) {
        return {};
    }
    TransactionGuard transaction(db);
    Deletion deletion(db);
    for (const char* statement : branch->allStatements) {
        if (!deletion.run(statement, {plantId})) {
            return {false, "Error deleting the records :" + deletion.error};
        }
    }
    if (!transaction.commit()) {
        return {false, "Error deleting the records :" + transaction.error()};
    }
    return {true, branch->allDone};
}
