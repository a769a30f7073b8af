/*
 * Builds a fresh run base for each test and offers short helpers that fail the test when a
 * statement does not run.
 */
#pragma once
// A run base with runs 1 and 2 for the source tests, and plain statements on it.

#include "runbasefixture.h"
#include "testenvironment.h"

#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

class RunBaseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        base = makeRunBase(env.path());
        addRun(*base, "    1");
        addRun(*base, "    2");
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

    // Declared before base, so it is destroyed after it: the base lies in this environment's
    // folder and must be closed first.
    TestEnvironment env;
    std::unique_ptr<RunBase> base;
};
