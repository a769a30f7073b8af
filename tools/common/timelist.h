#pragma once
// The time list beside a result file: its hour stamps in order, ten a record, each
// right-aligned in 12 columns. Tallyrun and Sievekit read it in place of "timevar" and write
// it when it is missing, so the list one program writes serves the other.

#include "textout.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The base file's name less its last four characters, followed by "_times.lst".
std::string timeListName(std::string_view baseName);

struct TimeListRead {
    std::optional<std::vector<std::int32_t>> stamps;
    std::string problem;  // why there are no stamps, for a read-error message
};

// The first count stamps. None when the list cannot be opened, ends before count stamps (a
// blank field holds no stamp) or holds a field that is no 32-bit integer.
TimeListRead readTimeList(const std::filesystem::path& path, std::size_t count);

// Replaces the list whole, through a temporary file. False when it could not be written.
bool writeTimeList(const std::filesystem::path& path, const std::vector<std::int32_t>& stamps,
                   LineEnd lineEnd);
