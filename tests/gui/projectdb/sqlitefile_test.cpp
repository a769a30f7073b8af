/*
 * Checks runBaseFileProblem, which answers with an empty string for a file that may be opened as a
 * run base and with a message for the user otherwise. The tests build their files in a fresh
 * TestEnvironment folder and alter them through the plain SQLite interface. Two tests walk a table
 * of cases and compare a snapshot of the folder from before the check with one from after it, so a
 * check that changes the folder fails even when its answer is right. The last test is the
 * exception: there a leftover journal has to be played back and removed.
 */
#include "projectdb/sqlitefile.h"

#include "runbasefixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <sqlite3.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Ends the message expected for the damaged run base. The whole message is compared, so it must
// match the wording of runBaseFileProblem to the letter.
const QString kRestoreAdvice =
    "Restore it from a backup under Tools > Manage Databases, or choose another run base.";

// Runs the semicolon-separated statements of sql on the file at path, which sqlite3_open creates
// if it is not there. The first failing statement stops the script and is reported, but the test
// goes on. Closing the handle before returning leaves no connection of the fixture's own while the
// file is checked.
void runScript(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The page the damaged run base's fixture zeroes: the root of its receptor table.
QString zeroedPage(const QString& path)
{
    sqlite3* db = nullptr;
    // Opened read-only, so that looking up the page can neither alter the file nor create one.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    // The schema table has its root on page 1, so it can still be read although the root page of
    // grids is zeroed.
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'grids'", -1,
                       &statement, nullptr);
    // Where no such row can be read, as in a text file or a foreign database, the result is an
    // empty string: a failed prepare leaves statement null, which sqlite3_step answers with an
    // error and sqlite3_finalize accepts.
    const QString page = sqlite3_step(statement) == SQLITE_ROW
        ? QString::number(sqlite3_column_int(statement, 0))
        : QString();
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return page;
}

} // namespace

TEST(SqliteFile, RunBasesNewAndOldMayBeOpened)
{
    struct Case
    {
        const char* name;
        std::function<QString(const QString& folder)> make;
    };
    const Case kCases[] = {
        {"a new run base, the empty file its creation makes",
         [](const QString& folder) { return writeFixture(folder + "/new.s3db", ""); }},
        {"a database with nothing in it",
         [](const QString& folder) {
             // SQLite creates a missing file but not a missing folder.
             QDir().mkpath(folder);
             // Setting a value makes SQLite write the first page, so this is a true database
             // without tables, unlike the file of zero bytes in the case before.
             runScript(folder + "/blank.s3db", "PRAGMA user_version = 7");
             return folder + "/blank.s3db";
         }},
        {"a complete run base",
         [](const QString& folder) {
             makeRunBase(folder, "site");
             return folder + "/site.s3db";
         }},
        {"a run base of an earlier schema, lacking tables its opening adds",
         [](const QString& folder) {
             makeRunBase(folder, "old");
             // cotab loses a column but stays, since a file without that table is refused as no
             // run base.
             runScript(folder + "/old.s3db", "DROP TABLE mcstack; DROP TABLE mcrun; DROP TABLE "
                                             "keyline; DROP TABLE infodb; ALTER TABLE cotab DROP "
                                             "COLUMN MODELOALPHA;");
             return folder + "/old.s3db";
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        const QString path = c.make(env.filePath("db"));
        // Taken once the fixture is complete, so that any difference found later comes from the
        // check.
        const QString before = filesSnapshot(env.filePath("db"));
        EXPECT_EQ(runBaseFileProblem(path), "");
        EXPECT_EQ(filesSnapshot(env.filePath("db")), before);
    }
}

// Each is told with its reason and what to do, and its folder is left byte for byte as it
// was: no table added, no journal or log file beside it.
TEST(SqliteFile, FilesThatAreNoSoundRunBaseAreToldWhyAndLeftAsTheyWere)
{
    // Here told is a pattern. Besides the path it may hold the mark <page>, whose number is known
    // only after the fixture has made the file.
    struct Case
    {
        const char* name;
        std::function<QString(const QString& folder)> make;
        QString told; // %1 is the file
    };
    const QString notARunBase = "The database file %1 is not a run base: it holds no run table "
                                "(cotab). It was not opened and is left as it was. Choose another "
                                "run base, or type a new name under \"Create New Runbase:\".";
    const Case kCases[] = {
        {"another program's database",
         [](const QString& folder) { return makeForeignDatabase(folder + "/places.s3db"); },
         notARunBase},
        {"another program's database in write-ahead-log mode",
         [](const QString& folder) { return makeForeignDatabase(folder + "/wal.s3db", true); },
         notARunBase},
        {"the plant base",
         [](const QString& folder) {
             // makeRunBase also puts plant.s3db beside the run base: a sound database, but one
             // without cotab.
             makeRunBase(folder, "site");
             return folder + "/plant.s3db";
         },
         notARunBase},
        {"a file that is no database",
         [](const QString& folder) {
             // Long enough to hold a database header, so SQLite refuses it for its content; an
             // empty file would pass as a new run base.
             return writeFixture(folder + "/text.s3db", QByteArray(8192, 'x'));
         },
         "The database file %1 cannot be read: file is not a database. It was not opened. If it "
         "held a run base, restore it from a backup under Tools > Manage Databases, or choose "
         "another run base."},
        {"a run base with a zeroed page",
         [](const QString& folder) { return makeDamagedRunBase(folder, "damaged"); },
         "The run base %1 is damaged and was not opened. SQLite's integrity check found:\n"
         "*** in database main ***\nPage <page>: btreeInitPage() returns error code 11\n"
         "database disk image is malformed\n" + kRestoreAdvice},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        const QString path = c.make(env.filePath("db"));
        const QString before = filesSnapshot(env.filePath("db"));
        const QString told = runBaseFileProblem(path);
        // Compared before zeroedPage opens the file again, so that nothing that second opening
        // might leave beside it is blamed on the check.
        EXPECT_EQ(filesSnapshot(env.filePath("db")), before);
        // The copy is needed because replace changes a string in place and the case is const. The
        // page goes in before the path, so the path's own text is not searched for the mark.
        EXPECT_EQ(told, QString(c.told).replace("<page>", zeroedPage(path)).arg(path));
    }
}

// A write cut short by a crash leaves its journal: SQLite rolls the unfinished transaction
// back, and the run base opens as it was before it.
TEST(SqliteFile, AJournalACrashLeftIsRolledBackFirst)
{
    TestEnvironment env;
    makeRunBase(env.filePath("db"), "site");
    const QString base = env.filePath("db/site.s3db");
    const QString crashed = env.filePath("db/crashed.s3db");
    sqlite3* db = nullptr;
    // This connection keeps its transaction open while the files are copied, which gives the
    // copies the state a crash would leave: a partly changed database and its journal.
    sqlite3_open(QFile::encodeName(base).constData(), &db);
    // A cache of one page spills the change into the file: its journal must then be rolled
    // back to read the file as it was.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 "
                               "UNION ALL SELECT i + 1 FROM n WHERE i < 2000) INSERT INTO grids "
                               "(grid_id, x, y) SELECT 'G1', i, i FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // SQLite finds a journal by the database's name with -journal added, so the copies must be
    // named as a pair. Both are made before sqlite3_close, which rolls back the original and
    // removes its journal.
    ASSERT_TRUE(QFile::copy(base + "-journal", crashed + "-journal"));
    ASSERT_TRUE(QFile::copy(base, crashed));
    sqlite3_close(db);

    EXPECT_EQ(runBaseFileProblem(crashed), "");
    EXPECT_FALSE(QFile::exists(crashed + "-journal"));
    // The close has already undone the insert in base, which therefore serves as the model of the
    // file before the transaction.
    EXPECT_EQ(readAll(crashed), readAll(base));
}
