/*
 * Checks how a RunBase opens, creates and closes its database, attaches the plant database beside
 * it, runs SQL scripts and keeps transactions whole. Each test makes its own folder through
 * TestEnvironment and judges the outcome by row counts, by the state the object reports and by the
 * messages shown. The attachment belongs to the open connection, so it ends with a detach or a
 * close.
 */
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// A query without a row gives -1, so it can't be taken for a count of zero.
int count(RunBase& runbase, const QString& sql)
{
    QSqlQuery query(runbase.database());
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

TEST(RunBase, AttachAndDetachAreIdempotentInAFolderWithBlanksAndQuote)
{
    TestEnvironment env;
    const QString folder = env.filePath("Joe's data/run bases");
    QDir().mkpath(env.filePath("Joe's data")); // the database folder's own level is created
    auto runbase = makeRunBase(folder);
    EXPECT_TRUE(QFile::exists(folder + "/plant.s3db"));
    EXPECT_TRUE(runbase->IsPlantAttached());
    EXPECT_TRUE(runbase->AttachPlant());
    // The second attach must not add another entry, and a repeated detach below succeeds as well.
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM pragma_database_list WHERE name = 'plant'"),
              1);

    EXPECT_TRUE(runbase->DetachPlant());
    EXPECT_FALSE(runbase->IsPlantAttached());
    EXPECT_TRUE(runbase->DetachPlant());
    EXPECT_TRUE(runbase->AttachPlant());
    EXPECT_TRUE(runbase->IsPlantAttached());
    EXPECT_TRUE(env.prompter().shown().empty());
}

TEST(RunBase, CreateRunBaseMakesOnlyTheLastFolderLevel)
{
    TestEnvironment env;
    RunBase runbase;
    // Two levels are absent, missing and db. Only db may be created, and that fails without its
    // parent.
    runbase.setDatabaseDir(env.filePath("missing/db"));
    EXPECT_FALSE(runbase.CreateRunBase("test"));
    EXPECT_EQ(env.prompter().texts(), QStringList{"2"}); // ENOENT, shown bare
    EXPECT_FALSE(runbase.isOpen());
}

TEST(RunBase, PlantIsNotReportedAttachedForATemporaryTable)
{
    TestEnvironment env;
    auto runbase = makeRunBase(env.filePath("db"));
    ASSERT_TRUE(runbase->DetachPlant());
    // A temporary table makes SQLite list a further database, temp. The answer must therefore come
    // from the name plant and not from how many databases are listed.
    ASSERT_TRUE(runbase->ExecuteSQL("CREATE TEMP TABLE scratch (a int);"));
    EXPECT_FALSE(runbase->IsPlantAttached());
}

TEST(RunBase, ExecuteSqlRunsEveryStatementAndReportsFailures)
{
    TestEnvironment env;
    auto runbase = makeRunBase(env.filePath("db"));
    // An empty script counts as not run, but shows no message.
    EXPECT_FALSE(runbase->ExecuteSQL(""));
    EXPECT_TRUE(env.prompter().shown().empty());

    EXPECT_TRUE(runbase->ExecuteSQL("INSERT INTO cotab (RUNID) VALUES ('    1');"
                                    "INSERT INTO cotab (RUNID) VALUES ('    2');"));
    // Both inserts came in one call, so a count of 2 shows that the script did not end after its
    // first statement.
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM cotab"), 2);

    EXPECT_FALSE(runbase->ExecuteSQL("DELETE FROM nosuchtable"));
    EXPECT_EQ(env.prompter().texts(), QStringList{"no such table: nosuchtable"});
}

TEST(RunBase, FailedScriptLeavesNoOpenTransaction)
{
    TestEnvironment env;
    auto runbase = makeRunBase(env.filePath("db"));
    env.prompter().onUnexpected = nullptr;
    EXPECT_FALSE(runbase->ExecuteSQL("BEGIN TRANSACTION;"
                                     "INSERT INTO cotab (RUNID) VALUES ('    1');"
                                     "INSERT INTO nosuchtable VALUES (1);"
                                     "COMMIT TRANSACTION;"));
    // Run 1 was inserted before the script failed, so a count of 0 means that the open transaction
    // was rolled back.
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM cotab"), 0);
    // SQLite refuses a BEGIN inside a transaction, so this succeeds only if the failed script left
    // none open.
    EXPECT_TRUE(runbase->ExecuteSQL("BEGIN TRANSACTION;COMMIT TRANSACTION;"));
}

TEST(RunBase, TransactionGuardCommitsOrRollsBackAndNests)
{
    TestEnvironment env;
    auto runbase = makeRunBase(env.filePath("db"));
    {
        TransactionGuard outer(runbase->database());
        ASSERT_TRUE(outer.isActive());
        ASSERT_TRUE(addRun(*runbase, "    1"));
        {
            // The inner guard must undo only its own part: run 2 goes, while run 1 waits for the
            // outer commit.
            TransactionGuard inner(runbase->database());
            ASSERT_TRUE(addRun(*runbase, "    2"));
        } // not committed: run 2 goes
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM cotab"), 1);
    {
        // Leaving the block without a commit rolls run 3 back, so the count stays at 1.
        TransactionGuard guard(runbase->database());
        ASSERT_TRUE(addRun(*runbase, "    3"));
    }
    EXPECT_EQ(count(*runbase, "SELECT COUNT(*) FROM cotab"), 1);
}

TEST(RunBase, OpenCreatesTheFileAndTurnsForeignKeysOn)
{
    TestEnvironment env;
    auto runbase = makeRunBase(env.filePath("db"));
    runbase->close();
    EXPECT_FALSE(runbase->isOpen());
    EXPECT_FALSE(runbase->IsPlantAttached());
    ASSERT_TRUE(runbase->open("test"));
    EXPECT_EQ(runbase->databaseName(), "test");
    // SQLite holds this setting per connection, so it has to be turned on at each opening, not
    // just when the file is created.
    EXPECT_EQ(count(*runbase, "PRAGMA foreign_keys"), 1);
    EXPECT_TRUE(runbase->RunBaseExists("test"));
    EXPECT_FALSE(runbase->RunBaseExists("other"));
}
