#include "analysisspec.h"

#include "fixedformat.h"
#include "runlog.h"
#include "runstop.h"

#include <fstream>
#include <limits>

namespace sievekit {

namespace {

constexpr std::size_t kLineColumns = 120;
constexpr std::size_t kReceptorTextColumns = 80;

bool startsWith(std::string_view line, std::string_view keyword)
{
    return line.substr(0, keyword.size()) == keyword;
}

// Columns `column` onwards (counted from 1), trailing blanks removed.
std::string valueFrom(std::string_view line, std::size_t column)
{
    return trimRight(column <= line.size() ? line.substr(column - 1) : std::string_view());
}

bool isSeparator(char c)
{
    return c == ' ' || c == ',' || c == '\t';
}

// The items of a list-directed record: runs of characters between blanks and commas.
std::vector<std::string_view> freeFormatItems(std::string_view text)
{
    std::vector<std::string_view> items;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isSeparator(text[at])) {
            ++at;
        }
        const std::size_t begin = at;
        while (at < text.size() && !isSeparator(text[at])) {
            ++at;
        }
        if (at > begin) {
            items.push_back(text.substr(begin, at - begin));
        }
    }
    return items;
}

int toStamp(long long value)
{
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        throw ReadError("integer out of range: " + std::to_string(value));
    }
    return static_cast<int>(value);
}

int readItem(std::string_view item)
{
    const std::optional<long long> value = readInteger(item);
    if (!value || item.empty()) {
        throw ReadError("not an integer: " + std::string(item));
    }
    return toStamp(*value);
}

// The list's first 80 columns. A number that runs past them is left out whole: read cut
// short, it would name another receptor.
std::string receptorColumns(std::string_view text)
{
    std::string columns(text.substr(0, kReceptorTextColumns));
    const bool isNumberCut = text.size() > kReceptorTextColumns && !columns.empty()
        && !isSeparator(columns.back()) && !isSeparator(text[kReceptorTextColumns]);
    if (isNumberCut) {
        const std::size_t separator = columns.find_last_of(" ,\t");
        columns.erase(separator == std::string::npos ? 0 : separator + 1);
    }
    return columns;
}

// Runs of blanks become one blank, leading blanks go, and the text keeps 80 columns.
std::string collapsedBlanks(std::string_view text)
{
    std::string collapsed;
    for (const char c : receptorColumns(text)) {
        if (c != ' ' || (!collapsed.empty() && collapsed.back() != ' ')) {
            collapsed += c;
        }
    }
    collapsed.resize(kReceptorTextColumns, ' ');
    return collapsed;
}

void readPoint(std::string_view line, AnalysisSpec& spec)
{
    const FixedRecord record(line);
    const std::optional<double> x = record.real(13, 10, 2);
    const std::optional<double> y = record.real(24, 10, 2);
    if (!x || !y) {
        throw ReadError("RECEPTORINT coordinates are not numbers");
    }
    spec.pointX = *x;
    spec.pointY = *y;
    const std::string_view method = line.substr(34, 11);
    spec.interpolate = method == "Interpolate" || method == "INTERPOLATE";
    spec.nearest = !spec.interpolate
        && (method.substr(0, 7) == "Nearest" || method.substr(0, 7) == "NEAREST");
}

// Applies one line; returns the line as the END test sees it (RECEPTORS and CALCMETHOD
// replace it by their value columns).
std::string applyLine(std::string line, AnalysisSpec& spec, bool& hasPeriod, RunLog& log)
{
    if (startsWith(line, "BASEFILE")) {
        spec.baseFile = valueFrom(line, 10);
    }
    if (startsWith(line, "OUTPUT")) {
        spec.outputFile = valueFrom(line, 8);
    }
    if (startsWith(line, "PERIOD")) {
        const std::vector<long long> numbers = readFreeFormatIntegers(valueFrom(line, 8), 3);
        spec.startStamp = toStamp(numbers[0]);
        spec.endStamp = toStamp(numbers[1]);
        spec.averagingHours = toStamp(numbers[2]);
        hasPeriod = true;
    }
    if (startsWith(line, "RECEPTORS")) {
        line = padRight(line.substr(10), kLineColumns);
        if (!startsWith(line, "ALL")) {
            parseReceptorList(line, spec, log);
        }
    }
    if (startsWith(line, "RECEPTORINT")) {
        readPoint(line, spec);
    }
    if (startsWith(line, "CALCMETHOD")) {
        const std::string_view word = std::string_view(line).substr(11, 10);
        spec.frequency = word == "FREQUENCY " || word == "Frequency ";
        spec.threshold = 0.0;
        if (spec.frequency) {
            line = padRight(line.substr(21), kLineColumns);
            spec.threshold = readFreeFormatReal(line);
        }
    }
    return line;
}

}  // namespace

std::vector<long long> readFreeFormatIntegers(std::string_view text, std::size_t count)
{
    const std::vector<std::string_view> items = freeFormatItems(text);
    if (items.size() < count) {
        throw ReadError("fewer than " + std::to_string(count) + " numbers in: "
                        + std::string(text));
    }
    std::vector<long long> numbers;
    for (std::size_t i = 0; i < count; ++i) {
        numbers.push_back(readItem(items[i]));
    }
    return numbers;
}

double readFreeFormatReal(std::string_view text)
{
    const std::vector<std::string_view> items = freeFormatItems(text);
    const std::optional<double> value = items.empty() ? std::nullopt : readReal(items.front());
    if (!value) {
        throw ReadError("not a number: " + trimRight(text));
    }
    return *value;
}

void parseReceptorList(std::string_view text, AnalysisSpec& spec, RunLog& log)
{
    std::string rest = collapsedBlanks(text);
    for (int& slot : spec.receptorSlots) {
        if (rest.find_first_not_of(' ') == std::string::npos) {
            break;
        }
        const std::string_view number = std::string_view(rest).substr(0, rest.find_first_of(" ,"));
        // An empty item (a leading comma) is a null value: the slot keeps its number.
        if (!number.empty()) {
            slot = readItem(number);
        }
        const std::size_t blank = rest.find(' ');
        if (blank != std::string::npos) {
            rest = padRight(std::string_view(rest).substr(blank + 1), kReceptorTextColumns);
        }
    }
    spec.receptorCount = static_cast<int>(spec.receptorSlots.size());
    for (std::size_t j = 0; j < spec.receptorSlots.size(); ++j) {
        if (spec.receptorSlots[j] == 0) {
            spec.receptorCount = static_cast<int>(j);
            log.record(LogRecord().integer(static_cast<long long>(j) + 1).integer(j));
            break;
        }
    }
}

AnalysisSpec readAnalysisSpec(const std::filesystem::path& path, RunLog& log)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ReadError("cannot open " + path.string());
    }
    return readAnalysisSpec(in, log);
}

AnalysisSpec readAnalysisSpec(std::istream& in, RunLog& log)
{
    AnalysisSpec spec;
    bool hasPeriod = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Paths run to the end of their line; everything else sits in the first 120 columns.
        if (line.size() < kLineColumns) {
            line.resize(kLineColumns, ' ');
        }
        if (!startsWith(applyLine(std::move(line), spec, hasPeriod, log), "END")) {
            continue;
        }
        if (!hasPeriod) {
            throw ReadError("no PERIOD line in the analysis specification");
        }
        return spec;
    }
    throw ReadError("no END line in the analysis specification");
}

}  // namespace sievekit
