/*
 * Runs the import calls of RunBase on a new database for each test and checks the rows they leave
 * in the source table. A test first places a source with locate, then hands keyword parameters to
 * ApplySourceKeyword, and last reads columns back through stored, which gives the storage class
 * along with the value. The order matters: a keyword changes a row that is already there, and
 * rates of lines and polygons are worked out from end points and vertices stored before it.
 * Refused input is checked by the returned false and by the messages the test prompter has
 * gathered.
 */
#include "projectdb/runbase.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Ids are compared as text, so the four leading blanks belong to the id.
const QString kRun = "    1";

class RunBaseImport : public testing::Test
{
protected:
    void SetUp() override
    {
        // The run must be added before any source is located, because a foreign key ties a source
        // row to its run.
        runbase = makeRunBase(env.filePath("db"));
        ASSERT_TRUE(addRun(*runbase, kRun));
    }

    // The empty defaults for x2 and y2 mean that the source has no end point. The assertion leaves
    // only this helper when it fails; the calling test goes on.
    void locate(const QString& srcId, const QString& type, const QString& x = "0",
                const QString& y = "0", const QString& x2 = "", const QString& y2 = "")
    {
        ASSERT_TRUE(runbase->InsertSourceLocation(kRun, srcId, type, x, y, "", x2, y2));
    }

    // One column of the source with its storage class ("real 0.02", "text "): numeric
    // columns keep whole numbers as integers.
    std::string stored(const QString& srcId, const QString& column)
    {
        QSqlQuery query(runbase->database());
        // A column name cannot be a bound value, so it is put into the text; the ids are bound,
        // which lets an id such as STK'1 through unchanged.
        query.prepare(QString("SELECT typeof(%1), %1 FROM source WHERE RUNID = ? AND SRCID = ?")
                          .arg(column));
        query.addBindValue(kRun);
        query.addBindValue(srcId);
        EXPECT_TRUE(query.exec());
        if (!query.next()) {
            return "no row";
        }
        // A null has no text of its own and comes out as "null " with the blank at the end, apart
        // from an empty text, which is "text ".
        return (query.value(0).toString() + " " + query.value(1).toString()).toStdString();
    }

    // The list is flat, x before y for each vertex: index 0 becomes X1, 1 becomes Y1, 2 becomes
    // X2, so eight values fill X1 to Y4. The source must have been located, since its key is
    // looked up here.
    void addVertices(const QString& srcId, const QList<double>& xy)
    {
        QSqlQuery query(runbase->database());
        QStringList columns{"RUNSRCID"};
        QStringList marks{"?"};
        for (int i = 0; i < xy.size(); ++i) {
            columns << QString("%1%2").arg(i % 2 ? 'Y' : 'X').arg(i / 2 + 1);
            marks << "?";
        }
        query.prepare("INSERT INTO srcverts (" + columns.join(',') + ") VALUES ("
                      + marks.join(',') + ")");
        query.addBindValue(runbase->GetRunSrcId(kRun, srcId));
        for (double value : xy) {
            query.addBindValue(value);
        }
        ASSERT_TRUE(query.exec());
    }

    // Members are destroyed in reverse order, so the run base goes before the environment whose
    // folder holds its files.
    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
};

} // namespace

TEST_F(RunBaseImport, LocationInsertsTheRowAndTheTypeReadsBack)
{
    locate("STK'1", "POINT", "100.5", "200");
    locate("LN1", "LINE", "0", "0", "30", "40");
    // An empty elevation is kept as an empty text, while an end point left empty gives a null
    // length.
    EXPECT_EQ(stored("STK'1", "ZS"), "text ");
    EXPECT_EQ(stored("STK'1", "XS"), "real 100.5");
    EXPECT_EQ(stored("STK'1", "XLEN"), "null ");
    EXPECT_EQ(stored("LN1", "XLEN"), "integer 30");
    EXPECT_EQ(stored("LN1", "YLEN"), "integer 40");
    EXPECT_NE(stored("LN1", "DateCreated"), "null ");

    // The type comes back as given to the location; an unknown source, an empty run or an empty
    // source id gives an empty text rather than an error.
    EXPECT_EQ(runbase->GetSourceType(kRun, "STK'1"), "POINT");
    EXPECT_EQ(runbase->GetSourceType(kRun, "NONE"), "");
    EXPECT_EQ(runbase->GetSourceType("", "LN1"), "");
    EXPECT_EQ(runbase->GetSourceType(kRun, ""), "");
}

TEST_F(RunBaseImport, LocationForAMissingRunIsReported)
{
    // No run with this id was added, so the insert itself fails and the database's own message
    // reaches the user.
    EXPECT_FALSE(runbase->InsertSourceLocation("    9", "S", "POINT", "0", "0", "0", "", ""));
    EXPECT_EQ(env.prompter().texts(), QStringList{"FOREIGN KEY constraint failed"});
}

TEST_F(RunBaseImport, SourceParametersByType)
{
    struct Case
    {
        const char* type;
        QStringList p;
        std::vector<std::pair<const char*, const char*>> expected;
    };
    // Sources with a rate per area keep it in AEMISS and get a total in MEMISS: AREA 0.0001 x 10 x
    // 20 = 0.02, OPENPIT 0.001 x 10 x 30 = 0.3, AREACIRC 0.0001 x 3.14159265 x 10 x 10. AREAPOLY
    // has no vertices stored here, so its area and its total are 0.
    const Case kCases[] = {
        {"POINT",
         {"1.5", "30", "126.8", "12", "2.5"},
         {{"MEMISS", "real 1.5"}, {"HT", "integer 30"}, {"STTEMP", "real 126.8"},
          {"STVEL", "integer 12"}, {"STDIA", "real 2.5"}}},
        {"VOLUME", {"2", "10", "3", "4"}, {{"MEMISS", "integer 2"}, {"SYINIT", "integer 3"}}},
        {"AREA",
         {"0.0001", "5", "10", "20", "15", "1"},
         {{"MEMISS", "real 0.02"}, {"AEMISS", "real 1e-04"}, {"XLEN", "integer 10"},
          {"YLEN", "integer 20"}, {"ROTATION", "integer 15"}, {"SZINIT", "integer 1"}}},
        {"AREACIRC",
         {"0.0001", "5", "10", "2"},
         // The product as computed: a total rounded to ten digits would change the rate per area.
         {{"MEMISS", "real 0.031415926500000003"}, {"RADIUS", "integer 10"}, {"SZINIT", "integer 2"}}},
        {"OPENPIT",
         {"0.001", "0", "10", "30", "500", "45"},
         {{"MEMISS", "real 0.3"}, {"PITVOL", "integer 500"}, {"ROTATION", "integer 45"}}},
        {"AREAPOLY", {"0.5", "5", "4", "1"}, {{"MEMISS", "integer 0"}, {"NVERTS", "integer 4"}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        // A source of its own for each type keeps columns set by one case from showing up in
        // another.
        const QString srcId = QString("S_") + c.type;
        locate(srcId, c.type);
        ASSERT_TRUE(runbase->ApplySourceKeyword(kRun, srcId, c.type, c.p));
        for (const auto& [column, value] : c.expected) {
            EXPECT_EQ(stored(srcId, column), value) << column;
        }
    }
}

TEST_F(RunBaseImport, LineRatesComeFromTheStoredEndPoints)
{
    // Both lines have the same ends, so the length is the root of 30 x 30 + 40 x 40, which is 50.
    // Only LINE multiplies its rate by length and width; BUOYLINE takes the given rate as the
    // total.
    locate("LN1", "LINE", "0", "0", "30", "40");
    locate("BL1", "BUOYLINE", "0", "0", "30", "40");
    ASSERT_TRUE(runbase->ApplySourceKeyword(kRun, "LN1", "LINE", {"0.5", "3", "2", "1.5"}));
    ASSERT_TRUE(runbase->ApplySourceKeyword(kRun, "BL1", "BUOYLINE", {"0.5", "3"}));
    EXPECT_EQ(stored("LN1", "MEMISS"), "integer 50"); // 50 m long, 2 m wide, 0.5 per m2
    EXPECT_EQ(stored("LN1", "STVEL"), "integer 2"); // the line's width
    EXPECT_EQ(stored("BL1", "MEMISS"), "real 0.5"); // g/s, as AERMOD reads a buoyant line
    EXPECT_EQ(stored("BL1", "AEMISS"), "real 0.5");
}

TEST_F(RunBaseImport, PolygonAreaFromTheStoredVerticesInEitherDirection)
{
    // The same 10 by 10 square is walked both ways. A signed area sum gives -100 for one and +100
    // for the other, so the sign has to be dropped to reach 100 x 0.5 = 50 in both.
    const QList<double> kClockwise = {0, 0, 0, 10, 10, 10, 10, 0};
    const QList<double> kCounterClockwise = {0, 0, 10, 0, 10, 10, 0, 10};
    for (const QList<double>& square : {kClockwise, kCounterClockwise}) {
        const QString srcId = square == kClockwise ? "CW" : "CCW";
        SCOPED_TRACE(srcId.toStdString());
        locate(srcId, "AREAPOLY");
        // The vertices go in before the keyword, which reads them to find the area; the other way
        // round the total would be 0.
        addVertices(srcId, square);
        ASSERT_TRUE(runbase->ApplySourceKeyword(kRun, srcId, "AREAPOLY", {"0.5", "0", "4", "1"}));
        EXPECT_EQ(stored(srcId, "MEMISS"), "integer 50");
    }
}

TEST_F(RunBaseImport, RefusedRecords)
{
    struct Case
    {
        const char* kind;
        QStringList p;
        QStringList messages;
    };
    // The expected messages are in the order shown. A bad vertex count in AREAPOLY is reported
    // first and the call then still reports that there is no statement to run, while NVERTS and
    // AREA stop after one message. 21 is the first count over the limit.
    const Case kCases[] = {
        {"AREAPOLY", {"0.5", "0", "four"}, {"'four' is not a valid integer value",
                                            "No SQL statement to execute"}},
        {"AREAPOLY", {"0.5", "0", "21"}, {"A polygon source has at most 20 vertices, not 21.",
                                          "No SQL statement to execute"}},
        {"NVERTS", {"25"}, {"A polygon source has at most 20 vertices, not 25."}},
        {"AREA", {"x", "0", "1", "1"}, {"'x' is not a valid floating point value"}},
        {"LOCATION", {"1"}, {"No SQL statement to execute"}},
    };
    locate("A1", "AREAPOLY");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind + (" " + c.p.join(' ')).toStdString());
        // Messages pile up in the prompter, so each case starts from an empty list.
        env.prompter().clear();
        EXPECT_FALSE(runbase->ApplySourceKeyword(kRun, "A1", c.kind, c.p));
        EXPECT_EQ(env.prompter().texts(), c.messages);
    }
    // None of the refused counts may have reached the row.
    EXPECT_EQ(stored("A1", "NVERTS"), "null ");
}

TEST_F(RunBaseImport, OtherKeywordsSetTheirColumns)
{
    struct Case
    {
        const char* kind;
        QStringList p;
        const char* column;
        const char* expected;
    };
    // URBAN takes no parameter and stores 1; METHOD2 is checked by its second parameter. The count
    // 20 is the largest one allowed, and the quote in O'1 must arrive as plain data.
    const Case kCases[] = {
        {"URBAN", {}, "URBAN", "integer 1"},
        {"EMISFACT", {"MONTH"}, "QFLAG", "text MONTH"},
        {"METHOD2", {"0.4", "2.5"}, "FINEDIAM", "real 2.5"},
        {"NO2RATIO", {"0.1"}, "NO2RATIO", "real 0.1"},
        {"NVERTS", {"20"}, "NVERTS", "integer 20"},
        {"DEPOS", {"Y"}, "DEPFLAG", "text Y"},
        {"OLMGRP", {"O'1"}, "OLMGRP", "text O'1"},
        {"PSDGRP", {"P1"}, "PSDGRP", "text P1"},
        {"SRCGRP", {"G1"}, "SRCGRP", "text G1"},
    };
    locate("S1", "POINT");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(runbase->ApplySourceKeyword(kRun, "S1", c.kind, c.p));
        EXPECT_EQ(stored("S1", c.column), c.expected);
    }
    // A record for a source that was never located changes nothing and is no failure.
    EXPECT_TRUE(runbase->ApplySourceKeyword(kRun, "NONE", "SRCGRP", {"G1"}));
}

TEST_F(RunBaseImport, NormalizeAreaEmissionsFillsMissingTotalRates)
{
    struct Source
    {
        const char* id;
        const char* type;
        double memiss;
        double aemiss;
        const char* expected;
    };
    // A source of an area type with a rate per area and a total below 1 ends with a total of 1: C0
    // starts from 0 and A1 from 0.9999999. L5 keeps its 5, A0 has no rate per area to go by, and
    // P0 is a point.
    const Source kSources[] = {
        {"P0", "POINT", 0, 2, "integer 0"},
        {"A1", "AREA", 0.9999999, 2, "integer 1"},
        {"A0", "AREA", 0, 0, "integer 0"},
        {"C0", "AREACIRC", 0, 0.5, "integer 1"},
        {"L5", "LINE", 5, 0.5, "integer 5"},
    };
    for (const Source& s : kSources) {
        locate(s.id, s.type);
        // The rates are written straight to the table, so the starting values don't depend on what
        // the keywords would compute.
        QSqlQuery query(runbase->database());
        query.prepare("UPDATE source SET MEMISS = ?, AEMISS = ? WHERE SRCID = ?");
        query.addBindValue(s.memiss);
        query.addBindValue(s.aemiss);
        query.addBindValue(s.id);
        ASSERT_TRUE(query.exec());
    }
    EXPECT_TRUE(runbase->NormalizeAreaEmissions(kRun));
    for (const Source& s : kSources) {
        EXPECT_EQ(stored(s.id, "MEMISS"), s.expected) << s.id;
    }
    // An empty run id and a run without sources both give false.
    EXPECT_FALSE(runbase->NormalizeAreaEmissions(""));
    EXPECT_FALSE(runbase->NormalizeAreaEmissions("    2")); // no sources
}
