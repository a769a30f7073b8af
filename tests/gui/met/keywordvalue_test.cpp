#include "met/keywordvalue.h"

#include <gtest/gtest.h>

// What AERMET and AERMAP read where the windows hold numbers and station coordinates.
TEST(KeywordValue, RefusesWhatTheKeywordDoesNotRead)
{
    struct Case
    {
        KeywordValue kind;
        const char* text;
        const char* refusal;
    };
    const Case kCases[] = {
        {KeywordValue::Real, "6.1", ""},
        {KeywordValue::Real, " -0.5e2 ", ""},
        {KeywordValue::Real, "", ""},
        {KeywordValue::Real, "6.1m", "'6.1m' is not a valid floating point value"},
        {KeywordValue::Real, "0.l5", "'0.l5' is not a valid floating point value"},
        {KeywordValue::Real, "1,5", "'1,5' is not a valid floating point value"},
        {KeywordValue::Real, "inf", "'inf' is not a valid floating point value"},
        {KeywordValue::Integer, "-6", ""},
        {KeywordValue::Integer, "5.5", "'5.5' is not a valid integer value"},
        {KeywordValue::Latitude, "42.70N", ""},
        {KeywordValue::Latitude, "9S", ""},
        {KeywordValue::Latitude, "42.70", "'42.70' is not a valid latitude: degrees up to 90, then N or S (42.70N)"},
        {KeywordValue::Latitude, "42.70n", "'42.70n' is not a valid latitude: degrees up to 90, then N or S (42.70N)"},
        {KeywordValue::Latitude, "73.8W", "'73.8W' is not a valid latitude: degrees up to 90, then N or S (42.70N)"},
        {KeywordValue::Latitude, "-42.7N", "'-42.7N' is not a valid latitude: degrees up to 90, then N or S (42.70N)"},
        {KeywordValue::Latitude, "91N", "'91N' is not a valid latitude: degrees up to 90, then N or S (42.70N)"},
        {KeywordValue::Longitude, "73.83W", ""},
        {KeywordValue::Longitude, "180E", ""},
        {KeywordValue::Longitude, "4.2.1E", "'4.2.1E' is not a valid longitude: degrees up to 180, then E or W (73.83W)"},
        {KeywordValue::Longitude, "N73W", "'N73W' is not a valid longitude: degrees up to 180, then E or W (73.83W)"},
        {KeywordValue::Frequency, "SEASONAL", ""},
        {KeywordValue::Frequency, "annual", "'annual' is not ANNUAL, SEASONAL or MONTHLY"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(keywordValueRefusal(c.kind, c.text).toStdString(), c.refusal);
    }
    EXPECT_EQ(keywordValueProblem("Surface Data, Lat", KeywordValue::Latitude, "42.70N"), "");
    EXPECT_EQ(keywordValueProblem("Job Setup, Anemometer Height (m)", KeywordValue::Real, "6.1m"),
              "Job Setup, Anemometer Height (m): '6.1m' is not a valid floating point value");
}
