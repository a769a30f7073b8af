#pragma once
// A run base with one run, a project folder with its sub-folders, and the writer's context,
// for tests of WriteRunInput. Column names passed in come from the tests themselves.

#include "aermodinput/aermodinputwriter.h"
#include "appstate/modelversion.h"
#include "projectdb/runbase.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using Columns = std::vector<std::pair<QString, QVariant>>;

class RunFixture
{
public:
    // The number is padded with blanks to five characters, and SQL in the tests has to spell it
    // the same way to match the row.
    static constexpr const char* kRunId = "    1";

    RunFixture()
        : runbase(makeRunBase(env.filePath("databases")))
        , context(*runbase, runVersion)
    {
        for (const char* folder : {"runs", "met", "rec", "bld"}) {
            QDir().mkpath(projectDir() + "/" + folder);
        }
        // The run's row has to exist before setCotab below: an UPDATE that matches no row still
        // succeeds, so the values would be lost without a failed check.
        addRun(*runbase, kRunId, "SO2");
        context.projectDir = projectDir();
        context.runFile = "runs\\one.inp";
        context.currentRunId = kRunId;
        // A fixed day and locale keep the context the same on whatever day and machine the tests
        // run.
        context.today = QDate(2026, 1, 15);
        context.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        setCotab({{"MODEL", "A23132"}, {"AVERTIME1", "1"}, {"METFILE", "met\\day.sfc"}, {"WPROFILE", "met\\day.pfl"},
                  {"SSTAT", "14735"}, {"SYEAR", "2016"}, {"USTAT", "54775"}, {"UYEAR", "2016"},
                  {"STRTYR", "16"}, {"STMON", "1"}, {"STDAY", "1"}, {"STHOUR", "1"},
                  {"ENDYR", "16"}, {"ENDMON", "12"}, {"ENDDAY", "31"}, {"ENDHOUR", "24"}});
        writeFile("met/day.sfc", "surface\n");
        writeFile("met/day.pfl", "profile\n");
    }

    QString projectDir() const { return env.filePath("project"); }
    QString path(const QString& relative) const { return projectDir() + "/" + relative; }
    void writeFile(const QString& relative, const QByteArray& bytes) { writeFixture(path(relative), bytes); }
    QByteArray runFile() const { return readAll(path("runs/one.inp")); }

    // Runs one UPDATE per column, so two columns are two separate changes to the row. An unknown
    // runId changes nothing and raises no failure.
    void setCotab(const Columns& columns, const QString& runId = kRunId)
    {
        for (const auto& [column, value] : columns) {
            QSqlQuery query(runbase->database());
            // A placeholder can stand for a value only, so the column name is joined into the
            // text.
            query.prepare("UPDATE cotab SET " + column + " = ? WHERE RUNID = ?");
            query.addBindValue(value);
            query.addBindValue(runId);
            EXPECT_TRUE(query.exec()) << column.toStdString() << ": " << query.lastError().text().toStdString();
        }
    }

    // Inserts a row and returns its rowid.
    qint64 insert(const QString& table, const Columns& columns)
    {
        QStringList names;
        QStringList marks;
        for (const auto& column : columns) {
            names << column.first;
            marks << "?";
        }
        QSqlQuery query(runbase->database());
        query.prepare("INSERT INTO " + table + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")");
        // Values are bound by position, so this loop must follow the same order as the one that
        // collected the names.
        for (const auto& column : columns) {
            query.addBindValue(column.second);
        }
        EXPECT_TRUE(query.exec()) << table.toStdString() << ": " << query.lastError().text().toStdString();
        return query.lastInsertId().toLongLong();
    }

    // Takes the columns by value because it puts the run, id and type in front of them. The source
    // goes to kRunId, whichever other runs the base holds.
    qint64 addSource(const QString& id, const QString& type, Columns columns)
    {
        columns.insert(columns.begin(), {{"RUNID", kRunId}, {"SRCID", id}, {"SRCTP", type}});
        return insert("source", columns);
    }

    // Matches on SRCID alone, so a source of the same id in another run would change too.
    void setSource(const QString& id, const QString& column, const QVariant& value)
    {
        QSqlQuery query(runbase->database());
        query.prepare("UPDATE source SET " + column + " = ? WHERE SRCID = ?");
        query.addBindValue(value);
        query.addBindValue(id);
        EXPECT_TRUE(query.exec()) << column.toStdString() << ": " << query.lastError().text().toStdString();
    }

    QVariant sourceValue(const QString& id, const QString& column)
    {
        QSqlQuery query(runbase->database());
        query.prepare("SELECT " + column + " FROM source WHERE SRCID = ?");
        query.addBindValue(id);
        // next() moves onto the first row; without it value(0) has no row to read.
        EXPECT_TRUE(query.exec() && query.next());
        return query.value(0);
    }

    WriteRunInputResult write(bool depositionRequested = false) { return WriteRunInput(context, depositionRequested); }

    // Members are built in this order and destroyed in reverse: runbase needs a path from env, and
    // context needs runbase and runVersion. Moving env down would break the constructor.
    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
    RunModelVersion runVersion;
    RunInputContext context;
};

// A depos row AERMOD takes: removal parameters and every month's and direction's category.
inline Columns gasDepositionRow(const QString& runId = RunFixture::kRunId)
{
    Columns depos = {{"RUNID", runId}, {"DA", 0.1}, {"DW", 0.2}, {"RCL", 30}, {"HENRY", 1}};
    for (int i = 1; i <= 36; ++i) {
        depos.push_back({"GDL" + QString::number(i), 2});
        // GDL has 36 columns but GDS only 12, so from i = 13 on only GDL is added; with the first
        // five the row has 53 columns.
        if (i <= 12) {
            depos.push_back({"GDS" + QString::number(i), 1});
        }
    }
    return depos;
}

// The file's text from its first line that starts with `from` to the line that starts
// with `to`, both included, with CR LF kept.
inline std::string linesBetween(const QByteArray& file, const QByteArray& from, const QByteArray& to)
{
    const qsizetype start = file.indexOf("\r\n" + from) + 2;
    // Both lines must be present, with a line before each. The + 2 steps over the CR LF that the
    // match begins with. In "A\r\nB\r\nC\r\n" with from and to both "B", the match is at 1, start
    // is 3, end is 4, and mid(3, 3) gives "B\r\n".
    const qsizetype end = file.indexOf("\r\n", file.indexOf("\r\n" + to) + 2);
    return file.mid(start, end + 2 - start).toStdString();
}
