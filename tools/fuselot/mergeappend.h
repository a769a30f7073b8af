#pragma once
// Copies the hourly values and hour stamps of every piece into the merged output file.

#include "mergefile.h"

#include <vector>

class RunLog;

// Block buffers that hold up to 100 hours of one piece.
struct BlockBuffers {
    std::vector<float> MVAL;   // receptor fastest, then source, then hour of the block
    std::vector<int> TIMEVEC;
};

// The buffers for the merged output file's receptors and sources; throws std::bad_alloc when
// they cannot be had.
BlockBuffers allocateBlockBuffers(const MergeFile& output);

// Appends files[1..] to files[0], each at the records its first stamp gives counted from the
// output's first stamp. Reads blocks of up to 100 hours and writes one hour at a time. The
// first failed read or write is logged and ends the append: a later hour is never written
// from a buffer that was not refilled. True when every hour was written.
bool appendPieces(std::vector<MergeFile>& files, BlockBuffers& buffers, RunLog& log);
