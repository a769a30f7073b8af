#include "postfile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Bytes of an unformatted record before its values: date, averaging period, group id.
constexpr std::size_t kRecordHead = 4 + 4 + 8;
constexpr std::size_t kLengthField = 4;
constexpr int kLastDate = 99999999;

std::int32_t int32At(const char* bytes)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

double doubleAt(const char* bytes)
{
    double value = 0.0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::optional<double> number(std::string_view token)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> tokens(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r\n", at);
        if (at == std::string_view::npos) {
            return words;
        }
        const std::size_t end = std::min(line.find_first_of(" \t\r\n", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
}

// A data line of a plot file or a PLOT POSTFILE: numbers up to the averaging period (x, y,
// a value per output type, elevation, hill height, flagpole height), then the period, the
// group and the date or hour count.
struct PlotLine {
    double x = 0.0;
    double y = 0.0;
    double firstValue = 0.0;
    double elevation = 0.0;
    std::string_view date;
};

std::optional<PlotLine> parsePlotLine(std::string_view line)
{
    const std::vector<std::string_view> words = tokens(line);
    std::vector<double> numbers;
    std::size_t at = 0;
    for (; at < words.size(); ++at) {
        const std::optional<double> value = number(words[at]);
        if (!value) {
            break;
        }
        numbers.push_back(*value);
    }
    // x, y, at least one value, elevation, hill and flagpole heights; period, group, date.
    if (numbers.size() < 6 || at + 2 >= words.size()) {
        return std::nullopt;
    }
    return PlotLine{numbers[0], numbers[1], numbers[2], numbers[numbers.size() - 3], words[at + 2]};
}

// The date of a PLOT line: eight digits YYMMDDHH.
std::optional<int> dateOf(std::string_view field)
{
    int date = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), date);
    if (error != std::errc() || end != field.data() + field.size() || date < 0 || date > kLastDate) {
        return std::nullopt;
    }
    return date;
}

bool isHeader(std::string_view line)
{
    return !line.empty() && line.front() == '*';
}

// One line without its line end; false at the end of the file. A NUL byte is part of the
// line like any other.
bool readLine(std::FILE* file, std::string& line)
{
    line.clear();
    int c = 0;
    while ((c = std::getc(file)) != EOF) {
        if (c == '\n') {
            return true;
        }
        line.push_back(char(c));
    }
    return !line.empty();
}

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The length of an unformatted record when the file starts with one: its length fields
// agree, fit the file and frame the record's head and whole values.
std::optional<std::size_t> unformattedRecordBytes(std::FILE* file, std::uintmax_t fileBytes)
{
    char head[kLengthField];
    if (std::fread(head, 1, sizeof head, file) != sizeof head) {
        return std::nullopt;
    }
    const std::int32_t length = int32At(head);
    if (length < std::int32_t(kRecordHead + 8) || std::uintmax_t(length) + 2 * kLengthField > fileBytes
        || (std::size_t(length) - kRecordHead) % 8 != 0) {
        return std::nullopt;
    }
    char tail[kLengthField];
    if (std::fseek(file, long(kLengthField) + length, SEEK_SET) != 0
        || std::fread(tail, 1, sizeof tail, file) != sizeof tail || int32At(tail) != length) {
        return std::nullopt;
    }
    return std::size_t(length);
}

// The exponent bits of a float that is infinite or not a number.
constexpr std::uint32_t kNotFinite = 0x7f800000;

// AERMOD's values scaled, as floats in the output's byte order: loops the compiler
// vectorises. False when a value scaled is no finite float (beyond the float range, or not a
// number), which the result file cannot hold.
bool convertValues(const char* in, std::uint32_t* out, std::size_t count,
                   const PostfileReader::Output& output)
{
    const double scale = output.scale;
    std::uint32_t notFinite = 0;
    if (output.isBigEndian && std::endian::native == std::endian::little) {
#pragma omp simd reduction(| : notFinite)
        for (std::size_t r = 0; r < count; ++r) {
            const auto word = std::bit_cast<std::uint32_t>(float(doubleAt(in + 8 * r) * scale));
            notFinite |= std::uint32_t((word & kNotFinite) == kNotFinite);
            out[r] = __builtin_bswap32(word);
        }
        return notFinite == 0;
    }
#pragma omp simd reduction(| : notFinite)
    for (std::size_t r = 0; r < count; ++r) {
        const auto word = std::bit_cast<std::uint32_t>(float(doubleAt(in + 8 * r) * scale));
        notFinite |= std::uint32_t((word & kNotFinite) == kNotFinite);
        out[r] = word;
    }
    return notFinite == 0;
}

// The first of count values that scaled is no finite float; count when there is none.
std::size_t firstNotFinite(const char* in, std::size_t count, double scale)
{
    std::size_t r = 0;
    while (r < count && std::isfinite(float(doubleAt(in + 8 * r) * scale))) {
        ++r;
    }
    return r;
}

// The shortest text that reads back as the number, locale-free: a coordinate in fixed
// notation, as AERMOD prints it, a value as it comes.
std::string numberText(double value, std::chars_format format = std::chars_format::general)
{
    char text[400]; // the longest double in fixed notation
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, format);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string placeText(double x, double y)
{
    const auto fixed = std::chars_format::fixed;
    std::string text = "(";
    text.append(numberText(x, fixed)).append(", ").append(numberText(y, fixed)).append(")");
    return text;
}

std::string hourText(std::size_t hour)
{
    return "hour " + std::to_string(hour);
}

std::string lineText(std::size_t line)
{
    return "line " + std::to_string(line);
}

const char* const kCannotHold = ", which the result file cannot hold";

} // namespace

ReceptorList readPlotReceptors(const std::filesystem::path& path)
{
    ReceptorList list;
    std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        list.problem = "cannot be opened";
        return list;
    }
    std::string line;
    for (std::size_t number = 1; readLine(file.get(), line); ++number) {
        if (isHeader(line) || line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        const std::optional<PlotLine> plot = parsePlotLine(line);
        if (!plot) {
            list.problem = "line " + std::to_string(number) + " is no receptor line";
            list.receptors.clear();
            return list;
        }
        list.receptors.push_back({plot->x, plot->y, plot->elevation});
    }
    if (list.receptors.empty()) {
        list.problem = "holds no receptor";
    }
    return list;
}

PostfileReader::PostfileReader(const std::filesystem::path& path,
                               std::vector<PlotReceptor> receptors)
    : receptorCount(receptors.size())
{
    std::error_code error;
    fileBytes = std::filesystem::file_size(path, error);
    file = error ? nullptr : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        fail("cannot be opened");
        return;
    }
    const std::optional<std::size_t> record = unformattedRecordBytes(file, fileBytes);
    layout = record ? PostfileForm::Unformatted : PostfileForm::Plot;
    recordBytes = record.value_or(0);
    std::rewind(file);
    if (record) {
        firstHourValues = (recordBytes - kRecordHead) / 8;
        // Values of other receptors would be read as these receptors'.
        if (receptorCount == 0 || firstHourValues % receptorCount != 0) {
            fail("holds " + std::to_string(firstHourValues) + " values an hour for "
                 + std::to_string(receptorCount) + " receptors");
        }
    } else {
        plotReceptors = std::move(receptors);
        checkFirstPlotHour();
    }
}

bool PostfileReader::readPlotLine(std::string& line)
{
    const bool isRead = readLine(file, line);
    linesRead += isRead ? 1 : 0;
    return isRead;
}

// AERMOD prints a receptor's coordinates alike in the plot file and the PLOT POSTFILE, so
// the same receptor reads as the same numbers.
bool PostfileReader::isAtReceptor(double x, double y, std::size_t receptor)
{
    const PlotReceptor& expected = plotReceptors[receptor];
    if (x == expected.x && y == expected.y) {
        return true;
    }
    fail(lineText(linesRead) + " gives the receptor at " + placeText(x, y)
         + " where the plot file has receptor " + std::to_string(receptor + 1) + " at "
         + placeText(expected.x, expected.y));
    return false;
}

// Counts the lines of the first hour, whose receptors are the plot file's in its order, so a
// file of other receptors is refused before anything is written.
void PostfileReader::checkFirstPlotHour()
{
    std::string line;
    std::string firstDate;
    while (readPlotLine(line)) {
        if (isHeader(line) || line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        const std::optional<PlotLine> plot = parsePlotLine(line);
        if (!plot || (firstHourValues > 0 && plot->date != firstDate)) {
            break;
        }
        if (firstHourValues < receptorCount && !isAtReceptor(plot->x, plot->y, firstHourValues)) {
            break;
        }
        firstDate = plot->date;
        ++firstHourValues;
    }
    std::rewind(file);
    linesRead = 0;
}

PostfileReader::~PostfileReader()
{
    if (file != nullptr) {
        std::fclose(file);
    }
}

std::size_t PostfileReader::hourCount() const
{
    return layout == PostfileForm::Unformatted ? fileBytes / (recordBytes + 2 * kLengthField) : 0;
}

void PostfileReader::fail(const std::string& why)
{
    if (failure.empty()) {
        failure = why;
    }
}

std::size_t PostfileReader::read(std::size_t hours, std::vector<int>& dates, const Output& output)
{
    if (!failure.empty() || file == nullptr) {
        return 0;
    }
    const std::size_t count = layout == PostfileForm::Unformatted
        ? readUnformatted(hours, dates, output)
        : readPlot(hours, dates, output);
    hoursRead += count;
    return count;
}

std::size_t PostfileReader::readUnformatted(std::size_t hours, std::vector<int>& dates,
                                            const Output& output)
{
    const std::size_t frame = recordBytes + 2 * kLengthField;
    const std::uint64_t begin = std::uint64_t(hoursRead) * frame;
    const std::uint64_t bytes =
        std::min<std::uint64_t>(hours * frame, fileBytes > begin ? fileBytes - begin : 0);
    if (bytes == 0) {
        return 0;
    }
    // The records are mapped where the page cache holds them, a block at a time: read()
    // would copy every byte once more before the conversion reads it.
    static const std::uint64_t page = std::uint64_t(sysconf(_SC_PAGESIZE));
    const std::uint64_t mapStart = begin / page * page;
    const std::size_t mapBytes = std::size_t(bytes + begin - mapStart);
    void* map = mmap(nullptr, mapBytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fileno(file),
                     off_t(mapStart));
    if (map == MAP_FAILED) {
        fail("cannot be read after " + hourText(hoursRead));
        return 0;
    }
    const char* bytesRead = static_cast<const char*>(map) + (begin - mapStart);
    const std::size_t whole = std::size_t(bytes / frame);
    std::size_t h = 0;
    for (; h < whole; ++h) {
        const char* record = bytesRead + h * frame;
        if (int32At(record) != std::int32_t(recordBytes)
            || int32At(record + kLengthField + recordBytes) != std::int32_t(recordBytes)) {
            fail("has a damaged record at " + hourText(hoursRead + h + 1));
            break;
        }
        const char* values = record + kLengthField + kRecordHead;
        if (!convertValues(values, output.first + h * output.stride, receptorCount, output)) {
            const std::size_t r = firstNotFinite(values, receptorCount, output.scale);
            fail(hourText(hoursRead + h + 1) + " holds the value "
                 + numberText(doubleAt(values + 8 * r)) + " at receptor " + std::to_string(r + 1)
                 + kCannotHold);
            break;
        }
        dates.push_back(int32At(record + kLengthField));
    }
    munmap(map, mapBytes);
    if (h == whole && bytes % frame != 0) {
        fail("ends inside the record of " + hourText(hoursRead + whole + 1));
    }
    return h;
}

std::size_t PostfileReader::readPlot(std::size_t hours, std::vector<int>& dates,
                                     const Output& output)
{
    std::string line;
    for (std::size_t h = 0; h < hours; ++h) {
        std::string date;
        for (std::size_t r = 0; r < receptorCount;) {
            if (!readPlotLine(line)) {
                if (r > 0) {
                    fail("ends inside " + hourText(hoursRead + h + 1));
                }
                return h;
            }
            if (isHeader(line)) {
                continue;
            }
            const std::optional<PlotLine> plot = parsePlotLine(line);
            const std::optional<int> stamp = plot ? dateOf(plot->date) : std::nullopt;
            if (!stamp || (r > 0 && plot->date != date)) {
                fail("has a damaged line in " + hourText(hoursRead + h + 1));
                return h;
            }
            if (!isAtReceptor(plot->x, plot->y, r)) {
                return h;
            }
            date = plot->date;
            if (!convertValues(reinterpret_cast<const char*>(&plot->firstValue),
                               output.first + h * output.stride + r, 1, output)) {
                fail(lineText(linesRead) + " holds the value " + numberText(plot->firstValue)
                     + kCannotHold);
                return h;
            }
            if (++r == receptorCount) {
                dates.push_back(*stamp);
            }
        }
    }
    return hours;
}

int widenPostfileDate(int date, int referenceYear)
{
    if (date < 0 || date > kLastDate) {
        return 0;
    }
    const int shortYear = date / 1000000;
    int year = referenceYear - referenceYear % 100 + shortYear;
    if (year < referenceYear - 50) {
        year += 100;
    } else if (year > referenceYear + 49) {
        year -= 100;
    }
    return year * 1000000 + date % 1000000;
}
