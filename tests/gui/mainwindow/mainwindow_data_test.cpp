/*
 * Checks how the schema version row is settled and how the window caption is composed. Each
 * version case gets its own run base, with infodb emptied and refilled before settleSchemaVersion
 * runs.
 */
#include "appstate/workingstate.h"
#include "mainwindow/mainwindow_data.h"

#include "runbasefixture.h"
#include "testenvironment.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

QList<int> versionRows(RunBase& runbase)
{
    QSqlQuery query(runbase.database());
    // This is EXPECT because ASSERT needs a function returning void; a failed query yields an
    // empty list.
    EXPECT_TRUE(query.exec("SELECT ModBaseVersion FROM infodb"));
    QList<int> versions;
    while (query.next()) {
        versions << query.value(0).toInt();
    }
    return versions;
}

} // namespace

TEST(MainWindowData, VersionRowEndsAsOneRowOfFour)
{
    // The rows text is the VALUES list for infodb, and empty text leaves the table empty. A single
    // row (3) ends as 4 in the table while the state keeps 3; two rows give 0.
    struct Case { const char* rows; QList<int> expected; int modBaseVersion; };
    const Case kCases[] = {{"", {4}, 0},
                           {"(4),(4)", {4}, 0},
                           {"(3)", {4}, 3},
                           {"(4)", {4}, 4}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rows);
        TestEnvironment env;
        std::unique_ptr<RunBase> runbase = makeRunBase(env.path());
        QSqlQuery query(runbase->database());
        ASSERT_TRUE(query.exec("DELETE FROM infodb"));
        if (*c.rows) {
            ASSERT_TRUE(query.exec(QString("INSERT INTO infodb (ModBaseVersion) VALUES ") + c.rows));
        }
        WorkingState state;
        EXPECT_TRUE(settleSchemaVersion(*runbase, state));
        EXPECT_EQ(versionRows(*runbase), c.expected);
        EXPECT_EQ(state.modBaseVersion, c.modBaseVersion);
    }
}

TEST(MainWindowData, CaptionRule)
{
    EXPECT_EQ(captionWithProject("Brevolan", "/r/a"), "Brevolan     Runbase Connected:  /r/a");
    // An earlier project part is replaced, not followed by a second one.
    EXPECT_EQ(captionWithProject("Brevolan     Runbase Connected:  /r/a", "/r/b"),
              "Brevolan     Runbase Connected:  /r/b");
}
