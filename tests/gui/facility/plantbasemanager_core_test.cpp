/*
 * Tests the functions behind the plant base manager without opening its window: listing,
 * displaying and deleting a plant's entries, running one typed SQL command, and exporting the
 * pane's text to a file. Each test starts from a run base holding the plants MILL and OTHER, adds
 * rows with bound SQL or the shared helpers, calls the function, and then checks both what it
 * returns and which rows are left in the tables. In the source deletion tests OTHER holds the same
 * source id as MILL, which shows that a deletion keeps to the plant it was given.
 */
#include "facility/plantbasemanager_core.h"

#include "plantfixture.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new object of this class for each test, so SetUp gives every test its own
// run base and no test depends on the rows another one wrote.
class PlantBaseManagerCoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        runbase = makeRunBase(env.path());
        addPlant(*runbase, "MILL");
        addPlant(*runbase, "OTHER");
    }

    QSqlDatabase db() const { return runbase->database(); }

    // Writes exactly one row to the source table and one to each of the three dependent tables.
    // The tests rely on this: a plant with two such sources must count 2 in all four tables, so
    // one expected number serves the whole loop over them.
    void addSourceWithDependents(const QString& plant, const QString& id)
    {
        addPlantSource(*runbase, plant, id, "POINT");
        runBound(*runbase, "INSERT INTO plant.srchour (PLANT_ID, SRCID, QFLAG) VALUES (?, ?, 'SEASON')", {plant, id});
        runBound(*runbase, "INSERT INTO plant.srcdeps (plant_id, SRCID, PDIAM) VALUES (?, ?, 1)", {plant, id});
        runBound(*runbase, "INSERT INTO plant.srcverts (PLANT_ID, SRCID, X1) VALUES (?, ?, 1)", {plant, id});
    }

    // Writes one building, a tier for each entry of trecs and four corners for each tier. Corner
    // rows carry the tier's trec but no brec, so they can be traced to a building only through its
    // tiers. Two buildings of one plant therefore need different trecs, or their corners could not
    // be told apart.
    void addBuilding(const QString& plant, const QString& brec, const QString& name,
                     std::initializer_list<const char*> trecs)
    {
        addPlantBuilding(*runbase, plant, brec, name, 12.5);
        for (const char* trec : trecs) {
            runBound(*runbase, "INSERT INTO plant.tier (PLANT_ID, brec, trec, elevation) VALUES (?, ?, ?, 10)",
                      {plant, brec, trec});
            // The corner number is appended to trec to make crec distinct, and the coordinates
            // grow with it: corner 4 gets x = 40 and y = -22, which the display test expects as
            // 40.00 and -22.00.
            for (int corner = 1; corner <= 4; ++corner) {
                runBound(*runbase, "INSERT INTO plant.corner (PLANT_ID, trec, crec, x, y) VALUES (?, ?, ?, ?, ?)",
                          {plant, trec, QString("%1%2").arg(trec).arg(corner), corner * 10.0, corner * -5.5});
            }
        }
    }

    // Each point gets one row in plant.emisspt and two in plant.emiss, one per chemical, so a
    // plant with one point left must count 1 and 2.
    void addEmissionPoint(const QString& plant, const QString& id)
    {
        runBound(*runbase, "INSERT INTO plant.emisspt (plant_id, srcid, srctp) VALUES (?, ?, 'POINT')", {plant, id});
        for (const char* chemical : {"Benzene", "Toluene"}) {
            runBound(*runbase, "INSERT INTO plant.emiss (PLANTID, srcid, chemName, chemEmiss) VALUES (?, ?, ?, 0.125)",
                      {plant, id, chemical});
        }
    }

    int rows(const QString& table, const QString& plant)
    {
        // plant.emiss spells its plant column without the underscore, unlike the other tables
        // counted here. SQLite ignores case in column names, so plant_id also fits the tables that
        // declare it in capitals.
        const QString column = table == "plant.emiss" ? "PLANTID" : "plant_id";
        return countRows(*runbase, table, column + " = '" + plant + "'");
    }

    // Displays for MILL with an empty record as the last argument; a test that needs another plant
    // calls DisplayPlantElement itself.
    PlantDisplay display(const QString& element, const QStringList& ticked)
    {
        return DisplayPlantElement(db(), element, "MILL", ticked, QSqlRecord());
    }

    // Declared before runbase because members are destroyed in reverse order: the run base goes
    // first, while the environment whose path it was made in still exists.
    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
};

} // namespace

// Three rows must stay out of the lists: the source with an empty id, the building whose name is
// all blanks, and the source of the other plant. A source entry pads the id to 13 characters and
// the type to 10, while a building entry is the name without its trailing blanks.
TEST_F(PlantBaseManagerCoreTest, ListsSkipEmptyIdsAndPadSources)
{
    addPlantSource(*runbase, "MILL", "STACK1", "POINT");
    addPlantSource(*runbase, "MILL", "", "AREA");
    addPlantSource(*runbase, "OTHER", "ELSEWHERE", "POINT");
    addPlantBuilding(*runbase, "MILL", "     1", "TANK    ");
    addPlantBuilding(*runbase, "MILL", "     2", "        ");
    struct Case { const QString& element; QStringList entries; const char* label; };
    const Case kCases[] = {
        {kElementSources, {"STACK1       POINT     "}, "Selected Data ... Sources"},
        {kElementBuildings, {"TANK"}, "Selected Data ... Buildings"},
        {kElementGrids, {}, "Selected Data ... Grids"},
        {kElementEmissionPoints, {}, "Selected Data ... Emission Points"},
        {kElementBackground, {}, "Selected Data ... CHEM Backgrnd"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.element.toStdString());
        QStringList entries;
        QString error;
        // ListPlantElement must succeed even for elements with no rows; an empty list is a valid
        // result and not an error.
        ASSERT_TRUE(ListPlantElement(db(), c.element, "MILL", entries, error));
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(ElementLabel(c.element), c.label);
    }
}

TEST_F(PlantBaseManagerCoreTest, BuildingEmissionAndGridTexts)
{
    addBuilding("MILL", "     1", "TANK    ", {"     1", "     2"});
    addPlantBuilding(*runbase, "MILL", "     3", "SHORT", 0); // stored without its blanks
    addEmissionPoint("MILL", "STACK1");
    runBound(*runbase, "INSERT INTO plant.grids (plant_id, grid_id, x, y, z, h, f) VALUES (?, 'G1', ?, ?, 1, 0, 0)",
              {"MILL", 259583.2, -3754112.0});

    // Ticked names have no trailing blanks, yet they must find a name stored with them (TANK) and
    // one stored without (SHORT); both print padded to eight characters. TANK's heading counts its
    // 2 tiers and shows 12.5 as 12. Each tier then gives its corner count and elevation, four
    // corner lines and an empty line, while SHORT has no tiers and ends at its heading.
    EXPECT_EQ(display(kElementBuildings, {"TANK", "SHORT"}).lines,
              (QStringList{"'TANK    '   2  12",
                           "  4    10.0", "    10.00       -5.50", "    20.00      -11.00", "    30.00      -16.50",
                           "    40.00      -22.00", "",
                           "  4    10.0", "    10.00       -5.50", "    20.00      -11.00", "    30.00      -16.50",
                           "    40.00      -22.00", "",
                           "'SHORT   '   0  0"}));
    EXPECT_EQ(display(kElementEmissionPoints, {"STACK1"}).lines,
              (QStringList{"STACK1       Emissions", "",
                           "     Benzene                                         0.12500000",
                           "     Toluene                                         0.12500000", ""}));
    // A southern northing fills its field and gets a blank before it.
    EXPECT_EQ(display(kElementGrids, {"G1"}).lines,
              QStringList{"  259583.2 -3754112.0       1.0       0.0       0.0"});
}

// The refusals depend on the number of ticks alone: no grid or background row exists here, and two
// ticks are still refused for their number. Grids and backgrounds accept exactly one entry.
TEST_F(PlantBaseManagerCoreTest, DisplaysRefuseWhatTheyCannotShow)
{
    struct Case { const QString& element; QStringList ticked; const char* refusal; };
    const Case kCases[] = {
        {kElementSources, {}, "You must Select a Source first"},
        {kElementBuildings, {}, "You must Select a Building first"},
        {kElementEmissionPoints, {}, "You must Select an Emission Point First"},
        {kElementGrids, {}, "You must Select a Grid First"},
        {kElementGrids, {"G1", "G2"}, "Cannot Select more than 1 Grid for this Operation"},
        {kElementBackground, {}, "You must Select a Chemical First"},
        {kElementBackground, {"NO2", "SO2"}, "Cannot Select more than 1 Chemical for this Operation"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.refusal);
        const PlantDisplay shown = display(c.element, c.ticked);
        EXPECT_EQ(shown.refusal, c.refusal);
        EXPECT_FALSE(shown.isShown);
    }
    // Without a plant nothing is shown, and the missing plant is noticed before the missing tick:
    // the second call has no ticks either but gives no refusal text.
    EXPECT_FALSE(DisplayPlantElement(db(), kElementGrids, "", {"G1"}, QSqlRecord()).isShown);
    EXPECT_TRUE(DisplayPlantElement(db(), kElementGrids, "", {}, QSqlRecord()).refusal.isEmpty());
}

TEST_F(PlantBaseManagerCoreTest, DeletingSourcesTakesTheirDependentRowsOnly)
{
    addSourceWithDependents("MILL", "S1");
    addSourceWithDependents("MILL", "S2");
    addSourceWithDependents("OTHER", "S1");
    addEmissionPoint("MILL", "S1");
    // The entry is passed as the list shows it, id and type padded, so the function has to take
    // the id S1 out of that text before it can match any row.
    const DeleteOutcome outcome = DeletePlantEntries(db(), kElementSources, "MILL", {"S1           POINT     "});
    EXPECT_TRUE(outcome.isDone);
    EXPECT_EQ(outcome.message, "Selected source records and dependent records have been deleted from the Plant Base");
    for (const char* table : {"plant.source", "plant.srchour", "plant.srcdeps", "plant.srcverts"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(countRows(*runbase, table, "plant_id = 'MILL' AND srcid = 'S1'"), 0);
        EXPECT_EQ(countRows(*runbase, table, "plant_id = 'MILL' AND srcid = 'S2'"), 1);
        EXPECT_EQ(countRows(*runbase, table, "plant_id = 'OTHER'"), 1);
    }
    // An emission point with the same id as the deleted source is not one of its dependents: its
    // own row and its two chemicals stay.
    EXPECT_EQ(rows("plant.emisspt", "MILL"), 1);
    EXPECT_EQ(rows("plant.emiss", "MILL"), 2);
}

// TANK has 2 tiers and 8 corners, SILO 1 tier and 4 corners. After TANK is deleted the counts must
// be 1 building, 1 tier and 4 corners, and the last check makes sure that those four belong to
// SILO's tier.
TEST_F(PlantBaseManagerCoreTest, DeletingABuildingTakesItsTiersAndCorners)
{
    addBuilding("MILL", "     1", "TANK    ", {"     1", "     2"});
    addBuilding("MILL", "     2", "SILO    ", {"     3"});
    const DeleteOutcome outcome = DeletePlantEntries(db(), kElementBuildings, "MILL", {"TANK"});
    EXPECT_EQ(outcome.message, "Selected records and dependent records have been deleted from the Plant Base");
    EXPECT_EQ(countRows(*runbase, "plant.build", "name = 'TANK    '"), 0);
    EXPECT_EQ(rows("plant.build", "MILL"), 1);
    EXPECT_EQ(rows("plant.tier", "MILL"), 1);
    EXPECT_EQ(rows("plant.corner", "MILL"), 4);
    EXPECT_EQ(countRows(*runbase, "plant.corner", "trec = '     3'"), 4);
}

// Emission points and grids are named by their bare id, without the type column that source
// entries carry. A neighbour of the same plant is kept in each case, so a deletion that ignored
// the id would fail here.
TEST_F(PlantBaseManagerCoreTest, DeletingEmissionPointsAndGrids)
{
    addEmissionPoint("MILL", "E1");
    addEmissionPoint("MILL", "E2");
    EXPECT_TRUE(DeletePlantEntries(db(), kElementEmissionPoints, "MILL", {"E1"}).isDone);
    EXPECT_EQ(countRows(*runbase, "plant.emiss", "srcid = 'E1'"), 0);
    EXPECT_EQ(countRows(*runbase, "plant.emisspt", "srcid = 'E1'"), 0);
    EXPECT_EQ(rows("plant.emiss", "MILL"), 2);
    runBound(*runbase, "INSERT INTO plant.grids (plant_id, grid_id, x, y) VALUES ('MILL', 'G1', 1, 2)", {});
    runBound(*runbase, "INSERT INTO plant.grids (plant_id, grid_id, x, y) VALUES ('MILL', 'G2', 1, 2)", {});
    EXPECT_EQ(DeletePlantEntries(db(), kElementGrids, "MILL", {"G2"}).message,
              "Selected grid records have been deleted from the Plant Base");
    EXPECT_EQ(countRows(*runbase, "plant.grids", "grid_id = 'G1'"), 1);
    EXPECT_EQ(countRows(*runbase, "plant.grids", "grid_id = 'G2'"), 0);
    // Background data has no deletion at this level: the outcome is not done and its message is
    // empty, so any explanation has to come from the caller.
    EXPECT_FALSE(DeletePlantEntries(db(), kElementBackground, "MILL", {"NO2"}).isDone);
    EXPECT_TRUE(DeletePlantEntries(db(), kElementBackground, "MILL", {"NO2"}).message.isEmpty());
}

TEST_F(PlantBaseManagerCoreTest, DeleteAllEmptiesTheElementForThePlantOnly)
{
    addSourceWithDependents("MILL", "S1");
    addSourceWithDependents("OTHER", "S1");
    EXPECT_EQ(DeleteAllQuestion(kElementSources, "MILL"),
              "This will delete all source data of plant MILL from the Plant Database. \nDo you wish to continue? "
              "Yes deletes them; No deletes nothing.");
    // An empty question marks an element that Delete All does not handle.
    EXPECT_TRUE(DeleteAllQuestion(kElementBackground, "MILL").isEmpty());
    const DeleteOutcome outcome = DeleteAllPlantEntries(db(), kElementSources, "MILL");
    EXPECT_EQ(outcome.message, "All source records have been removed");
    for (const char* table : {"plant.source", "plant.srchour", "plant.srcdeps", "plant.srcverts"}) {
        EXPECT_EQ(rows(table, "MILL"), 0) << table;
        EXPECT_EQ(rows(table, "OTHER"), 1) << table;
    }
    // An empty plant id must be turned down and not be taken to mean all plants.
    EXPECT_FALSE(DeleteAllPlantEntries(db(), kElementSources, "").isDone);
}

TEST_F(PlantBaseManagerCoreTest, ADeleteThatFailsHalfWayLeavesThePlantBaseAsItWas)
{
    addSourceWithDependents("MILL", "S1");
    addSourceWithDependents("MILL", "S2");
    // The trigger lets S1 go and fails on S2. RAISE(ABORT) undoes only the statement that raised
    // it, so rows removed by earlier statements come back only if the whole deletion is one
    // transaction that is rolled back. The final counts of 2 in every table check exactly that,
    // for the selected and the complete deletion.
    runBound(*runbase, "CREATE TEMP TRIGGER injected BEFORE DELETE ON plant.source "
                        "WHEN old.SRCID = 'S2' BEGIN SELECT RAISE(ABORT, 'injected failure'); END", {});
    const DeleteOutcome selected =
        DeletePlantEntries(db(), kElementSources, "MILL", {"S1           POINT     ", "S2           POINT     "});
    EXPECT_FALSE(selected.isDone);
    EXPECT_EQ(selected.message, "Error deleting the source records :injected failure");
    const DeleteOutcome all = DeleteAllPlantEntries(db(), kElementSources, "MILL");
    EXPECT_EQ(all.message, "Error deleting the records :injected failure");
    for (const char* table : {"plant.source", "plant.srchour", "plant.srcdeps", "plant.srcverts"}) {
        EXPECT_EQ(rows(table, "MILL"), 2) << table;
    }
}

// A command runs only when the pane is a single line starting with SQL in capitals; anything else
// is NotRun and leaves the error empty. Only Failed fills the error, with the database's own
// message after a fixed beginning.
TEST_F(PlantBaseManagerCoreTest, ExecuteCommandRunsOneStatement)
{
    struct Case { QStringList pane; CommandOutcome outcome; const char* error; };
    const Case kCases[] = {
        {{"SQL select ID from plant.plant order by ID"}, CommandOutcome::Rows, ""},
        {{"SQL select ID from plant.plant where 0"}, CommandOutcome::NoRows, ""},
        {{"sql select ID from plant.plant"}, CommandOutcome::NotRun, ""},
        {{"SQL select 1", "second line"}, CommandOutcome::NotRun, ""},
        {{}, CommandOutcome::NotRun, ""},
        {{"SQL selec ID"}, CommandOutcome::Failed, "Error in executing the command : near \"selec\": syntax error"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pane.join('|').toStdString());
        QSqlQueryModel model;
        QString error;
        EXPECT_EQ(ExecuteCommand(db(), c.pane, model, error), c.outcome);
        EXPECT_EQ(error, c.error);
    }
    QSqlQueryModel model;
    QString error;
    ASSERT_EQ(ExecuteCommand(db(), {"SQL select ID from plant.plant order by ID"}, model, error), CommandOutcome::Rows);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), "MILL");
    // A statement that returns no result set also counts as NoRows, but it has taken effect: both
    // plants carry the new name afterwards.
    EXPECT_EQ(ExecuteCommand(db(), {"SQL update plant.plant set name = 'Renamed'"}, model, error),
              CommandOutcome::NoRows);
    EXPECT_EQ(countRows(*runbase, "plant.plant", "name = 'Renamed'"), 2);
}

// The refusal must see through lower case, extra blanks and both kinds of SQL comment before the
// keyword. The vacuum text contains a line break but is one list entry, so it counts as a single
// pane line and reaches this check instead of ending as NotRun.
TEST_F(PlantBaseManagerCoreTest, ExecuteCommandRefusesStatementsThatChangeTheConnection)
{
    const char* kRefused[] = {"SQL ATTACH DATABASE 'x.s3db' AS x", "SQL  /* first */ detach plant",
                              "SQL -- note\n vacuum plant into 'copy.s3db'", "SQL PRAGMA writable_schema = 1"};
    for (const char* statement : kRefused) {
        SCOPED_TRACE(statement);
        QSqlQueryModel model;
        QString error;
        EXPECT_EQ(ExecuteCommand(db(), {statement}, model, error), CommandOutcome::Failed);
        EXPECT_TRUE(error.startsWith("Error in executing the command : "));
    }
    // Shows that the detach statement was turned down before it ran and did not merely report a
    // failure.
    EXPECT_TRUE(runbase->IsPlantAttached());
}

TEST_F(PlantBaseManagerCoreTest, ExportWritesThePaneWithCrLf)
{
    const QString project = env.filePath("project");
    QDir().mkpath(project);
    // A bare file name is resolved against the project folder, which is why the file is then
    // looked for at project/plant.dat.
    env.prompter().queueFiles({"plant.dat"});
    ExportPlantText(project, {"   LOCATION S1", "", "end"});
    const QString path = project + "/plant.dat";
    EXPECT_EQ(env.prompter().lastText(), "File " + path + " has been created");
    // Every line ends in CR LF, the last one and the empty one included.
    EXPECT_EQ(readAll(path), "   LOCATION S1\r\n\r\nend\r\n");

    env.prompter().queueFiles({path});
    // Answers are queued before the call because the question is asked and answered inside it.
    // After No the file must keep its first content.
    env.prompter().queueAnswer(Prompter::Answer::No);
    ExportPlantText(project, {"other"});
    EXPECT_EQ(env.prompter().lastText(), "Overwrite existing file?");
    EXPECT_EQ(env.prompter().defaultAnswerOf("Overwrite"), Prompter::Answer::No) << "Enter keeps it";
    EXPECT_EQ(readAll(path), "   LOCATION S1\r\n\r\nend\r\n");

    env.prompter().queueFiles({path});
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    // An empty pane still overwrites once Yes is given, leaving a file of zero bytes.
    ExportPlantText(project, {});
    EXPECT_EQ(readAll(path), "");
}
