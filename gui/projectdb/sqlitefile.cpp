#include "sqlitefile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <sqlite3.h>

namespace {

// Findings of the integrity check a message lists; the first tell what is wrong.
constexpr int kMaxFindings = 10;

struct Rows
{
    QStringList values; // the first column of each row
    int code = SQLITE_OK; // SQLite's extended result code of a failure
    QString error;
};

Rows rowsOf(sqlite3* db, const char* sql)
{
    Rows rows;
    sqlite3_stmt* prepared = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &prepared, nullptr);
    const SqliteStatement statement(prepared);
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
            rows.values << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
        }
    }
    if (code != SQLITE_DONE) {
        rows.code = sqlite3_extended_errcode(db);
        rows.error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    return rows;
}

// Bytes 18 and 19 of SQLite's header are 2 in write-ahead-log mode.
bool isWriteAheadLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2
        && header[19] == 2;
}

// Read only. A database in write-ahead-log mode would get -wal and -shm files beside it all
// the same: read as immutable it gets none.
SqliteDatabase openReadOnly(const QString& path, QString& error)
{
    QString uri = "file:"
        + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/"))
        + "?mode=ro";
    if (isWriteAheadLog(path)) {
        uri += "&immutable=1";
    }
    SqliteDatabase db = openSqliteFile(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
    if (db) {
        sqlite3_extended_result_codes(db.get(), 1);
    }
    return db;
}

// A file a crash left with a journal has its unfinished transaction rolled back on the first
// read, which a read-only connection cannot do.
void rollBackJournal(const QString& path)
{
    QString error;
    const SqliteDatabase db = openSqliteFile(path, SQLITE_OPEN_READWRITE, error);
    if (db) {
        sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
}

QString damaged(const QString& path, const QStringList& findings)
{
    return "The run base " + path + " is damaged and was not opened. SQLite's integrity check "
        "found:\n" + findings.mid(0, kMaxFindings).join('\n')
        + "\nRestore it from a backup under Tools > Manage Databases, or choose another run base.";
}

QString failure(const QString& path, const Rows& rows)
{
    if ((rows.code & 0xff) == SQLITE_CORRUPT) {
        return damaged(path, {rows.error});
    }
    QString text = "The database file " + path + " cannot be read: " + rows.error;
    if ((rows.code & 0xff) == SQLITE_NOTADB) {
        text += ". It was not opened. If it held a run base, restore it from a backup under Tools "
                "> Manage Databases, or choose another run base.";
    }
    return text;
}

// The file's tables, read only; a journal a crash left is rolled back first, as SQLite does
// on any opening.
struct Schema
{
    SqliteDatabase db;
    QStringList tables;       // lower-cased names
    bool isEmpty = false;     // no byte, or no schema entry: what the creation of a run base makes
    QString problem;          // why the file cannot be read; then nothing else is set
};

Schema readSchema(const QString& path)
{
    Schema schema;
    if (QFileInfo(path).size() == 0) {
        schema.isEmpty = true;
        return schema;
    }
    QString error;
    schema.db = openReadOnly(path, error);
    if (!schema.db) {
        schema.problem = "The database file " + path + " cannot be read: " + error;
        return schema;
    }
    const char* const kSchema = "SELECT lower(name) FROM sqlite_schema WHERE type = 'table'";
    Rows tables = rowsOf(schema.db.get(), kSchema);
    if (tables.code == SQLITE_READONLY_ROLLBACK) {
        schema.db.reset();
        rollBackJournal(path);
        schema.db = openReadOnly(path, error);
        if (!schema.db) {
            schema.problem = "The database file " + path + " cannot be read: " + error;
            return schema;
        }
        tables = rowsOf(schema.db.get(), kSchema);
    }
    if (tables.code != SQLITE_OK) {
        schema.problem = failure(path, tables);
        return schema;
    }
    const Rows entries = rowsOf(schema.db.get(), "SELECT count(*) FROM sqlite_schema");
    if (entries.code != SQLITE_OK) {
        schema.problem = failure(path, entries);
        return schema;
    }
    schema.tables = tables.values;
    schema.isEmpty = entries.values.value(0) == "0";
    return schema;
}

bool lacksRunTable(const Schema& schema)
{
    return schema.problem.isEmpty() && !schema.isEmpty && !schema.tables.contains("cotab");
}

} // namespace

void CloseSqliteDatabase::operator()(sqlite3* db) const
{
    sqlite3_close(db);
}

void FinalizeSqliteStatement::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

SqliteDatabase openSqliteFile(const QString& path, int flags, QString& error)
{
    sqlite3* handle = nullptr;
    const int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr);
    SqliteDatabase db(handle); // sqlite3_open_v2 may hand back a handle even when it fails
    if (code != SQLITE_OK) {
        error = handle != nullptr ? QString::fromUtf8(sqlite3_errmsg(handle))
                                  : QString::fromUtf8(sqlite3_errstr(code));
        return nullptr;
    }
    return db;
}

QString runBaseFileProblem(const QString& path)
{
    const Schema schema = readSchema(path);
    if (!schema.problem.isEmpty() || schema.isEmpty) {
        return schema.problem;
    }
    if (lacksRunTable(schema)) {
        return notRunBaseText(path) + " It was not opened and is left as it was. Choose another "
            "run base, or type a new name under \"Create New Runbase:\".";
    }
    const QByteArray check = "PRAGMA quick_check(" + QByteArray::number(kMaxFindings) + ")";
    const Rows findings = rowsOf(schema.db.get(), check.constData());
    // The check may stop at a page it cannot read after telling what it found.
    if ((findings.code & 0xff) == SQLITE_CORRUPT) {
        return damaged(path, findings.values + QStringList{findings.error});
    }
    if (findings.code != SQLITE_OK) {
        return failure(path, findings);
    }
    return findings.values == QStringList{"ok"} ? QString() : damaged(path, findings.values);
}

bool isOtherProgramsDatabase(const QString& path)
{
    return lacksRunTable(readSchema(path));
}

QString notRunBaseText(const QString& path)
{
    return "The database file " + path + " is not a run base: it holds no run table (cotab).";
}
