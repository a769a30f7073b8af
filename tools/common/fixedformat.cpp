/*
 * Converts between values and text fields at fixed columns. Reading cuts a slice out of a line,
 * drops its blanks and parses the rest, so a blank or absent number counts as zero while malformed
 * text gives nothing. Writing appends one field after another to a growing record and returns the
 * same object, so the order of the chained calls sets the columns. A number too wide for its field
 * becomes asterisks, whereas a text field is cut.
 */
#include "fixedformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Filling the whole width keeps later fields in their columns: 12345 in width 4 gives ****.
std::string numberField(std::string text, std::size_t width)
{
    if (text.size() > width) {
        return std::string(width, '*');
    }
    return rightAligned(text, width);
}

std::string withoutBlanks(std::string_view field)
{
    std::string text;
    for (char c : field) {
        if (c != ' ' && c != '\t') {
            text += c;
        }
    }
    return text;
}

// True for empty text as well, so callers test for that themselves.
bool isDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view withoutSign(std::string_view text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    return text;
}

} // namespace

std::string trimRight(std::string_view text)
{
    const auto end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(0, end + 1));
}

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    const auto last = text.find_last_not_of(" \t\r");
    return first == std::string_view::npos ? std::string()
                                           : std::string(text.substr(first, last - first + 1));
}

std::string padRight(std::string_view text, std::size_t width)
{
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    return field;
}

// Text that is too long comes back whole; a caller that needs an exact width must cut or check it
// first.
std::string rightAligned(std::string_view text, std::size_t width)
{
    if (text.size() >= width) {
        return std::string(text);
    }
    return std::string(width - text.size(), ' ') + std::string(text);
}

std::optional<long long> readInteger(std::string_view field)
{
    // Blanks go wherever they stand, so "1 2" reads as 12 and "- 5" as -5.
    const std::string text = withoutBlanks(field);
    if (text.empty()) {
        return 0;
    }
    const std::string_view digits = withoutSign(text);
    if (digits.empty() || !isDigits(digits)) {
        return std::nullopt;
    }
    // The digits are parsed without their sign because std::from_chars rejects a leading plus; a
    // value beyond long long gives nothing.
    long long value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return text.front() == '-' ? -value : value;
}

std::optional<double> readReal(std::string_view field, int impliedDecimals)
{
    std::string text = withoutBlanks(field);
    if (text.empty()) {
        return 0.0;
    }
    const auto exponentAt = text.find_first_of("EeDd");
    std::string mantissa = text.substr(0, exponentAt);
    std::string exponent = exponentAt == std::string::npos ? "" : text.substr(exponentAt + 1);
    // The views from here on point into mantissa and exponent, so neither string may change while
    // they are in use.
    const std::string_view unsignedMantissa = withoutSign(mantissa);
    const auto point = unsignedMantissa.find('.');
    const std::string_view whole = unsignedMantissa.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : unsignedMantissa.substr(point + 1);
    const std::string_view exponentDigits = withoutSign(exponent);
    const bool hasExponent = exponentAt != std::string::npos;
    // A digit on either side of the point is enough: "5." and ".5" pass, "." does not. An exponent
    // letter needs digits after it, which is tested here because readInteger would take empty text
    // as 0.
    if (whole.size() + fraction.size() == 0 || !isDigits(whole) || !isDigits(fraction)
        || (hasExponent && (exponentDigits.empty() || !isDigits(exponentDigits)))) {
        return std::nullopt;
    }
    long long scale = 0;
    if (hasExponent) {
        const auto parsed = readInteger(exponent);
        if (!parsed || std::llabs(*parsed) > 100000) {
            return std::nullopt;
        }
        scale = *parsed;
    }
    // Implied decimals count only when no point is written: 12345 with 2 of them becomes
    // 12345.0e-2, which is 123.45.
    if (point == std::string_view::npos) {
        scale -= impliedDecimals;
    }
    // Rebuilt in a form std::from_chars accepts, without a plus sign and with e for D. The added 0
    // gives an empty fraction a digit and changes no value: 1.5D+02 becomes 1.50e2.
    const std::string normal = std::string(mantissa.front() == '-' ? "-" : "") + std::string(whole)
        + "." + std::string(fraction) + "0e" + std::to_string(scale);
    double value = 0.0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

// Keeps a view and no copy, so the characters must outlive the record and the slices taken from
// it.
FixedRecord::FixedRecord(std::string_view text) : line(text)
{
    // A carriage return left from a CR LF line end would otherwise count as part of the last field
    // and make a number there malformed.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
}

// Columns count from 1: column 11 with width 5 covers offsets 10 to 14. A field that runs past the
// end of the line is cut short, and one that starts beyond it is empty.
std::string_view FixedRecord::field(int column, int width) const
{
    const std::size_t first = column > 0 ? std::size_t(column - 1) : 0;
    if (first >= line.size() || width <= 0) {
        return {};
    }
    return line.substr(first, std::size_t(width));
}

std::string FixedRecord::text(int column, int width) const
{
    return padRight(field(column, width), width > 0 ? std::size_t(width) : 0);
}

std::optional<long long> FixedRecord::integer(int column, int width) const
{
    return readInteger(field(column, width));
}

std::optional<double> FixedRecord::real(int column, int width, int impliedDecimals) const
{
    return readReal(field(column, width), impliedDecimals);
}

FixedLine& FixedLine::text(std::string_view literal)
{
    record += literal;
    return *this;
}

FixedLine& FixedLine::textField(std::string_view value, int width)
{
    record += rightAligned(value.substr(0, std::size_t(width)), std::size_t(width));
    return *this;
}

FixedLine& FixedLine::integerField(long long value, int width)
{
    record += numberField(std::to_string(value), std::size_t(width));
    return *this;
}

FixedLine& FixedLine::fixedField(double value, int width, int decimals)
{
    std::string text;
    if (std::isnan(value)) {
        text = "NaN";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-Inf" : "Inf";
    } else {
        // The largest double takes 309 digits before the point, so with sign and point at least 89
        // decimals fit; a text that doesn't fit is written as asterisks.
        char buffer[400];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::fixed, decimals);
        if (end.ec != std::errc()) {
            record += std::string(std::size_t(width), '*');
            return *this;
        }
        text.assign(buffer, end.ptr);
        const std::size_t zeroAt = text.front() == '-' ? 1 : 0;
        // The zero before the point is given up only when the field is too narrow: 0.50 in width 3
        // becomes .50, and -0.25 in width 4 becomes -.25.
        if (text.size() > std::size_t(width) && text.compare(zeroAt, 2, "0.") == 0) {
            text.erase(zeroAt, 1);
        }
    }
    record += numberField(text, std::size_t(width));
    return *this;
}

FixedLine& FixedLine::blanks(int count)
{
    // Clamped before the cast, since a negative count would turn into a huge size.
    record.append(std::size_t(std::max(count, 0)), ' ');
    return *this;
}
