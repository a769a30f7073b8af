/*
 * Sets up what the plot tests read about one run: a project folder with its files, a run base with
 * the rows that name them, and the working state that points to both. The constructor creates the
 * folders and the database first, then the run, its files and its sources, and opens the run view
 * last, with the cursor on the first row. Tests then vary the site through setRun, addSource,
 * writeFile or plain SQL. The prompter helper at the end lets a test compare messages and
 * questions without the file choices.
 */
#pragma once
// A site for the plot tests: a run base with run 1 current, its plant at 36 N 84 W, a
// boundary, discrete receptors, a source of every drawn type and a building of two tiers.

#include "appstate/workingstate.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

// The rows below are filled by position, so the order of the fields must match them. A value the
// row has no use for is 0.
struct SourceRow
{
    const char* id;
    const char* type;
    double xs, ys, zs, xlen, ylen, rotation, stvel, blavglwid;
    int nverts;
};

// The & in S&1 is a character that XML must escape. P1 counts three vertices here, but their
// coordinates are in srcverts.
inline const SourceRow kSiteSources[] = {
    {"A1", "AREA", 0, 0, 5, 100, 50, 0, 0, 0, 0},
    {"B1", "BUOYLINE", 0, 0, 2, 0, 100, 0, 0, 10, 0},
    {"C1", "AREACIRC", -50, -50, 1, 0, 0, 0, 0, 0, 0},
    {"L1", "LINE", 100, 0, 3, 0, 0, 0, 10, 0, 0},
    {"O1", "OPENPIT", 20, 20, 0, 10, 10, 0, 0, 0, 0},
    {"P1", "AREAPOLY", 200, 200, 4, 0, 0, 0, 0, 0, 3},
    {"S&1", "POINT", 100, 200, 10, 0, 0, 0, 0, 0, 0},
    {"V1", "VOLUME", -100, 50, 0, 0, 0, 0, 0, 0, 0},
};

class PlotSite
{
public:
    PlotSite()
    {
        state.projectDir = env.filePath("site");
        for (const char* folder : {"rec", "bld", "runs"}) {
            QDir().mkpath(state.projectDir + "/" + folder);
        }
        runbase = makeRunBase(env.filePath("db"), "site");
        // EXPECT is used because googletest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(addRun(*runbase, "    1"));
        sql("INSERT INTO plant.plant (ID, lat, long) VALUES ('PLANT1', 36.0, -84.0)");
        setRun("BOUNDFIL", "rec\\1bnd.bnd");
        setRun("BUILDINGFL", "bld\\1bld.bld");
        setRun("GDCFILNAM", "rec\\1dca.dca");
        state.currentRunId = "    1";
        state.currentPlantId = "PLANT1";
        writeFile("rec/1bnd.bnd", "    -200.0    -200.0\r\n     300.0    -200.0\r\n     300.0     300.0\r\n    -200.0     300.0\r\n");
        // The second receptor has no third value, so both forms of the row occur.
        writeFile("rec/1dca.dca", "     400.0     400.0      12.0\r\n    -400.0    -400.0\r\n");
        // Each tier line gives a corner count and a height, followed by that many corners: four at
        // 12.5, then three at 20.
        writeFile("bld/1bld.bld", "'Building Definition:  site'\r\n'P'\r\n'METERS'    1.0\r\n'UTMN'  0.0\r\n    1\r\n"
                                  "'TANK<1> '      2      0.0\r\n     4  12.5\r\n  50.0  50.0\r\n  60.0  50.0\r\n  60.0  60.0\r\n"
                                  "  50.0  60.0\r\n     3  20.0\r\n  50.0  50.0\r\n  56.0  50.0\r\n  50.0  56.0\r\n    0\r\n");
        for (const SourceRow& source : kSiteSources) {
            addSource(source);
        }
        // The vertices hang on RUNSRCID, which the source insert does not set, so it is looked up
        // by SRCID once the source exists.
        sql("INSERT INTO srcverts (RUNSRCID, X1, Y1, X2, Y2, X3, Y3) SELECT RUNSRCID, 200, 200, 250, 200, 225, 240 "
            "FROM source WHERE SRCID = 'P1'");
        // Opened after the rows are complete, so that the view holds the finished run.
        EXPECT_TRUE(runbase->openView(runbase->Cotab()));
        runbase->runCursor().moveTo(0);
    }

    void sql(const QString& text, std::initializer_list<QVariant> values = {})
    {
        // A failed ASSERT leaves only this method; the caller carries on with the failure
        // recorded.
        QSqlQuery query(runbase->database());
        ASSERT_TRUE(query.prepare(text)) << text.toStdString();
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    void setRun(const QString& column, const QVariant& value)
    {
        // There is no WHERE, so a test that adds further runs changes them as well. The column
        // name is joined into the text because a placeholder can stand only for a value.
        sql("UPDATE cotab SET " + column + " = ?", {value});
        // During construction the view is not open yet and has no row to reselect.
        if (runbase->Cotab().rowCount() > 0) {
            runbase->runCursor().reselect();
        }
    }

    void addSource(const SourceRow& s)
    {
        sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, XLEN, YLEN, ROTATION, STVEL, BLAVGLWID, NVERTS) "
            "VALUES ('    1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {s.id, s.type, s.xs, s.ys, s.zs, s.xlen, s.ylen, s.rotation, s.stvel, s.blavglwid, s.nverts});
    }

    QString path(const QString& relative) const { return state.projectDir + "/" + relative; }

    void writeFile(const QString& relative, const QByteArray& bytes) { writeFixture(path(relative), bytes); }

    // Declared first and so destroyed last: the run base is released before the environment whose
    // folder holds its database.
    TestEnvironment env;
    WorkingState state;
    std::unique_ptr<RunBase> runbase;
};

// What the prompter said or asked, file choices left out.
inline QStringList spoken(const ScriptedPrompter& prompter)
{
    QStringList texts;
    for (const ScriptedPrompter::Shown& shown : prompter.shown()) {
        if (shown.kind != ScriptedPrompter::Kind::FileChoice) {
            texts << shown.text;
        }
    }
    return texts;
}
