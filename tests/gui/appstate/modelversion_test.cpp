/*
 * Checks the table that tells which options each AERMOD version offers, and the small functions
 * that read a version, a pollutant or a model name. A version without a row yields no value
 * instead of the nearest one.
 */
#include "appstate/modelversion.h"

#include "appstate/multibaserun.h"

#include <gtest/gtest.h>

namespace {

// The enumerators double as indexes into the row, so their order must match the order of its
// cells.
Enablement at(const VersionRow& row, VersionControl control)
{
    return row[static_cast<size_t>(control)];
}

} // namespace

TEST(ModelVersion, VersionTableRows)
{
    using enum VersionControl;
    struct Case
    {
        int version;
        Enablement pvmrm2, lowWind3, beta, awmadwnw, naaqs;
    };
    const Enablement Off = Enablement::Off, On = Enablement::On, P = Enablement::ByPollutant;
    const Case kCases[] = {
        {12345, On, Off, Off, Off, Off}, {14134, On, Off, Off, Off, Off},
        {15181, On, On, Off, Off, P},    {16216, Off, On, On, Off, P},
        {18081, Off, Off, On, Off, P},   {19191, Off, Off, On, On, P},
        {22112, Off, Off, On, On, P},    {23132, Off, Off, On, On, P},
        {24142, Off, Off, On, On, P},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        const std::optional<VersionRow> row = versionRow(c.version);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(at(*row, PVMRM2), c.pvmrm2);
        EXPECT_EQ(at(*row, LOWWIND3), c.lowWind3);
        EXPECT_EQ(at(*row, BETA), c.beta);
        EXPECT_EQ(at(*row, AWMADWNW), c.awmadwnw);
        EXPECT_EQ(at(*row, NaaqsMethod), c.naaqs);
    }
    // 13350 lies between two listed versions and still has no row, so the lookup is exact.
    for (const int version : {0, 13350}) {
        EXPECT_FALSE(versionRow(version).has_value()) << version;
    }
}

TEST(ModelVersion, NaaqsMethodAndMultiTests)
{
    EXPECT_TRUE(isNaaqsMethodEnabled("PM2.5", 15181));
    EXPECT_FALSE(isNaaqsMethodEnabled("PM2.5", 12345));
    EXPECT_FALSE(isNaaqsMethodEnabled("so2", 19191));
    EXPECT_TRUE(isMultiRun("SO2", "MULTIU"));
    EXPECT_TRUE(isMultiRun("MULTI", "SO2"));
    // Either argument can mark a multi run, but the text must match exactly, case included.
    EXPECT_FALSE(isMultiRun("multi", "MULTIX"));
}

TEST(ModelVersion, ModelVersionIsCharactersTwoToSix)
{
    struct Case
    {
        const char* model;
        int version;
    };
    // Five characters after the first are used: "A241421" gives 24142 with the last digit dropped,
    // a shorter number such as "A1919" is read as it is, and "A19a" gives 0.
    const Case kCases[] = {{"A19191", 19191}, {"AERMOD", 0}, {"", 0}, {"A1919", 1919},
                           {"A24142", 24142}, {"A19a", 0}, {"A", 0}, {"A241421", 24142}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(ModelVersionOf(c.model), c.version);
    }
}
