#pragma once
// One file of a merge and its inspection: file 1 is the merged output file, the others are
// the pieces of a split run that are appended to it.

#include "ncfile.h"
#include "ncheader.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class RunLog;

struct MergeFile {
    std::string name;  // the path as fuselot.cnt gives it; logged in an 80-column field
    std::filesystem::path path;  // the file it names
    NcFile NCID;
    NcHeaderCheck layout;  // a classic file's header, for copying records byte for byte
    int NDIMS = 0, NVARS = 0, NATTS = 0;
    std::size_t TIMELEN = 0, NUMRECS = 0, NUMSRC = 0;
    std::optional<int> XID, YID, ZID, VALID, TIMEDID, TIMEDIMX;
    // By source number less 1, as many as the merged output file has sources.
    std::vector<std::optional<int>> SRCDIMX;
    std::vector<std::string> SRCNAME;  // 12 characters each
    // As many as the file has receptors, at most as many as the merged output file.
    std::vector<float> X, Y, Z;
    int TS = 0, TE = 0;
    std::vector<int> stamps;  // every hour's stamp, as stored
    // The hours of the first and last records by the file's clock (clockstamps.h); 0 while
    // the file has no stamp at all (every hour of it calm or missing).
    int firstClock = 0, lastClock = 0;
};

// The name as the log writes it: at least 80 columns, blank-padded.
std::string logName(const std::string& name);

enum class FileRole { Output, Piece };

// Reads the file's counts and logs them. False, with the refusal logged, when the file has no
// hours, sources or receptors.
bool inspectCounts(MergeFile& file, RunLog& log);

// Reads the variable ids, receptor coordinates, first and last hour stamps, source ids and
// every stamp, with the file's clock. Tables are sized by the merged output file's counts. False, with the refusal
// logged, for a file without "val" or "timevar" or with one of another shape, and for stamps
// that are no dates or do not rise.
bool inspectContents(MergeFile& file, FileRole role, const MergeFile& output, RunLog& log);
