/*
 * Drives the whole run: startUp reads the control file and opens the run list, then up to four
 * passes each take one result file through checks, source matching and hourly statistics. Within a
 * pass, processYears walks the years and processHours feeds each hour to the statistics, while the
 * observer is told of the end of each year and pass. The base file must come first, because its
 * extents and year count limit the companions. A step that cannot go on hands back an exit code,
 * which travels up unchanged to the caller.
 */
#include "tallyrun.h"

#include "clockstamps.h"
#include "dateroutines.h"
#include "fixedformat.h"
#include "hourprefetch.h"
#include "multirunreport.h"
#include "replacefile.h"
#include "runlog.h"
#include "sourcematch.h"
#include "timelist.h"
#include "workerpool.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <new>
#include <stdexcept>

#include <unistd.h>

namespace tallyrun {
namespace {

constexpr int kMaxRuns = 100; // the ranked tables' room
constexpr int kPasses = 4;
// Indexed by pass number less one, so the order must match the order of INPFIL; the short names
// are padded to five characters.
constexpr std::array<const char*, kPasses> kVCHAR = {"CONC ", "DEPOS", "DDEP ", "WDEP "};
constexpr std::size_t kPathWidth = 80;
// 720 hours are 30 days, so a year of 8760 hours holds 12 full blocks, the 12 used in the progress
// total.
constexpr std::size_t kProgressHours = 720;

// A path as the log shows it: blank-padded to 80 columns; a longer one whole.
std::string pathField(const std::string& path)
{
    return path.size() >= kPathWidth ? path : padRight(path, kPathWidth);
}

// Relative names are taken from the working folder, so the process's current directory has no
// effect on them.
std::filesystem::path inFolder(const std::filesystem::path& folder, const std::string& path)
{
    const std::filesystem::path named(path);
    return named.is_absolute() ? named : folder / named;
}

double physicalMemoryBytes()
{
    // Both factors are converted before multiplying, so the product cannot overflow an integer
    // type. This is the installed memory, not what is free at the moment.
    return static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGE_SIZE));
}

// Refuses, as the allocation failure it would become, work arrays that cannot fit in memory:
// on Linux an oversized allocation succeeds and fails only when it is touched.
std::optional<StopCode> checkMemory(const ResultHeader& header, long long runs)
{
    // Working in double keeps large extents from overflowing. With 100 sources and 1000 receptors,
    // hourBytes is (100 + 3) * 1000 * 8 = 824000.
    const double receptors = static_cast<double>(header.NREC);
    const double hourBytes = (static_cast<double>(header.NSRC) + 3) * receptors * sizeof(double);
    const double mainBytes = hourBytes + receptors * 3 * sizeof(float)
        + static_cast<double>(header.TIMELEN) * sizeof(std::int32_t);
    const double runBytes = static_cast<double>(runs) * receptors
        * static_cast<double>(PassStatistics::bytesPerReceptorAndRun());
    // The main arrays are tested alone first, so the code tells whether the file itself is too
    // large or only the statistics for this number of runs.
    if (mainBytes > physicalMemoryBytes()) {
        return kAllocationMain;
    }
    if (mainBytes + runBytes > physicalMemoryBytes()) {
        return kAllocationSecond;
    }
    return std::nullopt;
}

// Holds what outlives a single pass: the control data, the four file names, the open run list and
// the limits set by the base file. Everything else belongs to one pass and is rebuilt for the
// next.
class Tallyrun
{
public:
    Tallyrun(const std::filesystem::path& folder, PassObserver& passObserver)
        : workDir(folder), observer(passObserver), log(folder / "procnc.log")
    {
    }

    int run();

private:
    int runPasses();
    // In this and the methods below that return an optional int, nothing means go on and a value
    // is the exit code to stop with.
    std::optional<int> startUp();
    std::optional<int> pass(int k);
    std::optional<int> readStamps(const NcFile& file, const ResultVariables& variables,
                                  std::size_t TIMELEN, std::vector<std::int32_t>& TIMEHRS);
    std::optional<int> checkFitsBase(int k, const ResultHeader& header);
    std::optional<int> findPassYears(const std::vector<std::int32_t>& TIMEHRS,
                                     std::vector<std::int32_t>& clock, Years& years);
    std::optional<int> processYears(const PassContext& context, PassStatistics& statistics);
    template <typename T>
    std::optional<int> processHours(const PassContext& context, PassStatistics& statistics,
                                    std::size_t first, std::size_t last, std::vector<T>& VAL,
                                    bool& hasValues);
    void writeProgress(double fraction);
    void logLine(const std::string& text) { log.record(LogRecord().text(text)); }

    const std::filesystem::path workDir;
    PassObserver& observer;
    RunLog log;
    ControlFile control;
    std::array<std::string, kPasses> INPFIL;
    std::filesystem::path timeListPath;
    // Opened once by startUp and rewound by each pass.
    std::ifstream runList;
    // This and baseYears are filled at the end of pass 1 and only mean something in later passes.
    ResultHeader baseHeader;
    int baseYears = 0;
};

int Tallyrun::run()
{
    try {
        return runPasses();
    } catch (const std::bad_alloc&) {
        logLine("Allocation Failure Main Block");
        return kAllocationMain;
    } catch (const std::length_error&) {
        logLine("Allocation Failure Main Block");
        return kAllocationMain;
    } catch (const std::exception& error) {
        // A system call's failure where none was foreseen: said in the log, never an abort.
        logLine(std::string("Stopped: ") + error.what());
        return kInputError;
    }
}

int Tallyrun::runPasses()
{
    // A steady clock is not moved by changes to the system time, so the elapsed time cannot come
    // out negative.
    const auto start = std::chrono::steady_clock::now();
    if (const auto stop = startUp()) {
        return *stop;
    }
    writeProgress(0.0);
    for (int k = 1; k <= kPasses; ++k) {
        if (const auto stop = pass(k)) {
            return *stop;
        }
    }
    // Reached only when no pass has stopped the run; a pass skipped for a missing companion does
    // not count as a stop.
    if (!observer.finish(log)) {
        return kOutputError;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    logLine("Total processing time  " + FixedLine().fixedField(elapsed.count(), 12, 3).str()
            + " seconds");
    log.line("");
    log.close();
    return 0;
}

std::optional<int> Tallyrun::startUp()
{
    // The log comes first because every later failure is explained in it; if it cannot be opened,
    // the exit code is the only sign.
    if (!log.open()) {
        return kInputError;
    }
    std::string problem;
    const auto read = readControlFile(workDir / "procnc.cnt", &problem);
    if (!read) {
        logLine(problem);
        return kInputError;
    }
    control = *read;

    const std::string& base = control.INPFIL;
    INPFIL[0] = base;
    log.record(LogRecord().text(base).integer(static_cast<long long>(base.size())));
    for (int k = 1; k < kPasses; ++k) {
        // The last character of the base name is replaced by 2, 3 or 4: "case1" gives "case2",
        // "case3" and "case4". The test for an empty name keeps size() - 1 from wrapping round.
        INPFIL[k] = base.substr(0, base.empty() ? 0 : base.size() - 1) + char('1' + k);
        logLine(pathField(INPFIL[k]));
    }
    // Named from the base file alone, so all passes share this one list.
    timeListPath = inFolder(workDir, timeListName(base));

    // No run would be a report of nothing, given as success.
    if (control.NRUNS < 1 || control.NRUNS > kMaxRuns) {
        log.record(LogRecord().text("Number of runs").integer(control.NRUNS)
                       .text(" is outside 1 to 100"));
        return kInputError;
    }
    const std::filesystem::path runListFile = inFolder(workDir, control.runListPath);
    // The error-code forms: a name too long or a link loop is a file that is not there.
    std::error_code error;
    if (!std::filesystem::is_regular_file(runListFile, error)) {
        logLine("File " + pathField(control.runListPath) + " does not exist");
        log.close();
        return kRunListMissing;
    }
    runList.open(runListFile, std::ios::binary);
    return std::nullopt;
}

// The steps depend on their order: the header gives the extents that are checked before arrays are
// sized from them, the run list needs the source count, and the statistics need the matched
// weights. Nothing is returned both for a finished pass and for a companion that does not exist.
std::optional<int> Tallyrun::pass(int k)
{
    const std::string& name = INPFIL[k - 1];
    if (std::error_code error; !std::filesystem::exists(inFolder(workDir, name), error)) {
        // Companions are optional, but without the base file there is nothing to compare them
        // with, so its absence ends the run.
        if (k > 1) {
            return std::nullopt;
        }
        for (const std::string& missing : INPFIL) {
            logLine("File " + pathField(missing) + " does not exist");
        }
        return kBaseFileMissing;
    }
    NcFile file = PROCNC_OPEN(inFolder(workDir, name).string(), NcOpen::ReadShared, log);
    if (!file.isOpen()) {
        logLine("Error on openning of " + pathField(name));
        return kOpenFailed;
    }
    // Every stop from here closes the file through the status check.
    const auto stop = [&](int code) {
        PROCNC_CLOSE(file, log);
        return std::optional<int>(code);
    };

    ResultHeader header;
    if (const auto code = readHeader(file, log, header)) {
        return stop(*code);
    }
    if (const auto code = checkFitsBase(k, header)) {
        return stop(*code);
    }
    if (const auto code = checkMemory(header, control.NRUNS)) {
        logLine(*code == kAllocationMain ? "Allocation Failure Main Block"
                                         : "Allocation Failure Second Block");
        return stop(*code);
    }

    // The last pass may have left the stream in a failed state, in which seekg does nothing, so
    // the flags are cleared first. The list is read afresh because matchSources blanks unmatched
    // ids in it, and an id missing from one file may be present in the next.
    runList.clear();
    runList.seekg(0);
    RunList list;
    // Caught here rather than in run(), so that the failure gets the second block's code and the
    // file is closed through stop.
    try {
        list = readRunList(runList, static_cast<int>(control.NRUNS), header.NSRC, log);
    } catch (const std::bad_alloc&) {
        logLine("Allocation Failure Second Block");
        return stop(kAllocationSecond);
    }
    // Refused and InputError end alike; only the log line written for a refusal tells them apart.
    if (list.status != RunListStatus::Read) {
        return stop(kInputError);
    }

    ResultVariables variables;
    if (const auto code = findVariables(file, header.NSRC, log, variables)) {
        return stop(*code);
    }
    std::vector<std::int32_t> TIMEHRS;
    if (const auto code = readStamps(file, variables, header.TIMELEN, TIMEHRS)) {
        return stop(*code);
    }
    const Receptors receptors = readReceptors(file, variables, header.NREC, log);
    const SourceSlots slots = readSourceSlots(file, variables, log);
    std::vector<std::int32_t> clock;
    Years years;
    if (const auto code = findPassYears(TIMEHRS, clock, years)) {
        return stop(*code);
    }
    // The test on k is needed because baseYears is still 0 during pass 1, which would reject the
    // base file itself.
    if (k > 1 && years.NUMYRS > baseYears) {
        logLine("File " + name + " holds more years than the base file");
        return stop(kInputError);
    }

    auto weights = matchSources(list.runs, slots.SRCNAME, slots.SRCEND, log);
    if (!weights) {
        return stop(kNoMatchOrTimeInterval);
    }
    // The weights are moved into the statistics, so they must not be used after this line.
    PassStatistics statistics(static_cast<int>(header.NREC), static_cast<int>(header.NSRC),
                              std::move(*weights), threadsFromEnvironment("TALLYRUN_THREADS"));
    const PassContext context{k,         kVCHAR[k - 1], control,   file,    header,
                              variables, slots,         receptors, TIMEHRS, clock,
                              years,     list.runs,     statistics, log};
    if (const auto code = processYears(context, statistics)) {
        return stop(*code);
    }
    // Stored only after the base file has been processed in full, ready for the checks of passes 2
    // to 4.
    if (k == 1) {
        baseHeader = header;
        baseYears = years.NUMYRS;
    }
    PROCNC_CLOSE(file, log);
    return std::nullopt;
}

// A companion is processed with the base file's extents: it may not exceed them.
std::optional<int> Tallyrun::checkFitsBase(int k, const ResultHeader& header)
{
    // Each extent is compared by itself: with a base of 500 receptors and 20 sources, a companion
    // of 400 receptors and 21 sources is refused although it holds fewer values. Equal extents
    // pass.
    if (k == 1 || (header.NREC <= baseHeader.NREC && header.NSRC <= baseHeader.NSRC
                   && header.TIMELEN <= baseHeader.TIMELEN)) {
        return std::nullopt;
    }
    logLine("File " + INPFIL[k - 1] + " is larger than the base file");
    return kInputError;
}

// The time list when it holds the file's stamps, else the file's "timevar", written to it.
// Stamps that are no dates are refused: they would be reported as dates.
std::optional<int> Tallyrun::readStamps(const NcFile& file, const ResultVariables& variables,
                                        std::size_t TIMELEN, std::vector<std::int32_t>& TIMEHRS)
{
    // A list that gives no stamps or holds an invalid one falls through to the file's own
    // variable. Only a list that exists is reported; a missing one is simply created below.
    if (auto listed = readTimeList(timeListPath, TIMELEN).stamps) {
        if (!firstInvalidStamp(*listed)) {
            TIMEHRS = std::move(*listed);
            return std::nullopt;
        }
        logLine("Time list holds a stamp that is no date. Need to reread");
    } else if (std::error_code error; std::filesystem::exists(timeListPath, error)) {
        logLine("Reached EOF on timelist. Need to reread");
    }
    TIMEHRS = readTimevar(file, variables, TIMELEN, log);
    // Checked before the list is written, so invalid stamps never reach it. The index counts from
    // 0, hence the 1 added for the log.
    if (const auto h = firstInvalidStamp(TIMEHRS)) {
        log.record(LogRecord().text("Hour stamp").integer(TIMEHRS[*h]).text(" of hour")
                       .integer(static_cast<long long>(*h + 1)).text(" in data file is no date"));
        return kInputError;
    }
    // A failed write is only logged, since the stamps are already in memory and the list merely
    // spares a later reading.
    if (!writeTimeList(timeListPath, TIMEHRS, LineEnd::CrLf)) {
        logLine("Could not write " + timeListPath.string());
    }
    return std::nullopt;
}

// The years of the records' clock: a record without a stamp (a calm or missing hour) stands
// for the hour its neighbours give it and stays uncounted, as AERMOD leaves such hours out.
std::optional<int> Tallyrun::findPassYears(const std::vector<std::int32_t>& TIMEHRS,
                                           std::vector<std::int32_t>& clock, Years& years)
{
    // TIMEHRS keeps its missing stamps, which processHours needs to tell such hours apart; only
    // the clock is filled. Both have one entry per record and share an index.
    std::optional<std::vector<std::int32_t>> filled = filledStamps(TIMEHRS);
    if (!filled) {
        logLine("No hour stamp for the first or last hour of the data file");
        return kInputError;
    }
    clock = std::move(*filled);
    // The division drops the last six digits and leaves the year: 23010101 gives 23.
    const int firstYear = clock.front() / 1000000;
    const int lastYear = clock.back() / 1000000;
    if (lastYear < firstYear) {
        logLine("Incorrect time interval");
        return kNoMatchOrTimeInterval;
    }
    log.record(LogRecord().text("TIMELEN = ").integer(static_cast<long long>(clock.size())));
    // A difference of kMaxYears already touches kMaxYears + 1 calendar years. A file that spans so
    // many with too few records is stopped before findYears divides it.
    if (lastYear - firstYear >= kMaxYears && clock.size() < fiveYearHours(firstYear)) {
        logLine("Fewer hours in data file than its five first years hold");
        return kInputError;
    }
    years = findYears(clock);
    log.record(LogRecord().text("numyrs ").integer(years.NUMYRS));
    return std::nullopt;
}

std::optional<int> Tallyrun::processYears(const PassContext& context,
                                          PassStatistics& statistics)
{
    // One of the two holds the hour's values, as the file stores them.
    std::vector<float> singles;
    std::vector<double> doubles;
    // Kept across all years of the pass, so a single year of fill values is accepted as long as
    // another year holds a value.
    bool hasValues = false;
    statistics.startPass();
    for (int y = 1; y <= context.years.NUMYRS; ++y) {
        const std::size_t first = context.years.TIMESTRT[y - 1];
        const std::size_t last = context.years.TIMEEND[y - 1];
        // A year the clock never reaches has no first hour.
        statistics.startYear(first <= last ? context.clock[first - 1] : 0, y == 1);
        const auto code = context.variables.isSingleVal
            ? processHours(context, statistics, first, last, singles, hasValues)
            : processHours(context, statistics, first, last, doubles, hasValues);
        if (code) {
            return code;
        }
        // The year must be closed before the observer is called, which receives the finished
        // year's results. The detailed flag can only be true in pass 1, whatever the control file
        // says.
        statistics.endYear(control.isDetailed && context.pass == 1);
        if (!observer.yearEnd(context, y)) {
            return kOutputError;
        }
    }
    // Fill values alone would be reported as maxima of zero, as if the run had results.
    if (!hasValues) {
        logLine("File " + INPFIL[context.pass - 1] + " holds no value in any hour");
        return kInputError;
    }
    return observer.passEnd(context) ? std::nullopt : std::optional<int>(kOutputError);
}

// Hours first to last (from 1). The next hours are read while this one is worked on; the
// prefetch ends with the hours, before the year's end reads the file again. hasValues is
// set once an hour read holds a value other than the fill value.
template <typename T>
std::optional<int> Tallyrun::processHours(const PassContext& context, PassStatistics& statistics,
                                          std::size_t first, std::size_t last,
                                          std::vector<T>& VAL, bool& hasValues)
{
    // One buffer holds a full hour, all sources for all receptors. The extents stay the same
    // during a pass, so later years reuse the allocation.
    VAL.resize(context.header.NSRC * context.header.NREC);
    const std::vector<std::int32_t>& TIMEHRS = context.TIMEHRS;
    std::vector<std::int64_t> stamped;
    // The list must name exactly the hours for which the loop below calls next(). If hour 3 of
    // hours 1 to 4 has no stamp, it holds 1, 2 and 4, and next() is called three times.
    for (std::size_t h = first; h <= last; ++h) {
        if (TIMEHRS[h - 1] != kMissingStamp) {
            stamped.push_back(static_cast<std::int64_t>(h));
        }
    }
    // A NaN compares false with every maximum and would leave empty ranks behind; the reading
    // thread looks for one.
    constexpr int kNoNumber = 1;
    // The callable only returns a code and leaves the log alone; messages are written by the loop
    // below when it takes the hour. It refers to context, which must therefore outlive the
    // prefetch. Values are searched for NaN only after a successful read.
    HourPrefetch<T> prefetch(
        [&](std::int64_t h, std::span<T> values) {
            const int status =
                readHour(context.file, context.variables, static_cast<std::size_t>(h),
                         context.header.NSRC, context.header.NREC, values.data());
            const bool hasNaN = status == 0 && holdsNaN<T>(values);
            return hasNaN ? kNoNumber : status;
        },
        std::move(stamped), VAL.size(), statistics.batchHours());
    for (std::size_t h = first; h <= last; ++h) {
        const std::int32_t stamp = TIMEHRS[h - 1];
        if (stamp == kMissingStamp) {
            // The stamp itself is missing, so the filled clock says which hour this was.
            statistics.addMissingHour(context.clock[h - 1]);
        } else {
            const int status = prefetch.next(VAL);
            if (status == kNoNumber) {
                log.record(LogRecord().text("Value that is no number in hour").integer(stamp)
                               .text(" of data file"));
                return kInputError;
            }
            // A failed read does not end the pass: the hour goes on as zeros, so nothing left in
            // the buffer is counted, and hasValues stays as it was. Once hasValues is set, later
            // hours are no longer searched.
            if (CHECK_ERR(status, log) != 0) {
                std::ranges::fill(VAL, T(0));
            } else if (!hasValues) {
                hasValues = holdsValue<T>(VAL);
            }
            statistics.addHour(static_cast<int>(h), stamp, VAL);
        }
        // h counts from the start of the file, so progress carries on across years and missing
        // hours count too, but it starts again with each pass. For one year and 10 runs the total
        // is 12 * (10 * 0.02 + 1) = 14.4, so hour 720 writes 1 / 14.4, about 0.07, and hour 8640
        // about 0.83.
        if (h % kProgressHours == 0) {
            const float blocks = static_cast<float>(h / kProgressHours);
            const float total = static_cast<float>(context.years.NUMYRS * 12)
                * (static_cast<float>(control.NRUNS) * 0.02F + 1.0F);
            writeProgress(blocks / total);
        }
    }
    return std::nullopt;
}

void Tallyrun::writeProgress(double fraction)
{
    // The file is replaced each time, so it holds one number, the latest fraction, and not a
    // history.
    replaceFile(workDir / "progress.log", {LogRecord().doublePrecision(fraction).str()},
                LineEnd::Lf);
}

} // namespace

int run(const std::filesystem::path& workDir, PassObserver& observer)
{
    return Tallyrun(workDir, observer).run();
}

int run(const std::filesystem::path& workDir)
{
    // The report is a local that lasts until the run has returned, as the run keeps only a
    // reference to it. The date is taken once, before the first pass.
    MultiRunReport report(workDir, localRunDate());
    return run(workDir, report);
}

} // namespace tallyrun
