/*
 * Appends the pieces' hours to the merged output, through copyRecords when that gives a result,
 * else block by block through the netCDF library. On the block path each piece gets its start
 * record, the gap before it is filled, and its hours pass through the buffers to the output. Gaps
 * and pieces share the same buffers, so each write must directly follow the fill or read meant for
 * it. Hours and records count from 1 and turn 0-based only in the library calls.
 */
#include "mergeappend.h"

#include "dateroutines.h"
#include "mergechecks.h"
#include "recordcopy.h"
#include "runlog.h"

#include <netcdf.h>

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace {

// The library numbers variables from 0, so -1 in the log can only mean that the file lacks the
// variable.
long long idOf(const std::optional<int>& varid)
{
    return varid ? *varid : -1;
}

} // namespace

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

namespace {

void logStamp(const MergeFile& file, long long record, int stamp, RunLog& log)
{
    log.record(LogRecord()
                   .integer(file.NCID.ncid())
                   .integer(idOf(file.TIMEDIMX))
                   .integer(record)
                   .integer(stamp));
}

// Returns a netCDF status; a missing variable gives one as well, so the caller has a single error
// path. The counts of sources and receptors come from the output, because the buffer is sized by
// it, so the piece must have the same ones. firstHour 101 with 50 hours reads the 0-based records
// 100 to 149.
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

// Writing beyond the last record makes the library extend the record dimension; no separate step
// grows the file.
int putValues(const MergeFile& output, std::size_t firstRecord, std::size_t hours,
              const float* values)
{
    if (!output.VALID) {
        return NC_ENOTVAR;
    }
    const std::size_t start[3] = {firstRecord - 1, 0, 0};
    const std::size_t count[3] = {hours, output.NUMSRC, output.NUMRECS};
    return nc_put_vara_float(output.NCID.ncid(), *output.VALID, start, count, values);
}

int putStamps(const MergeFile& output, std::size_t firstRecord, std::size_t hours,
              const int* stamps)
{
    if (!output.TIMEDIMX) {
        return NC_ENOTVAR;
    }
    const std::size_t start = firstRecord - 1;
    return nc_put_vara_int(output.NCID.ncid(), *output.TIMEDIMX, &start, &hours, stamps);
}

// Needs an output for which writesHourNumbers is true, as TIMEDID is used unchecked. firstRecord
// 101 with 3 hours writes 101, 102 and 103.
int putHourNumbers(const MergeFile& output, std::size_t firstRecord, std::size_t hours)
{
    std::vector<int> numbers(hours);
    for (std::size_t h = 0; h < hours; ++h) {
        numbers[h] = static_cast<int>(firstRecord + h);
    }
    const std::size_t start = firstRecord - 1;
    return nc_put_vara_int(output.NCID.ncid(), *output.TIMEDID, &start, &hours, numbers.data());
}

// Writes hours records from the buffers at firstRecord; false, logged, when it cannot.
bool writeBlock(const MergeFile& output, std::size_t firstRecord, std::size_t hours,
                const BlockBuffers& buffers, RunLog& log)
{
    // Nothing is rolled back: when the stamps fail, the block's values are already in the output.
    if (CHECK_ERR(putValues(output, firstRecord, hours, buffers.MVAL.data()), log) != 0) {
        logHyperslab(output, output.VALID, firstRecord, hours, output, log);
        return false;
    }
    if (CHECK_ERR(putStamps(output, firstRecord, hours, buffers.TIMEVEC.data()), log) != 0) {
        logStamp(output, static_cast<long long>(firstRecord), buffers.TIMEVEC[0], log);
        return false;
    }
    if (writesHourNumbers(output)
        && CHECK_ERR(putHourNumbers(output, firstRecord, hours), log) != 0) {
        logHyperslab(output, output.TIMEDID, firstRecord, hours, output, log);
        return false;
    }
    return true;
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

// Records firstRecord up to lastRecord hold fill values: the hours between two pieces.
bool fillGap(const MergeFile& output, std::size_t firstRecord, std::size_t lastRecord,
             BlockBuffers& buffers, RunLog& log)
{
    // With 48 records present and a piece that starts after record 48, the range is 49 to 48 and
    // nothing is filled; after record 50 it is 49 to 50.
    if (firstRecord > lastRecord) {
        return true;
    }
    // The variables' own fill values, as the library writes them.
    float value = NC_FILL_FLOAT;
    int stamp = NC_FILL_INT;
    int noFill = 0;
    if (output.VALID) {
        nc_inq_var_fill(output.NCID.ncid(), *output.VALID, &noFill, &value);
    }
    if (output.TIMEDIMX) {
        nc_inq_var_fill(output.NCID.ncid(), *output.TIMEDIMX, &noFill, &stamp);
    }
    // One fill serves every block of the gap, since writeBlock does not change the buffers.
    std::fill(buffers.MVAL.begin(), buffers.MVAL.end(), value);
    std::fill(buffers.TIMEVEC.begin(), buffers.TIMEVEC.end(), stamp);
    for (std::size_t first = firstRecord; first <= lastRecord; first += kBlockHours) {
        // A gap from 49 to 198 is written as 100 hours at 49 and 50 hours at 149.
        const std::size_t hours = std::min(kBlockHours, lastRecord - first + 1);
        if (!writeBlock(output, first, hours, buffers, log)) {
            return false;
        }
    }
    return true;
}

// records is the highest record the output holds so far; it comes in from the pieces before and
// goes out raised by this one.
bool appendPiece(const MergeFile& output, const MergeFile& piece, std::size_t& records,
                 BlockBuffers& buffers, RunLog& log)
{
    // checkPieces made sure the count exists and is not negative.
    const long long RECNO = recordsBefore(output, piece).value_or(0);
    if (!fillGap(output, records + 1, static_cast<std::size_t>(RECNO), buffers, log)) {
        return false;
    }
    long long record = RECNO;  // RC(1): the last record written
    // first counts hours in the piece, record counts records in the output. A piece of 130 hours
    // after record 72 goes in as hours 1 to 100 at record 73 and hours 101 to 130 at record 173,
    // ending at 202.
    for (std::size_t first = 1; first <= piece.TIMELEN; first += kBlockHours) {
        const std::size_t hours = std::min(kBlockHours, piece.TIMELEN - first + 1);
        log.record(LogRecord()
                       .text(" recno = ")
                       .integer(record)
                       .integer(static_cast<long long>(first)));
        if (!readBlock(piece, output, first, hours, buffers, log)) {
            return false;
        }
        // Taken before the loop below moves record on to the end of the block.
        const auto blockStart = static_cast<std::size_t>(record + 1);
        for (std::size_t b = 0; b < hours; ++b) {
            ++record;
            log.record(LogRecord().text(" recno = ").integer(record));
        }
        if (!writeBlock(output, blockStart, hours, buffers, log)) {
            return false;
        }
    }
    // A piece that ends before the highest record must not lower it, or the next gap would put
    // fill values over hours already there.
    records = std::max(records, static_cast<std::size_t>(record));
    return true;
}

// True when "val", "timevar" and the hour numbers are the output's only record variables: then
// no record needs the library's fill values, which it would write before every new record is
// written again.
bool onlyMergedRecordVariables(const MergeFile& output)
{
    const int ncid = output.NCID.ncid();
    int recordDimension = -1;
    int variables = 0;
    // Any query that fails answers false, which leaves the library's own filling on: slower, but
    // no record stays undefined.
    if (nc_inq_unlimdim(ncid, &recordDimension) != NC_NOERR || recordDimension < 0
        || nc_inq_nvars(ncid, &variables) != NC_NOERR) {
        return false;
    }
    for (int varid = 0; varid < variables; ++varid) {
        int dimensions = 0;
        if (nc_inq_varndims(ncid, varid, &dimensions) != NC_NOERR) {
            return false;
        }
        // At least one element, so that a variable without dimensions still gets a valid pointer.
        std::vector<int> ids(static_cast<std::size_t>(std::max(dimensions, 1)));
        if (nc_inq_vardimid(ncid, varid, ids.data()) != NC_NOERR) {
            return false;
        }
        const bool isRecordVariable = dimensions > 0 && ids[0] == recordDimension;
        // An absent variable matches no id, because an empty optional equals no number. "time"
        // counts only when the merge really writes it; otherwise its new records need the
        // library's fill values.
        const bool isWritten = varid == output.VALID || varid == output.TIMEDIMX
            || (varid == output.TIMEDID && writesHourNumbers(output));
        if (isRecordVariable && !isWritten) {
            return false;
        }
    }
    return true;
}

} // namespace

bool writesHourNumbers(const MergeFile& output)
{
    const int ncid = output.NCID.ncid();
    int recordDimension = -1;
    nc_type type = NC_NAT;
    int dimensions = 0;
    int dimension = -1;
    // The order matters: the id is used only after it is known to exist, and the dimension is
    // asked for only after there is known to be just one, as the library stores one id per
    // dimension into a single int.
    return output.TIMEDID && nc_inq_unlimdim(ncid, &recordDimension) == NC_NOERR
        && nc_inq_vartype(ncid, *output.TIMEDID, &type) == NC_NOERR && type == NC_INT
        && nc_inq_varndims(ncid, *output.TIMEDID, &dimensions) == NC_NOERR && dimensions == 1
        && nc_inq_vardimid(ncid, *output.TIMEDID, &dimension) == NC_NOERR
        && dimension == recordDimension;
}

BlockBuffers allocateBlockBuffers(const MergeFile& output)
{
    // The largest receptors times sources whose block still has a size in bytes that fits size_t.
    // Dividing avoids the overflow that multiplying could cause: with a limit of 10 and 3 sources,
    // 10 / 3 allows 3 receptors and refuses 4. The test for 0 sources keeps the division valid.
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
    // An empty result means the block path has to do the work. A result of false is final and is
    // not tried again below.
    if (const std::optional<bool> copied = copyRecords(files, log)) {
        return *copied;
    }
    const MergeFile& output = files[0];
    if (onlyMergedRecordVariables(output)) {
        int previousMode = 0;
        // Must come before the first new record. Gaps still get their fill values, as fillGap
        // writes them itself. The status is not checked: if the mode stays as it was, the records
        // are only written twice.
        nc_set_fill(output.NCID.ncid(), NC_NOFILL, &previousMode);
    }
    // Starts at the hours the output already holds, so the first gap is measured from its last
    // record.
    std::size_t records = output.TIMELEN;
    for (std::size_t k = 1; k < files.size(); ++k) {
        if (!appendPiece(output, files[k], records, buffers, log)) {
            return false;
        }
    }
    return true;
}
