// The AERMAP input file reader: what each keyword stores, and where it stops.

#include "terrain/aermapinputreader.h"
#include "terrain/aermapjob.h"
#include "testenvironment.h"

#include <gtest/gtest.h>

namespace {

bool readText(TestEnvironment& env, const QByteArray& text, AermapJob& job)
{
    const QString path = writeFixture(env.filePath("in.inp"), text);
    return ReadMapInput(path, job, env.filePath("project"));
}

} // namespace

TEST(AermapInputReader, StoresWhatTheKeywordsHold)
{
    TestEnvironment env;
    AermapJob job;
    job.mjobid.SiteName = "kept";
    job.mfiles.grids = "CART1";
    job.mfiles.sources = job.mfiles.buildings = true;
    ASSERT_TRUE(readText(env,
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
                         job));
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

    // The file's own locations are kept, named first on the include list, in place of the
    // run's; the user is told.
    EXPECT_EQ(job.mfiles.included, "mrecs\\in_sources.inc,mrecs\\in_receptors.inc,/p/mrecs/Include_2.inc");
    EXPECT_EQ(readAll(env.filePath("project/mrecs/in_sources.inc")),
              "SO LOCATION STK1 POINT 1 2 3\r\nSO LOCATION LIN1 LINE 1 2 3 4 5\r\n");
    EXPECT_EQ(readAll(env.filePath("project/mrecs/in_receptors.inc")),
              "RE GRIDCART CART1 STA\r\nRE          XYINC 1 2 3 4 5 6\r\nRE DISCCART 7 8\r\n");
    EXPECT_FALSE(job.mfiles.sources || job.mfiles.buildings);
    EXPECT_EQ(job.mfiles.grids, "");
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"The locations of the file are kept: 2 source lines in mrecs/in_sources.inc and 3 "
                          "receptor lines in mrecs/in_receptors.inc, on the job's include list. The job writes "
                          "them in place of the current run's sources, buildings and receptor grids."});
}

// Options of a DATAFILE line hold for the job; a file its SO pathway includes is kept by its
// lines; a file without locations of its own keeps the run's.
TEST(AermapInputReader, DataFileOptionsAndIncludedSources)
{
    TestEnvironment env;
    writeFixture(env.filePath("project/more.so"), "** ids\r\n   LOCATION S2 VOLUME 5 6\r\n");
    AermapJob job;
    job.mfiles.sources = true;
    ASSERT_TRUE(readText(env,
                         "CO STARTING\r\n   DATATYPE NED\r\n   DATAFILE tile.tif TIFFDEBUG FEET\r\nCO FINISHED\r\n"
                         "SO STARTING\r\n   INCLUDED more.so\r\nSO FINISHED\r\n",
                         job));
    EXPECT_EQ(job.mfiles.nedfiles, "tile.tif");
    EXPECT_EQ(job.mfiles.datadir, "");
    EXPECT_TRUE(job.mappc.tiffdebug);
    EXPECT_EQ(job.mappc.units, "Feet");
    EXPECT_EQ(readAll(env.filePath("project/mrecs/in_sources.inc")), "SO LOCATION S2 VOLUME 5 6\r\n");
    EXPECT_EQ(job.mfiles.included, "mrecs\\in_sources.inc");

    AermapJob own;
    own.mfiles.sources = true;
    env.prompter().clear();
    ASSERT_TRUE(readText(env, "CO STARTING\r\n   TITLEONE x\r\nCO FINISHED\r\n", own));
    EXPECT_TRUE(own.mfiles.sources);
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
    EXPECT_FALSE(ReadMapInput(env.filePath("missing.inp"), job, env.filePath("project")));
    EXPECT_TRUE(env.prompter().texts().isEmpty());
}
