#pragma once
// Writes a whole file to a unique temporary file beside it and renames it into place, so
// a reader, or another program writing the same file, never sees it half-written.

#include "textout.h"

#include <filesystem>
#include <string>
#include <vector>

// False when the file could not be written whole; the old file then stays as it was.
bool replaceFile(const std::filesystem::path& path, const std::vector<std::string>& lines,
                 LineEnd lineEnd);
