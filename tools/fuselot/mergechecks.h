#pragma once
// The checks that every piece passes before anything is written to the merged output file,
// and the disk-space figures logged before the append.

#include "mergefile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class RunLog;

// files[0] is the merged output file. Gives a file without any stamp (every hour of it calm
// or missing) its clock: right after the file before it, or, before the first file with a
// stamp, right before the file after it. Then checks the pieces in order: counts, source
// ids, receptor coordinates, time order (a piece must start after the last hour of the file
// before it) and time range. False, with the refusal logged, at the first piece that fails;
// then nothing may be written.
bool checkPieces(std::vector<MergeFile>& files, RunLog& log);

// The records of the merged output file before the piece's first, by the files' clocks;
// nothing when they cannot be counted or the piece would start before the output.
std::optional<int> recordsBefore(const MergeFile& output, const MergeFile& piece);

// Logs the free space of the output file's folder and the space the files take, in MB.
// Returns the bytes this user may still write there, nothing when they cannot be found.
std::optional<std::uint64_t> logSpace(const std::vector<MergeFile>& files,
                                      const std::filesystem::path& outputPath, RunLog& log);
// Bytes from one record of the merged output file to the next.
std::uint64_t outputRecordBytes(const MergeFile& output, const std::filesystem::path& outputPath);
// Whether the records the pieces add past the output's end fit in freeBytes; false, logged,
// when they do not. After checkPieces.
bool checkSpace(const std::vector<MergeFile>& files, std::uint64_t recordBytes,
                std::uint64_t freeBytes, RunLog& log);
