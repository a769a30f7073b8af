#pragma once
// The hours AERMOD leaves out of its averages, as its message file (the ERRORFIL of the run)
// lists them: calm hours (informational message I440) and hours of missing meteorology
// (I460). AERMOD writes zeros for them into its POSTFILEs, so only its messages tell them
// from hours of no concentration. A message line is "PW TCCC    LINE       MODNAM: text
// date": pathway, message type and code in columns 4-7, the hour YYYYMMDDHH last.

#include <filesystem>
#include <string>
#include <vector>

struct SkippedHours {
    std::vector<int> stamps; // ascending, each once
    std::string problem;     // why the file cannot be used; empty when it can
};

SkippedHours readSkippedHours(const std::filesystem::path& messageFile);
