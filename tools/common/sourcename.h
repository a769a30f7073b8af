#pragma once
// Source ids of the result files and run lists: 12 characters, padded with blanks.

#include <string_view>

// Whether two ids name the same source. Only the part up to and including the first blank
// counts (all 12 characters when there is none), letter case included: "SRC1 OLD" and
// "SRC1 NEW" are the same source, and every id that starts with a blank equals the others.
bool sameSourceName(std::string_view a, std::string_view b);
