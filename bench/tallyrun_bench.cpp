// Tallyrun's pass over a synthetic result file beside a plain loop that only reads "val"
// hour by hour, with the peak memory of the process.
//   tallyrun_bench [hours receptors sources runs]   (default 8760 5000 30 20)

#include "fixedformat.h"
#include "resultfixture.h"
#include "tallyrun.h"
#include "tempfolder.h"

#include <netcdf.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every hour of "val" into one reused buffer of doubles, as Tallyrun reads it.
double plainRead(const std::filesystem::path& file, std::size_t hours, std::size_t sources,
                 std::size_t receptors)
{
    const auto start = std::chrono::steady_clock::now();
    int ncid = -1;
    int val = -1;
    if (nc_open(file.c_str(), NC_NOWRITE | NC_SHARE, &ncid) != NC_NOERR
        || nc_inq_varid(ncid, "val", &val) != NC_NOERR) {
        std::printf("plain read: cannot open %s\n", file.c_str());
        return 0.0;
    }
    std::vector<double> buffer(sources * receptors);
    double checksum = 0.0;
    for (std::size_t h = 0; h < hours; ++h) {
        const std::size_t first[3] = {h, 0, 0};
        const std::size_t count[3] = {1, sources, receptors};
        nc_get_vara_double(ncid, val, first, count, buffer.data());
        checksum += buffer[h % buffer.size()];
    }
    nc_close(ncid);
    std::printf("plain read checksum %g\n", checksum);
    return secondsSince(start);
}

// Plume-like values: mostly small, a few receptors high in each hour, varying from hour to
// hour so that maxima are not all set in the last hours.
void writeValues(const std::filesystem::path& file, std::size_t hours, std::size_t slots,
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

std::string runList(std::size_t runs, std::size_t sources)
{
    std::string text;
    for (std::size_t n = 1; n <= runs; ++n) {
        text += "#" + rightAligned(std::to_string(n), 3) + " " + rightAligned(std::to_string(sources), 3)
            + " " + "    1" + rightAligned(std::to_string(n), 5) + "  " + "SC" + rightAligned(std::to_string(n), 3)
            + "  " + padRight("Benchmark substance", 40) + "     50.0000" + "     10.0000" + "  "
            + "run" + std::to_string(n) + ".out\n";
        for (std::size_t s = 1; s <= sources; ++s) {
            text += padRight("SRC" + std::to_string(s), 14)
                + FixedLine().fixedField(0.1 * double(n) + 0.01 * double(s), 16, 8).str() + "\n";
        }
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const auto arg = [&](int i, std::size_t fallback) {
        return argc > i ? std::strtoull(argv[i], nullptr, 10) : fallback;
    };
    const std::size_t hours = arg(1, 8760);
    const std::size_t receptors = arg(2, 5000);
    const std::size_t sources = arg(3, 30);
    const std::size_t runs = arg(4, 20);

    TempFolder folder;
    std::vector<std::string> ids;
    for (std::size_t s = 1; s <= sources; ++s) {
        ids.push_back("SRC" + std::to_string(s));
    }
    ids.push_back(""); // the blank slot that ends the named ones
    auto writeStart = std::chrono::steady_clock::now();
    ResultFixture fixture = makeResultFixture(receptors, ids, hourlyStamps(2021010101, hours));
    fixture.writtenRecords.assign(hours, false);
    writeResultFile(folder / "base.nc1", fixture);
    writeValues(folder / "base.nc1", hours, sources + 1, receptors);
    std::printf("write fixture %zu hours x %zu receptors x %zu slots: %.2f s\n", hours, receptors,
                sources + 1, secondsSince(writeStart));
    writeFileText(folder / "procnc.cnt",
                  "base.nc1\n" + std::to_string(runs) + "\nlist.mrn\nSummary\n");
    writeFileText(folder / "list.mrn", runList(runs, sources));

    double processor = processorSeconds();
    const double plain = plainRead(folder / "base.nc1", hours, sources + 1, receptors);
    const double plainProcessor = processorSeconds() - processor;
    processor = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int code = tallyrun::run(folder.path());
    const double tally = secondsSince(start);
    const double tallyProcessor = processorSeconds() - processor;
    const double plainAgain = plainRead(folder / "base.nc1", hours, sources + 1, receptors);
    const double plainBest = std::min(plain, plainAgain);

    // Detailed mode adds the contributions of every run's top hours and days.
    writeFileText(folder / "procnc.cnt",
                  "base.nc1\n" + std::to_string(runs) + "\nlist.mrn\nDetailed\n");
    const auto detailedStart = std::chrono::steady_clock::now();
    const int detailedCode = tallyrun::run(folder.path());
    const double detailed = secondsSince(detailedStart);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("tallyrun exit code %d, %zu runs, summary mode\n", code, runs);
    std::printf("plain read of val   %10.2f s\n", plainBest);
    std::printf("tallyrun pass       %10.2f s   ratio %.2f\n", tally, tally / plainBest);
    std::printf("processor time: plain read %.2f s, tallyrun %.2f s, ratio %.2f\n", plainProcessor,
                tallyProcessor, tallyProcessor / plainProcessor);
    std::printf("tallyrun detailed   %10.2f s   ratio %.2f   exit code %d\n", detailed,
                detailed / plainBest, detailedCode);
    std::printf("peak memory         %10.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
