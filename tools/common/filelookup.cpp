/*
 * Resolves a path by trying it as given and then scanning its folder for a name that matches
 * without regard to case; the folder part itself must already be spelled as on disk.
 */
#include "filelookup.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    // Sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

std::filesystem::path findFileIgnoringCase(const std::filesystem::path& path)
{
    std::error_code error;
    if (path.empty() || std::filesystem::exists(path, error)) {
        return path;
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string name = path.filename().string();
    // The error-code forms throughout: an unreadable folder or entry is no reason to stop.
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (equalIgnoringCase(entry->path().filename().string(), name)) {
            // A bare name was looked up in ".", which is left out of the result.
            return path.has_parent_path() ? folder / entry->path().filename()
                                          : entry->path().filename();
        }
    }
    return path;
}
