#include "projectdb/roweditview.h"

#include "projectdb/runbase.h"
#include "runbasefixture.h"
#include "testenvironment.h"
#include "typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

// A text typed into a cell whose page another page has hidden (the window moved on without
// the user leaving the cell) cannot be mended there: a command elsewhere puts it back and goes
// on, without a message, however often it asks, and the table keeps what it held.
TEST(RowEditView, ATextOnAHiddenPageNeverStopsACommand)
{
    TestEnvironment env;
    const std::unique_ptr<RunBase> runbase = makeRunBase(env.filePath("db"));
    QSqlQuery insert(runbase->database());
    ASSERT_TRUE(insert.exec("INSERT INTO build (brec) VALUES ('     1')"));
    for (const char* tier : {"     1", "     2"}) {
        ASSERT_TRUE(insert.exec(QString("INSERT INTO tier (brec, trec, elevation) VALUES ('     1', '%1', 10)").arg(tier)));
    }
    QSqlTableModel tiers(nullptr, runbase->database());
    tiers.setTable("tier");
    tiers.setEditStrategy(QSqlTableModel::OnManualSubmit);
    ASSERT_TRUE(tiers.select());
    QTabWidget pages;
    auto* grid = new RowEditView(&pages);
    grid->setModel(&tiers);
    pages.addTab(grid, "Tiers");
    pages.addTab(new QWidget, "Other");
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    const QModelIndex height = tiers.index(1, tiers.fieldIndex("elevation"));
    typeInCell(grid, height, "abc", Leaving::Not);
    pages.setCurrentIndex(1);
    settleEvents();
    for (int command = 0; command < 2; ++command) {
        EXPECT_TRUE(grid->commitEditor());
    }
    settleEvents();
    EXPECT_TRUE(env.prompter().texts().isEmpty()) << env.prompter().texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(height.data().toDouble(), 10);
    EXPECT_FALSE(tiers.isDirty());
}
