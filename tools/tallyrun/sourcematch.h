#pragma once
// Matches each run's source ids to the result file's source slots and turns the run's
// emissions into one weight per slot.

#include "passstatistics.h"
#include "runlist.h"

#include <optional>
#include <string>
#include <vector>

class RunLog;

namespace tallyrun {

// Searches slots 1..SRCEND of SRCNAME for every source of every run, logging each match,
// and blanks the ids that match none. Nothing, after its log line, when a run matches no
// slot: the runs after it are not matched.
std::optional<std::vector<RunWeights>> matchSources(std::vector<RunDefinition>& runs,
                                                    const std::vector<std::string>& SRCNAME,
                                                    int SRCEND, RunLog& log);

} // namespace tallyrun
