/*
 * Keeps one named Qt connection to the current run base, attaches plant.s3db to it as schema
 * "plant", and creates, checks and upgrades the tables of both. A base is connected with open, and
 * VerifyRunBase then brings its tables and version up to date; close releases the views first,
 * then the plant base, then the connection. Values passed by callers are bound in a QSqlQuery,
 * while scripts of several statements run on the SQLite handle under the driver. A failure is
 * recorded by fail, or recorded and shown by failWithMessage, and both return false so that a
 * caller can return their result directly.
 */
#include "runbase.h"

#include "common/prompter.h"
#include "runbaseschema.h"
#include "runchanges.h"
#include "transactionguard.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <sys/stat.h>

namespace {

// The rows' first column of a statement without parameters.
std::optional<QStringList> firstColumn(const QSqlDatabase& database, const QString& sql,
                                       QString& errorText)
{
    QSqlQuery query(database);
    if (!query.exec(sql)) {
        // The caller passes in where the text goes, so it decides whether lastErrorText changes.
        // No value at all means the query failed; an empty list means it ran and found no rows.
        errorText = RunBase::driverText(query.lastError());
        return std::nullopt;
    }
    QStringList values;
    while (query.next()) {
        values << query.value(0).toString();
    }
    return values;
}

} // namespace

// The old connection has to be closed first, because a new database name takes effect only when
// the connection is opened again. The plant base is not attached here; AttachPlant does that.
bool RunBase::open(const QString& name)
{
    close();
    QSqlDatabase db = database();
    db.setDatabaseName(QDir(databaseFolder).filePath(name + ".s3db"));
    if (!db.open()) {
        return fail(driverText(db.lastError()));
    }
    // SQLite keeps foreign key enforcement per connection and not in the file, so it is switched
    // on at every open.
    return runScript("PRAGMA foreign_keys = on;") && watchChanges();
}

void RunBase::close()
{
    QSqlDatabase db = database();
    if (!db.isOpen()) {
        return;
    }
    closeViews(); // a view reading the plant base would keep it from detaching
    DetachPlant();
    db.close();
}

bool RunBase::isOpen() const
{
    return database().isOpen();
}

QString RunBase::databaseName() const
{
    // Only the last suffix is dropped: "site.a.s3db" gives "site.a".
    return isOpen() ? QFileInfo(database().databaseName()).completeBaseName() : QString();
}

QSqlDatabase RunBase::database() const
{
    // The false keeps the lookup from opening a closed connection, which Qt does by default.
    // Without it isOpen would open the base it only asks about.
    return QSqlDatabase::database(connectionName, false);
}

// Multi-statement scripts need sqlite3_exec on the handle under the Qt driver.
sqlite3* RunBase::nativeHandle() const
{
    // The driver hands its handle over as a variant holding a sqlite3 pointer. The type name is
    // checked before the cast, and data() points at that pointer, hence the extra dereference. The
    // handle belongs to the driver and is of no use after close.
    const QVariant handle = isOpen() ? database().driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3* const*>(handle.data());
}

// ---- Schema ---------------------------------------------------------------------------

bool RunBase::RunBaseExists(const QString& name) const
{
    return QFileInfo(QDir(databaseFolder).filePath(name + ".s3db")).isFile();
}

// Makes the folder if needed, the file and the attachment, but no run base tables; those come from
// VerifyRunBase. Without a folder set it returns false and shows nothing.
bool RunBase::CreateRunBase(const QString& name)
{
    if (databaseFolder.isEmpty()) {
        return false;
    }
    // Only the last level of the path is made, so a missing parent folder fails too. The message
    // is then the bare errno number.
    if (!QFileInfo(databaseFolder).isDir()
        && ::mkdir(QFile::encodeName(databaseFolder).constData(), 0777) != 0) {
        return failWithMessage(QString::number(errno));
    }
    open(name);
    if (!RunBaseExists(name)) {
        return failWithMessage("Could not create the database!");
    }
    // Attaching a missing plant.s3db creates it empty.
    return AttachPlant();
}

// Checks the base that is already connected, or reopens the one last set; name selects no file
// here and is only handed on to CreateRunBaseTables. The version comes first, so the table list
// read after it already includes what the create script added.
bool RunBase::VerifyRunBase(const QString& name)
{
    if (!isOpen() && !database().open()) {
        return failWithMessage("Database could not be accessed.", driverText(database().lastError()));
    }
    if (ReadModBaseVersion() < kModBaseVersion && !CreateRunBaseTables(name)) {
        return failWithMessage("Could not create the database");
    }
    const std::optional<QStringList> runTables = tableNames("main");
    if (!runTables) {
        return failWithMessage("Database could not be accessed. Returned error " + lastErrorText,
                               lastErrorText);
    }
    if (!AttachPlant()) {
        return failWithMessage("Could not attach plant database");
    }
    const std::optional<QStringList> plantTables = tableNames("plant");
    if (!plantTables) {
        return failWithMessage(
            "Plant Database could not be accessed. Returned error " + lastErrorText, lastErrorText);
    }
    // The create script runs only when the table set differs, so it also meets bases that hold
    // some of the tables. UpgradeCotab comes after it because columns can be added only to tables
    // that exist.
    const bool runBaseComplete =
        (SameTableSet(*runTables, kRunBaseTables) || CreateRunBaseTables(name))
        && UpgradeCotab(kModBaseVersion);
    // Evaluated even when the run base part failed, so a later failure here replaces the text in
    // lastErrorText.
    const bool plantBaseComplete =
        SameTableSet(*plantTables, kPlantBaseTables) || CreatePlantBaseTables("plant");
    if (!runBaseComplete || !plantBaseComplete) {
        return failWithMessage("Requested Data Store could not be Verified!", lastErrorText);
    }
    // AttachPlant returns at once when the plant base is attached and then does not renew the
    // triggers, so they are made again here for the tables as they now stand.
    return AttachPlant() && watchChanges();
}

// Equal sizes plus every first name found in the second make the sets equal only if no list
// repeats a name. That holds for SQLite's table lists, where names are unique without regard to
// case.
bool RunBase::SameTableSet(const QStringList& first, const QStringList& second)
{
    if (first.size() != second.size()) {
        return false;
    }
    return std::all_of(first.begin(), first.end(), [&second](const QString& name) {
        return second.contains(name, Qt::CaseInsensitive);
    });
}

bool RunBase::CreateRunBaseTables(const QString& name)
{
    if (!isOpen() && !database().open()) {
        return fail(driverText(database().lastError()));
    }
    if (name.isEmpty()) {
        return false;
    }
    if (!runScript(runBaseCreateScript())) {
        return failWithMessage(lastErrorText, lastErrorText);
    }
    // Stamped after the script, since the version row lives in infodb, which must exist by then.
    return stampVersion();
}

// The version row: a positive version other than the current one is raised, a missing or
// empty one gets a row of its own, a negative one is kept.
bool RunBase::stampVersion()
{
    QString errorText;
    const std::optional<QStringList> versions =
        firstColumn(database(), "Select ModBaseVersion from infodb", errorText);
    if (!versions) {
        return failWithMessage("Database version could not be verified.", errorText);
    }
    // No row, a NULL and a text that is no number all come out as 0 and take the insert branch
    // below.
    const int version = versions->isEmpty() ? 0 : versions->first().toInt();
    QSqlQuery query(database());
    if (version > 0 && version != kModBaseVersion
        && !query.exec(QString("update infodb set ModBaseVersion = %1").arg(kModBaseVersion))) {
        const QString text = driverText(query.lastError());
        return failWithMessage(
            "Database could not be updated to version 4. Returned error " + text, text);
    }
    if (version == 0
        && !query.exec(
            QString("insert into infodb ([ModBaseVersion]) values (%1)").arg(kModBaseVersion))) {
        return failWithMessage("Database Version could not be updated.",
                               driverText(query.lastError()));
    }
    return true;
}

// The schema argument is ignored: the script is meant for the attached plant base, so the
// attachment is made first when it is missing.
bool RunBase::CreatePlantBaseTables(const QString&)
{
    if (!IsPlantAttached() && !AttachPlant()) {
        return failWithMessage("Cannot attach plant base");
    }
    return runScript(plantBaseCreateScript());
}

bool RunBase::TableExists(const QString& schema, const QString& table)
{
    if (table.isEmpty() || !isOpen()) {
        return false;
    }
    // A schema name cannot be a bound parameter, so the two accepted keys are mapped to fixed
    // texts. The keys are case-sensitive: "plant" is not "Plant" and yields false.
    QString master;
    if (schema == "AER") {
        master = "main.sqlite_master";
    } else if (schema == "Plant") {
        master = "plant.sqlite_master";
    } else {
        return false;
    }
    QSqlQuery query(database());
    query.prepare("SELECT name FROM " + master + " WHERE type = 'table' and name = ?");
    query.addBindValue(table);
    if (!query.exec()) {
        return fail(driverText(query.lastError()));
    }
    while (query.next()) {
        if (query.value(0).toString() == table) {
            return true;
        }
    }
    return false;
}

namespace {

// The statements that add the columns the table lacks.
QString missingColumnStatements(const QString& table, std::span<const AddedColumn> added, const QStringList& present)
{
    QString statements;
    for (const AddedColumn& column : added) {
        // SQLite compares column names without case, so adding a column that differs only in case
        // would fail as a duplicate.
        if (!present.contains(column.name, Qt::CaseInsensitive)) {
            statements += addColumnStatement(table, column);
        }
    }
    return statements;
}

} // namespace

bool RunBase::UpgradeCotab(int requiredVersion)
{
    if (!isOpen() && !database().open()) {
        return failWithMessage("Database could not be accessed.", driverText(database().lastError()));
    }
    // A request below the current version changes nothing and counts as success.
    if (requiredVersion < kModBaseVersion) {
        return true;
    }
    const std::optional<QStringList> cotab = columnNames("cotab");
    const std::optional<QStringList> source = columnNames("source");
    if (!cotab || !source) {
        return failWithMessage("Could not upgrade the database version: " + lastErrorText, lastErrorText);
    }
    QString statements;
    for (const CotabUpgradeColumn& column : kCotabUpgradeColumns) {
        if (!cotab->contains(column.name, Qt::CaseInsensitive)) {
            statements += column.statement;
        }
    }
    statements += missingColumnStatements("cotab", kAddedCotabColumns, *cotab);
    // A table that is missing is left to the create script, which declares every column.
    if (!source->isEmpty()) {
        statements += missingColumnStatements("source", kAddedSourceColumns, *source);
    }
    // An empty cotab list means the table is missing. Every upgrade statement was collected in
    // that case, and all of them are dropped here.
    if (cotab->isEmpty() || statements.isEmpty()) {
        return true;
    }
    // The pieces are joined without separators, so each must end with its own semicolon. If one
    // fails, runScript rolls the whole upgrade back. BEGIN fails inside an open transaction, so
    // this must not be called within one.
    return ExecuteSQL("BEGIN TRANSACTION;" + statements + "COMMIT TRANSACTION;");
}

std::optional<QStringList> RunBase::columnNames(const QString& table)
{
    QSqlQuery query(database());
    query.prepare("SELECT name FROM pragma_table_info(?)");
    query.addBindValue(table);
    if (!query.exec()) {
        lastErrorText = driverText(query.lastError());
        return std::nullopt;
    }
    QStringList columns;
    while (query.next()) {
        columns << query.value(0).toString();
    }
    return columns;
}

// A failed query also gives 0 and leaves lastErrorText alone. VerifyRunBase relies on this: a new
// base without infodb reads as version 0 and gets its tables.
int RunBase::ReadModBaseVersion()
{
    QString errorText;
    const std::optional<QStringList> versions =
        firstColumn(database(), "Select ModBaseVersion from infodb", errorText);
    return versions && !versions->isEmpty() ? versions->first().toInt() : 0;
}

std::optional<QStringList> RunBase::tableNames(const QString& schema)
{
    // SQLite's own tables, such as sqlite_sequence, are left out because they would upset the
    // count in SameTableSet. The schema is pasted into the text, so it must be a fixed name.
    std::optional<QStringList> names = firstColumn(
        database(),
        "SELECT name FROM " + schema
            + ".sqlite_master WHERE type = 'table' and substr(name,1,6) != 'sqlite'",
        lastErrorText);
    return names;
}

// The connection's triggers that count the changes of each run's data, made again whenever
// the run base's tables may have changed.
bool RunBase::watchChanges()
{
    const QString error = watchRunChanges(database());
    return error.isEmpty() || fail(error);
}

// ---- SQL services -----------------------------------------------------------------------

bool RunBase::ExecuteSQL(const QString& sql)
{
    // An empty script is refused without a message; any other failure is shown. Callers that word
    // their own message use runScript, which only records the text.
    if (sql.isEmpty()) {
        return false;
    }
    if (!runScript(sql)) {
        prompter().message(lastErrorText, Prompter::Icon::Error);
        return false;
    }
    return true;
}

bool RunBase::runScript(const QString& sql)
{
    sqlite3* handle = nativeHandle();
    if (!handle) {
        return fail("Database is not connected");
    }
    // Autocommit is off while a transaction is open. Comparing it before and after tells a
    // transaction the script began, which is rolled back on failure, from one the caller had open,
    // which stays for the caller to end.
    const bool wasAutocommit = sqlite3_get_autocommit(handle) != 0;
    char* message = nullptr;
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK) {
        return true;
    }
    // Copied before the buffer is freed and before the ROLLBACK, which would replace the handle's
    // error text. Statements that ran before the failing one stay in effect unless a transaction
    // held them.
    const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(handle));
    sqlite3_free(message);
    // A script that began its own transaction and failed inside it must not leave it open.
    if (wasAutocommit && sqlite3_get_autocommit(handle) == 0) {
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return fail(text);
}

bool RunBase::IsPlantAttached()
{
    if (!isOpen()) {
        return false;
    }
    QSqlQuery query(database());
    if (!query.exec("pragma database_list")) {
        return fail(driverText(query.lastError()));
    }
    while (query.next()) {
        if (query.value("name").toString() == "plant") {
            return true;
        }
    }
    return false;
}

bool RunBase::AttachPlant()
{
    if (!isOpen()) {
        return false;
    }
    if (IsPlantAttached()) {
        return true;
    }
    QSqlQuery query(database());
    // ATTACH takes an expression for the file, so the path is bound and an apostrophe in a folder
    // name does no harm.
    query.prepare("ATTACH DATABASE ? AS plant");
    query.addBindValue(QDir(databaseFolder).filePath("plant.s3db"));
    if (query.exec()) {
        return watchChanges();
    }
    const QString text = driverText(query.lastError());
    // SQLite says a schema name is "already in use" when it is taken; that case is recorded
    // without a message box.
    if (text.contains("in use")) {
        return fail(text);
    }
    return failWithMessage(text, text);
}

bool RunBase::DetachPlant()
{
    if (!IsPlantAttached()) {
        return true;
    }
    // A view still reading the plant base would keep it locked.
    for (QSqlTableModel* view : {&Plant(), &Psource(), &Pbuild(), &inv_emiss(), &inv_map(),
                                 &bckval()}) {
        // Clearing also drops the model's table name, so these views show nothing until they are
        // opened again.
        view->clear();
    }
    QSqlQuery query(database());
    if (query.exec("DETACH DATABASE plant")) {
        return true;
    }
    const QString text = driverText(query.lastError());
    return failWithMessage("Could not Detach Plant :" + text, text);
}

int RunBase::GetRunSrcId(const QString& runId, const QString& srcId)
{
    QSqlQuery query(database());
    query.prepare("SELECT RUNSRCID FROM SOURCE WHERE runid = ? AND srcid = ?");
    query.addBindValue(runId);
    query.addBindValue(srcId);
    if (!query.exec()) {
        fail(driverText(query.lastError()));
        // The same -1 stands for a failed query and for a source that does not exist; only the
        // failure sets lastErrorText.
        return -1;
    }
    return query.next() ? query.value(0).toInt() : -1;
}

bool RunBase::ClearTable(const QString& table)
{
    // A table name cannot be bound, so it must match a known table before it is pasted into the
    // DELETE. The prefix "plant." has 6 characters, so "Plant.Stack" is looked up as "Stack"; a
    // name without the prefix is looked up among the run base's tables only.
    const bool isPlantTable = table.startsWith("plant.", Qt::CaseInsensitive)
                              && kPlantBaseTables.contains(table.mid(6), Qt::CaseInsensitive);
    if (!isPlantTable && !kRunBaseTables.contains(table, Qt::CaseInsensitive)) {
        return fail("Unknown table " + table);
    }
    QSqlQuery query(database());
    if (!query.exec("DELETE FROM " + table)) {
        const QString text = driverText(query.lastError());
        return failWithMessage(text, text);
    }
    return true;
}

// The srcgroup rows carry no RUNSRCID and are found through the source's RUNID and SRCID, so their
// delete works only while the source row is still there. A key that matches no row deletes nothing
// and still returns true.
bool RunBase::DeleteSource(int runSrcId)
{
    TransactionGuard guard(database());
    // Detail rows first: they refer to the source row.
    for (const char* statement :
         {"DELETE FROM srcgroup WHERE (RUNID, MEMBER) IN (SELECT RUNID, SRCID FROM source WHERE RUNSRCID = ?)",
          "DELETE FROM SRCHOUR WHERE RUNSRCID = ?", "DELETE FROM SRCDEPS WHERE RUNSRCID = ?",
          "DELETE FROM SRCVERTS WHERE RUNSRCID = ?", "DELETE FROM srcbuild WHERE RUNSRCID = ?",
          "DELETE FROM SOURCE WHERE RUNSRCID = ?"}) {
        QSqlQuery query(database());
        query.prepare(statement);
        query.addBindValue(runSrcId);
        if (!query.exec()) {
            const QString text = driverText(query.lastError());
            return failWithMessage(text, text);
        }
    }
    if (!guard.commit()) {
        return failWithMessage(guard.error(), guard.error());
    }
    return true;
}

// ---- Failures -------------------------------------------------------------------------------

QString RunBase::driverText(const QSqlError& error)
{
    // Errors raised by Qt or the driver itself carry no database text, so Qt's full text stands in
    // for it.
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

bool RunBase::fail(const QString& errorText)
{
    lastErrorText = errorText;
    return false;
}

bool RunBase::failWithMessage(const QString& message, const QString& errorText)
{
    // Without an errorText the earlier one is kept: when AttachPlant fails inside VerifyRunBase,
    // the user sees the general message while lastError() still gives the text AttachPlant
    // recorded.
    if (!errorText.isEmpty()) {
        lastErrorText = errorText;
    }
    prompter().message(message, Prompter::Icon::Error);
    return false;
}
