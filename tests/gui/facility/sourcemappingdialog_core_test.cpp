/*
 * Checks the rules behind the source mapping form without opening the form: how the inventory and
 * the source map become plant emissions, how a typed fraction is judged, and how map rows are
 * edited and removed. The fixture stores the plant MILL with three sources, and its helpers add
 * inventory rows and map rows for that plant. Tests fill the two tables, call a function on the
 * shared connection, then compare the stored rows and the messages that the prompter recorded.
 */
#include "facility/sourcemappingdialog_core.h"

#include "plantfixture.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

class SourceMappingDialogCoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        runbase = makeRunBase(env.path());
        addPlant(*runbase, "MILL");
        for (const char* id : {"S1", "S2", "S3"}) {
            addPlantSource(*runbase, "MILL", id, "POINT");
        }
    }

    // A QSqlDatabase is a handle, so each copy returned here works on the same connection and sees
    // the same rows.
    QSqlDatabase db() const { return runbase->database(); }

    // Adds one inventory row for MILL with the type 'permit' and a fixed CAS value; the tests tell
    // the rows apart by species, release point, type and scenario. Scenario 0 is the default and
    // the one the emissions are worked out from.
    void inventory(const QString& releasePoint, const QString& type, const QString& species, double emission,
                   int scenario = 0)
    {
        runBound(*runbase,
                  "INSERT INTO plant.inv_emiss (plant_id, SCENARIO_ID, EMTYPE, SPECIES_ID, CAS, RECMEDID, RECMEDTP,"
                  " EMISS) VALUES ('MILL', ?, 'permit', ?, '71-43-2', ?, ?, ?)",
                  {scenario, species, releasePoint, type, emission});
    }

    void map(const QString& srcId, const QString& releasePoint, double fraction)
    {
        QString error;
        // ASSERT_TRUE leaves this helper but not the test that called it, so later checks still
        // run after a failed mapping.
        ASSERT_TRUE(AddSourceMapping(db(), "MILL", srcId, releasePoint, fraction, error)) << error.toStdString();
    }

    // "srcid chemName chemEmiss" of the plant's emissions, ordered.
    QStringList emissions()
    {
        // Ordering by the amount as well fixes the order of rows that share source and species,
        // such as the two benzene rows of S1.
        QSqlQuery query(db());
        EXPECT_TRUE(query.exec("SELECT srcid, chemName, chemEmiss FROM plant.emiss "
                               "WHERE PLANTID = 'MILL' ORDER BY srcid, chemName, chemEmiss"));
        QStringList rows;
        while (query.next()) {
            // QString prints the number with six significant digits by default, so a product such
            // as 10 * 0.6 compares as plain text without rounding noise.
            rows << QString("%1 %2 %3").arg(query.value(0).toString(), query.value(1).toString())
                        .arg(query.value(2).toDouble());
        }
        return rows;
    }

    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
};

} // namespace

TEST_F(SourceMappingDialogCoreTest, PlantEmissionsAreTheMappedInventorySharedByFraction)
{
    inventory("RP1", "ST", "Benzene", 10);
    inventory("RP1", "ST", "Toluene", 4);
    inventory("RP2", "ST", "Benzene", 5);
    inventory("RP3", "FU", "Benzene", 2);
    inventory("RP1", "ST", "Benzene", 1000, 3); // another scenario takes no part
    map("S1", "RP1", 0.6);
    map("S2", "RP1", 0.4);
    map("S1", "RP2", 1);
    map("S1", "RP3", 1);
    // An emission left from earlier, for a source without a mapping. It has to be gone after the
    // update, which replaces the plant's rows and doesn't add to them.
    runBound(*runbase, "INSERT INTO plant.emiss (PLANTID, srcid, chemName, chemEmiss) VALUES ('MILL', 'S3', 'Old', 1)",
              {});
    EXPECT_TRUE(UpdatePlantEmissions(db(), "MILL"));
    EXPECT_EQ(env.prompter().texts(), QStringList{"Plant emissions have been updated."});
    // S1 gets 10 * 0.6 + 5 * 1 = 11 of benzene from RP1 and RP2. The 2 from RP3 stays a row of its
    // own, as its type is FU and not ST. Toluene splits into 4 * 0.6 = 2.4 and 4 * 0.4 = 1.6, and
    // S2 gets 10 * 0.4 = 4 of benzene.
    EXPECT_EQ(emissions(), (QStringList{"S1 Benzene 2", "S1 Benzene 11", "S1 Toluene 2.4", "S2 Benzene 4",
                                        "S2 Toluene 1.6"}));
    // Three rows fit the pairs of source and type: S1 with ST, S1 with FU, and S2 with ST.
    EXPECT_EQ(countRows(*runbase, "plant.emisspt", "plant_id = 'MILL'"), 3);
    EXPECT_EQ(countRows(*runbase, "plant.emiss", "valid_date = date()"), 5);
}

TEST_F(SourceMappingDialogCoreTest, UpdateStopsWhereThereIsNothingToWorkFrom)
{
    struct Case { const char* plant; bool withInventory; bool withMap; QStringList messages; bool updated; };
    // The second case has inventory rows, but they belong to MILL and not to the empty plant id.
    // In the last case the first message is a notice that doesn't stop the update.
    const Case kCases[] = {
        {"MILL", false, false, {"No inventory records available!"}, false},
        {"", true, false, {"No inventory records available!"}, false},
        {"MILL", true, false, {"You must first create a source map"}, false},
        {"MILL", true, true,
         {"Some EIS sources are not mapped to the plant sources!", "Plant emissions have been updated."}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.messages.join('|').toStdString());
        // The cases share one database, so inventory and map are emptied before each of them.
        runBound(*runbase, "DELETE FROM plant.inv_emiss", {});
        runBound(*runbase, "DELETE FROM plant.inv_map", {});
        if (c.withInventory) {
            inventory("RP1", "ST", "Benzene", 10);
        }
        if (c.withMap) {
            map("S1", "RP1", 1);
        }
        // The prompter keeps its texts until cleared, and those of the previous case would spoil
        // the comparison.
        env.prompter().clear();
        EXPECT_EQ(UpdatePlantEmissions(db(), c.plant), c.updated);
        EXPECT_EQ(env.prompter().texts(), c.messages);
    }
}

TEST_F(SourceMappingDialogCoreTest, AFailedUpdateKeepsTheEarlierEmissions)
{
    inventory("RP1", "ST", "Benzene", 10);
    map("S1", "RP1", 1);
    // Stored before the trigger exists, which would otherwise refuse this row too.
    runBound(*runbase, "INSERT INTO plant.emiss (PLANTID, srcid, chemName, chemEmiss) VALUES ('MILL', 'S3', 'Old', 1)",
              {});
    // The trigger makes the first insert into plant.emiss fail with a known text. ABORT undoes
    // just the failing statement, so the survival of the S3 row depends on how the update handles
    // the failure as a whole.
    runBound(*runbase, "CREATE TEMP TRIGGER injected BEFORE INSERT ON plant.emiss "
                        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END", {});
    EXPECT_FALSE(UpdatePlantEmissions(db(), "MILL"));
    EXPECT_EQ(env.prompter().lastText(), "Error in updating Plant Database injected failure");
    EXPECT_EQ(emissions(), QStringList{"S3 Old 1"});
    EXPECT_EQ(countRows(*runbase, "plant.emisspt"), 0);
}

TEST_F(SourceMappingDialogCoreTest, FractionsAboveZeroUpToOne)
{
    struct Case { const char* text; std::optional<double> fraction; const char* error; };
    // The upper limit is exact: 1 passes and 1.00000001 doesn't. Text that is no number gets
    // another message than a number out of range.
    const Case kCases[] = {{"0.5", 0.5, ""}, {"1", 1.0, ""}, {".25", 0.25, ""}, {"0", {}, "Not a valid fraction!"},
                           {"1.00000001", {}, "Not a valid fraction!"},
                           {".", {}, "'.' is not a valid floating point value"}};
    for (const Case& c : kCases) {
        QString error;
        EXPECT_EQ(MappingFraction(c.text, error), c.fraction) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(SourceMappingDialogCoreTest, MapRowsEditInPlaceAndRefuseWhatTheColumnCannotHold)
{
    addPlant(*runbase, "OTHER");
    map("S1", "RP1", 0.5);
    map("S2", "RP1", 0.5);
    // A row of another plant, which the model must leave out after refresh("MILL") and which must
    // outlast the deletion of MILL's rows.
    runBound(*runbase, "INSERT INTO plant.inv_map (plant_id, SRCID, RECMEDID, FRACTION) VALUES ('OTHER', 'X', 'Y', 1)",
              {});
    SourceMapModel model(db(), nullptr);
    QString error;
    ASSERT_TRUE(model.refresh("MILL", error));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.contains("S2", "RP1"));
    EXPECT_FALSE(model.contains("X", "Y"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    // Column 3 is the fraction and column 1 the source id. Both refusals return false and show a
    // message; the id is 13 characters long where 12 are allowed.
    EXPECT_FALSE(model.setData(model.index(0, 3), "2"));
    EXPECT_FALSE(model.setData(model.index(0, 1), "THIRTEENCHARS"));
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"'2' is not above 0 and at most 1", "'THIRTEENCHARS' is longer than 12 characters"}));
    EXPECT_TRUE(model.setData(model.index(0, 3), "0.25"));
    EXPECT_TRUE(model.setData(model.index(1, 1), "S3"));
    // The count reads the table itself, so it shows that setData() stored the edit at once and not
    // just in the model.
    EXPECT_EQ(countRows(*runbase, "plant.inv_map", "SRCID = 'S1' AND FRACTION = 0.25"), 1);
    EXPECT_EQ(countRows(*runbase, "plant.inv_map", "SRCID = 'S3'"), 1);

    std::vector<qint64> rowIds;
    for (int row = 0; row < model.rowCount(); ++row) {
        // Rows are deleted by their rowid, which stays the same when the source id or fraction of
        // a row is edited.
        rowIds.push_back(model.record(row).value("rowid").toLongLong());
    }
    ASSERT_TRUE(DeleteSourceMappings(db(), rowIds, error));
    // The row left is the one of OTHER, which ClearSourceMap() then removes.
    EXPECT_EQ(countRows(*runbase, "plant.inv_map"), 1);
    ASSERT_TRUE(ClearSourceMap(db(), "OTHER", error));
    EXPECT_EQ(countRows(*runbase, "plant.inv_map"), 0);
}

TEST_F(SourceMappingDialogCoreTest, ClearPlantEmissionsAsksFirst)
{
    runBound(*runbase, "INSERT INTO plant.emiss (PLANTID, srcid, chemName) VALUES ('MILL', 'S1', 'Old')", {});
    // The answer has to be queued before the call that asks the question. No leaves the row in
    // place and makes the call return false.
    env.prompter().queueAnswer(Prompter::Answer::No);
    EXPECT_FALSE(ClearPlantEmissions(db(), "MILL"));
    EXPECT_EQ(env.prompter().lastText(),
              "This will delete all emission data from the Plant Database. \nDo you wish to continue?");
    EXPECT_EQ(countRows(*runbase, "plant.emiss"), 1);
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    EXPECT_TRUE(ClearPlantEmissions(db(), "MILL"));
    EXPECT_EQ(env.prompter().lastText(), "All emission records have been removed");
    EXPECT_EQ(countRows(*runbase, "plant.emiss"), 0);
}
