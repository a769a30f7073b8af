#pragma once
// The checks that every piece passes before anything is written to the merged output file,
// and the disk-space figures logged before the append.

#include "mergefile.h"

#include <filesystem>
#include <vector>

class RunLog;

// files[0] is the merged output file. Checks the pieces in order: counts, source ids,
// receptor coordinates, time order (a piece that does not follow the file before it is moved
// to the hour after it) and time range. False, with the refusal logged, at the first piece
// that fails; then nothing may be written.
bool checkPieces(std::vector<MergeFile>& files, RunLog& log);

// Logs the free space of the output file's folder and the space the files take, in MB. The
// figures never stop the merge.
void logSpace(const std::vector<MergeFile>& files, const std::filesystem::path& outputPath,
              RunLog& log);
