#include "runbasefixture.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

std::unique_ptr<RunBase> makeRunBase(const QString& databaseDir, const QString& name)
{
    auto runbase = std::make_unique<RunBase>();
    runbase->setDatabaseDir(databaseDir);
    EXPECT_TRUE(runbase->CreateRunBase(name)) << runbase->lastError().toStdString();
    EXPECT_TRUE(runbase->VerifyRunBase(name)) << runbase->lastError().toStdString();
    return runbase;
}

bool addRun(RunBase& runbase, const QString& runId, const QString& pollutant)
{
    QSqlQuery query(runbase.database());
    query.prepare("INSERT INTO cotab (RUNID, POLLUTID) VALUES (?, ?)");
    query.addBindValue(runId);
    query.addBindValue(pollutant);
    if (!query.exec()) {
        ADD_FAILURE() << query.lastError().text().toStdString();
        return false;
    }
    return true;
}
