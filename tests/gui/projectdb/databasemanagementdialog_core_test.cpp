/*
 * Checks backup, restore and validation of database files on disk, including the cases where a
 * restore must leave its target alone. Small bases are built and read back through SQLite
 * directly, each call with its own connection, so the results do not depend on the code under
 * test. The functions report through the prompter, which records their messages and takes its
 * answers from a queue; an answer therefore has to be queued before the call that asks. Targets
 * are never passed in: they follow from the name of the backup, A.backup belonging to A.s3db.
 */
#include "projectdb/databasemanagementdialog_core.h"

#include "runbasefixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Runs SQL on a database file with a connection of its own; "" when it fails.
QString runSql(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    QString result;
    // Opening creates the file if it does not exist, which is how the helpers below make new
    // bases.
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    char* error = nullptr;
    // Called once a row: it keeps the first column only, a NULL as empty text, and ends each with
    // a semicolon, so three runs read "1;2;3;". Having no captures, it converts to the plain
    // function pointer SQLite wants, and the result string travels through the void pointer.
    const auto collect = [](void* out, int, char** values, char**) {
        *static_cast<QString*>(out) += QString::fromUtf8(values[0] ? values[0] : "") + ";";
        // Any other value would abort the statement.
        return 0;
    };
    if (sqlite3_exec(db, sql.toUtf8().constData(), collect, &result, &error) != SQLITE_OK) {
        ADD_FAILURE() << error;
        // SQLite allocated the message, so SQLite has to free it.
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return result;
}

// Makes just the run table with two columns, enough for the restore to accept the file as a run
// base. The path must not hold a base with that table yet, or CREATE TABLE fails.
QString makeRunBase(const QString& path, int rows)
{
    QString sql = "BEGIN; CREATE TABLE cotab (RUNID TEXT, TITLEONE TEXT);";
    for (int row = 1; row <= rows; ++row) {
        // The number is padded to five characters, 3 becoming '    3', so that sorting the texts
        // in runIds also sorts the numbers.
        sql += QString("INSERT INTO cotab VALUES ('%1', 'run %1');").arg(row, 5);
    }
    runSql(path, sql + "COMMIT;");
    return path;
}

QString runIds(const QString& path)
{
    return runSql(path, "SELECT trim(RUNID) FROM cotab ORDER BY RUNID;");
}

// A database whose index no longer matches its table: it opens and reads, but the check
// reports the rows missing from the index.
QString makeDamagedBase(const QString& path)
{
    makeRunBase(path, 3);
    // The index is filled with run ids, then its definition is rewritten to name the titles.
    // SQLite allows that update only with writable_schema on. A later connection reads the new
    // definition and looks for titles among entries that hold run ids.
    runSql(path, "CREATE INDEX ix ON cotab (RUNID); PRAGMA writable_schema = ON;"
                 "UPDATE sqlite_schema SET sql = 'CREATE INDEX ix ON cotab (TITLEONE)' "
                 "WHERE name = 'ix';");
    return path;
}

// A connection of another program to a database file.
class OtherConnection
{
public:
    explicit OtherConnection(const QString& path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &db);
    }
    ~OtherConnection() { sqlite3_close(db); }
    // A copy would close the same handle twice.
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    // Hands the result code back instead of failing the test, so the caller decides what to
    // expect.
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    int count(const char* sql)
    {
        // Stays -1 when the statement fails or returns no row, so a failure cannot pass for a
        // count of 0.
        int value = -1;
        sqlite3_exec(
            db, sql,
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                // The first column must not be NULL, as atoi would get a null pointer; COUNT(*)
                // never gives one.
                return 0;
            },
            &value, nullptr);
        return value;
    }

private:
    sqlite3* db = nullptr;
};

} // namespace

TEST(DatabaseManagementDialogCore, BackupThenRestoreRoundTripsTheRows)
{
    TestEnvironment env;
    const QString base = makeRunBase(env.filePath("A.s3db"), 3);
    backupRunBase(base);
    const QString backup = env.filePath("A.backup");
    EXPECT_EQ(env.prompter().lastText(), "Database has been successfully backed up to " + backup);

    // With other rows in the base, the ids 1 to 3 can come only from the backup.
    runSql(base, "DELETE FROM cotab; INSERT INTO cotab VALUES ('    9', 'new');");
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    restoreRunBase(backup, env.filePath("other.s3db"));
    // The first text is the message of the backup, so the comparison starts at the second.
    EXPECT_EQ(env.prompter().texts().mid(1),
              (QStringList{"Overwrite existing database file " + base + "?\nYes replaces it by the backup " + backup
                               + "; No keeps it and restores nothing.",
                           "Database has been successfully restored from " + backup}));
    EXPECT_EQ(env.prompter().defaultAnswerOf("Overwrite"), Prompter::Answer::No) << "Enter keeps it";
    EXPECT_EQ(runIds(base), "1;2;3;");
    // The pattern would also catch a temporary copy or journal left beside the two files.
    EXPECT_EQ(QDir(env.path()).entryList({"A.*"}, QDir::Files),
              (QStringList{"A.backup", "A.s3db"}));
}

TEST(DatabaseManagementDialogCore, BackupAgainReplacesTheBackup)
{
    TestEnvironment env;
    const QString base = makeRunBase(env.filePath("A.s3db"), 2);
    backupRunBase(base);
    // The added row tells the new backup from the earlier one, which holds only 1 and 2.
    runSql(base, "INSERT INTO cotab VALUES ('    3', 'added');");
    int progressCalls = 0;
    env.prompter().queueAnswer(Prompter::Answer::Yes); // the earlier backup gives way
    backupRunBase(base, [&](int remaining, int total) {
        EXPECT_LE(remaining, total);
        ++progressCalls;
    });
    EXPECT_GT(progressCalls, 0);
    EXPECT_EQ(runIds(env.filePath("A.backup")), "1;2;3;");
}

TEST(DatabaseManagementDialogCore, RestoreAnsweredNoChangesNothing)
{
    TestEnvironment env;
    const QString base = makeRunBase(env.filePath("A.s3db"), 2);
    backupRunBase(base);
    // Emptied, so that a restore carried out against the answer would show as "1;2;".
    runSql(base, "DELETE FROM cotab;");
    env.prompter().queueAnswer(Prompter::Answer::No);
    restoreRunBase(env.filePath("A.backup"), "");
    EXPECT_EQ(runIds(base), "");
}

TEST(DatabaseManagementDialogCore, RestoreOfAMissingRunBaseCopiesWithoutAsking)
{
    TestEnvironment env;
    const QString base = makeRunBase(env.filePath("A.s3db"), 2);
    backupRunBase(base);
    // Without a target there is nothing to overwrite, so no answer is queued.
    QFile::remove(base);
    restoreRunBase(env.filePath("A.backup"), "");
    EXPECT_EQ(env.prompter().lastText(),
              "Database has been successfully restored from " + env.filePath("A.backup"));
    EXPECT_EQ(runIds(base), "1;2;");
}

TEST(DatabaseManagementDialogCore, ABackupThatFailsTheCheckIsNeverCopied)
{
    TestEnvironment env;
    const QString base = makeRunBase(env.filePath("A.s3db"), 2);
    const QByteArray before = readAll(base);
    writeFixture(env.filePath("A.backup"), "not a database at all, but long enough to be read");
    makeDamagedBase(env.filePath("B.s3db"));
    // Copies the damaged base as it is: the mismatch between index and table goes into the backup,
    // where the restore has to find it.
    backupDatabase(env.filePath("B.s3db"), env.filePath("B.backup"));
    // The damaged file must go first, as makeRunBase cannot create its table twice. A sound base
    // then takes its place as the target.
    QFile::remove(env.filePath("B.s3db"));
    makeRunBase(env.filePath("B.s3db"), 1);
    const QByteArray beforeB = readAll(env.filePath("B.s3db"));

    restoreRunBase(env.filePath("A.backup"), "");
    EXPECT_EQ(env.prompter().lastText(), " Error file is not a database");
    // Comparing bytes is stricter than comparing rows: a rewrite that ended with the same rows
    // could still show.
    EXPECT_EQ(readAll(base), before);

    restoreRunBase(env.filePath("B.backup"), "");
    // Only the start is compared, since the findings of the check follow it.
    EXPECT_TRUE(env.prompter().lastText().startsWith(
        "The backup " + env.filePath("B.backup") + " failed the integrity check"))
        << env.prompter().lastText().toStdString();
    EXPECT_EQ(readAll(env.filePath("B.s3db")), beforeB);
}

// Another program's database and a run base with a zeroed page, offered as backups: the
// restore refuses both before anything is replaced, and leaves every file as it was.
TEST(DatabaseManagementDialogCore, ABackupThatIsNoSoundRunBaseReplacesNothing)
{
    TestEnvironment env;
    const QString folder = env.filePath("db");
    makeForeignDatabase(folder + "/places.backup");
    // The new name makes it the backup belonging to damaged.s3db, which is created sound two lines
    // below.
    QFile::rename(makeDamagedRunBase(folder, "damaged"), folder + "/damaged.backup");
    makeRunBase(folder + "/places.s3db", 2);
    makeRunBase(folder + "/damaged.s3db", 2);
    const QString before = filesSnapshot(folder);

    restoreRunBase(folder + "/places.backup", "");
    restoreRunBase(folder + "/damaged.backup", "");
    // Exactly two messages also means that neither restore got as far as asking whether to
    // overwrite.
    ASSERT_EQ(env.prompter().texts().size(), 2);
    EXPECT_EQ(env.prompter().texts()[0],
              "The backup " + folder + "/places.backup holds no run base (it has no table cotab) "
              "and was not restored.");
    EXPECT_TRUE(env.prompter().texts()[1].startsWith(
        "The backup " + folder + "/damaged.backup failed the integrity check and was not "
        "restored:\n"))
        << env.prompter().texts()[1].toStdString();
    EXPECT_EQ(filesSnapshot(folder), before);
}

TEST(DatabaseManagementDialogCore, RestoreIsRefusedOverTheOpenRunBaseAndTheAttachedPlantBase)
{
    TestEnvironment env;
    const QString base = makeRunBase(env.filePath("A.s3db"), 2);
    backupRunBase(base);
    // This base holds cotab and no table plant, yet the message expected below is about the
    // attachment: that refusal has to come before any look at the content.
    const QString plant = makeRunBase(env.filePath("plant.s3db"), 1);
    backupRunBase(plant);
    runSql(base, "DELETE FROM cotab;");
    runSql(plant, "DELETE FROM cotab;");
    env.prompter().clear();

    // The open base is spelled with an extra "/./", so the paths must be compared as files and not
    // as texts.
    restoreRunBase(env.filePath("A.backup"), env.path() + "/./A.s3db");
    restoreRunBase(env.filePath("plant.backup"), base);
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"The database " + base + " is open. Switch to another database "
                                                    "before restoring it.",
                           "The plant database is attached to the open database. Restore it "
                           "before a database is opened."}));
    // Both bases were emptied after their backups, so any restored row would show here.
    EXPECT_EQ(runIds(base), "");
    EXPECT_EQ(runIds(plant), "");
}

TEST(DatabaseManagementDialogCore, ValidationShowsWhatTheCheckFound)
{
    TestEnvironment env;
    const QString base = makeRunBase(env.filePath("A.s3db"), 2);
    const QString damaged = makeDamagedBase(env.filePath("B.s3db"));
    const QString garbage = writeFixture(env.filePath("C.s3db"), QByteArray(600, 'x'));

    validateRunBase(base);
    EXPECT_EQ(env.prompter().lastText(),
              "Completed Validation of " + base + "\n\nIntegrity check: ok");
    validateRunBase(damaged);
    EXPECT_TRUE(env.prompter().lastText().startsWith("Completed Validation of " + damaged));
    // What the check says about the damage is SQLite's wording; the test requires only that it is
    // not a plain "ok".
    EXPECT_NE(env.prompter().lastText(),
              "Completed Validation of " + damaged + "\n\nIntegrity check: ok");
    validateRunBase(garbage);
    EXPECT_EQ(env.prompter().lastText(), " Error file is not a database");

    // Another program's sound database passes the check, and is told to be no run base; the
    // plant base is no run base either, and is not told so.
    const QString other = env.filePath("other.s3db");
    runSql(other, "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('a');");
    validateRunBase(other);
    EXPECT_EQ(env.prompter().shown().back().text,
              "Completed Validation of " + other + "\n\nIntegrity check: ok\n\nThe database file " + other
                  + " is not a run base: it holds no run table (cotab). It cannot be opened as a run base.");
    EXPECT_EQ(env.prompter().shown().back().icon, Prompter::Icon::Warning);
    const QString plant = env.filePath("plant.s3db");
    runSql(plant, "CREATE TABLE plant (ID TEXT);");
    validateRunBase(plant);
    EXPECT_EQ(env.prompter().lastText(), "Completed Validation of " + plant + "\n\nIntegrity check: ok");
    // A default SQLite open would create the missing file as an empty database, which passes the
    // check; the error shows that validation does not do so.
    validateRunBase(env.filePath("missing.s3db"));
    EXPECT_EQ(env.prompter().lastText(), " Error unable to open database file");
}

TEST(DatabaseManagementDialogCore, BackupListShowsNameAndDateAndGivesTheNameBack)
{
    TestEnvironment env;
    // Empty files are enough, as the list shows only names and dates.
    writeFixture(env.filePath("A.backup"), "");
    writeFixture(env.filePath("A.s3db"), "");
    const QStringList items = backupListItems(env.path());
    ASSERT_EQ(items.size(), 1);
    EXPECT_TRUE(items[0].startsWith("A.backup : ")) << items[0].toStdString();
    // The item carries the date after " : ", which has to be cut off again to get the file name.
    EXPECT_EQ(backupNameOfItem(items[0]), "A.backup");
    EXPECT_EQ(restoreTargetFor(env.filePath("A.backup")), env.filePath("A.s3db"));
    // Only the last suffix is replaced: x.y.s3db becomes x.y.backup, not x.backup.
    EXPECT_EQ(backupPathFor("/d/x.y.s3db"), "/d/x.y.backup");
}

// An empty database passes the integrity check: a backup must be a base of the target's kind.
TEST(DatabaseManagementDialogCore, ABackupOfAnotherKindIsNeverCopied)
{
    TestEnvironment env;
    const QString base = makeRunBase(env.filePath("A.s3db"), 2000);
    const QByteArray before = readAll(base);
    // SQLite takes a file of zero bytes for a valid empty database.
    writeFixture(env.filePath("A.backup"), "");
    // The name plant decides which table is demanded: this base has cotab and would pass as a run
    // base, but as plant.backup it needs a table plant.
    makeRunBase(env.filePath("plant.s3db"), 1);
    backupDatabase(env.filePath("plant.s3db"), env.filePath("plant.backup"));

    restoreRunBase(env.filePath("A.backup"), "");
    restoreRunBase(env.filePath("plant.backup"), "");
    // backupDatabase shows no message of its own, so the list holds the two refusals and no
    // question about overwriting.
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"The backup " + env.filePath("A.backup")
                               + " holds no run base (it has no table cotab) and was not restored.",
                           "The backup " + env.filePath("plant.backup")
                               + " holds no plant base (it has no table plant) and was not "
                                 "restored."}));
    EXPECT_EQ(readAll(base), before);
}

// Another program in the middle of a write keeps its database: the restore is refused and
// that program's commit goes through.
TEST(DatabaseManagementDialogCore, RestoreIsRefusedWhileAnotherConnectionWritesTheBase)
{
    TestEnvironment env;
    const QString base = makeRunBase(env.filePath("A.s3db"), 2);
    backupRunBase(base);
    {
        OtherConnection other(base);
        // An exclusive transaction locks out other connections until the COMMIT below, so the
        // restore meets the base in the middle of a write.
        ASSERT_EQ(other.exec("BEGIN EXCLUSIVE; INSERT INTO cotab VALUES ('    7', 'other');"),
                  SQLITE_OK);

        // With Yes queued, the lock is what stops the restore and not the answer.
        env.prompter().queueAnswer(Prompter::Answer::Yes);
        restoreRunBase(env.filePath("A.backup"), "");
        EXPECT_EQ(env.prompter().lastText(), " Error database is locked");
        EXPECT_EQ(other.exec("COMMIT;"), SQLITE_OK);
    }
    EXPECT_EQ(runIds(base), "1;2;7;");
}

// A connection that stays open while nothing is written sees the restored rows.
TEST(DatabaseManagementDialogCore, RestoreReachesAnIdleConnectionOfTheBase)
{
    TestEnvironment env;
    const QString base = makeRunBase(env.filePath("A.s3db"), 2);
    backupRunBase(base);
    OtherConnection other(base);
    // Without BEGIN the statement commits at once: the connection stays open but holds no lock
    // that could stop the restore.
    ASSERT_EQ(other.exec("DELETE FROM cotab;"), SQLITE_OK);

    env.prompter().queueAnswer(Prompter::Answer::Yes);
    restoreRunBase(env.filePath("A.backup"), "");
    EXPECT_EQ(env.prompter().lastText(),
              "Database has been successfully restored from " + env.filePath("A.backup"));
    // A restore that put a new file in the place of the old one could leave this handle on the old
    // file, still empty. Seeing both rows means the content was written into the file it has open.
    EXPECT_EQ(other.count("SELECT COUNT(*) FROM cotab;"), 2);
}

// A backup or restore killed part-way leaves its temporary copy and journal: the next one
// removes them, and nothing else.
TEST(DatabaseManagementDialogCore, TemporariesOfAKilledBackupOrRestoreAreRemovedByTheNext)
{
    TestEnvironment env;
    const QString base = makeRunBase(env.filePath("A.s3db"), 2);
    // A temporary is known by the six letters or digits after the target's name, with or without
    // "-journal". "keep" has four and "toolong7" eight, so those two files must survive.
    for (const char* name : {"A.backup.a1B2c3", "A.backup.a1B2c3-journal", "A.s3db.Zz09yY",
                             "A.s3db.Zz09yY-journal", "A.s3db.keep", "A.s3db.toolong7"}) {
        writeFixture(env.filePath(name), "left behind");
    }
    backupRunBase(base);
    // The backup clears the leftovers of A.backup; those of A.s3db are checked after the restore,
    // which writes that file.
    EXPECT_EQ(QDir(env.path()).entryList({"A.backup*"}, QDir::Files), QStringList{"A.backup"});
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    restoreRunBase(env.filePath("A.backup"), "");
    EXPECT_EQ(QDir(env.path()).entryList({"A.s3db*"}, QDir::Files),
              (QStringList{"A.s3db", "A.s3db.keep", "A.s3db.toolong7"}));
    EXPECT_EQ(runIds(base), "1;2;");
}
