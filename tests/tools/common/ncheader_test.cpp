/*
 * Checks the reader of classic netCDF headers, which compares what a header claims with the bytes
 * the file holds. The tests write a small result file, take its bytes as a string, damage or cut
 * them, write them back and compare the problem text. The last test passes the parser a buffer and
 * a file size directly, without a file on disk.
 */
#include "ncheader.h"

#include "resultfixture.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

namespace {

// Two receptors, three slots, 24 hours: a record holds "val" (24 bytes) and the ints "time"
// and "timevar".
std::string fixtureBytes(NcFormat format)
{
    TempFolder folder;
    ResultFixture fixture = makeResultFixture(2, {"A", "B", ""}, hourlyStamps(2020010101, 24));
    fixture.format = format;
    writeResultFile(folder / "r.nc1", fixture);
    return readFileText(folder / "r.nc1");
}

NcHeaderCheck check(const std::string& bytes)
{
    TempFolder folder;
    writeFileText(folder / "r.nc1", bytes);
    return checkNcHeader(folder / "r.nc1");
}

} // namespace

TEST(NcHeader, SoundFilesHoldWhatTheirHeadersClaim)
{
    for (NcFormat format : {NcFormat::Classic, NcFormat::Offset64}) {
        SCOPED_TRACE(int(format));
        const std::string bytes = fixtureBytes(format);
        const NcHeaderCheck sound = check(bytes);
        EXPECT_TRUE(sound.isClassic);
        EXPECT_EQ(sound.problem, "");
        EXPECT_EQ(sound.records, 24U);
        EXPECT_EQ(sound.recordBytes, 32U);
        EXPECT_EQ(sound.expectedBytes, bytes.size());
    }
    // A netCDF-4 file is HDF5 inside and has no classic header. It comes back with an empty
    // problem as a sound file does, so isClassic has to be read along with the problem.
    const NcHeaderCheck hdf5 = check(fixtureBytes(NcFormat::Netcdf4));
    EXPECT_FALSE(hdf5.isClassic);
    EXPECT_EQ(hdf5.problem, "");
    EXPECT_FALSE(check("").isClassic);
}

// Each damage as a flipped byte or a cut: the check names it before the library reads it.
TEST(NcHeader, DamagedHeadersAndCutFilesAreNamed)
{
    const std::string sound = fixtureBytes(NcFormat::Classic);
    struct Case {
        const char* what;
        std::string bytes;
        std::string problem;
    };
    // Overwrites as many bytes as it is given and inserts none, so the file keeps its length and
    // just the header's claim changes.
    const auto changed = [&](std::size_t at, const std::string& with) {
        std::string bytes = sound;
        bytes.replace(at, with.size(), with);
        return bytes;
    };
    const std::string size = std::to_string(sound.size());
    // Offsets follow the classic layout: record count in bytes 4 to 7, dimension tag in 8 to 11,
    // length of the first name in 16 to 19. A 4 in byte 18 turns the name length 4 into 0x0404 =
    // 1028. The second dimension's length starts at byte 36, where 0 marks a record dimension.
    // Replacements holding NUL bytes need their explicit length.
    const Case kCases[] = {
        {"cut by one byte", sound.substr(0, sound.size() - 1),
         "its header claims " + size + " bytes, the file holds " + std::to_string(sound.size() - 1)},
        {"cut in half", sound.substr(0, sound.size() / 2),
         "its header claims " + size + " bytes, the file holds " + std::to_string(sound.size() / 2)},
        {"cut in the header", sound.substr(0, 40), "its header runs past the end of the file"},
        {"record count of 2^31 - 1", changed(4, std::string("\x7f\xff\xff\xff", 4)),
         "its header claims " + std::to_string(sound.size() + (2147483647ULL - 24) * 32)
             + " bytes, the file holds " + size},
        {"first dimension's name 1028 long", changed(18, std::string("\x04", 1)),
         "its header holds a name of 1028 characters"},
        {"dimension list tag", changed(11, std::string("\x0b", 1)),
         "its header holds a damaged list of dimensions"},
        {"second record dimension", changed(36, std::string("\0\0\0\0", 4)),
         "its header holds two record dimensions"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const NcHeaderCheck damaged = check(c.bytes);
        EXPECT_TRUE(damaged.isClassic);
        EXPECT_EQ(damaged.problem, c.problem);
    }
}

// A header read from a buffer too short for it asks for more, until the file ends.
TEST(NcHeader, ParseAsksForMoreBytesUntilTheFileEnds)
{
    const std::string sound = fixtureBytes(NcFormat::Classic);
    const auto* data = reinterpret_cast<const std::uint8_t*>(sound.data());
    EXPECT_TRUE(parseNcHeader({data, 40}, sound.size()).needsMoreBytes);
    EXPECT_FALSE(parseNcHeader({data, 40}, 40).needsMoreBytes);
    EXPECT_EQ(parseNcHeader({data, sound.size()}, sound.size()).check.problem, "");
}
