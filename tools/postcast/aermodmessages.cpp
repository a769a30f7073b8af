/*
 * Scans a message file line by line and takes the last word of each calm or missing hour message
 * as its hour. One such message without a valid date rejects the whole file, since leaving the
 * hour out would let its zeros count as concentrations. A readable file with no such message gives
 * an empty list and no problem.
 */
#include "aermodmessages.h"

#include "dateroutines.h"
#include "fixedformat.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr std::size_t kStampDigits = 10;

bool isSkippedHourMessage(const std::string& line)
{
    // The length test comes first, so index 3 and the three characters after it exist.
    return line.size() > 7 && line[3] == 'I' && (line.compare(4, 3, "440") == 0 || line.compare(4, 3, "460") == 0);
}

} // namespace

SkippedHours readSkippedHours(const std::filesystem::path& messageFile)
{
    SkippedHours skipped;
    std::ifstream in(messageFile, std::ios::binary);
    if (!in) {
        skipped.problem = "cannot be opened";
        return skipped;
    }
    for (std::string line; std::getline(in, line);) {
        if (!isSkippedHourMessage(line)) {
            continue;
        }
        const std::string text = trimmed(line);
        const std::size_t at = text.find_last_of(' ');
        const std::string date = at == std::string::npos ? text : text.substr(at + 1);
        const std::optional<long long> stamp = readInteger(date);
        if (date.size() != kStampDigits || !stamp || !isValidStamp(int(*stamp))) {
            skipped.problem = "holds a calm or missing hour without its date: " + text;
            skipped.stamps.clear();
            return skipped;
        }
        skipped.stamps.push_back(int(*stamp));
    }
    // Not std::ranges::unique: clang 14 cannot build it against GCC 12's library (the fuzz build).
    std::sort(skipped.stamps.begin(), skipped.stamps.end());
    // unique drops only neighbouring repeats, so it needs the sorted order.
    skipped.stamps.erase(std::unique(skipped.stamps.begin(), skipped.stamps.end()), skipped.stamps.end());
    return skipped;
}
