/*
 * Stands between the programs and netCDF-C. PROCNC_OPEN refuses a classic file whose header does
 * not add up before the library opens it, and hands back an owning NcFile; its ncid then goes to
 * the free functions, which look up dimensions and variables by name, judge their shape and read
 * values. findResultVariables has to run before resultVariablesProblem, which judges the ids it
 * filled in. An absent name is an ordinary outcome of the lookups, while their other failures are
 * logged.
 */
#include "ncfile.h"

#include "fixedformat.h"
#include "ncheader.h"
#include "runlog.h"

#include <netcdf.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kReadBlockBytes = std::size_t{1} << 20;

// The start and count are single numbers, not arrays with one entry per dimension, so the variable
// must have one dimension; for a higher rank the library would read past them.
template <typename T, typename Read>
int readWhole(int ncid, std::optional<int> varid, std::vector<T>& values, Read read, RunLog& log)
{
    // Returns before the id is looked at, so an empty vector gives 0 even for a missing variable.
    if (values.empty()) {
        return 0;
    }
    const std::size_t start = 0;
    const std::size_t count = values.size();
    return CHECK_ERR(varid ? read(ncid, *varid, &start, &count, values.data()) : NC_ENOTVAR, log);
}

// Of the type and over exactly these dimensions, in this order.
bool hasShape(int ncid, int varid, bool isReal, const std::vector<const char*>& dimensions)
{
    nc_type type = NC_NAT;
    int rank = 0;
    // The rank must match before the ids are fetched below: the library writes one id per
    // dimension of the variable into an array sized for the expected ones.
    if (nc_inq_vartype(ncid, varid, &type) != NC_NOERR
        || nc_inq_varndims(ncid, varid, &rank) != NC_NOERR
        || rank != static_cast<int>(dimensions.size())) {
        return false;
    }
    if (isReal ? type != NC_FLOAT && type != NC_DOUBLE : type != NC_INT) {
        return false;
    }
    std::vector<int> dimids(dimensions.size());
    if (nc_inq_vardimid(ncid, varid, dimids.data()) != NC_NOERR) {
        return false;
    }
    // Ids are compared position by position, so "val" over rec, src, time fails at i = 0 although
    // the three names are the same.
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        int expected = -1;
        if (nc_inq_dimid(ncid, dimensions[i], &expected) != NC_NOERR || dimids[i] != expected) {
            return false;
        }
    }
    return true;
}

} // namespace

NcFile::~NcFile()
{
    close();
}

NcFile::NcFile(NcFile&& other) noexcept : id(std::exchange(other.id, -1))
{
}

NcFile& NcFile::operator=(NcFile&& other) noexcept
{
    // On a self-move, close() would shut the very file that is to be kept.
    if (this != &other) {
        close();
        id = std::exchange(other.id, -1);
    }
    return *this;
}

int NcFile::close()
{
    if (id < 0) {
        return NC_NOERR;
    }
    // The id becomes -1 before nc_close runs, so a failed close also leaves the object not open,
    // and a second call gives NC_NOERR.
    return nc_close(std::exchange(id, -1));
}

int CHECK_ERR(int status, RunLog& log)
{
    if (status == NC_NOERR) {
        return 0;
    }
    log.line(" " + padRight(nc_strerror(status), 80));
    return -1;
}

NcFile PROCNC_OPEN(std::string_view path, NcOpen mode, RunLog& log)
{
    int flags = NC_NOWRITE;
    if (mode == NcOpen::Write) {
        flags = NC_WRITE;
    } else if (mode == NcOpen::ReadShared) {
        flags = NC_NOWRITE | NC_SHARE;
    }
    int ncid = -1;
    const std::string name = trimRight(path);
    // A missing or unreadable file is left to the library's own message.
    if (const NcHeaderCheck header = checkNcHeader(name); header.isClassic && !header.problem.empty()) {
        log.record(LogRecord().text("File " + name + " is damaged: " + header.problem));
        return NcFile();
    }
    // The library's default block moves a few KB per system call, with a seek before each,
    // while a program reads hundreds of KB of a result file at a time.
    std::size_t blockBytes = kReadBlockBytes;
    // nc__open takes the block size by pointer and may write back the one it chose, hence the
    // local copy of the constant.
    const int status = mode == NcOpen::Write ? nc_open(name.c_str(), flags, &ncid)
                                             : nc__open(name.c_str(), flags, &blockBytes, &ncid);
    if (CHECK_ERR(status, log) != 0) {
        return NcFile();
    }
    return NcFile(ncid);
}

int PROCNC_CLOSE(NcFile& file, RunLog& log)
{
    return CHECK_ERR(file.close(), log);
}

int getTextAttribute(int ncid, std::optional<int> varid, const char* name, std::size_t width,
                     std::string& value)
{
    if (!varid) {
        return NC_ENOTVAR;
    }
    std::size_t length = 0;
    if (const int status = nc_inq_attlen(ncid, *varid, name, &length); status != NC_NOERR) {
        return status;
    }
    nc_type type = NC_NAT;
    if (const int status = nc_inq_atttype(ncid, *varid, name, &type); status != NC_NOERR) {
        return status;
    }
    if (type != NC_CHAR) {
        return NC_ECHAR;
    }
    std::vector<char> text(length);
    if (const int status = nc_get_att_text(ncid, *varid, name, text.data()); status != NC_NOERR) {
        return status;
    }
    std::replace(text.begin(), text.end(), '\0', ' ');
    // Attribute text need not end in a NUL, hence the view with an explicit length. "ug" and a NUL
    // at width 5 give "ug" and three blanks.
    value = padRight(std::string_view(text.data(), text.size()), width);
    return NC_NOERR;
}

bool readResultDimensions(int ncid, ResultDimensions& dimensions, RunLog& log)
{
    for (auto [name, length] : {std::pair{"time", &dimensions.TIMELEN},
                                std::pair{"rec", &dimensions.NREC},
                                std::pair{"src", &dimensions.NSRC}}) {
        int dimid = -1;
        const int status = nc_inq_dimid(ncid, name, &dimid);
        // The length keeps the value it came in with, so the 0 for a missing dimension comes from
        // a freshly made ResultDimensions.
        if (status == NC_EBADDIM) {
            continue;
        }
        if (CHECK_ERR(status, log) != 0 || CHECK_ERR(nc_inq_dimlen(ncid, dimid, length), log) != 0) {
            return false;
        }
    }
    return true;
}

bool findResultVariables(int ncid, std::size_t sourceSlots, ResultVariableIds& ids, RunLog& log)
{
    ids = ResultVariableIds{};
    // True for a found and for an absent variable, false for a logged failure; so the && chain
    // below passes over missing names and stops at the first real failure.
    const auto find = [&](const std::string& name, std::optional<int>& id) {
        int varid = -1;
        const int status = nc_inq_varid(ncid, name.c_str(), &varid);
        if (status == NC_NOERR) {
            id = varid;
        }
        return status == NC_ENOTVAR || CHECK_ERR(status, log) == 0;
    };
    bool isFound = find("x", ids.x) && find("y", ids.y) && find("z", ids.z) && find("val", ids.val)
        && find("time", ids.time) && find("timevar", ids.timevar);
    ids.sources.resize(sourceSlots);
    // Slot n belongs to the name numbered n + 1: sources[0] is "src1".
    for (std::size_t n = 0; isFound && n < sourceSlots; ++n) {
        isFound = find("src" + std::to_string(n + 1), ids.sources[n]);
    }
    return isFound;
}

std::string resultVariablesProblem(int ncid, const ResultVariableIds& ids)
{
    struct Expected {
        const char* name;
        std::optional<int> id;
        bool isReal;
        std::vector<const char*> dimensions;
    };
    const Expected kExpected[] = {
        {"x", ids.x, true, {"rec"}},
        {"y", ids.y, true, {"rec"}},
        {"z", ids.z, true, {"rec"}},
        {"val", ids.val, true, {"time", "src", "rec"}},
        {"timevar", ids.timevar, false, {"time"}},
    };
    // Absent variables are passed over here, so a missing "x", "y" or "z" is no problem; only
    // "val" and "timevar" are demanded further down.
    for (const Expected& expected : kExpected) {
        if (expected.id && !hasShape(ncid, *expected.id, expected.isReal, expected.dimensions)) {
            std::string shape;
            for (const char* dimension : expected.dimensions) {
                shape += (shape.empty() ? "" : ", ") + std::string(dimension);
            }
            return std::string("Variable ") + expected.name + " is not "
                + (expected.isReal ? "real" : "integer") + " over " + shape;
        }
    }
    // Without them the programs would report zeros or hours without dates.
    for (const auto& [name, id] : {std::pair{"val", ids.val}, std::pair{"timevar", ids.timevar}}) {
        if (!id) {
            return std::string("Variable ") + name + " is missing";
        }
    }
    return {};
}

bool logDataCount(std::size_t count, std::string_view noun, RunLog& log)
{
    const std::string tail = std::string(noun) + " in data file";
    if (count == 0) {
        log.record(LogRecord().text("No " + tail));
        return false;
    }
    log.record(LogRecord().integer(static_cast<long long>(count)).text(" " + tail));
    return true;
}

int readWholeVariable(int ncid, std::optional<int> varid, std::vector<float>& values,
                      RunLog& log)
{
    // The library converts while reading, so a double variable fills floats too, and a value
    // outside the float range comes back as a failure.
    return readWhole(ncid, varid, values, nc_get_vara_float, log);
}

int readWholeVariable(int ncid, std::optional<int> varid, std::vector<std::int32_t>& values,
                      RunLog& log)
{
    return readWhole(ncid, varid, values, nc_get_vara_int, log);
}
