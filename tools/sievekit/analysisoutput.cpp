#include "analysisoutput.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace sievekit {

namespace {

constexpr std::size_t kFlushBytes = std::size_t{4} << 20;
// Hours of receptor rows waiting for each formatting thread, and formatted hours waiting for
// the writer.
constexpr std::size_t kQueuedBlocks = 2;

// Formatting threads: the analysis, the reading and the writing keep a core each.
std::size_t formatterCount()
{
    const std::size_t cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores > 4 ? cores - 4 : 1, 1, 3);
}

void appendField(std::string& line, std::string_view digits, int width)
{
    if (digits.size() > static_cast<std::size_t>(width)) {
        line.append(width, '*');
        return;
    }
    line.append(width - digits.size(), ' ');
    line.append(digits);
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr std::uint64_t kPowersOfTen[] = {1,         10,         100,         1000,
                                         10000,     100000,     1000000,     10000000,
                                         100000000, 1000000000};

// The value rounded to `decimals` digits as printf rounds it (the exact binary value, ties to
// even), written right-aligned to the end of `buffer`; the length written, or nothing when
// the value is outside the range this handles (not finite, 1e10 or more, over 9 decimals).
// It is several times faster than the general conversion, and an all-receptor analysis
// writes one such number per line.
template <std::size_t Size>
std::optional<std::size_t> exactFixed(char (&buffer)[Size], double value, int decimals)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e10) || decimals < 0 || decimals > 9) {
        return std::nullopt;
    }
    // magnitude = mantissa / 2^shift exactly; below 1e10 < 2^34 the shift is at least 19.
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biasedExponent = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa =
        biasedExponent == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int shift = biasedExponent == 0 ? 1074 : 1075 - biasedExponent;
    std::uint64_t units = 0;
    if (shift < 128) {
        const unsigned __int128 scaled =
            static_cast<unsigned __int128>(mantissa) * kPowersOfTen[decimals];
        const unsigned __int128 whole = scaled >> shift;
        const unsigned __int128 remainder = scaled - (whole << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        units = static_cast<std::uint64_t>(whole);
        if (remainder > half || (remainder == half && (units & 1) != 0)) {
            ++units;
        }
    }
    char* at = buffer + Size;
    int decimalsLeft = decimals;
    for (; decimalsLeft >= 2; decimalsLeft -= 2) {
        at -= 2;
        std::memcpy(at, kDigitPairs + 2 * (units % 100), 2);
        units /= 100;
    }
    if (decimalsLeft == 1) {
        *--at = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    if (decimals > 0) {
        *--at = '.';
    }
    do {
        *--at = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (std::signbit(value)) {
        *--at = '-';
    }
    return static_cast<std::size_t>(buffer + Size - at);
}

// Receptor rows: each its prefix, the value in 16 columns with 8 decimals and the line end,
// written straight into the text, as tens of millions of them are written.
void appendReceptorRows(std::string& text, std::span<const std::string> prefixes,
                        const std::vector<double>& values)
{
    constexpr std::size_t kWidth = 16;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        bytes += prefixes[i].size() + kWidth + 1;
    }
    const std::size_t first = text.size();
    text.resize(first + bytes);
    char* at = text.data() + first;
    for (std::size_t i = 0; i < values.size(); ++i) {
        at = std::copy(prefixes[i].begin(), prefixes[i].end(), at);
        char digits[48];
        const std::optional<std::size_t> length = exactFixed(digits, values[i], 8);
        if (length && *length <= kWidth) {
            at = std::fill_n(at, kWidth - *length, ' ');
            at = std::copy_n(digits + sizeof digits - *length, *length, at);
        } else {
            // Any other value: the general conversion, still exactly the field's width.
            std::string field;
            appendFixed(field, values[i], kWidth, 8);
            at = std::copy(field.begin(), field.end(), at);
        }
        *at++ = '\n';
    }
}

// The older output is replaced if this one is committed: its pages in the system's file
// cache, some GB after an all-receptor year, are dropped now (the file itself stays as it
// is), so that removing it at the end is quick and its memory serves the new output.
void dropCachedOlderOutput(const std::filesystem::path& path)
{
    // Without blocking: opening a FIFO for reading would wait for a writer.
    const int older = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (older >= 0) {
        ::posix_fadvise(older, 0, 0, POSIX_FADV_DONTNEED);
        ::close(older);
    }
}

}  // namespace

void appendInteger(std::string& line, long long value, int width)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    appendField(line, std::string_view(digits, result.ptr - digits), width);
}

void appendFixed(std::string& line, double value, int width, int decimals)
{
    char digits[48];
    const std::optional<std::size_t> length = exactFixed(digits, value, decimals);
    if (length) {
        appendField(line, std::string_view(digits + sizeof digits - *length, *length), width);
        return;
    }
    if (!std::isfinite(value)) {
        appendField(line, std::isnan(value) ? "NaN" : value < 0 ? "-Inf" : "Inf", width);
        return;
    }
    // Anything longer than this cannot fit a field of the file anyway.
    const auto result = std::to_chars(digits, digits + sizeof digits, value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        line.append(width, '*');
        return;
    }
    appendField(line, std::string_view(digits, result.ptr - digits), width);
}

AnalysisOutput::Formatter::Formatter() : blocks(kQueuedBlocks), texts(kQueuedBlocks) {}

AnalysisOutput::AnalysisOutput(std::filesystem::path target) : path(std::move(target))
{
    temporaryPath = path;
    temporaryPath += ".part";
    file = std::fopen(temporaryPath.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    dropCachedOlderOutput(path);
    formatters.resize(formatterCount());
    for (std::unique_ptr<Formatter>& formatter : formatters) {
        formatter = std::make_unique<Formatter>();
        formatter->thread = std::thread([this, &made = *formatter] { format(made); });
    }
    writer = std::thread([this] { write(); });
}

AnalysisOutput::~AnalysisOutput()
{
    finishFormatting();
    if (file != nullptr) {
        std::fclose(file);
        std::error_code ignored;
        std::filesystem::remove(temporaryPath, ignored);
    }
}

void AnalysisOutput::title(std::string_view baseFile)
{
    buffer += " Brevolan V3 multi-run analysis of ";
    buffer += baseFile;
    endLine();
}

void AnalysisOutput::header(int kind, int hours, int receptors)
{
    const bool isAllReceptors = kind == 2;
    appendInteger(buffer, kind, 2);
    buffer += ' ';
    appendInteger(buffer, hours, isAllReceptors ? 7 : 5);
    buffer += ' ';
    appendInteger(buffer, receptors, isAllReceptors ? 10 : 7);
    endLine();
}

void AnalysisOutput::valueRow(int receptor, int stamp, double value)
{
    appendInteger(buffer, receptor, 5);
    buffer += "  ";
    appendInteger(buffer, stamp, 10);
    buffer += "  ";
    appendFixed(buffer, value, 16, 8);
    endLine();
}

void AnalysisOutput::frequencyRow(int receptor, int exceedances, int periods)
{
    appendInteger(buffer, receptor, 5);
    buffer += "  ";
    appendInteger(buffer, exceedances, 10);
    buffer += "  ";
    appendInteger(buffer, periods, 10);
    endLine();
}

void AnalysisOutput::stampRow(int stamp)
{
    appendInteger(buffer, stamp, 10);
    endLine();
}

std::string AnalysisOutput::receptorPrefix(int receptor, float x, float y)
{
    std::string prefix;
    appendInteger(prefix, receptor, 5);
    prefix += "  ";
    appendFixed(prefix, x, 10, 2);
    prefix += ' ';
    appendFixed(prefix, y, 10, 2);
    prefix += ' ';
    return prefix;
}

void AnalysisOutput::receptorRows(std::span<const std::string> prefixes,
                                  std::vector<double> values)
{
    handOver(prefixes, std::move(values));
}

void AnalysisOutput::attributionStart(int entries, std::span<const int> receptors)
{
    buffer += "attribution array";
    endLine();
    appendInteger(buffer, entries, 5);
    endLine();
    buffer += "receptors ";
    appendInteger(buffer, static_cast<long long>(receptors.size()), 10);
    for (const int receptor : receptors) {
        appendInteger(buffer, receptor, 10);
    }
    endLine();
}

void AnalysisOutput::sourceRow(std::string_view id, double emission,
                               std::span<const double> contributions)
{
    buffer += id;
    buffer.append(id.size() < 12 ? 12 - id.size() : 0, ' ');
    buffer += "  ";
    appendFixed(buffer, emission, 16, 8);
    for (const double contribution : contributions) {
        buffer += "  ";
        appendFixed(buffer, contribution, 16, 8);
    }
    endLine();
}

bool AnalysisOutput::commit()
{
    if (file == nullptr) {
        return false;
    }
    finishFormatting();
    const bool isClosed = std::fclose(file) == 0;
    file = nullptr;
    std::error_code error;
    if (hasFailed || !isClosed) {
        std::filesystem::remove(temporaryPath, error);
        return false;
    }
    return putInPlace();
}

// Renamed over an older output, the new file would first be forced to disk by file systems
// that guard replacement by rename (ext4 waits seconds on an output of some GB), which the
// analysis does not need: the older file is moved aside first and removed once the new one
// is in place.
bool AnalysisOutput::putInPlace()
{
    std::filesystem::path older = path;
    older += ".old";
    std::error_code error;
    std::filesystem::remove(older, error);
    // Only a file is moved aside: a folder of the output's name makes the rename fail.
    const bool isMoved = std::filesystem::exists(path, error)
        && !std::filesystem::is_directory(path, error)
        && (std::filesystem::rename(path, older, error), !error);
    std::filesystem::rename(temporaryPath, path, error);
    if (error) {
        std::error_code ignored;
        if (isMoved) {
            std::filesystem::rename(older, path, ignored);
        }
        std::filesystem::remove(temporaryPath, ignored);
        return false;
    }
    std::filesystem::remove(older, error);
    return true;
}

void AnalysisOutput::endLine()
{
    buffer += '\n';
    if (buffer.size() >= kFlushBytes) {
        handOver();
    }
}

void AnalysisOutput::handOver(std::span<const std::string> prefixes, std::vector<double> values)
{
    // Without a file there is nothing to format rows for.
    if (!formatters.empty()) {
        formatters[handedOver++ % formatters.size()]->blocks.push(
            {std::move(buffer), prefixes, std::move(values)});
    }
    buffer = std::string();
}

void AnalysisOutput::finishFormatting()
{
    if (!writer.joinable()) {
        return;
    }
    handOver();
    for (const auto& formatter : formatters) {
        formatter->blocks.close();
    }
    for (const auto& formatter : formatters) {
        formatter->thread.join();
    }
    writer.join();
}

void AnalysisOutput::format(Formatter& formatter)
{
    while (std::optional<Block> block = formatter.blocks.pop()) {
        std::string text;
        try {
            if (!hasFailed) {
                text = std::move(block->text);
                appendReceptorRows(text, block->prefixes, block->values);
            }
        } catch (const std::exception&) {
            // The file stays short: the commit fails. An empty text keeps the writer in step.
            hasFailed = true;
            text = std::string();
        }
        formatter.texts.push(std::move(text));
    }
    formatter.texts.close();
}

void AnalysisOutput::write()
{
    for (std::size_t n = 0;; ++n) {
        std::optional<std::string> text = formatters[n % formatters.size()]->texts.pop();
        if (!text) {
            return;
        }
        if (!hasFailed && std::fwrite(text->data(), 1, text->size(), file) != text->size()) {
            hasFailed = true;
        }
    }
}

}  // namespace sievekit
