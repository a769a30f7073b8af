/*
 * Checks the helpers that cut a line into fields and those that test or search short texts.
 * FieldAsText gives one field in upper case, SplitFields appends fields as written, and
 * ParseNumbers turns them into doubles. These three start at a given column, counted from 1, and
 * the cases dwell on their edges: too few fields, a line shorter than the column, and a count of
 * zero.
 */
#include "projectdb/textfields.h"

#include <gtest/gtest.h>

TEST(TextFields, FieldAsText)
{
    const QString line = "  so location stk1 point 1.0  ";
    QStringList forty;
    QStringList fifty;
    for (int i = 1; i <= 50; ++i) {
        (i <= 40 ? forty : fifty) << QString("f%1").arg(i);
    }
    // The loop left f41 to f50 in fifty, so it now holds f1 to f50. Field 41 is thus in the text
    // and still answered as missing, while field 40 is found.
    fifty = forty + fifty;
    struct Case
    {
        QString text;
        int column;
        int n;
        QString expected;
    };
    // Only spaces part fields: a tab inside one stays, a tab at its start is dropped. Column 12 of
    // the SRCPARAM line is the space after the keyword, so field 1 from there is STK1.
    const Case kCases[] = {
        {line, 1, 2, "LOCATION"},
        {line, 1, 3, "STK1"},
        {line, 1, 5, "1.0"},
        {line, 1, 6, ""},
        {line, 1, 0, ""},
        {line, 1, -1, ""},
        {fifty.join(' '), 1, 41, ""},
        {forty.join(' '), 1, 40, "F40"},
        {"a   b", 1, 2, "B"},
        {"a\tb c", 1, 1, "A\tB"},
        {"a \tb", 1, 2, "B"},
        {"SO SRCPARAM  STK1 10.0", 12, 1, "STK1"},
        {"SO SRCPARAM  STK1 10.0", 0, 3, "STK1"},
        {"short", 12, 1, ""},
        {"", 1, 1, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text.toStdString() + " n=" + std::to_string(c.n));
        EXPECT_EQ(FieldAsText(c.text, c.column, c.n), c.expected);
    }
}

TEST(TextFields, SplitFieldsAppendsAndKeepsCase)
{
    struct Case
    {
        QString text;
        int column;
        int n;
        QStringList expected;
    };
    // A blank text, or one ending before the column, appends one empty entry, while n = 0 appends
    // nothing.
    const Case kCases[] = {
        {"1 2 3", 1, 2, {"old", "1", "2"}},
        {" One two ", 1, 5, {"old", "One", "two"}},
        {"short", 12, 1, {"old", ""}},
        {"   ", 1, 3, {"old", ""}},
        {"a b", 1, 0, {"old"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text.toStdString());
        QStringList list{"old"};
        SplitFields(c.text, c.column, c.n, list);
        EXPECT_EQ(list, c.expected);
    }
}

TEST(TextFields, ParseNumbersMarksMissingAndNonNumbers)
{
    // The result has as many entries as were asked for; -999999 fills the place of a word or a
    // missing field.
    EXPECT_EQ(ParseNumbers("10.5 word", 1, 3), (QVector<double>{10.5, -999999, -999999}));
    EXPECT_EQ(ParseNumbers("short", 12, 2), (QVector<double>{-999999, -999999}));
    EXPECT_EQ(ParseNumbers(" -1.5E2 .5 3. +4", 1, 4), (QVector<double>{-150, 0.5, 3, 4}));
}

TEST(TextFields, TextTests)
{
    EXPECT_TRUE(IsValidOfType("1e3", "float"));
    EXPECT_TRUE(IsValidOfType("-2.5", "float"));
    EXPECT_FALSE(IsValidOfType("", "float"));
    EXPECT_FALSE(IsValidOfType("1,5", "float"));
    EXPECT_FALSE(IsValidOfType("inf", "float"));
    // The type name is matched with its case: "Float" lets even an empty text through, which
    // "float" refuses.
    EXPECT_TRUE(IsValidOfType("anything", "int"));
    EXPECT_TRUE(IsValidOfType("", "Float"));

    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_FALSE(IsBlank(" \t"));
    EXPECT_TRUE(IsEmptyOrNull("NULL"));
    EXPECT_TRUE(IsEmptyOrNull("  "));
    EXPECT_FALSE(IsEmptyOrNull("Null"));
    EXPECT_FALSE(IsEmptyOrNull("x"));

    EXPECT_EQ(IndexOfContaining({"ab", "xabc"}, "abc"), 1);
    // An empty search text finds nothing, though every string contains it.
    EXPECT_EQ(IndexOfContaining({"ab", "xabc"}, ""), -1);
    EXPECT_EQ(IndexOfContaining({"ab", "xabc"}, "AB"), -1);

    // The whole line must match, but letter case, leading spaces and a trailing carriage return do
    // not count.
    EXPECT_EQ(IndexOfLine({"RE STARTING", "  re finished\r"}, "RE FINISHED"), 1);
    EXPECT_EQ(IndexOfLine({"RE FINISHED X"}, "RE FINISHED"), -1);
}
