// The plant base manager's deletions: ticked entries with the rows that depend on them, or
// every row of the listed element for the plant. Each command lands whole or not at all.

#include "plantbasemanager_core.h"

#include "plantlist.h"

#include "common/deletequestion.h"
#include "projectdb/textfields.h"
#include "projectdb/boundquery.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// One kind of element that can be deleted: its messages, the words its questions use and the
// statements "Delete All" runs. How ticked entries go is coded in deleteEntry instead, so a new
// kind needs a row in kBranches and a case there; without the case its entries would reach the
// statement on plant.grids.
struct DeleteBranch
{
    const QString& element;
    const char* selectedError;
    const char* selectedDone;
    const char* allDone;
    const char* allWhat; // the question's data kind
    // Tables emptied for the whole plant by "Delete All", dependent rows first: the last one
    // holds the entries themselves.
    std::vector<const char*> allStatements;
    const char* entryName; // one entry, as the questions name it
};

// The rows are filled by position, so their values must keep the order of DeleteBranch's members.
// Background has no row, so branchOf returns null for it and both deletions end with an empty
// outcome.
const DeleteBranch kBranches[] = {
    {kElementEmissionPoints, "Error deleting the records ",
     "Selected records and dependent records have been deleted from the Plant Base",
     "All emission records have been removed", "emission",
     {"delete from plant.emiss where plantID = ?", "delete from plant.emisspt where plant_id = ?"},
     "emission point"},
    {kElementSources, "Error deleting the source records :",
     "Selected source records and dependent records have been deleted from the Plant Base",
     "All source records have been removed", "source",
     {"delete from plant.srchour where plant_id = ?", "delete from plant.srcdeps where plant_id = ?",
      "delete from plant.srcverts where plant_id = ?", "delete from plant.source where plant_id = ?"},
     "source"},
    {kElementBuildings, "Error deleting the Building data :",
     "Selected records and dependent records have been deleted from the Plant Base",
     "All building records have been removed", "building",
     {"delete from plant.corner where plant_id = ?", "delete from plant.tier where plant_id = ?",
      "delete from plant.build where plant_id = ?"},
     "building"},
    {kElementGrids, "Error Deleting the grid records :", "Selected grid records have been deleted from the Plant Base",
     "All grid records have been removed", "grid", {"delete from plant.grids where plant_id = ?"}, "receptor grid"},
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

// Runs the statements of one command on one connection and keeps the failure's text and the number
// of entries deleted. Callers stop at the first failure, so error still belongs to the statement
// that failed.
class Deletion
{
public:
    explicit Deletion(const QSqlDatabase& db) : db(db) {}

    bool run(const QString& sql, std::initializer_list<QVariant> values)
    {
        // One query member serves every statement, so a new one ends the result of the one before;
        // rows still needed must be copied out first, as column does.
        query = QSqlQuery(db);
        return runBound(query, sql, values, error);
    }

    // Runs a statement that deletes entries, counting the rows it deleted.
    bool remove(const QString& sql, std::initializer_list<QVariant> values)
    {
        if (!run(sql, values)) {
            return false;
        }
        // numRowsAffected() is -1 when the driver cannot tell, which must not lower the count.
        // Dependent rows go through run and are not counted: a source with 3 rows in srcverts adds
        // 1.
        removed += std::max(0, query.numRowsAffected());
        return true;
    }

    // Reads the first field of every row into a list. An empty list can mean no rows or a failure,
    // so callers must look at error.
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
    int removed = 0;

private:
    QSqlDatabase db;
    QSqlQuery query;
};

// Follows the keys down: the name gives the building's brec, brec its tiers' trec, and trec their
// corners. Each key has to be read before the row that holds it goes, so the deletions then run
// from the corners up to the building.
bool deleteBuilding(Deletion& deletion, const QString& plantId, const QString& name)
{
    // Names are matched padded with blanks to 8 characters: "TANK" is looked up as "TANK" and four
    // blanks. A longer name stays whole, as leftJustified does not cut by default.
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
        && deletion.remove("delete from plant.build where plant_id = ? and name = ?", {plantId, padded});
}

// The last statement serves grids without testing the element, which holds only because
// DeletePlantEntries has checked it through branchOf. In each case only the entry's own row goes
// through remove, after its dependents.
bool deleteEntry(Deletion& deletion, const QString& element, const QString& plantId, const QString& entry)
{
    if (element == kElementEmissionPoints) {
        // plant.emiss spells its key plantID, unlike the plant_id of the other tables here.
        return deletion.run("delete from plant.emiss where plantID = ? and srcid = ?", {plantId, entry})
            && deletion.remove("delete from plant.emisspt where plant_id = ? and srcid = ?", {plantId, entry});
    }
    if (element == kElementSources) {
        // The entry's id as the list shows it, upper-cased: the ids of the source editor.
        const QString id = FieldAsText(entry, 1, 1);
        for (const char* table : {"srchour", "srcdeps", "srcverts"}) {
            // A table name cannot be a bound value, so it is put into the text from the fixed
            // list; plant and id stay bound.
            const QString sql = QString("delete from plant.%1 where plant_id = ? and srcid = ?").arg(table);
            if (!deletion.run(sql, {plantId, id})) {
                return false;
            }
        }
        return deletion.remove("delete from plant.source where plant_id = ? and srcid = ?", {plantId, id});
    }
    if (element == kElementBuildings) {
        return deleteBuilding(deletion, plantId, entry);
    }
    return deletion.remove("delete from plant.grids where plant_id = ? and grid_id = ?", {plantId, entry});
}

// An entry as the questions name it: a source by its id, without its type.
QString entryText(const QString& element, const QString& entry)
{
    return element == kElementSources ? FieldAsText(entry, 1, 1) : entry.trimmed();
}

QString plantText(const QString& plantId)
{
    return "plant " + plantId.trimmed();
}

// isDone is true here, as the command ran without error and only found nothing. Plant P1 and
// source S1 give "Nothing was deleted: plant P1 holds no source named S1 in the Plant Database."
DeleteOutcome nothingDeleted(const DeleteBranch& branch, const QString& plantId, const QString& what)
{
    return {true, "Nothing was deleted: " + plantText(plantId) + " holds no " + branch.entryName + " " + what
                      + " in the Plant Database."};
}

} // namespace

QString DeleteSelectedQuestion(const QString& element, const QString& plantId, const QStringList& ticked)
{
    const DeleteBranch* branch = branchOf(element);
    if (!branch || ticked.isEmpty()) {
        return {};
    }
    QStringList names;
    for (const QString& entry : ticked) {
        names << entryText(element, entry);
    }
    return deleteQuestion(
        namedList(branch->entryName, names) + " of " + plantText(plantId) + " from the Plant Database",
        "the records that depend on them");
}

DeleteOutcome DeletePlantEntries(const QSqlDatabase& db, const QString& element,
                                 const QString& plantId, const QStringList& ticked)
{
    const DeleteBranch* branch = branchOf(element);
    if (!branch || ticked.isEmpty()) {
        return {};
    }
    TransactionGuard transaction(db);
    // Declared after the guard, so its query is destroyed before the guard is, on every way out.
    Deletion deletion(db);
    QStringList names;
    for (const QString& entry : ticked) {
        names << entryText(element, entry);
        if (!deleteEntry(deletion, element, plantId, entry)) {
            // Leaving before commit() keeps the deletions of earlier entries from landing.
            return {false, branch->selectedError + deletion.error};
        }
    }
    if (!transaction.commit()) {
        return {false, branch->selectedError + transaction.error()};
    }
    // Only a count of zero over all ticked entries is told as nothing deleted: with three ticked
    // and one found, the completion message is given.
    if (deletion.removed == 0) {
        return nothingDeleted(*branch, plantId, "named " + names.join(", "));
    }
    return {true, branch->selectedDone};
}

QString DeleteAllQuestion(const QString& element, const QString& plantId)
{
    const DeleteBranch* branch = branchOf(element);
    if (!branch) {
        return {};
    }
    // Both texts go into one arg call, so a plant id that contains %1 or %2 is not filled in
    // again.
    return QString("This will delete all %1 data of %2 from the Plant Database. \nDo you wish to continue? "
                   "Yes deletes them; No deletes nothing.")
        .arg(branch->allWhat, plantText(plantId));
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
        // The pointers are compared, not the texts; that works because statement is copied from
        // the same list. Grids have a single statement, which is the last one and so is counted.
        const bool isEntries = statement == branch->allStatements.back();
        if (!(isEntries ? deletion.remove(statement, {plantId}) : deletion.run(statement, {plantId}))) {
            return {false, "Error deleting the records :" + deletion.error};
        }
    }
    if (!transaction.commit()) {
        return {false, "Error deleting the records :" + transaction.error()};
    }
    if (deletion.removed == 0) {
        return nothingDeleted(*branch, plantId, "at all");
    }
    return {true, branch->allDone};
}
