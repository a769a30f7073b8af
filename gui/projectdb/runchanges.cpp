/*
 * Counts per run the changes made to stored input data, so that a caller can tell whether a run's
 * input file still matches them. watchRunChanges prepares a connection: it completes the runstamp
 * table, then drops and rebuilds the temporary triggers from the columns the base really has. From
 * then on edits through that connection raise CHANGES by themselves. recordInputCreated saves the
 * current counts when an input file is made, and readRunStamp returns them for comparison. Edits
 * made on a connection before watchRunChanges has run there do not reach runstamp.
 */
#include "runchanges.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// How a watched table's row names its run.
enum class RunKey { Run, RunSource };

// The names here are pasted into SQL text, because a trigger definition takes no bound values, so
// they must be fixed names. A column listed in neither unwatched nor filled is watched, so one
// added to a table later counts without a change here.
struct WatchedTable
{
    const char* schema;
    const char* table;
    RunKey key;
    QStringList unwatched; // columns no input line is written from
    // Columns the program fills with what the writer takes for their being empty, and when
    // (over OLD and NEW) a change of them is that filling.
    QStringList filled = {};
    // Placed inside NOT (...) when the base has all the filled columns, so it must then be a
    // complete SQL condition. Tables without filled columns leave it empty and it is not used.
    const char* isFilling = "";
};

const WatchedTable kWatchedTables[] = {
    // A run's end, its reset and a new run's making write these stamps; the input file of a
    // run that has ended still is the one it ran. The Meteorology page fills AERMOD's own wind
    // categories into a run without any when first shown: no WINDCATS line either way.
    {"main", "cotab", RunKey::Run, {"LastRunStart", "LastRunEnd", "LastSuccessfulRun", "LastSuccessfulModel"},
     {"WINDCAT1", "WINDCAT2", "WINDCAT3", "WINDCAT4", "WINDCAT5"},
     "coalesce(OLD.WINDCAT1, '') = '' AND NEW.WINDCAT1 = 1.54 AND NEW.WINDCAT2 = 3.09 AND NEW.WINDCAT3 = 5.14 "
     "AND NEW.WINDCAT4 = 8.23 AND NEW.WINDCAT5 = 10.8"},
    {"main", "source", RunKey::Run, {"DateCreated", "LastModified"}},
    {"main", "depos", RunKey::Run, {}},
    {"main", "srcgroup", RunKey::Run, {}},
    {"main", "keyline", RunKey::Run, {}},
    {"main", "srcdeps", RunKey::RunSource, {}},
    {"main", "srchour", RunKey::RunSource, {}},
    {"main", "srcverts", RunKey::RunSource, {}},
    {"main", "srcbuild", RunKey::RunSource, {}},
};

// Not empty, not "NULL" and not blanks only, as the writer reads a flag.
QString isSet(const QString& column)
{
    // A database NULL becomes '' and fails the trim test, the text 'NULL' fails the first test and
    // '  ' the second, while 'Y' passes both.
    return QString("(coalesce(%1, '') <> 'NULL' AND trim(coalesce(%1, '')) <> '')").arg(column);
}

// The cotab rows a row of the table (NEW or OLD) belongs to.
QString runsOf(RunKey key, const QString& row)
{
    switch (key) {
    case RunKey::Run:
        return "RUNID = " + row + ".RUNID";
    case RunKey::RunSource:
        // When the source row is already gone the subquery gives NULL, which matches no run.
        // Nothing is lost by that, as deleting the source was counted by its own trigger.
        return "RUNID = (SELECT RUNID FROM main.source WHERE RUNSRCID = " + row + ".RUNSRCID)";
    }
    return {};
}

// Whether an updated row belongs to other runs than before, whose runs then change too.
QString hasMoved(RunKey key)
{
    switch (key) {
    case RunKey::Run:
        // IS NOT compares NULL like a value, where <> would give NULL and miss a move from or to
        // an empty key.
        return "OLD.RUNID IS NOT NEW.RUNID";
    case RunKey::RunSource:
        return "OLD.RUNSRCID IS NOT NEW.RUNSRCID";
    }
    return {};
}

// Selecting from cotab means a run that no longer exists gets no new stamp, for instance when its
// sources are deleted after it. A first change inserts 1, a later one turns 7 into 8. SQLite needs
// the WHERE here to tell the upsert's ON from a join's. The closing semicolon lets callers string
// several of these together in a trigger body.
QString countChangeOf(const QString& runs)
{
    return "INSERT INTO runstamp (RUNID, CHANGES) SELECT RUNID, 1 FROM main.cotab WHERE " + runs
        + " ON CONFLICT (RUNID) DO UPDATE SET CHANGES = CHANGES + 1;";
}

QString triggerName(const WatchedTable& watched, const char* event)
{
    return QString("runstamp_%1_%2_%3").arg(watched.schema, watched.table, event);
}

// A table the base lacks yields an empty list, not an error; no value means the query itself
// failed.
std::optional<QStringList> columnsOf(const QSqlDatabase& db, const QString& schema, const QString& table,
                                     QString& error)
{
    QSqlQuery query(db);
    query.prepare("SELECT name FROM pragma_table_info(?, ?)");
    query.addBindValue(table);
    query.addBindValue(schema);
    if (!query.exec()) {
        error = query.lastError().text();
        return std::nullopt;
    }
    QStringList columns;
    while (query.next()) {
        columns << query.value(0).toString();
    }
    return columns;
}

// False has two meanings: the count was 0 and error is left as it was, or the query failed and
// error holds the driver's text. Callers that start with an empty error can tell them apart.
bool exists(const QSqlDatabase& db, const QString& sql, QString& error)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next()) {
        error = query.lastError().text();
        return false;
    }
    return query.value(0).toInt() > 0;
}

// The statements that make the table's three triggers; none for a table the base lacks.
QStringList triggerStatements(const WatchedTable& watched, const QStringList& columns)
{
    QStringList changed;
    QStringList filledChanged;
    for (const QString& column : columns) {
        // A row saved again with the same values makes no term true and so is not counted, while a
        // change between NULL and a value is.
        const QString term = QString("OLD.\"%1\" IS NOT NEW.\"%1\"").arg(column);
        if (watched.filled.contains(column, Qt::CaseInsensitive)) {
            filledChanged << term;
        } else if (!watched.unwatched.contains(column, Qt::CaseInsensitive)) {
            changed << term;
        }
    }
    if (changed.isEmpty()) {
        return {};
    }
    // An older base may lack some of them: then every change of them counts.
    if (filledChanged.size() == watched.filled.size() && !filledChanged.isEmpty()) {
        // With WINDCAT1 empty before and the five values 1.54 to 10.8 after, the row is not
        // counted. Changing WINDCAT1 from 1.54 to 2 later is, because the old value is no longer
        // empty.
        changed << "((" + filledChanged.join(" OR ") + ") AND NOT (" + watched.isFilling + "))";
    } else {
        changed << filledChanged;
    }
    const QString target = QString(" ON %1.%2").arg(watched.schema, watched.table);
    // The body must end in a semicolon, since END follows it directly. An empty condition makes
    // the trigger fire for each row.
    const auto trigger = [&](const char* event, const QString& when, const QString& body) {
        return "CREATE TEMP TRIGGER " + triggerName(watched, event) + " AFTER " + QString(event).toUpper() + target
            + when + " BEGIN " + body + " END";
    };
    // In cotab the old RUNID is gone after a rename, so its stamp is removed instead of counted:
    // renaming A to B starts B at 1 and deletes A's row. In the other tables a row moved from run
    // A to run B counts once for both.
    const bool isRunTable = QString(watched.table) == "cotab";
    // A run deleted or renamed takes its stamp along.
    const QString forget = "DELETE FROM runstamp WHERE RUNID = OLD.RUNID";
    return {
        trigger("insert", {}, countChangeOf(runsOf(watched.key, "NEW"))),
        trigger("update", " WHEN " + changed.join(" OR "),
                countChangeOf(runsOf(watched.key, "NEW"))
                    + (isRunTable ? forget + " AND " + hasMoved(watched.key) + ";"
                                  : countChangeOf(runsOf(watched.key, "OLD") + " AND " + hasMoved(watched.key)))),
        trigger("delete", {}, isRunTable ? forget + ";" : countChangeOf(runsOf(watched.key, "OLD"))),
    };
}

// CREATE TRIGGER fails on a name already in use, so the old triggers have to go before
// watchRunChanges can run again on the same connection. IF EXISTS lets the first run pass.
QString dropTriggers(const QSqlDatabase& db, const WatchedTable& watched)
{
    for (const char* event : {"insert", "update", "delete"}) {
        QSqlQuery query(db);
        if (!query.exec("DROP TRIGGER IF EXISTS temp." + triggerName(watched, event))) {
            return query.lastError().text();
        }
    }
    return {};
}

// A runstamp table of an earlier version gets the columns added since.
QString addMissingColumns(const QSqlDatabase& db)
{
    QString error;
    const std::optional<QStringList> columns = columnsOf(db, "main", "runstamp", error);
    if (!columns) {
        return error;
    }
    // Rows already stored get NULL in an added column, which readRunStamp reports as not recorded.
    // A further column must be added both here and in runStampTable.
    const std::pair<const char*, const char*> kAdded[] = {{"PLANTCHANGES", "int"}, {"INPUTDIGEST", "text"}};
    for (const auto& [column, type] : kAdded) {
        if (columns->contains(column, Qt::CaseInsensitive)) {
            continue;
        }
        QSqlQuery query(db);
        if (!query.exec(QString("ALTER TABLE runstamp ADD COLUMN %1 %2 NULL").arg(column, type))) {
            return query.lastError().text();
        }
    }
    return {};
}

} // namespace

// The primary key on RUNID is what the ON CONFLICT clauses of the triggers and of
// recordInputCreated rely on. The INPUT columns stay NULL until an input file is recorded.
QString runStampTable()
{
    return "CREATE TABLE if not exists runstamp (\n"
           "    RUNID nvarchar(5) NOT NULL PRIMARY KEY,\n"
           "    CHANGES int NOT NULL DEFAULT 0,\n"
           "    INPUTCHANGES int NULL,\n"
           "    INPUTCREATED datetime NULL,\n"
           "    PLANTCHANGES int NULL,\n"
           "    INPUTDIGEST text NULL);\n";
}

// backgroundColumns must not be empty, or the update trigger's WHEN would have no condition and
// the script would fail.
QString plantStampScript(const QStringList& backgroundColumns)
{
    QStringList changed;
    for (const QString& column : backgroundColumns) {
        changed << QString("OLD.\"%1\" IS NOT NEW.\"%1\"").arg(column);
    }
    // Older SQLite has no upsert: the row is made first, then counted.
    const auto count = [](const char* row) {
        // An update that keeps plant and chemical runs this for OLD and NEW on the same row and
        // adds 2; one that changes them adds 1 to both rows. The count shows that something
        // changed, not how many edits there were.
        return QString("INSERT OR IGNORE INTO bckstamp (PLANT_ID, CHEM) VALUES (%1.PLANT_ID, %1.CHEM); "
                       "UPDATE bckstamp SET CHANGES = CHANGES + 1 WHERE PLANT_ID = %1.PLANT_ID AND CHEM = %1.CHEM; ")
            .arg(row);
    };
    // These triggers are stored in the plant base, and IF NOT EXISTS leaves a present one alone,
    // so a new column list does not reach a base that already has them. Deleting a value raises
    // its count and keeps the row, so the sum in plantChanges does not fall back to an earlier
    // number.
    return "CREATE TABLE if not exists plant.bckstamp (\n"
           "    PLANT_ID nvarchar(12) NOT NULL,\n"
           "    CHEM nvarchar(80) NOT NULL,\n"
           "    CHANGES int NOT NULL DEFAULT 0,\n"
           "    PRIMARY KEY (PLANT_ID, CHEM));\n"
           "CREATE TRIGGER IF NOT EXISTS plant.bckstamp_insert AFTER INSERT ON bckval BEGIN "
        + count("NEW") + "END;\n"
        + "CREATE TRIGGER IF NOT EXISTS plant.bckstamp_update AFTER UPDATE ON bckval WHEN " + changed.join(" OR ")
        + " BEGIN " + count("OLD") + count("NEW") + "END;\n"
        + "CREATE TRIGGER IF NOT EXISTS plant.bckstamp_delete AFTER DELETE ON bckval BEGIN " + count("OLD")
        + "END;\n";
}

// Stops at the first failure, with the triggers made so far still in place. Calling it again is
// the way to take in columns added to a watched table meanwhile.
QString watchRunChanges(const QSqlDatabase& db)
{
    QString error;
    if (!exists(db, "SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name = 'runstamp'", error)) {
        // Empty, and so a success, when the table is merely absent.
        return error;
    }
    if (const QString added = addMissingColumns(db); !added.isEmpty()) {
        return added;
    }
    for (const WatchedTable& watched : kWatchedTables) {
        if (const QString dropped = dropTriggers(db, watched); !dropped.isEmpty()) {
            return dropped;
        }
        const std::optional<QStringList> columns = columnsOf(db, watched.schema, watched.table, error);
        if (!columns) {
            return error;
        }
        for (const QString& statement : triggerStatements(watched, *columns)) {
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                return query.lastError().text();
            }
        }
    }
    return {};
}

// A readable file of no bytes still has a digest, so it differs from one that cannot be read.
QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        return {};
    }
    return hash.result().toHex();
}

// A run without a cotab row records nothing and still returns success.
QString recordInputCreated(const QSqlDatabase& db, const QString& runId, const QByteArray& inputDigest)
{
    const std::optional<qint64> plant = plantChanges(db, runId);
    QSqlQuery query(db);
    // An existing row takes its own CHANGES as INPUTCHANGES: at 7 both are 7, and the next edit
    // makes it 8 against 7. A run without a row starts at 0 and 0. The time is UTC with three
    // decimals, the form readRunStamp parses.
    query.prepare("INSERT INTO runstamp (RUNID, CHANGES, INPUTCHANGES, INPUTCREATED, PLANTCHANGES, INPUTDIGEST) "
                  "SELECT RUNID, 0, 0, strftime('%Y-%m-%d %H:%M:%f', 'now'), ?, ? FROM main.cotab WHERE RUNID = ? "
                  "ON CONFLICT (RUNID) DO UPDATE SET INPUTCHANGES = CHANGES, INPUTCREATED = excluded.INPUTCREATED, "
                  "PLANTCHANGES = excluded.PLANTCHANGES, INPUTDIGEST = excluded.INPUTDIGEST");
    query.addBindValue(plant ? QVariant(*plant) : QVariant());
    query.addBindValue(inputDigest.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(inputDigest)));
    query.addBindValue(runId);
    return query.exec() ? QString() : query.lastError().text();
}

QString recordInputDigest(const QSqlDatabase& db, const QString& runId, const QByteArray& inputDigest)
{
    QSqlQuery query(db);
    query.prepare("UPDATE runstamp SET INPUTDIGEST = ? WHERE RUNID = ?");
    query.addBindValue(inputDigest.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(inputDigest)));
    query.addBindValue(runId);
    return query.exec() ? QString() : query.lastError().text();
}

std::optional<RunStamp> readRunStamp(const QSqlDatabase& db, const QString& runId)
{
    QSqlQuery query(db);
    query.prepare("SELECT CHANGES, INPUTCHANGES, INPUTCREATED, PLANTCHANGES, INPUTDIGEST FROM runstamp WHERE RUNID = ?");
    query.addBindValue(runId);
    if (!query.exec() || !query.next()) {
        return std::nullopt;
    }
    RunStamp stamp;
    stamp.changes = query.value(0).toLongLong();
    // NULL must stay apart from 0, which is a valid count; toLongLong would turn both into 0.
    if (!query.value(1).isNull()) {
        stamp.inputChanges = query.value(1).toLongLong();
    }
    stamp.inputCreated = QDateTime::fromString(query.value(2).toString(), "yyyy-MM-dd HH:mm:ss.zzz");
    // Parsing yields local time; this marks the same clock reading as UTC without shifting it.
    stamp.inputCreated.setTimeSpec(Qt::UTC);
    if (!query.value(3).isNull()) {
        stamp.inputPlantChanges = query.value(3).toLongLong();
    }
    stamp.inputDigest = query.value(4).toString().toLatin1();
    return stamp;
}

// A run with neither flag set gets 0, which is a count, while no value means there is nothing to
// count with.
std::optional<qint64> plantChanges(const QSqlDatabase& db, const QString& runId)
{
    QString error;
    // The attached bases are checked first, because the second query names plant and would fail
    // without it.
    if (!exists(db, "SELECT count(*) FROM pragma_database_list WHERE name = 'plant'", error)
        || !exists(db, "SELECT count(*) FROM plant.sqlite_master WHERE type = 'table' AND name = 'bckstamp'", error)) {
        return std::nullopt;
    }
    // The run's pollutant's values under its background flag, ozone's under its ozone flag.
    QSqlQuery query(db);
    // With both flags set, a pollutant count of 3 and an ozone count of 2 give 5. If the pollutant
    // is O3 itself, the OR still takes its row once.
    query.prepare("SELECT coalesce(sum(s.CHANGES), 0) FROM plant.bckstamp s JOIN main.cotab c ON s.PLANT_ID = c.PLANT "
                  "WHERE c.RUNID = ? AND ((s.CHEM = c.POLLUTID AND " + isSet("c.BKGFLAG") + ") OR (s.CHEM = 'O3' AND "
                  + isSet("c.O3FLAG") + "))");
    query.addBindValue(runId);
    if (!query.exec() || !query.next()) {
        return std::nullopt;
    }
    return query.value(0).toLongLong();
}
