/*
 * Checks how a run base and its attached plant base are created, verified and upgraded. The repair
 * tests make a base in a TestEnvironment folder, age or damage it with raw SQL, reopen it, and let
 * VerifyRunBase put it right. What is then in the files is read back through SQL and compared with
 * kRunBaseTables, kPlantBaseTables and the cotab column count. A golden listing of both schemas
 * guards the declared layout, so a change to a script shows up there too.
 */
#include "projectdb/runbase.h"
#include "projectdb/runbaseschema.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

QStringList column(RunBase& runbase, const QString& sql, const char* field = "name")
{
    QSqlQuery query(runbase.database());
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    QStringList values;
    while (query.next()) {
        values << query.value(field).toString();
    }
    return values;
}

// The schema is pasted into the text because SQLite cannot bind an identifier. The LIKE filter
// leaves out tables SQLite keeps for itself, such as sqlite_sequence.
QStringList tables(RunBase& runbase, const QString& schema)
{
    return column(runbase, "SELECT name FROM " + schema
                               + ".sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                 "'sqlite%' ORDER BY name");
}

// Works on its own copy, so the shared constant lists keep their order. Both this sort and ORDER
// BY name put capitals before small letters, so the two results can be compared directly.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

int cotabColumns(RunBase& runbase)
{
    return int(column(runbase, "PRAGMA table_info('cotab')").size());
}

// cotab's 233 columns of version 4 and those added for imported input files.
constexpr int kCotabColumns = 233 + int(kAddedCotabColumns.size());

// ASSERT_TRUE leaves only this helper: the calling test goes on after a failed statement, with the
// failure recorded. The query ends with the function, so it holds no statement open when a later
// DROP or close comes.
void exec(RunBase& runbase, const QString& sql)
{
    QSqlQuery query(runbase.database());
    ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
}

// Reopens the base as the connect flow does, reading no version first.
void reconnect(RunBase& runbase)
{
    const QString name = runbase.databaseName();
    runbase.close();
    ASSERT_TRUE(runbase.open(name));
}

} // namespace

TEST(RunBaseSchema, NewRunBaseHasBothTableSetsAndVersion4)
{
    TestEnvironment env;
    auto runbase = makeRunBase(env.filePath("db"));
    EXPECT_TRUE(QFile::exists(env.filePath("db/test.s3db")));
    EXPECT_TRUE(QFile::exists(env.filePath("db/plant.s3db")));
    EXPECT_EQ(tables(*runbase, "main"), sorted(kRunBaseTables));
    EXPECT_EQ(tables(*runbase, "plant"), sorted(kPlantBaseTables));
    // Comparing with a one-element list checks two things: the version is 4, and infodb has a
    // single row.
    EXPECT_EQ(column(*runbase, "SELECT ModBaseVersion FROM infodb", "ModBaseVersion"),
              QStringList{"4"});
    EXPECT_EQ(cotabColumns(*runbase), kCotabColumns);
    EXPECT_TRUE(env.prompter().shown().empty());
}

TEST(RunBaseSchema, VersionRowCases)
{
    struct Case
    {
        const char* setup;
        QStringList expected;
    };
    // An absent row is added, a lower version is replaced in place, and a negative one stays. A
    // blank version stays as well, but gets a second row with 4 beside it.
    const Case kCases[] = {
        {"DELETE FROM infodb", {"4"}},
        {"UPDATE infodb SET ModBaseVersion = ''", {"", "4"}},
        {"UPDATE infodb SET ModBaseVersion = 3", {"4"}},
        {"UPDATE infodb SET ModBaseVersion = -1", {"-1"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.setup);
        TestEnvironment env;
        auto runbase = makeRunBase(env.filePath("db"));
        exec(*runbase, c.setup);
        reconnect(*runbase);
        EXPECT_TRUE(runbase->VerifyRunBase("test"));
        // Ordering by rowid puts the older row first, so {"", "4"} means the blank row was kept
        // and the new one came after it.
        EXPECT_EQ(column(*runbase, "SELECT ModBaseVersion FROM infodb ORDER BY rowid",
                         "ModBaseVersion"),
                  c.expected);
    }
}

TEST(RunBaseSchema, MissingTableIsCreatedAndOtherRowsStay)
{
    TestEnvironment env;
    auto runbase = makeRunBase(env.filePath("db"));
    ASSERT_TRUE(addRun(*runbase, "    1"));
    // One table is taken from each schema, so the repair has to look at both files, not just at
    // main.
    exec(*runbase, "DROP TABLE mcstack");
    exec(*runbase, "DROP TABLE plant.emisspt");
    exec(*runbase, "CREATE TABLE extra (a int)");
    reconnect(*runbase);

    EXPECT_TRUE(runbase->VerifyRunBase("test"));
    QStringList expected = kRunBaseTables;
    expected << "extra";
    EXPECT_EQ(tables(*runbase, "main"), sorted(expected));
    EXPECT_EQ(tables(*runbase, "plant"), sorted(kPlantBaseTables));
    // The run row must outlive the repair: a cotab that was dropped and made anew would be empty
    // here. The id is compared with its leading blanks.
    EXPECT_EQ(column(*runbase, "SELECT RUNID FROM cotab", "RUNID"), QStringList{"    1"});
}

TEST(RunBaseSchema, OldCotabGetsItsMissingColumnsByName)
{
    struct Case
    {
        const char* name;
        QStringList dropped;
    };
    QStringList version4Columns;
    for (const CotabUpgradeColumn& c : kCotabUpgradeColumns) {
        version4Columns << c.name;
    }
    QStringList importColumns;
    for (const AddedColumn& c : kAddedCotabColumns) {
        importColumns << c.name;
    }
    // Starting from 233 columns plus the imported ones, dropping importColumns leaves 233, and
    // dropping MODELOALPHA as well leaves 232. The last case leaves gaps inside the table, which
    // an upgrade that only counted columns could not place.
    const Case kCases[] = {
        {"version 3 with 219 columns", version4Columns + importColumns},
        {"version 4 with 233 columns", importColumns},
        {"232 columns", importColumns + QStringList{"MODELOALPHA"}},
        {"lacking two in the middle", {"URBNAME", "AWMADW"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        auto runbase = makeRunBase(env.filePath("db"));
        ASSERT_TRUE(addRun(*runbase, "    1", "MULTI"));
        // Earlier versions had no change stamps, nor the connection's watch naming each column.
        exec(*runbase, "DROP TABLE runstamp");
        // The reopening has to come before the column drops, because SQLite refuses to drop a
        // column that a trigger still names.
        reconnect(*runbase);
        for (const QString& name : c.dropped) {
            exec(*runbase, "ALTER TABLE cotab DROP COLUMN " + name);
        }
        // A base made before the import kept whole decks: no source column, no tables for them.
        const bool isBeforeImport = c.dropped.contains(importColumns.first());
        // True for the first three cases, which drop all the import columns.
        if (isBeforeImport) {
            exec(*runbase, "ALTER TABLE source DROP COLUMN FLATSRC");
            exec(*runbase, "DROP TABLE srcbuild");
            exec(*runbase, "DROP TABLE keyline");
        }
        // The cases with 232 and 233 columns are stamped 3 as well, so the stated version does not
        // tell which columns are missing.
        exec(*runbase, "UPDATE infodb SET ModBaseVersion = 3");
        reconnect(*runbase);
        // Stops a case whose setup went wrong, since a failed exec above does not end the test.
        // Without it, a base that lost no columns would pass the checks below.
        ASSERT_EQ(cotabColumns(*runbase), kCotabColumns - c.dropped.size());

        EXPECT_TRUE(runbase->VerifyRunBase("test"));
        EXPECT_EQ(cotabColumns(*runbase), kCotabColumns);
        EXPECT_TRUE(column(*runbase, "PRAGMA table_info('source')", "name").contains("FLATSRC"));
        EXPECT_EQ(tables(*runbase, "main"), sorted(kRunBaseTables));
        EXPECT_EQ(runbase->ReadModBaseVersion(), 4);
        // The run stored before the columns were dropped still has its value, so the upgrade
        // widened the table and kept its rows.
        EXPECT_EQ(column(*runbase, "SELECT POLLUTID FROM cotab", "POLLUTID"),
                  QStringList{"MULTI"});
        EXPECT_TRUE(env.prompter().shown().empty());
    }
}

TEST(RunBaseSchema, UpgradeCotabDoesNothingOnACompleteTable)
{
    TestEnvironment env;
    auto runbase = makeRunBase(env.filePath("db"));
    // SQLite reports an error when a column is added under a name the table has already, so a true
    // result here means the upgrade looked before adding.
    EXPECT_TRUE(runbase->UpgradeCotab(4));
    EXPECT_EQ(cotabColumns(*runbase), kCotabColumns);
}

TEST(RunBaseSchema, TableExistsNeedsTheExactSchemaWordAndName)
{
    TestEnvironment env;
    auto runbase = makeRunBase(env.filePath("db"));
    struct Case
    {
        const char* schema;
        const char* table;
        bool expected;
    };
    // The schema words are AER and Plant, not the names main and plant used in SQL, and letter
    // case counts in both arguments. The last entry would make a condition true if its quotes were
    // pasted into the SQL; as a plain value it names no table.
    const Case kCases[] = {
        {"AER", "cotab", true},  {"AER", "", false},        {"aer", "cotab", false},
        {"AER", "COTAB", false}, {"Plant", "plant", true},  {"Plant", "cotab", false},
        {"AER", "x' OR '1'='1", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.schema) + " " + c.table);
        EXPECT_EQ(runbase->TableExists(c.schema, c.table), c.expected);
    }
}

TEST(RunBaseSchema, SameTableSetIgnoresCaseAndOrder)
{
    EXPECT_TRUE(RunBase::SameTableSet({"Cotab", "GRIDS"}, {"grids", "cotab"}));
    EXPECT_FALSE(RunBase::SameTableSet({"cotab"}, {"cotab", "grids"}));
    // Both lists have two names, so equal counts alone do not make the sets the same.
    EXPECT_FALSE(RunBase::SameTableSet({"cotab", "x"}, {"cotab", "grids"}));
}

TEST(RunBaseSchema, CreateRunBaseKeepsAnExistingPlantBase)
{
    TestEnvironment env;
    {
        // The block destroys this base before the second is made, so the row has to come from
        // plant.s3db itself and not from a connection still open.
        auto first = makeRunBase(env.filePath("db"), "first");
        exec(*first, "INSERT INTO plant.plant (ID, name) VALUES ('P1', 'Works')");
    }
    auto second = makeRunBase(env.filePath("db"), "second");
    EXPECT_EQ(column(*second, "SELECT ID FROM plant.plant", "ID"), QStringList{"P1"});
}

TEST(RunBaseSchema, VerifyRefusesAnEmptyNameOnAnOldBase)
{
    TestEnvironment env;
    RunBase runbase;
    // CreateRunBase is given a name only, so the folder has to be set before it.
    runbase.setDatabaseDir(env.filePath("db"));
    ASSERT_TRUE(runbase.CreateRunBase("test"));
    EXPECT_FALSE(runbase.VerifyRunBase(""));
    EXPECT_EQ(env.prompter().texts(), QStringList{"Could not create the database"});
}

// Every table of both scripts as PRAGMA table_info and table_list report it: cid, name,
// declared type (as SQLite keeps it), not-null and key flags, and WITHOUT ROWID.
TEST(RunBaseSchema, TableInfoMatchesTheGoldenListing)
{
    TestEnvironment env;
    auto runbase = makeRunBase(env.filePath("db"));
    QStringList actual;
    const std::pair<QString, QStringList> kSchemas[] = {{"main", kRunBaseTables},
                                                        {"plant", kPlantBaseTables}};
    for (const auto& [schema, names] : kSchemas) {
        // The listing follows the order of the name lists, so reordering kRunBaseTables or
        // kPlantBaseTables changes the golden file even when no table changed.
        for (const QString& name : names) {
            QSqlQuery list(runbase->database());
            list.prepare("SELECT ncol, wr FROM pragma_table_list WHERE schema = ? AND name = ?");
            list.addBindValue(schema);
            list.addBindValue(name);
            ASSERT_TRUE(list.exec() && list.next()) << name.toStdString();
            actual << QString("table %1%2 %3%4")
                          .arg(schema == "plant" ? "plant." : "", name, list.value(0).toString(),
                               list.value(1).toBool() ? " WITHOUT ROWID" : "");
            QSqlQuery info(runbase->database());
            ASSERT_TRUE(info.exec(QString("PRAGMA %1.table_info('%2')").arg(schema, name)));
            while (info.next()) {
                // The pk value is a position, not just a flag: in a key of two columns they show 1
                // and 2, and columns outside the key show 0.
                actual << QString("%1|%2|%3|%4|%5")
                              .arg(info.value("cid").toString(), info.value("name").toString(),
                                   info.value("type").toString(),
                                   info.value("notnull").toString(), info.value("pk").toString());
            }
        }
    }
    // BREVOLAN_UPDATE_GOLDEN=1 writes the listing instead (review every changed line).
    if (qEnvironmentVariableIsSet("BREVOLAN_UPDATE_GOLDEN")) {
        // The test then goes on and reads back the file it has just written, so an updating run
        // compares the listing with itself.
        writeFixture(PROJECTDB_TEST_DIR "/schema_table_info.txt", (actual.join('\n') + '\n').toUtf8());
    }
    // Skipping empty parts drops the piece after the final newline, which would make expected one
    // entry longer than actual.
    const QStringList expected =
        QString::fromUtf8(readAll(PROJECTDB_TEST_DIR "/schema_table_info.txt"))
            .split('\n', Qt::SkipEmptyParts);
    // Equal sizes are required first, since the loop indexes actual by the length of expected.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1;
    }
}
