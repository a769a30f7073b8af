#pragma once
// A run base with one run ("    1", pollutant SO2) on plant P1, the run cursor on it, for
// the background editor's tests.

#include "background/backgroundeditor_core.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVariant>

#include <gtest/gtest.h>

#include <map>
#include <set>

class BackgroundFixture
{
public:
    BackgroundFixture() : runbase(makeRunBase(env.filePath("databases")))
    {
        addRun(*runbase, "    1", "SO2");
        exec("insert into plant.plant (ID) values ('P1')");
        exec("update cotab set PLANT = 'P1'");
        EXPECT_TRUE(runbase->openView(runbase->Cotab()));
        runbase->runCursor().moveTo(0);
    }

    void exec(const QString& sql)
    {
        QSqlQuery query(runbase->database());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": "
                                     << query.lastError().text().toStdString();
    }

    // Period key -> the value columns that are not NULL, for plant P1 and the chemical.
    std::map<int, std::set<QString>> filledColumns(const QString& chemical)
    {
        std::map<int, std::set<QString>> filled;
        QSqlQuery query(runbase->database());
        query.prepare("select * from plant.bckval where PLANT_ID = 'P1' and CHEM = ?");
        query.addBindValue(chemical);
        EXPECT_TRUE(query.exec());
        while (query.next()) {
            std::set<QString>& columns = filled[query.value("MON").toInt()];
            for (int i = 4; i < query.record().count(); ++i) {
                if (!query.isNull(i)) {
                    columns.insert(query.record().fieldName(i).toUpper());
                }
            }
        }
        return filled;
    }

    // Every row of bckval as text, to compare the table before and after.
    QStringList tableText()
    {
        QStringList rows;
        QSqlQuery query(runbase->database());
        EXPECT_TRUE(query.exec("select * from plant.bckval order by rowid"));
        while (query.next()) {
            QStringList cells;
            for (int i = 0; i < query.record().count(); ++i) {
                cells << query.value(i).toString();
            }
            rows << cells.join('|');
        }
        return rows;
    }

    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
};
