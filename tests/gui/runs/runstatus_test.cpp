/*
 * Checks the row texts and comments that evaluateRunStatus gives for one run of a run base.
 * StatusFixture builds a run that passes, the tests spoil it through set(), sql() or files in its
 * folder, and evaluate() reads the run's row again and returns the new status. The comparison goes
 * through expectRow, which takes row numbers counted from 1. The fixture also holds the
 * particulate decision between evaluations, so a test that changes the pollutant midway has to
 * clear it. Expected comments are compared to the character, including leading blanks and line
 * breaks.
 */
#include "runs/runstatus.h"

#include "projectdb/runchanges.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// Run ids are text padded with blanks on the left to five characters. The SQL literals in the
// tests repeat the same padding, because '1' would match no row.
const QString kRunId = "    1";

// A run base whose run 1 passes every check, and the project folder with its files.
class StatusFixture
{
public:
    // The run base is made in the folder of env, so env has to exist first; the order of the
    // member declarations below sees to that.
    StatusFixture() : runbase(makeRunBase(env.path()))
    {
        addRun(*runbase, kRunId);
        // The baseline the tests depart from: concentration, one averaging time, elevated terrain,
        // and a period from 20/01/01 hour 1 to 20/12/31 hour 24. The file columns hold backslashes
        // while the files are written with forward slashes, so the evaluation has to find
        // rec/1dca.dca from rec\1dca.dca.
        const char* const values[][2] = {
            {"RUNFILE", "runs\\one.inp"}, {"MODEL", "A21112"},      {"MODELOCONC", "1"},
            {"MODELODFAULT", "1"},        {"AVERTIME1", "1"},       {"EMIFAC", "1000000"},
            {"EMILBL", "G/S"},            {"CONLBL", "MICROGRAM/M3"}, {"TERRHGTS", "ELEV"},
            {"GDCFILNAM", "rec\\1dca.dca"}, {"METFILE", "met\\a.sfc"}, {"STRTYR", "20"},
            {"STMON", "1"},               {"STDAY", "1"},           {"STHOUR", "1"},
            {"ENDYR", "20"},              {"ENDMON", "12"},         {"ENDDAY", "31"},
            {"ENDHOUR", "24"},            {"RECT11", "FIRST"},
        };
        for (const auto& value : values) {
            set(value[0], value[1]);
        }
        writeFixture(env.filePath("rec/1dca.dca"), "RE DISCCART 0 0\r\n");
        // The surface file exists but is empty. It gives no dates to hold the period against, so
        // the meteorology row is complete until a test writes a file with hours in it.
        writeFixture(env.filePath("met/a.sfc"), "");
        // Two sources, which the second row counts in its comment. Neither is given an URBAN value
        // here.
        sql("INSERT INTO source (RUNID, SRCID) VALUES ('    1', 'STK1'), ('    1', 'STK2')");
    }

    // Changes one column of the run. A column name cannot be bound as a parameter, so it is joined
    // into the statement, while the value is bound, and a null QVariant stores NULL. An UPDATE
    // that matches no row still succeeds, so the expectation catches a misspelt column but not a
    // missing run.
    void set(const QString& column, const QVariant& value)
    {
        QSqlQuery query(runbase->database());
        query.prepare("UPDATE cotab SET " + column + " = ? WHERE RUNID = ?");
        query.addBindValue(value);
        query.addBindValue(kRunId);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    // The run's depos row with every value AERMOD reads.
    void completeGasDeposition()
    {
        // Fills the row by UPDATE, so the depos row has to be inserted first; without it the
        // statement succeeds and changes nothing.
        QString values = "DA = 0.1, DW = 0.2, RCL = 30, HENRY = 0.5";
        // GDL runs to 36 and GDS to 12. For i = 12 the text gains ", GDL12 = 2, GDS12 = 1", and
        // for i = 13 just ", GDL13 = 2".
        for (int i = 1; i <= 36; ++i) {
            values += QString(", GDL%1 = 2").arg(i) + (i <= 12 ? QString(", GDS%1 = 1").arg(i) : QString());
        }
        sql("UPDATE depos SET " + values + " WHERE RUNID = '    1'");
    }

    // Runs a statement as it stands. A failure is reported with the database's message, and the
    // test goes on.
    void sql(const QString& statement)
    {
        QSqlQuery query(runbase->database());
        EXPECT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }

    // Evaluates the run as it is stored now. The row is selected anew, so changes made since the
    // last call count, but particulate is the fixture's own object and carries its decision from
    // one call to the next.
    RunStatus evaluate()
    {
        QSqlQuery query(runbase->database());
        query.prepare("SELECT * FROM cotab WHERE RUNID = ?");
        query.addBindValue(kRunId);
        // next() has to be called before record() is used, since the query stands before its first
        // row after exec().
        EXPECT_TRUE(query.exec() && query.next());
        const RunStatusContext context{runbase->database(), env.path(), kRunId,
                                       query.record().value("RUNFILE").toString()};
        const std::optional<RunStatus> status = evaluateRunStatus(query.record(), context,
                                                                  particulate);
        // ASSERT_TRUE cannot be used in a function that returns a value. A missing status is
        // therefore reported here, and an empty RunStatus is returned in its place instead of
        // reading an optional without a value.
        EXPECT_TRUE(status.has_value());
        return status.value_or(RunStatus{});
    }

    // The order of these members matters: env is built before the run base that lives in its
    // folder, and it is destroyed after it, so the database is let go before the folder.
    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
    // Handed to evaluateRunStatus, which writes its decision here. Tests read it to see what was
    // decided and assign {} to have it decided again.
    ParticulateDecision particulate;
};

// What one row of the status has to show, with both texts in full.
struct Expected
{
    // Counted from 1, as are the row constants such as kCreateInputRow.
    int row;
    const char* status;
    const char* comment;
};

// Compares one row, taking row 7 from index 6 of both lists.
void expectRow(const RunStatus& status, const Expected& expected)
{
    // Stops before the lists are indexed if the number of texts is wrong. ASSERT leaves this
    // function alone, so the calling test carries on with its next check.
    ASSERT_EQ(status.statusTexts.size(), kStatusRows);
    EXPECT_EQ(status.statusTexts[expected.row - 1].toStdString(), expected.status);
    EXPECT_EQ(status.statusComments[expected.row - 1].toStdString(), expected.comment);
}

} // namespace

// Rows 1 to 6 are complete, so the input file can be created. The fixture writes no runs/one.inp,
// so the last row still asks for it. A complete row with nothing to tell has a single blank as its
// comment, not an empty text.
TEST(RunStatus, ACompleteRunCanBeCreatedButNotYetRun)
{
    StatusFixture fixture;
    const RunStatus status = fixture.evaluate();
    const Expected rows[] = {
        {1, "Complete", " "},
        {2, "Complete", "Total of 2 Sources are defined"},
        {3, "Complete", "No buildings are included in this run"},
        {4, "Complete", " "},
        {5, "Complete", " "},
        {6, "Complete", " "},
        {7, "Can Create Input File", "Create Input from Manage Run"},
        {8, "Model can not be run", "First create the input file"},
    };
    for (const Expected& row : rows) {
        // Adds the row number to a failure message, which would otherwise point to the same line
        // of expectRow for whichever row went wrong.
        SCOPED_TRACE(row.row);
        expectRow(status, row);
    }
}

TEST(RunStatus, ControlCommentsOfMissingFields)
{
    struct Case
    {
        const char* name;
        // Columns to change and their new values; QVariant() stands for NULL.
        std::vector<std::pair<const char*, QVariant>> changes;
        const char* comment;
    };
    // A gap can be stored in several ways: NULL, 0, an empty text, blanks alone, or the word
    // "NULL" as the pollutant. In the last case three gaps share one comment, joined by "; ", and
    // "AERMOD" in MODEL does not count as a version.
    const Case kCases[] = {
        {"no averaging time", {{"AVERTIME1", QVariant()}}, " Averaging Time not set"},
        {"no quantity", {{"MODELOCONC", 0}}, " Select Concentration or Deposition Keyword"},
        {"no terrain", {{"TERRHGTS", "  "}},
         " Terrain not specified; Default option requires terrain data"},
        {"MULTI without base file", {{"POLLUTID", "MULTI"}}, " \nBase file is not specified!"},
        {"no pollutant", {{"POLLUTID", "NULL"}}, " \nPollutant not specified"},
        {"zero emission factor", {{"EMIFAC", 0}}, " \nEmission Factor not specified"},
        {"no units and no model",
         {{"EMILBL", ""}, {"CONLBL", QVariant()}, {"MODEL", "AERMOD"}},
         " Emission units not specified; Concentration units not specified; Model version is "
         "not Specified"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new run base for each case, so that one case's gap does not show up in the next one's
        // comment.
        StatusFixture fixture;
        for (const auto& [column, value] : c.changes) {
            fixture.set(column, value);
        }
        const RunStatus status = fixture.evaluate();
        expectRow(status, {1, "Incomplete", c.comment});
        // A gap in the first row alone is enough to block the input file.
        expectRow(status, {7, "Can Not Create Input File", "Fill in the missing data"});
    }
}

// AERMOD's regulatory default sets FLAT aside and runs (W206): Default never makes a flat run
// one the check refuses.
TEST(RunStatus, DefaultOnFlatTerrainIsComplete)
{
    StatusFixture fixture;
    fixture.set("TERRHGTS", "FLAT");
    expectRow(fixture.evaluate(), {1, "Complete", " "});
}

TEST(RunStatus, AMultiRunWithItsBaseFileAndNoModelVersionIsComplete)
{
    StatusFixture fixture;
    fixture.set("POLLUTID", "MULTIU");
    fixture.set("BASEFILE", "  ");
    fixture.set("MODEL", "");
    expectRow(fixture.evaluate(), {1, "Complete", " "});
}

TEST(RunStatus, DepositionDataDecidesByParticleSizeOrGasParameters)
{
    // The steps build on each other in one fixture: no depos row, a row with HENRY alone, a
    // complete row, then another pollutant.
    StatusFixture fixture;
    fixture.set("MODELODEPOS", 1);
    expectRow(fixture.evaluate(), {1, "Incomplete", " Deposition Data is not Supplied"});
    // The pollutant was decided to be a gas without a question, so the next two steps are judged
    // by the gas parameters.
    EXPECT_TRUE(fixture.particulate.particulateDecided);
    EXPECT_FALSE(fixture.particulate.treatAsParticulate);

    // Parameters AERMOD would refuse are named, as Create Input File names them.
    fixture.sql("INSERT INTO depos (RUNID, HENRY) VALUES ('    1', 0.5)");
    expectRow(fixture.evaluate(), {1, "Incomplete",
                                   " Deposition Parameters, Removal Parameters, DA: no value is stored, and the input "
                                   "file would take it as 0"});
    // This works because the INSERT above has made the row that it updates.
    fixture.completeGasDeposition();
    expectRow(fixture.evaluate(), {1, "Complete", " "});

    // A particulate run looks at the particle diameters of its sources instead.
    fixture.set("POLLUTID", "PM10");
    // The decision taken for the earlier pollutant is still stored and has to be cleared, so that
    // PM10 is judged on its own.
    fixture.particulate = {};
    expectRow(fixture.evaluate(), {1, "Incomplete", " Deposition Data is not Supplied"});
    EXPECT_TRUE(fixture.particulate.treatAsParticulate);
    // INSERT with SELECT gives both sources a diameter of 2.5 and takes their RUNSRCID from the
    // source table, so the test need not know the numbers.
    fixture.sql("INSERT INTO srcdeps (RUNSRCID, PDIAM) SELECT RUNSRCID, 2.5 FROM source");
    expectRow(fixture.evaluate(), {1, "Complete", " "});
}

// What Create Input File refuses before AERMOD runs, the Control row names too.
TEST(RunStatus, ControlNamesWhatTheInputFileRefuses)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> changes;
        // SQL run after the column changes, for data outside cotab; an empty text means none.
        const char* statement;
        const char* comment;
    };
    // Several cases differ by one step from a run that passes that check. The urban run first
    // lacks an urban source; with the sources marked, it lacks the population. A NULL in GDS1 is
    // reported under its month, Jan.
    const Case kCases[] = {
        {"urban run without an urban source", {{"MODELOURBAN", 1}, {"POPULATION", 100000}}, "",
         " No source is marked Urban for the urban run"},
        {"urban run without its population", {{"MODELOURBAN", 1}}, "UPDATE source SET URBAN = 1",
         " Urban population not specified"},
        {"vegetation left empty", {{"MODELODDEP", 1}}, "UPDATE depos SET GDS1 = NULL",
         " Deposition Parameters, Monthly Vegetation Category, Jan: no value is stored, and AERMOD reads a category "
         "for every month"},
        {"negative diffusivity", {{"MODELODDEP", 1}}, "UPDATE depos SET DA = -1",
         " Deposition Parameters, Removal Parameters, DA: AERMOD takes no value below 0"},
        {"background sector without values", {{"BKGFLAG", "SEASHR"}, {"PLANT", "PL1"}},
         "INSERT INTO plant.plant (ID) VALUES ('PL1')",
         " Time Variation of Background, SO2, sector 1: the plant base holds no SEASHR value for season 1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StatusFixture fixture;
        fixture.set("POLLUTID", "SO2");
        // The row has to be there before completeGasDeposition() updates it. With the gas data
        // complete, a deposition case fails on the one value it spoils afterwards.
        fixture.sql("INSERT INTO depos (RUNID) VALUES ('    1')");
        fixture.completeGasDeposition();
        for (const auto& [column, value] : c.changes) {
            fixture.set(column, value);
        }
        // Tests the first character for the terminating zero. An empty statement must not reach
        // sql(), where exec() would fail and so would the test.
        if (*c.statement != 0) {
            fixture.sql(c.statement);
        }
        const RunStatus status = fixture.evaluate();
        expectRow(status, {1, "Incomplete", c.comment});
        expectRow(status, {7, "Can Not Create Input File", "Fill in the missing data"});
    }
}

TEST(RunStatus, AnUnknownPollutantIsAskedAboutOncePerRun)
{
    StatusFixture fixture;
    fixture.set("POLLUTID", "tsp");
    fixture.set("MODELOWDEP", 1);
    fixture.set("DEPV", 0.01);
    // One answer is queued for two evaluations. The first stores the answer in
    // fixture.particulate, and the second has to take it from there; asking again would add a
    // second entry to texts().
    fixture.env.prompter().queueAnswer(Prompter::Answer::Yes);
    fixture.evaluate();
    fixture.evaluate();
    EXPECT_EQ(fixture.env.prompter().texts(),
              QStringList{"Treat this substance as particulate?"});
    EXPECT_TRUE(fixture.particulate.treatAsParticulate);
}

TEST(RunStatus, SourcesBuildingsReceptorsMeteorologyAndOutput)
{
    // A surface file of the first half of 2020: its header, first and last hours.
    const QByteArray kHalfYear = "   29.650N   95.280W          UA_ID:     3937  SF_ID:   722430  OS_ID:          \r\n"
                                 "20  1  1   1  1  -12.5  0.180\r\n"
                                 "20  6 30 182 24  -12.5  0.180\r\n";
    // One change to the run or its files, the row it should affect, and whether an input file can
    // still be created.
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> changes;
        // Paths within the project folder and the contents to write there; met/a.sfc replaces the
        // fixture's empty file.
        std::vector<std::pair<const char*, QByteArray>> files;
        Expected expected;
        // Expected text of the create input row, since a remark in another row does not have to
        // block creation.
        const char* createInput;
    };
    const char* notReady = "Can Not Create Input File";
    const char* ready = "Can Create Input File";
    const Case kCases[] = {
        {"building file missing", {{"BUILDINGFL", "bld\\1bld.bls"}}, {},
         {3, "No Building Data", "Building Input File not defined"}, ready},
        {"building output missing", {{"BUILDINGFL", "bld\\1bld.bls"}},
         {{"bld/1bld.bls", "a\r\nb\r\nc\r\nd\r\n 3\r\n"}},
         {3, "Incomplete", "Building Output File not available"}, notReady},
        {"buildings counted", {{"BUILDINGFL", "bld\\1bld.bls"}},
         {{"bld/1bld.bls", "a\r\nb\r\nc\r\nd\r\n 3\r\n"}, {"bld/1bld.out", ""}},
         {3, "Complete", "Total of 3 Buildings are defined"}, ready},
        {"building count unreadable", {{"BUILDINGFL", "bld\\1bld.bls"}},
         {{"bld/1bld.bls", "a\r\nb\r\nc\r\nd\r\nthree\r\n"}, {"bld/1bld.out", ""}},
         {3, "Incomplete",
          "Number of buildings not readable on line 5 of the Building Input File"},
         notReady},
        {"no receptors", {{"GDCFILNAM", ""}}, {}, {4, "Incomplete", "No Receptor Data"},
         notReady},
        {"grid names only", {{"GDCFILNAM", ""}, {"GPNAME", "POL1"}}, {},
         {4, "Complete", " "}, ready},
        {"receptor file missing", {{"BOUNDFIL", "rec\\1bnd.bnd"}}, {},
         {4, "Incomplete", "Receptor file is missing"}, notReady},
        {"met file missing", {{"METFILE", "met\\b.sfc"}}, {},
         {5, "Incomplete", "Met File is missing"}, notReady},
        {"no met file", {{"METFILE", ""}}, {}, {5, "No File Specified", "Select a Met File"},
         notReady},
        {"no met period", {{"METFILE", ""}, {"ENDHOUR", QVariant()}}, {},
         {5, "Incomplete", "Select a Met File; Meteorology Period not set"}, notReady},
        // A period AERMOD cannot run is no period: the input is not made of it.
        {"letters in a year of the period", {{"STRTYR", "2o21"}}, {},
         {5, "Incomplete", " ; The simulation period holds '2o21', which is not a whole number"}, notReady},
        {"a period that ends before it starts", {{"ENDYR", "9"}}, {},
         {5, "Incomplete", " ; The simulation period ends (09/12/31 24) before it starts (20/01/01 1)"}, notReady},
        {"the whole met file", {{"ENDHOUR", QVariant()}, {"WHOLEMET", 1}}, {},
         {5, "Complete", "Whole met file: no period is set"}, ready},
        // AERMOD stops at a period outside the met file's dates.
        {"a period beyond the met file's end", {}, {{"met/a.sfc", kHalfYear}},
         {5, "Incomplete", " ; Surface Met file start and end dates are 20/01/01 1 to 20/06/30 24"}, notReady},
        {"a period within the met file", {{"ENDMON", "6"}, {"ENDDAY", "30"}}, {{"met/a.sfc", kHalfYear}},
         {5, "Complete", " "}, ready},
        {"no output", {{"RECT11", ""}}, {},
         {6, "No Output Specified", "Specify at least one output type"}, notReady},
        {"day table only", {{"RECT11", ""}, {"DAYT1", 1}}, {}, {6, "Complete", " "}, ready},
        // AERMOD prints the tables of period averages whatever the output pathway holds.
        {"a period average and no output keyword", {{"RECT11", ""}, {"AVERTIME2", "PERIOD"}}, {},
         {6, "Complete", " "}, ready},
        {"an annual average after the third", {{"RECT11", ""}, {"AVERTIMEX", "MONTH ANNUAL"}}, {},
         {6, "Complete", " "}, ready},
        // AERMOD's own units where the run stores no factor.
        {"no unit factor and no labels", {{"EMIFAC", QVariant()}, {"EMILBL", QVariant()}, {"CONLBL", QVariant()}}, {},
         {1, "Complete", " "}, ready},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StatusFixture fixture;
        for (const auto& [column, value] : c.changes) {
            fixture.set(column, value);
        }
        // Written after the fixture has made its own files, so that a case's version is the one
        // evaluated.
        for (const auto& [path, bytes] : c.files) {
            writeFixture(fixture.env.filePath(path), bytes);
        }
        const RunStatus status = fixture.evaluate();
        expectRow(status, c.expected);
        // The constant counts from 1, hence the subtraction.
        EXPECT_EQ(status.statusTexts[kCreateInputRow - 1].toStdString(), c.createInput);
    }
}

TEST(RunStatus, ARunWithoutSourcesCannotBeCreated)
{
    StatusFixture fixture;
    // Removes both sources; the second row then has a single blank as its comment and gives no
    // count.
    fixture.sql("DELETE FROM source");
    const RunStatus status = fixture.evaluate();
    expectRow(status, {2, "Incomplete", " "});
    expectRow(status, {7, "Can Not Create Input File", "Fill in the missing data"});
}

TEST(RunStatus, InputAndOutputFilesOfTheRun)
{
    // One run goes through its life here: input created, output present, a page changed, input
    // recorded again. Each step relies on the state left by the one before.
    StatusFixture fixture;
    writeFixture(fixture.env.filePath("runs/one.inp"), "CO STARTING\r\n");
    // An empty text means the record was made. Both the file and this record are needed here: the
    // file lets the model run, and the record is what later changes are compared with.
    ASSERT_EQ(recordInputCreated(fixture.runbase->database(), kRunId), "");
    RunStatus status = fixture.evaluate();
    expectRow(status,
              {7, "Can Create Input File", "Create Input from Manage Run: Will overwrite "
                                           "existing file"});
    expectRow(status, {8, "Model can be run", "Go to Manage Run"});

    // An empty output file is enough, because the row judges by its presence. Its name is that of
    // RUNFILE with the ending .out.
    writeFixture(fixture.env.filePath("runs/one.out"), "");
    expectRow(fixture.evaluate(),
              {8, "Model can be run", "Model already run: To rerun the model go to Manage Run"});

    // A title changed on Control Specs after Create Input File is not in the input file.
    fixture.set("TITLEONE", "Changed");
    expectRow(fixture.evaluate(), {8, "Model can be run",
                                   "the pages changed after the input file was created: Create Input File again"});
    // Recording again clears the remark although the file's contents are unchanged, so the
    // comparison is with the record and not with the text of the file.
    ASSERT_EQ(recordInputCreated(fixture.runbase->database(), kRunId), "");
    expectRow(fixture.evaluate(),
              {8, "Model can be run", "Model already run: To rerun the model go to Manage Run"});
}

TEST(RunStatus, NoCurrentRunGivesNoEvaluationAndTheGridShowsCapitals)
{
    StatusFixture fixture;
    // An empty run id and an empty record stand for no current run, and the result is then an
    // optional without a value instead of a list of incomplete rows.
    const RunStatusContext context{fixture.runbase->database(), fixture.env.path(), "", ""};
    EXPECT_FALSE(evaluateRunStatus(QSqlRecord(), context, fixture.particulate).has_value());
    // The capitals depend on the row and the text: "Complete" is raised in the output row but not
    // in the create input row, and "Incomplete" in the control row stays as it is.
    EXPECT_EQ(statusCellText(kOutputRow, "Complete"), "COMPLETE");
    EXPECT_EQ(statusCellText(kCreateInputRow, "Complete"), "Complete");
    EXPECT_EQ(statusCellText(kControlRow, "Incomplete"), "Incomplete");
}
