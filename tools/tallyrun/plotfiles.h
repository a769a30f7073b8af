#pragma once
// Multi-run plot files: six header lines, then x, y, value, z and the averaging label of
// every receptor whose value is above 0 (the 1-hour and 24-hour files add the stamp).

#include "passcontext.h"

#include <string>
#include <vector>

namespace tallyrun {

// The header texts that the report and the plot files share: the analysis title and the
// run's identification (run, scenario run, scenario, substance in fixed columns).
std::string analysisTitle(const PassContext& pass, const std::string& runDate);
std::string runIdentification(const RunDefinition& run);

enum class PlotKind { OneHour, TwentyFourHour, Annual };

// The report path less its extension, with the file's suffix; cut to 80 characters.
std::string plotFileName(const std::string& OUTFIL, PlotKind kind, int y);

// The lines of run n's (from 0) file; an annual file holds the current year's averages.
std::vector<std::string> plotFileLines(const PassContext& pass, int n, PlotKind kind,
                                       const std::string& runDate);

} // namespace tallyrun
