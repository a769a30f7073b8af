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
    ResultFixture fixture = makeResultFixture(5, {"STK1", "AREA2", "VOL3", ""}, hourlyStamps(2019022301, 7));
    fixture.format = NcFormat::Offset64;
    fixture.title = "Three sources";
    writeResultFile(folder / "fixture.nc1", fixture);

    PieceLayout layout{fixture.title, fixture.valUnits, ids, fixture.x, fixture.y, fixture.z};
    std::vector<float> values;
    for (std::size_t h = 0; h < fixture.stamps.size(); ++h) {
        for (std::size_t s = 0; s < layout.slots(); ++s) {
            for (std::size_t r = 0; r < layout.receptors(); ++r) {
                values.push_back(fixtureValue(h, s, r));
            }
        }
    }
    RunLog log(folder / "piece.log");
    PieceWriter writer;
    ASSERT_TRUE(writer.create(folder / "piece.nc1", layout, log));
    const std::vector<int> first(fixture.stamps.begin(), fixture.stamps.begin() + 3);
    const std::vector<int> rest(fixture.stamps.begin() + 3, fixture.stamps.end());
    ASSERT_TRUE(writer.writeHours(0, first, values.data(), log));
    ASSERT_TRUE(writer.writeHours(3, rest, values.data() + 3 * layout.slots() * 5, log));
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
    EXPECT_EQ(readFileText(folder / "piece.log"), " No such file or directory" + std::string(55, ' ') + "\n");
}
