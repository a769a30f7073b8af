/*
 * Checks how one field of an input line, counted from a given column, is read as a number, and
 * which message appears when it is not one.
 */
#include "aermodimport/Inputread.h"

#include "testenvironment.h"

#include <gtest/gtest.h>

TEST(Inputread, FieldAsNumber)
{
    struct Case
    {
        const char* text;
        int column;
        int field;
        double expected;
        const char* message; // shown for a field that is not a number
    };
    // From column 12 of the GASDEPVD line the fields are 2, 3.25 and 7. Field 4, 41, 0 or -1, or a
    // start beyond the text, gives -999999 without a message.
    const Case kCases[] = {
        {"   HALFLIFE   1.5", 12, 1, 1.5, ""},
        {"   GASDEPVD  2    3.25     7", 12, 2, 3.25, ""},
        {"   GASDEPVD  2    3.25     7", 12, 3, 7, ""},
        {"   GASDEPVD  2    3.25     7", 12, 4, -999999, ""},
        {"   GASDEPVD  2    3.25     7", 12, 41, -999999, ""},
        {"   GASDEPVD  2    3.25     7", 12, 0, -999999, ""},
        {"   GASDEPVD  2    3.25     7", 12, -1, -999999, ""},
        {"   GASDEPVD  2", 40, 1, -999999, ""},
        {"   EMISUNIT 1.0E+05 GRAMS", 12, 1, 100000, ""},
        {"   X        x 2", 12, 1, -999999, "'x ' is not a valid floating point value"},
        {"   X        2 x", 12, 2, -999999, "'x' is not a valid floating point value"},
        {"  -4.5", 1, 1, -4.5, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.text) + " field " + std::to_string(c.field));
        // A new environment for each case keeps earlier messages out of the comparison.
        TestEnvironment env;
        EXPECT_DOUBLE_EQ(FieldAsNumber(c.text, c.column, c.field), c.expected);
        EXPECT_EQ(env.prompter().texts().join('|').toStdString(), c.message);
    }
}
