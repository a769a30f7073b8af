/*
 * Compares every source id of a run with the file's slots and records the result both ways: an
 * emission per slot and a slot number per source. The runs are changed in place, since ids without
 * a match are blanked, so a caller that needs the ids again must read the list again.
 */
#include "sourcematch.h"

#include "runlog.h"
#include "sourcename.h"

#include <algorithm>

namespace tallyrun {

std::optional<std::vector<RunWeights>> matchSources(std::vector<RunDefinition>& runs,
                                                    const std::vector<std::string>& SRCNAME,
                                                    int SRCEND, RunLog& log)
{
    std::vector<RunWeights> weights;
    for (RunDefinition& run : runs) {
        // Slots no source names keep -1.0, which sets them apart from an emission of zero; a 0 in
        // SRCCOR means not found, as slots count from 1.
        RunWeights matched{run.POI, run.POI24, std::vector<int>(run.RUNSRC.size(), 0),
                           std::vector<double>(SRCNAME.size(), -1.0)};
        for (std::size_t j = 0; j < run.RUNSRC.size(); ++j) {
            std::string& id = run.RUNSRC[j];
            // Every slot is searched: an id may name more than one.
            for (int i = 1; i <= SRCEND; ++i) {
                if (!sameSourceName(id, SRCNAME[i - 1])) {
                    continue;
                }
                // An id found in slots 2 and 5 gives both its emission, but SRCCOR keeps only the
                // last, 5.
                matched.RUNSRCEM[i - 1] = run.EMVEC[j];
                matched.SRCCOR[j] = i;
                log.record(LogRecord().text(id).doublePrecision(run.EMVEC[j]));
                log.record(LogRecord().text("Source " + id + " was found in file at location")
                               .integer(i));
            }
            if (matched.SRCCOR[j] == 0) {
                log.record(LogRecord().text("Source " + id + " not found in file"));
                id = std::string(id.size(), ' ');
            }
        }
        // One match is enough to go on; a run with no sources at all also stops here.
        if (std::ranges::count_if(matched.SRCCOR, [](int slot) { return slot > 0; }) == 0) {
            log.record(LogRecord().text("None of the sources specified match the file sources"));
            return std::nullopt;
        }
        weights.push_back(std::move(matched));
    }
    return weights;
}

} // namespace tallyrun
