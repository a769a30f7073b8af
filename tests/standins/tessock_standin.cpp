// Stand-in for the maker's AERMOD build "Tessock_<model> <k>": started in the project
// folder, it writes progress lines into runs/<k>/aerrun.log, waits, and exits with a
// chosen code. Tests choose through the environment, as the real command line is fixed:
//   STANDIN_EXIT_CODE  exit code (default 0)
//   STANDIN_RUN_MS     milliseconds to stay running after the progress lines (default 0)
//   STANDIN_STEPS      number of progress lines (default 3)
// A progress line carries a 6-digit hour count in columns 29-34 and readable text in
// columns 25-46, the columns the desktop program reads; the last line, written just before
// the exit, has no digits there.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

int environmentNumber(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

constexpr const char* kLinePrefix = "Tessock stand-in process"; // columns 1-24

std::string progressLine(int hour, int hours)
{
    char line[80];
    // Columns 25-28 "Hr  ", 29-34 the hour, 35-44 " of <hours>".
    std::snprintf(line, sizeof line, "%-24s%-4s%06d of %06d", kLinePrefix, "Hr", hour, hours);
    return line;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <process number>\n", argv[0]);
        return 2;
    }
    const int slot = std::atoi(argv[1]);
    const std::filesystem::path folder = std::filesystem::path("runs") / std::to_string(slot);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);

    std::ofstream log(folder / "aerrun.log", std::ios::binary);
    if (!log) {
        std::fprintf(stderr, "cannot write %s\n", (folder / "aerrun.log").c_str());
        return 3;
    }
    const int steps = environmentNumber("STANDIN_STEPS", 3);
    const int hours = 8760; // a year of hours
    for (int step = 1; step <= steps; ++step) {
        // The slot in the hour count tells the processes' lines apart.
        log << progressLine(step * 24 + slot, hours) << "\r\n" << std::flush;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(environmentNumber("STANDIN_RUN_MS", 0)));
    log << kLinePrefix << "Finished normally" << "\r\n" << std::flush;
    return environmentNumber("STANDIN_EXIT_CODE", 0);
}
