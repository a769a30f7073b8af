#pragma once
// The fast way to append: when every file is classic, with the same record variables at the
// same places of records of the same length, a piece's records are the bytes the merged
// output file needs (its other record variables get fill values, as through the library).
// They are copied in blocks of 100 records, moved through a buffer of about 1 MB that stays in
// the processor's cache, and the record count is written last, so the library's few-kilobyte
// buffer and its fill values before each write cost nothing.

#include "mergefile.h"

#include <optional>
#include <vector>

class RunLog;

// When the files allow it, closes the merged output file in the library, then appends
// files[1..] as appendPieces does, with the same log lines: gaps hold fill values, and the
// first failed read or write is logged and ends the append before the record count is
// written; true when every hour was written. Nothing, and nothing done, when they do not.
std::optional<bool> copyRecords(std::vector<MergeFile>& files, RunLog& log);
