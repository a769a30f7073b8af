/*
 * Tests reading and writing of fixed-column text in the manner of Fortran formats. Reading drops
 * blanks, takes an empty field as zero and gives no value for malformed text. Writing keeps each
 * number to its field width and fills the field with asterisks when the number does not fit.
 */
#include "fixedformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Fixedformat, ReadRealIgnoresBlanksAndAppliesImpliedDecimals)
{
    struct Case { const char* field; int implied; std::optional<double> expected; };
    // The implied decimals count only when the field has no point of its own: "12345" with 2 is
    // 123.45, but "1.5" with 4 stays 1.5. They apply before the exponent, so "15E1" with 1 is 1.5
    // * 10 = 15. An exponent too large for a double is an error, not infinity.
    const Case kCases[] = {
        {" 1 2.5", 0, 12.5},    {"12345", 2, 123.45},   {"1.5", 4, 1.5},
        {"     ", 2, 0.0},      {"", 8, 0.0},           {"-125", 1, -12.5},
        {"+7", 0, 7.0},         {"1.5E2", 0, 150.0},    {"15E1", 1, 15.0},
        {"1.0D-3", 0, 0.001},   {"2.5e+1", 3, 25.0},    {"  .5", 0, 0.5},
        {"5.", 2, 5.0},         {"abc", 0, std::nullopt}, {"1.2.3", 0, std::nullopt},
        {"E5", 0, std::nullopt}, {"+", 0, std::nullopt}, {".", 0, std::nullopt},
        {"1E", 0, std::nullopt}, {"1,5", 0, std::nullopt}, {"1E999999999", 0, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "'" << c.field << "' implied " << c.implied);
        const std::optional<double> value = readReal(c.field, c.implied);
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.expected);
        }
    }
}

TEST(Fixedformat, ReadIntegerIgnoresBlanks)
{
    struct Case { const char* field; std::optional<long long> expected; };
    const Case kCases[] = {
        {"  -12 ", -12}, {"", 0}, {"   ", 0}, {"1 2", 12}, {"+3", 3},
        {"12a", std::nullopt}, {"-", std::nullopt}, {"1.0", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    // A number too large for the result type gives no value, just as stray characters do.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(readInteger(c.field), c.expected);
    }
}

TEST(Fixedformat, RecordReadsColumnsOfAShortRecordAsBlanks)
{
    // Columns count from 1, and the arguments are first column, width and implied decimals. The 16
    // columns from 17 run past the end of the record, yet 123456 with 4 decimals still reads as
    // 12.3456, so the carriage return does not spoil the number.
    const FixedRecord record("  3 SRC1        123456\r");
    EXPECT_EQ(record.text(5, 12), "SRC1        ");
    EXPECT_EQ(record.integer(1, 4), 3);
    EXPECT_EQ(record.real(17, 16, 4), 12.3456);
    EXPECT_EQ(record.text(30, 4), "    ");
    EXPECT_EQ(record.real(30, 10, 2), 0.0);
    EXPECT_EQ(FixedRecord("ABC").text(1, 5), "ABC  ");
}

TEST(Fixedformat, LineWritesFieldsWithAsterisksOnOverflow)
{
    struct Case { FixedLine line; const char* expected; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Text that is too long keeps its left part, whereas a number is never cut: 1234.50 needs 7
    // columns and gets asterisks in 5. The zero before the point is given up first, so 0.50 fits 3
    // columns as ".50".
    const Case kCases[] = {
        {FixedLine().textField("ABCD", 6), "  ABCD"},
        {FixedLine().textField("ABCDEFGH", 4), "ABCD"},
        {FixedLine().integerField(123456, 5), "*****"},
        {FixedLine().integerField(-12, 5), "  -12"},
        {FixedLine().fixedField(3.14159, 8, 3), "   3.142"},
        {FixedLine().fixedField(0.5, 3, 2), ".50"},
        {FixedLine().fixedField(-0.5, 4, 2), "-.50"},
        {FixedLine().fixedField(1234.5, 5, 2), "*****"},
        {FixedLine().fixedField(1e300, 10, 2), "**********"},
        {FixedLine().fixedField(nan, 5, 1), "  NaN"},
        {FixedLine().fixedField(100.0, 15, 1), "          100.0"},
        {FixedLine().text("Sources total ").blanks(2).integerField(7, 5), "Sources total       7"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.line.str(), c.expected);
    }
}

TEST(Fixedformat, TextHelpersPadCutAndTrim)
{
    EXPECT_EQ(padRight("abc", 5), "abc  ");
    EXPECT_EQ(padRight("abcdef", 4), "abcd");
    EXPECT_EQ(trimRight("ab c   "), "ab c");
    EXPECT_EQ(trimRight("    "), "");
    EXPECT_EQ(trimmed("\t a b \r"), "a b");
    EXPECT_EQ(trimmed(" \t\r"), "");
    // Unlike padRight, this leaves text longer than the width whole.
    EXPECT_EQ(rightAligned("12345", 3), "12345");
}
