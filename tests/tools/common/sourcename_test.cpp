#include "sourcename.h"

#include <gtest/gtest.h>

TEST(Sourcename, OnlyThePartUpToTheFirstBlankCounts)
{
    struct Case { const char* a; const char* b; bool expected; };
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
