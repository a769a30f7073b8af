/*
 * Checks the functions behind the Buildings page without the page itself: they load a run's .bls
 * building file into the build, tier and corner tables, number new rows, write the tables back,
 * make BPIP input and move buildings to and from the plant base. Each test starts its own
 * ReceptorRun, which supplies the project folder and the database. Rows come either from a golden
 * file or from addBuilding, then one function runs and the test compares table columns, the files
 * on disk and the message returned. BuildingCounters carries the last numbers given from one call
 * to the next, so a test that adds several buildings passes the same counters each time.
 */
#include "buildings/buildingpage_core.h"
#include "goldenfile.h"
#include "projectdb/transactionguard.h"
#include "receptorrun.h"
#include "smalldisk.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Gives the first column of every row as text, in the order the SQL asks for; a NULL reads as an
// empty string. A failed query is recorded as a test failure and yields an empty list, so the test
// goes on.
QStringList columnOf(ReceptorRun& r, const QString& sql)
{
    QStringList values;
    QSqlQuery query(r.runbase->database());
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    while (query.next()) {
        values << query.value(0).toString();
    }
    return values;
}

// The place where a save for ReceptorRun::kRunId writes and where the tests put a file to be
// loaded. The backup and the BPIP files share its stem, 7bld, with other extensions.
QString blsPath(const ReceptorRun& r)
{
    return r.projectFile("bld/7bld.bls");
}

// A building with tiers of the given corner counts (corners on a square's outline).
void addBuilding(ReceptorRun& r, BuildingCounters& counters, const QString& name,
                 const std::vector<int>& cornersPerTier)
{
    const QSqlDatabase db = r.runbase->database();
    TransactionGuard inOneGo(db);
    const QString brec = appendBuilding(db, counters);
    // Every value gets a number here because a building with an empty one is held back from the
    // file. The 5 comes back as the "5.0" in the building lines expected below.
    r.sql("UPDATE build SET name = ?, elevation = 5 WHERE brec = ?", {name, brec});
    for (const int corners : cornersPerTier) {
        const QString trec = appendTier(db, brec, counters);
        r.sql("UPDATE tier SET elevation = 10 WHERE trec = ?", {trec});
        for (int c = 0; c < corners; ++c) {
            const QString crec = appendCorner(db, trec, counters);
            // c % 2 * 10 groups as (c % 2) * 10, so four corners become (0,0), (10,10), (20,0) and
            // (30,10).
            r.sql("UPDATE corner SET x = ?, y = ? WHERE crec = ?", {c * 10, c % 2 * 10, crec});
        }
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper only; the
    // calling test runs on and then fails on its own checks.
    ASSERT_TRUE(inOneGo.commit());
}

} // namespace

// Takes two.bls through the tables and back. The title passed to the save has to be the one in the
// golden file, since it becomes part of the first line.
TEST(BuildingPageCore, LoadNumbersOverTheFileAndSaveGivesItBack)
{
    ReceptorRun r;
    QFile::copy(goldenPath("two.bls"), blsPath(r));
    BuildingCounters counters;
    const BuildingLoad load = loadBuildingTables(r.runbase->database(), blsPath(r), counters);
    ASSERT_EQ(load.result, BuildingLoad::Result::Loaded) << load.message.toStdString();
    // Keys are right-aligned to six characters, so ordering them as text is ordering them as
    // numbers. Names keep the padding to eight that the file gives them.
    EXPECT_EQ(columnOf(r, "SELECT brec || '|' || name FROM build ORDER BY brec"),
              (QStringList{"     1|B1      ", "     2|TANKFARM"}));
    // Tier numbers run on through the whole file and do not start again with each building: the
    // first tier of building 2 is number 3.
    EXPECT_EQ(columnOf(r, "SELECT brec || trec FROM tier ORDER BY trec"),
              (QStringList{"     1     1", "     1     2", "     2     3"}));
    EXPECT_EQ(columnOf(r, "SELECT crec FROM corner ORDER BY crec").size(), 12);
    EXPECT_EQ(columnOf(r, "SELECT trec FROM corner WHERE crec = '    12'"), QStringList{"     3"});

    const QSqlDatabase db = r.runbase->database();
    // The load used tiers 1 to 3 and corners 1 to 12, yet the next ones are 5 and 14: it leaves
    // those two counters one past the last row (corner stands at 13), and an append counts up
    // before it numbers. Buildings have no such gap, 2 is followed by 3.
    EXPECT_EQ(appendBuilding(db, counters), "     3");
    EXPECT_EQ(appendTier(db, "     3", counters), "     5");
    EXPECT_EQ(appendCorner(db, "     5", counters), "    14");
    QString error;
    // Takes the trial building out again with its tier and corner, so that the tables hold just
    // what the file gave before they are saved.
    ASSERT_TRUE(deleteBuilding(db, "     3", error)) << error.toStdString();

    // With the copy gone, the comparison below can pass only on a file that the save has written.
    QFile::remove(blsPath(r));
    const BuildingOutcome saved = SaveBuildingFile(db, r.projectDir(), ReceptorRun::kRunId, "bld\\7bld.bld");
    ASSERT_TRUE(saved.done) << saved.message.toStdString();
    expectGolden(blsPath(r), "two.bls");
}

// The steps build on each other: no file at all, then only a backup, then two bad files over
// tables that still hold the rows of the load before.
TEST(BuildingPageCore, BackupRestoredMissingFileSilentRefusedAndBrokenFiles)
{
    ReceptorRun r;
    const QSqlDatabase db = r.runbase->database();
    // Starting at 9 makes the reset visible: a load that finds no file still sets the building
    // counter to 0.
    BuildingCounters counters{9, 9, 9};
    EXPECT_EQ(loadBuildingTables(db, blsPath(r), counters).result, BuildingLoad::Result::NoFile);
    EXPECT_EQ(counters.building, 0);

    // Only the backup exists now. The load moves it to the .bls name and reads it, so the .bck is
    // gone afterwards.
    QFile::copy(goldenPath("two.bls"), r.projectFile("bld/7bld.bck"));
    EXPECT_EQ(loadBuildingTables(db, blsPath(r), counters).result, BuildingLoad::Result::Loaded);
    EXPECT_TRUE(QFile::exists(blsPath(r)));
    EXPECT_FALSE(QFile::exists(r.projectFile("bld/7bld.bck")));
    EXPECT_EQ(counters.corner, 13);

    // The header announces one building and the file ends there. This is refused as a whole, and
    // the tables are left empty, not with the rows of the load before.
    writeFixture(blsPath(r), "'x'\r\n'P'\r\n'METERS' 1.0\r\n'UTMN'      360\r\n  1\r\n");
    const BuildingLoad refused = loadBuildingTables(db, blsPath(r), counters);
    EXPECT_EQ(refused.result, BuildingLoad::Result::Refused);
    EXPECT_EQ(refused.message, "Incorrect Building File");
    EXPECT_TRUE(columnOf(r, "SELECT brec FROM build").isEmpty()) << "the earlier rows went";

    // This one gets as far as a tier of four corners but gives only one. Unlike a refused file, it
    // leaves the rows read up to the break in the tables, while the building counter goes back to
    // 0.
    writeFixture(blsPath(r), "'x'\r\n'P'\r\n'METERS' 1.0\r\n'UTMN'      360\r\n  1\r\n"
                             "'A       '   1     0.0\r\n  4    10.0\r\n0 0\r\n");
    const BuildingLoad broken = loadBuildingTables(db, blsPath(r), counters);
    EXPECT_EQ(broken.result, BuildingLoad::Result::Broken);
    EXPECT_EQ(broken.message, "Error processing building file.");
    EXPECT_EQ(columnOf(r, "SELECT crec FROM corner"), QStringList{"     1"}) << "rows read so far";
    EXPECT_EQ(counters.building, 0);
}

// A value not typed yet (a base elevation, a tier's height, a corner's x or y) is never
// written as 0: its building waits in the tables, named with the value's column, while the
// other buildings reach the file.
TEST(BuildingPageCore, ABuildingWithAValueNotTypedYetWaitsForIt)
{
    struct Case
    {
        const char* emptied;
        // Each missing value as "brec:trec:crec COLUMN", without the levels that do not apply, and
        // several joined by a space.
        const char* waiting;
    };
    // NULL, an empty string and a blank all count as not typed. The last case empties both values
    // of one corner and so expects two entries for it.
    const Case kCases[] = {
        {"UPDATE build SET elevation = NULL WHERE brec = '     1'", "1 ELEVTN"},
        {"UPDATE tier SET elevation = '' WHERE trec = '     1'", "1:1 HEIGHT"},
        {"UPDATE corner SET x = NULL, y = ' ' WHERE crec = '     2'", "1:1:2 X 1:1:2 Y"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.emptied);
        ReceptorRun r;
        BuildingCounters counters;
        // A gets tier 1 with corners 1 to 4, and B, through the same counters, tier 2 with corners
        // 5 to 8. The keys in the cases therefore all belong to A.
        addBuilding(r, counters, "A", {4});
        addBuilding(r, counters, "B", {4});
        r.sql(c.emptied);
        const BuildingOutcome saved = SaveBuildingFile(r.runbase->database(), r.projectDir(), ReceptorRun::kRunId, "t");
        // The save counts as done although A is held back, because B could be written; a caller
        // has to look at waiting as well.
        EXPECT_TRUE(saved.done);
        QStringList waiting;
        for (const WaitingBuildingPart& part : saved.waiting) {
            waiting << part.brec.trimmed() + (part.trec.isEmpty() ? QString() : ":" + part.trec.trimmed())
                    + (part.crec.isEmpty() ? QString() : ":" + part.crec.trimmed()) + " " + part.column;
        }
        EXPECT_EQ(waiting.join(' '), c.waiting);
        const QList<QByteArray> lines = readAll(blsPath(r)).split('\n');
        // Title, process option, units and plant north come first, so index 4 is the building
        // count. Splitting at the line feed leaves the carriage return at the end of each piece.
        EXPECT_EQ(lines.at(4), "  1\r") << "building B alone";
        EXPECT_EQ(lines.at(5), "'B       '   1     5.0\r");
    }
}

// Each case gives the buildings as corner counts per tier and expects the message, the parts held
// back and whether a file appears.
TEST(BuildingPageCore, SaveRulesOfTiersCornersAndNames)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, std::vector<int>>> buildings; // name, corners per tier
        const char* message;
        int buildingCountLine; // -1: nothing written
        const char* waiting;   // what the file cannot hold yet: "<brec>" or "<brec>:<trec>"
    };
    // The shortest file has 11 lines: four of header, the building count, one building line, one
    // tier line and four corners. A single tier of three corners gives 5 + 1 + 1 + 3 = 10 and is
    // refused, while 19 such tiers pass with 5 + 1 + 19 * 4 = 81.
    const Case kCases[] = {
        {"three corners make too short a file", {{"A", {3}}},
         "Could not save current data: the building file needs 11 lines at least and these buildings give 10; tier "
         "1 of building 1 A has 3 corners",
         -1, ""},
        {"four corners", {{"A", {4}}}, "", 1, ""},
        {"no corners at all", {{"A", {0}}}, "No buildings to process!", -1, "1"},
        {"just added: no tier yet", {{"A", {}}}, "No buildings to process!", -1, "1"},
        {"two corners", {{"A", {2}}, {"B", {0}}},
         "Insufficient data for save function: the building file needs 3 corners at least; tier 1 of building 1 A "
         "has 2 corners",
         -1, "2"},
        {"same names stay two buildings", {{"A", {4}}, {"A", {4}}}, "", 2, ""},
        {"tier without corners left out", {{"A", {4, 0, 3}}, {"B", {}}}, "", 1, "1:2 2"},
        {"19 tiers", {{"A", std::vector<int>(19, 3)}}, "", 1, ""},
        {"20 tiers", {{"T20", std::vector<int>(20, 3)}}, "Building T20 has more than 19 tiers; the file cannot hold it.",
         -1, ""},
        {"a name longer than BPIPPRM reads", {{"LONGNAME9", {4}}},
         "The building name LONGNAME9 has more than 8 characters: BPIPPRM reads 8. Shorten it on the building page.", -1,
         ""},
        {"an apostrophe in a name", {{"O'HARE", {4}}}, "", 1, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ReceptorRun r;
        BuildingCounters counters;
        for (const auto& [name, tiers] : c.buildings) {
            addBuilding(r, counters, name, tiers);
        }
        const BuildingOutcome saved = SaveBuildingFile(r.runbase->database(), r.projectDir(),
                                                       ReceptorRun::kRunId, "t");
        EXPECT_EQ(saved.message, c.message);
        EXPECT_EQ(saved.done, c.buildingCountLine >= 0);
        QStringList waiting;
        for (const WaitingBuildingPart& part : saved.waiting) {
            // A building without a tier that has corners, or a tier without corners, is reported
            // with an empty column, so only its numbers appear here.
            waiting << part.brec.trimmed() + (part.trec.isEmpty() ? QString() : ":" + part.trec.trimmed())
                    + (part.crec.isEmpty() ? QString() : ":" + part.crec.trimmed())
                    + (part.column.isEmpty() ? QString() : " " + part.column);
        }
        EXPECT_EQ(waiting.join(' '), c.waiting);
        // A save that is refused must not leave a file behind, not even an empty or partial one.
        if (c.buildingCountLine < 0) {
            EXPECT_FALSE(QFile::exists(blsPath(r)));
            continue;
        }
        const QList<QByteArray> lines = readAll(blsPath(r)).split('\n');
        EXPECT_EQ(lines.at(4), QByteArray("  ") + QByteArray::number(c.buildingCountLine) + "\r");
        // The extra checks find their case by the start of its label; if the label is reworded,
        // they are skipped without a failure.
        if (QString(c.what).startsWith("tier without")) {
            // Tiers had 4, 0 and 3 corners. The count on the building line is 2, because it covers
            // the tiers written and not those in the table.
            EXPECT_EQ(lines.at(5), "'A       '   2     5.0\r");
        }
        if (QString(c.what).startsWith("an apostrophe")) {
            // Fortran's other delimiter: BPIPPRM reads O'HARE and the columns stay in place.
            EXPECT_EQ(lines.at(5), "\"O'HARE  \"   1     5.0\r");
            // Loading replaces the rows typed by addBuilding, so the name compared next comes from
            // the file, now padded to eight characters.
            BuildingCounters read;
            ASSERT_EQ(loadBuildingTables(r.runbase->database(), blsPath(r), read).result, BuildingLoad::Result::Loaded);
            EXPECT_EQ(columnOf(r, "SELECT name FROM build"), QStringList{"O'HARE  "});
        }
    }
}

// The title is the only thing that differs between the saves, and so shows which of them each file
// came from.
TEST(BuildingPageCore, SavingTwiceKeepsTheFirstFileAsBackup)
{
    ReceptorRun r;
    BuildingCounters counters;
    addBuilding(r, counters, "A", {4});
    const QSqlDatabase db = r.runbase->database();
    ASSERT_TRUE(SaveBuildingFile(db, r.projectDir(), ReceptorRun::kRunId, "first").done);
    ASSERT_TRUE(SaveBuildingFile(db, r.projectDir(), ReceptorRun::kRunId, "second").done);
    EXPECT_TRUE(readAll(r.projectFile("bld/7bld.bck")).startsWith("'Building Definition:  first'"));
    EXPECT_TRUE(readAll(blsPath(r)).startsWith("'Building Definition:  second'"));

    // The building and its tier stay in the tables, but nothing is left that can be written. The
    // refusal has to come before the file is moved to the backup.
    r.sql("DELETE FROM corner");
    EXPECT_EQ(SaveBuildingFile(db, r.projectDir(), ReceptorRun::kRunId, "third").message,
              "No buildings to process!");
    EXPECT_TRUE(readAll(blsPath(r)).startsWith("'Building Definition:  second'"))
        << "a refused save leaves the file";
}

// A save that does not reach the disk whole leaves the building file and its backup as they
// were, and says why: never an empty file reported as saved.
TEST(BuildingPageCore, FullDiskKeepsTheBuildingFileAndItsBackup)
{
    ReceptorRun r;
    BuildingCounters counters;
    addBuilding(r, counters, "A", {4, 4});
    const QSqlDatabase db = r.runbase->database();
    ASSERT_TRUE(SaveBuildingFile(db, r.projectDir(), ReceptorRun::kRunId, "first").done);
    // The second save makes the backup, so both files exist with different titles. Had the failed
    // save already moved one over the other, the comparisons at the end would show it.
    ASSERT_TRUE(SaveBuildingFile(db, r.projectDir(), ReceptorRun::kRunId, "second").done);
    const QByteArray file = readAll(blsPath(r));
    const QByteArray backup = readAll(r.projectFile("bld/7bld.bck"));
    SmallDisk disk(r.projectDir().toStdString());
    // Where the small disk cannot be set up, the test is skipped with the reason and does not
    // fail.
    if (!disk.isReady()) {
        GTEST_SKIP() << disk.skipReason();
    }
    ASSERT_TRUE(disk.fill());

    const BuildingOutcome saved = SaveBuildingFile(db, r.projectDir(), ReceptorRun::kRunId, "third");
    EXPECT_FALSE(saved.done);
    // The end of the message is the system's own text for a full disk.
    EXPECT_EQ(saved.message, "Could not write " + blsPath(r) + ": No space left on device");
    EXPECT_EQ(readAll(blsPath(r)), file);
    EXPECT_EQ(readAll(r.projectFile("bld/7bld.bck")), backup);
}

TEST(BuildingPageCore, DeletionsTakeTheirDependentRows)
{
    ReceptorRun r;
    BuildingCounters counters;
    // A has tiers 1 to 3 with 4 + 3 + 5 = 12 corners, and B has tier 4 with 4 more. Deleting tier
    // 4 leaves 12 corners; deleting building 1 then leaves no tier or corner at all, but building
    // 2 keeps its row without tiers.
    addBuilding(r, counters, "A", {4, 3, 5});
    addBuilding(r, counters, "B", {4});
    const QSqlDatabase db = r.runbase->database();
    EXPECT_EQ(tierCount(db, "     1"), 3);
    EXPECT_EQ(cornerCount(db, "     4"), 4);
    QString error;
    ASSERT_TRUE(deleteTier(db, "     4", error));
    EXPECT_EQ(columnOf(r, "SELECT COUNT(*) FROM corner"), QStringList{"12"});
    ASSERT_TRUE(deleteBuilding(db, "     1", error));
    EXPECT_EQ(columnOf(r, "SELECT COUNT(*) FROM tier"), QStringList{"0"});
    EXPECT_EQ(columnOf(r, "SELECT COUNT(*) FROM corner"), QStringList{"0"});
    EXPECT_EQ(columnOf(r, "SELECT brec FROM build"), QStringList{"     2"});
}

// The refusals come first, in an order that matters: the one for a missing building file can be
// seen only before two.bls is copied in.
TEST(BuildingPageCore, BpipInputOfTheChosenStacks)
{
    ReceptorRun r;
    for (const char* id : {"P1", "P10", "P2"}) {
        r.addSource(id, "POINT", 500000, 4500000, 30, 10);
    }
    // A volume source is no stack. It is still in the table at the end, when the message says that
    // no stack sources are available.
    r.addSource("V1", "VOLUME", 0, 0, 5);
    const QString id = ReceptorRun::kRunId;
    EXPECT_EQ(CreateBPIPInput(*r.runbase, r.projectDir(), id, {"P1"}).message,
              "Cannot create the BPIP file!");
    QFile::copy(goldenPath("two.bls"), blsPath(r));
    // An empty choice and a choice holding only an empty id are told apart by their messages.
    EXPECT_EQ(CreateBPIPInput(*r.runbase, r.projectDir(), id, {}).message,
              "You must select one or more stacks first!");
    EXPECT_EQ(CreateBPIPInput(*r.runbase, r.projectDir(), id, {""}).message,
              "No stack sources have been selected!");

    // Output of an earlier BPIP run would not match the new input, so making the input removes
    // both files.
    writeFixture(r.projectFile("bld/7bld.out"), "old");
    writeFixture(r.projectFile("bld/7bld.sum"), "old");
    const BuildingOutcome made = CreateBPIPInput(*r.runbase, r.projectDir(), id, {"P1", "P10", "P2"});
    EXPECT_TRUE(made.done);
    EXPECT_EQ(made.message, "BPIP input file has been created.");
    const QList<QByteArray> lines = readAll(r.projectFile("bld/7bld.bld")).split('\n');
    // The buildings take 22 lines: 5 up to the count, 2 building lines, 3 tier lines and 12
    // corners. The stack count follows at index 22, and the stacks after it.
    EXPECT_EQ(lines.at(22), "  3\r");
    // The id is padded to 12 characters. The 10 given last to addSource is written before the 30,
    // and the coordinates close the line.
    EXPECT_EQ(lines.at(23), "'P1          '   10.00   30.00     500000.00    4500000.00\r");
    EXPECT_TRUE(lines.at(24).startsWith("'P10         '"));
    EXPECT_TRUE(lines.at(25).startsWith("'P2          '"));
    EXPECT_EQ(r.run().value("BUILDINGFL").toString(), "bld\\7bld.bld");
    EXPECT_FALSE(QFile::exists(r.projectFile("bld/7bld.out")));
    EXPECT_FALSE(QFile::exists(r.projectFile("bld/7bld.sum")));

    // Both files went with the call before, so this leaves a .sum without its .out, and such a
    // .sum is not removed.
    writeFixture(r.projectFile("bld/7bld.sum"), "kept");
    ASSERT_TRUE(CreateBPIPInput(*r.runbase, r.projectDir(), id, {"P2"}).done);
    EXPECT_TRUE(QFile::exists(r.projectFile("bld/7bld.sum"))) << "no .out: the .sum stays";

    r.sql("DELETE FROM source WHERE SRCTP = 'POINT'");
    EXPECT_EQ(CreateBPIPInput(*r.runbase, r.projectDir(), id, {"P1"}).message,
              "No stack sources are available!");
}

// The run may name the .bld or the .bls, but it is the .bls on disk that counts. Another run's
// number, an empty name or other letter case does not match.
TEST(BuildingPageCore, RunNamesItsOwnBuildingFile)
{
    ReceptorRun r;
    writeFixture(blsPath(r), "x");
    struct Case
    {
        const char* buildingFl;
        bool expected;
    };
    const Case kCases[] = {{"bld\\7bld.bld", true}, {"bld\\7bld.bls", true}, {"", false},
                           {"bld\\8bld.bld", false}, {"BLD\\7bld.bld", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.buildingFl);
        EXPECT_EQ(HasBuildingFile(r.projectDir(), ReceptorRun::kRunId, c.buildingFl), c.expected);
    }
    // The name the run stores is not enough by itself: without the file the answer is no.
    QFile::remove(blsPath(r));
    EXPECT_FALSE(HasBuildingFile(r.projectDir(), ReceptorRun::kRunId, "bld\\7bld.bld"));
}

TEST(BuildingPageCore, ImportOfABpipFileTakesItsBuildingsOnly)
{
    ReceptorRun r;
    // The chosen file lies outside the project folder, so the import has to write the run's own
    // copy.
    const QString chosen = r.env.filePath("elsewhere/site.bld");
    QDir().mkpath(r.env.filePath("elsewhere"));
    QFile::copy(goldenPath("two.bld"), chosen);
    const BuildingOutcome imported = importBuildingFile(*r.runbase, r.projectDir(), ReceptorRun::kRunId, chosen);
    ASSERT_TRUE(imported.done) << imported.message.toStdString();
    EXPECT_EQ(imported.message, "") << "nothing the run base cannot keep";
    // The title ends with the stored path of the file, hence the one replacement in the golden
    // text; all other bytes have to agree, which also shows that the stacks of the .bld were left
    // out.
    EXPECT_EQ(readAll(blsPath(r)), readAll(goldenPath("two.bls")).replace("7bld.bld'", "7bld.bls'"))
        << "the buildings, in the building file's layout";
    EXPECT_EQ(r.run().value("BUILDINGFL").toString(), "bld\\7bld.bls");
    BuildingCounters counters;
    ASSERT_EQ(loadBuildingTables(r.runbase->database(), blsPath(r), counters).result,
              BuildingLoad::Result::Loaded);
    EXPECT_EQ(columnOf(r, "SELECT COUNT(*) FROM build"), QStringList{"2"});

    const QByteArray before = readAll(blsPath(r));
    writeFixture(chosen, "'one line'\r\n");
    // The import reports done here although it takes nothing, so done alone does not tell that the
    // buildings changed.
    ASSERT_TRUE(importBuildingFile(*r.runbase, r.projectDir(), ReceptorRun::kRunId, chosen).done);
    EXPECT_EQ(readAll(blsPath(r)), before) << "a file of one line is not taken";
}

// Users' BPIP inputs read as BPIPPRM reads them: quoted or plain names, values over lines,
// other units and plant north; what the run base cannot keep is named, what BPIPPRM would
// refuse changes nothing.
TEST(BuildingPageCore, ImportReadsUsersFilesAsBpipprmDoes)
{
    struct Case
    {
        const char* what;
        QByteArray file;
        bool isDone;
        const char* message;
        QStringList names;
        const char* firstCorner; // "x y" of the first building's first corner
    };
    // In the FEET case the first corner (100, 50) becomes (30.48, 15.24) in metres. Turning it
    // from plant north 90 to true north gives (15.24, -30.48), shown as "15.2 -30.5".
    const Case kCases[] = {
        {"plain names, values over two lines, a 7-character name",
         "'Users plant'\n'P'\n'METERS' 1.0\n'UTMN' 0.0\n2\nTOWER 1\n 12.0\n4 30.0\n0 0\n20 0\n20 20\n0 20\n"
         "'L-Shape' 1 0.0\n6 12.0\n40 0 \n70 0\n70 10\n50 10\n50 30\n40 30\n1\nSTK1 0 35 10 -5\n",
         true, "", {"TOWER   ", "L-Shape "}, "0.0 0.0"},
        {"feet, plant north 90, process option ST",
         "'t'\n'ST'\n'FEET' 0.3048\n'UTMN' 90\n1\n'B1' 1 10\n4 100\n100 50\n110 50\n110 60\n100 60\n0\n",
         true,
         "Heights and coordinates in FEET were converted to metres (factor 0.3048).\n"
         "Plant north was 90.00 degrees: the corners were turned to true north.\n"
         "The process option 'ST' became 'P': AERMOD takes the building dimensions of PRIME.",
         {"B1      "}, "15.2 -30.5"},
        {"an apostrophe inside a quoted name",
         "'t'\n'P'\n'METERS' 1.0\n'UTMN' 360\n1\n'O'HARE' 1 0\n4 10\n0 0\n1 0\n1 1\n0 1\n0\n", false,
         "Line 6: Invalid string input in item 1", {}, ""},
        {"an option BPIPPRM does not know",
         "'t'\n'P'\n'METERS' 1.0\n'UTM' 360\n0\n", false, "The UTMP variable, UTM  is incorrectly entered.", {}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ReceptorRun r;
        // A building file is there before each import, so a good one has something to back up and
        // a refused one something to leave alone.
        writeFixture(blsPath(r), readAll(goldenPath("two.bls")));
        const QString chosen = writeFixture(r.env.filePath("users.bld"), c.file);
        const BuildingOutcome imported = importBuildingFile(*r.runbase, r.projectDir(), ReceptorRun::kRunId, chosen);
        EXPECT_EQ(imported.done, c.isDone);
        // Every text ends with an empty string, so a case that expects no message has to test for
        // emptiness; endsWith would let any message pass.
        EXPECT_TRUE(*c.message == '\0' ? imported.message.isEmpty() : imported.message.endsWith(c.message))
            << imported.message.toStdString();
        if (!c.isDone) {
            EXPECT_EQ(readAll(blsPath(r)), readAll(goldenPath("two.bls"))) << "nothing changed";
            EXPECT_TRUE(r.run().value("BUILDINGFL").isNull());
            continue;
        }
        EXPECT_TRUE(QFile::exists(r.projectFile("bld/7bld.bck")));
        BuildingCounters counters;
        ASSERT_EQ(loadBuildingTables(r.runbase->database(), blsPath(r), counters).result, BuildingLoad::Result::Loaded)
            << readAll(blsPath(r)).toStdString();
        EXPECT_EQ(columnOf(r, "SELECT name FROM build ORDER BY brec"), c.names);
        // The cast orders the keys as numbers, and the rounding to one decimal keeps the converted
        // feet comparable as text.
        EXPECT_EQ(columnOf(r, "SELECT printf('%.1f %.1f', x, y) FROM corner ORDER BY CAST(crec AS INTEGER) LIMIT 1"),
                  QStringList{c.firstCorner});
    }
}

// Deleting every building reaches the file: the next load finds none, and nothing made of
// the old buildings is left for a run.
TEST(BuildingPageCore, EveryBuildingDeletedReachesTheFile)
{
    ReceptorRun r;
    QFile::copy(goldenPath("two.bls"), blsPath(r));
    for (const char* made : {"bld/7bld.bld", "bld/7bld.out", "bld/7bld.sum"}) {
        writeFixture(r.projectFile(made), "made of the old buildings");
    }
    r.setRun({{"BUILDINGFL", "bld\\7bld.bld"}});
    const QSqlDatabase db = r.runbase->database();
    BuildingCounters counters;
    // The tables have to be filled from the file first; the deletions then empty them the way a
    // user would.
    ASSERT_EQ(loadBuildingTables(db, blsPath(r), counters).result, BuildingLoad::Result::Loaded);
    QString error;
    ASSERT_TRUE(deleteBuilding(db, "     1", error) && deleteBuilding(db, "     2", error));

    const BuildingOutcome saved = saveEmptyBuildingFile(*r.runbase, r.projectDir(), ReceptorRun::kRunId);
    EXPECT_TRUE(saved.done) << saved.message.toStdString();
    // The old buildings go to the backup, and an empty building file takes their place. That file
    // has to exist: a load that finds only a .bck restores it, and the deleted buildings would be
    // back.
    EXPECT_TRUE(readAll(r.projectFile("bld/7bld.bck")).contains("TANKFARM")) << "the old file kept";
    for (const char* made : {"bld/7bld.bld", "bld/7bld.out", "bld/7bld.sum"}) {
        EXPECT_FALSE(QFile::exists(r.projectFile(made))) << made;
    }
    EXPECT_TRUE(r.run().value("BUILDINGFL").toString().isEmpty());
    // A file of no buildings loads normally; it is neither refused nor taken for a missing one.
    EXPECT_EQ(loadBuildingTables(db, blsPath(r), counters).result, BuildingLoad::Result::Loaded);
    EXPECT_EQ(columnOf(r, "SELECT COUNT(*) FROM build"), QStringList{"0"}) << "they do not come back";
    // With a stack present, the refusal that follows can only be about the buildings.
    r.addSource("P1", "POINT", 0, 0, 30, 10);
    EXPECT_EQ(CreateBPIPInput(*r.runbase, r.projectDir(), ReceptorRun::kRunId, {"P1"}).message,
              "No buildings to process!");
    EXPECT_FALSE(saveEmptyBuildingFile(*r.runbase, r.projectDir(), ReceptorRun::kRunId).done)
        << "already empty: nothing to do";
}

// The prompter hands out the queued answers in turn, so each export below queues as many as it
// will be asked for: one while the plant has no buildings, two once it has some.
TEST(BuildingPageCore, PlantBaseImportAndExportAllOrNothing)
{
    ReceptorRun r;
    ScriptedPrompter& prompter = r.env.prompter();
    r.sql("INSERT INTO plant.plant (ID, name) VALUES ('PL1', 'Plant 1')");
    BuildingCounters counters;
    addBuilding(r, counters, "A", {4, 3});

    // Without a plant id the export stops before it asks, which is why no answer is queued here.
    EXPECT_EQ(ExportBuildingsToPlant(*r.runbase, "").message, "No plant has been selected!");
    prompter.queueAnswer(Prompter::Answer::No);
    EXPECT_FALSE(ExportBuildingsToPlant(*r.runbase, "PL1").done);
    EXPECT_EQ(columnOf(r, "SELECT COUNT(*) FROM plant.build"), QStringList{"0"});

    prompter.queueAnswer(Prompter::Answer::Yes);
    const BuildingOutcome first = ExportBuildingsToPlant(*r.runbase, "PL1");
    EXPECT_EQ(first.message, "Data has been copied to the Plant Database for PL1");
    EXPECT_EQ(prompter.texts().last(), "Do you want to save the data to Plant Database for PL1?")
        << "no plant buildings yet: one question";
    EXPECT_EQ(columnOf(r, "SELECT COUNT(*) FROM plant.corner WHERE PLANT_ID = 'PL1'"), QStringList{"7"});

    addBuilding(r, counters, "B", {4});
    // Yes to the export but No to replacing the plant's data: B must not arrive, and the plant
    // keeps its one building.
    prompter.queueAnswer(Prompter::Answer::Yes);
    prompter.queueAnswer(Prompter::Answer::No);
    EXPECT_FALSE(ExportBuildingsToPlant(*r.runbase, "PL1").done);
    EXPECT_EQ(prompter.texts().last(), "This will delete existing data in the Plant Database for this "
                                       "plant. \nProceed with export operation?");
    // The connection keeps the plant base attached: the background editor reads it after.
    EXPECT_TRUE(r.runbase->IsPlantAttached());
    EXPECT_EQ(columnOf(r, "SELECT COUNT(*) FROM plant.build"), QStringList{"1"}) << "answered No";

    // Makes the database itself refuse the first corner, in the middle of an export that both
    // answers have allowed. The trigger's text is what the export returns as its message.
    r.sql("CREATE TRIGGER plant.refuse BEFORE INSERT ON corner BEGIN SELECT RAISE(ABORT, 'refused'); END");
    prompter.queueAnswer(Prompter::Answer::Yes);
    prompter.queueAnswer(Prompter::Answer::Yes);
    EXPECT_EQ(ExportBuildingsToPlant(*r.runbase, "PL1").message, "refused");
    ASSERT_TRUE(r.runbase->AttachPlant());
    // The plant still has the 2 tiers of A from the first export. A finished export would have
    // left 3, and one stopped without undoing its work some other state.
    EXPECT_EQ(columnOf(r, "SELECT COUNT(*) FROM plant.tier WHERE PLANT_ID = 'PL1'"), QStringList{"2"})
        << "a failed export leaves the plant's buildings as they were";
    r.sql("DROP TRIGGER plant.refuse");

    QString error;
    // The run's tables are emptied so that the rows found after the import can come only from the
    // plant, which holds A with its 4 + 3 corners and not B.
    ASSERT_TRUE(ClearBuildingTables(r.runbase->database(), error));
    EXPECT_EQ(importPlantBuildings(r.runbase->database(), "").message, "No Plant Available");
    const BuildingOutcome imported = importPlantBuildings(r.runbase->database(), "PL1");
    EXPECT_EQ(imported.message, "Imported Building Data from PL1");
    EXPECT_EQ(columnOf(r, "SELECT trec FROM tier ORDER BY trec"), (QStringList{"     1", "     2"}));
    EXPECT_EQ(columnOf(r, "SELECT COUNT(*) FROM corner"), QStringList{"7"});
    // The assignment passes the same counters, set back to zero. The answer is still 2 and not 1,
    // so an append also looks at the numbers already in the table.
    EXPECT_EQ(appendBuilding(r.runbase->database(), counters = {}), "     2")
        << "new numbers go above the imported ones";
    // An answer left over would mean that one of the exports asked fewer questions than expected.
    EXPECT_TRUE(prompter.allAnswersUsed());
}
