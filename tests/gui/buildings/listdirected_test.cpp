/*
 * Checks a reader of Fortran list-directed input against results taken from gfortran. A reader is
 * built over a list of records and keeps its place between calls, so a second read shows how much
 * the first one used up. The table covers value syntax and error texts; the other test covers the
 * record numbers the reader reports.
 */
#include "buildings/listdirected.h"

#include <gtest/gtest.h>

namespace {

using Kind = ListDirectedReader::Kind;

// One read of a name (8 characters), an integer and two reals, then a read of one name, as
// gfortran gives them (each expectation was taken from a gfortran program reading the same
// records).
struct Case
{
    const char* what;
    std::vector<std::string> records;
    const char* name; // the first read, or its error
    long long count;
    double a;
    double b;
    const char* next; // the second read: the record after the first read's last one
};

// Error texts count these items from 1, so item 2 is the integer and items 3 and 4 are the reals.
// The 8 is the width a name is padded or cut to: 'AB' comes back with six trailing blanks.
const std::vector<ListDirectedReader::Item> kItems = {
    {Kind::Character, 8}, {Kind::Integer, 0}, {Kind::Real, 0}, {Kind::Real, 0}};

} // namespace

TEST(ListDirectedReader, ReadsAsGfortranDoes)
{
    // Values left out by a slash or between two commas are expected as 0. A repeat count stands
    // for several values: in "'GH' 4 2*7" the 2*7 fills both reals with 7.
    const Case kCases[] = {
        {"blanks", {"'AB' 1 2.5 3", "'Z'"}, "AB      ", 1, 2.5, 3, "Z       "},
        {"commas and short reals", {"CD,2,3.,.5", "Z"}, "CD      ", 2, 3, 0.5, "Z       "},
        {"doubled apostrophe, values on the next record", {"'E''F' 3", " 4.0 5", "Z"}, "E'F     ", 3, 4, 5, "Z       "},
        {"repeat count", {"'GH' 4 2*7", "Z"}, "GH      ", 4, 7, 7, "Z       "},
        {"slash ends the read", {"'IJ' 5 /", "Z"}, "IJ      ", 5, 0, 0, "Z       "},
        {"tabs, exponents with D", {"'KL'\t6\t1e1\t2d1", "Z"}, "KL      ", 6, 10, 20, "Z       "},
        {"exponent without its letter", {"'MN' 7 1+1 2", "Z"}, "MN      ", 7, 10, 2, "Z       "},
        {"blank records between values", {"'G' 1 2", "", "", " 3 4", "Z"}, "G       ", 1, 2, 3, "Z       "},
        {"rest of the record skipped", {"'H' 1 2 3 extra 'stuff", "Z"}, "H       ", 1, 2, 3, "Z       "},
        {"null value between commas", {"'I' 1 , , 3", "Z"}, "I       ", 1, 0, 3, "Z       "},
        {"undelimited names, cut to 8", {"12345 1 2 3", "QRSTUVWXYZ"}, "12345   ", 1, 2, 3, "QRSTUVWX"},
        {"apostrophe inside a word", {"AB'C 1 2 3", "Z"}, "AB'C    ", 1, 2, 3, "Z       "},
        {"double quotes", {"\"O'HARE\" 1 -2.5E+2 +1", "Z"}, "O'HARE  ", 1, -250, 1, "Z       "},
        {"CR LF record ends", {"'N' 1 2 3\r", "Z\r"}, "N       ", 1, 2, 3, "Z       "},
        {"quoted value over a record end", {"'lo", "ng' 2 3 4", "Z"}, "long    ", 2, 3, 4, "Z       "},
        {"apostrophe inside a quoted name", {"'A'B' 1 2 3"}, "Invalid string input in item 1", 0, 0, 0, ""},
        {"no blank after the quote", {"'T'1 2 3"}, "Invalid string input in item 1", 0, 0, 0, ""},
        {"count written as a real", {"'C' 1.0 2 3"}, "Bad integer for item 2 in list input", 0, 0, 0, ""},
        {"word for a real", {"'D' 1 abc 3"}, "Bad real number in item 3 of list input", 0, 0, 0, ""},
        {"quoted text for a real", {"'E' 1 'x' 3"}, "Bad real number in item 3 of list input", 0, 0, 0, ""},
        {"two points", {"'W' 1 1.5.5 3"}, "Bad real number in item 3 of list input", 0, 0, 0, ""},
        {"integer too large", {"'Z' 2147483648 2 3"}, "Integer overflow while reading item 2", 0, 0, 0, ""},
        {"file ends", {"'J' 1 2"}, "End of file", 0, 0, 0, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ListDirectedReader reader(c.records);
        std::vector<ListDirectedReader::Value> values;
        const bool isRead = reader.read(kItems, values);
        // An empty next marks a case whose first read must fail. Its numbers are not compared and
        // no second read is tried.
        if (*c.next == '\0') {
            EXPECT_FALSE(isRead);
            EXPECT_EQ(reader.error(), c.name);
            continue;
        }
        ASSERT_TRUE(isRead) << reader.error();
        EXPECT_EQ(values[0].text, c.name);
        EXPECT_EQ(values[1].integer, c.count);
        EXPECT_DOUBLE_EQ(values[2].real, c.a);
        EXPECT_DOUBLE_EQ(values[3].real, c.b);
        // The same vector is passed again and the new name is expected at index 0, so a read has
        // to replace the earlier values, not append to them.
        ASSERT_TRUE(reader.read({{Kind::Character, 8}}, values)) << reader.error();
        EXPECT_EQ(values[0].text, c.next);
    }
}

TEST(ListDirectedReader, ReadsStartOnTheirOwnRecordAndTellWhere)
{
    ListDirectedReader reader({"  2", "'B1' 1", "0.0", "4 10.0 ignored"});
    std::vector<ListDirectedReader::Value> values;
    ASSERT_TRUE(reader.read({{Kind::Integer}}, values));
    // Records count from 0, so 1 means that record 0 is used up and the next read starts on "'B1'
    // 1".
    EXPECT_EQ(reader.nextRecord(), 1u);
    ASSERT_TRUE(reader.read({{Kind::Character, 8}, {Kind::Integer}, {Kind::Real}}, values));
    EXPECT_EQ(reader.nextRecord(), 3u) << "the elevation came from the next record";
    // Takes 4 and 10.0 and drops the rest of the record, which leaves nothing for the read after
    // it.
    ASSERT_TRUE(reader.read({{Kind::Integer}, {Kind::Real}}, values));
    EXPECT_FALSE(reader.read({{Kind::Real}}, values));
    EXPECT_EQ(reader.error(), "End of file");
    // Four records were given, numbered 0 to 3, so the failure is placed one past the last.
    EXPECT_EQ(reader.failedRecord(), 4u);
}
