/*
 * Blanks receptor files on disk and checks what each call leaves behind. The blanking tests write
 * a boundary and a receptor file into a test folder, make the call, then compare the outcome's
 * flag and message with the receptor file and its .bak. Receptors inside the boundary are dropped,
 * the other lines are kept whole, and the text from before the call becomes the backup. A call
 * that refuses or cannot write has to leave both files as they were.
 */
#include "buildings/blankreceptors.h"
#include "receptorrun.h"
#include "smalldisk.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The first corner is not repeated at the end, so the edge along x = 0 exists only once loading
// has closed the ring.
const QByteArray kSquare = "       0.0       0.0\r\n     100.0       0.0\r\n     100.0     100.0\r\n"
                           "       0.0     100.0\r\n";

} // namespace

TEST(BlankReceptors, InsideLinesGoWholeAndTheOldFileIsKept)
{
    TestEnvironment env;
    writeFixture(env.filePath("rec/1bnd.bnd"), kSquare);
    // The last two points lie on edges and pin down which inside test decides: (100, 50) on the
    // right edge goes and (0, 50) on the left edge stays. That is the answer of InsideByWinding;
    // PointInBoundary gives the reverse for both points.
    const QByteArray receptors = "      50.0      50.0       1.0       2.0       3.0\r\n"
                                 "     150.0      50.0       1.0       2.0       3.0\r\n"
                                 "     100.0      50.0\r\n"
                                 "       0.0      50.0\r\n";
    const QString file = writeFixture(env.filePath("rec/a.dca"), receptors);
    // A backup from an earlier run is already there, so the call must replace it rather than stop
    // or keep it.
    writeFixture(env.filePath("rec/a.bak"), "older\r\n");
    const GridOutcome outcome = BlankReceptors(env.path(), "rec\\1bnd.bnd", "rec\\a.dca");
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.message, "Total of 2 points have been removed");
    EXPECT_EQ(readAll(file), "     150.0      50.0       1.0       2.0       3.0\r\n"
                             "       0.0      50.0\r\n");
    EXPECT_EQ(readAll(env.filePath("rec/a.bak")), receptors);

    // The second call finds nothing inside but still backs up and rewrites, so the .bak now equals
    // the blanked file and the removed points are no longer in either.
    const GridOutcome again = BlankReceptors(env.path(), "rec\\1bnd.bnd", "rec\\a.dca");
    EXPECT_TRUE(again.written);
    EXPECT_EQ(again.message, "") << "nothing removed: no message, file rewritten";
    EXPECT_EQ(readAll(env.filePath("rec/a.bak")), readAll(file));
}

// Blanking a receptor file on a full disk leaves the file and its backup as they were.
TEST(BlankReceptors, FullDiskKeepsTheReceptorFileAndItsBackup)
{
    TestEnvironment env;
    writeFixture(env.filePath("rec/1bnd.bnd"), kSquare);
    const QByteArray receptors = "      50.0      50.0\r\n     150.0      50.0\r\n";
    // Both files are in place before the disk is filled, because the test needs old contents that
    // a failed write could damage.
    const QString file = writeFixture(env.filePath("rec/a.dca"), receptors);
    writeFixture(env.filePath("rec/a.bak"), "older\r\n");
    SmallDisk disk(env.filePath("rec").toStdString());
    if (!disk.isReady()) {
        GTEST_SKIP() << disk.skipReason();
    }
    ASSERT_TRUE(disk.fill());

    const GridOutcome outcome = BlankReceptors(env.path(), "rec\\1bnd.bnd", "rec\\a.dca");
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.message, "Could not write " + file + ": No space left on device");
    EXPECT_EQ(readAll(file), receptors);
    EXPECT_EQ(readAll(env.filePath("rec/a.bak")), "older\r\n");
}

TEST(BlankReceptors, RefusalsLeaveTheFilesAlone)
{
    TestEnvironment env;
    writeFixture(env.filePath("rec/1bnd.bnd"), kSquare);
    // Three lines but two distinct points, as the last repeats the first to close the ring.
    writeFixture(env.filePath("rec/line.bnd"), "0 0\n100 0\n0 0\n");
    writeFixture(env.filePath("rec/empty.dca"), "");
    const QString kept = writeFixture(env.filePath("rec/a.dca"), "50 50\r\n");
    struct Case
    {
        const char* boundFil;
        const char* file;
        const char* message;
    };
    // Each row has a single fault, so the table fixes the messages but not the order in which the
    // checks are made.
    const Case kCases[] = {
        {"", "rec\\a.dca", "Boundary File is Not Defined"},
        {"rec\\none.bnd", "rec\\a.dca", "Boundary File does not Exist"},
        {"rec\\1bnd.bnd", "rec\\none.dca", "File rec\\none.dca does not Exist"},
        {"rec\\1bnd.bnd", "rec\\empty.dca", "No Data in the File"},
        {"rec\\line.bnd", "rec\\a.dca", "The Boundary File rec\\line.bnd does not hold three distinct points."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        const GridOutcome outcome = BlankReceptors(env.path(), c.boundFil, c.file);
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.message, c.message);
    }
    EXPECT_EQ(readAll(kept), "50 50\r\n");
    // A run that goes through writes a .bak even when it removes nothing, so a missing one shows
    // that the refusal came before any writing.
    EXPECT_FALSE(QFile::exists(env.filePath("rec/a.bak")));
    EXPECT_FALSE(QFile::exists(env.filePath("rec/empty.bak")));
}

TEST(BlankReceptors, FilesOfTheFourCommands)
{
    ReceptorRun r;
    // The regular grids' files are built from the grid name, and with both named "site" only the
    // extension tells them apart. The discrete files are taken from the run as they stand.
    r.setRun({{"GCNAME", "site"}, {"GPNAME", "site"}, {"GDCFILNAM", "rec\\7dca.dca"},
              {"GDPFILNAM", "rec\\plant.dpl"}});
    EXPECT_EQ(blankTargetFile(BlankTarget::RegularCartesian, r.run()), "rec\\site.rca");
    EXPECT_EQ(blankTargetFile(BlankTarget::RegularPolar, r.run()), "rec\\site.rpc");
    EXPECT_EQ(blankTargetFile(BlankTarget::DiscreteCartesian, r.run()), "rec\\7dca.dca");
    EXPECT_EQ(blankTargetFile(BlankTarget::DiscretePolar, r.run()), "rec\\plant.dpl");
}

// AERMOD reads the discrete polar receptors from GDPFILNAM (DISCPOLR round GDPSOURCE): the
// points inside go there, and the .dpc follows.
TEST(BlankReceptors, DiscretePolarPointsGoFromWhatAermodReads)
{
    ReceptorRun r;
    // The source at (50, 50) is the centre. Directions run clockwise from north in degrees, so
    // distance 10 at 90 gives x = 50 + 10 = 60 with y unchanged.
    r.addSource("STK1", "POINT", 50, 50, 30);
    r.setRun({{"BOUNDFIL", "rec\\1bnd.bnd"}, {"GDPFILNAM", "rec\\plant.dpl"}, {"GDPSOURCE", "STK1"}});
    writeFixture(r.projectFile("rec/1bnd.bnd"), kSquare);
    const QByteArray polar = "      10.0      90.0       1.0\r\n" // (60, 50): inside
                             "     100.0      90.0       1.0\r\n" // (150, 50)
                             "      20.0     180.0       1.0\r\n" // (50, 30): inside
                             "     200.0     360.0       1.0\r\n"; // (50, 250)
    writeFixture(r.projectFile("rec/plant.dpl"), polar);
    writeFixture(r.projectFile("rec/plant.dpc"), "stale\r\n");
    const GridContext context{r.projectDir(), r.runbase->database(), ReceptorRun::kRunId};

    const GridOutcome outcome = BlankDiscretePolar(context, r.run());
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.message, "Total of 2 points have been removed");
    EXPECT_EQ(readAll(r.projectFile("rec/plant.dpl")),
              "     100.0      90.0       1.0\r\n     200.0     360.0       1.0\r\n");
    EXPECT_EQ(readAll(r.projectFile("rec/plant.bak")), polar);
    EXPECT_EQ(readAll(r.projectFile("rec/plant.dpc")), "     150.0      50.0\r\n      50.0     250.0\r\n");

    // Without its source the polar points have no position to test. A rewrite would have put the
    // two remaining lines into the .bak, so finding the original four there proves that none took
    // place.
    r.setRun({{"GDPSOURCE", "GONE"}});
    EXPECT_EQ(BlankDiscretePolar(context, r.run()).message,
              "Source GONE, the centre of the discrete polar receptors, is not a source of this run.");
    EXPECT_EQ(readAll(r.projectFile("rec/plant.bak")), polar) << "nothing touched";
}
