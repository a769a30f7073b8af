/*
 * Pins, character for character, how numbers become text and which text passes for a number.
 * Format and FloatToStr round to a set precision, whereas FixedNumber, GeneralNumber,
 * FloatToStrExact and cellNumberText add digits until the text reads back as the same double. The
 * tests are tables of value and expected text, so a changed rule shows up as the row that breaks.
 */
#include "common/numbertext.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

struct Case
{
    const char* pattern;
    double value;
    const char* expected;
};

const Case kFloatCases[] = {
    {"%8.3f", 1.5, "   1.500"},
    {"%5.2f", 10.0, "10.00"},
    {"%5.2f", 123.456, "123.46"},     // wider than its field: never cut
    {"%.2f", 0.125, "0.13"},          // exact tie: away from zero
    {"%.2f", -0.125, "-0.13"},
    {"%.0f", 2.5, "3"},
    {"%.1f", 0.05, "0.1"},
    {"%6.1f", 1.45, "   1.4"},        // 1.4499999999999999556: below the tie
    {"%9.2f", 583183.495, "583183.49"},
    {"%.2f", 1.005, "1.00"},
    {"%.1f", 0.35, "0.3"},            // 0.34999999999999997780
    {"%.1f", 0.45, "0.5"},            // 0.45000000000000001110: above it
    {"%8.3f", 2.0005, "   2.001"},    // 2.00050000000000016698
    {"%.1f", 0.25, "0.3"},            // an exact binary tie still goes away from zero
    {"%.2e", 1.45, "1.4E+000"},
    {"%.2g", 1.45, "1.4"},
    {"%.3f", -0.0001, "0.000"},
    {"%10.0f", 1e15, "1000000000000000"},
    {"%-8.1f|", 2.25, "2.3     |"},
    {"%8.1g", 0.00005, "  5E-005"},
    {"%8.1g", 10.0, "      10"},     // precision below 2 is raised to 2
    {"%8.1g", 0.00015, " 0.00015"},
    {"%8.1g", 123.0, " 1.2E002"},
    {"%.20g", 0.1, "0.1"},          // above 18: 15 digits
    {"%8.1g", 3.0, "       3"},
    {"%g", 0.1, "0.1"},
    {"%g", 123456.0, "123456"},
    {"%g", 1e-5, "1E-005"},
    {"%g", 1e-6, "1E-006"},
    {"%10.4g", 12345.6, " 1.235E004"},
    {"%18.9g", 3e-10, "            3E-010"},
    {"%18.9g", 0.000123456789, "    0.000123456789"},
    {"%g", 0.0, "0"},
    {"%e", 1500.0, "1.50000000000000E+003"},
    {"%.3e", -0.00125, "-1.25E-003"},
};

// Shared by two tests, so the same expected texts hold under both locales.
void expectFloatCases()
{
    for (const Case& c : kFloatCases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Format(QString::fromLatin1(c.pattern), {c.value}).toStdString(), c.expected);
    }
}

} // namespace

TEST(NumberText, FloatConversions)
{
    expectFloatCases();
}

TEST(NumberText, SameTextUnderACommaLocale)
{
    // Copied into a string because the next setlocale call may overwrite the buffer this pointer
    // refers to.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 locale missing";
    // Qt keeps its default locale apart from the C library's, so both are switched to the decimal
    // comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    expectFloatCases();
    EXPECT_EQ(FloatToStr(2.5).toStdString(), "2.5");
    // Both are process-wide; left German, they would reach the tests that run afterwards.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, old.c_str());
}

TEST(NumberText, IntegersStringsAndMixedPatterns)
{
    EXPECT_EQ(Format("%5d", {42}), "   42");
    EXPECT_EQ(Format("%-5d|", {42}), "42   |");
    // Precision pads an integer with zeros, but cuts a string, as "abcdef" to "abc" below.
    EXPECT_EQ(Format("%.3d", {7}), "007");
    EXPECT_EQ(Format("%d", {-12}), "-12");
    EXPECT_EQ(Format("%-8s|%8s|", {"ab", "cd"}), "ab      |      cd|");
    EXPECT_EQ(Format("%.3s", {"abcdef"}), "abc");
    EXPECT_EQ(Format("SO EMISFACT %-8s %5.2f 100%%", {"STK1", 0.5}), "SO EMISFACT STK1      0.50 100%");
    EXPECT_EQ(Format("%f", {3}), "3.00");
}

TEST(NumberText, MismatchedArgumentsShowInTheText)
{
    // One argument of the wrong type leaves the whole pattern as it stands, with no part of it
    // filled in.
    EXPECT_EQ(Format("%d and %s", {1.5}), "%d and %s");
    EXPECT_EQ(Format("100%", {}), "100%");
}

TEST(NumberText, FloatToStrIsGeneralWithPlainExponent)
{
    struct Plain
    {
        double value;
        const char* expected;
    };
    // Fifteen significant digits at most: the sixteen of 1234567890123456 are rounded to
    // 1.23456789012346E15. The exponent has neither padding zeros nor a plus.
    const Plain kCases[] = {{1e-10, "1E-10"}, {2.5e20, "2.5E20"}, {1.0 / 3.0, "0.333333333333333"},
                            {100.0, "100"}, {-0.5, "-0.5"}, {123456789012345.0, "123456789012345"},
                            {1234567890123456.0, "1.23456789012346E15"}, {1.5e-7, "1.5E-7"}};
    for (const Plain& c : kCases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FloatToStr(c.value).toStdString(), c.expected);
    }
}

TEST(NumberText, IsAllDigits)
{
    struct Case { QString text; bool expected; };
    // Blanks around the text are ignored, but a sign, a point or an inner blank is refused, and so
    // is text with no digit. Other numerals such as a Roman twelve or a half count too, so true
    // does not promise that toInt() can read the text.
    const Case kCases[] = {
        {"  123 ", true}, {"\t42\n", true}, {"", false}, {"   ", false}, {"12a", false},
        {"-12", false}, {"1.5", false}, {"1 2", false}, {QString::fromUtf8("١٢٣"), true},
        {QString::fromUtf8("Ⅻ"), true}, {QString::fromUtf8("½"), true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsAllDigits(c.text), c.expected);
    }
}

TEST(NumberText, ExponentFormCarriesAPoint)
{
    struct Case { const char* text; const char* expected; };
    // Only a number with an exponent and no point changes, and it grows by two characters; leading
    // blanks stay, and a word ending in E is left alone.
    const Case cases[] = {{"6E-010", "6.0E-010"}, {" -2E005", " -2.0E005"}, {"1E20", "1.0E20"},
                          {"1.5E-010", "1.5E-010"}, {"12.5", "12.5"}, {"1000", "1000"},
                          {"SPRINGE", "SPRINGE"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExponentWithPoint(c.text).toStdString(), c.expected);
    }
}

// The format's decimals are the fewest a value is written with: a value the format would
// change (283.15 K in "%6.0f", a corner at 131.47 m, a capped stack's 0.001 m/s) gets the
// decimals it needs.
TEST(NumberText, FixedNumbersKeepTheDigitsTheyNeed)
{
    struct Case
    {
        const char* pattern;
        double value;
        const char* text;
    };
    // "%6.0f" would turn 299.8 into 300, so one decimal is added and the width still pads it to "
    // 299.8". For 1e-11 the exponent form is taken, but 3.6e6 keeps its format, which already
    // reads back exactly.
    const Case kCases[] = {
        {"%6.1f", 15.2, "  15.2"},    {"%6.1f", 0.001, " 0.001"},   {"%6.1f", 0.0001, "0.0001"},
        {"%6.1f", 2.05, "  2.05"},    {"%6.0f", 299.8, " 299.8"},   {"%6.0f", 423.0, "   423"},
        {"%6.0f", 10.15 + 273, "283.15"}, {"%8.1f", 131.47, "  131.47"}, {"%7.4f", 0.125, " 0.1250"},
        {"%9.2f", -6250816.125, "-6250816.125"}, {"%6.1f", 0.0, "   0.0"},
        {"%6.1f", 1.23456789012e-13, "1.23456789012E-013"},
        // Every digit a value read from an input file came with, never one fewer.
        {"%9.2f", 508691.0147172578, "508691.0147172578"}, {"%9.2f", 3884573.762625338, "3884573.762625338"},
        {"%6.1f", 0.1 + 0.2, "0.30000000000000004"}, {"%14.6f", 3.6e6, "3600000.000000"},
        {"%7.2f", 1e-11, "1.0E-011"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FixedNumber(c.pattern, c.value).toStdString(), c.text);
        // An exact comparison on purpose: a tolerance would hide a lost last digit.
        EXPECT_EQ(FixedNumber(c.pattern, c.value).toDouble(), c.value);
    }
}

// The emission rate's "%18.9g" and the fields' text: more digits only where the value needs
// them to be read back as itself.
TEST(NumberText, GeneralNumbersAndFieldTextsReadBackExactly)
{
    struct Case
    {
        double value;
        const char* general;
        const char* field;
    };
    // Width 18 is a minimum: 508691.0147172578 takes 17 characters and gets one blank, while
    // 1.23456789012345E-005 runs to 21 uncut.
    const Case kCases[] = {
        {12.5, "              12.5", "12.5"},
        {1.23456789012345e-5, "1.23456789012345E-005", "1.23456789012345E-5"},
        {508691.0147172578, " 508691.0147172578", "508691.0147172578"},
        {0.1, "               0.1", "0.1"},
        {2.0 / 3.0, "0.6666666666666666", "0.6666666666666666"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(GeneralNumber(c.value, 18, 9).toStdString(), c.general);
        EXPECT_EQ(FloatToStrExact(c.value).toStdString(), c.field);
        EXPECT_EQ(FloatToStrExact(c.value).toDouble(), c.value);
    }
}

// What grids and fields show: fixed notation with the column's decimals and every stored digit
// (12.5 g/s in a column of nine decimals was "1.25E001", 10 g/s "1.0E001"); the exponent form
// only past 20 characters. Files keep the shorter of the two forms (ExactNumber).
TEST(NumberText, CellsShowFixedNotationUpToTwentyCharacters)
{
    struct Case
    {
        double value;
        int decimals;
        const char* cell;
        const char* file; // ExactNumber, unchanged
    };
    // With nine decimals 1234567890.5 fills exactly 20 characters and stays fixed; its minus sign
    // makes 21, so the negative turns to the exponent form. Decimals of -1 set no minimum, hence
    // "12" for 12.0.
    const Case kCases[] = {
        {12.5, 9, "12.500000000", "1.25E001"},
        {10.0, 9, "10.000000000", "1.0E001"},
        {0.5, 9, "0.500000000", "5.0E-001"},
        {1500.0, 9, "1500.000000000", "1.5E003"},
        {1e-7, 9, "0.000000100", "1.0E-007"},
        {1.23456789e-7, 9, "0.000000123456789", "1.23456789E-007"},
        {0.0, 9, "0.000000000", "0.0E000"},
        {12.0, 0, "12", "12"},
        {12.0, -1, "12", "12"},
        {-6250816.125, 2, "-6250816.125", "-6250816.125"},
        {0.1 + 0.2, -1, "0.30000000000000004", "0.30000000000000004"},
        {1234567890.5, 9, "1234567890.500000000", "1.2345678905E009"}, // 20 characters
        {-1234567890.5, 9, "-1.2345678905E009", "-1.2345678905E009"},
        {1e-13, -1, "0.0000000000001", "1.0E-013"},
        {1.23456789012e-13, -1, "1.23456789012E-013", "1.23456789012E-013"},
        {1e25, 2, "1.0E025", "1.0E025"},
        {1e19, 3, "1.0E019", "1.0E019"},
        {12345678901234567890.0, 0, "12345678901234567168", "12345678901234567168"},
        {-12345678901234567890.0, 3, "-1.2345678901234567E019", "-1.2345678901234567E019"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(cellNumberText(c.value, c.decimals).toStdString(), c.cell);
        EXPECT_EQ(cellNumberText(c.value, c.decimals).toDouble(), c.value);
        EXPECT_TRUE(isHeldAsTyped(cellNumberText(c.value, c.decimals), c.value)) << "typed again, it is taken";
        EXPECT_EQ(ExactNumber(c.value, c.decimals).toStdString(), c.file);
    }
    // Kept out of the table because NaN never equals itself, so the read-back comparison would
    // fail.
    EXPECT_EQ(cellNumberText(std::nan(""), 2).toStdString(), "NAN");
}
