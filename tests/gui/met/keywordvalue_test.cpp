/*
 * Feeds typed texts for AERMET keywords to three checks and compares the exact message that comes
 * back, where an empty message means the value is accepted. keywordValueRefusal judges a text by
 * its key, keywordValueProblem puts the field's place in front of that refusal, and
 * keywordFormRefusal looks at the form without the number rule, so it can pass a text the first
 * one refuses. The checks take plain texts and need no window or project, so the cases can stand
 * in any order.
 */
#include "met/keywordvalue.h"

#include <gtest/gtest.h>

// What AERMET reads where the window holds a keyword's value: the range AERMET 24142 refuses
// a number outside of (an E message), the words it reads, and the forms of station
// coordinates and ids, file names, versions, formats and onsite variables.
TEST(KeywordValue, RefusesWhatTheKeywordDoesNotRead)
{
    struct Case
    {
        // The key picks the rule, down to the side of a window: UAWINDOW_BEFORE refuses 1,
        // UAWINDOW_AFTER refuses -1.
        const char* key;
        // Handed over with its blanks: ' -0.5e2 ' passes as -50 and ' v ' passes as v, but the
        // blank inside '147 35' makes it two words and is refused.
        const char* text;
        // Quotes the text as typed, except that a control character shows as a question mark,
        // which keeps the message on one line.
        const char* refusal;
    };
    // Limits are tried from both sides: the range 0 to 1 includes its ends, while 'above 0' leaves
    // zero out. A whole-number key refuses a fraction even inside its range: 1.5 lies between 1
    // and 12 but is no integer. For BOWEN, -11 passes while -999 and -999.0 are both refused, so
    // comparing the text with one spelling of the missing value would not do.
    const Case kCases[] = {
        {"aermet.ELEVATION", "6.1", ""},
        {"aermet.ELEVATION", " -0.5e2 ", ""},
        {"aermet.ELEVATION", "", ""},
        {"aermet.ELEVATION", "-85", ""}, // a station below the sea
        {"aermet.NWS_HGT", "6.1m", "'6.1m' is not a valid floating point value"},
        {"aermet.NWS_HGT", "0.l5", "'0.l5' is not a valid floating point value"},
        {"aermet.NWS_HGT", "1,5", "'1,5' is not a valid floating point value"},
        {"aermet.NWS_HGT", "inf", "'inf' is not a valid floating point value"},
        {"aermet.NWS_HGT", "0", "'0' is not above 0"}, // E21
        {"aermet.NWS_HGT", "0.1", ""},
        {"aermet.THRESH_1MIN", "1.01", "'1.01' is not between 0 and 1"},
        {"aermet.THRESH_1MIN", "0", ""},
        {"aermet.THRESHOLD", "-0.1", "'-0.1' is not between 0 and 1"},
        {"aermet.THRESHOLD", "1", ""},
        {"aermet.OBS/HOUR", "13", "'13' is not between 1 and 12"},
        {"aermet.OBS/HOUR", "1.5", "'1.5' is not a valid integer value"},
        {"aermet.UAWINDOW_BEFORE", "-6", ""},
        {"aermet.UAWINDOW_BEFORE", "1", "'1' is not between -12 and 0"},
        {"aermet.UAWINDOW_BEFORE", "-13", "'-13' is not between -12 and 0"},
        {"aermet.UAWINDOW_AFTER", "-1", "'-1' is not between 0 and 12"},
        {"aermet.UAWINDOW_AFTER", "12", ""},
        {"aermet.TADJUST", "-12", ""},
        {"aermet.TADJUST", "13", "'13' is not between -12 and 12"},
        {"aermet.NUMSECT", "0", "'0' is not between 1 and 12"},
        {"aermet.SECTOR", "360", ""},
        {"aermet.SECTOR", "361", "'361' is not between 0 and 360"},
        {"aermet.ALBEDO", "1.1", "'1.1' is not between 0 and 1"},
        {"aermet.Z0", "0", "'0' is not above 0"},
        {"aermet.Z0", "0.00001", ""}, // AERMET raises it to 0.0001 with a warning
        {"aermet.BOWEN", "-999", "'-999' is AERMET's missing value, not a Bowen ratio"},
        {"aermet.BOWEN", "-999.0", "'-999.0' is AERMET's missing value, not a Bowen ratio"},
        {"aermet.BOWEN", "-11", ""},
        {"aermet.OSHEIGHTS", "0", "'0' is not above 0"},
        {"aermet.DELTA_TEMP", "-2", "'-2' is negative"},
        {"aermet.RANGE", "-30.5", "'-30.5' is not a valid integer value"},
        {"aermet.LATITUDE", "42.70N", ""},
        {"aermet.LATITUDE", "9S", ""},
        {"aermet.LATITUDE", "42.70", "'42.70' is not a valid latitude: degrees up to 90, then N or S (42.70N)"},
        {"aermet.LATITUDE", "42.70n", "'42.70n' is not a valid latitude: degrees up to 90, then N or S (42.70N)"},
        {"aermet.LATITUDE", "73.8W", "'73.8W' is not a valid latitude: degrees up to 90, then N or S (42.70N)"},
        {"aermet.LATITUDE", "-42.7N", "'-42.7N' is not a valid latitude: degrees up to 90, then N or S (42.70N)"},
        {"aermet.LATITUDE", "91N", "'91N' is not a valid latitude: degrees up to 90, then N or S (42.70N)"},
        {"aermet.LONGITUDE", "73.83W", ""},
        {"aermet.LONGITUDE", "180E", ""},
        {"aermet.LONGITUDE", "4.2.1E", "'4.2.1E' is not a valid longitude: degrees up to 180, then E or W (73.83W)"},
        {"aermet.LONGITUDE", "N73W", "'N73W' is not a valid longitude: degrees up to 180, then E or W (73.83W)"},
        {"aermet.SITEID", "00014735", ""},
        {"aermet.SITEID", "000147350", "'000147350' is longer than 8 characters"},
        {"aermet.SITEID", "147 35", "'147 35' is not a station id: one word of up to 8 letters or digits"},
        {"aermet.FREQ_SECT", "SEASONAL", ""},
        {"aermet.FREQ_SECT", "annual", "'annual' is not one of ANNUAL, SEASONAL, MONTHLY"},
        {"aermet.REFLEVEL", "", ""},
        {"aermet.WIND_DIR", "RAND", "'RAND' is not one of NORAND, RANDOM"},
        {"aermet.UPPERAIR_FORMAT", "IGRA", ""},
        {"aermet.SURFACE_FORMAT", "ISH", "'ISH' is not one of ISHD, HUSWO, 3280FB, 3280VB, SAMSON, CD144, SCRAM, CD144FB"},
        {"aermet.DATA", "sf\"1.ish", "'sf\"1.ish' is not a file name AERMET reads: it holds a quote"},
        {"aermet.MODEL", "A 24142", "'A 24142' is not a version: letters and digits (A24142)"},
        {"aermet.FORMAT", "4(I2,1X)",
         "'4(I2,1X)' is not a Fortran format: FREE, or its items between matching parentheses, such as (4(I2,1X))"},
        {"aermet.READ", "OSYR tt01", ""},
        {"aermet.READ", "OSYR WIND", "'WIND' is not an onsite variable AERMET reads (OSYR, TT01, WS01, ...)"},
        {"aermet.AUDIT", " v ", ""},
        {"aermet.AUDIT", "x", "'x' is not v or empty"},
        {"aermet.RANGE_INCLUSION", "=<", "'=<' is not one of <, <="},
        // A line end in a number, which the number itself would pass.
        {"aermet.ELEVATION", "85\n", "'85?' holds a line end or another control character"},
    };
    for (const Case& c : kCases) {
        // The cases share one expectation, so without this trace a failure would not tell which
        // key and text it came from.
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        EXPECT_EQ(keywordValueRefusal(c.key, c.text).toStdString(), c.refusal);
    }
    // An accepted value gives an empty text without the place, so a caller can test the result for
    // emptiness.
    EXPECT_EQ(keywordValueProblem("Surface Data, Lat", "aermet.LATITUDE", "42.70N"), "");
    EXPECT_EQ(keywordValueProblem("Job Setup, Anemometer Height (m)", "aermet.NWS_HGT", "6.1m"),
              "Job Setup, Anemometer Height (m): '6.1m' is not a valid floating point value");
    // The form alone, as a field checks it after its rule.
    EXPECT_EQ(keywordFormRefusal("aermet.NWS_HGT", "6.1m"), "");
    // A station id is judged by its form, so the answer is the same as in the table, unlike 6.1m,
    // which fails as a number and so passes the form check.
    EXPECT_EQ(keywordFormRefusal("aermet.SITEID", "147 35"),
              "'147 35' is not a station id: one word of up to 8 letters or digits");
}
