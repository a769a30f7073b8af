#include "ncfile.h"

#include "fixedformat.h"
#include "runlog.h"

#include <netcdf.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

template <typename T, typename Read>
int readWhole(int ncid, std::optional<int> varid, std::vector<T>& values, Read read, RunLog& log)
{
    if (values.empty()) {
        return 0;
    }
    const std::size_t start = 0;
    const std::size_t count = values.size();
    return CHECK_ERR(varid ? read(ncid, *varid, &start, &count, values.data()) : NC_ENOTVAR, log);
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
    if (CHECK_ERR(nc_open(name.c_str(), flags, &ncid), log) != 0) {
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
    value = padRight(std::string_view(text.data(), text.size()), width);
    return NC_NOERR;
}

bool readResultDimensions(int ncid, int dimensionCount, ResultDimensions& dimensions,
                          RunLog& log)
{
    for (int dimid = 0; dimid < dimensionCount; ++dimid) {
        std::array<char, NC_MAX_NAME + 1> name{};
        std::size_t length = 0;
        if (CHECK_ERR(nc_inq_dim(ncid, dimid, name.data(), &length), log) != 0) {
            return false;
        }
        const std::string_view dimension(name.data());
        if (dimension == "time") {
            dimensions.TIMELEN = length;
        } else if (dimension == "rec") {
            dimensions.NREC = length;
        } else if (dimension == "src") {
            dimensions.NSRC = length;
        }
    }
    return true;
}

std::optional<std::string> variableName(int ncid, int varid, RunLog& log)
{
    std::array<char, NC_MAX_NAME + 1> name{};
    if (CHECK_ERR(nc_inq_varname(ncid, varid, name.data()), log) != 0) {
        return std::nullopt;
    }
    return std::string(name.data());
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
    return readWhole(ncid, varid, values, nc_get_vara_float, log);
}

int readWholeVariable(int ncid, std::optional<int> varid, std::vector<std::int32_t>& values,
                      RunLog& log)
{
    return readWhole(ncid, varid, values, nc_get_vara_int, log);
}
