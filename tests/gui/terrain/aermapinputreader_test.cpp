// The AERMAP input file reader: what each keyword stores, and where it stops.

#include "terrain/aermapinputreader.h"
#include "terrain/aermapjob.h"
#include "testenvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

MapInputRead readInput(TestEnvironment& env, const QByteArray& text, AermapJob& job)
{
    return ReadMapInput(writeFixture(env.filePath("in.inp"), text), job);
}

bool readText(TestEnvironment& env, const QByteArray& text, AermapJob& job)
{
    return readInput(env, text, job).isRead;
}

} // namespace

// The file's own source locations and receptors are accepted and not stored: the job keeps
// its choice of the run's sources, buildings and grids, and nothing is written, so a file of
// the user's in mrecs stays as it was.
TEST(AermapInputReader, StoresWhatTheKeywordsHold)
{
    TestEnvironment env;
    const QByteArray own = "SO LOCATION MINE POINT 1 2 3\r\n";
    writeFixture(env.filePath("project/mrecs/in_sources.inc"), own);
    AermapJob job;
    job.mjobid.SiteName = "kept";
    job.mfiles.grids = "CART1";
    job.mfiles.sources = job.mfiles.buildings = true;
    job.mfiles.included = "old.inc";
    const MapInputRead read = readInput(env,
                         "** header\r\n"
                         "CO STARTING\r\n"
                         "   TITLEONE  two blanks\r\n"
                         "   terrhgts extract\r\n"
                         "   DATATYPE DEM FILLGAPS\r\n"
                         "   DATAFILE /data/Dem/One.dem CHECK\r\n"
                         "   DATAFILE /data/Dem2/Two.dem\r\n"
                         "   DOMAINXY 1 2 16 3 4 17\r\n"
                         "   ANCHORXY 0 0 500000 4000000 16 4\r\n"
                         "   DEBUGOPT RECEPTOR\r\n"
                         "   NADGRIDS /data/Nad\r\n"
                         "   RUNORNOT NOT\r\n"
                         "CO FINISHED\r\n"
                         "\r\n"
                         "SO STARTING\r\n"
                         "   LOCATION STK1 POINT 1 2 3\r\n"
                         "SO LOCATION LIN1 LINE 1 2 3 4 5\r\n"
                         "SO FINISHED\r\n"
                         "re STARTING\r\n"
                         "   GRIDCART CART1 STA\r\n"
                         "            XYINC 1 2 3 4 5 6\r\n"
                         "   INCLUDED /p/mrecs/Include_2.inc\r\n"
                         "   DISCCART 7 8\r\n"
                         "RE FINISHED\r\n"
                         "OU STARTING\r\n"
                         "   RECEPTOR /p/mrecs/Rec.out\r\n"
                         "   DEBUGREC a b\r\n"
                         "   UNKNOWN x\r\n"
                         "OU FINISHED\r\n",
                         job);
    ASSERT_TRUE(read.isRead);
    EXPECT_EQ(job.mjobid.Title1, " two blanks");
    EXPECT_EQ(job.mjobid.SiteName, "kept");
    EXPECT_EQ(job.mappc.terrhgts, "EXTRACT");
    EXPECT_EQ(job.mfiles.datatp, "DEM");
    EXPECT_TRUE(job.mappc.fulldem);
    // Paths keep their case: the file system has it.
    EXPECT_EQ(job.mfiles.demfiles, "/data/Dem/One.dem,/data/Dem2/Two.dem");
    EXPECT_EQ(job.mfiles.datadir, "/data/Dem2");
    EXPECT_EQ(job.mfiles.nadconfl, "/data/Nad");
    EXPECT_EQ(job.domain.minzone, "16");
    EXPECT_EQ(job.domain.maxzone, "17");
    EXPECT_EQ(job.domain.nada, 4);
    EXPECT_EQ(job.ofiles.receptor, "/p/mrecs/Rec.out");
    EXPECT_EQ(job.ofiles.recdetail, "a");
    EXPECT_EQ(job.ofiles.recndem, "b");
    EXPECT_EQ(job.ofiles.recelv, "");

    EXPECT_EQ(job.mfiles.included, "/p/mrecs/Include_2.inc");
    EXPECT_TRUE(job.mfiles.sources && job.mfiles.buildings);
    EXPECT_EQ(job.mfiles.grids, "CART1");
    EXPECT_TRUE(read.hasPassedOverLocations);
    EXPECT_TRUE(env.prompter().texts().isEmpty());
    EXPECT_EQ(readAll(env.filePath("project/mrecs/in_sources.inc")), own);
    EXPECT_EQ(QDir(env.filePath("project/mrecs")).entryList(QDir::Files), QStringList{"in_sources.inc"});
}

// Options of a DATAFILE line hold for the job; a file its SO pathway includes is not read.
TEST(AermapInputReader, DataFileOptionsAndIncludedSources)
{
    TestEnvironment env;
    AermapJob job;
    job.mfiles.sources = true;
    job.mfiles.included = "old.inc";
    const MapInputRead read =
        readInput(env,
                  "CO STARTING\r\n   DATATYPE NED\r\n   DATAFILE tile.tif TIFFDEBUG FEET\r\nCO FINISHED\r\n"
                  "SO STARTING\r\n   INCLUDED more.so\r\nSO FINISHED\r\n",
                  job);
    ASSERT_TRUE(read.isRead);
    EXPECT_TRUE(read.hasPassedOverLocations);
    EXPECT_EQ(job.mfiles.nedfiles, "tile.tif");
    EXPECT_EQ(job.mfiles.datadir, "");
    EXPECT_TRUE(job.mappc.tiffdebug);
    EXPECT_EQ(job.mappc.units, "Feet");
    EXPECT_EQ(job.mfiles.included, "") << "replaced by the file's empty include list";
    EXPECT_TRUE(job.mfiles.sources);

    AermapJob own;
    const MapInputRead titleOnly = readInput(env, "CO STARTING\r\n   TITLEONE x\r\nCO FINISHED\r\n", own);
    EXPECT_TRUE(titleOnly.isRead);
    EXPECT_FALSE(titleOnly.hasPassedOverLocations);
    EXPECT_TRUE(env.prompter().texts().isEmpty());
}

TEST(AermapInputReader, StopsWithTheLineNumber)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        QString message;
    };
    const Case kCases[] = {
        {"blank pathway first", "   TITLEONE x\r\n", "Error in Path Designator at line # 1"},
        {"no STARTING", "** c\r\nCO TITLEONE x\r\n", "Inverted statement order at line # 2"},
        {"pathway after FINISHED", "CO STARTING\r\nCO FINISHED\r\nCO TITLEONE x\r\n",
         "Inverted statement order at line # 3"},
        {"second CO STARTING", "CO STARTING\r\nCO STARTING\r\n", "Duplicate keyword at line # 2"},
        {"second SO STARTING", "SO STARTING\r\nSO STARTING\r\n", "Duplicate key at line # 2"},
        {"unknown CO keyword", "CO STARTING\r\n   TITLE3 x\r\n", "Incorrect key at line # 2"},
        {"unknown RE keyword", "RE STARTING\r\n   GRIDXXXX x\r\n", "Incorrect key at line # 2"},
        {"datum not a number", "CO STARTING\r\n   ANCHORXY 0 0 1 2 16 x\r\n",
         "'X' is not a valid integer value at line # 2"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        AermapJob job;
        job.mfiles.demfiles = "old";
        EXPECT_FALSE(readText(env, c.text, job));
        EXPECT_EQ(env.prompter().texts(), QStringList{c.message});
        EXPECT_EQ(job.mfiles.demfiles, "old");
    }
}

TEST(AermapInputReader, ATitleAfterFinishedWithoutPathwayIsRead)
{
    TestEnvironment env;
    AermapJob job;
    EXPECT_TRUE(readText(env, "CO STARTING\r\nCO FINISHED\r\n   TITLEONE Late\r\n", job));
    EXPECT_EQ(job.mjobid.Title1, "Late");
    EXPECT_FALSE(ReadMapInput(env.filePath("missing.inp"), job).isRead);
    EXPECT_TRUE(env.prompter().texts().isEmpty());
}
