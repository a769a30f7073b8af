/*
 * Builds log records as text and writes them out line by line. Numbers pass through one formatter
 * that rounds first and then picks fixed or exponent notation, and each item is appended to the
 * record at its own width. The log itself either stays open across lines or is opened and closed
 * around a single one.
 */
#include "runlog.h"

#include "fixedformat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Fortran G-style: fixed notation for 0 and 0.1 <= |x| < 10^digits, else 0.ddddE+ee.
std::string listDirected(double value, int digits, int width, int exponentDigits,
                         int trailingBlanks)
{
    char buffer[64];
    // The exponent is read from the rounded digits, so 9999999.7 at 7 digits counts as
    // 1.000000e+07 and takes the exponent form.
    const auto scientific = std::to_chars(buffer, buffer + sizeof buffer, value,
                                          std::chars_format::scientific, digits - 1);
    const std::string_view text(buffer, scientific.ptr - buffer);
    int exponent = 0;
    if (const auto e = text.find('e'); e != std::string_view::npos) {
        // from_chars accepts a minus sign but no plus, so the plus is skipped.
        const std::size_t start = e + 1 + (text[e + 1] == '+' ? 1 : 0);
        std::from_chars(text.data() + start, text.data() + text.size(), exponent);
    }
    std::string item;
    if (value == 0.0 || (exponent >= -1 && exponent < digits)) {
        // Keeps the significant digits constant: at 7 digits, 1234.5 has exponent 3 and gets 3
        // decimals, 1234.500.
        const int decimals = value == 0.0 ? digits - 1 : digits - 1 - exponent;
        const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value,
                                         std::chars_format::fixed, decimals);
        item = rightAligned(std::string_view(buffer, fixed.ptr - buffer), width - trailingBlanks)
            + std::string(trailingBlanks, ' ');
    } else {
        // 0.d1d2... times 10^(exponent + 1): the digits of the scientific form, shifted.
        std::string digitsText(text.substr(0, text.find('e')));
        const bool isNegative = digitsText.front() == '-';
        std::string mantissa;
        for (char c : digitsText) {
            if (c >= '0' && c <= '9') {
                mantissa += c;
            }
        }
        // Moving the point before the first digit raises the exponent by one: 0.05 is 5.000000e-02
        // and becomes 0.5000000E-01.
        const int shown = exponent + 1;
        std::string exponentText = std::to_string(std::abs(shown));
        exponentText.insert(0, exponentDigits - std::min<int>(exponentDigits, exponentText.size()),
                            '0');
        item = rightAligned((isNegative ? "-0." : "0.") + mantissa + "E" + (shown < 0 ? "-" : "+")
                                + exponentText,
                            width);
    }
    return item;
}

} // namespace

LogRecord& LogRecord::text(std::string_view item)
{
    if (record.empty()) {
        record = " ";
    }
    record += item;
    return *this;
}

LogRecord& LogRecord::integer(long long item)
{
    record += rightAligned(std::to_string(item), 12);
    return *this;
}

LogRecord& LogRecord::single(float item)
{
    record += listDirected(item, 7, 15, 2, 4);
    return *this;
}

LogRecord& LogRecord::doublePrecision(double item)
{
    record += listDirected(item, 15, 24, 3, 5);
    return *this;
}

RunLog::RunLog(std::filesystem::path path, LineEnd end) : file(std::move(path)), lineEnd(end)
{
}

bool RunLog::open()
{
    return out.open(file, lineEnd);
}

void RunLog::close()
{
    out.close();
}

void RunLog::line(std::string_view text)
{
    // Noted before open() changes the state, so that only a log opened here is closed again.
    const bool wasOpen = out.isOpen();
    if (!wasOpen && !open()) {
        return;
    }
    out.line(text);
    out.flush();
    if (!wasOpen) {
        out.close();
    }
}
