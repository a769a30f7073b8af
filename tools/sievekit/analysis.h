// The analysis proper: the requested period of one result file weighted by the emission
// list, reduced over the averaging time at the selected receptors, and written out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

class RunLog;

namespace sievekit {

struct AnalysisSpec;
struct EmissionList;

// What the set-up leaves of the result file.
struct ResultData {
    int nrec = 0;
    std::vector<float> RECX;
    std::vector<float> RECY;
    std::vector<std::string> SRCNAME;  // the sources in use, 12 characters each
    std::vector<std::int32_t> RAWSTAMP;
    std::vector<std::int32_t> HRSTAMP;  // as long as the hours analysed
};

// Reads "val" of one hour (0-based position) for the sources in use and every receptor,
// source-major, into `values`; false when the read failed.
using HourReader = std::function<bool(std::int64_t position, std::span<float> values)>;

enum class AnalysisEnd {
    Done,           // output file written
    Refused,        // reason in the log, no output file
    OutputFailed,   // the output file could not be created or written
};

AnalysisEnd analyse(const AnalysisSpec& spec, const ResultData& data,
                    const EmissionList& emissions, const std::filesystem::path& outputPath,
                    const HourReader& readHour, RunLog& log);

}  // namespace sievekit
