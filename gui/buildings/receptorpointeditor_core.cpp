/*
 * Carries receptor points between a text file, the run base's table grids and the plant base's
 * table of the same name. Loading a file and both plant exchanges delete the old rows and insert
 * the new ones inside one transaction, and any return before the commit leaves the tables as they
 * were. Saving only reads the table, so the caller must have posted the grid's edits by then.
 * Statements that work on the editor's rows as a whole exclude the terrain rows by their grid id,
 * while the plant exchanges select by the kind's own id. Results travel back as outcome values,
 * and an outcome with an empty message means there is nothing more to tell the user.
 */
#include "receptorpointeditor_core.h"

#include "buildings/receptorfile.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

namespace {

// Lines between two progress calls, which would slow the load if made for each line. A file of
// 50000 lines reports at 0, 20000 and 40000.
constexpr qint64 kProgressStep = 20000;

// The error text is written only on failure, so a caller may start with an empty string and test
// it afterwards.
bool execute(QSqlQuery& query, QString& error)
{
    if (!query.exec()) {
        error = RunBase::driverText(query.lastError());
        return false;
    }
    return true;
}

// Runs a statement with the values bound; the rows it changed, or -1 with error.
qint64 changeRows(const QSqlDatabase& database, const QString& sql, const QVariantList& values,
                  QString& error)
{
    // Values are bound by position and must be listed in the order of the question marks. Changing
    // no rows is a success with result 0, which is why callers test for less than 0.
    QSqlQuery query(database);
    if (!query.prepare(sql)) {
        error = RunBase::driverText(query.lastError());
        return -1;
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    return execute(query, error) ? query.numRowsAffected() : -1;
}

} // namespace

// The comparison is case-sensitive and expects lower case. "dpl" gives the grid id "DPL", the
// titles dist and dir, and access to the plant base; "rpl" gives the same titles but an empty id
// and no plant save. isFlatWithFlagpoles depends on the run, not on the kind, and is left to the
// caller.
PointFileKind pointFileKind(const QString& fileKind)
{
    const QString kind = fileKind.isEmpty() ? QString("dca") : fileKind;
    PointFileKind k;
    k.isBoundary = kind == "bnd";
    k.toPlantBase = kind == "bnd" || kind == "reg" || kind == "dca" || kind == "dpl";
    // The regular grids' rows carry an empty grid id, which is a value (the column is NOT NULL).
    k.gridId = k.toPlantBase ? kind.toUpper() : QStringLiteral("");
    const bool polar = kind == "dpl" || kind == "rpl";
    k.xTitle = polar ? "dist" : "x";
    k.yTitle = polar ? "dir" : "y";
    return k;
}

bool ClearGrids(const QSqlDatabase& database, QString& error)
{
    // main. names the run base's table, as an attached plant base has a grids table too. Deleting
    // from a table that is already empty counts as success.
    return changeRows(database, "DELETE FROM main.grids WHERE grid_id <> ?", {kTerrainGridId}, error) >= 0;
}

qint64 CountGridPoints(const QSqlDatabase& database)
{
    QSqlQuery query(database);
    query.prepare("SELECT COUNT(grid_id) FROM grids WHERE grid_id <> ?");
    query.addBindValue(kTerrainGridId);
    // A query that fails counts as 0 points, the same as an empty table.
    return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

GridFileLoad LoadGridFile(const QSqlDatabase& database, const QString& path,
                          const PointFileKind& kind,
                          const std::function<bool(qint64, qint64)>& progress)
{
    GridFileLoad load;
    QStringList lines;
    // The file is read whole before the transaction begins, so one that cannot be opened costs the
    // user none of the points already held.
    if (!readTextLines(path, lines)) {
        load.error = "Cannot open file " + path;
        return load;
    }
    TransactionGuard guard(database);
    if (!ClearGrids(database, load.error)) {
        return load;
    }
    QSqlQuery insert(database);
    // Prepared once and bound anew for each line. ptnum is not among the columns: the table
    // supplies it, and the later reads sort by it.
    if (!insert.prepare("INSERT INTO grids (grid_id, x, y, z, h, f) VALUES (?, ?, ?, ?, ?, ?)")) {
        load.error = RunBase::driverText(insert.lastError());
        return load;
    }
    const qint64 total = lines.size();
    for (qint64 i = 0; i < total; ++i) {
        // Stopping returns with ok false and no error, which is how the caller tells it from a
        // failure. The deletion and the rows inserted so far are not committed.
        if (progress && i % kProgressStep == 0 && !progress(i, total)) {
            return load;
        }
        const QString& line = lines.at(i);
        // Only a boundary skips blank lines. In the other kinds a blank line still becomes a
        // point, with the values used for missing fields.
        if (kind.isBoundary && line.trimmed().isEmpty()) {
            continue;
        }
        // A number that cannot be read is collected in badNumbers and does not end the load; the
        // caller reports them together afterwards.
        const ReceptorPoint p = readReceptorPoint(line, load.badNumbers, kind.isFlatWithFlagpoles);
        const QVariant values[] = {kind.gridId, p.x, p.y, p.z, p.h, p.f};
        for (int v = 0; v < 6; ++v) {
            insert.bindValue(v, values[v]);
        }
        if (!execute(insert, load.error)) {
            return load;
        }
        ++load.points;
    }
    if (!guard.commit()) {
        load.error = guard.error();
        return load;
    }
    load.ok = true;
    return load;
}

QString pointWithoutValue(const QSqlTableModel& points, const PointFileKind& kind,
                          const std::array<bool, 5>& shown, QString& error)
{
    // These titles, the shown flags and the columns of the query below share one order, x y z h f,
    // and must be changed together.
    const QString titles[] = {kind.xTitle, kind.yTitle, "z", "h", "f"};
    // Takes the value through a function so that a model record and a query row pass the same
    // test. A value of blanks alone counts as lacking.
    const auto lacking = [&](const std::function<QVariant(int)>& valueOf) -> QString {
        for (int column = 0; column < 5; ++column) {
            const QVariant value = valueOf(column);
            if (shown[std::size_t(column)] && (value.isNull() || value.toString().trimmed().isEmpty())) {
                return titles[column];
            }
        }
        return {};
    };
    qint64 point = 0;
    QVariant lastStored; // ptnum of the last row the grid read from the table
    // The five values are read as offsets from x, so y, z, h and f must follow it directly in the
    // table.
    const int first = points.fieldIndex("x");
    for (int row = 0; row < points.rowCount(); ++row) {
        // The model marks a row deleted until it is posted with "!", one added with "*".
        const QString mark = points.headerData(row, Qt::Vertical).toString();
        if (mark == "!") {
            continue;
        }
        const QSqlRecord record = points.record(row);
        // An added row has not been given its ptnum by the table yet, so only stored rows move
        // this mark.
        if (mark != "*") {
            lastStored = record.value("ptnum");
        }
        // Deleted rows are passed over before this, so the number counts only points that remain:
        // with the second of three rows deleted, the third is point 2.
        ++point;
        if (const QString title = lacking([&](int column) { return record.value(first + column); });
            !title.isEmpty()) {
            return QString("point %1, %2").arg(point).arg(title);
        }
    }
    // The model fetches rows as the grid is scrolled. Once it has them all, the loop above has
    // seen every point and the table need not be asked.
    if (!points.canFetchMore()) {
        return {};
    }
    QSqlQuery query(points.database());
    query.setForwardOnly(true);
    query.prepare("SELECT x, y, z, h, f FROM grids WHERE grid_id <> ? AND ptnum > ? ORDER BY ptnum");
    query.addBindValue(kTerrainGridId);
    query.addBindValue(lastStored.isNull() ? QVariant(-1) : lastStored);
    if (!execute(query, error)) {
        return {};
    }
    while (query.next()) {
        ++point;
        if (const QString title = lacking([&](int column) { return query.value(column); }); !title.isEmpty()) {
            return QString("point %1, %2").arg(point).arg(title);
        }
    }
    return {};
}

GridOutcome SaveGridFile(const QSqlDatabase& database, const QString& projectDir,
                         const QString& path, const PointFileKind& kind)
{
    QSqlQuery query(database);
    // Forward-only reading spares the driver from keeping rows already passed, which matters for a
    // grid of a million points.
    query.setForwardOnly(true);
    query.prepare("SELECT x, y, z, h, f FROM grids WHERE grid_id <> ? ORDER BY ptnum");
    query.addBindValue(kTerrainGridId);
    // The query runs before the stream is created, so a read that fails returns without touching
    // the file.
    if (!query.exec()) {
        return {false, RunBase::driverText(query.lastError()), {}};
    }
    TextFileStream stream(nativePath(projectDir, path), LineEnd::CrLf);
    while (query.next()) {
        const ReceptorPoint p{query.value(0).toDouble(), query.value(1).toDouble(),
                              query.value(2).toDouble(), query.value(3).toDouble(),
                              query.value(4).toDouble()};
        // A boundary line carries z although the editor hides it. Values are written with one
        // decimal, so an x of 512.34 is 512.3 when the file is loaded again.
        stream.addLine(receptorLine(p, kind.isBoundary ? 3 : 5));
    }
    // Whether the file was written is known only from this result, so success is not reported
    // earlier.
    const WriteResult written = stream.commit();
    if (!written.ok) {
        return {false, written.error, {}};
    }
    return {true, "File " + shownPath(path) + " has been created.", path};
}

GridOutcome SavetoPlantBase(RunBase& runbase, const PointFileKind& kind, const QString& plantId,
                            qint64 pointCount, const std::function<bool()>& post)
{
    const QSqlDatabase database = runbase.database();
    // Settled before the question, so the user is not asked to agree to a save that cannot happen.
    if (pointCount == 0 || !kind.toPlantBase) {
        return {false, "Nothing to export", {}};
    }
    if (plantId.isEmpty()) {
        return {false, "No plant has been selected!", {}};
    }
    // post runs only after a yes. Both refusals return an empty message: a no needs none, and post
    // has already shown its own.
    if (!prompter().confirm("Do you want to update the Grid Points in the Plant Database for "
                            + plantId + "?")
        || !post()) {
        return {};
    }
    // plant.grids can be named in a statement only once the plant base is attached, so this
    // precedes both statements.
    if (!runbase.AttachPlant()) {
        return {false, "Could not attach Plant Database", {}};
    }
    TransactionGuard guard(database);
    QString error;
    // Only this plant's points of this kind are replaced; its other grid ids and the other plants
    // keep theirs.
    if (changeRows(database, "DELETE FROM plant.grids WHERE plant_id = ? AND grid_id = ?",
                   {plantId, kind.gridId}, error) < 0) {
        return {false, error, {}};
    }
    // The first value is the plant id written into each row, the second selects the rows to copy.
    // Rows are found by grid id, which is why the editor stamps it on each row it posts.
    const qint64 added = changeRows(
        database,
        "INSERT INTO plant.grids (PLANT_ID, GRID_ID, X, Y, Z, H, F) "
        "SELECT ?, grid_id, x, y, z, h, f FROM main.grids WHERE grid_id = ? ORDER BY ptnum",
        {plantId, kind.gridId}, error);
    // The commit is tried only when the insert succeeded, and the message comes from whichever of
    // the two failed.
    if (added < 0 || !guard.commit()) {
        return {false, added < 0 ? error : guard.error(), {}};
    }
    return {added > 0, added > 0 ? QString("%1 grid points transferred").arg(added)
                                 : QString("No grid points were exported"), {}};
}

GridOutcome LoadfromPlantBase(RunBase& runbase, const PointFileKind& kind, const QString& plantId)
{
    if (!prompter().confirmDestructive("This will over-write the Grid Points. Proceed with import?")) {
        return {};
    }
    // Attaching comes before the deletion, so the grid's points are still there when the plant
    // base cannot be reached.
    if (!runbase.AttachPlant()) {
        return {false, "Could not attach Plant Database", {}};
    }
    const QSqlDatabase database = runbase.database();
    TransactionGuard guard(database);
    QString error;
    if (changeRows(database, "DELETE FROM grids WHERE grid_id = ?", {kind.gridId}, error) < 0) {
        return {false, error, {}};
    }
    // The grid id is bound twice, first as the value stamped on the copied rows and last to select
    // them in the plant base, with the plant id in between.
    const qint64 added = changeRows(
        database,
        "INSERT INTO main.grids (GRID_ID, X, Y, Z, H, F) SELECT ?, x, y, z, h, f FROM plant.grids "
        "WHERE plant_id = ? AND grid_id = ?",
        {kind.gridId, plantId, kind.gridId}, error);
    if (added < 0 || !guard.commit()) {
        return {false, added < 0 ? error : guard.error(), {}};
    }
    return {added > 0, added > 0 ? QString("%1 grid points imported").arg(added)
                                 : QString("No grid points were imported"), {}};
}
