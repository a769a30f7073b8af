#include "replacefile.h"
#include "smalldisk.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <functional>

// A small file fails only at its close, where the disk takes the buffered bytes: a full disk
// is reported and the old file stays, whichever way the file is replaced.
TEST(ReplaceFile, FullDiskKeepsTheOldFile)
{
    const std::vector<std::string> lines(20, std::string(40, 'n'));
    const std::pair<const char*, std::function<bool(const std::filesystem::path&)>> kWays[] = {
        {"whole", [&](const std::filesystem::path& path) { return replaceFile(path, lines, LineEnd::CrLf); }},
        {"staged", [&](const std::filesystem::path& path) {
             StagedFiles staged;
             return staged.write(path, lines, LineEnd::CrLf, false) && staged.commit();
         }},
    };
    for (const auto& [way, replace] : kWays) {
        SCOPED_TRACE(way);
        TempFolder folder;
        const std::filesystem::path path = folder / "disk" / "job_yr_1.plf";
        std::filesystem::create_directories(path.parent_path());
        writeFileText(path, "old\r\n");
        SmallDisk disk(path.parent_path());
        if (!disk.isReady()) {
            GTEST_SKIP() << disk.skipReason();
        }
        ASSERT_TRUE(disk.fill());

        EXPECT_FALSE(replace(path));
        disk.release();
        EXPECT_EQ(readFileText(path), "old\r\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()),
                                std::filesystem::directory_iterator()), 1)
            << "no temporary left";
    }
}
