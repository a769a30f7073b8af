#pragma once
// Meteorology for model runs in tests: the demo's day of AERMET output (gui/mainwindow/demo)
// repeated over several days from 1 January 2024, the wind turned and strengthened from day
// to day so the days differ. The public AERMOD reads it as it reads AERMET's own files.

#include <filesystem>
#include <string>
#include <vector>

// Hours (stamps YYYYMMDDHH) AERMOD is to take as calm (wind speed 0) or as missing (wind
// speed and direction 999, AERMET's missing values).
struct MetGaps
{
    std::vector<int> calm;
    std::vector<int> missing;
};

// Writes <stem>.sfc and <stem>.pfl into the folder; false when the demo files cannot be read
// (BREVOLAN_SOURCE_DIR names the source tree).
bool writeFixtureMet(const std::filesystem::path& folder, int days, const std::string& stem = "fixture",
                     const MetGaps& gaps = {});
