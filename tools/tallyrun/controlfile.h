#pragma once
// procnc.cnt: the base result file, the number of runs, the run list and the report mode,
// one record each.

#include <filesystem>
#include <istream>
#include <optional>
#include <string>

namespace tallyrun {

struct ControlFile
{
    std::string INPFIL;      // base result file, as written (trailing blanks removed)
    long long NRUNS = 0;
    std::string runListPath; // as written
    bool isDetailed = false;
};

// Nothing when the file is missing, a record is missing or the run count is no number; then
// problem, when given, says which for the log.
std::optional<ControlFile> readControlFile(const std::filesystem::path& path,
                                           std::string* problem = nullptr);
std::optional<ControlFile> readControlFile(std::istream& in, std::string* problem = nullptr);

// The detailed report mode: the text, without trailing blanks, is exactly one of the two
// mode names (case and leading blanks count).
bool isDetailedMode(const std::string& text);

} // namespace tallyrun
