#pragma once
// The run list (Multi Run Input File): per run a fixed-column header with identifiers,
// chemical, thresholds and report path, then one record per source it gives an emission.

#include <istream>
#include <string>
#include <vector>

class RunLog;

namespace tallyrun {

struct RunDefinition
{
    int RUNID = 0;
    int MRUNID = 0;
    std::string SCENARIO;  // 5 characters
    std::string SUBSTANCE; // 40 characters
    double POI = 0.0;
    double POI24 = 0.0;
    std::string OUTFIL;    // report path, trailing blanks removed
    std::vector<std::string> RUNSRC; // 12 characters, upper-cased
    std::vector<double> EMVEC;
};

enum class RunListStatus { Read, InputError, Refused };

struct RunList
{
    RunListStatus status = RunListStatus::Read;
    std::vector<RunDefinition> runs;
};

// Reads runCount runs from the start of the stream. A run that is out of sequence or names
// more sources than the file's sourceSlots is refused with a log line; a missing record or
// an unreadable number is an input error, with no log line.
RunList readRunList(std::istream& in, int runCount, long long sourceSlots, RunLog& log);

} // namespace tallyrun
