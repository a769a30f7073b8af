#pragma once
// Plant-base rows for the facility tests, inserted with bound values.

#include "common/scriptedprompter.h"
#include "projectdb/boundquery.h"
#include "projectdb/runbase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>

// Runs one statement with its values bound in order; fails the test on an error.
inline bool runBound(RunBase& runbase, const QString& sql, std::initializer_list<QVariant> values)
{
    QSqlQuery query(runbase.database());
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return false;
    }
    return true;
}

inline void addPlant(RunBase& runbase, const QString& id, const QVariant& lat = {},
                     const QVariant& lon = {})
{
    runBound(runbase, "INSERT INTO plant.plant (ID, name, lat, long) VALUES (?, ?, ?, ?)",
              {id, "Plant " + id, lat, lon});
}

inline void addPlantSource(RunBase& runbase, const QString& plant, const QString& srcId,
                           const QString& type, double x = 0, double y = 0)
{
    runBound(runbase, "INSERT INTO plant.source (plant_id, SRCID, SRCTP, XS, YS) VALUES (?, ?, ?, ?, ?)",
              {plant, srcId, type, x, y});
}

inline void addPlantBuilding(RunBase& runbase, const QString& plant, const QString& brec,
                             const QString& name, double elevation = 0)
{
    runBound(runbase, "INSERT INTO plant.build (PLANT_ID, brec, name, elevation) VALUES (?, ?, ?, ?)",
              {plant, brec, name, elevation});
}

// Number of rows of a table that satisfy a condition with no values in it.
inline int countRows(RunBase& runbase, const QString& table, const QString& condition = "1")
{
    QSqlQuery query(runbase.database());
    if (!query.exec("SELECT COUNT(*) FROM " + table + " WHERE " + condition) || !query.next()) {
        ADD_FAILURE() << query.lastError().text().toStdString();
        return -1;
    }
    return query.value(0).toInt();
}

// The row of the plant list that holds a plant; -1 when none.
inline int plantListRow(RunBase& runbase, const QString& id)
{
    for (int row = 0; row < runbase.Plant().rowCount(); ++row) {
        if (runbase.Plant().index(row, 0).data().toString() == id) {
            return row;
        }
    }
    return -1;
}

// Clicks the first cell of a row of a grid, as the user does.
inline void clickRow(QTableView* grid, int row, Qt::KeyboardModifiers modifiers = {})
{
    ASSERT_GE(row, 0);
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
}

// The texts of the messages shown, without questions, inputs and file choices.
inline QStringList messages(const ScriptedPrompter& prompter)
{
    QStringList texts;
    for (const ScriptedPrompter::Shown& shown : prompter.shown()) {
        if (shown.kind == ScriptedPrompter::Kind::Message) {
            texts << shown.text;
        }
    }
    return texts;
}
