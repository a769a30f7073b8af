#include "piecewriter.h"

#include "resultfixture.h"
#include "runlog.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

// The layout the console programs' readers are tested against, byte for byte: the same
// dimensions, variables, attributes, blank last slot, fill of the source variables and
// values as a result file made by the readers' own fixture writer.
TEST(PieceWriter, WritesTheReadersLayout)
{
    TempFolder folder;
    const std::vector<std::string> ids{"STK1", "AREA2", "VOL3"};
    ResultFixture fixture =
        makeResultFixture(5, {"STK1", "AREA2", "VOL3", ""}, hourlyStamps(2019022301, 7));
    fixture.format = NcFormat::Offset64;
    fixture.title = "Three sources";
    writeResultFile(folder / "fixture.nc1", fixture);

    const PieceLayout layout{fixture.title, fixture.valUnits, ids, fixture.x, fixture.y, fixture.z};
    RunLog log(folder / "piece.log");
    PieceWriter writer;
    ASSERT_TRUE(writer.create(folder / "piece.nc1", layout, log));
    const RecordLayout& record = writer.records();
    std::vector<std::uint32_t> words(fixture.stamps.size() * record.words);
    for (std::size_t h = 0; h < fixture.stamps.size(); ++h) {
        std::uint32_t* hour = words.data() + h * record.words;
        for (std::size_t s = 0; s < layout.slots(); ++s) {
            for (std::size_t r = 0; r < layout.receptors(); ++r) {
                hour[record.valWord + s * layout.receptors() + r] = bigEndianWord(fixtureValue(h, s, r));
            }
        }
        putRecordHour(hour, record, h, fixture.stamps[h]);
    }
    // Hours 4 to 7 first: the records land in their places whatever the order.
    ASSERT_TRUE(writer.writeRecords(3, 4, words.data() + 3 * record.words, log));
    ASSERT_TRUE(writer.writeRecords(0, 3, words.data(), log));
    ASSERT_TRUE(writer.close(log));
    EXPECT_TRUE(readFileText(folder / "piece.nc1") == readFileText(folder / "fixture.nc1"));
    EXPECT_FALSE(std::filesystem::exists(folder / "piece.log"));
}

TEST(PieceWriter, AFileThatCannotBeMadeIsLogged)
{
    TempFolder folder;
    RunLog log(folder / "piece.log");
    PieceWriter writer;
    EXPECT_FALSE(writer.create(folder / "no folder" / "piece.nc1", PieceLayout{}, log));
    EXPECT_EQ(readFileText(folder / "piece.log"),
              " No such file or directory" + std::string(55, ' ') + "\n");
}
