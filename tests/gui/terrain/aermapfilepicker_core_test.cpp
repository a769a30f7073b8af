// What the File Selection dialog lists for each kind of file.

#include "terrain/aermapfilepicker_core.h"
#include "testenvironment.h"

#include <QDir>
#include <QSqlRecord>

#include <gtest/gtest.h>

TEST(AermapFilePickerCore, TerrainAndIncludeFilesByTheirEndings)
{
    TestEnvironment env;
    const QString folder = env.filePath("data");
    for (const char* name : {"a.dem", "B.DEM", "n36w087.tif", "N36W088.TIFF", "old.ned", "notes.txt", "x.inc"}) {
        writeFixture(folder + "/" + name, "x");
    }
    const struct
    {
        const char* kind;
        QStringList names;
    } kCases[] = {
        {"dem", {"B.DEM", "a.dem"}},
        {"ned", {"N36W088.TIFF", "n36w087.tif", "old.ned"}},
        {"inc", {"x.inc"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(fileSelectionEntries(c.kind, folder, QSqlRecord()), c.names);
    }
    EXPECT_TRUE(fileSelectionEntries("ned", " ", QSqlRecord()).isEmpty());
}
