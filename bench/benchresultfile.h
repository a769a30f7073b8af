#pragma once
// The values of a large result file, written hour by hour: the console benchmarks build
// their base files with every record left unwritten and fill them here, so no fixture of
// gigabytes is held in memory.

#include <netcdf.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

// Pseudo-random values skewed towards small ones, as concentrations are.
inline void writeValues(const std::filesystem::path& file, std::size_t hours, std::size_t slots,
                 std::size_t receptors)
{
    int ncid = -1;
    int val = -1;
    if (nc_open(file.c_str(), NC_WRITE, &ncid) != NC_NOERR
        || nc_inq_varid(ncid, "val", &val) != NC_NOERR) {
        std::printf("cannot write values to %s\n", file.c_str());
        return;
    }
    std::vector<float> slab(slots * receptors);
    std::uint64_t state = 88172645463325252ULL;
    for (std::size_t h = 0; h < hours; ++h) {
        for (float& value : slab) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            const float uniform = float(state >> 40) / float(1 << 24);
            value = uniform * uniform * uniform * uniform * 50.0F;
        }
        const std::size_t first[3] = {h, 0, 0};
        const std::size_t count[3] = {1, slots, receptors};
        nc_put_vara_float(ncid, val, first, count, slab.data());
    }
    nc_close(ncid);
}
