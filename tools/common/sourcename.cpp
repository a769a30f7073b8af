/*
 * Compares source ids and reads id and emission from fixed columns. Comparison works on padded
 * copies cut after the first blank and folds no case; only an id read from a record comes out
 * upper-cased.
 */
#include "sourcename.h"

#include "fixedformat.h"


namespace {

constexpr std::size_t kSourceIdLength = 12;
constexpr int kEmissionWidth = 16;
constexpr int kEmissionDecimals = 8;

// Characters up to and including the first blank.
std::string_view significantPart(std::string_view id)
{
    const auto blank = id.find(' ');
    return blank == std::string_view::npos ? id : id.substr(0, blank + 1);
}

} // namespace

bool sameSourceName(std::string_view a, std::string_view b)
{
    // Padding gives a short id the blank that ends its name: "SRC1" becomes "SRC1 " and so equals
    // "SRC1 OLD", which is cut to "SRC1 " too.
    const std::string paddedA = padRight(a, kSourceIdLength);
    const std::string paddedB = padRight(b, kSourceIdLength);
    return significantPart(paddedA) == significantPart(paddedB);
}

std::string upperCasedId(std::string id)
{
    for (char& c : id) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return id;
}

std::optional<SourceEmission> readSourceEmission(const FixedRecord& record, int emissionColumn)
{
    const std::optional<double> emission =
        record.real(emissionColumn, kEmissionWidth, kEmissionDecimals);
    if (!emission) {
        return std::nullopt;
    }
    return SourceEmission{upperCasedId(record.text(1, static_cast<int>(kSourceIdLength))),
                          *emission};
}
