// The Sievekit program on an all-receptor analysis of one year, beside a plain read of the
// same hours and a plain write of as many bytes as it writes, with its peak memory.
// Usage: sievekit_bench [receptors sources hours [repetitions]]   (default 5000 30 8760 5)

#include "benchtiming.h"
#include "resultfixture.h"
#include "tempfolder.h"

#include <netcdf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The block Sievekit reads result files in.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Wall time on the steady clock, which does not jump when the system time is set.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Reads "val" hour by hour, and nothing else: with the library's default block, or with
// blocks of blockBytes as Sievekit reads.
double plainRead(const std::filesystem::path& path, std::size_t sources, std::size_t receptors,
                 std::size_t hours, std::size_t blockBytes = 0)
{
    ::sync();
    // Started after the sync, so the flushing of earlier writes is left out, while opening the
    // file is counted.
    const Clock::time_point start = Clock::now();
    int ncid = -1;
    int varid = -1;
    if (blockBytes > 0) {
        // The library takes the block size through a pointer and may change it to what it really
        // uses. The parameter is a copy, so the caller's value stays as it was.
        nc__open(path.c_str(), NC_NOWRITE, &blockBytes, &ncid);
    } else {
        nc_open(path.c_str(), NC_NOWRITE, &ncid);
    }
    nc_inq_varid(ncid, "val", &varid);
    // Room for one hour, reused for all of them: 30 sources x 5000 receptors are 150000 floats, or
    // 600 kB.
    std::vector<float> slab(sources * receptors);
    double checksum = 0.0;
    for (std::size_t h = 0; h < hours; ++h) {
        // The dimensions are hour, source, receptor, so a call fetches one whole hour.
        const std::size_t first[3] = {h, 0, 0};
        const std::size_t count[3] = {1, sources, receptors};
        nc_get_vara_float(ncid, varid, first, count, slab.data());
        // One value per hour goes into the printed sum, from a place that moves on by one each
        // hour and wraps at the end of the slab.
        checksum += slab[h % slab.size()];
    }
    nc_close(ncid);
    // Taken before the printing, which is not part of the read.
    const double seconds = secondsSince(start);
    std::printf("plain read checksum %g\n", checksum);
    return seconds;
}

// Writes as many bytes as the analysis wrote, in the same 4 MB blocks. Every timed phase
// starts after a sync, so none pays for the writes of the one before.
double plainWrite(const std::filesystem::path& path, std::uintmax_t bytes)
{
    ::sync();
    const Clock::time_point start = Clock::now();
    std::vector<char> block(std::size_t{4} << 20, ' ');
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (std::uintmax_t left = bytes; file != nullptr && left > 0;) {
        // The last block is cut to what is left: 10000000 bytes are two full blocks of 4194304 and
        // one of 1611392.
        const std::size_t size = std::min<std::uintmax_t>(left, block.size());
        std::fwrite(block.data(), 1, size, file);
        left -= size;
    }
    if (file != nullptr) {
        // Closing hands the bytes still buffered to the system, so it has to come before the time
        // is taken.
        std::fclose(file);
    }
    return secondsSince(start);
}

// Writes the control file and the emission list that the analysis works from. The period runs from
// the first stamp to the last, so the analysis covers the whole file; stamps must not be empty.
void writeInputs(const TempFolder& folder, const std::vector<int>& stamps, std::size_t sources)
{
    std::filesystem::create_directories(folder / "sruns");
    writeFileText(folder / "sruns/anltmp.cnt",
                  "BASEFILE base.nc1\nOUTPUT analysis.out\nPERIOD " + std::to_string(stamps.front())
                      + " " + std::to_string(stamps.back()) + " 1\nRECEPTORS ALL\nEND\n");
    std::string list = std::to_string(sources) + "\n";
    // Pads the count to four columns. The size includes the line end, hence the minus one: "30"
    // has two digits and gets two blanks. Taking the minimum keeps the unsigned subtraction from
    // wrapping when the count has more than four digits.
    list.insert(0, 4 - std::min<std::size_t>(4, list.size() - 1), ' ');
    for (std::size_t n = 1; n <= sources; ++n) {
        char line[64];
        // Name, gap and rate take 12 + 2 + 16 characters and the line end one more, well within
        // the buffer. The rates rise with the source number: 0.51 for source 1, 0.80 for source
        // 30.
        std::snprintf(line, sizeof line, "%-12s  %16.9f\n", ("SRC" + std::to_string(n)).c_str(),
                      0.5 + 0.01 * double(n));
        list += line;
    }
    writeFileText(folder / "sruns/emiss.dat", list);
}

}  // namespace

// Each repetition takes the reads, the analysis and the write one after the other, so a ratio
// compares times measured close together under much the same conditions.
int main(int argc, char** argv)
{
    // The three sizes count only when all of them are given; with one or two arguments the
    // defaults stand for all three.
    const std::size_t receptors = argc > 3 ? std::strtoul(argv[1], nullptr, 10) : 5000;
    const std::size_t sources = argc > 3 ? std::strtoul(argv[2], nullptr, 10) : 30;
    const std::size_t hours = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 8760;
    const std::size_t repetitions = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 5;

    TempFolder folder;
    std::vector<std::string> ids;
    for (std::size_t n = 1; n <= sources; ++n) {
        ids.push_back("SRC" + std::to_string(n));
    }
    const std::vector<int> stamps = hourlyStamps(2019010101, hours);
    const ResultFixture fixture = makeResultFixture(receptors, ids, stamps);
    Clock::time_point start = Clock::now();
    writeResultFile(folder / "base.nc1", fixture);
    std::printf("sievekit_bench: all-receptor analysis of %zu receptors x %zu sources x %zu "
                "hours, %zu repetitions (file written in %.1f s)\n",
                receptors, sources, hours, repetitions, secondsSince(start));
    writeInputs(folder, stamps, sources);

    // Found beside this program's own folder: build/bench/sievekit_bench leads to
    // build/bin/Sievekit.
    const std::filesystem::path sievekit =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "Sievekit";
    std::vector<double> read, blockRead, write, analysis, larger, blockLarger;
    long peak = 0;
    double megabytes = 0.0;
    for (std::size_t n = 0; n < repetitions; ++n) {
        read.push_back(plainRead(folder / "base.nc1", sources, receptors, hours));
        blockRead.push_back(plainRead(folder / "base.nc1", sources, receptors, hours, kBlockBytes));
        const ChildRun run = runChild({sievekit.string()}, folder.path());
        // With an error code, a missing output does not throw; it is reported below as a failed
        // run, even when the exit status is 0.
        std::error_code error;
        const auto outputBytes = std::filesystem::file_size(folder / "analysis.out", error);
        if (run.status != 0 || error) {
            std::printf("Sievekit ended with %d\n", run.status);
            // Ends before this run's time is stored, so the lists of times stay of equal length
            // for the ratios.
            return 1;
        }
        analysis.push_back(run.seconds);
        peak = std::max(peak, run.peakKb);
        megabytes = double(outputBytes) / 1e6;
        // Comes after the analysis because it needs the size of its output. It writes to a file of
        // its own and leaves analysis.out alone.
        write.push_back(plainWrite(folder / "written.out", outputBytes));
        // The yardstick is the slower of the two plain passes of the same repetition. With a read
        // of 2.0 s and a write of 3.0 s, an analysis of 3.6 s comes to 1.2, within the goal of
        // 1.3.
        larger.push_back(std::max(read.back(), write.back()));
        blockLarger.push_back(std::max(blockRead.back(), write.back()));
    }
    std::printf("%-46s %8s %8s %8s\n", "", "min", "median", "max");
    printSpread("plain read of val", spreadOf(read), "s");
    printSpread("plain read of val, 1 MB blocks", spreadOf(blockRead), "s");
    printSpread("plain write of the output", spreadOf(write), "s");
    printSpread("Sievekit", spreadOf(analysis), "s");
    printSpread("Sievekit / larger of read, write (goal <= 1.3)", ratioSpread(analysis, larger), "");
    printSpread("Sievekit / read", ratioSpread(analysis, read), "");
    printSpread("Sievekit / larger of 1 MB read, write", ratioSpread(analysis, blockLarger), "");
    // The output size is that of the last repetition, in millions of bytes; the peak is the
    // highest of all repetitions, in whole units of 1024 kB.
    std::printf("output %.0f MB; peak memory: Sievekit %ld MB\n", megabytes, peak / 1024);
    return 0;
}
