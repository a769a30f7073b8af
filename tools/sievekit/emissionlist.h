// The emission list sruns/emiss.dat: the scenario's emission of each source by id.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sievekit {

struct EmissionList {
    std::vector<std::string> EMISSID;  // 12 characters, letters a-z upper-cased
    std::vector<double> EMISS;
};

// Throws ReadError when the file is missing, short or holds a malformed field, and Refusal
// for a negative count of entries.
EmissionList readEmissionList(const std::filesystem::path& path);

}  // namespace sievekit
