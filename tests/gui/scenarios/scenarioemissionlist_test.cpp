// A scenario's emission list: CSV files in and out, totals, emiss.dat.

#include "scenariofixture.h"
#include "scenarios/scenarioemissionlist.h"

#include "common/gridtotals.h"

#include <QSqlTableModel>

namespace {

// Rows come in the order of sstackID, so the expected lists follow the order of insertion. A NULL
// rate reads as 0 here, so this helper cannot tell the two apart.
std::vector<std::tuple<QString, QString, double>> rowsOf(RunBase& runbase, int mrunId)
{
    QSqlQuery query(runbase.database());
    query.prepare("SELECT sstackSourceID, sstackSrcType, sstackEmiss FROM scenstack WHERE sstackMRUNID = ? "
                  "ORDER BY sstackID");
    query.addBindValue(mrunId);
    EXPECT_TRUE(query.exec());
    std::vector<std::tuple<QString, QString, double>> rows;
    while (query.next()) {
        rows.emplace_back(query.value(0).toString(), query.value(1).toString(), query.value(2).toDouble());
    }
    return rows;
}

} // namespace

TEST(ScenarioEmissionList, CsvLineFields)
{
    struct Case { const char* line; const char* id; const char* type; const char* emission; };
    // Comma, semicolon and blank all separate fields. The id and type are trimmed and put in upper
    // case, a separator inside quotes belongs to the field, and a doubled quote stands for one:
    // "say ""x""" becomes SAY "X".
    const Case cases[] = {
        {"STK1,POINT,2.5", "STK1", "POINT", "2.5"},
        {"STK1;POINT;2.5", "STK1", "POINT", "2.5"},
        {"STK1 POINT 2.5", "STK1", "POINT", "2.5"},
        {"stk1, point ,2.5", "STK1", "POINT", "2.5"},
        {"\"STK,1\",\"POINT\",\"2.5\"", "STK,1", "POINT", "2.5"},
        {"\"say \"\"x\"\"\",AREA,1", "SAY \"X\"", "AREA", "1"},
        {"STK1,POINT,1,5", "STK1", "POINT", "1"}, // a comma-separated file keeps "1" of "1,5"
        {"STK1", "STK1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const EmissionCsvLine line = splitEmissionCsvLine(c.line);
        EXPECT_EQ(line.sourceId, c.id);
        EXPECT_EQ(line.type, c.type);
        EXPECT_EQ(line.emission, c.emission);
    }
}

TEST(ScenarioEmissionList, StacksAndEmissionsSortedWithoutDuplicatesAndBadLines)
{
    // The lines are sorted before they are read, and the record numbers in the messages follow
    // that order: A is 1, B is 2 and C is 3, although B was given first. Infinity is refused like
    // text, though Qt's own number parsing accepts "inf". STACK_NORTH_2 has 13 characters, one
    // more than an id may have.
    const EmissionCsvRead read = readStacksAndEmissions({QString(QChar(0xFEFF)) + "B,POINT,1", "A,POINT,x",
                                                        "S1,POINT,5.0", "S1,POINT,10.0", "", "C,VOLUME,inf",
                                                        "STACK_NORTH_2,POINT,1"});
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].sourceId, "B"); // the byte-order mark is not part of the id
    EXPECT_EQ(read.rows[1].sourceId, "S1");
    EXPECT_DOUBLE_EQ(read.rows[1].emission, 10.0); // "S1,POINT,10.0" sorts first
    EXPECT_EQ(read.messages,
              (QStringList{"Record 1 =  X  is not numeric.'X' is not a valid floating point value",
                           "Record 3 =  INF  is not numeric.'INF' is not a valid floating point value",
                           "Duplicate source removed from list: S1",
                           "The source id 'STACK_NORTH_2' is longer than 12 characters: the line is left out"}));
}

TEST(ScenarioEmissionList, ImportsLandWholeAndTotalsCountRatesAboveZero)
{
    ScenarioFixture run;
    run.addPoint("STK1");
    run.addPoint("STK2");
    const int id = run.addScenario("S1_A", "A", {});
    const auto db = run.runbase->database();
    QString error;
    // The base run's two stacks arrive with their rate of 1, the starting point for the rows
    // expected below.
    ASSERT_TRUE(copyBaseRunSources(db, id, RunFixture::kRunId, error)) << error.toStdString();
    // The negative rate is stored as given and only matters for the totals. The apostrophe in O'K
    // must survive the insert, which a value pasted unquoted into the SQL text would not.
    ASSERT_TRUE(insertScenarioSources(db, id, {{"STK3", "AREA", -2}, {"O'K", "POINT", 0.5}}, error));
    QStringList messages;
    // STK1 keeps its 1 because its new rate is not numeric, and STK2, named twice, ends at 4. The
    // bad line gives a message but does not fail the call.
    ASSERT_TRUE(updateScenarioEmissions(db, id, {"STK2,POINT,3", "STK1,POINT,nope", "STK2,POINT,4"}, messages, error));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(rowsOf(*run.runbase, id),
              (std::vector<std::tuple<QString, QString, double>>{
                  {"STK1", "POINT", 1}, {"STK2", "POINT", 4}, {"STK3", "AREA", -2}, {"O'K", "POINT", 0.5}}));
    QSqlTableModel list(nullptr, db);
    list.setTable("scenstack");
    list.setFilter(QString("sstackMRUNID = %1").arg(id));
    ASSERT_TRUE(list.select());
    // Of the rates 1, 4, -2 and 0.5 the negative one is skipped in both figures: the count is 3
    // and the sum 5.5. The texts are right-aligned, the count in 3 columns and the sum in 13.
    const GridTotals totals = positiveTotalsOf(list, list.fieldIndex("sstackEmiss"));
    EXPECT_EQ(totalSourcesText(totals.count), "  3");
    EXPECT_EQ(totalEmissionText(totals.sum), "          5.5");

    // A failing row leaves the list as it was.
    run.runbase->ExecuteSQL("CREATE TRIGGER refuse BEFORE INSERT ON scenstack WHEN NEW.sstackSourceID = 'BAD' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // NEW comes before BAD, so its insert has already succeeded when the trigger aborts the
    // second. Four rows afterwards means that the first insert was undone too.
    EXPECT_FALSE(insertScenarioSources(db, id, {{"NEW", "POINT", 1}, {"BAD", "POINT", 1}}, error));
    EXPECT_EQ(rowsOf(*run.runbase, id).size(), 4u);
}

TEST(ScenarioEmissionList, FilesOfTheList)
{
    ScenarioFixture run;
    const int id = run.addScenario("S1_A", "A", {{"STK1", 2.5}, {"STK2", 0}, {"STK3", QVariant()}});
    QStringList lines;
    QString error;
    // Only a rate above 0 gets into emiss.dat, so the count in the first line is 1 and not 3. The
    // id is padded to 18 columns before the digits of this rate.
    ASSERT_TRUE(emissDatLines(run.runbase->database(), id, lines, error));
    EXPECT_EQ(lines, (QStringList{"   1", "STK1" + QString(14, ' ') + "2.500000000"}));
    lines.clear();
    // The CSV file, unlike emiss.dat, keeps all three sources and writes a NULL rate as zero. A
    // source saved without a rate therefore carries 0 in the file. The rate is right-aligned in 16
    // columns, and the reader has to trim that padding again.
    ASSERT_TRUE(emissionCsvLines(run.runbase->database(), id, lines, error));
    EXPECT_EQ(lines, (QStringList{"STK1,POINT,     2.500000000", "STK2,POINT,     0.000000000",
                                  "STK3,POINT,     0.000000000"}));
    EXPECT_EQ(splitEmissionCsvLine(lines[0]).emission, "2.500000000");

    // An id the analyser would cut to 12 columns stops the list with the rule.
    const int longId = run.addScenario("S1_B", "B", {{"STACK_NORTH_2", 1}});
    // The import leaves such a line out and carries on, whereas here the whole call fails.
    EXPECT_FALSE(emissDatLines(run.runbase->database(), longId, lines, error));
    EXPECT_EQ(error, "The source id 'STACK_NORTH_2' is longer than 12 characters");
}
