#include "recordcopy.h"

#include "dateroutines.h"
#include "fixedformat.h"
#include "mergeappend.h"
#include "mergechecks.h"
#include "runlog.h"

#include <netcdf.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kStampBytes = 4;
// Bytes moved through the program at a time: small enough to stay in the processor's cache
// between the read and the write.
constexpr std::size_t kChunkBytes = 1024 * 1024;

// Where each record variable stands within a record, "val" and "timevar" among them.
struct RecordPlaces {
    std::uint64_t recordBytes = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> variables; // offset and bytes, by id
    std::size_t val = 0;   // index into variables
    std::size_t stamp = 0;
    std::optional<std::size_t> hourNumber;  // "time", when the merge writes it

    bool operator==(const RecordPlaces&) const = default;
};

// The places when the file is classic, its records are what the library reads, each record
// variable fills whole four-byte words (no padding to fill) and "val" and "timevar" are among
// them.
std::optional<RecordPlaces> placesOf(const MergeFile& file)
{
    const NcHeaderCheck& layout = file.layout;
    if (!layout.isClassic || !layout.problem.empty() || layout.records != file.TIMELEN
        || !file.VALID || !file.TIMEDIMX) {
        return std::nullopt;
    }
    RecordPlaces places;
    places.recordBytes = layout.recordBytes;
    bool hasValues = false;
    bool hasStamps = false;
    for (const NcHeaderCheck::RecordVariable& variable : layout.recordVariables) {
        if (variable.bytes % 4 != 0 || variable.bytes > layout.recordBytes
            || variable.offset > layout.recordBytes - variable.bytes) {
            return std::nullopt;
        }
        if (variable.id == *file.VALID) {
            places.val = places.variables.size();
            hasValues = true;
        } else if (variable.id == *file.TIMEDIMX && variable.bytes == kStampBytes) {
            places.stamp = places.variables.size();
            hasStamps = true;
        } else if (variable.id == file.TIMEDID && variable.bytes == kStampBytes
                   && writesHourNumbers(file)) {
            places.hourNumber = places.variables.size();
        }
        places.variables.emplace_back(variable.offset, variable.bytes);
    }
    if (!hasValues || !hasStamps) {
        return std::nullopt;
    }
    return places;
}

// One record of the output's fill values (its own or the library's), as stored: big-endian.
std::optional<std::vector<char>> fillRecord(const MergeFile& output, const RecordPlaces& places)
{
    std::vector<char> record(static_cast<std::size_t>(places.recordBytes), 0);
    const int ncid = output.NCID.ncid();
    for (std::size_t v = 0; v < places.variables.size(); ++v) {
        const int varid = output.layout.recordVariables[v].id;
        nc_type type = NC_NAT;
        std::size_t size = 0;
        alignas(8) unsigned char value[8] = {};
        int noFill = 0;
        if (nc_inq_vartype(ncid, varid, &type) != NC_NOERR
            || nc_inq_type(ncid, type, nullptr, &size) != NC_NOERR || size == 0 || size > 8
            || places.variables[v].second % size != 0
            || nc_inq_var_fill(ncid, varid, &noFill, value) != NC_NOERR) {
            return std::nullopt;
        }
        const auto [offset, bytes] = places.variables[v];
        if constexpr (std::endian::native == std::endian::little) {
            std::reverse(value, value + size);
        }
        for (std::uint64_t at = 0; at < bytes; at += size) {
            std::copy(value, value + size, record.begin() + static_cast<std::ptrdiff_t>(offset + at));
        }
    }
    return record;
}

class FileHandle {
public:
    explicit FileHandle(int descriptor) : fd(descriptor) {}
    ~FileHandle()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return fd; }
    // The status of the close: a write the kernel still held may fail here.
    bool close() { return ::close(std::exchange(fd, -1)) == 0; }

private:
    int fd;
};

void logSystemError(RunLog& log)
{
    log.line(" " + padRight(std::strerror(errno), 80));
}

bool writeAll(int fd, const char* bytes, std::size_t size, std::uint64_t at)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, bytes, size, static_cast<off_t>(at));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            errno = written == 0 ? EIO : errno;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
        at += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool readAll(int fd, char* bytes, std::size_t size, std::uint64_t at)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            errno = got == 0 ? EIO : errno;  // the file ends before its records do
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
        at += static_cast<std::uint64_t>(got);
    }
    return true;
}

void putBigEndian(char* at, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        at[i] = static_cast<char>(value >> (8 * (width - 1 - i)) & 0xFF);
    }
}

// Writes blocks of records: copies of a piece's with the values of every record variable but
// "val" and "timevar" replaced by fill values, as the library leaves them, or fill values
// alone for the hours no piece holds.
class RecordWriter {
public:
    RecordWriter(const MergeFile& output, RecordPlaces places, std::vector<char> fill, int fd)
        : output(output), places(std::move(places)), fill(std::move(fill)), fd(fd),
          chunkHours(std::clamp<std::size_t>(kChunkBytes / this->places.recordBytes, 1, kBlockHours)),
          block(static_cast<std::size_t>(this->places.recordBytes) * chunkHours)
    {
    }

    // Records first up to last hold fill values.
    bool fillGap(std::size_t first, std::size_t last, RunLog& log)
    {
        for (std::size_t at = first; at <= last; at += chunkHours) {
            const std::size_t hours = std::min(chunkHours, last - at + 1);
            for (std::size_t r = 0; r < hours; ++r) {
                std::copy(fill.begin(), fill.end(), recordAt(r));
            }
            putHourNumbers(at, hours);
            if (!writeAll(fd, block.data(), bytesOf(hours), offsetOf(at))) {
                logSystemError(log);
                logHyperslab(output, output.VALID, at, hours, output, log);
                return false;
            }
        }
        return true;
    }

    // Appends the piece at the records its first stamp gives; records is the count so far.
    bool append(const MergeFile& piece, std::size_t& records, RunLog& log)
    {
        const FileHandle in(::open(piece.path.c_str(), O_RDONLY | O_CLOEXEC));
        if (in.get() < 0) {
            logSystemError(log);
            return false;
        }
        // checkPieces made sure the count exists and is not negative.
        const long long RECNO = recordsBefore(output, piece).value_or(0);
        if (!fillGap(records + 1, static_cast<std::size_t>(RECNO), log)) {
            return false;
        }
        long long record = RECNO;  // the last record written
        for (std::size_t first = 1; first <= piece.TIMELEN; first += kBlockHours) {
            const std::size_t hours = std::min(kBlockHours, piece.TIMELEN - first + 1);
            log.record(LogRecord()
                           .text(" recno = ")
                           .integer(record)
                           .integer(static_cast<long long>(first)));
            const auto blockStart = static_cast<std::size_t>(record + 1);
            for (std::size_t b = 0; b < hours; ++b) {
                ++record;
                log.record(LogRecord().text(" recno = ").integer(record));
            }
            if (!copyBlock(piece, in.get(), first, blockStart, hours, log)) {
                return false;
            }
        }
        records = std::max(records, static_cast<std::size_t>(record));
        return true;
    }

    // The record count in the header, written once every record is in place.
    bool writeRecordCount(std::size_t records, RunLog& log)
    {
        const std::size_t width = output.layout.version == 5 ? 8 : 4;
        char count[8] = {};
        putBigEndian(count, records, width);
        if (!writeAll(fd, count, width, 4)) {
            logSystemError(log);
            return false;
        }
        return true;
    }

private:
    // Copies the piece's records first.. (from 1) to the output's records at.., hours of them,
    // a chunk at a time.
    bool copyBlock(const MergeFile& piece, int in, std::size_t first, std::size_t at,
                   std::size_t hours, RunLog& log)
    {
        const std::uint64_t from = piece.layout.recordBegin + (first - 1) * places.recordBytes;
        for (std::size_t done = 0; done < hours; done += chunkHours) {
            const std::size_t count = std::min(chunkHours, hours - done);
            if (!readAll(in, block.data(), bytesOf(count), from + bytesOf(done))) {
                logSystemError(log);
                logHyperslab(piece, piece.VALID, first, hours, output, log);
                return false;
            }
            keepOnlyMergedValues(count);
            putHourNumbers(at + done, count);
            if (!writeAll(fd, block.data(), bytesOf(count), offsetOf(at + done))) {
                logSystemError(log);
                logHyperslab(output, output.VALID, at, hours, output, log);
                return false;
            }
        }
        return true;
    }

    std::uint64_t offsetOf(std::size_t record) const
    {
        return output.layout.recordBegin + (record - 1) * places.recordBytes;
    }
    std::size_t bytesOf(std::size_t hours) const
    {
        return hours * static_cast<std::size_t>(places.recordBytes);
    }
    std::vector<char>::iterator recordAt(std::size_t r)
    {
        return block.begin() + static_cast<std::ptrdiff_t>(bytesOf(r));
    }

    // The records from firstRecord (counted from 1) in the block get their numbers.
    void putHourNumbers(std::size_t firstRecord, std::size_t hours)
    {
        if (!places.hourNumber) {
            return;
        }
        const std::uint64_t offset = places.variables[*places.hourNumber].first;
        for (std::size_t r = 0; r < hours; ++r) {
            putBigEndian(&*(recordAt(r) + static_cast<std::ptrdiff_t>(offset)), firstRecord + r,
                         kStampBytes);
        }
    }

    void keepOnlyMergedValues(std::size_t hours)
    {
        for (std::size_t v = 0; v < places.variables.size(); ++v) {
            if (v == places.val || v == places.stamp || v == places.hourNumber) {
                continue;
            }
            const auto [offset, bytes] = places.variables[v];
            const auto from = fill.begin() + static_cast<std::ptrdiff_t>(offset);
            for (std::size_t r = 0; r < hours; ++r) {
                std::copy(from, from + static_cast<std::ptrdiff_t>(bytes),
                          recordAt(r) + static_cast<std::ptrdiff_t>(offset));
            }
        }
    }

    const MergeFile& output;
    RecordPlaces places;
    std::vector<char> fill;  // one record
    int fd;
    std::size_t chunkHours;  // records in the block
    std::vector<char> block;
};

} // namespace

std::optional<bool> copyRecords(std::vector<MergeFile>& files, RunLog& log)
{
    MergeFile& output = files[0];
    const std::optional<RecordPlaces> places = placesOf(output);
    if (!places || places->variables[places->val].second
                       != output.NUMSRC * output.NUMRECS * sizeof(float)) {
        return std::nullopt;
    }
    // A count of records beyond what a header can hold stays with the library, which refuses it.
    const std::uint64_t largestCount = output.layout.version == 5 ? INT64_MAX : INT32_MAX;
    std::uint64_t records = output.TIMELEN;
    for (std::size_t k = 1; k < files.size(); ++k) {
        if (placesOf(files[k]) != places) {
            return std::nullopt;
        }
        const long long first = recordsBefore(output, files[k]).value_or(0);
        records = std::max<std::uint64_t>(records, static_cast<std::uint64_t>(first) + files[k].TIMELEN);
    }
    std::optional<std::vector<char>> fill = fillRecord(output, *places);
    if (records > largestCount || !fill) {
        return std::nullopt;
    }
    // Nothing of the library's may be written after the copied records.
    if (PROCNC_CLOSE(output.NCID, log) != 0) {
        return false;
    }
    FileHandle out(::open(output.path.c_str(), O_WRONLY | O_CLOEXEC));
    if (out.get() < 0) {
        logSystemError(log);
        return false;
    }
    RecordWriter writer(output, *places, std::move(*fill), out.get());
    std::size_t appended = output.TIMELEN;
    for (std::size_t k = 1; k < files.size(); ++k) {
        if (!writer.append(files[k], appended, log)) {
            return false;
        }
    }
    if (!writer.writeRecordCount(appended, log)) {
        return false;
    }
    if (!out.close()) {
        logSystemError(log);
        return false;
    }
    return true;
}
