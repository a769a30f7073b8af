// The job record's text rules (words of a line, comma text, the job's file paths) and what
// the File Selection dialog lists.

#include "mapfixture.h"
#include "terrain/aermapfilepicker_core.h"
#include "terrain/aermapjob.h"

#include <gtest/gtest.h>

TEST(AermapJob, NthWord)
{
    struct Case
    {
        const char* line;
        int column;
        int n;
        const char* word;
    };
    const Case kCases[] = {
        {"  one Two  three ", 1, 1, "one"}, {"  one Two  three ", 1, 2, "Two"},
        {"  one Two  three ", 1, 3, "three"}, {"  one Two  three ", 1, 4, ""},
        {"  one Two  three ", 1, 41, ""},    {"  one Two  three ", 1, 0, ""},
        {"SO LOCATION  STK1 POINT", 12, 1, "STK1"}, {"\tab\tc", 1, 1, "ab\tc"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(NthWord(c.line, c.column, c.n), c.word);
    }
}

TEST(AermapJob, CommaText)
{
    const QStringList entries{"a.dem", "my file.tif", "x,y.reg", "say \"hi\".inc"};
    const QString text = commaText(entries);
    EXPECT_EQ(text, "a.dem,\"my file.tif\",\"x,y.reg\",\"say \"\"hi\"\".inc\"");
    EXPECT_EQ(commaEntries(text), entries);
    EXPECT_EQ(commaEntries(" a.dem , ,b.dem,"), (QStringList{"a.dem", "b.dem"}));
    EXPECT_TRUE(commaEntries("").isEmpty());
}

TEST(AermapJob, ClearJobAndFilePaths)
{
    AermapJob job;
    job.mjobid.runfile = "x";
    job.mfiles.sources = true;
    job.domain.nada = 5;
    job.ClearJob();
    EXPECT_TRUE(job.mjobid.runfile.isEmpty());
    EXPECT_FALSE(job.mfiles.sources);
    EXPECT_EQ(job.domain.nada, 0);
    EXPECT_EQ(mapFilePath("/p", "mrecs\\plant1.inp", ".sav"), "/p/mrecs/plant1.sav");
    EXPECT_EQ(mapFilePath("/p", "mrecs\\plant1", ".sav"), "/p/mrecs/plant1.sav");
    EXPECT_EQ(mapFilePath("/p", "mrecs\\v1.2\\plant1", ".out"), "/p/mrecs/v1.2/plant1.out");
}

TEST(AermapFilePickerCore, Entries)
{
    TestEnvironment env;
    for (const char* name : {"b.dem", "A.DEM", "xdem", "n.tif", "c.DeM"}) {
        writeFixture(env.filePath("data/") + name, "x");
    }
    QDir(env.path()).mkpath("data/tiles.dem");
    EXPECT_EQ(fileSelectionEntries("dem", env.filePath("data"), {}),
              (QStringList{"A.DEM", "b.dem", "c.DeM", "tiles.dem", "xdem"}));
    EXPECT_TRUE(fileSelectionEntries("dem", "", {}).isEmpty());
    EXPECT_TRUE(fileSelectionEntries("ned", env.filePath("nowhere"), {}).isEmpty());

    MapProject project;
    EXPECT_TRUE(fileSelectionEntries("reg", {}, project.run()).isEmpty());
    project.exec("UPDATE cotab SET RGRIDFIL = 'rec\\1reg.reg', GDCFILNAM = 'NULL', GDPFILNAM = 'rec\\1dpl.dpl', "
                 "GCNAME = 'CART1', GPNAME = ' '");
    EXPECT_EQ(fileSelectionEntries("reg", {}, project.run()), (QStringList{"1reg.reg", "1dpl.dpl", "CART1"}));
}

// AERMAP reads a UTM domain's zones and its anchor's together: a domain over more than two
// zones (E232) and an anchor outside the domain's zones (E242) are refused, named on the
// page's zone fields; zones 1 and 60 meet across 180 degrees, and the signs of the southern
// hemisphere are not compared. A domain in longitudes is written instead of one in UTM.
TEST(AermapJob, ZonesAermapReadsTogether)
{
    struct Case
    {
        const char* minZone;
        const char* maxZone;
        const char* anchorZone;
        const char* longitude;
        const char* problem; // after "Aermap, Domain Specification, "
    };
    const Case kCases[] = {
        {"16", "16", "17", "", ""},
        {"16", "16", "18", "", "UTM Zone (job mrecs/site.inp): '18' is not the domain's UTM zone 16 or one next to it"},
        {"16", "17", "17", "", ""},
        {"16", "17", "15", "", "UTM Zone (job mrecs/site.inp): '15' is not one of the domain's UTM zones 16 and 17"},
        {"16", "18", "17", "",
         "Zone (max) (job mrecs/site.inp): the domain's zones 16 and 18 lie more than one zone apart: AERMAP takes a "
         "domain of two zones at most"},
        {"1", "60", "60", "", ""},
        {"60", "1", "59", "", "UTM Zone (job mrecs/site.inp): '59' is not one of the domain's UTM zones 60 and 1"},
        {"-16", "-16", "-17", "", ""},
        {"16", "16", "-16", "", ""},
        {"16", "18", "30", "-87", ""},
        {"16", "61", "16", "", "Zone (max) (job mrecs/site.inp): '61' is not between -60 and 60"},
    };
    MapProject project;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.minZone) + " " + c.maxZone + " " + c.anchorZone);
        AermapJob job = project.demJob();
        job.domain.minzone = c.minZone;
        job.domain.maxzone = c.maxZone;
        job.domain.azone = c.anchorZone;
        if (*c.longitude) {
            job.domain.lonmin = c.longitude, job.domain.latmin = "36", job.domain.lonmax = "-86",
            job.domain.latmax = "37";
        }
        EXPECT_EQ(mapValueProblem(job), *c.problem ? "Aermap, Domain Specification, " + QString(c.problem) : "");
    }
    // No anchor point: its zone is not read.
    AermapJob job = project.demJob();
    job.domain.xuser.clear();
    job.domain.azone = "30";
    EXPECT_EQ(anchorZoneRefusal(job.domain), "");
}
