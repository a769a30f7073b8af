// The job record's text rules: words of a line, comma text, the job's file paths.

#include "terrain/aermap_core.h"

#include <gtest/gtest.h>

TEST(Aermap, NthWord)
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

TEST(Aermap, CommaText)
{
    const QStringList entries{"a.dem", "my file.tif", "x,y.reg", "say \"hi\".inc"};
    const QString text = commaText(entries);
    EXPECT_EQ(text, "a.dem,\"my file.tif\",\"x,y.reg\",\"say \"\"hi\"\".inc\"");
    EXPECT_EQ(commaEntries(text), entries);
    EXPECT_EQ(commaEntries(" a.dem , ,b.dem,"), (QStringList{"a.dem", "b.dem"}));
    EXPECT_TRUE(commaEntries("").isEmpty());
}

TEST(Aermap, ClearJobAndFilePaths)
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
