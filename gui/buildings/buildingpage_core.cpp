/*
 * Moves a run's buildings between the tables build, tier and corner, the run's building files and
 * the attached plant database. Loading empties the tables and fills them from the definition file;
 * saving joins the rows back into nested buildings and writes that file. CreateBPIPInput then
 * reads the definition file, not the tables, and adds the chosen stacks, so edits must be saved
 * before it runs. The run's BUILDINGFL value tells which of the files the run uses and is posted
 * after the file has been written. Changes that span several tables run under one
 * TransactionGuard, and failures come back as text for the caller.
 */
#include "buildingpage_core.h"

#include "buildings/bpipinput.h"
#include "buildings/receptorfile.h"
#include "common/filechanges.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "projectdb/textfields.h"
#include "projectdb/boundquery.h"
#include "projectdb/pendingedits.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "projectdb/transactionguard.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

#include <algorithm>
#include <optional>

namespace {

// Limits SaveBuildingFile checks before it writes: tiers are counted per building, corners over
// all buildings together, lines over the whole file.
constexpr int kMaxTiers = 19;
constexpr int kMinCorners = 3;
constexpr int kMinLines = 11;
constexpr int kLinesKeptAsBackup = 10; // a file this short is overwritten without a backup

// Ends a transaction and hands the guard's message to the caller's error text, so that functions
// can finish with a single return.
bool commit(TransactionGuard& guard, QString& error)
{
    if (guard.commit()) {
        return true;
    }
    error = guard.error();
    return false;
}

// Runs a query that gives one number. A query that fails, gives no row or gives NULL counts as 0,
// so MAX over an empty table also yields 0, which nextNumber relies on.
int countOf(const QSqlDatabase& database, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(database);
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    return query.exec() && query.next() ? query.value(0).toInt() : 0;
}

// Stores the nested buildings as flat rows in one transaction; a failed insert returns before the
// commit. A tier row carries its building's brec, but a corner row carries only the trec, so tier
// keys must be unique over all buildings and not just within one.
bool insertBuildings(const QSqlDatabase& database, const QVector<Building>& buildings,
                     QString& error)
{
    TransactionGuard guard(database);
    for (const Building& building : buildings) {
        if (!executeBound(database, "INSERT INTO build (brec, name, elevation) VALUES (?, ?, ?)",
                          {building.brec, building.name, building.elevation}, error)) {
            return false;
        }
        for (const BuildingTier& tier : building.tiers) {
            if (!executeBound(database, "INSERT INTO tier (brec, trec, elevation) VALUES (?, ?, ?)",
                              {building.brec, tier.trec, tier.height}, error)) {
                return false;
            }
            for (const BuildingCorner& corner : tier.corners) {
                if (!executeBound(database, "INSERT INTO corner (trec, crec, x, y) VALUES (?, ?, ?, ?)",
                                  {tier.trec, corner.crec, corner.x, corner.y}, error)) {
                    return false;
                }
            }
        }
    }
    return commit(guard, error);
}

// The next number for a key column: above both the counter and the highest number stored.
int nextNumber(const QSqlDatabase& database, const QString& table, const QString& column,
               int counter)
{
    // The cast makes the comparison numeric: as text, "9" would rank above "10". With a counter of
    // 4 and a highest stored key of 7 the result is 8; with a counter of 9 it is 10.
    const int highest = countOf(database, "SELECT MAX(CAST(" + column + " AS INTEGER)) FROM " + table, {});
    return std::max(counter, highest) + 1;
}

// Adds a row that holds only its key and, if parentColumn is given, its parent's key; the other
// columns wait to be typed. Returns the new key, or an empty string when the insert fails. Table
// and column names go into the SQL as they are, so they must be fixed names from the code; only
// the keys are bound.
QString appendRow(const QSqlDatabase& database, const QString& table, const QString& keyColumn,
                  const QString& parentColumn, const QString& parent, int& counter)
{
    const int number = nextNumber(database, table, keyColumn, counter);
    const QString key = buildingKey(number);
    QString error;
    const bool inserted = parentColumn.isEmpty()
        ? executeBound(database, "INSERT INTO " + table + " (" + keyColumn + ") VALUES (?)", {key}, error)
        : executeBound(database, "INSERT INTO " + table + " (" + parentColumn + ", " + keyColumn + ") VALUES (?, ?)",
                       {parent, key}, error);
    if (!inserted) {
        return {};
    }
    // The counter moves on only after the insert worked, so a failed insert uses up no number.
    counter = number;
    return key;
}

// The buildings a building file holds; -1 when it does not read.
qsizetype readFileBuildingCount(const QString& path)
{
    QStringList lines;
    if (!readTextLines(path, lines)) {
        return -1;
    }
    // Only a file that reads as Complete gives a count, so 0 means a whole file without buildings,
    // while a cut-off or incorrect file gives -1.
    const BuildingFileContent content = readBuildingDefinition(lines);
    return content.status == BuildingFileContent::Status::Complete ? content.buildings.size() : -1;
}

// A file that is missing or cannot be read counts as 0 lines, which SaveBuildingFile takes as
// nothing worth a backup.
int lineCountOf(const QString& path)
{
    QStringList lines;
    return readTextLines(path, lines) ? int(lines.size()) : 0;
}

// The plant's buildings, tiers and corners replaced by the run's, all or nothing.
bool replacePlantBuildings(const QSqlDatabase& database, const QString& plantId, QString& error)
{
    TransactionGuard guard(database);
    // The old rows go first, inside the same transaction as the copy, so the plant's rows and the
    // run's are never mixed under one PLANT_ID.
    for (const char* table : {"corner", "tier", "build"}) {
        if (!executeBound(database, QString("DELETE FROM plant.%1 WHERE PLANT_ID = ?").arg(table), {plantId}, error)) {
            return false;
        }
    }
    // The && chain stops at the first statement that fails, so error keeps that statement's
    // message and the commit is not tried.
    const bool copied =
        executeBound(database, "INSERT INTO plant.build (PLANT_ID, brec, name, elevation) "
                               "SELECT ?, brec, name, elevation FROM main.build", {plantId}, error)
        && executeBound(database, "INSERT INTO plant.tier (PLANT_ID, trec, brec, elevation) "
                                  "SELECT ?, trec, brec, elevation FROM main.tier", {plantId}, error)
        && executeBound(database, "INSERT INTO plant.corner (PLANT_ID, trec, crec, x, y) "
                                  "SELECT ?, trec, crec, x, y FROM main.corner", {plantId}, error);
    return copied && commit(guard, error);
}

// The stacks of the given ids, in that order; ids the available stacks lack are left out.
QVector<BpipStack> stacksOfIds(const QVector<BpipStack>& available, const QStringList& ids)
{
    QVector<BpipStack> stacks;
    for (const QString& id : ids) {
        // Ids are compared exactly, blanks included. An id listed twice gives its stack twice.
        const auto found = std::find_if(available.begin(), available.end(),
                                        [&](const BpipStack& stack) { return stack.srcid == id; });
        if (found != available.end()) {
            stacks.append(*found);
        }
    }
    return stacks;
}

// The lines after the title: the title names the file the run's BUILDINGFL named when it
// was written, which says nothing of the buildings.
QStringList afterTitle(const QStringList& lines)
{
    return lines.mid(1);
}

} // namespace

// Reads the run's sources of the three point types, in the order of SRCID; area, volume and other
// sources are left out. A failed query gives an empty list, the same as a run without point
// sources.
QVector<BpipStack> pointSources(const QSqlDatabase& database, const QString& runId)
{
    QVector<BpipStack> stacks;
    QSqlQuery query(database);
    query.prepare("SELECT SRCID, ZS, HT, XS, YS FROM source WHERE RUNID = ? "
                  "AND SRCTP IN ('POINT', 'POINTCAP', 'POINTHOR') ORDER BY SRCID");
    query.addBindValue(runId);
    if (query.exec()) {
        while (query.next()) {
            // The values fill BpipStack by position, so the column order of the SELECT must stay
            // in step with the order of its fields.
            stacks.append({query.value(0).toString(), query.value(1).toDouble(),
                           query.value(2).toDouble(), query.value(3).toDouble(),
                           query.value(4).toDouble()});
        }
    }
    return stacks;
}

// Empties the three tables in one transaction, dependent rows before the rows they belong to. The
// building files are not touched.
bool ClearBuildingTables(const QSqlDatabase& database, QString& error)
{
    TransactionGuard guard(database);
    for (const char* table : {"corner", "tier", "build"}) {
        if (!executeBound(database, QString("DELETE FROM ") + table, {}, error)) {
            return false;
        }
    }
    return commit(guard, error);
}

// Replaces the tables' content with the buildings of the file at path. Tables and counters are
// reset before the file is looked at, so after NoFile or Refused the tables are empty rather than
// holding another run's buildings. Broken stands for a database error or a file that ends too
// early.
BuildingLoad loadBuildingTables(const QSqlDatabase& database, const QString& path,
                                BuildingCounters& counters)
{
    using Result = BuildingLoad::Result;
    counters = {};
    QString error;
    if (!ClearBuildingTables(database, error)) {
        return {Result::Broken, "Database error " + error};
    }
    if (!QFile::exists(path)) {
        // A definition file that is missing is brought back from the .bck file beside it, which is
        // moved to the missing name and then read like any other. This happens only when path does
        // not exist, so an existing file, even one without buildings, is not replaced by its
        // backup.
        const QString backup = replaceExtension(path, ".bck");
        if (!QFile::exists(backup) || !moveToNewName(backup, path).ok) {
            return {Result::NoFile, {}};
        }
    }
    QStringList lines;
    if (!readTextLines(path, lines)) {
        return {Result::Refused, "Cannot open file " + path};
    }
    const BuildingFileContent content = readBuildingDefinition(lines);
    using Status = BuildingFileContent::Status;
    // These two states are refused before the insert, so nothing of such a file reaches the
    // tables. A truncated file passes here and is dealt with after its buildings are stored.
    if (content.status == Status::Incorrect || content.status == Status::NotAnInteger) {
        return {Result::Refused, content.message};
    }
    if (!insertBuildings(database, content.buildings, error)) {
        return {Result::Broken, "Database error " + error};
    }
    // The buildings read before the file broke off are already committed and stay in the tables.
    // The counters stay at their reset values, which does no harm to new keys, since nextNumber
    // also looks at the highest key stored.
    if (content.status == Status::Truncated) {
        return {Result::Broken, content.message};
    }
    // The building counter is the number of buildings, the other two lie one above the last number
    // read. With 3 buildings and a lastTier of 5 the counters become 3 and 6, and if no higher key
    // is stored the next appended rows get 4 and 7.
    counters = {int(content.buildings.size()), content.lastTier + 1, content.lastCorner + 1};
    return {Result::Loaded, {}};
}

// BUILDINGFL may name either the definition file or the BPIP input made from it, so its extension
// is changed to .bls before the comparison: "RUN1.bld" is looked up as "RUN1.bls". A name that
// belongs to another run does not match and gives false, even if that file exists.
bool HasBuildingFile(const QString& projectDir, const QString& runId, const QString& buildingFl)
{
    const QString named = buildingFl.isEmpty() ? QString() : replaceExtension(buildingFl, ".bls");
    return !named.isEmpty() && named == buildingDefinitionName(runId)
        && QFile::exists(nativePath(projectDir, named));
}

// A building has no parent, so both parent arguments are empty and appendRow inserts the key
// alone.
QString appendBuilding(const QSqlDatabase& database, BuildingCounters& counters)
{
    return appendRow(database, "build", "brec", {}, {}, counters.building);
}

// The number is taken over the whole tier table, not within the building. If building 1 has tiers
// 1 and 2, the first tier of building 2 gets at least 3, which keeps trec unique for the corners
// that refer to it.
QString appendTier(const QSqlDatabase& database, const QString& brec, BuildingCounters& counters)
{
    return appendRow(database, "tier", "trec", "brec", brec, counters.tier);
}

// Like tiers, corners are numbered through the whole table, so the first corner of a new tier does
// not start again at 1.
QString appendCorner(const QSqlDatabase& database, const QString& trec, BuildingCounters& counters)
{
    return appendRow(database, "corner", "crec", "trec", trec, counters.corner);
}

int tierCount(const QSqlDatabase& database, const QString& brec)
{
    // Building keys are compared as numbers, so "1" and " 1" count as the same building. Corners
    // are matched to their tier by the exact text of trec.
    return countOf(database, "SELECT COUNT(*) FROM tier WHERE CAST(brec AS INTEGER) = CAST(? AS INTEGER)",
                   {brec});
}

int cornerCount(const QSqlDatabase& database, const QString& trec)
{
    return countOf(database, "SELECT COUNT(*) FROM corner WHERE trec = ?", {trec});
}

// Removes a building with its tiers and their corners in one transaction. The corners must go
// first: they are found through the tier rows, and once those are gone nothing links a corner to
// its building.
bool deleteBuilding(const QSqlDatabase& database, const QString& brec, QString& error)
{
    TransactionGuard guard(database);
    const QString tiersOf = "CAST(brec AS INTEGER) = CAST(? AS INTEGER)";
    if (!executeBound(database, "DELETE FROM corner WHERE trec IN (SELECT trec FROM tier WHERE " + tiersOf + ")",
                      {brec}, error)
        || !executeBound(database, "DELETE FROM tier WHERE " + tiersOf, {brec}, error)
        || !executeBound(database, "DELETE FROM build WHERE brec = ?", {brec}, error)) {
        return false;
    }
    return commit(guard, error);
}

// Removes the tier and its corners together, so that no corner is left with a trec that a later
// tier could take over.
bool deleteTier(const QSqlDatabase& database, const QString& trec, QString& error)
{
    TransactionGuard guard(database);
    if (!executeBound(database, "DELETE FROM corner WHERE trec = ?", {trec}, error)
        || !executeBound(database, "DELETE FROM tier WHERE trec = ?", {trec}, error)) {
        return false;
    }
    return commit(guard, error);
}

// Builds the nested buildings from one joined query that gives a row per corner. The joins are
// inner ones, so a building without tiers, or a tier without corners, does not appear;
// waitingBuildingParts names those. A blank number becomes 0 here, which is why SaveBuildingFile
// removes the buildings concerned before it writes.
QVector<Building> buildingsOfTables(const QSqlDatabase& database, QString& error)
{
    QSqlQuery query(database);
    // The grouping below needs all rows of a building, and within it of a tier, to follow one
    // another. Sorting by number puts 2 before 10, and the text of the key as second criterion
    // keeps apart keys that have the same number.
    if (!query.exec("SELECT b.brec, b.name, b.elevation, t.trec, t.elevation, c.crec, c.x, c.y "
                    "FROM build b JOIN tier t ON t.brec = b.brec JOIN corner c ON c.trec = t.trec "
                    "ORDER BY CAST(b.brec AS INTEGER), b.brec, CAST(t.trec AS INTEGER), t.trec, "
                    "CAST(c.crec AS INTEGER), c.crec")) {
        error = RunBase::driverText(query.lastError());
        return {};
    }
    QVector<Building> buildings;
    while (query.next()) {
        const QString brec = query.value(0).toString();
        // A new building starts where brec differs from the last one. A building with one tier of
        // 4 corners gives 4 rows: the first appends building, tier and corner, the other three
        // append only a corner.
        if (buildings.isEmpty() || buildings.last().brec != brec) {
            buildings.append({brec, query.value(1).toString(), query.value(2).toDouble(), {}});
        }
        // The reference is taken after the append above, because appending may move the vector's
        // elements and leave an earlier reference dangling.
        QVector<BuildingTier>& tiers = buildings.last().tiers;
        const QString trec = query.value(3).toString();
        if (tiers.isEmpty() || tiers.last().trec != trec) {
            tiers.append({trec, query.value(4).toDouble(), {}});
        }
        tiers.last().corners.append({query.value(5).toString(), query.value(6).toDouble(),
                                     query.value(7).toDouble()});
    }
    return buildings;
}

// Names a part from the inside out for messages, leaving out the levels whose key is blank:
// "corner 3 of tier 2 of building 1 BLDA", or just "building 1" for a building without a name.
QString buildingPartName(const QString& brec, const QString& name, const QString& trec, const QString& crec)
{
    QString part = "building " + brec.trimmed() + (name.trimmed().isEmpty() ? QString() : " " + name.trimmed());
    if (!trec.trimmed().isEmpty()) {
        part = "tier " + trec.trimmed() + " of " + part;
    }
    return crec.trimmed().isEmpty() ? part : "corner " + crec.trimmed() + " of " + part;
}

namespace {

// The tiers the file would hold, with their corners: "tier 1 of building 1 BLDA has 2 corners".
QString tierCorners(const QVector<Building>& buildings)
{
    QStringList tiers;
    for (const Building& building : buildings) {
        for (const BuildingTier& tier : building.tiers) {
            tiers << buildingPartName(building.brec, building.name, tier.trec) + " has "
                    + QString::number(tier.corners.size()) + " corners";
        }
    }
    return tiers.join(", ");
}

} // namespace

// Lists what keeps parts of the tables out of the file. The first query finds missing corners and
// leaves the column of the part empty; the second finds missing values and fills in the column's
// title. SaveBuildingFile tells the two kinds apart by that. If either query fails, the list is
// empty and error is set.
QVector<WaitingBuildingPart> waitingBuildingParts(const QSqlDatabase& database, QString& error)
{
    QSqlQuery query(database);
    // Buildings with no tier that has a corner, then tiers without corners of the others.
    if (!query.exec("SELECT b.brec, b.name, NULL FROM build b WHERE NOT EXISTS (SELECT 1 FROM tier t "
                    "JOIN corner c ON c.trec = t.trec WHERE t.brec = b.brec) "
                    "UNION ALL SELECT b.brec, b.name, t.trec FROM build b JOIN tier t ON t.brec = b.brec "
                    "WHERE NOT EXISTS (SELECT 1 FROM corner c WHERE c.trec = t.trec) AND EXISTS (SELECT 1 "
                    "FROM tier t2 JOIN corner c2 ON c2.trec = t2.trec WHERE t2.brec = b.brec) "
                    "ORDER BY 1, 3")) {
        error = RunBase::driverText(query.lastError());
        return {};
    }
    QVector<WaitingBuildingPart> parts;
    while (query.next()) {
        parts.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    }
    // Values not typed yet of the buildings the file would hold, under the grids' titles.
    const QString blank = " IS NULL OR trim(%1) = ''";
    const QString withCorners = "EXISTS (SELECT 1 FROM tier t JOIN corner c ON c.trec = t.trec WHERE t.brec = b.brec)";
    // Gives one row per missing value, so a corner without X and Y appears twice. Elevations and
    // heights count only where corners exist; a part without corners is already listed by the
    // first query and would otherwise be named twice.
    if (!query.exec("SELECT b.brec, b.name, '', '', 'ELEVTN' FROM build b WHERE (b.elevation" + blank.arg("b.elevation")
                    + ") AND " + withCorners
                    + " UNION ALL SELECT b.brec, b.name, t.trec, '', 'HEIGHT' FROM build b JOIN tier t ON t.brec = "
                      "b.brec WHERE (t.elevation" + blank.arg("t.elevation")
                    + ") AND EXISTS (SELECT 1 FROM corner c WHERE c.trec = t.trec)"
                    + " UNION ALL SELECT b.brec, b.name, t.trec, c.crec, 'X' FROM build b JOIN tier t ON t.brec = "
                      "b.brec JOIN corner c ON c.trec = t.trec WHERE c.x" + blank.arg("c.x")
                    + " UNION ALL SELECT b.brec, b.name, t.trec, c.crec, 'Y' FROM build b JOIN tier t ON t.brec = "
                      "b.brec JOIN corner c ON c.trec = t.trec WHERE c.y" + blank.arg("c.y")
                    + " ORDER BY 1, 3, 4, 5")) {
        error = RunBase::driverText(query.lastError());
        return {};
    }
    while (query.next()) {
        parts.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toString(), query.value(4).toString()});
    }
    return parts;
}

// Writes the tables' complete buildings as the run's definition file. All checks come before the
// write, so a refusal leaves the file on disk as it was. It reads the tables by SQL, so edits
// still pending in the grids' models must be posted first. BUILDINGFL is not changed here.
BuildingOutcome SaveBuildingFile(const QSqlDatabase& database, const QString& projectDir,
                                 const QString& runId, const QString& buildingFl)
{
    // Empty tables write nothing and give the default outcome; replacing a file by one without
    // buildings is the work of saveEmptyBuildingFile.
    if (countOf(database, "SELECT COUNT(*) FROM build", {}) == 0) {
        return {};
    }
    QString error;
    QVector<Building> buildings = buildingsOfTables(database, error);
    QVector<WaitingBuildingPart> waiting = waitingBuildingParts(database, error);
    // Both queries report through the same error text, so this one check covers the two of them
    // and must come before their results are used.
    if (!error.isEmpty()) {
        return {false, error};
    }
    // A value not typed yet is never written as 0: its building waits for it.
    buildings.removeIf([&waiting](const Building& building) {
        return std::any_of(waiting.begin(), waiting.end(), [&building](const WaitingBuildingPart& part) {
            return !part.column.isEmpty() && part.brec == building.brec;
        });
    });
    qsizetype corners = 0;
    for (const Building& building : buildings) {
        if (building.name.size() > kBpipNameChars) {
            return {false, "The building name " + building.name + " has more than 8 characters: BPIPPRM "
                           "reads 8. Shorten it on the building page."};
        }
        if (building.tiers.size() > kMaxTiers) {
            return {false, "Building " + building.name.trimmed() + " has more than 19 tiers; "
                           "the file cannot hold it."};
        }
        for (const BuildingTier& tier : building.tiers) {
            corners += tier.corners.size();
        }
    }
    // The limits above are checked only for buildings that would be written. From here on each
    // outcome carries the waiting parts, so the caller can say what is still missing.
    if (buildings.isEmpty()) {
        return {false, "No buildings to process!", waiting};
    }
    if (corners < kMinCorners) {
        return {false, "Insufficient data for save function: the building file needs 3 corners at least; "
                           + tierCorners(buildings),
                waiting};
    }
    const QStringList lines = buildingDefinitionLines(buildingFl, buildings);
    if (lines.size() < kMinLines) {
        return {false, QString("Could not save current data: the building file needs %1 lines at least and these "
                               "buildings give %2; ").arg(kMinLines).arg(lines.size())
                           + tierCorners(buildings),
                waiting};
    }
    const QString path = nativePath(projectDir, buildingDefinitionName(runId));
    // Files saved here have at least 11 lines, so the next save keeps them as the backup. A
    // shorter file, such as one written without buildings, does not push a fuller backup out; the
    // empty path stands for no backup.
    const QString backup = lineCountOf(path) > kLinesKeptAsBackup
        ? nativePath(projectDir, buildingBackupName(runId))
        : QString();
    const WriteResult written = writeBuildingFile(path, lines, backup);
    // The waiting parts are returned on success too, since the file may have been written without
    // some of the buildings.
    return {written.ok, written.error, waiting};
}

// Joins the saved definition file and the selected stacks into the run's BPIP input, then makes
// BUILDINGFL name it. The buildings come from disk, so edits not yet saved would be missing from
// the input.
BuildingOutcome CreateBPIPInput(RunBase& runbase, const QString& projectDir,
                                const QString& runId, const QStringList& selectedIds)
{
    QStringList definition;
    if (!readTextLines(nativePath(projectDir, buildingDefinitionName(runId)), definition)) {
        return {false, "Cannot create the BPIP file!"};
    }
    if (readBuildingDefinition(definition).buildings.isEmpty()) {
        return {false, "No buildings to process!"};
    }
    if (selectedIds.isEmpty()) {
        return {false, "You must select one or more stacks first!"};
    }
    // The list has entries, but a selection made up of blank ids alone names no stack and is
    // refused as well.
    if (std::all_of(selectedIds.begin(), selectedIds.end(),
                    [](const QString& id) { return id.trimmed().isEmpty(); })) {
        return {false, "No stack sources have been selected!"};
    }
    const QVector<BpipStack> available = pointSources(runbase.database(), runId);
    if (available.isEmpty()) {
        return {false, "No stack sources are available!"};
    }
    // The stacks follow the order of the selection, not that of SRCID. staleBpipInputProblem later
    // reads the ids back from the file in the file's order, so its comparison does not depend on
    // how the stacks were sorted.
    const QVector<BpipStack> stacks = stacksOfIds(available, selectedIds);
    const WriteResult written = writeBuildingFile(nativePath(projectDir, bpipInputName(runId)),
                                                  bpipInputLines(definition, stacks));
    if (!written.ok) {
        return {false, written.error};
    }
    QString error;
    // Posted after the write, so that BUILDINGFL does not name an input that could not be made.
    if (!postRunValue(runbase, "BUILDINGFL", bpipInputName(runId), error)) {
        return {false, error};
    }
    const QString output = nativePath(projectDir, bpipOutputName(runId));
    if (QFile::exists(output)) {
        // BPIPPRM's results of the buildings before: the new input's own, made by Run BPIP.
        if (const WriteResult removed = removeFiles({output, nativePath(projectDir, bpipSummaryName(runId))});
            !removed.ok) {
            return {false, removed.error};
        }
    }
    return {true, "BPIP input file has been created."};
}

// Turns the chosen BPIP input into the run's definition file. Only its buildings are read, its
// stacks are not taken over. The tables are not touched: loadBuildingTables has to read the new
// file into them. On success the message lists what was converted, one change per line, and is
// empty if nothing was.
BuildingOutcome importBuildingFile(RunBase& runbase, const QString& projectDir,
                                   const QString& runId, const QString& chosenPath)
{
    const QString target = buildingDefinitionName(runId);
    QStringList lines;
    QStringList changes;
    if (readTextLines(chosenPath, lines) && lines.size() > 1) {
        BpipInput input;
        const BpipInputRead read = readBpipInput(lines, BpipInputPart::Buildings, input);
        if (!read.ok) {
            return {false, chosenPath + " does not read as a BPIP input file. " + bpipReadProblem(read)};
        }
        // Checked before the conversion and the write, so a file with options that cannot be used
        // leaves the run's present file in place.
        if (const QString problem = bpipOptionProblem(input); !problem.isEmpty()) {
            return {false, chosenPath + ": " + problem};
        }
        // Changes the input itself to metres and north up and returns a description of each
        // change, so the lines written below already hold converted values.
        changes = toMetresNorthUp(input);
        if (input.processOption.toUpper() != "P") {
            changes << "The process option '" + input.processOption + "' became 'P': AERMOD takes the "
                       "building dimensions of PRIME.";
        }
        const WriteResult written = writeBuildingFile(nativePath(projectDir, target),
                                                      buildingDefinitionLines(target, input.buildings),
                                                      nativePath(projectDir, buildingBackupName(runId)));
        if (!written.ok) {
            return {false, written.error};
        }
    }
    QString error;
    if (!postRunValue(runbase, "BUILDINGFL", target, error)) {
        return {false, error};
    }
    return {true, changes.join('\n')};
}

// Stores the state "no buildings" for a run whose file still holds some, and removes the files
// made from them. The file is overwritten rather than deleted, because loadBuildingTables takes a
// missing file as a reason to bring back a .bck.
BuildingOutcome saveEmptyBuildingFile(RunBase& runbase, const QString& projectDir, const QString& runId)
{
    const QString path = nativePath(projectDir, buildingDefinitionName(runId));
    // Nothing is to be done when there is no file or it already reads as empty. A file that does
    // not read whole counts as -1, not 0, and is therefore replaced as well, after going to the
    // backup.
    if (!QFile::exists(path) || readFileBuildingCount(path) == 0) {
        return {};
    }
    const WriteResult written = writeBuildingFile(path, buildingDefinitionLines(buildingDefinitionName(runId), {}),
                                                  nativePath(projectDir, buildingBackupName(runId)));
    if (!written.ok) {
        return {false, written.error};
    }
    // What was made of the old buildings must not reach a model run.
    for (const QString& name : {bpipInputName(runId), bpipOutputName(runId), bpipSummaryName(runId)}) {
        if (const WriteResult removed = removeFile(nativePath(projectDir, name)); !removed.ok) {
            return {false, removed.error};
        }
    }
    QString error;
    // The null value clears BUILDINGFL, after which HasBuildingFile reports no file for this run
    // although the empty one exists.
    if (!postRunValue(runbase, "BUILDINGFL", QVariant(), error)) {
        return {false, error};
    }
    return {true, {}};
}

// Copies the plant's rows into the run's tables in one transaction. The plant database must
// already be attached, and the tables are not cleared here, so the rows are added to what they
// hold. The counters are not updated either; nextNumber still gives free keys because it looks at
// the highest one stored.
BuildingOutcome importPlantBuildings(const QSqlDatabase& database, const QString& plantId)
{
    if (plantId.isEmpty()) {
        return {false, "No Plant Available"};
    }
    TransactionGuard guard(database);
    QString error;
    const bool copied =
        executeBound(database, "INSERT INTO main.build (brec, name, elevation) "
                               "SELECT brec, name, elevation FROM plant.build WHERE PLANT_ID = ?", {plantId}, error)
        && executeBound(database, "INSERT INTO main.tier (trec, brec, elevation) "
                                  "SELECT trec, brec, elevation FROM plant.tier WHERE PLANT_ID = ?", {plantId}, error)
        && executeBound(database, "INSERT INTO main.corner (trec, crec, x, y) "
                                  "SELECT trec, crec, x, y FROM plant.corner WHERE PLANT_ID = ?", {plantId}, error);
    if (!copied || !commit(guard, error)) {
        return {false, error};
    }
    return {true, "Imported Building Data from " + plantId};
}

// Posts the edits the grids' models still hold. Until then SQL statements on the tables do not see
// them, so this has to come before the buildings are read, written or copied.
bool postBuildingTables(RunBase& runbase)
{
    return postPendingEdits({&runbase.Corner(), &runbase.Tier(), &runbase.Build()});
}

// Replaces the plant's stored buildings with the run's. The order matters: the first question
// comes before the posting, so declining leaves the grids as they are, and the count needs the
// plant database attached. Declining either question gives the default outcome without a message.
BuildingOutcome ExportBuildingsToPlant(RunBase& runbase, const QString& plantId)
{
    if (plantId.isEmpty()) {
        return {false, "No plant has been selected!"};
    }
    if (!prompter().confirm("Do you want to save the data to Plant Database for " + plantId + "?")) {
        return {}; // the grids keep their unposted edits
    }
    if (!postBuildingTables(runbase)) {
        return {};
    }
    if (!runbase.AttachPlant()) {
        return {false, "Could not attach Plant Database"};
    }
    const QSqlDatabase database = runbase.database();
    const int stored = countOf(database, "SELECT COUNT(brec) FROM plant.build WHERE PLANT_ID = ?", {plantId});
    // Asked only if the plant already has buildings; for a plant without any, the first question
    // is enough.
    if (stored > 0
        && !prompter().confirmDestructive("This will delete existing data in the Plant Database for this plant. \n"
                                          "Proceed with export operation?")) {
        return {};
    }
    QString error;
    if (!replacePlantBuildings(database, plantId, error)) {
        return {false, error};
    }
    return {true, "Data has been copied to the Plant Database for " + plantId};
}

// Gives the lines of the definition file or, if that is missing or does not read, of its backup.
// No value means neither could be read, which differs from a file that reads but has no lines. The
// lines are not checked for being valid buildings.
std::optional<QStringList> buildingDefinitionLinesOf(const QString& projectDir, const QString& runId)
{
    for (const QString& name : {buildingDefinitionName(runId), buildingBackupName(runId)}) {
        const QString path = nativePath(projectDir, name);
        QStringList lines;
        if (QFileInfo(path).isFile() && readTextLines(path, lines)) {
            return lines;
        }
    }
    return std::nullopt;
}

// Tells whether the BPIP input still matches the run, by making it again in memory from the
// present definition and sources and comparing the two. An empty string means it matches or there
// is nothing to compare, because the definition or the input is missing.
QString staleBpipInputProblem(const QSqlDatabase& database, const QString& projectDir, const QString& runId)
{
    const QString inputName = bpipInputName(runId);
    QStringList input;
    const std::optional<QStringList> definition = buildingDefinitionLinesOf(projectDir, runId);
    if (!definition || !QFileInfo(nativePath(projectDir, inputName)).isFile()
        || !readTextLines(nativePath(projectDir, inputName), input)) {
        return {};
    }
    const std::optional<QStringList> ids = bpipStackIds(input);
    const QVector<BpipStack> stacks = pointSources(database, runId);
    // Only the stacks the file itself names are used. If it names S1 and S2 and S2 has since been
    // deleted, the expected lines hold S1 alone and differ; a moved or changed stack differs in
    // its values. An added S3 does not show up in this comparison and is looked for below.
    const QStringList expected = ids ? bpipInputLines(*definition, stacksOfIds(stacks, *ids)) : QStringList();
    if (!ids || afterTitle(expected) != afterTitle(input)) {
        return "The BPIP input file " + fileText(inputName) + " no longer holds the buildings and stacks of "
            "this run as the Buildings page shows them. Create BPIP Files > Create BPIP Input makes it "
            "again from them.";
    }
    // A stack added since gets no building dimensions: AERMOD would model it without downwash.
    QStringList added;
    for (const BpipStack& stack : stacks) {
        if (!ids->contains(stack.srcid)) {
            added << stack.srcid.trimmed();
        }
    }
    if (added.isEmpty()) {
        return {};
    }
    return "The BPIP input file " + fileText(inputName) + " holds no stack " + added.join(", ")
        + " of this run, so the input would give it no building dimensions. Create BPIP Files > Create BPIP "
          "Input makes the file again, with every stack selected.";
}

// Prepares in memory what a copied run needs of the old run's buildings and writes nothing;
// writeBuildingsCopy does that. An empty buildingFl in the result means no buildings to copy, and
// error is set if there were some that could not be read.
BuildingsCopy buildingsForCopy(const QSqlDatabase& database, const QString& projectDir,
                               const QString& fromRunId, const QString& fromBuildingFl,
                               const QString& toRunId)
{
    BuildingsCopy copy;
    const QString named = IsEmptyOrNull(fromBuildingFl) ? QString() : nativePath(projectDir, fromBuildingFl);
    QStringList namedLines;
    const bool hasNamedFile = !named.isEmpty() && QFileInfo(named).isFile() && readTextLines(named, namedLines);
    std::optional<QStringList> definition = buildingDefinitionLinesOf(projectDir, fromRunId);
    // The run's own definition or backup comes first. Only without them is the file named by
    // BUILDINGFL used; if that is a BPIP input, it is cut after its building lines so that the
    // stacks do not follow into the definition.
    if (!definition && hasNamedFile) {
        const std::optional<qsizetype> buildingLines = bpipBuildingLines(namedLines);
        definition = buildingLines ? namedLines.mid(0, *buildingLines) : namedLines;
    }
    if (!definition) {
        return copy;
    }
    const BuildingFileContent content = readBuildingDefinition(*definition);
    // Stricter than loadBuildingTables: a truncated file is refused too, so the new run does not
    // start with part of the buildings.
    if (content.status != BuildingFileContent::Status::Complete) {
        copy.error = "The buildings of run " + fromRunId.trimmed() + " could not be read (" + content.message
            + "), so the new run has none.";
        return copy;
    }
    if (content.buildings.isEmpty()) {
        return copy;
    }
    const bool hadInput = hasNamedFile && fromBuildingFl.endsWith(".bld", Qt::CaseInsensitive);
    const std::optional<QStringList> ids = hadInput ? bpipStackIds(namedLines) : std::nullopt;
    // The stacks are looked up among the new run's sources, so these must be stored before this is
    // called. Ids the new run lacks are dropped.
    const QVector<BpipStack> stacks = ids ? stacksOfIds(pointSources(database, toRunId), *ids) : QVector<BpipStack>();
    // If the old run had an input and at least one of its stacks is in the new run, the copy names
    // a BPIP input of its own; otherwise it names the definition file.
    copy.buildingFl = stacks.isEmpty() ? buildingDefinitionName(toRunId) : bpipInputName(toRunId);
    copy.definitionLines = *definition;
    // Only the title line is replaced, since it names the BUILDINGFL file; the other lines are
    // taken over as they were. There is a first line to replace because buildings were read from
    // these lines.
    copy.definitionLines[0] = buildingDefinitionLines(copy.buildingFl, {}).first();
    if (!stacks.isEmpty()) {
        copy.inputLines = bpipInputLines(copy.definitionLines, stacks);
    }
    return copy;
}

// Writes what buildingsForCopy prepared and returns the error text of the step that failed. The
// old files are removed even when the copy is empty, since otherwise the new run could pick up a
// definition or backup left under its id.
QString writeBuildingsCopy(const QString& projectDir, const QString& toRunId, const BuildingsCopy& copy)
{
    // What a deleted run of this id left was made of other buildings.
    for (const QString& name : {buildingDefinitionName(toRunId), buildingBackupName(toRunId),
                                bpipInputName(toRunId), bpipOutputName(toRunId), bpipSummaryName(toRunId)}) {
        if (const WriteResult removed = removeFile(nativePath(projectDir, name)); !removed.ok) {
            return removed.error;
        }
    }
    if (copy.buildingFl.isEmpty()) {
        return {};
    }
    WriteResult written = writeBuildingFile(nativePath(projectDir, buildingDefinitionName(toRunId)),
                                            copy.definitionLines);
    // The input is written only after the definition, from which staleBpipInputProblem would later
    // check it.
    if (written.ok && !copy.inputLines.isEmpty()) {
        written = writeBuildingFile(nativePath(projectDir, bpipInputName(toRunId)), copy.inputLines);
    }
    return written.error;
}

// Sets one column of the selected run and submits it at once. submitAll also sends other changes
// pending in the run table, and a failure reverts them all along with this one. A negative row
// means no run is selected; an unknown column gives an invalid index, which setData refuses.
bool postRunValue(RunBase& runbase, const QString& column, const QVariant& value, QString& error)
{
    QSqlTableModel& runs = runbase.Cotab();
    const int row = runbase.runCursor().row();
    if (row < 0 || !runs.setData(runs.index(row, runs.fieldIndex(column)), value)
        || !runs.submitAll()) {
        // The message is taken before revertAll, so that it describes the failed change.
        error = row < 0 ? QString("No run is selected") : RunBase::driverText(runs.lastError());
        runs.revertAll();
        return false;
    }
    return true;
}
