// The elevation write-back on small AERMAP output files: source and building rows, the
// "outgrid" points and the rewritten receptor files, value by value; twice gives the same.

#include "mapfixture.h"
#include "terrain/elevationupdate.h"

#include <QFileInfo>

namespace {

QByteArray header(int lines)
{
    QByteArray text;
    for (int i = 1; i <= lines; ++i) {
        text += "** AERMAP header " + QByteArray::number(i) + "\r\n";
    }
    return text;
}

// Binds the call to the fixture's own database, folder and run. The values are positional, so they
// must stay in the member order of ElevationSetting. The default flagpole of 0 stands for a run
// without flagpole heights.
ElevationSetting settingOf(const MapProject& project, double flagpole = 0)
{
    return {project.runbase->database(), project.projectDir, kRunId, flagpole};
}

} // namespace

TEST(Elevationupdate, SourcesAndBuildingsByTheirIds)
{
    MapProject project;
    project.addSourcesAndBuildings();
    // The stored ID becomes lower case while the output file keeps VOL1, so the update only
    // succeeds if source IDs are matched without regard to case.
    project.exec("UPDATE source SET SRCID = 'vol1' WHERE SRCID = 'VOL1'");
    AermapJob job = project.demJob();
    // Ten header lines and a building first: no fixed count decides what a line is. A line
    // source has both ends before its elevation.
    writeFixture(project.projectDir + "/mrecs/site_src.out",
                 header(10) + "SO LOCATION  BLD1         POINT     500010.00  4000020.00     101.50\r\n"
                              "SO LOCATION  STK1         POINT     500100.00  4000200.00     120.25\r\n"
                              "SO LOCATION  VOL1         VOLUME    500300.00  4000400.00     130.75\r\n"
                              "SO LOCATION  GONE         POINT     1.00       2.00           3.00\r\n"
                              "SO LOCATION  LINE1         LINE         501100.00    4001200.00     501200.00    "
                              "4001300.00        140.50\r\n"
                              "SO LOCATION  BLD2         POINT     500000.00  4000000.00     99.00\r\n");
    // Failures come first, then the two totals. Six location lines split into three sources, two
    // buildings and GONE, which is reported but counted in neither total.
    const QStringList expected{"\nCould not update elevation for source GONE", "\n\nProcessed 3 source records",
                               "\n\nProcessed 2 building records"};
    EXPECT_EQ(UpdateSourceElevations(job, settingOf(project)), expected);
    // Each call queries the database again, so the same lambda can check the values after a later
    // update as well.
    const auto zs = [&](const char* id) {
        return project.value("SELECT ZS FROM source WHERE RUNID = ? AND SRCID = ?", {kRunId, id}).toDouble();
    };
    EXPECT_DOUBLE_EQ(zs("STK1"), 120.25);
    EXPECT_DOUBLE_EQ(zs("vol1"), 130.75);
    EXPECT_DOUBLE_EQ(zs("LINE1"), 140.5);
    const auto elevation = [&](const char* name) {
        return project.value("SELECT elevation FROM build WHERE name = ?", {name}).toDouble();
    };
    EXPECT_DOUBLE_EQ(elevation("BLD1"), 101.5);
    EXPECT_DOUBLE_EQ(elevation("BLD2"), 99.0);
    // The second run finds the elevations already stored and must still report the same counts: a
    // record counts as processed when it is matched, not when its value changes.
    EXPECT_EQ(UpdateSourceElevations(job, settingOf(project)), expected);

    // With the flag off, BLD1 and BLD2 are looked up as sources and fail. Their messages appear in
    // file order around GONE, while the three real sources are still updated.
    job.mfiles.buildings = false; // building names are no sources
    EXPECT_EQ(UpdateSourceElevations(job, settingOf(project)),
              (QStringList{"\nCould not update elevation for source BLD1", "\nCould not update elevation for source GONE",
                           "\nCould not update elevation for source BLD2", "\n\nProcessed 3 source records",
                           "\n\nProcessed 0 building records"}));

    // A location line without its elevation updates nothing.
    writeFixture(project.projectDir + "/mrecs/site_src.out",
                 header(10) + "SO LOCATION  LINE1         LINE         501100.00    4001200.00     501200.00\r\n");
    // The line ends after three coordinates. A parser that simply took the last number would store
    // 501200 as the elevation.
    EXPECT_EQ(UpdateSourceElevations(job, settingOf(project)),
              (QStringList{"\nCould not update elevation for source LINE1", "\n\nProcessed 0 source records",
                           "\n\nProcessed 0 building records"}));
    // The value from the earlier runs survives the failed one.
    EXPECT_DOUBLE_EQ(zs("LINE1"), 140.5);
}

// Two different failures with their own messages: a file name that is set but has no file behind
// it, and an empty name. Either one ends the run with that single message and no totals.
TEST(Elevationupdate, SourceOutputMissing)
{
    MapProject project;
    AermapJob job = project.demJob();
    EXPECT_EQ(UpdateSourceElevations(job, settingOf(project)), QStringList{"\nCould not Open Source Location File."});
    job.ofiles.sourcloc.clear();
    EXPECT_EQ(UpdateSourceElevations(job, settingOf(project)),
              QStringList{"\nSource output file is not specified. You must retrieve the stored data for this run first."});
}

TEST(Elevationupdate, ReceptorsIntoGridsAndReceptorFiles)
{
    MapProject project;
    project.addReceptors();
    // A point of the receptor editor, stored before the results, supplies its own values.
    project.exec("INSERT INTO grids (grid_id, x, y, z, h, f) VALUES ('G1', 500100.0, 4000100.0, 7, 8, 9)");
    // A leftover result row. It must be gone after the update, which the row count at the end of
    // this test proves.
    project.exec("INSERT INTO grids (grid_id, x, y, z, h, f) VALUES ('outgrid', 1, 1, 1, 1, 1)");
    // The last point has no counterpart in the AERMAP output, so it has to stay without elevations
    // and cause the "not matched" message. The third has a y value wide enough to fill its column,
    // leaving just the separating blank.
    writeFixture(project.projectDir + "/rec/1reg.reg",
                 "  500000.0 4000000.0\r\n  500100.0 4000100.0\r\n  500200.0 -10000000.0\r\n  600000.0 4000000.0\r\n");
    AermapJob job = project.demJob();
    job.mfiles.grids = "CART1,1reg.reg";
    writeFixture(project.projectDir + "/mrecs/site_rec.out",
                 header(9) + "RE ELEVUNIT METERS\r\n"
                             "   DISCCART     500000.00   4000000.00     110.25     160.25    1.50\r\n"
                             "   DISCCART     500100.04   4000100.00     111.00     161.00    1.50\r\n"
                             "   DISCCART     500200.00 -10000000.00     112.00     162.00    1.50\r\n"
                             "   DISCCART     500300.00   4000300.00     113.00     163.00    1.50\r\n");
    const QString reg = project.projectDir + "/rec/1reg.reg";
    // Kept to show at the end that the file really was rewritten.
    const QByteArray original = readAll(reg);
    // The second pass reads a receptor file that already has elevation columns. They must be
    // replaced, not appended to, and the outgrid rows must not pile up.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(UpdateReceptorElevations(job, settingOf(project)),
                  (QStringList{"\nReceptor file 1reg.reg has been updated but some receptors were not matched",
                               "\nReceptor file has been updated."}));
        // 110.25 becomes 110.3, so exact halves round up; a half-to-even formatter would print
        // 110.2. The second point takes 7 and 8 from grid G1 instead of 111 and 161, and is found
        // although the output has x as 500100.04.
        EXPECT_EQ(readAll(reg), "  500000.0 4000000.0     110.3     160.3\r\n"
                                "  500100.0 4000100.0       7.0       8.0\r\n"
                                "  500200.0 -10000000.0     112.0     162.0\r\n"
                                "  600000.0 4000000.0\r\n");
        EXPECT_EQ(readAll(project.projectDir + "/rec/extra.inc"),
                  "  500300.0 4000300.0     113.0     163.0       0.0\r\n   DISCCART  500400.0 4000400.0\r\n");
    }
    // After two passes the backup holds the result of the first, so it is renewed on each run. The
    // 42 characters are one line: 20 for the coordinates, two columns of 10 and the CRLF.
    EXPECT_EQ(readAll(project.projectDir + "/rec/1reg.bak").left(42), "  500000.0 4000000.0     110.3     160.3\r\n");
    EXPECT_NE(original, readAll(reg));
    // Four receptors in the output give four rows, even after two passes and with the leftover row
    // at the start.
    EXPECT_EQ(project.value("SELECT COUNT(*) FROM grids WHERE grid_id = 'outgrid'").toInt(), 4);
    // Only one receptor has a negative y, so this condition picks a single row.
    EXPECT_DOUBLE_EQ(project.value("SELECT h FROM grids WHERE grid_id = 'outgrid' AND y < 0").toDouble(), 162.0);
    // The output says 1.50, but a run with flagpole 0 stores 0.
    EXPECT_DOUBLE_EQ(project.value("SELECT f FROM grids WHERE grid_id = 'outgrid' AND y < 0").toDouble(), 0.0);

    // Flagpole runs get the flagpole column from the output.
    EXPECT_EQ(UpdateReceptorElevations(job, settingOf(project, 1.5)).size(), 2);
    // The line now gains a fifth column, although it already carried elevations from the earlier
    // passes.
    EXPECT_TRUE(readAll(reg).startsWith("  500000.0 4000000.0     110.3     160.3       1.5\r\n"));
}

// Discrete polar receptors come back by distance and direction; grids, which the run's AERMOD
// input cannot carry elevations for, are named. Without flagpole heights in the output a
// flagpole run takes its own.
TEST(Elevationupdate, PolarReceptorsAndGrids)
{
    MapProject project;
    project.addReceptors();
    // The third receptor is missing from the output below and must come through unchanged.
    writeFixture(project.projectDir + "/rec/1dpl.dpl", "     100.0      45.0\r\n     200.0      90.0\r\n     300.0      90.0\r\n");
    AermapJob job = project.demJob();
    job.mfiles.grids = "CART1,1dpl.dpl";
    // Without included files, only the polar file and the grid are left to report on.
    job.mfiles.included.clear();
    writeFixture(project.projectDir + "/mrecs/site_rec.out",
                 header(9) + "RE ELEVUNIT METERS\r\n"
                             "   GRIDCART CART1 STA\r\n"
                             "   GRIDCART CART1 XYINC 100 3 100 100 2 100\r\n"
                             "   GRIDCART CART1    ELEV    1    230.1    230.7    231.3\r\n"
                             "   GRIDCART CART1    ELEV    2    231.0    231.6    232.2\r\n"
                             "   GRIDCART CART1    HILL    1    230.1    230.7    231.3\r\n"
                             "   GRIDCART CART1    HILL    2    231.0    231.6    232.2\r\n"
                             "   GRIDCART CART1 END\r\n"
                             "   DISCPOLR STK1                100.00        45.00     120.50     170.50\r\n"
                             "   DISCPOLR STK1                200.00        90.00     121.00     171.00\r\n");
    // The 6 comes from the XYINC line: 3 x values times 2 y values. The grid is named even though
    // the output holds ELEV and HILL values for it.
    EXPECT_EQ(UpdateReceptorElevations(job, settingOf(project, 1.5)),
              (QStringList{"\nReceptor file 1dpl.dpl has been updated but some receptors were not matched",
                           "\nReceptor file has been updated.",
                           "\nGrid CART1 (6 receptors) stays without elevations: the run's AERMOD input gives grid "
                           "receptors none, so AERMOD takes them at 0 m."}));
    // The DISCPOLR lines end after the hill height, so the 1.5 here can only come from the
    // setting.
    EXPECT_EQ(readAll(project.projectDir + "/rec/1dpl.dpl"), "     100.0      45.0     120.5     170.5       1.5\r\n"
                                                             "     200.0      90.0     121.0     171.0       1.5\r\n"
                                                             "     300.0      90.0\r\n");
}

TEST(Elevationupdate, ReceptorOutputProblemsChangeNothing)
{
    MapProject project;
    project.addReceptors();
    // A marker row: a successful run would replace it, so finding it still there shows that the
    // old results were kept.
    project.exec("INSERT INTO grids (grid_id, x, y, z, h, f) VALUES ('outgrid', 1, 1, 1, 1, 1)");
    AermapJob job = project.demJob();
    const QString out = project.projectDir + "/mrecs/site_rec.out";
    struct Case
    {
        const char* name;
        QByteArray content; // empty: no file
        QString line;
    };
    const Case kCases[] = {
        {"missing", {}, "\nCould not Open Receptor Output File."},
        {"short", header(9), "\nThe receptor output file site_rec.out is incomplete"},
        {"damaged", header(10) + "   DISCCART 500000.0 4000000.0 1x0.0 12.0\r\n",
         "\nThe receptor output file site_rec.out cannot be read at line 11"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the previous case, so that each case sees only its own content.
        QFile::remove(out);
        if (!c.content.isEmpty()) {
            writeFixture(out, c.content);
        }
        EXPECT_EQ(UpdateReceptorElevations(job, settingOf(project)), QStringList{c.line});
        EXPECT_EQ(project.value("SELECT COUNT(*) FROM grids WHERE grid_id = 'outgrid'").toInt(), 1);
        // A rewrite of 1reg.reg leaves this backup beside it, as the test above shows, so its
        // absence means the receptor file was not touched.
        EXPECT_FALSE(QFileInfo::exists(project.projectDir + "/rec/1reg.bak"));
    }
    // An empty name is reported differently from a named file that cannot be opened.
    job.ofiles.receptor.clear();
    EXPECT_EQ(UpdateReceptorElevations(job, settingOf(project)),
              QStringList{"\nReceptor output file is not specified. You must retrieve the stored data for this run first."});
}
