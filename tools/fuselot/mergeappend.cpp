#include "mergeappend.h"

#include "dateroutines.h"
#include "runlog.h"

#include <netcdf.h>

#include <algorithm>
#include <limits>
#include <new>

namespace {

constexpr std::size_t kBlockHours = 100;

long long idOf(const std::optional<int>& varid)
{
    return varid ? *varid : -1;
}

// The failed call's file, variable, start and count, counted from 1 in the order receptor,
// source, hour.
void logHyperslab(const MergeFile& file, const std::optional<int>& varid, std::size_t firstHour,
                  std::size_t hours, const MergeFile& output, RunLog& log)
{
    log.record(LogRecord()
                   .integer(file.NCID.ncid())
                   .integer(idOf(varid))
                   .integer(1)
                   .integer(1)
                   .integer(static_cast<long long>(firstHour))
                   .integer(static_cast<long long>(output.NUMRECS))
                   .integer(static_cast<long long>(output.NUMSRC))
                   .integer(static_cast<long long>(hours)));
}

void logStamp(const MergeFile& file, long long record, int stamp, RunLog& log)
{
    log.record(LogRecord()
                   .integer(file.NCID.ncid())
                   .integer(idOf(file.TIMEDIMX))
                   .integer(record)
                   .integer(stamp));
}

int getValues(const MergeFile& piece, const MergeFile& output, std::size_t firstHour,
              std::size_t hours, float* values)
{
    if (!piece.VALID) {
        return NC_ENOTVAR;
    }
    const std::size_t start[3] = {firstHour - 1, 0, 0};
    const std::size_t count[3] = {hours, output.NUMSRC, output.NUMRECS};
    return nc_get_vara_float(piece.NCID.ncid(), *piece.VALID, start, count, values);
}

int getStamps(const MergeFile& piece, std::size_t firstHour, std::size_t hours, int* stamps)
{
    if (!piece.TIMEDIMX) {
        return NC_ENOTVAR;
    }
    const std::size_t start = firstHour - 1;
    return nc_get_vara_int(piece.NCID.ncid(), *piece.TIMEDIMX, &start, &hours, stamps);
}

int putHour(const MergeFile& output, std::size_t record, const float* values)
{
    if (!output.VALID) {
        return NC_ENOTVAR;
    }
    const std::size_t start[3] = {record - 1, 0, 0};
    const std::size_t count[3] = {1, output.NUMSRC, output.NUMRECS};
    return nc_put_vara_float(output.NCID.ncid(), *output.VALID, start, count, values);
}

int putStamp(const MergeFile& output, std::size_t record, int stamp)
{
    if (!output.TIMEDIMX) {
        return NC_ENOTVAR;
    }
    const std::size_t index = record - 1;
    return nc_put_var1_int(output.NCID.ncid(), *output.TIMEDIMX, &index, &stamp);
}

// Reads one block of the piece; false, logged, when it cannot.
bool readBlock(const MergeFile& piece, const MergeFile& output, std::size_t firstHour,
               std::size_t hours, BlockBuffers& buffers, RunLog& log)
{
    if (CHECK_ERR(getValues(piece, output, firstHour, hours, buffers.MVAL.data()), log) != 0) {
        logHyperslab(piece, piece.VALID, firstHour, hours, output, log);
        return false;
    }
    if (CHECK_ERR(getStamps(piece, firstHour, hours, buffers.TIMEVEC.data()), log) != 0) {
        logStamp(piece, static_cast<long long>(firstHour), buffers.TIMEVEC[0], log);
        return false;
    }
    return true;
}

bool appendPiece(const MergeFile& output, const MergeFile& piece, BlockBuffers& buffers,
                 RunLog& log)
{
    const std::size_t hourValues = output.NUMSRC * output.NUMRECS;
    // checkPieces made sure the count exists and is not negative.
    const long long RECNO = DATEDIFF(output.TS, piece.TS).value_or(0);
    long long record = RECNO;  // RC(1): the last record written
    for (std::size_t first = 1; first <= piece.TIMELEN; first += kBlockHours) {
        const std::size_t hours = std::min(kBlockHours, piece.TIMELEN - first + 1);
        log.record(LogRecord()
                       .text(" recno = ")
                       .integer(record)
                       .integer(static_cast<long long>(first)));
        if (!readBlock(piece, output, first, hours, buffers, log)) {
            return false;
        }
        for (std::size_t b = 0; b < hours; ++b) {
            ++record;
            log.record(LogRecord().text(" recno = ").integer(record));
            const std::size_t at = static_cast<std::size_t>(record);
            if (CHECK_ERR(putHour(output, at, &buffers.MVAL[b * hourValues]), log) != 0) {
                logHyperslab(output, output.VALID, at, 1, output, log);
                return false;
            }
            if (CHECK_ERR(putStamp(output, at, buffers.TIMEVEC[b]), log) != 0) {
                logStamp(output, record, buffers.TIMEVEC[b], log);
                return false;
            }
        }
    }
    return true;
}

} // namespace

BlockBuffers allocateBlockBuffers(const MergeFile& output)
{
    const std::size_t limit = std::numeric_limits<std::size_t>::max() / sizeof(float) / kBlockHours;
    if (output.NUMSRC != 0 && output.NUMRECS > limit / output.NUMSRC) {
        throw std::bad_alloc();
    }
    BlockBuffers buffers;
    buffers.MVAL.resize(output.NUMRECS * output.NUMSRC * kBlockHours);
    buffers.TIMEVEC.resize(kBlockHours);
    return buffers;
}

bool appendPieces(std::vector<MergeFile>& files, BlockBuffers& buffers, RunLog& log)
{
    for (std::size_t k = 1; k < files.size(); ++k) {
        if (!appendPiece(files[0], files[k], buffers, log)) {
            return false;
        }
    }
    return true;
}
