/*
 * Checks how emission rows reach the table plant.inv_emiss from a CSV file or from an SQLite
 * inventory database. The fixture prepares a run base with one plant, MILL, and queues answers for
 * the file prompt; a test then runs an import and compares the rows from stored() and the messages
 * the prompter collected. Refused imports must leave the stored rows as they were and give exactly
 * one message. The splitting of CSV records is tested alone, without a database.
 */
#include "facility/inventorylinkdialog_core.h"

#include "plantfixture.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace {

// Googletest makes a new object for each test, so each one starts with its own environment, run
// base and plant.
class InventoryImportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        runbase = makeRunBase(env.path());
        addPlant(*runbase, "MILL");
        project = env.filePath("project");
        QDir().mkpath(project);
    }

    // "species cas releasePoint type emission scenario emtype" of the plant's rows, ordered.
    QStringList stored()
    {
        QSqlQuery query(runbase->database());
        // EXPECT lets the method go on after a failed query, which then yields an empty list. The
        // order by rowid gives the rows in a fixed sequence, which the list comparisons rely on.
        EXPECT_TRUE(query.exec("SELECT SPECIES_ID, CAS, RECMEDID, RECMEDTP, EMISS, SCENARIO_ID, EMTYPE "
                               "FROM plant.inv_emiss WHERE plant_id = 'MILL' ORDER BY rowid"));
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < 7; ++i) {
                // A NULL and an empty text both become an empty string here, so the comparisons
                // can't tell them apart.
                values << query.value(i).toString();
            }
            rows << values.join('|');
        }
        return rows;
    }

    bool importCsv(const QString& name, const QByteArray& bytes)
    {
        writeFixture(project + "/" + name, bytes);
        // The prompt is answered with the bare file name, while the file lies in the project
        // directory handed to the import.
        env.prompter().queueFiles({name});
        return ImportInventoryCsv(*runbase, project, "MILL");
    }

    // An inventory database with rows of two scenarios and uses.
    QString inventoryDatabase()
    {
        const QString path = env.filePath("eis/inventory.s3db");
        QDir().mkpath(env.filePath("eis"));
        {
            // The inner block destroys the connection and query objects before removeDatabase
            // below; Qt warns of a connection still in use if either is alive at that point.
            QSqlDatabase eis = QSqlDatabase::addDatabase("QSQLITE", "fixture");
            eis.setDatabaseName(path);
            EXPECT_TRUE(eis.open());
            QSqlQuery query(eis);
            EXPECT_TRUE(query.exec("CREATE TABLE scenemiss (scenario_id int, emtype text, species_id text, cas text,"
                                   " recmedid text, recmedtp text, emiss numeric)"));
            // For scenario 3 and use actual only the Benzene row matches: Toluene differs in its
            // use, Xylene in its scenario.
            EXPECT_TRUE(query.exec("INSERT INTO scenemiss VALUES (3, 'actual', 'Benzene', '71-43-2', 'RP1', 'ST', 2.5),"
                                   " (3, 'permit', 'Toluene', '', 'RP1', 'ST', 9), (1, 'actual', 'Xylene', '', 'RP2',"
                                   " 'FU', 4)"));
            eis.close();
        }
        QSqlDatabase::removeDatabase("fixture");
        return path;
    }

    // Members are destroyed in reverse order, so the run base goes before the environment whose
    // path it was made in.
    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
    QString project;
};

} // namespace

TEST(InventoryCsv, RecordsSplitAtCommasOutsideQuotes)
{
    struct Case { const char* line; QStringList fields; };
    // A doubled quote inside quotes stands for one quote, blanks are kept, and a trailing comma
    // adds an empty field. An empty line still gives one field, not none.
    const Case kCases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"\"Benzene, total\",71-43-2,RP1", {"Benzene, total", "71-43-2", "RP1"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {" a , b", {" a ", " b"}},
        {"a,,", {"a", "", ""}},
        {"", {""}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(SplitCsvRecord(c.line), c.fields) << c.line;
    }
}

TEST_F(InventoryImportTest, CsvRowsReplaceThePlantsInventory)
{
    // The bytes mix a UTF-8 byte order mark, all three line endings and a last line without one.
    // The row with no species is skipped, the sixth field of Toluene is ignored, and 2E-3 is
    // stored as 0.002.
    const QByteArray csv = "\xEF\xBB\xBF\"Benzene, total\",71-43-2,RP1,ST,1.5\r\n"
                           ",skipped,RP9,ST,1\rToluene,108-88-3,RP2,FU,2E-3,extra\n\xC3\xA4ther,,RP3,ST,0";
    EXPECT_TRUE(importCsv("inventory.csv", csv)) << messages(env.prompter()).join('|').toStdString();
    const QStringList expected = {"Benzene, total|71-43-2|RP1|ST|1.5|0|permit", "Toluene|108-88-3|RP2|FU|0.002|0|permit",
                                  QString::fromUtf8("\xC3\xA4ther||RP3|ST|0|0|permit")};
    EXPECT_EQ(stored(), expected);
    // Importing the same file again must give the same three rows, not six: the new rows replace
    // the plant's old ones.
    EXPECT_TRUE(importCsv("inventory.csv", csv));
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(messages(env.prompter()).isEmpty());
}

TEST_F(InventoryImportTest, ABadCsvChangesNothing)
{
    ASSERT_TRUE(importCsv("good.csv", "Benzene,71-43-2,RP1,ST,1.5\n"));
    struct Case { const char* name; QByteArray bytes; const char* message; };
    const Case kCases[] = {
        {"header.csv", "species,cas,point,type,emission\nBenzene,,RP1,ST,1\n",
         "Error posting to database! Line 1: 'emission' is not a valid floating point value"},
        {"short.csv", "Benzene,,RP1,ST,1\nToluene,,RP2\n",
         "Error posting to database! Line 2: '' is not a valid floating point value"},
        {"empty.csv", "", "No data to import"},
        {"upper.CSV", "Benzene,,RP1,ST,1\n", "Not a valid file type"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Drops the messages of the case before, so that the list compared below holds this case's
        // alone.
        env.prompter().clear();
        EXPECT_FALSE(importCsv(c.name, c.bytes));
        EXPECT_EQ(messages(env.prompter()), QStringList{c.message});
        EXPECT_EQ(stored(), QStringList{"Benzene|71-43-2|RP1|ST|1.5|0|permit"});
    }
    env.prompter().clear();
    // An empty answer stands for a file prompt closed without a choice.
    env.prompter().queueFiles({});
    EXPECT_FALSE(ImportInventoryCsv(*runbase, project, "MILL"));
    EXPECT_EQ(messages(env.prompter()), QStringList{"No file selected"});
    env.prompter().clear();
    env.prompter().queueFiles({"good.csv"});
    EXPECT_FALSE(ImportInventoryCsv(*runbase, project, ""));
    EXPECT_EQ(messages(env.prompter()), QStringList{"No plant has been selected!"});
}

TEST_F(InventoryImportTest, DatabaseRowsOfOneScenarioAndUseStoredAsPermitZero)
{
    const QString path = inventoryDatabase();
    // chopped(5) removes ".s3db", so this path shows that the import also finds the file when the
    // extension is left off. The source row's scenario 3 and use actual are stored as 0 and
    // permit.
    EXPECT_TRUE(ImportInventoryDatabase(*runbase, "MILL", path.chopped(5), "3", "actual"));
    EXPECT_EQ(stored(), QStringList{"Benzene|71-43-2|RP1|ST|2.5|0|permit"});
    EXPECT_FALSE(runbase->eisDatabase().isOpen());
}

TEST_F(InventoryImportTest, DatabaseImportRefusals)
{
    const QString path = inventoryDatabase();
    writeFixture(env.filePath("eis/notadb.s3db"), "plain text, not a database");
    // Only the start of the message is compared, because the retrieval error goes on with further
    // text after "Error: ".
    struct Case { QString file; const char* scenario; const char* startOfMessage; };
    const Case kCases[] = {
        {env.filePath("eis/missing"), "3", "Database file does not exist"},
        {path, "7", "No records were retrieved"},
        {env.filePath("eis/notadb.s3db"), "3", "Could not retieve data from EIS database. Error: "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.startOfMessage);
        env.prompter().clear();
        EXPECT_FALSE(ImportInventoryDatabase(*runbase, "MILL", c.file, c.scenario, "actual"));
        ASSERT_EQ(env.prompter().texts().size(), 1);
        EXPECT_TRUE(env.prompter().lastText().startsWith(c.startOfMessage)) << env.prompter().lastText().toStdString();
        // The connection must be closed after a refusal as well as after a success.
        EXPECT_FALSE(runbase->eisDatabase().isOpen());
    }
    EXPECT_TRUE(stored().isEmpty());
}
