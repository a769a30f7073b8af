#pragma once
// Tallyrun's view of a netCDF result file: its header and dimensions, the variables it
// reads, the receptors, the named source slots and one hour of "val".

#include "ncfile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RunLog;

namespace tallyrun {

// Tallyrun's exit codes besides 0 and the result-file stops below.
enum StopCode : int {
    kRunListMissing = 1,
    kOpenFailed = 2,
    kBaseFileMissing = 3,
    kDimensionFailed = 4,
    kNoHours = 5,
    kNoSources = 6,
    kNoReceptors = 7,
    kAllocationMain = 8,
    kAllocationSecond = 9,
    kVariableFailed = 10,
    kNoMatchOrTimeInterval = 11,
    // Input that cannot be read or is refused: never one of 0-11.
    kInputError = 12,
    // A report or plot file that cannot be written.
    kOutputError = 13,
};

struct ResultHeader
{
    std::string IDENTIFIER; // global "title", 224 characters
    std::size_t TIMELEN = 0;
    std::size_t NREC = 0;
    std::size_t NSRC = 0;
};

struct ResultVariables
{
    std::optional<int> x, y, z, val, timevar;
    // "val" is stored in single precision: its hours are read as floats, which widen to the
    // same doubles with half the bytes to move.
    bool isSingleVal = false;
    std::vector<std::optional<int>> SRCDIMX; // per source slot
    std::string VALUNITS;                    // 13 characters
    std::string VALNAME;                     // 13 characters
};

struct SourceSlots
{
    std::vector<std::string> SRCNAME; // 12 characters per slot
    int SRCEND = 0;                   // first blank slot, 0 when every slot is named
    std::string SUNITS;               // 3 characters
};

struct Receptors
{
    std::vector<float> X, Y, Z;
};

// Reads the title and the three dimensions; on a stop, its code after its log line.
std::optional<StopCode> readHeader(const NcFile& file, RunLog& log, ResultHeader& header);

// Finds the variables by name and reads the attributes of "val". A failed inquiry, a missing
// "val" or "timevar" and a variable of another type or shape give kVariableFailed after
// their log line.
std::optional<StopCode> findVariables(const NcFile& file, std::size_t NSRC, RunLog& log,
                                      ResultVariables& variables);

// "timevar" as stored; a failed read leaves zeros.
std::vector<std::int32_t> readTimevar(const NcFile& file, const ResultVariables& variables,
                                      std::size_t TIMELEN, RunLog& log);
Receptors readReceptors(const NcFile& file, const ResultVariables& variables, std::size_t NREC,
                        RunLog& log);
SourceSlots readSourceSlots(const NcFile& file, const ResultVariables& variables, RunLog& log);

// Hour h (from 1), slots 1..slots, every receptor, into VAL as [slot][receptor]. Returns the
// library's status, for the caller to log (the read may run on a thread of its own); a
// failure leaves VAL as the library left it.
int readHour(const NcFile& file, const ResultVariables& variables, std::size_t h,
             std::size_t slots, std::size_t NREC, double* VAL);
int readHour(const NcFile& file, const ResultVariables& variables, std::size_t h,
             std::size_t slots, std::size_t NREC, float* VAL);

// Slots 1..slots of one receptor (from 1) in hour h (from 1), into values.
bool readReceptor(const NcFile& file, const ResultVariables& variables, std::size_t h,
                  std::size_t slots, std::size_t receptor, double* values, RunLog& log);

} // namespace tallyrun
