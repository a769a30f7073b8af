/*
 * Converts between a list of hour stamps and text records of fixed columns. Reading goes record by
 * record until the wanted count is reached and gives either all stamps or a message; writing
 * builds all records in memory before the file is replaced.
 */
#include "timelist.h"

#include "fixedformat.h"
#include "replacefile.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace {

constexpr int kStampsPerRecord = 10;
constexpr int kStampWidth = 12;

TimeListRead tooFewStamps(const std::filesystem::path& path)
{
    return {std::nullopt, "fewer stamps than hours in " + path.string()};
}

} // namespace

std::string timeListName(std::string_view baseName)
{
    // "abcd.lst" gives "abcd_times.lst"; a name shorter than four characters gives just
    // "_times.lst".
    return std::string(baseName.substr(0, baseName.size() >= 4 ? baseName.size() - 4 : 0))
        + "_times.lst";
}

TimeListRead readTimeList(const std::filesystem::path& path, std::size_t count)
{
    // A file that does not open fails at the first getline and is reported as too short. A count
    // of 0 reads nothing and returns an empty list.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::int32_t> stamps;
    stamps.reserve(count);
    std::string line;
    while (stamps.size() < count) {
        if (!std::getline(in, line)) {
            return tooFewStamps(path);
        }
        const FixedRecord record(line);
        for (int field = 0; field < kStampsPerRecord && stamps.size() < count; ++field) {
            // Columns count from 1: field 0 starts at 1, field 1 at 13, field 9 at 109.
            const int column = 1 + field * kStampWidth;
            // Blanks would read as 0: a short record holds no more stamps.
            if (trimRight(record.text(column, kStampWidth)).empty()) {
                return tooFewStamps(path);
            }
            const std::optional<long long> stamp = record.integer(column, kStampWidth);
            // Checked while still 64 bits wide, since the cast below would change 2147483648
            // without notice.
            if (!stamp || *stamp < INT32_MIN || *stamp > INT32_MAX) {
                return {std::nullopt, "malformed stamp in " + path.string() + ": " + line};
            }
            stamps.push_back(static_cast<std::int32_t>(*stamp));
        }
    }
    return {std::move(stamps), {}};
}

bool writeTimeList(const std::filesystem::path& path, const std::vector<std::int32_t>& stamps,
                   LineEnd lineEnd)
{
    std::vector<std::string> records;
    for (std::size_t first = 0; first < stamps.size(); first += kStampsPerRecord) {
        FixedLine record;
        // 23 stamps make records of 10, 10 and 3.
        const std::size_t last = std::min(stamps.size(), first + kStampsPerRecord);
        for (std::size_t h = first; h < last; ++h) {
            record.integerField(stamps[h], kStampWidth);
        }
        records.push_back(record.str());
    }
    return replaceFile(path, records, lineEnd);
}
