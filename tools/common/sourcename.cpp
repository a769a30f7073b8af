#include "sourcename.h"

#include "fixedformat.h"

#include <string>

namespace {

constexpr std::size_t kSourceIdLength = 12;

// Characters up to and including the first blank.
std::string_view significantPart(std::string_view id)
{
    const auto blank = id.find(' ');
    return blank == std::string_view::npos ? id : id.substr(0, blank + 1);
}

} // namespace

bool sameSourceName(std::string_view a, std::string_view b)
{
    const std::string paddedA = padRight(a, kSourceIdLength);
    const std::string paddedB = padRight(b, kSourceIdLength);
    return significantPart(paddedA) == significantPart(paddedB);
}
