#pragma once
// The program with run base "site" open through the main window: runs 1 and 2 (SO2), each
// with a run file, plant PL1 in the plant base, and the program folder a test may fill with
// stand-ins.

#include "common/modal.h"
#include "mainwindow/mod.h"
#include "mainwindow/startup.h"
#include "projectdb/cobase.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

class Program
{
public:
    enum Node { kControl, kSources, kBuildings, kReceptors };

    Program()
    {
        oldDir = QDir::currentPath();
        QDir().mkpath(databaseDir());
        std::unique_ptr<TRunbase> base = makeRunBase(databaseDir(), "site");
        addRun(*base, "    1", "SO2");
        addRun(*base, "    2", "SO2");
        QSqlQuery query(base->database());
        EXPECT_TRUE(query.exec("UPDATE cotab SET RUNFILE = 'runs\\r' || trim(RUNID) || '.inp', PLANT = 'PL1'"));
        EXPECT_TRUE(query.exec("INSERT INTO plant.plant (ID, name) VALUES ('PL1', 'Plant 1')"));
        base.reset();
        writeFixture(env.configDir() + "/Wendlock/Brevolan/Brevolan.INI",
                     "[LASTUSED]\nDATABASE=site\n");
        window = createApplicationForms();
        window->ConnecttoDatabase1Click();
        EXPECT_TRUE(window->connected);
        QApplication::setActiveWindow(window.get());
    }

    ~Program()
    {
        installModalHandler({});
        window.reset();
        QDir::setCurrent(oldDir);
    }

    QString databaseDir() const { return env.filePath("brv_Databases"); }
    QString projectFile(const QString& relative) const
    {
        return QDir(window->projectDir).filePath(QString(relative).replace('\\', '/'));
    }
    TRunbase& runbase() const { return *window->Runbase; }

    void selectNode(Node node)
    {
        window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(node));
    }

    void clickRunList(int row)
    {
        const QRect cell = window->Runlist->visualRect(runbase().Cotab().index(row, 0));
        QTest::mouseClick(window->Runlist->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void sql(const QString& statement, const QVariantList& values = {})
    {
        QSqlQuery query(runbase().database());
        ASSERT_TRUE(query.prepare(statement)) << query.lastError().text().toStdString();
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    QStringList column(const QString& statement)
    {
        QStringList values;
        QSqlQuery query(runbase().database());
        EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
        while (query.next()) {
            values << query.value(0).toString();
        }
        return values;
    }

    QVariant stored(const QString& column) const { return runbase().runCursor().value(column); }

    TestEnvironment env;
    QString oldDir;
    std::unique_ptr<Tmain> window;
};
