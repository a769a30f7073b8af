/*
 * Checks how source names are compared and how a source's id and emission are read from a
 * fixed-column record.
 */
#include "sourcename.h"

#include "fixedformat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(Sourcename, OnlyThePartUpToTheFirstBlankCounts)
{
    struct Case { const char* a; const char* b; bool expected; };
    // At most 12 characters count, so a 15-character name equals its first 12. A name that starts
    // with a blank counts as empty, which makes " X" equal to " Y" but not to "X".
    const Case kCases[] = {
        {"SRC1", "SRC1", true},
        {"SRC1 OLD", "SRC1 NEW", true},
        {"SRC1", "src1", false},
        {"SRC1", "SRC10", false},
        {"ABC", "ABCD", false},
        {"", "            ", true},
        {" X", " Y", true},
        {" X", "X", false},
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL", true},
        {"ABCDEFGHIJKL", "ABCDEFGHIJK", false},
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKL", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "'" << c.a << "' vs '" << c.b << "'");
        EXPECT_EQ(sameSourceName(c.a, c.b), c.expected);
    }
}

TEST(Sourcename, SourceEmissionRecord)
{
    struct Case {
        const char* record;
        int emissionColumn;
        std::optional<std::string> id;
        double emission;
    };
    // Ids are padded to 12 and put in capitals, bytes beyond ASCII staying as they are. Digits
    // without a point have eight implied decimals: 125000000 is 1.25. A missing emission is 0, a
    // malformed one refuses the record.
    const Case kCases[] = {
        {"stk1 \xe9x       1.25000000", 14, "STK1 \xe9X     ", 1.25},
        {"Stk2             125000000\r", 15, "STK2        ", 1.25},
        {"STK3          1.5E-3", 15, "STK3        ", 0.0015},
        {"STK4", 14, "STK4        ", 0.0},
        {"STK5         1.x", 14, std::nullopt, 0.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.record);
        const auto source = readSourceEmission(FixedRecord(c.record), c.emissionColumn);
        ASSERT_EQ(source.has_value(), c.id.has_value());
        if (source) {
            EXPECT_EQ(source->id, *c.id);
            EXPECT_DOUBLE_EQ(source->emission, c.emission);
        }
    }
}
