/*
 * Decides whether the pieces may be appended to files[0] and whether the disk can hold the result.
 * checkPieces first gives each file a clock, then holds each piece against files[0] for counts,
 * ids and coordinates, and against its predecessor for time. recordsBefore turns two clocks into a
 * record offset, which both the range check and checkSpace rely on, so checkSpace must follow a
 * successful checkPieces. The figures logSpace writes are for the log; only the free bytes it
 * returns are meant for a decision.
 */
#include "mergechecks.h"

#include "clockstamps.h"
#include "dateroutines.h"
#include "fixedformat.h"
#include "ncheader.h"
#include "runlog.h"

#include <algorithm>
#include <string>

namespace {

bool sameCoordinates(const std::vector<float>& a, const std::vector<float>& b)
{
    // Exact equality: 0.0 equals -0.0, a NaN equals nothing.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

void refuse(const std::string& message, const MergeFile& piece, RunLog& log)
{
    log.record(LogRecord().text(message + logName(piece.name)));
}

bool checkPiece(const MergeFile& output, const MergeFile& before, MergeFile& piece, RunLog& log)
{
    if (piece.NUMSRC != output.NUMSRC) {
        log.record(LogRecord().text("Number of sources for file " + logName(piece.name)
                                    + " does not match"));
        return false;
    }
    // The coordinate tables are cut to the smaller receptor count, so a piece with extra receptors
    // could pass the comparison below; only this test catches it.
    if (piece.NUMRECS != output.NUMRECS) {
        log.record(LogRecord().text("Number of receptors for file " + logName(piece.name)
                                    + " does not match"));
        return false;
    }
    for (std::size_t n = 0; n < output.NUMSRC; ++n) {
        // Ids are compared position by position without trailing padding: the same ids in another
        // order are refused.
        if (trimRight(piece.SRCNAME[n]) != trimRight(output.SRCNAME[n])) {
            refuse("Source mismatch for file ", piece, log);
            return false;
        }
    }
    if (!sameCoordinates(piece.X, output.X) || !sameCoordinates(piece.Y, output.Y)
        || !sameCoordinates(piece.Z, output.Z)) {
        refuse("Receptor mismatch for file ", piece, log);
        return false;
    }
    // Hours that overlap the file before would be written twice and the merged stamps would
    // go backwards: the piece's clock, hours without stamps included, must start after the
    // last hour before it.
    if (piece.firstClock <= before.lastClock) {
        // These are the stamps as read, not the clocks compared above, so with missing hours at a
        // file's end they may differ from what caused the refusal.
        log.record(LogRecord().integer(before.TE).integer(piece.TS));
        refuse("File is out of time sequence for ", piece, log);
        return false;
    }
    // The piece's hours go to the records its clock gives, counted from the output's; without
    // a valid count of hours they would land anywhere.
    if (!recordsBefore(output, piece)) {
        refuse("File is out of time range for ", piece, log);
        return false;
    }
    return true;
}

// Files without any stamp take their clock from their neighbours; false, logged, when no
// file has a stamp at all.
bool assignClocks(std::vector<MergeFile>& files, RunLog& log)
{
    const auto stamped = std::find_if(files.begin(), files.end(),
                                      [](const MergeFile& file) { return file.firstClock != 0; });
    if (stamped == files.end()) {
        log.record(LogRecord().text("No hour stamp in any file: the hours cannot be placed"));
        return false;
    }
    // Signed, because 1 - length below would wrap around in the unsigned type of TIMELEN.
    const auto length = [](const MergeFile& file) { return static_cast<long long>(file.TIMELEN); };
    // Everything before the first stamped file lacks a clock, so it is overwritten untested,
    // nearest file first. Both ends count: 24 records ending at hour h start at h - 23.
    for (auto k = stamped; k != files.begin(); --k) {
        MergeFile& file = *(k - 1);
        file.lastClock = movedStamp(k->firstClock, -1);
        file.firstClock = movedStamp(file.lastClock, 1 - length(file));
    }
    // Going forward, the predecessor already has its clock. After a file ending at hour 10, five
    // unstamped records get 11 to 15; a stamped file starting at 14 would then be refused by
    // checkPiece.
    for (auto k = stamped + 1; k != files.end(); ++k) {
        if (k->firstClock == 0) {
            k->firstClock = movedStamp((k - 1)->lastClock, 1);
            k->lastClock = movedStamp(k->firstClock, length(*k) - 1);
        }
    }
    return true;
}

double megabytes(float bytes)
{
    return static_cast<double>(bytes * (1.0F / 1024.0F) * (1.0F / 1024.0F));
}

} // namespace

std::optional<int> recordsBefore(const MergeFile& output, const MergeFile& piece)
{
    // With one record an hour, the difference in hours is the count of records: a piece starting
    // 48 hours after the output has 48 before it and begins at record 49.
    const std::optional<int> hours = DATEDIFF(output.firstClock, piece.firstClock);
    if (!isValidStamp(output.firstClock) || !isValidStamp(piece.firstClock) || !hours || *hours < 0) {
        return std::nullopt;
    }
    return hours;
}

bool checkPieces(std::vector<MergeFile>& files, RunLog& log)
{
    // Must precede the loop: a predecessor whose lastClock is still 0 would let any later stamp
    // pass the order test. An empty list is refused here too.
    if (!assignClocks(files, log)) {
        return false;
    }
    for (std::size_t k = 1; k < files.size(); ++k) {
        if (!checkPiece(files[0], files[k - 1], files[k], log)) {
            return false;
        }
    }
    return true;
}

std::optional<std::uint64_t> logSpace(const std::vector<MergeFile>& files,
                                      const std::filesystem::path& outputPath, RunLog& log)
{
    std::error_code error;
    // A bare file name has an empty parent path, which cannot be queried, so the current folder
    // stands in.
    const std::filesystem::path folder =
        outputPath.has_parent_path() ? outputPath.parent_path() : std::filesystem::path(".");
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    const double freeMegabytes = error ? 0.0 : megabytes(static_cast<float>(space.free));
    log.record(LogRecord().text("Total Free Space MB = ").doublePrecision(freeMegabytes));
    double totalMegabytes = 0.0;
    for (const MergeFile& file : files) {
        // Converted before multiplying, so large counts cannot overflow an integer. The total runs
        // on from file to file and includes the output's own data.
        const float bytes = static_cast<float>(file.NUMSRC) * static_cast<float>(file.NUMRECS)
            * static_cast<float>(file.TIMELEN) * 4.0F;
        totalMegabytes += megabytes(bytes);
        log.record(LogRecord()
                       .doublePrecision(totalMegabytes)
                       .integer(static_cast<long long>(file.NUMSRC))
                       .integer(static_cast<long long>(file.NUMRECS))
                       .integer(static_cast<long long>(file.TIMELEN)));
    }
    log.record(LogRecord()
                   .text("Operation will need ")
                   .doublePrecision(totalMegabytes)
                   .text(" MB on destination disk"));
    if (error) {
        return std::nullopt;
    }
    // The log shows all free space; the caller gets only what an unprivileged user may use, which
    // can be less.
    return space.available;
}

std::uint64_t outputRecordBytes(const MergeFile& output, const std::filesystem::path& outputPath)
{
    const NcHeaderCheck header = checkNcHeader(outputPath);
    if (header.isClassic && header.problem.empty()) {
        return header.recordBytes;
    }
    // A netCDF-4 file: its values and stamp, uncompressed.
    return (std::uint64_t{output.NUMSRC} * output.NUMRECS + 1) * sizeof(float);
}

bool checkSpace(const std::vector<MergeFile>& files, std::uint64_t recordBytes,
                std::uint64_t freeBytes, RunLog& log)
{
    const MergeFile& output = files[0];
    std::uint64_t lastRecord = output.TIMELEN;
    for (std::size_t k = 1; k < files.size(); ++k) {
        // checkPieces made sure the count exists and is not negative.
        const auto first = static_cast<std::uint64_t>(recordsBefore(output, files[k]).value_or(0));
        // The furthest record counts, not the sum of lengths, since gaps take space too: 24 output
        // records and a 24-hour piece at offset 48 end at 72, adding 48.
        lastRecord = std::max<std::uint64_t>(lastRecord, first + files[k].TIMELEN);
    }
    const double neededBytes =
        static_cast<double>(lastRecord - output.TIMELEN) * static_cast<double>(recordBytes);
    if (neededBytes <= static_cast<double>(freeBytes)) {
        return true;
    }
    log.record(LogRecord()
                   .text("Not enough free space on destination disk: the merge adds ")
                   .doublePrecision(neededBytes / 1048576.0)
                   .text(" MB"));
    return false;
}
