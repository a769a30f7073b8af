// A result file as the three programs read it: the header check first, then, for a file it
// passes, the library's open, the dimensions and variables by name, their shapes, and reads
// of the stamps, coordinates, source ids and one hour of values. netCDF-4 files are the HDF5
// library's to parse and are left out.

#include "ncfile.h"
#include "ncheader.h"
#include "runlog.h"

#include <netcdf.h>
#include <netcdf_mem.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Keeps each input's reads small; the header check has bounded them by the input already.
constexpr std::size_t kMostValues = 1 << 16;

void readContents(int ncid, RunLog& log)
{
    ResultDimensions dimensions;
    if (!readResultDimensions(ncid, dimensions, log)) {
        return;
    }
    ResultVariableIds ids;
    const std::size_t slots = std::min<std::size_t>(dimensions.NSRC, 64);
    if (!findResultVariables(ncid, slots, ids, log) || !resultVariablesProblem(ncid, ids).empty()) {
        return;
    }
    std::vector<std::int32_t> stamps(std::min(dimensions.TIMELEN, kMostValues));
    readWholeVariable(ncid, ids.timevar, stamps, log);
    std::vector<float> x(std::min(dimensions.NREC, kMostValues));
    readWholeVariable(ncid, ids.x, x, log);
    for (const std::optional<int>& source : ids.sources) {
        std::string id;
        getTextAttribute(ncid, source, "long_name", 12, id);
    }
    if (ids.val && dimensions.TIMELEN > 0 && dimensions.NSRC * dimensions.NREC <= kMostValues) {
        std::vector<double> hour(dimensions.NSRC * dimensions.NREC);
        const std::size_t start[3] = {0, 0, 0};
        const std::size_t count[3] = {1, dimensions.NSRC, dimensions.NREC};
        CHECK_ERR(nc_get_vara_double(ncid, *ids.val, start, count, hour.data()), log);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static RunLog log("/dev/null");
    static const bool isOpen = log.open();
    (void)isOpen;
    const NcHeaderParse parsed = parseNcHeader({data, size}, size);
    if (!parsed.check.isClassic || !parsed.check.problem.empty()) {
        return 0;
    }
    std::vector<std::uint8_t> memory(data, data + size);
    int ncid = -1;
    if (nc_open_mem("fuzz.nc1", NC_NOWRITE, memory.size(), memory.data(), &ncid) != NC_NOERR) {
        return 0;
    }
    readContents(ncid, log);
    nc_close(ncid);
    return 0;
}
