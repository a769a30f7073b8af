// The analysis specification sruns/anltmp.cnt: keyword lines up to an END line.
#pragma once

#include <array>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

class RunLog;

namespace sievekit {

struct AnalysisSpec {
    std::string baseFile;
    std::string outputFile;
    int startStamp = 0;
    int endStamp = 0;
    int averagingHours = 1;
    std::array<int, 20> receptorSlots{};
    int receptorCount = 0;  // 0: all receptors
    double pointX = 0.0;
    double pointY = 0.0;
    bool interpolate = false;
    bool nearest = false;
    bool frequency = false;
    double threshold = 0.0;
};

// Throws ReadError, also when there is no PERIOD line. The receptor-list parser's count lines
// go to `log`.
AnalysisSpec readAnalysisSpec(const std::filesystem::path& path, RunLog& log);
AnalysisSpec readAnalysisSpec(std::istream& in, RunLog& log);

// The receptor numbers of a RECEPTORS line (its text from column 11) into the slots of
// `spec`: the first 20 numbers of its first 80 columns; slots after the last number keep
// what they held. Throws ReadError.
void parseReceptorList(std::string_view text, AnalysisSpec& spec, RunLog& log);

// Free-format numbers as a list-directed read takes them: separated by blanks or a comma.
// Throws ReadError on a non-number or when fewer than `count` numbers are found.
std::vector<long long> readFreeFormatIntegers(std::string_view text, std::size_t count);
double readFreeFormatReal(std::string_view text);

}  // namespace sievekit
