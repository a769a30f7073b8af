#pragma once
// Fuselot: appends the netCDF result pieces of a split AERMOD run to the run's base result
// file, after checking that they agree with it. Reads fuselot.cnt in the working folder and
// writes fuselot.log and fuselot.out there.

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace fuselot {

// Exit codes; the log says why. Only kFinished is a merge: the caller keeps the pieces on
// any other code.
// Every piece appended and the merged output file closed.
constexpr int kFinished = 0;
// The block buffers of the append could not be allocated; nothing was written.
constexpr int kAllocationFailure = 1;
// Refused before anything was written: a missing, damaged or disagreeing file, a control
// file naming fewer than two files, too little free space, or a listing (fuselot.out) that
// could not be written.
constexpr int kRefused = 2;
// A read or write of the append, or the close of the merged output file, failed: that file
// holds only part of the pieces.
constexpr int kMergeFailed = 3;

int run(const std::filesystem::path& workDir);

// The paths of fuselot.cnt, the merged output file's first: each line to its end, trimmed,
// so that paths longer than 80 characters work; lines after the 15th are ignored.
std::vector<std::string> readControlFile(std::istream& in);

} // namespace fuselot
