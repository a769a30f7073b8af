// Sievekit, the result analyser: analyses one netCDF result file as sruns/anltmp.cnt in the
// working folder directs and writes analysis.log and the analysis output file.
#pragma once

#include <filesystem>

namespace sievekit {

// Exit codes beside 0 (the output file written) and 1 (old log not removable, result-file
// variable not inquirable). Every end without an output file is non-zero, so no caller takes
// a stop for an analysis.
inline constexpr int kReadErrorExit = 2;
inline constexpr int kOutputErrorExit = 3;
// A foreseen stop: no output file; analysis.log says why.
inline constexpr int kStoppedExit = 4;

int run(const std::filesystem::path& workDir);

}  // namespace sievekit
