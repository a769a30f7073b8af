/*
 * Checks that IsAllDigits takes a text of number characters, with blanks around them allowed, and
 * refuses anything else.
 */
#include "mainwindow/alldigits.h"

#include <gtest/gtest.h>

TEST(AllDigits, AcceptsNumberCharactersBetweenBlanks)
{
    struct Case
    {
        QString text;
        bool expected;
    };
    // Blanks count just at the ends: "1 2" fails, and so does a text of blanks alone, which has no
    // digit.
    const Case kCases[] = {
        {" 19191 ", true},
        {"\t000123\r", true},
        {QString::fromUtf8("١٢٣"), true}, // Arabic-Indic digits
        {QString::fromUtf8("²"), true},   // a number beyond ASCII
        {"", false},
        {"      ", false},
        {"12a4", false},
        {"-12", false},
        {"1.5", false},
        {"1 2", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsAllDigits(c.text), c.expected);
    }
}
