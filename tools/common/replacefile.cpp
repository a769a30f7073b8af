#include "replacefile.h"

#include <system_error>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new empty file beside the target whose name no other writer can be given.
std::filesystem::path uniqueTemporary(const std::filesystem::path& path)
{
    std::string name = path.string() + ".XXXXXX";
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        return {};
    }
    fchmod(descriptor, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    close(descriptor);
    return name;
}

} // namespace

bool replaceFile(const std::filesystem::path& path, const std::vector<std::string>& lines,
                 LineEnd lineEnd)
{
    const std::filesystem::path temporary = uniqueTemporary(path);
    if (temporary.empty()) {
        return false;
    }
    TextOut out;
    bool isWritten = out.open(temporary, lineEnd);
    for (const std::string& line : lines) {
        out.line(line);
    }
    isWritten = out.close() && isWritten;
    std::error_code error;
    if (isWritten) {
        std::filesystem::rename(temporary, path, error);
    }
    if (!isWritten || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}
