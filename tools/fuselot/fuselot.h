#pragma once
// Fuselot: appends the netCDF result pieces of a split AERMOD run to the run's base result
// file, after checking that they agree with it. Reads fuselot.cnt in the working folder and
// writes fuselot.log and fuselot.out there.

#include <filesystem>

namespace fuselot {

// Every end of Fuselot's own, refusals included: the main program judges the merge by the
// files it leaves and the log says why.
constexpr int kFinished = 0;
// The block buffers of the append could not be allocated.
constexpr int kAllocationFailure = 1;

int run(const std::filesystem::path& workDir);

} // namespace fuselot
