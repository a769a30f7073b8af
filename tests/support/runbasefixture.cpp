/*
 * Builds the SQLite files that run base tests open: a complete run base, a database of some other
 * program, and a run base with one page destroyed. The damaged one starts as a complete one with a
 * run and a receptor point, is let go, and is then overwritten as a plain file. Failures are
 * recorded with EXPECT or ADD_FAILURE, so a helper still returns its value and the test goes on,
 * marked as failed.
 */
#include "runbasefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <gtest/gtest.h>

std::unique_ptr<RunBase> makeRunBase(const QString& databaseDir, const QString& name)
{
    auto runbase = std::make_unique<RunBase>();
    runbase->setDatabaseDir(databaseDir);
    // Creation comes before verification, and the base is returned even if either fails; ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(runbase->CreateRunBase(name)) << runbase->lastError().toStdString();
    EXPECT_TRUE(runbase->VerifyRunBase(name)) << runbase->lastError().toStdString();
    return runbase;
}

bool addRun(RunBase& runbase, const QString& runId, const QString& pollutant)
{
    QSqlQuery query(runbase.database());
    query.prepare("INSERT INTO cotab (RUNID, POLLUTID) VALUES (?, ?)");
    query.addBindValue(runId);
    query.addBindValue(pollutant);
    if (!query.exec()) {
        ADD_FAILURE() << query.lastError().text().toStdString();
        return false;
    }
    return true;
}

namespace {

// Runs a script on the file with a connection of its own; the test fails when it fails.
void runScript(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << path.toStdString() << ": " << error;
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

} // namespace

QString makeForeignDatabase(const QString& path, bool writeAheadLog)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The journal mode is stored in the file, so it still holds for whoever opens the database
    // after this connection closes.
    runScript(path, QString(writeAheadLog ? "PRAGMA journal_mode = WAL;" : "")
                        + "CREATE TABLE places (id INTEGER PRIMARY KEY, url TEXT);"
                          "CREATE TABLE visits (place INTEGER REFERENCES places (id), at TEXT);"
                          "INSERT INTO places (url) VALUES ('https://example.org/');"
                          "INSERT INTO visits VALUES (1, '2024-05-01 10:00:00');");
    return path;
}

QString makeDamagedRunBase(const QString& databaseDir, const QString& name)
{
    QDir().mkpath(databaseDir);
    int rootPage = 0;
    int pageSize = 0;
    {
        // The base and the query live only in this block, so both are gone before the file is
        // written to directly.
        std::unique_ptr<RunBase> base = makeRunBase(databaseDir, name);
        addRun(*base, "    1");
        QSqlQuery query(base->database());
        EXPECT_TRUE(query.exec("INSERT INTO grids (grid_id, x, y) VALUES ('G1', 1, 2)"));
        // SQLite's schema table gives the number of the page where the table's tree starts; 0
        // stands for a query without a row.
        EXPECT_TRUE(query.exec("SELECT rootpage FROM sqlite_schema WHERE name = 'grids'"));
        rootPage = query.next() ? query.value(0).toInt() : 0;
        EXPECT_TRUE(query.exec("PRAGMA page_size"));
        pageSize = query.next() ? query.value(0).toInt() : 0;
    }
    const QString path = QDir(databaseDir).filePath(name + ".s3db");
    QFile file(path);
    // Pages count from 1, so root page 5 with pages of 4096 bytes starts at byte 16384. Page 1 is
    // refused, as it holds the file header and the schema, without which the base would not open
    // at all.
    const bool isZeroed = rootPage > 1 && pageSize > 0 && file.open(QIODevice::ReadWrite)
        && file.seek(qint64(rootPage - 1) * pageSize)
        && file.write(QByteArray(pageSize, '\0')) == pageSize;
    EXPECT_TRUE(isZeroed) << path.toStdString();
    return path;
}
