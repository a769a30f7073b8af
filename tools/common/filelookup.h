#pragma once
// File names read from control files may differ in letter case from the files on disk (the
// main program upper-cases some of them; Windows did not care).

#include <filesystem>

// The path itself when it exists, else the one entry of its folder whose name matches it
// ignoring letter case, else the path unchanged.
std::filesystem::path findFileIgnoringCase(const std::filesystem::path& path);
