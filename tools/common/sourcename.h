#pragma once
// Source ids of the result files and run lists: 12 characters, padded with blanks.

#include <optional>
#include <string>
#include <string_view>

class FixedRecord;

// Whether two ids name the same source. Only the part up to and including the first blank
// counts (all 12 characters when there is none), letter case included: "SRC1 OLD" and
// "SRC1 NEW" are the same source, and every id that starts with a blank equals the others.
bool sameSourceName(std::string_view a, std::string_view b);

// The id with only the 26 ASCII letters upper-cased; every other byte stays.
std::string upperCasedId(std::string id);

// A source record of an emission list: the id in columns 1-12, upper-cased, and the emission
// in 16 columns from emissionColumn, with 8 implied decimals. Nothing when the emission is no
// number.
struct SourceEmission {
    std::string id;
    double emission = 0.0;
};
std::optional<SourceEmission> readSourceEmission(const FixedRecord& record, int emissionColumn);
