/*
 * Tests the copying of a source with its child rows between runs, and between a run and a plant's
 * sources. The fixtures fill each table a copy has to follow, and the tests then compare the rows
 * under the new key with the old ones. Triggers that refuse an insert make a copy fail midway,
 * which shows that such a copy leaves the earlier rows as they were.
 */
#include "sources/sourcecopy.h"

#include "runbasetest.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// Holds one source, STK1 of run 1, with a factor row, two size classes and a vertex row, so that
// each child table has something to lose.
class SourceCopyTest : public RunBaseTest
{
protected:
    void SetUp() override
    {
        RunBaseTest::SetUp();
        // The long MEMISS would reveal rounding. The last three columns are filled because an
        // import must not take them over.
        run("INSERT INTO source (RUNID, SRCID, SRCTP, SRCGRP, XS, YS, HT, MEMISS, QFLAG, NVERTS, "
            "OLMGRP, BLAVGBSEP, runsrc, DateCreated, LastModified) VALUES ('    1', 'STK1', "
            "'AREAPOLY', 'G1', 100.5, 200.5, 12, 0.123456789, 'MONTH', 3, 'OLM1', 4.5, 'x', "
            "'2001-01-01', '2002-02-02')");
        // The key is assigned by the database, so it is read back before the child rows can refer
        // to it.
        oldKey = value("SELECT RUNSRCID FROM source WHERE SRCID = 'STK1'").toInt();
        const QString key = QString::number(oldKey);
        run("INSERT INTO srchour (RUNSRCID, QFACT1, QFACT144, QT7) VALUES (" + key
            + ", 0.5, 1.5, '100 50')");
        run("INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF) VALUES (" + key + ", 1.25, 0.4)");
        run("INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF) VALUES (" + key + ", 2.5, 0.6)");
        run("INSERT INTO srcverts (RUNSRCID, X1, Y1, X20, Y20) VALUES (" + key
            + ", 1, 2, 39, 40)");
    }

    QString copyTo(const QString& runId, const QString& newId, SourceCopyMode mode,
                   const QString& oldId = "STK1")
    {
        // The source run is fixed to run 1, and NEWGRP is passed in both modes, so the tests can
        // tell which mode uses it.
        return copySource(base->database(), runId, "    1", newId, oldId, "NEWGRP", mode);
    }

    int oldKey = 0;
};

} // namespace

TEST_F(SourceCopyTest, ImportCopiesTheSourceWithEveryChildRowUnderANewKey)
{
    ASSERT_EQ(copyTo("    2", "STK1", SourceCopyMode::Import), "");
    QSqlQuery copy(base->database());
    ASSERT_TRUE(copy.exec("SELECT * FROM source WHERE RUNID = '    2'") && copy.next());
    const QSqlRecord row = copy.record();
    EXPECT_EQ(row.value("SRCID").toString(), "STK1");
    // An import keeps the source's own group and ignores the NEWGRP passed in.
    EXPECT_EQ(row.value("SRCGRP").toString(), "G1");
    EXPECT_NE(row.value("RUNSRCID").toInt(), oldKey);
    EXPECT_TRUE(row.value("runsrc").isNull());
    // The copy gets today's date instead of the 2001 one, and the fields around it start out
    // empty.
    EXPECT_EQ(row.value("DateCreated").toString(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(row.value("LastModified").isNull());
    for (const char* column : {"SRCTP", "XS", "YS", "HT", "MEMISS", "QFLAG", "NVERTS", "OLMGRP",
                               "BLAVGBSEP"}) {
        EXPECT_EQ(row.value(column), value(QString("SELECT %1 FROM source WHERE RUNSRCID = %2")
                                               .arg(column)
                                               .arg(oldKey)))
            << column;
    }
    const QString newKey = row.value("RUNSRCID").toString();
    // The first and last kinds of stored factor are compared as one text, which also keeps the
    // blank inside the day string.
    EXPECT_EQ(value("SELECT QFACT144 || '/' || QT7 FROM srchour WHERE RUNSRCID = " + newKey),
              "1.5/100 50");
    EXPECT_EQ(value("SELECT group_concat(PDIAM || ':' || PMASSF, ' ') FROM srcdeps WHERE "
                    "RUNSRCID = " + newKey),
              "1.25:0.4 2.5:0.6");
    // The last vertex columns are checked, 39 + 40 = 79, since a column list cut short would lose
    // these first.
    EXPECT_EQ(value("SELECT X20 + Y20 FROM srcverts WHERE RUNSRCID = " + newKey).toInt(), 79);
    // The originals stay with the old key, so the rows were copied and not moved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM srcdeps WHERE RUNSRCID = " + QString::number(oldKey)), 2);
}

TEST_F(SourceCopyTest, CopyInTheSameRunTakesTheNewIdAndGroup)
{
    ASSERT_EQ(copyTo("    1", "STK2", SourceCopyMode::Copy), "");
    EXPECT_EQ(value("SELECT SRCGRP FROM source WHERE SRCID = 'STK2'").toString(), "NEWGRP");
    EXPECT_EQ(count("SELECT COUNT(*) FROM srcdeps JOIN source USING (RUNSRCID) "
                    "WHERE SRCID = 'STK2'"),
              2);
}

TEST_F(SourceCopyTest, AnIdTheRunDoesNotHoldCopiesNothing)
{
    // An unknown id is no error: the message is empty and nothing is written.
    EXPECT_EQ(copyTo("    2", "NONE", SourceCopyMode::Import, "NONE"), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM source WHERE RUNID = '    2'"), 0);
}

TEST_F(SourceCopyTest, AFailingChildRowLeavesNoPartSourceBehind)
{
    // The trigger lets the source itself be inserted but aborts its vertex row, so the copy fails
    // partway.
    run("CREATE TRIGGER refuse BEFORE INSERT ON srcverts BEGIN SELECT RAISE(ABORT, 'no vertices'); "
        "END");
    EXPECT_EQ(copyTo("    2", "STK1", SourceCopyMode::Import), "no vertices");
    EXPECT_EQ(count("SELECT COUNT(*) FROM source WHERE RUNID = '    2'"), 0);
    // One factor row and two size classes are the originals; higher counts would be remains of the
    // failed copy.
    EXPECT_EQ(count("SELECT COUNT(*) FROM srchour"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM srcdeps"), 2);
}

namespace {

// The plant PL1 holds source STK1 (an AREAPOLY with two size classes, a vertex row and a
// factor row) and an emission point of it; run 1 holds STK1 as above.
class PlantCopyTest : public SourceCopyTest
{
protected:
    void SetUp() override
    {
        // Run 1 and its STK1 come first; the plant's tables are reached through the plant prefix
        // on the same connection.
        SourceCopyTest::SetUp();
        run("INSERT INTO plant.plant (ID, NAME) VALUES ('PL1', 'Plant')");
        run("INSERT INTO plant.source (plant_id, SRCID, SRCTP, SRCGRP, XS, NVERTS, QFLAG) VALUES "
            "('PL1', 'STK1', 'AREAPOLY', 'PG', 7.5, 3, 'SEASON')");
        run("INSERT INTO plant.srcdeps (plant_id, SRCID, PDIAM) VALUES ('PL1', 'STK1', 9)");
        run("INSERT INTO plant.srcverts (PLANT_ID, SRCID, X1, Y1) VALUES ('PL1', 'STK1', 3, 4)");
        // The factor row's QFLAG differs from the SEASON of the source row on purpose, so a test
        // can see which one is used.
        run("INSERT INTO plant.srchour (PLANT_ID, SRCID, QFLAG, QFACT1) VALUES "
            "('PL1', 'STK1', 'MONTH', 0.25)");
    }
    QString fromPlant(const QString& runId, PlantCopyMode mode)
    {
        return copyFromPlantBase(base->database(), runId, "PL1", "STK1", "STK1", mode);
    }
};

} // namespace

TEST_F(PlantCopyTest, ImportBringsThePlantSourceWithItsRows)
{
    ASSERT_EQ(fromPlant("    2", PlantCopyMode::Import), "");
    // 7.5, PG and SEASON come from the plant's source row; MONTH here would mean the flag came
    // from the factor row.
    EXPECT_EQ(value("SELECT XS || SRCGRP || QFLAG FROM source WHERE RUNID = '    2'").toString(),
              "7.5PGSEASON");
    const QString key = value("SELECT RUNSRCID FROM source WHERE RUNID = '    2'").toString();
    EXPECT_EQ(value("SELECT PDIAM FROM srcdeps WHERE RUNSRCID = " + key).toDouble(), 9);
    EXPECT_EQ(value("SELECT X1 + Y1 FROM srcverts WHERE RUNSRCID = " + key).toDouble(), 7);
    EXPECT_EQ(value("SELECT QFACT1 FROM srchour WHERE RUNSRCID = " + key).toDouble(), 0.25);
}

TEST_F(PlantCopyTest, UpdateReplacesTheRunsSourceOrKeepsItOnFailure)
{
    run("CREATE TRIGGER refuse BEFORE INSERT ON srcverts BEGIN SELECT RAISE(ABORT, 'no vertices'); "
        "END");
    // The update replaces a source, so a failure must also bring back the one it was about to
    // remove, under its old key.
    EXPECT_EQ(fromPlant("    1", PlantCopyMode::Update), "no vertices");
    EXPECT_EQ(value("SELECT RUNSRCID FROM source WHERE RUNID = '    1'").toInt(), oldKey);
    EXPECT_EQ(count("SELECT COUNT(*) FROM srcdeps"), 2);

    // Without this the second update would be refused like the first.
    run("DROP TRIGGER refuse");
    // Building dimensions an imported input gave the old source go with it.
    run("INSERT INTO srcbuild (RUNSRCID, KEYWORD, BVALUES) VALUES (" + QString::number(oldKey)
        + ", 'BUILDHGT', '36*10')");
    ASSERT_EQ(fromPlant("    1", PlantCopyMode::Update), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM srcbuild"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM source WHERE RUNID = '    1'"), 1);
    // An update removes the old source and inserts a new one, so a RUNSRCID kept from before no
    // longer finds it.
    EXPECT_NE(value("SELECT RUNSRCID FROM source WHERE RUNID = '    1'").toInt(), oldKey);
    EXPECT_EQ(count("SELECT COUNT(*) FROM srcdeps"), 1) << "the plant's one size class";
    EXPECT_EQ(count("SELECT COUNT(*) FROM srchour WHERE RUNSRCID = " + QString::number(oldKey)), 0);
}

TEST_F(PlantCopyTest, ExportWritesEverySourceAndKeepsAnEmissionPointsType)
{
    // Renaming the plant's source makes it one the run does not have, while STK1 becomes new to
    // the plant's source table.
    run("UPDATE plant.source SET SRCID = 'GONE'");
    run("INSERT INTO plant.emisspt (plant_id, srcid, srctp) VALUES ('PL1', 'STK1', 'OLDTYPE')");
    // The quote and the two blanks in the id must survive the export unchanged, and NVERTS is 0
    // although a vertex row follows.
    run("INSERT INTO source (RUNID, SRCID, SRCTP, NVERTS) VALUES ('    1', 'O''NEIL  X', 'POINT', 0)");
    const QString pointKey = value("SELECT RUNSRCID FROM source WHERE SRCTP = 'POINT'").toString();
    run("INSERT INTO srcverts (RUNSRCID, X1) VALUES (" + pointKey + ", 5)");

    const PlantExport outcome = exportToPlantBase(base->database(), "    1", "PL1");
    EXPECT_EQ(outcome.error, "");
    // Counts the run's own sources, STK1 and the new point; GONE is not among them.
    EXPECT_EQ(outcome.exported, 2);
    EXPECT_EQ(value("SELECT group_concat(SRCID, '|') FROM (SELECT SRCID FROM plant.source "
                    "ORDER BY SRCID)").toString(),
              "GONE|O'NEIL  X|STK1") << "ids of the plant the run lacks stay";
    EXPECT_EQ(count("SELECT COUNT(*) FROM plant.srcverts WHERE SRCID = 'O''NEIL  X'"), 0)
        << "no vertices with NVERTS 0";
    // The plant already had one size class for STK1. Two, not three, shows that it was replaced
    // rather than added to.
    EXPECT_EQ(count("SELECT COUNT(*) FROM plant.srcdeps WHERE SRCID = 'STK1'"), 2);
    EXPECT_EQ(value("SELECT QFLAG || QT7 FROM plant.srchour WHERE SRCID = 'STK1'").toString(),
              "MONTH100 50");
    // A source without an emission point gets one with its own type. STK1 keeps OLDTYPE although
    // the run holds it as AREAPOLY.
    EXPECT_EQ(value("SELECT group_concat(srcid || '=' || srctp, '|') FROM (SELECT * FROM "
                    "plant.emisspt ORDER BY srcid)").toString(),
              "O'NEIL  X=POINT|STK1=OLDTYPE");
}

TEST_F(PlantCopyTest, AFailingExportKeepsThePlantsRowsOfThatSource)
{
    // This first export succeeds and gives the plant the rows that the failing one must leave
    // alone.
    ASSERT_EQ(exportToPlantBase(base->database(), "    1", "PL1").error, "");
    // With XS changed in the run, a partly kept second export would show as 1 instead of 100.5.
    run("UPDATE source SET XS = 1 WHERE RUNID = '    1'");
    run("CREATE TRIGGER plant.refuse BEFORE INSERT ON srcdeps BEGIN SELECT RAISE(ABORT, 'full'); "
        "END");
    const PlantExport outcome = exportToPlantBase(base->database(), "    1", "PL1");
    EXPECT_EQ(outcome.error, "full");
    EXPECT_EQ(outcome.exported, 0);
    EXPECT_EQ(value("SELECT XS FROM plant.source WHERE SRCID = 'STK1'").toDouble(), 100.5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM plant.srcdeps WHERE SRCID = 'STK1'"), 2);
}
