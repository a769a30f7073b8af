#pragma once
// Checks the header of a classic netCDF file (CDF-1, CDF-2 and CDF-5) before the library
// reads it: the library trusts names longer than its own buffers and record counts larger
// than the file, and reads fill values past a cut file's end. netCDF-4 (HDF5) files are left
// to the library.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct NcHeaderCheck {
    bool isClassic = false;          // a classic header was found and parsed
    std::string problem;             // why the file cannot be used; empty when it can
    std::uint64_t records = 0;       // records the header claims
    std::uint64_t recordBytes = 0;   // bytes from one record to the next
    std::uint64_t expectedBytes = 0; // the least file size that holds all the header claims
    int version = 0;                 // 1, 2 or 5: where the record count stands in the header
    std::uint64_t recordBegin = 0;   // where the first record starts
    // The record variables by id, each where it starts within a record and its bytes.
    struct RecordVariable {
        int id = 0;
        std::uint64_t offset = 0;
        std::uint64_t bytes = 0;
    };
    std::vector<RecordVariable> recordVariables;
};

// Checks the header at the start of `bytes`, a file of fileBytes bytes. A header that runs
// past `bytes` while the file is longer gives needsMoreBytes.
struct NcHeaderParse {
    NcHeaderCheck check;
    bool needsMoreBytes = false;
};
NcHeaderParse parseNcHeader(std::span<const std::uint8_t> bytes, std::uint64_t fileBytes);

// Reads as much of the file as its header needs and checks it. A file that cannot be read
// gives a problem; a file that is not classic gives isClassic false and no problem.
NcHeaderCheck checkNcHeader(const std::filesystem::path& path);
