#pragma once
// Copies the hourly values and hour stamps of every piece into the merged output file.

#include "mergefile.h"

#include <cstddef>
#include <optional>
#include <vector>

class RunLog;

// Hours read and written at a time.
constexpr std::size_t kBlockHours = 100;

// Block buffers that hold up to 100 hours of one piece.
struct BlockBuffers {
    std::vector<float> MVAL;   // receptor fastest, then source, then hour of the block
    std::vector<int> TIMEVEC;
};

// The buffers for the merged output file's receptors and sources; throws std::bad_alloc when
// they cannot be had.
BlockBuffers allocateBlockBuffers(const MergeFile& output);

// Appends files[1..] to files[0], each at the records its first stamp gives counted from the
// output's first stamp; the hours between two pieces hold fill values. Reads and writes
// blocks of up to 100 hours. The first failed read or write is logged and ends the append: a
// later hour is never written from a buffer that was not refilled. True when every hour was
// written.
bool appendPieces(std::vector<MergeFile>& files, BlockBuffers& buffers, RunLog& log);

// Whether the output's "time" is an integer hour number of each record, which the merge
// writes for every record it writes (the record's number, from 1), as a one-process run's
// file holds it.
bool writesHourNumbers(const MergeFile& output);

// The log line of a failed read or write of hours records from firstHour: the file, the
// variable, start and count, counted from 1 in the order receptor, source, hour.
void logHyperslab(const MergeFile& file, const std::optional<int>& varid, std::size_t firstHour,
                  std::size_t hours, const MergeFile& output, RunLog& log);
