/*
 * Checks that checkSpace lets a merge go on exactly when the free bytes on the destination hold
 * the records it adds. The case table sets first stamps and hour counts, turns them into MergeFile
 * entries, and the test compares the returned answer and the start of the log. The first entry of
 * a case is the output, the others its pieces.
 */
#include "mergechecks.h"

#include "runlog.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

namespace {

MergeFile file(int firstStamp, std::size_t hours)
{
    MergeFile f;
    f.TS = f.firstClock = firstStamp;
    f.TIMELEN = hours;
    return f;
}

} // namespace

// The pieces add the records from the output's end to the last piece's last hour, gaps
// included; the merge goes on only when they fit.
TEST(MergeChecks, SpaceForTheRecordsThePiecesAdd)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::size_t>> files; // first stamp, hours
        std::uint64_t freeBytes;
        bool fits;
    };
    // The output ends at 2020010110. A piece starting at 2020010201 leaves hours 11 to 24 empty,
    // so 14 + 10 = 24 records of 100 bytes need 2400 bytes.
    const Case cases[] = {
        {"two pieces of 10 hours, 20 records of 100 bytes, just fitting",
         {{2020010101, 10}, {2020010111, 10}, {2020010121, 10}}, 2000, true},
        {"one byte short", {{2020010101, 10}, {2020010111, 10}, {2020010121, 10}}, 1999, false},
        {"a gap of 14 hours counts", {{2020010101, 10}, {2020010201, 10}}, 2399, false},
        {"a gap of 14 hours fits", {{2020010101, 10}, {2020010201, 10}}, 2400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        RunLog log(folder / "fuselot.log");
        ASSERT_TRUE(log.open());
        std::vector<MergeFile> files;
        for (const auto& [first, hours] : c.files) {
            files.push_back(file(first, hours));
        }
        EXPECT_EQ(checkSpace(files, 100, c.freeBytes, log), c.fits);
        log.close();
        EXPECT_EQ(readFileText(folder / "fuselot.log").starts_with(
                      " Not enough free space on destination disk: the merge adds "),
                  !c.fits);
    }
}
