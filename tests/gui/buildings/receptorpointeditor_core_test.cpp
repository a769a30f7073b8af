/*
 * Checks the point editor's work on the grids table of the run base without a window: loading a
 * receptor file into it, writing it back, clearing it and exchanging points with the plant base. A
 * PointFileKind, chosen by the file's extension, goes with each load, save and transfer and
 * decides the grid id and the columns. A load replaces the editor's earlier rows, so the tests
 * load, often change the rows by SQL, save, and then read the file or the table.
 */
#include "buildings/receptorpointeditor_core.h"
#include "receptorrun.h"
#include "smalldisk.h"

#include <gtest/gtest.h>

namespace {

// Gives each row as one text, "grid_id x y z h f", in the order of ptnum. It reads the whole
// table, rows under "outgrid" included, which CountGridPoints leaves out.
QStringList gridRows(ReceptorRun& r)
{
    QStringList rows;
    QSqlQuery query(r.runbase->database());
    EXPECT_TRUE(query.exec("SELECT grid_id, x, y, z, h, f FROM grids ORDER BY ptnum"));
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < 6; ++i) {
            fields << query.value(i).toString();
        }
        rows << fields.join(' ');
    }
    return rows;
}

} // namespace

TEST(PointEditor, KindsOfFiles)
{
    struct Case
    {
        const char* kind;
        const char* gridId;
        const char* xTitle;
        bool boundary;
        bool plant;
    };
    // The regular grids rca and rpl have no grid id and do not go to the plant base. An empty kind
    // is taken as a discrete Cartesian grid, while an unknown one gets x as its title and no grid
    // id.
    const Case kCases[] = {
        {"bnd", "BND", "x", true, true},   {"reg", "REG", "x", false, true},
        {"dca", "DCA", "x", false, true},  {"dpl", "DPL", "dist", false, true},
        {"rca", "", "x", false, false},    {"rpl", "", "dist", false, false},
        {"", "DCA", "x", false, true},     {"xyz", "", "x", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        const PointFileKind k = pointFileKind(c.kind);
        EXPECT_EQ(k.gridId, c.gridId);
        EXPECT_EQ(k.xTitle, c.xTitle);
        EXPECT_EQ(k.isBoundary, c.boundary);
        EXPECT_EQ(k.toPlantBase, c.plant);
    }
}

TEST(PointEditor, LoadsEveryLineAndSavesTheKindsColumns)
{
    ReceptorRun r;
    const QSqlDatabase db = r.runbase->database();
    // Four lines with an edge case each: two numbers leave z, h and f at 0, five fill the row, and
    // the blank line becomes a point with both coordinates at -999999. In "1,5 7" the comma is no
    // decimal point, so x becomes -999999 and y stays 7. The bad number is reported, but the load
    // still succeeds.
    const QString file = writeFixture(r.projectFile("rec/7dca.dca"),
                                      "  100.0  200.0\r\n1 2 3 4 5\r\n\r\n1,5 7\r\n");
    const GridFileLoad load = LoadGridFile(db, file, pointFileKind("dca"));
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    EXPECT_EQ(load.points, 4);
    EXPECT_EQ(CountGridPoints(db), 4);
    EXPECT_EQ(gridRows(r), (QStringList{"DCA 100 200 0 0 0", "DCA 1 2 3 4 5",
                                        "DCA -999999 -999999 0 0 0", "DCA -999999 7 0 0 0"}));
    EXPECT_EQ(load.badNumbers, QStringList{"'1,5' is not a valid floating point value"});

    const GridOutcome saved = SaveGridFile(db, r.projectDir(), "rec\\7dca.dca", pointFileKind("dca"));
    EXPECT_EQ(saved.message, "File rec/7dca.dca has been created.");
    // The second line, with its five numbers right-aligned in ten characters each and one decimal.
    // Splitting at the line feed leaves the carriage return at the end.
    EXPECT_EQ(readAll(file).split('\n').at(1), "       1.0       2.0       3.0       4.0       5.0\r");

    const QString boundary = writeFixture(r.projectFile("rec/7bnd.bnd"), "0 0\r\n\r\n100 0 7\r\n100 100\r\n");
    ASSERT_TRUE(LoadGridFile(db, boundary, pointFileKind("bnd")).ok);
    EXPECT_EQ(CountGridPoints(db), 3) << "the file's blank line is no vertex, the earlier points went";
    // Removes the 7 that the second vertex brought as its third number: an empty z is written as
    // 0.0. A boundary line has three numbers, not five.
    r.sql("UPDATE grids SET z = NULL");
    ASSERT_TRUE(SaveGridFile(db, r.projectDir(), "rec\\7bnd.bnd", pointFileKind("bnd")).written);
    EXPECT_EQ(readAll(boundary), "       0.0       0.0       0.0\r\n     100.0       0.0       0.0\r\n"
                                 "     100.0     100.0       0.0\r\n");
}

// The receptor file the editor saves is replaced whole or not at all: on a full disk the old
// file stays and no "has been created" is said.
TEST(PointEditor, FullDiskKeepsTheReceptorFile)
{
    ReceptorRun r;
    const QSqlDatabase db = r.runbase->database();
    const QByteArray old = "  100.0  200.0\r\n";
    const QString file = writeFixture(r.projectFile("rec/7dca.dca"), old);
    ASSERT_TRUE(LoadGridFile(db, file, pointFileKind("dca")).ok);
    // The row now differs from the file, so a save that got through would change the bytes
    // compared at the end.
    r.sql("UPDATE grids SET x = 150");
    SmallDisk disk(r.projectDir().toStdString());
    if (!disk.isReady()) {
        GTEST_SKIP() << disk.skipReason();
    }
    // The disk is filled after the load and the change, which leaves the save as the one step that
    // meets the lack of space.
    ASSERT_TRUE(disk.fill());

    const GridOutcome saved = SaveGridFile(db, r.projectDir(), "rec\\7dca.dca", pointFileKind("dca"));
    EXPECT_FALSE(saved.written);
    EXPECT_EQ(saved.message, "Could not write " + file + ": No space left on device");
    EXPECT_EQ(readAll(file), old);
}

TEST(PointEditor, StoppedOrFailedLoadChangesNothing)
{
    ReceptorRun r;
    const QSqlDatabase db = r.runbase->database();
    // One earlier point serves as witness: a load that is stopped or fails must leave it in the
    // table.
    ASSERT_TRUE(LoadGridFile(db, writeFixture(r.projectFile("rec/a.reg"), "1 1\r\n"), pointFileKind("reg")).ok);
    QString big;
    for (int i = 0; i < 50000; ++i) {
        big += QString("%1 %2\r\n").arg(i).arg(i);
    }
    const QString file = writeFixture(r.projectFile("rec/b.reg"), big.toLatin1());
    qint64 lastDone = -1;
    // The callback gets the lines done and the total, and returning false stops the load. At 40000
    // the test done < 40000 fails; lastDone stays there, so the load did not go on to report more.
    const GridFileLoad stopped = LoadGridFile(db, file, pointFileKind("reg"), [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 50000);
        lastDone = done;
        return done < 40000;
    });
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(lastDone, 40000);
    // None of the lines already read remain, and the earlier row is back as it was.
    EXPECT_EQ(gridRows(r), QStringList{"REG 1 1 0 0 0"});
    EXPECT_FALSE(LoadGridFile(db, r.projectFile("rec/none.reg"), pointFileKind("reg")).ok);
    EXPECT_EQ(CountGridPoints(db), 1);
    QString error;
    // Emptying the table is a step of its own: the point that outlived both failed loads goes
    // here.
    ASSERT_TRUE(ClearGrids(db, error));
    EXPECT_EQ(CountGridPoints(db), 0);
}

// A run with flat terrain and flagpoles reads a line of three numbers as x y f, as AERMOD and
// the input import read it: the flagpole is not shown, nor saved, as an elevation.
TEST(PointEditor, FlatTerrainFlagpolesOfThreeNumberLines)
{
    ReceptorRun r;
    const QSqlDatabase db = r.runbase->database();
    const QString file = writeFixture(r.projectFile("rec/7dca.dca"), "1 2 3\r\n4 5 6 7 8\r\n9 10\r\n");
    PointFileKind flat = pointFileKind("dca");
    // The kind by itself does not know the run's terrain, so the caller sets the flag. The last
    // load below uses a kind without it.
    flat.isFlatWithFlagpoles = true;
    ASSERT_TRUE(LoadGridFile(db, file, flat).ok);
    // Only the line of three numbers is read differently, 1 2 3 giving f = 3 and z = 0. Five
    // numbers keep their places, and two leave the rest at 0.
    EXPECT_EQ(gridRows(r), (QStringList{"DCA 1 2 0 0 3", "DCA 4 5 6 7 8", "DCA 9 10 0 0 0"}));
    ASSERT_TRUE(SaveGridFile(db, r.projectDir(), "rec\\7dca.dca", flat).written);
    // The save writes five numbers, so the flagpole now stands in the fifth place and the rule for
    // three-number lines no longer touches it.
    EXPECT_TRUE(readAll(file).startsWith("       1.0       2.0       0.0       0.0       3.0\r\n"));

    writeFixture(file, "1 2 3\r\n");
    ASSERT_TRUE(LoadGridFile(db, file, pointFileKind("dca")).ok);
    EXPECT_EQ(gridRows(r), QStringList{"DCA 1 2 3 0 0"}) << "with terrain, the third number is the elevation";
}

// Terrain processing keeps its computed points in grids under "outgrid": the editor neither
// shows, counts, saves nor deletes them.
TEST(PointEditor, TerrainsRowsOfGridsAreNotTheEditors)
{
    ReceptorRun r;
    const QSqlDatabase db = r.runbase->database();
    // Put in before the load, so that the clearing done by the load meets this row as well.
    r.sql("INSERT INTO grids (grid_id, x, y, z, h, f) VALUES ('outgrid', 9, 9, 9, 9, 9)");
    const QString file = writeFixture(r.projectFile("rec/7dca.dca"), "1 2\r\n3 4\r\n");
    ASSERT_TRUE(LoadGridFile(db, file, pointFileKind("dca")).ok);
    EXPECT_EQ(CountGridPoints(db), 2);
    ASSERT_TRUE(SaveGridFile(db, r.projectDir(), "rec\\7dca.dca", pointFileKind("dca")).written);
    // Two line ends are two points: the third row of the table was not written.
    EXPECT_EQ(readAll(file).count('\n'), 2);
    QString error;
    ASSERT_TRUE(ClearGrids(db, error));
    EXPECT_EQ(gridRows(r), QStringList{"outgrid 9 9 9 9 9"});
}

TEST(PointEditor, PointsToAndFromThePlantBase)
{
    ReceptorRun r;
    ScriptedPrompter& prompter = r.env.prompter();
    const QSqlDatabase db = r.runbase->database();
    r.sql("INSERT INTO plant.plant (ID, name) VALUES ('PL1', 'Plant 1')");
    // Called by the transfer to store open edits first. There is no editor here, so it agrees at
    // once.
    const auto post = [] { return true; };
    const auto save = [&](const QString& kind, const QString& plant) {
        return SavetoPlantBase(*r.runbase, pointFileKind(kind), plant, CountGridPoints(db), post).message;
    };
    EXPECT_EQ(save("dca", "PL1"), "Nothing to export");
    ASSERT_TRUE(LoadGridFile(db, writeFixture(r.projectFile("rec/a.dca"), "1 2\r\n3 4 5\r\n"),
                             pointFileKind("dca")).ok);
    // The table holds two points by now, but a regular grid has no place in the plant base, so the
    // answer is the same as for an empty table.
    EXPECT_EQ(save("rca", "PL1"), "Nothing to export");
    EXPECT_EQ(save("dca", ""), "No plant has been selected!")
        << "no rows without a plant";

    prompter.queueAnswer(Prompter::Answer::Yes);
    EXPECT_EQ(save("dca", "PL1"), "2 grid points transferred");
    EXPECT_EQ(prompter.texts().last(), "Do you want to update the Grid Points in the Plant Database for PL1?");
    // If the second transfer added to the first, the import below would bring four points instead
    // of two.
    prompter.queueAnswer(Prompter::Answer::Yes);
    EXPECT_EQ(save("dca", "PL1"), "2 grid points transferred")
        << "the plant's earlier points of the grid id are replaced";
    // The connection keeps the plant base attached: the background editor reads it after.
    EXPECT_TRUE(r.runbase->IsPlantAttached());

    // Spoils x in both rows, so the 1 and 3 seen after the import can come from the plant base
    // alone.
    r.sql("UPDATE grids SET x = 99");
    prompter.queueAnswer(Prompter::Answer::Yes);
    EXPECT_EQ(LoadfromPlantBase(*r.runbase, pointFileKind("dca"), "PL1").message, "2 grid points imported");
    EXPECT_TRUE(r.runbase->IsPlantAttached());
    EXPECT_EQ(gridRows(r), (QStringList{"DCA 1 2 0 0 0", "DCA 3 4 5 0 0"}));
    // The plant has no points of the regulatory grid. The import is asked for and confirmed, finds
    // none and leaves the loaded DCA rows alone.
    prompter.queueAnswer(Prompter::Answer::Yes);
    EXPECT_EQ(LoadfromPlantBase(*r.runbase, pointFileKind("reg"), "PL1").message,
              "No grid points were imported");
    EXPECT_EQ(CountGridPoints(db), 2) << "rows of other grid ids stay";
    prompter.queueAnswer(Prompter::Answer::No);
    EXPECT_EQ(LoadfromPlantBase(*r.runbase, pointFileKind("dca"), "PL1").message, "");
    // The five answers queued above were taken, so none of those transfers skipped its question.
    EXPECT_TRUE(prompter.allAnswersUsed());
}
