#include "controlfile.h"

#include "fixedformat.h"

#include <array>
#include <fstream>

namespace tallyrun {

bool isDetailedMode(const std::string& text)
{
    const std::string mode = trimRight(text);
    return mode == "Detailed" || mode == "Detailed_plus_Aermod";
}

std::optional<ControlFile> readControlFile(const std::filesystem::path& path,
                                           std::string* problem)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (problem != nullptr) {
            *problem = "File procnc.cnt does not exist";
        }
        return std::nullopt;
    }
    return readControlFile(in, problem);
}

std::optional<ControlFile> readControlFile(std::istream& in, std::string* problem)
{
    const auto refuse = [problem](const std::string& text) {
        if (problem != nullptr) {
            *problem = text;
        }
        return std::nullopt;
    };
    std::array<std::string, 4> records;
    for (std::size_t r = 0; r < records.size(); ++r) {
        std::string& record = records[r];
        if (!std::getline(in, record)) {
            return refuse("Record " + std::to_string(r + 1) + " of procnc.cnt is missing");
        }
        if (!record.empty() && record.back() == '\r') {
            record.pop_back();
        }
    }
    const auto runCount = FixedRecord(records[1]).integer(1, 3);
    if (!runCount) {
        return refuse("Number of runs in procnc.cnt is no number");
    }
    return ControlFile{trimRight(records[0]), *runCount, trimRight(records[2]),
                       isDetailedMode(records[3].substr(0, 80))};
}

} // namespace tallyrun
