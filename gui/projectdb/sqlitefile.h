#pragma once
// A database file looked at through SQLite's own handles, beside the one connection of the
// data module: the checks that decide whether a file may be opened as a run base, and the
// handles the backup and restore work with.

#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

struct CloseSqliteDatabase
{
    void operator()(sqlite3* db) const;
};
using SqliteDatabase = std::unique_ptr<sqlite3, CloseSqliteDatabase>;

struct FinalizeSqliteStatement
{
    void operator()(sqlite3_stmt* statement) const;
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, FinalizeSqliteStatement>;

// sqlite3_open_v2 on the file with the flags; null, with SQLite's text in error, on failure.
SqliteDatabase openSqliteFile(const QString& path, int flags, QString& error);

// Why the file cannot be opened as a run base, as the message that tells the user so; empty
// when it can. The file is only read: another program's database is never given the run
// base's tables, and no journal is left beside it. A run base passes when SQLite reads it,
// it holds the run table cotab (an older run base lacking other tables is completed when it
// is opened) and SQLite's quick integrity check finds nothing; so does an empty database,
// which is what the creation of a run base makes. A journal a crash left is rolled back
// first, as SQLite does on any opening.
QString runBaseFileProblem(const QString& path);

// Whether SQLite reads the file as a database of another program: one that holds tables but
// not the run table cotab, so it is never opened as a run base. Read only, as above.
bool isOtherProgramsDatabase(const QString& path);
// The sentence that tells the user so.
QString notRunBaseText(const QString& path);
