#pragma once
// Writes a result file in the layout Tallyrun, Fuselot and Sievekit read: dimensions "time"
// (record), "rec" and "src"; "x", "y", "z" per receptor; "val" (time, src, rec) with
// "units" and "long_name" "concentration"; "time" (hour number, "units" "hours") and
// "timevar" (hour stamp YYYYMMDDHH); one scalar "src<n>" per slot whose "long_name" is the
// source id and whose "units" are the emission units; a global "title". The named slots are
// followed by one blank slot, which the readers take as the end of the sources.

#include "ncfile.h"

#include <cstddef>
#include <filesystem>
#include <optional>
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

class PieceWriter {
public:
    // Creates (or replaces) the file with the layout and its receptor coordinates; false,
    // logged, when it cannot.
    bool create(const std::filesystem::path& path, const PieceLayout& layout, RunLog& log);
    // Writes hours first .. first + stamps.size() - 1 (from 0): their stamps and values,
    // hour by hour, slot by slot, receptor by receptor. False, logged, when a write fails.
    bool writeHours(std::size_t first, const std::vector<int>& stamps, const float* values,
                    RunLog& log);
    // Closes the file; the library writes what it still holds, so a full disk may show here.
    bool close(RunLog& log);

private:
    NcFile file;
    std::size_t slotCount = 0;
    std::size_t receptorCount = 0;
    int valId = -1;
    int timeId = -1;
    int timevarId = -1;
};
