// The Runs Listing picker over three runs whose sources share an id: the sources listed and
// the pick are always those of the run highlighted, however the run grid moved to it.

#include "mainwindow/runbrowser.h"

#include "rowmoves.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QSqlQuery>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class RunBrowserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        runbase = makeRunBase(env.path());
        int x = 100;
        for (const char* run : {"    1", "    2", "    3"}) {
            ASSERT_TRUE(addRun(*runbase, run));
            for (const char* source : {"STK1", "STK2"}) {
                QSqlQuery insert(runbase->database());
                insert.prepare("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS) VALUES (?, ?, 'POINT', ?, 0)");
                insert.addBindValue(run);
                insert.addBindValue(source);
                insert.addBindValue(x++);
                ASSERT_TRUE(insert.exec());
            }
        }
    }

    // The x coordinates of a run's sources, as the run base holds them.
    QStringList storedPlaces(const QString& runId) const
    {
        QStringList places;
        QSqlQuery query(runbase->database());
        query.prepare("SELECT XS FROM source WHERE RUNID = ? ORDER BY RUNSRCID");
        query.addBindValue(runId);
        query.exec();
        while (query.next()) {
            places << query.value(0).toString();
        }
        return places;
    }

    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
};

} // namespace

TEST_F(RunBrowserTest, TheSourcesAndThePickFollowTheRunHighlighted)
{
    for (const RowMove move : everyRowMove()) {
        SCOPED_TRACE(rowMoveName(move));
        QStringList picked;
        QString pickedRun;
        RunBrowser browser(*runbase, "    1", picked, pickedRun, nullptr);
        browser.show();
        const int row = moveRow(browser.runsgrid, move);
        const QString run = browser.runsgrid->model()->index(row, 0).data().toString();
        EXPECT_EQ(highlightedRows(browser.runsgrid), std::vector<int>{row});
        QStringList shown;
        for (int source = 0; source < browser.srcgrid->model()->rowCount(); ++source) {
            shown << browser.srcgrid->model()->index(source, 3).data().toString();
        }
        EXPECT_EQ(shown, storedPlaces(run));
        browser.srcgrid->selectAll();
        browser.SelectClick();
        EXPECT_EQ(pickedRun, run);
        EXPECT_EQ(picked, (QStringList{"STK1", "STK2"}));
    }
}
