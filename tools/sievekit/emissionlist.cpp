#include "emissionlist.h"

#include "fixedformat.h"
#include "runstop.h"
#include "sourcename.h"

#include <fstream>

namespace sievekit {

namespace {

std::string nextLine(std::istream& in, const std::filesystem::path& path)
{
    std::string line;
    if (!std::getline(in, line)) {
        throw ReadError("end of file in " + path.string());
    }
    return line;
}

}  // namespace

EmissionList readEmissionList(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ReadError("cannot open " + path.string());
    }
    const std::optional<long long> entries = FixedRecord(nextLine(in, path)).integer(1, 4);
    if (!entries) {
        throw ReadError("malformed entry count in " + path.string());
    }
    // A negative count is no list of none: the scenario's emissions are lost.
    if (*entries < 0) {
        throw Refusal{LogRecord().text("Emission list holds a negative number of entries")};
    }
    EmissionList list;
    for (long long k = 0; k < *entries; ++k) {
        const std::string line = nextLine(in, path);
        // Column 13 separates the id from the emission.
        const std::optional<SourceEmission> source = readSourceEmission(FixedRecord(line), 14);
        if (!source) {
            throw ReadError("malformed emission in " + path.string() + ": " + line);
        }
        list.EMISSID.push_back(source->id);
        list.EMISS.push_back(source->emission);
    }
    return list;
}

}  // namespace sievekit
