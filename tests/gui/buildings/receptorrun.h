#pragma once
// A run base with run "    7" as the current run, a project folder with its rec and bld
// folders, and helpers to set the run's columns and add sources.

#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVariant>

#include <gtest/gtest.h>

class ReceptorRun
{
public:
    static constexpr const char* kRunId = "    7";

    ReceptorRun()
        : runbase(makeRunBase(env.filePath("db")))
    {
        QDir(env.path()).mkpath("project/rec");
        QDir(env.path()).mkpath("project/bld");
        EXPECT_TRUE(addRun(*runbase, kRunId));
        EXPECT_TRUE(runbase->openView(runbase->Cotab()));
        runbase->runCursor().moveTo(0);
    }

    QString projectDir() const { return env.filePath("project"); }
    QString projectFile(const QString& relative) const
    {
        return projectDir() + "/" + QString(relative).replace('\\', '/');
    }

    void sql(const QString& statement, const QVariantList& values = {})
    {
        QSqlQuery query(runbase->database());
        ASSERT_TRUE(query.prepare(statement)) << query.lastError().text().toStdString();
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    // Sets columns of the run's row and re-reads the run table.
    void setRun(const QVariantMap& columns)
    {
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            sql("UPDATE cotab SET " + it.key() + " = ? WHERE RUNID = ?", {it.value(), kRunId});
        }
        ASSERT_TRUE(runbase->openView(runbase->Cotab()));
    }

    void addSource(const QString& id, const QString& type, double x, double y, double height,
                   double baseElevation = 0)
    {
        sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {kRunId, id, type, x, y, baseElevation, height});
    }

    QSqlRecord run() const { return runbase->currentRun(); }

    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
};
