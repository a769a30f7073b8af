/*
 * Gives tests a temporary folder of their own, whole-file reading and writing, and the path of the
 * built programs.
 */
#include "tempfolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "brevolan-XXXXXX").string();
    // mkdtemp replaces the six X's in pattern itself, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    folder = pattern;
}

TempFolder::~TempFolder()
{
    // Takes up a removal error that would otherwise be thrown from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string readFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFileText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::filesystem::path buildProgramFolder()
{
    if (const char* folder = std::getenv("BREVOLAN_BIN_DIR")) {
        return folder;
    }
    // build/tests/name goes up twice to build, then into bin.
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin";
}
