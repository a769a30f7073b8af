/*
 * Writes a result file in two stages: the netCDF library makes the header and the receptor
 * coordinates, then the file is reopened and whole records go in by positioned writes. The word
 * offsets that create reads back from the header are the layout by which callers fill their
 * blocks, already in the file's byte order. create must succeed before writeRecords, and close
 * comes last, because only it puts the record count into the header.
 */
#include "piecewriter.h"

#include "ncfile.h"
#include "ncheader.h"
#include "runlog.h"

#include <netcdf.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace {

// Emission units of the source slots: the values are per gram a second of the source.
constexpr const char* kEmissionUnits = "G/S";
constexpr std::size_t kSourceIdLength = 12;

int putText(int ncid, int varid, const char* name, const std::string& text)
{
    return nc_put_att_text(ncid, varid, name, text.size(), text.c_str());
}

// time is the dimension, timeVar the variable of the same name, and timevar the separate variable
// that holds the hour stamps.
struct Ids {
    int time = -1, rec = -1, src = -1;
    int x = -1, y = -1, z = -1, val = -1, timeVar = -1, timevar = -1;
};

// The definitions in the order the readers' own fixtures make them; 0 or the first failure.
int define(int ncid, const PieceLayout& layout, Ids& ids)
{
    int status = nc_def_dim(ncid, "time", NC_UNLIMITED, &ids.time);
    // The argument runs before status is looked at, so later definitions are still tried after a
    // failure; only the first error is kept.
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
    // The unlimited dimension has to come first. With src before rec, a slot's receptors lie
    // together: with 100 receptors, slot 2 starts 200 words after the start of val.
    const int valDims[3] = {ids.time, ids.src, ids.rec};
    next(nc_def_var(ncid, "val", NC_FLOAT, 3, valDims, &ids.val));
    next(putText(ncid, ids.val, "units", layout.valUnits));
    next(putText(ncid, ids.val, "long_name", "concentration"));
    next(nc_def_var(ncid, "time", NC_INT, 1, &ids.time, &ids.timeVar));
    next(putText(ncid, ids.timeVar, "units", "hours"));
    next(nc_def_var(ncid, "timevar", NC_INT, 1, &ids.time, &ids.timevar));
    // Slots beyond the named ones get a blank id, which an update reads as the end of the named
    // slots. With 3 ids and 5 slots, src4 and src5 are blank.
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

// The header of the classic file with no record yet, as the library wrote it.
bool createHeader(const std::filesystem::path& path, const PieceLayout& layout, Ids& ids, RunLog& log)
{
    int ncid = -1;
    // The 64-bit offset format is the version 2 that create checks for.
    if (CHECK_ERR(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &ncid), log) != 0) {
        return false;
    }
    NcFile file(ncid);
    // Values can be written only after define mode ends, and the file must be closed before create
    // reads the header from disk.
    return CHECK_ERR(define(ncid, layout, ids), log) == 0 && CHECK_ERR(nc_enddef(ncid), log) == 0
        && CHECK_ERR(nc_put_var_float(ncid, ids.x, layout.x.data()), log) == 0
        && CHECK_ERR(nc_put_var_float(ncid, ids.y, layout.y.data()), log) == 0
        && CHECK_ERR(nc_put_var_float(ncid, ids.z, layout.z.data()), log) == 0
        && PROCNC_CLOSE(file, log) == 0;
}

// Turns a variable's byte offset within a record into a word index, 4000 into 1000. An offset off
// the word grid gives nothing, as does an unknown id.
std::optional<std::size_t> wordOf(const NcHeaderCheck& header, int varid)
{
    for (const NcHeaderCheck::RecordVariable& variable : header.recordVariables) {
        if (variable.id == varid && variable.offset % 4 == 0) {
            return std::size_t(variable.offset / 4);
        }
    }
    return std::nullopt;
}

} // namespace

std::uint32_t bigEndianWord(std::uint32_t word)
{
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap32(word);
    }
    return word;
}

std::uint32_t bigEndianWord(float value)
{
    // Keeps the bits of the float: 1.5 becomes 0x3FC00000, where a numeric conversion would give
    // 1.
    return bigEndianWord(std::bit_cast<std::uint32_t>(value));
}

void putRecordHour(std::uint32_t* record, const RecordLayout& layout, std::size_t recordNumber,
                   int stamp)
{
    // The time variable counts from 1, so record 0 holds 1.
    record[layout.timeWord] = bigEndianWord(std::uint32_t(recordNumber + 1));
    record[layout.timevarWord] = bigEndianWord(std::uint32_t(stamp));
}

PieceWriter::~PieceWriter()
{
    // Negative when no file was opened or close has already run, so a descriptor is not closed
    // twice. The record count is not written here.
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

bool PieceWriter::fail(const std::string& what, RunLog& log)
{
    log.record(LogRecord().text("File " + file.string() + ": " + what));
    return false;
}

bool PieceWriter::create(const std::filesystem::path& path, const PieceLayout& layout,
                         RunLog& log)
{
    file = path;
    Ids ids;
    if (!createHeader(path, layout, ids, log)) {
        return false;
    }
    const NcHeaderCheck header = checkNcHeader(path);
    const std::optional<std::size_t> val = wordOf(header, ids.val);
    const std::optional<std::size_t> time = wordOf(header, ids.timeVar);
    const std::optional<std::size_t> timevar = wordOf(header, ids.timevar);
    // Records are handled as 4-byte words, so a record length or variable that does not fit them
    // is refused before any record is written.
    if (header.version != 2 || !header.problem.empty() || header.recordBytes % 4 != 0 || !val
        || !time || !timevar) {
        return fail("the library wrote a header of another layout", log);
    }
    recordLayout = {std::size_t(header.recordBytes / 4), *val, *time, *timevar};
    recordBegin = header.recordBegin;
    // Opened without truncation, since the header and coordinates are already in the file.
    descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    return descriptor >= 0 || fail(std::strerror(errno), log);
}

bool PieceWriter::writeRecords(std::size_t first, std::size_t count, const std::uint32_t* words,
                               RunLog& log)
{
    const char* bytes = reinterpret_cast<const char*>(words);
    std::size_t left = count * recordLayout.words * 4;
    // With 1000 words a record, record 10 starts 40000 bytes after recordBegin.
    off_t at = off_t(recordBegin + std::uint64_t(first) * recordLayout.words * 4);
    while (left > 0) {
        const ssize_t written = ::pwrite(descriptor, bytes, left, at);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A short write continues from where it stopped. Zero bytes counts as failure, or the loop
        // would never end.
        if (written <= 0) {
            return fail(written < 0 ? std::strerror(errno) : "nothing written", log);
        }
        bytes += written;
        at += written;
        left -= std::size_t(written);
    }
    // The highest end reached, so writing an earlier block again does not lower the count.
    recordsWritten = std::max(recordsWritten, first + count);
    return true;
}

bool PieceWriter::close(RunLog& log)
{
    // The record count stands after the format's four bytes.
    const std::uint32_t records = bigEndianWord(std::uint32_t(recordsWritten));
    const bool isCounted = ::pwrite(descriptor, &records, sizeof records, 4) == sizeof records;
    // Saved now, because closing may change errno.
    const int error = isCounted ? 0 : errno;
    // The member is cleared even when closing fails, so the destructor leaves the descriptor
    // alone.
    const int closed = ::close(std::exchange(descriptor, -1));
    if (!isCounted || closed != 0) {
        return fail(std::strerror(isCounted ? errno : error), log);
    }
    return true;
}
