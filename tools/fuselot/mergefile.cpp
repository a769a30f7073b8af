#include "mergefile.h"

#include "clockstamps.h"
#include "dateroutines.h"
#include "fixedformat.h"
#include "runlog.h"

#include <netcdf.h>

#include <algorithm>

namespace {

constexpr std::size_t kSourceIdLength = 12;
constexpr std::size_t kAttributeLength = 40;

void logCount(std::size_t count, const char* what, const MergeFile& file, RunLog& log)
{
    if (count == 0) {
        log.record(LogRecord()
                       .text(std::string("No ") + what + " in data file ")
                       .text(logName(file.name)));
        return;
    }
    log.record(LogRecord()
                   .integer(static_cast<long long>(count))
                   .text(std::string(" ") + what + " in data file ")
                   .text(logName(file.name)));
}

// Reads an attribute only for its log line: the merged output file's attributes are checked
// but not used.
void touchAttribute(const MergeFile& file, std::optional<int> varid, const char* name,
                    RunLog& log)
{
    std::string ignored;
    CHECK_ERR(getTextAttribute(file.NCID.ncid(), varid, name, kAttributeLength, ignored), log);
}

// Looks the variables up by name (a damaged file may hold names longer than any buffer) and
// refuses a file without "val" or "timevar", or with a variable of another type or shape.
bool findVariables(MergeFile& file, FileRole role, std::size_t sources, RunLog& log)
{
    ResultVariableIds ids;
    if (!findResultVariables(file.NCID.ncid(), sources, ids, log)) {
        return false;
    }
    const std::string problem = resultVariablesProblem(file.NCID.ncid(), ids);
    if (!problem.empty()) {
        log.record(LogRecord().text(problem + " in data file ").text(logName(file.name)));
        return false;
    }
    file.XID = ids.x;
    file.YID = ids.y;
    file.ZID = ids.z;
    file.VALID = ids.val;
    file.TIMEDID = ids.time;
    file.TIMEDIMX = ids.timevar;
    file.SRCDIMX = ids.sources;
    if (role == FileRole::Output) {
        touchAttribute(file, file.TIMEDID, "units", log);
        touchAttribute(file, file.VALID, "units", log);
        touchAttribute(file, file.VALID, "long_name", log);
    }
    return true;
}

void readCoordinate(const MergeFile& file, std::optional<int> varid, std::vector<float>& values,
                    RunLog& log)
{
    if (!varid) {
        CHECK_ERR(NC_ENOTVAR, log);
        return;
    }
    const std::size_t start = 0;
    const std::size_t count = values.size();
    CHECK_ERR(nc_get_vara_float(file.NCID.ncid(), *varid, &start, &count, values.data()), log);
}

// One stamp at a 1-based index; a failed read leaves value as it was.
void readStamp(const MergeFile& file, long long index, int& value, RunLog& log)
{
    if (!file.TIMEDIMX) {
        CHECK_ERR(NC_ENOTVAR, log);
        return;
    }
    if (index < 1 || static_cast<unsigned long long>(index) > file.TIMELEN) {
        CHECK_ERR(NC_EINVALCOORDS, log);
        return;
    }
    const std::size_t at = static_cast<std::size_t>(index - 1);
    int read = 0;
    if (CHECK_ERR(nc_get_var1_int(file.NCID.ncid(), *file.TIMEDIMX, &at, &read), log) == 0) {
        value = read;
    }
}

// The stamp at the index, or failing that one or two hours away from its neighbours. A
// missing hour holds the fill value, which is negative.
int stampWithFallback(const MergeFile& file, long long index, int direction, RunLog& log)
{
    int value = 0;
    readStamp(file, index, value, log);
    if (value >= 0) {
        return value;
    }
    for (int step = 1; step <= 2; ++step) {
        readStamp(file, index + direction * step, value, log);
        if (value > 0) {
            return DATEADD(value, -direction * step);
        }
    }
    return value;
}

// Every stamp, for the checks of time order: a valid stamp or the fill value of a missing
// hour, valid ones rising. False, logged, when they cannot be read or are neither.
bool readAllStamps(MergeFile& file, RunLog& log)
{
    file.stamps.assign(file.TIMELEN, 0);
    if (readWholeVariable(file.NCID.ncid(), file.TIMEDIMX, file.stamps, log) != 0) {
        return false;
    }
    if (firstInvalidStamp(file.stamps)) {
        log.record(LogRecord().text("Hour stamp that is no date in file ").text(logName(file.name)));
        return false;
    }
    int last = 0;
    for (const int stamp : file.stamps) {
        if (stamp == kMissingStamp) {
            continue;
        }
        if (stamp <= last) {
            log.record(LogRecord().text("File is out of time sequence for ").text(logName(file.name)));
            return false;
        }
        last = stamp;
    }
    if (const std::optional<std::vector<int>> clock = filledStamps(file.stamps)) {
        file.firstClock = clock->front();
        file.lastClock = clock->back();
    }
    return true;
}

void findStamps(MergeFile& file, FileRole role, RunLog& log)
{
    const long long last = static_cast<long long>(file.TIMELEN);
    file.TS = stampWithFallback(file, 1, +1, log);
    if (role == FileRole::Output) {
        readStamp(file, last, file.TE, log);  // no fall-back for the output's last stamp
    } else {
        file.TE = stampWithFallback(file, last, -1, log);
    }
    log.record(LogRecord()
                   .text(role == FileRole::Output ? "ts(1)   te(1)" : "ts(i)   te(i)")
                   .integer(file.TS)
                   .integer(file.TE));
}

void readSourceIds(MergeFile& file, FileRole role, std::size_t sources, RunLog& log)
{
    file.SRCNAME.assign(sources, std::string(kSourceIdLength, ' '));
    const std::size_t named = std::min(file.NUMSRC, sources);
    for (std::size_t n = 0; n < named; ++n) {
        CHECK_ERR(getTextAttribute(file.NCID.ncid(), file.SRCDIMX[n], "long_name",
                                   kSourceIdLength, file.SRCNAME[n]),
                  log);
        if (role == FileRole::Output) {
            touchAttribute(file, file.SRCDIMX[n], "units", log);
        }
    }
}

} // namespace

std::string logName(const std::string& name)
{
    return padRight(name, std::max<std::size_t>(name.size(), 80));
}

bool inspectCounts(MergeFile& file, RunLog& log)
{
    const int ncid = file.NCID.ncid();
    int unlimited = -1;
    CHECK_ERR(nc_inq(ncid, &file.NDIMS, &file.NVARS, &file.NATTS, &unlimited), log);
    ResultDimensions dimensions;
    readResultDimensions(ncid, dimensions, log);
    file.TIMELEN = dimensions.TIMELEN;
    file.NUMRECS = dimensions.NREC;
    file.NUMSRC = dimensions.NSRC;
    for (const auto& [count, what] : {std::pair{file.TIMELEN, "hours"},
                                       std::pair{file.NUMSRC, "sources"},
                                       std::pair{file.NUMRECS, "receptors"}}) {
        logCount(count, what, file, log);
        if (count == 0) {
            return false;
        }
    }
    return true;
}

bool inspectContents(MergeFile& file, FileRole role, const MergeFile& output, RunLog& log)
{
    if (!findVariables(file, role, output.NUMSRC, log)) {
        return false;
    }
    const std::size_t receptors = std::min(file.NUMRECS, output.NUMRECS);
    file.X.assign(receptors, 0.0F);
    file.Y.assign(receptors, 0.0F);
    file.Z.assign(receptors, 0.0F);
    readCoordinate(file, file.XID, file.X, log);
    readCoordinate(file, file.YID, file.Y, log);
    readCoordinate(file, file.ZID, file.Z, log);
    findStamps(file, role, log);
    readSourceIds(file, role, output.NUMSRC, log);
    return readAllStamps(file, log);
}
