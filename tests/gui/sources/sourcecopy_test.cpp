#include "sources/sourcecopy.h"

#include "runbasefixture.h"
#include "testenvironment.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

class SourceCopyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        base = makeRunBase(env.path());
        addRun(*base, "    1");
        addRun(*base, "    2");
        run("INSERT INTO source (RUNID, SRCID, SRCTP, SRCGRP, XS, YS, HT, MEMISS, QFLAG, NVERTS, "
            "OLMGRP, BLAVGBSEP, runsrc, DateCreated, LastModified) VALUES ('    1', 'STK1', "
            "'AREAPOLY', 'G1', 100.5, 200.5, 12, 0.123456789, 'MONTH', 3, 'OLM1', 4.5, 'x', "
            "'2001-01-01', '2002-02-02')");
        oldKey = value("SELECT RUNSRCID FROM source WHERE SRCID = 'STK1'").toInt();
        const QString key = QString::number(oldKey);
        run("INSERT INTO srchour (RUNSRCID, QFACT1, QFACT144, QT7) VALUES (" + key
            + ", 0.5, 1.5, '100 50')");
        run("INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF) VALUES (" + key + ", 1.25, 0.4)");
        run("INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF) VALUES (" + key + ", 2.5, 0.6)");
        run("INSERT INTO srcverts (RUNSRCID, X1, Y1, X20, Y20) VALUES (" + key
            + ", 1, 2, 39, 40)");
    }

    void run(const QString& statement)
    {
        QSqlQuery query(base->database());
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    }
    QVariant value(const QString& statement)
    {
        QSqlQuery query(base->database());
        EXPECT_TRUE(query.exec(statement) && query.next()) << statement.toStdString();
        return query.value(0);
    }
    int count(const QString& statement) { return value(statement).toInt(); }
    QString copyTo(const QString& runId, const QString& newId, SourceCopyMode mode,
                   const QString& oldId = "STK1")
    {
        return copySource(base->database(), runId, "    1", newId, oldId, "NEWGRP", mode);
    }

    TestEnvironment env;
    std::unique_ptr<TRunbase> base;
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
    EXPECT_EQ(row.value("SRCGRP").toString(), "G1");
    EXPECT_NE(row.value("RUNSRCID").toInt(), oldKey);
    EXPECT_TRUE(row.value("runsrc").isNull());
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
    EXPECT_EQ(value("SELECT QFACT144 || '/' || QT7 FROM srchour WHERE RUNSRCID = " + newKey),
              "1.5/100 50");
    EXPECT_EQ(value("SELECT group_concat(PDIAM || ':' || PMASSF, ' ') FROM srcdeps WHERE "
                    "RUNSRCID = " + newKey),
              "1.25:0.4 2.5:0.6");
    EXPECT_EQ(value("SELECT X20 + Y20 FROM srcverts WHERE RUNSRCID = " + newKey).toInt(), 79);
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
    EXPECT_EQ(copyTo("    2", "NONE", SourceCopyMode::Import, "NONE"), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM source WHERE RUNID = '    2'"), 0);
}

TEST_F(SourceCopyTest, AFailingChildRowLeavesNoPartSourceBehind)
{
    run("CREATE TRIGGER refuse BEFORE INSERT ON srcverts BEGIN SELECT RAISE(ABORT, 'no vertices'); "
        "END");
    EXPECT_EQ(copyTo("    2", "STK1", SourceCopyMode::Import), "no vertices");
    EXPECT_EQ(count("SELECT COUNT(*) FROM source WHERE RUNID = '    2'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM srchour"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM srcdeps"), 2);
}
