#include "piecewriter.h"

#include "runlog.h"

#include <netcdf.h>

#include <string>

namespace {

// Emission units of the source slots: the values are per gram a second of the source.
constexpr const char* kEmissionUnits = "G/S";
// The library moves this much a system call; its default is a few kilobytes.
constexpr std::size_t kChunkBytes = std::size_t{4} << 20;
constexpr std::size_t kSourceIdLength = 12;

int putText(int ncid, int varid, const char* name, const std::string& text)
{
    return nc_put_att_text(ncid, varid, name, text.size(), text.c_str());
}

struct Ids {
    int time = -1, rec = -1, src = -1;
    int x = -1, y = -1, z = -1, val = -1, timeVar = -1, timevar = -1;
};

// The definitions in the order the readers' own fixtures make them; 0 or the first failure.
int define(int ncid, const PieceLayout& layout, Ids& ids)
{
    int status = nc_def_dim(ncid, "time", NC_UNLIMITED, &ids.time);
    const auto next = [&status](int result) {
        if (status == NC_NOERR) {
            status = result;
        }
    };
    next(nc_def_dim(ncid, "rec", layout.receptors(), &ids.rec));
    next(nc_def_dim(ncid, "src", layout.slots(), &ids.src));
    next(putText(ncid, NC_GLOBAL, "title", layout.title));
    next(nc_def_var(ncid, "x", NC_FLOAT, 1, &ids.rec, &ids.x));
    next(nc_def_var(ncid, "y", NC_FLOAT, 1, &ids.rec, &ids.y));
    next(nc_def_var(ncid, "z", NC_FLOAT, 1, &ids.rec, &ids.z));
    const int valDims[3] = {ids.time, ids.src, ids.rec};
    next(nc_def_var(ncid, "val", NC_FLOAT, 3, valDims, &ids.val));
    next(putText(ncid, ids.val, "units", layout.valUnits));
    next(putText(ncid, ids.val, "long_name", "concentration"));
    next(nc_def_var(ncid, "time", NC_INT, 1, &ids.time, &ids.timeVar));
    next(putText(ncid, ids.timeVar, "units", "hours"));
    next(nc_def_var(ncid, "timevar", NC_INT, 1, &ids.time, &ids.timevar));
    for (std::size_t n = 0; n < layout.slots() && status == NC_NOERR; ++n) {
        const std::string name = "src" + std::to_string(n + 1);
        const std::string id = n < layout.sourceIds.size() ? layout.sourceIds[n]
                                                           : std::string(kSourceIdLength, ' ');
        int varid = -1;
        next(nc_def_var(ncid, name.c_str(), NC_INT, 0, nullptr, &varid));
        next(putText(ncid, varid, "long_name", id));
        next(putText(ncid, varid, "units", kEmissionUnits));
    }
    return status;
}

} // namespace

bool PieceWriter::create(const std::filesystem::path& path, const PieceLayout& layout,
                         RunLog& log)
{
    std::size_t chunkBytes = kChunkBytes;
    int ncid = -1;
    if (CHECK_ERR(nc__create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, 0, &chunkBytes, &ncid),
                  log)
        != 0) {
        return false;
    }
    file = NcFile(ncid);
    Ids ids;
    if (CHECK_ERR(define(ncid, layout, ids), log) != 0 || CHECK_ERR(nc_enddef(ncid), log) != 0
        || CHECK_ERR(nc_put_var_float(ncid, ids.x, layout.x.data()), log) != 0
        || CHECK_ERR(nc_put_var_float(ncid, ids.y, layout.y.data()), log) != 0
        || CHECK_ERR(nc_put_var_float(ncid, ids.z, layout.z.data()), log) != 0) {
        return false;
    }
    // Every record is written whole, so filling it first would only write it twice.
    int previousMode = 0;
    if (CHECK_ERR(nc_set_fill(ncid, NC_NOFILL, &previousMode), log) != 0) {
        return false;
    }
    slotCount = layout.slots();
    receptorCount = layout.receptors();
    valId = ids.val;
    timeId = ids.timeVar;
    timevarId = ids.timevar;
    return true;
}

bool PieceWriter::writeHours(std::size_t first, const std::vector<int>& stamps,
                             const float* values, RunLog& log)
{
    for (std::size_t h = 0; h < stamps.size(); ++h) {
        const std::size_t record = first + h;
        const int hourNumber = int(record + 1);
        const std::size_t start[3] = {record, 0, 0};
        const std::size_t count[3] = {1, slotCount, receptorCount};
        // A record's hour number and stamp lie just after its values: written in this order
        // they reach the library's buffer while it still holds that part of the file.
        if (CHECK_ERR(nc_put_vara_float(file.ncid(), valId, start, count,
                                        values + h * slotCount * receptorCount),
                      log)
                != 0
            || CHECK_ERR(nc_put_var1_int(file.ncid(), timeId, &record, &hourNumber), log) != 0
            || CHECK_ERR(nc_put_var1_int(file.ncid(), timevarId, &record, &stamps[h]), log) != 0) {
            return false;
        }
    }
    return true;
}

bool PieceWriter::close(RunLog& log)
{
    return PROCNC_CLOSE(file, log) == 0;
}
