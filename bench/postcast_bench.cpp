// Postcast turning a year of per-source POSTFILEs (unformatted, as the public AERMOD writes
// them) into a base file, timed beside a plain read of the same POSTFILEs and a plain
// netCDF write of a base file of the same size, side by side in each repetition.
//   postcast_bench [receptors sources hours repetitions]   (default 2000 30 8760 3)

#include "benchtiming.h"
#include "conversion.h"

#include "postfilefixture.h"
#include "resultfixture.h"
#include "tempfolder.h"

#include <netcdf.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds one set of POSTFILEs in a temporary folder, then runs three timed jobs on it in each
// repetition: readWhole over the kept files, writePlain for a base file, and Postcast as a child
// process. The first two are timed through secondsOf, while the child's seconds come back from
// runChild. The kept POSTFILEs are shared by all repetitions, so Postcast works on hard links to
// them. Each repetition adds one entry to every list of seconds, which keeps the lists in step for
// the ratio printed at the end.
double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pseudo-random values skewed towards small ones, as concentrations are.
void fillValues(std::vector<double>& values, std::uint64_t& state)
{
    // The state is passed by reference and carried on from call to call, so successive hours and
    // sources get different values. It must never start at zero: the shifts and exclusive-ors
    // would then yield zero for ever.
    for (double& value : values) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The top 53 bits fill a double's mantissa exactly, which gives a number from 0 up to but
        // not including 1. Cubing it pushes the values down: 0.5 becomes 0.125 and then 6.25,
        // although the range reaches up to 50.
        const double uniform = double(state >> 11) / double(1ULL << 53);
        value = uniform * uniform * uniform * 50.0;
    }
}

// Reads each file in blocks of up to 4 MiB. The result is not an exact byte count, since one byte
// from the middle of each block is added so that the data read is really used. The caller just
// compares it with zero. A file that cannot be opened is skipped and adds nothing.
std::uint64_t readWhole(const std::vector<std::filesystem::path>& files)
{
    std::vector<char> buffer(std::size_t{4} << 20);
    std::uint64_t bytes = 0;
    for (const auto& path : files) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::size_t got = 0;
        while (file != nullptr && (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
            bytes += got + std::uint64_t(buffer[got / 2]);
        }
        if (file != nullptr) {
            std::fclose(file);
        }
    }
    return bytes;
}

// The base file's layout with every hour's values put by one call, from one slab in memory.
void writePlain(const std::filesystem::path& path, std::size_t receptors,
                const std::vector<std::string>& ids, std::size_t hours)
{
    // The fixture creates the file with its dimensions and variables first. It is then opened
    // again for writing, so the timed work includes that set-up as well as the hourly values.
    ResultFixture fixture = makeResultFixture(receptors, ids, {});
    fixture.format = NcFormat::Offset64;
    writeResultFile(path, fixture);
    int ncid = -1;
    int val = -1;
    int timevar = -1;
    nc_open(path.c_str(), NC_WRITE, &ncid);
    nc_inq_varid(ncid, "val", &val);
    nc_inq_varid(ncid, "timevar", &timevar);
    int previous = 0;
    // Without this netCDF may write fill values into each new record before the real ones, and the
    // data would go to disk twice. Nothing is lost by it here, as the loop puts the whole of val
    // for each hour.
    nc_set_fill(ncid, NC_NOFILL, &previous);
    const std::vector<float> slab(ids.size() * receptors, 1.5F);
    for (std::size_t h = 0; h < hours; ++h) {
        // One call writes record h: all ids by all receptors, starting at index 0 of both. The
        // slab has to hold exactly ids.size() * receptors floats to match these counts.
        const std::size_t first[3] = {h, 0, 0};
        const std::size_t count[3] = {1, ids.size(), receptors};
        const int stamp = int(2019010101 + h);
        nc_put_vara_float(ncid, val, first, count, slab.data());
        nc_put_var1_int(ncid, timevar, &h, &stamp);
    }
    nc_close(ncid);
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t receptors = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000;
    const std::size_t sources = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 30;
    const std::size_t hours = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 8760;
    const std::size_t repetitions = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 3;
    // strtoul returns 0 for text that is not a number, so a mistyped argument ends here with the
    // usage line, just as a plain 0 does.
    if (receptors == 0 || sources == 0 || hours == 0 || repetitions == 0) {
        std::printf("usage: postcast_bench [receptors sources hours repetitions]\n");
        return 0;
    }
    TempFolder folder;
    const std::vector<FixtureReceptor> places = fixtureReceptors(receptors);
    std::vector<std::filesystem::path> postfiles;
    std::vector<std::string> ids;
    // AERMOD's message file of a run without calm or missing hours.
    std::string control =
        "base.nc1\r\nNEW\r\n2019\r\nreceptors.plt\r\nBenchmark\r\nMICROGRAMS/M**3\r\naermod.msg\r\n";
    writeFileText(folder / "aermod.msg", "");
    const std::vector<int> dates = postfileDates(19010101, hours);
    std::filesystem::create_directories(folder / "kept");
    // This work is more than a timed write: it also fills ids, postfiles and control, which the
    // rest of main depends on. It therefore has to run once, before the control file is written.
    const double writeSeconds = secondsOf([&] {
        writePeriodPlotFile(folder / "kept/receptors.plt", "P0000001", places, int(hours));
        std::vector<double> values(receptors);
        // One state serves all the sources, so no source repeats the values of the one before.
        std::uint64_t state = 88172645463325252ULL;
        for (std::size_t s = 0; s < sources; ++s) {
            ids.push_back("SOURCE" + std::to_string(s + 1));
            postfiles.push_back(folder / "kept" / (ids.back() + ".pst"));
            PostfileWriter writer(postfiles.back(), PostfileWriter::Form::Unformatted,
                                  "P" + std::to_string(s + 1));
            for (std::size_t h = 0; h < hours; ++h) {
                // The same vector is refilled for each hour, so memory stays at one hour of values
                // however many hours are asked for.
                fillValues(values, state);
                writer.writeHour(dates[h], values);
            }
            char line[128];
            std::snprintf(line, sizeof line, "%-12s  %16s  %s\r\n", ids.back().c_str(), "2.5",
                          postfiles.back().filename().c_str());
            control += line;
        }
    });
    // The base file holds one id more than there are POSTFILEs. It is added after the loop, so the
    // control file gets no line for it, while writePlain and the size below do count it.
    ids.push_back("");
    writeFileText(folder / "postcast.cnt", control);
    // Each hour of a source takes 24 bytes besides its 8-byte values. With the defaults that is 30
    // * 8760 * 16024 bytes, about 4016 MB. The base file holds 4-byte values for 31 ids, about
    // 2072 MB.
    const double postfileMegabytes = double(sources * hours) * double(24 + 8 * receptors) / 1048576.0;
    const double baseMegabytes = double(ids.size() * hours * receptors) * 4.0 / 1048576.0;
    std::printf("postcast_bench: %zu receptors x %zu sources x %zu hours: %.0f MB of POSTFILEs "
                "(written in %.1f s), %.0f MB of base file values, %zu repetitions\n",
                receptors, sources, hours, postfileMegabytes, writeSeconds, baseMegabytes, repetitions);
    std::printf("Postcast converts the POSTFILEs into the base file; the plain read reads their "
                "bytes; the plain write puts the base file's values hour by hour from memory\n");

    // Postcast is looked for in the bin folder beside the folder of this program, so
    // build/bench/postcast_bench would start build/bin/Postcast. The path comes from /proc, which
    // ties the bench to Linux.
    const std::filesystem::path postcast =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "Postcast";
    std::vector<double> convertSeconds, readSeconds, writeSecondsEach, largerSeconds;
    long peakKb = 0;
    for (std::size_t n = 0; n < repetitions; ++n) {
        // Neither writer pays for dropping the file an earlier repetition left. Postcast
        // removes the POSTFILEs it converted: it gets links to the kept ones.
        std::filesystem::remove(folder / "plain.nc1");
        std::filesystem::remove(folder / "base.nc1");
        for (const std::filesystem::path& postfile : postfiles) {
            // A hard link cannot be made over an existing name, so whatever is left of the earlier
            // link goes first. Removing a link leaves the data reachable under the kept name.
            std::filesystem::remove(folder / postfile.filename());
            std::filesystem::create_hard_link(postfile, folder / postfile.filename());
        }
        std::filesystem::copy_file(folder / "kept/receptors.plt", folder / "receptors.plt",
                                   std::filesystem::copy_options::overwrite_existing);
        ::sync();
        // The sync calls around the timed parts flush data still waiting to be written, so that
        // one part does not pay for the disk work of the part before it.
        std::uint64_t bytes = 0;
        readSeconds.push_back(secondsOf([&] { bytes = readWhole(postfiles); }));
        if (bytes == 0) {
            std::printf("POSTFILEs not read\n");
        }
        ::sync();
        writeSecondsEach.push_back(
            secondsOf([&] { writePlain(folder / "plain.nc1", receptors, ids, hours); }));
        ::sync();
        const ChildRun run = runChild({postcast.string()}, folder.path());
        // A failed conversion ends the bench before any table is printed, as its time would mean
        // nothing beside the others.
        if (run.status != postcast::kFinished) {
            std::printf("Postcast ended with %d\n", run.status);
            return 0;
        }
        convertSeconds.push_back(run.seconds);
        peakKb = std::max(peakKb, run.peakKb);
        // The conversion has to both read and write, so it is held against the slower of the two
        // plain jobs of the same repetition. With a read of 2 s and a write of 3 s, a conversion
        // of 3.6 s gives 1.2.
        largerSeconds.push_back(std::max(readSeconds.back(), writeSecondsEach.back()));
    }
    std::printf("%-46s %8s %8s %8s\n", "", "min", "median", "max");
    printSpread("Postcast conversion", spreadOf(convertSeconds), "s");
    printSpread("plain read of the POSTFILEs", spreadOf(readSeconds), "s");
    printSpread("plain write of the base file", spreadOf(writeSecondsEach), "s");
    printSpread("conversion / larger of the two (goal <= 1.3)",
                ratioSpread(convertSeconds, largerSeconds), "");
    std::printf("peak memory: Postcast %ld MB\n", peakKb / 1024);
    return 0;
}
