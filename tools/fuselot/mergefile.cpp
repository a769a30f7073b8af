#include "mergefile.h"

#include "dateroutines.h"
#include "fixedformat.h"
#include "runlog.h"

#include <netcdf.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kNameLength = 31;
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

// The source number in characters 4 to 7 of a "src" variable's name; blanks are ignored.
std::optional<std::size_t> sourceNumber(const std::string& name, std::size_t sources)
{
    const std::optional<long long> n = FixedRecord(name).integer(4, 4);
    if (!n || *n < 1 || static_cast<unsigned long long>(*n) > sources) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*n);
}

void findVariables(MergeFile& file, FileRole role, std::size_t sources, RunLog& log)
{
    file.SRCDIMX.assign(sources, std::nullopt);
    for (int varid = 0; varid < file.NVARS; ++varid) {
        char buffer[NC_MAX_NAME + 1] = {};
        if (CHECK_ERR(nc_inq_varname(file.NCID.ncid(), varid, buffer), log) != 0) {
            continue;
        }
        const std::string name(buffer, std::min(std::strlen(buffer), kNameLength));
        if (name == "x") { file.XID = varid; }
        if (name == "y") { file.YID = varid; }
        if (name == "z") { file.ZID = varid; }
        if (name == "val") { file.VALID = varid; }
        if (name == "time") { file.TIMEDID = varid; }
        if (name == "timevar") { file.TIMEDIMX = varid; }
        if (role == FileRole::Output && name == "time") {
            touchAttribute(file, varid, "units", log);
        }
        if (name.compare(0, 3, "src") == 0) {
            if (const auto n = sourceNumber(name, sources)) {
                file.SRCDIMX[*n - 1] = varid;
            } else {
                log.record(LogRecord()
                               .text("Variable " + name + " has no source number from 1 to")
                               .integer(static_cast<long long>(sources))
                               .text(" and is ignored in " + logName(file.name)));
            }
        }
        if (role == FileRole::Output && name == "val") {
            touchAttribute(file, varid, "units", log);
            touchAttribute(file, varid, "long_name", log);
        }
    }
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
    for (int dimid = 0; dimid < file.NDIMS; ++dimid) {
        char buffer[NC_MAX_NAME + 1] = {};
        std::size_t length = 0;
        if (CHECK_ERR(nc_inq_dim(ncid, dimid, buffer, &length), log) != 0) {
            continue;
        }
        const std::string name = buffer;
        if (name == "time") { file.TIMELEN = length; }
        if (name == "rec") { file.NUMRECS = length; }
        if (name == "src") { file.NUMSRC = length; }
    }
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

void inspectContents(MergeFile& file, FileRole role, const MergeFile& output, RunLog& log)
{
    findVariables(file, role, output.NUMSRC, log);
    const std::size_t receptors = std::min(file.NUMRECS, output.NUMRECS);
    file.X.assign(receptors, 0.0F);
    file.Y.assign(receptors, 0.0F);
    file.Z.assign(receptors, 0.0F);
    readCoordinate(file, file.XID, file.X, log);
    readCoordinate(file, file.YID, file.Y, log);
    readCoordinate(file, file.ZID, file.Z, log);
    findStamps(file, role, log);
    readSourceIds(file, role, output.NUMSRC, log);
}
