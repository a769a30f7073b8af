#pragma once
// Turns the POSTFILEs of one AERMOD run, one per source, into a result file: a new one (a
// piece of a split run, or the base file of a run in one process), or the base file with the
// run's sources replaced, and added where it lacks them. Each value is divided by its
// source's emission, so the file holds what one gram a second of the source gives, which
// the scenarios weight by their own emissions.
//
// AERMOD's calm and missing hours, which its message file lists, get no stamp (the netCDF
// integer fill value), as the readers of the file know hours to leave out of every average.
// An update keeps the stamps of the base file.
//
// Hours go through in blocks: a thread reads the POSTFILEs into one block while the netCDF
// thread writes the block before, so memory stays bounded whatever the run's length. The
// file is written beside its place and renamed over it only when whole: a failure leaves an
// earlier file as it was.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class RunLog;

struct SourcePostfile {
    std::string id;          // the source id, as the result file names the slot
    double emission = 0.0;   // grams a second the run gave the source
    std::filesystem::path postfile;
};

struct Conversion {
    std::filesystem::path resultFile;
    bool isUpdate = false;            // replace these sources in the existing file
    int firstYear = 0;                // the run's first year, for AERMOD's two-digit years
    std::filesystem::path receptorFile; // a plot file of the run: the receptors in order
    // AERMOD's message file of the run (aermodmessages.h); none: every hour has its stamp.
    std::filesystem::path messageFile;
    std::string title;
    std::string valUnits;
    std::vector<SourcePostfile> sources;
    std::size_t blockBytes = std::size_t{32} << 20; // the values of one block at most
};

// Exit codes; the log says why.
namespace postcast {
constexpr int kFinished = 0;
// Refused before anything was written: a missing or disagreeing input.
constexpr int kRefused = 2;
// A read or write failed on the way; the result file is as it was.
constexpr int kFailed = 3;
} // namespace postcast

// The temporary name the result file is written under before it is renamed into place; a
// conversion that was killed leaves it, and the next conversion of the file removes it.
std::filesystem::path temporaryOf(const std::filesystem::path& resultFile);

// Converts; progress gets the hours written so far and the hours in all (0 when unknown)
// after each block. Returns one of the exit codes above.
int convert(const Conversion& conversion, RunLog& log,
            const std::function<void(std::size_t, std::size_t)>& progress);
