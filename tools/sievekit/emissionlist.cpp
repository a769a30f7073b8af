#include "emissionlist.h"

#include "fixedformat.h"
#include "runstop.h"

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

std::string upperCased(std::string id)
{
    for (char& c : id) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return id;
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
    EmissionList list;
    for (long long k = 0; k < *entries; ++k) {
        const std::string line = nextLine(in, path);
        const FixedRecord record(line);
        const std::optional<double> emission = record.real(14, 16, 8);
        if (!emission) {
            throw ReadError("malformed emission in " + path.string() + ": " + line);
        }
        list.EMISSID.push_back(upperCased(record.text(1, 12)));
        list.EMISS.push_back(*emission);
    }
    return list;
}

}  // namespace sievekit
