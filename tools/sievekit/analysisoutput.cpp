#include "analysisoutput.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace sievekit {

namespace {

constexpr std::size_t kFlushBytes = std::size_t{4} << 20;

void appendField(std::string& line, std::string_view digits, int width)
{
    if (digits.size() > static_cast<std::size_t>(width)) {
        line.append(width, '*');
        return;
    }
    line.append(width - digits.size(), ' ');
    line.append(digits);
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
    if (!std::isfinite(value)) {
        appendField(line, std::isnan(value) ? "NaN" : value < 0 ? "-Inf" : "Inf", width);
        return;
    }
    // Anything longer than this cannot fit a field of the file anyway.
    char digits[48];
    const auto result = std::to_chars(digits, digits + sizeof digits, value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        line.append(width, '*');
        return;
    }
    appendField(line, std::string_view(digits, result.ptr - digits), width);
}

AnalysisOutput::AnalysisOutput(std::filesystem::path target)
    : path(std::move(target))
{
    temporaryPath = path;
    temporaryPath += ".part";
    file = std::fopen(temporaryPath.c_str(), "wb");
    buffer.reserve(kFlushBytes + 4096);
}

AnalysisOutput::~AnalysisOutput()
{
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

void AnalysisOutput::receptorRow(std::string_view prefix, double value)
{
    buffer += prefix;
    appendFixed(buffer, value, 16, 8);
    endLine();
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
    flushBuffer();
    const bool isClosed = std::fclose(file) == 0;
    file = nullptr;
    std::error_code error;
    if (hasFailed || !isClosed) {
        std::filesystem::remove(temporaryPath, error);
        return false;
    }
    std::filesystem::rename(temporaryPath, path, error);
    return !error;
}

void AnalysisOutput::endLine()
{
    buffer += '\n';
    if (buffer.size() >= kFlushBytes) {
        flushBuffer();
    }
}

void AnalysisOutput::flushBuffer()
{
    if (file != nullptr && !buffer.empty()
        && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) {
        hasFailed = true;
    }
    buffer.clear();
}

}  // namespace sievekit
