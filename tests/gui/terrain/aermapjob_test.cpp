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
