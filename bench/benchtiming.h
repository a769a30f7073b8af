#pragma once
// Timing of whole programs for the console benchmarks: each run is a child process, so its
// peak memory is its own, and the dirty pages of earlier steps are written out first, so no
// run pays for the one before.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct ChildRun {
    double seconds = 0.0;
    long peakKb = 0;  // the child's peak resident memory
    int status = -1;  // its exit code, -1 when it did not exit normally
};

// Runs argv[0] (looked up in PATH) with the arguments in dir, with extra "NAME=value"
// settings in its environment.
inline ChildRun runChild(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                         const std::vector<std::string>& environment = {})
{
    std::fflush(stdout);
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(127);
        }
        for (const std::string& setting : environment) {
            ::putenv(const_cast<char*>(setting.c_str()));
        }
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) {
            ::_exit(127);
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ChildRun run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) {
        return run;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The peak memory of this process so far, in kilobytes.
inline long ownPeakKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Minimum, median and maximum of the repetitions' figures.
struct Spread {
    double min = 0.0, median = 0.0, max = 0.0;
};

inline Spread spreadOf(std::vector<double> values)
{
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// Ratios of a to b repetition by repetition (the two timed side by side in one repetition).
inline Spread ratioSpread(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (std::size_t n = 0; n < std::min(a.size(), b.size()); ++n) {
        ratios.push_back(b[n] > 0.0 ? a[n] / b[n] : 0.0);
    }
    return spreadOf(ratios);
}

inline void printSpread(const char* what, const Spread& spread, const char* unit)
{
    std::printf("%-46s %8.3f %8.3f %8.3f %s\n", what, spread.min, spread.median, spread.max, unit);
}
