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

std::optional<ControlFile> readControlFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::array<std::string, 4> records;
    for (std::string& record : records) {
        if (!std::getline(in, record)) {
            return std::nullopt;
        }
        if (!record.empty() && record.back() == '\r') {
            record.pop_back();
        }
    }
    const auto runCount = FixedRecord(records[1]).integer(1, 3);
    if (!runCount) {
        return std::nullopt;
    }
    return ControlFile{trimRight(records[0]), *runCount, trimRight(records[2]),
                       isDetailedMode(records[3].substr(0, 80))};
}

} // namespace tallyrun
