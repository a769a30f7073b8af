// Stand-in for the maker's AERMOD build "Tessock_<model> <k>": started in the project
// folder, it writes progress lines into runs/<k>/aerrun.log and, when runs/<k>/aerrun.cnt
// exists, reads the input named on its line 1 and writes the output named on line 2,
// runs/<k>/aererror.log and, when line 3 names one, the netCDF result file of the input's
// STARTEND period. Switches besides those of standincommon.h:
//   STANDIN_STEPS        number of progress lines (default 3)
//   STANDIN_NO_OUTPUT    1: no output file
//   STANDIN_FATAL        1: the output reports a fatal error and ends UN-successfully
//   STANDIN_NO_PIECE     1: no netCDF file
//   STANDIN_SHORT_PIECE  1: the netCDF file cut to half its size
//   STANDIN_RECEPTORS, STANDIN_SOURCES  size of the netCDF file (default 3 and 2)
//   STANDIN_LOG_MS       while it stays running, a progress line every so many milliseconds
// A progress line carries a 6-digit hour count in columns 29-34 and readable text in
// columns 25-46, the columns the desktop program reads; the last line, written just before
// the exit, has no digits there. The values of process k's netCDF file are offset by
// 1000 k, so pieces of a split run differ.

#include "aermodsetup.h"
#include "modelinput.h"
#include "resultfixture.h"
#include "standincommon.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr const char* kLinePrefix = "Tessock stand-in process"; // columns 1-24

std::string progressLine(int hour, int hours)
{
    char line[80];
    // Columns 25-28 "Hr  ", 29-34 the hour, 35-44 " of <hours>".
    std::snprintf(line, sizeof line, "%-24s%-4s%06d of %06d", kLinePrefix, "Hr", hour, hours);
    return line;
}

void writeResultPiece(const std::filesystem::path& path, const std::vector<int>& stamps, int slot)
{
    std::vector<std::string> sources;
    for (int source = 1; source <= standin::number("STANDIN_SOURCES", 2); ++source) {
        sources.push_back("STK" + std::to_string(source));
    }
    ResultFixture fixture = makeResultFixture(
        std::size_t(standin::number("STANDIN_RECEPTORS", 3)), sources, stamps);
    fixture.valueOffset = 1000.0F * float(slot);
    std::filesystem::create_directories(path.parent_path().empty() ? "." : path.parent_path());
    writeResultFile(path, fixture);
    if (standin::failsHere(slot) && standin::isSet("STANDIN_SHORT_PIECE")) {
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    }
}

// Reads the control file and writes what the run leaves; false when the input is missing.
bool runInput(const std::filesystem::path& folder, int slot)
{
    const std::vector<std::string> control = standin::readLines(folder / "aerrun.cnt");
    std::ofstream errors(folder / "aererror.log", std::ios::binary);
    if (control.size() < 2 || !std::filesystem::exists(standin::pathOf(control[0]))) {
        errors << "Input file not found\r\n";
        return false;
    }
    const ModelInput input = readModelInput(standin::pathOf(control[0]));
    errors << "No errors\r\n";
    const bool fails = standin::failsHere(slot);
    if (!(fails && standin::isSet("STANDIN_NO_OUTPUT"))) {
        std::ofstream output(standin::pathOf(control[1]), std::ios::binary);
        output << "Tessock stand-in output of " << control[0] << "\r\n"
               << "STARTEND " << input.firstStamp << " " << input.lastStamp << "\r\n"
               << aermod::finishText(!(fails && standin::isSet("STANDIN_FATAL")));
    }
    if (control.size() >= 3 && !control[2].empty() && !(fails && standin::isSet("STANDIN_NO_PIECE"))) {
        writeResultPiece(standin::pathOf(control[2]), input.stamps(), slot);
    }
    return true;
}

// Stays running the chosen time, adding a progress line every STANDIN_LOG_MS when set.
void writeProgressWhileRunning(std::ofstream& log, int slot)
{
    const int everyMs = standin::number("STANDIN_LOG_MS", 0);
    if (everyMs <= 0) {
        standin::waitChosenTime();
        return;
    }
    const auto end = std::chrono::steady_clock::now()
        + std::chrono::milliseconds(standin::number("STANDIN_RUN_MS", 0));
    for (int hour = 1; std::chrono::steady_clock::now() < end; ++hour) {
        log << progressLine(hour * 24 + slot, 8760) << "\r\n" << std::flush;
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <process number>\n", argv[0]);
        return 2;
    }
    standin::record(argc, argv);
    const int slot = std::atoi(argv[1]);
    const std::filesystem::path folder = std::filesystem::path("runs") / std::to_string(slot);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);

    std::ofstream log(folder / "aerrun.log", std::ios::binary);
    if (!log) {
        std::fprintf(stderr, "cannot write %s\n", (folder / "aerrun.log").c_str());
        return 3;
    }
    const int steps = standin::number("STANDIN_STEPS", 3);
    const int hours = 8760; // a year of hours
    for (int step = 1; step <= steps; ++step) {
        // The slot in the hour count tells the processes' lines apart.
        log << progressLine(step * 24 + slot, hours) << "\r\n" << std::flush;
    }
    if (std::filesystem::exists(folder / "aerrun.cnt") && !runInput(folder, slot)) {
        return 4;
    }
    writeProgressWhileRunning(log, slot);
    log << kLinePrefix << "Finished normally" << "\r\n" << std::flush;
    return standin::end(slot);
}
