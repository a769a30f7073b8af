#pragma once
// Builds netCDF result files as the model writes them: dimensions "time" (record), "rec" and
// "src"; "x", "y", "z" per receptor; "val" (time, src, rec) with "units" and "long_name";
// "time" with "units"; "timevar" hour stamps; one "src<n>" per source slot with "long_name"
// and "units"; a global "title". Fields let a test leave parts out or break them.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

enum class NcFormat { Classic, Offset64, Netcdf4 };

struct SourceSlot {
    std::string variable;                // "src1", "src2", ...
    std::optional<std::string> longName; // the source id; none leaves the attribute out
    std::optional<std::string> units = "G/S";
};

struct ResultFixture {
    std::string title = "Brevolan test result file";
    NcFormat format = NcFormat::Classic;
    std::string timeDimension = "time";
    std::string recDimension = "rec";
    std::string srcDimension = "src";
    std::vector<float> x, y, z;          // one per receptor; x gives the "rec" length
    std::vector<SourceSlot> slots;       // one per source slot: the "src" length
    // One per record: the "time" length. kMissingStamp leaves the record without a stamp.
    std::vector<int> stamps;
    bool hasTimevar = true;
    // Records written to "val"; the others keep the fill value. Empty: every record.
    std::vector<bool> writtenRecords;
    // values[record][slot][receptor] = valueOffset + fixtureValue(record, slot, receptor).
    float valueOffset = 0.0F;
    std::string valVariable = "val";
    // "val" over (time, rec, src): receptors and sources in the other order.
    bool isValTransposed = false;
    // "val" stored in double precision (its values are still the floats above).
    bool isValDouble = false;
    std::string valUnits = "MICROGRAMS/M**3";
    std::string valLongName = "concentration";
};

// The value a fixture stores before its offset is added; records, slots and receptors from 0.
float fixtureValue(std::size_t record, std::size_t slot, std::size_t receptor);

// hours stamps, one hour apart, from the first.
std::vector<int> hourlyStamps(int first, std::size_t hours);

// A fixture with receptors on a line (x = 100 r, y = 50 r, z = r), one slot per id named
// "src1", "src2", ... (an empty id becomes a blank slot) and the stamps.
ResultFixture makeResultFixture(std::size_t receptors, const std::vector<std::string>& sourceIds,
                                std::vector<int> stamps);

// Creates or replaces the file; throws std::runtime_error with the library's text on failure.
void writeResultFile(const std::filesystem::path& path, const ResultFixture& fixture);

// Everything a test compares, read back with the netCDF API.
struct ResultContents {
    std::size_t records = 0, slots = 0, receptors = 0;
    std::vector<float> values;           // record-major, then slot, then receptor
    std::vector<int> stamps;
    std::vector<float> x, y, z;
};

// Throws std::runtime_error when the file lacks a part or cannot be read.
ResultContents readResultFile(const std::filesystem::path& path);
