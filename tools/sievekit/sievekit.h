// Sievekit, the result analyser: analyses one netCDF result file as sruns/anltmp.cnt in the
// working folder directs and writes analysis.log and the analysis output file.
#pragma once

#include <filesystem>

namespace sievekit {

// Exit codes beside 0 (success and foreseen stops, reason in analysis.log) and 1 (old log
// not removable, result-file variable not inquirable).
inline constexpr int kReadErrorExit = 2;
inline constexpr int kOutputErrorExit = 3;

int run(const std::filesystem::path& workDir);

}  // namespace sievekit
