#pragma once
// Tallyrun, the scenario post-processor: from procnc.cnt and its run list in the working
// folder, one pass over the base result file and each companion that exists, with the
// statistics of every run. Returns the exit code: 0, a stop code 1-11, kInputError or
// kOutputError.

#include "passcontext.h"

#include <filesystem>

namespace tallyrun {

// The observer receives the results of every year and pass.
int run(const std::filesystem::path& workDir, PassObserver& observer);
// Writes the reports and plot files of every run.
int run(const std::filesystem::path& workDir);

} // namespace tallyrun
