#include "projectdb/fieldrules.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

// A value typed under a key is refused as the model refuses it, or stored as the number typed.
TEST(FieldRules, TypedValuesAreCheckedAgainstTheirKeywordsRange)
{
    struct Case
    {
        const char* key;
        const char* text;
        const char* error;
    };
    const ColumnRule number{ColumnKind::Float};
    const Case kCases[] = {
        {"cotab.FLAGPOLE", "-5", "'-5' is negative"},
        {"cotab.FLAGPOLE", "0", ""},
        {"cotab.FLAGPOLE", "", ""}, // emptied: no value
        {"cotab.FLAGPOLE", "x", "'x' is not a valid floating point value"},
        {"source.PITVOL", "0", "'0' is not above 0"},
        {"source.PITVOL", "0.1", ""},
        // The plant base keeps a run's columns under the same names.
        {"plant.source.HT", "-1", "'-1' is negative"},
        {"cotab.STMON", "13", "'13' is not a month: 1 to 12"},
        {"cotab.ENDHOUR", "0", "'0' is not an hour: 1 to 24"},
        {"cotab.ENDHOUR", "24", ""},
        // A job's value has a kind of its own, not a declared one.
        {"aermap.FLAGPOLE", "-3", "'-3' is negative"},
        {"aermap.FLAGPOLE", "1x", "'1x' is not a valid floating point value"},
        // A column with no range takes any number.
        {"source.XS", "-499979.9", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        EXPECT_EQ(ruledInput(c.key, c.text, number).error, c.error);
    }
}

TEST(FieldRules, TheColumnsOfASeriesShareTheirRule)
{
    struct Case
    {
        const char* key;
        const char* text;
        const char* error;
    };
    const Case kCases[] = {
        {"srchour.QFACT17", "-1", "'-1' is negative"},
        {"plant.srchour.QFACT144", "-0.5", "'-0.5' is negative"},
        {"depos.GDS3", "6", "'6' is not a seasonal category: 1 to 5"},
        {"depos.GDL36", "0", "'0' is not a land use category: 1 to 9"},
        {"srcdeps.PDIAM", "0.001", "'0.001' is not above 0.001 and at most 1000"},
        {"srcdeps.PDIAM", "1000", ""},
        {"plant.bckval.MON24", "-2", "'-2' is negative"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        EXPECT_EQ(ruledInput(c.key, c.text, {ColumnKind::Float}).error, c.error);
    }

    EXPECT_FALSE(hasFieldRule("source.QFLAG"));
    EXPECT_TRUE(hasFieldRule("aermap.FLAGPOLE"));
    // The rule keeps what the column declares and adds the range.
    const ColumnRule rule = fieldRule("cotab.FLAGPOLE", {ColumnKind::Float, 0});
    EXPECT_EQ(rule.kind, ColumnKind::Float);
    ASSERT_TRUE(rule.minimum);
    EXPECT_EQ(*rule.minimum, 0.0);
    EXPECT_FALSE(rule.maximum);
}
