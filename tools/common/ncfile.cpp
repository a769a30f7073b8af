#include "ncfile.h"

#include "fixedformat.h"
#include "runlog.h"

#include <netcdf.h>

#include <algorithm>
#include <utility>
#include <vector>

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
