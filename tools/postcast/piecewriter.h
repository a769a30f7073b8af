#pragma once
// Writes a result file in the layout Tallyrun, Fuselot and Sievekit read: dimensions "time"
// (record), "rec" and "src"; "x", "y", "z" per receptor; "val" (time, src, rec) with
// "units" and "long_name" "concentration"; "time" (hour number, "units" "hours") and
// "timevar" (hour stamp YYYYMMDDHH); one scalar "src<n>" per slot whose "long_name" is the
// source id and whose "units" are the emission units; a global "title". The named slots are
// followed by one blank slot, which the readers take as the end of the sources.
//
// The library writes the header and the receptors (classic format with 64-bit offsets); the
// hours follow as whole records in the file's own byte order (big-endian), a block of
// records a write. The library would copy, swap and pad every value on its way through a
// buffer of its own, which costs as much as the rest of a conversion together.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class RunLog;

struct PieceLayout {
    std::string title;
    std::string valUnits;
    std::vector<std::string> sourceIds; // the named slots, in order
    std::vector<float> x, y, z;         // one per receptor

    // The named slots and the blank one.
    std::size_t slots() const { return sourceIds.size() + 1; }
    std::size_t receptors() const { return x.size(); }
};

// Where the parts of one hour's record lie, in 4-byte words from the record's start.
struct RecordLayout {
    std::size_t words = 0;        // the whole record
    std::size_t valWord = 0;      // the values, slot by slot, receptor by receptor
    std::size_t timeWord = 0;     // the hour number, from 1
    std::size_t timevarWord = 0;  // the hour stamp
};

// A big-endian 4-byte word of a record, as the file holds it.
std::uint32_t bigEndianWord(std::uint32_t word);
std::uint32_t bigEndianWord(float value);
// Puts the hour number (record + 1) and the stamp into the record of that number.
void putRecordHour(std::uint32_t* record, const RecordLayout& layout, std::size_t recordNumber,
                   int stamp);

class PieceWriter {
public:
    PieceWriter() = default;
    ~PieceWriter();
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    // Creates (or replaces) the file with the layout and its receptor coordinates; false,
    // logged, when it cannot.
    bool create(const std::filesystem::path& path, const PieceLayout& layout, RunLog& log);
    const RecordLayout& records() const { return recordLayout; }
    // Writes count whole records from the first (from 0), each records().words words.
    // False, logged, when the write fails.
    bool writeRecords(std::size_t first, std::size_t count, const std::uint32_t* words, RunLog& log);
    // Sets the file's record count to the records written and closes it; false, logged,
    // when either fails.
    bool close(RunLog& log);

private:
    bool fail(const std::string& what, RunLog& log);

    int descriptor = -1;
    std::filesystem::path file;
    RecordLayout recordLayout;
    std::uint64_t recordBegin = 0;
    std::size_t recordsWritten = 0;
};
