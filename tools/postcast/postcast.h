#pragma once
// Postcast: turns the POSTFILEs of a run of the public AERMOD, one a source, into the
// netCDF result file of a MULTI base run (a piece of a split run, or the base file), or
// replaces the run's sources in the base file of a MULTI update. It stands where the maker's
// AERMOD build writes its pieces. Reads postcast.cnt in the working folder (the run folder
// of the process), writes postcast.log there and adds its progress to the folder's
// aerrun.log, which the desktop program follows.

#include "conversion.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <string>

namespace postcast {

// postcast.cnt, one item a line (paths to the end of their line, relative to the working
// folder): the result file; "NEW" or "UPDATE"; the run's first year (four digits); a plot
// file of the run giving its receptors; the title; the units of the values; AERMOD's message
// file of the run; then one line a source: its id in columns 1-12, its emission (grams a
// second) in columns 15-30 and its POSTFILE from column 33. Nothing, with the reason in
// problem, when it cannot be used.
std::optional<Conversion> readControlFile(std::istream& in, std::string& problem);

// The progress line of aerrun.log: "Postcast", hours written in columns 29-34, the total after.
std::string progressLine(std::size_t hours, std::size_t totalHours);

int run(const std::filesystem::path& workDir);

} // namespace postcast
