#pragma once
// Fortran-style fixed-column text: fields read by column with blanks ignored in numbers and
// implied decimals, and fields written in fixed widths with asterisks when a number does not
// fit. Independent of the process locale: the decimal separator is always a point.

#include <optional>
#include <string>
#include <string_view>

std::string trimRight(std::string_view text);
// The text without blanks, tabs and carriage returns at either end (a free-form line).
std::string trimmed(std::string_view text);
// The text cut to width characters or padded with blanks to it (a fixed text field).
std::string padRight(std::string_view text, std::size_t width);
// The text right-aligned in width columns; a longer text is kept whole.
std::string rightAligned(std::string_view text, std::size_t width);

// Numeric fields as a Fortran formatted read takes them: every blank is ignored, an all-blank
// field is 0, a sign and an exponent (E or D) are allowed, and a field without a decimal point
// has its last impliedDecimals digits behind the point. Nothing when the field is no number.
std::optional<long long> readInteger(std::string_view field);
std::optional<double> readReal(std::string_view field, int impliedDecimals = 0);

// One record of a fixed-column file, columns counted from 1. A short record reads as padded
// with blanks; a trailing CR is not part of the record.
class FixedRecord {
public:
    explicit FixedRecord(std::string_view line);
    std::string text(int column, int width) const;
    std::optional<long long> integer(int column, int width) const;
    std::optional<double> real(int column, int width, int impliedDecimals = 0) const;

private:
    std::string_view field(int column, int width) const;
    std::string_view line;
};

// One output record built field by field.
class FixedLine {
public:
    // Written as it stands.
    FixedLine& text(std::string_view literal);
    // A text field: a shorter text right-aligned, a longer one cut to its first characters.
    FixedLine& textField(std::string_view value, int width);
    FixedLine& integerField(long long value, int width);
    // decimals digits behind the point; "0." loses its 0 when that makes the number fit.
    FixedLine& fixedField(double value, int width, int decimals);
    FixedLine& blanks(int count);
    const std::string& str() const { return record; }

private:
    std::string record;
};
