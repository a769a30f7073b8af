#pragma once
// The program with run base "site" opened through the main window, as a user opens it: the
// seed fills the new base first (runs, plants, sources), then the program starts with "site"
// as the last-used base and connects to it. The working folder is restored afterwards.

#include "common/modal.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class ProgramFixture
{
public:
    using Seed = std::function<void(RunBase&)>;

    explicit ProgramFixture(const Seed& seed)
    {
        QDir().mkpath(databaseDir());
        {
            std::unique_ptr<RunBase> base = makeRunBase(databaseDir(), "site");
            seed(*base);
        }
        writeFixture(env.configDir() + "/Wendlock/Brevolan/Brevolan.INI",
                     "[LASTUSED]\nDATABASE=site\n");
        window = createApplicationForms();
        window->ConnecttoDatabase1Click();
        EXPECT_TRUE(window->connected);
        QApplication::setActiveWindow(window.get());
    }

    ~ProgramFixture()
    {
        installModalHandler({});
        window.reset();
        QDir::setCurrent(oldDir);
    }

    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    // Runs the statements on the seeded base; a failing one fails the test.
    static void exec(RunBase& base, std::initializer_list<const char*> statements)
    {
        QSqlQuery query(base.database());
        for (const char* statement : statements) {
            EXPECT_TRUE(query.exec(statement)) << statement << ": "
                                               << query.lastError().text().toStdString();
        }
    }

    QString databaseDir() const { return env.filePath("brv_Databases"); }
    QString projectFile(const QString& relative) const
    {
        return QDir(window->projectDir).filePath(QString(relative).replace('\\', '/'));
    }
    RunBase& runbase() const { return *window->Runbase; }

    // Run Setup tree node, by its row; what the window does once the choice has ended (a
    // refused leave puts the tree back) is done too.
    void selectNode(int node)
    {
        window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(node));
        QCoreApplication::processEvents();
    }

    void clickRunList(int row)
    {
        const QRect cell = window->Runlist->visualRect(runbase().Cotab().index(row, 0));
        QTest::mouseClick(window->Runlist->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }

    // Presses a button of the run navigator ("First", "Prior", "Next", "Last", ...).
    void clickNavigator(const char* button, int times = 1)
    {
        for (int press = 0; press < times; ++press) {
            QTest::mouseClick(window->navCotab->findChild<QPushButton*>(button), Qt::LeftButton);
        }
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

    // The first column of each row the statement returns.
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

    // The current run's value of the column, as the run table holds it.
    QVariant stored(const QString& column) const { return runbase().runCursor().value(column); }

    TestEnvironment env;
    const QString oldDir = QDir::currentPath();
    std::unique_ptr<MainWindow> window;
};
