// Tallyrun's passes over a synthetic result file, with their peak memory: the Tallyrun
// program with its threads and with one, timed beside a plain read of "val" and, where numpy
// is installed, a one-core numpy script of part of the same statistics.
//   tallyrun_bench [hours receptors sources runs repetitions]   (default 8760 5000 30 20 5)

#include "benchresultfile.h"
#include "benchtiming.h"
#include "fixedformat.h"
#include "ncheader.h"
#include "resultfixture.h"
#include "tempfolder.h"

#include <netcdf.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every hour of "val" into one reused buffer of doubles: with the library's default block,
// or with blocks of blockBytes as Tallyrun reads.
double plainRead(const std::filesystem::path& file, std::size_t hours, std::size_t sources,
                 std::size_t receptors, std::size_t blockBytes = 0)
{
    // The time includes opening the file.
    const auto start = std::chrono::steady_clock::now();
    int ncid = -1;
    int val = -1;
    // NC_SHARE asks the library to buffer less, and it is set in both cases, so the two reads
    // differ in the block size alone.
    const int status = blockBytes > 0
        ? nc__open(file.c_str(), NC_NOWRITE | NC_SHARE, &blockBytes, &ncid)
        : nc_open(file.c_str(), NC_NOWRITE | NC_SHARE, &ncid);
    if (status != NC_NOERR
        || nc_inq_varid(ncid, "val", &val) != NC_NOERR) {
        std::printf("plain read: cannot open %s\n", file.c_str());
        return 0.0;
    }
    // One hour of all slots. The caller passes the slot count with the blank one included: 31 x
    // 5000 doubles are 1.24 MB.
    std::vector<double> buffer(sources * receptors);
    double checksum = 0.0;
    for (std::size_t h = 0; h < hours; ++h) {
        const std::size_t first[3] = {h, 0, 0};
        const std::size_t count[3] = {1, sources, receptors};
        nc_get_vara_double(ncid, val, first, count, buffer.data());
        // Takes one value from each hour, at a place that shifts by one from hour to hour and
        // wraps at the end of the buffer.
        checksum += buffer[h % buffer.size()];
    }
    nc_close(ncid);
    std::printf("plain read checksum %g\n", checksum);
    return secondsSince(start);
}

// Plume-like values: mostly small, a few receptors high in each hour, varying from hour to
// hour so that maxima are not all set in the last hours.
std::string runList(std::size_t runs, std::size_t sources)
{
    // Builds the run list as one block per run: a heading that starts with # and carries the run
    // number and the source count, then one line for each source.
    std::string text;
    for (std::size_t n = 1; n <= runs; ++n) {
        // The columns are fixed. Run 1 with 30 sources starts "#  1  30     1    1  SC  1". The
        // heading ends with a report name of the run's own, so runs do not overwrite one another's
        // reports.
        text += "#" + rightAligned(std::to_string(n), 3) + " " + rightAligned(std::to_string(sources), 3)
            + " " + "    1" + rightAligned(std::to_string(n), 5) + "  " + "SC" + rightAligned(std::to_string(n), 3)
            + "  " + padRight("Benchmark substance", 40) + "     50.0000" + "     10.0000" + "  "
            + "run" + std::to_string(n) + ".out\n";
        for (std::size_t s = 1; s <= sources; ++s) {
            // The rate grows with the run and with the source: run 2, source 3 gets 0.2 + 0.03 =
            // 0.23.
            text += padRight("SRC" + std::to_string(s), 14)
                + FixedLine().fixedField(0.1 * double(n) + 0.01 * double(s), 16, 8).str() + "\n";
        }
    }
    return text;
}

// Every file the run left in the folder but the result file and the log (which times itself).
std::map<std::string, std::string> outputsOf(const std::filesystem::path& folder)
{
    // Maps file names to whole contents, so comparing two maps also shows a file that is missing
    // or has been added.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The run list, the control file and what earlier passes have left are taken in too. That
        // does no harm when the two snapshots are taken around a single pass in the same mode,
        // since such files stand in both.
        if (name != "base.nc1" && name != "procnc.log" && entry.is_regular_file()) {
            files[name] = readFileText(entry.path());
        }
    }
    return files;
}

// The first Python that has numpy: the one in PATH may be another than the system's.
std::string pythonWithNumpy(const std::filesystem::path& folder)
{
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        // Status 0 means that the interpreter started and the import worked, so one check covers a
        // missing Python and a missing numpy. When neither candidate passes, the result is empty.
        if (runChild({python, "-c", "import numpy"}, folder).status == 0) {
            return python;
        }
    }
    return {};
}

// The numpy script's arguments for the file: where "val" stands in its records.
std::vector<std::string> numpyArguments(const std::string& python,
                                        const std::filesystem::path& file, std::size_t hours,
                                        std::size_t slots, std::size_t receptors, std::size_t runs)
{
    const NcHeaderCheck header = checkNcHeader(file);
    int ncid = -1;
    int val = -1;
    // The file is opened here just to learn the number of "val", which is then matched against the
    // record variables found in the header.
    nc_open(file.c_str(), NC_NOWRITE, &ncid);
    nc_inq_varid(ncid, "val", &val);
    nc_close(ncid);
    std::uint64_t offset = 0;
    for (const auto& variable : header.recordVariables) {
        // Keeps the offset of the variable whose number matches; the others leave it as it is.
        offset = variable.id == val ? variable.offset : offset;
    }
    // The script is taken from the source folder set when the benchmark was built, not from beside
    // the program.
    const std::filesystem::path script =
        std::filesystem::path(BREVOLAN_BENCH_SOURCE_DIR) / "tallyrun_numpy.py";
    // The script receives these by position, so their order has to agree with the way it reads
    // them.
    return {python, script.string(), file.string(), std::to_string(header.recordBegin),
            std::to_string(header.recordBytes), std::to_string(offset), std::to_string(hours),
            std::to_string(slots), std::to_string(receptors), std::to_string(runs)};
}

} // namespace

// Works as a check as well as a timing: the exit status is 1 when a Tallyrun pass fails or when
// the thread count changes the outputs.
int main(int argc, char** argv)
{
    // By position, so a later argument needs all those before it; text that is not a number counts
    // as 0.
    const auto arg = [&](int i, std::size_t fallback) {
        return argc > i ? std::strtoull(argv[i], nullptr, 10) : fallback;
    };
    const std::size_t hours = arg(1, 8760);
    const std::size_t receptors = arg(2, 5000);
    const std::size_t sources = arg(3, 30);
    const std::size_t runs = arg(4, 20);
    const std::size_t repetitions = arg(5, 5);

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
    // Fills the file that writeResultFile has just made, so the order matters. The blank slot is
    // counted, hence one more than the sources.
    writeValues(folder / "base.nc1", hours, sources + 1, receptors);
    std::printf("tallyrun_bench: %zu hours x %zu receptors x %zu slots, %zu runs, %zu "
                "repetitions (fixture written in %.1f s)\n",
                hours, receptors, sources + 1, runs, repetitions, secondsSince(writeStart));
    writeFileText(folder / "list.mrn", runList(runs, sources));
    // Rewrites the whole control file: result file, number of runs, run list, mode. A mode holds
    // until the next call, so it has to be set before the pass it is meant for.
    const auto setMode = [&](const char* mode) {
        writeFileText(folder / "procnc.cnt",
                      "base.nc1\n" + std::to_string(runs) + "\nlist.mrn\n" + mode + "\n");
    };

    // Leads from build/bench/tallyrun_bench to build/bin/Tallyrun.
    const std::filesystem::path tallyrun =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "Tallyrun";
    const std::string python = pythonWithNumpy(folder.path());
    const bool hasNumpy = !python.empty();
    // Worked out once, as the layout of the file stays the same during the repetitions. Without
    // numpy the list is built all the same but not run.
    const std::vector<std::string> numpy =
        numpyArguments(python, folder / "base.nc1", hours, sources + 1, receptors, runs);
    // Holds the numeric libraries under numpy to one thread, so the script's time really is that
    // of one core.
    const std::vector<std::string> oneCore = {"OPENBLAS_NUM_THREADS=1", "OMP_NUM_THREADS=1"};

    std::vector<double> plain, blockPlain, summary, detailed, oneThread, script;
    long summaryPeak = 0, detailedPeak = 0, scriptPeak = 0;
    bool isIdentical = true;
    // All passes of a repetition follow one another, and each list gains one entry for it, so
    // entry n of one list belongs with entry n of the others when the ratios are formed.
    for (std::size_t n = 0; n < repetitions; ++n) {
        ::sync();
        plain.push_back(plainRead(folder / "base.nc1", hours, sources + 1, receptors));
        blockPlain.push_back(
            plainRead(folder / "base.nc1", hours, sources + 1, receptors, std::size_t{1} << 20));
        setMode("Summary");
        const ChildRun reference = runChild({tallyrun.string()}, folder.path(), {"TALLYRUN_THREADS=1"});
        // Taken before the next pass, which writes to the same file names and would replace the
        // outputs of the single thread.
        const auto referenceOutputs = outputsOf(folder.path());
        const ChildRun pass = runChild({tallyrun.string()}, folder.path());
        // Once a difference has been found the result stays false, and later repetitions skip the
        // comparison.
        isIdentical = isIdentical && outputsOf(folder.path()) == referenceOutputs;
        // The detailed mode is timed but not compared between thread counts.
        setMode("Detailed");
        const ChildRun detailedPass = runChild({tallyrun.string()}, folder.path());
        // Checked before any of the three times is stored, so a failed pass does not enter the
        // figures.
        if (reference.status != 0 || pass.status != 0 || detailedPass.status != 0) {
            std::printf("Tallyrun ended with %d / %d / %d\n", reference.status, pass.status,
                        detailedPass.status);
            return 1;
        }
        oneThread.push_back(reference.seconds);
        summary.push_back(pass.seconds);
        detailed.push_back(detailedPass.seconds);
        // Peaks are kept as the highest of all repetitions, unlike the times, which are kept one
        // by one for their spread.
        summaryPeak = std::max(summaryPeak, pass.peakKb);
        detailedPeak = std::max(detailedPeak, detailedPass.peakKb);
        if (hasNumpy) {
            const ChildRun numpyRun = runChild(numpy, folder.path(), oneCore);
            script.push_back(numpyRun.seconds);
            scriptPeak = std::max(scriptPeak, numpyRun.peakKb);
        }
    }
    std::printf("%-46s %8s %8s %8s\n", "", "min", "median", "max");
    printSpread("plain read of val", spreadOf(plain), "s");
    printSpread("plain read of val, 1 MB blocks", spreadOf(blockPlain), "s");
    printSpread("Tallyrun summary", spreadOf(summary), "s");
    printSpread("Tallyrun summary, one thread", spreadOf(oneThread), "s");
    printSpread("Tallyrun detailed", spreadOf(detailed), "s");
    // Measured against the read with the library's default block: a summary of 3.0 s beside a read
    // of 2.5 s comes to 1.2, within the goal of 1.5.
    printSpread("summary / plain read (goal <= 1.5)", ratioSpread(summary, plain), "");
    printSpread("detailed / plain read", ratioSpread(detailed, plain), "");
    printSpread("one thread / plain read", ratioSpread(oneThread, plain), "");
    printSpread("summary / 1 MB plain read", ratioSpread(summary, blockPlain), "");
    if (hasNumpy) {
        printSpread("numpy script (one core)", spreadOf(script), "s");
        printSpread("summary / numpy script (goal < 1)", ratioSpread(summary, script), "");
    } else {
        std::printf("numpy script not run (Debian package python3-numpy)\n");
    }
    // Converted from kB to whole MB. Without numpy the script's figure stays 0. The last figure is
    // for this benchmark itself, whose fixture and read buffers are not part of Tallyrun's memory.
    std::printf("peak memory: Tallyrun summary %ld MB, detailed %ld MB, numpy script %ld MB, "
                "this process %ld MB\n",
                summaryPeak / 1024, detailedPeak / 1024, scriptPeak / 1024, ownPeakKb() / 1024);
    std::printf("outputs of the threads identical to one thread's: %s\n",
                isIdentical ? "yes" : "NO");
    return isIdentical ? 0 : 1;
}
