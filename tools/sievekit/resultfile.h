// The base result file as the analysis reads it: dimensions, variable ids, receptor
// coordinates, source ids and hour stamps, with the time list kept beside the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class NcFile;
class RunLog;

namespace sievekit {

struct ResultLayout {
    std::size_t TIMELEN = 0;
    std::size_t nrec = 0;
    std::size_t nsrc = 0;
    std::optional<int> x;
    std::optional<int> y;
    std::optional<int> val;
    std::optional<int> timevar;
    std::vector<std::optional<int>> SRCVARID;  // by source position
};

// The counts of "time", "rec" and "src". A failed dimension inquiry ends the run (a RunStop).
ResultLayout readDimensions(const NcFile& file, RunLog& errorLog);

// The variable ids, looked up by name. A failed inquiry ends the run (RunStop 1), and so
// does a missing "val" or "timevar" or a variable of another type or shape, with a log line.
void readVariables(const NcFile& file, ResultLayout& layout, RunLog& log, RunLog& errorLog);

// The first TIMELEN stamps from the time list, or from "timevar" into a new time list.
// A time list with fewer stamps is a ReadError; "timevar" stamps that are no dates are a
// Refusal and written nowhere.
std::vector<std::int32_t> readHourStamps(const NcFile& file, const ResultLayout& layout,
                                         const std::filesystem::path& timeList,
                                         RunLog& errorLog);

// Reads one variable of nrec single-precision values; zeros when the read fails.
std::vector<float> readCoordinate(const NcFile& file, const ResultLayout& layout,
                                  std::optional<int> varid, RunLog& errorLog);

// The ids of the sources in use: up to and including the first without an id, or all
// sources when every one has an id. Each named source is logged.
std::vector<std::string> readSourceNames(const NcFile& file, const ResultLayout& layout,
                                         RunLog& log, RunLog& errorLog);

}  // namespace sievekit
