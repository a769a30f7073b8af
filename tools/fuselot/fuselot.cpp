#include "fuselot.h"

#include "filelookup.h"
#include "fixedformat.h"
#include "mergeappend.h"
#include "mergechecks.h"
#include "mergefile.h"
#include "runlog.h"
#include "textout.h"

#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace fuselot {
namespace {

constexpr std::size_t kMaxFiles = 15;  // the merged output file and up to 14 pieces

std::filesystem::path resolve(const std::filesystem::path& workDir, const std::string& name)
{
    if (name.empty()) {
        return {};
    }
    const std::filesystem::path path(name);
    return findFileIgnoringCase(path.is_absolute() ? path : workDir / path);
}

void logFileList(const std::vector<std::string>& names, RunLog& log)
{
    log.record(LogRecord().text(" Output file ").text(logName(names[0])));
    for (std::size_t k = 1; k < names.size(); ++k) {
        log.record(LogRecord()
                       .integer(static_cast<long long>(k + 1))
                       .text(" Input file ")
                       .text(logName(names[k])));
    }
}

// Opens the merged output file for writing and the pieces read-only, in order. False, logged,
// at the first file that is missing, named twice or cannot be opened.
bool openFiles(const std::filesystem::path& workDir, std::vector<MergeFile>& files, RunLog& log)
{
    std::vector<std::filesystem::path> paths;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::filesystem::path path = resolve(workDir, files[k].name);
        std::error_code error;
        if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
            log.record(LogRecord().text("File " + logName(files[k].name) + " does not exist"));
            return false;
        }
        // Appending a file to itself would read what the append writes.
        for (const std::filesystem::path& before : paths) {
            if (std::filesystem::equivalent(before, path, error)) {
                log.record(LogRecord().text("File " + logName(files[k].name) + " is named twice"));
                return false;
            }
        }
        paths.push_back(path);
        files[k].path = path;
        files[k].layout = checkNcHeader(path);
        files[k].NCID = PROCNC_OPEN(path.string(), k == 0 ? NcOpen::Write : NcOpen::Read, log);
        if (!files[k].NCID.isOpen()) {
            return false;
        }
    }
    return true;
}

void writeInventory(const MergeFile& output, TextOut& out)
{
    std::vector<std::string> ids;
    for (const std::string& id : output.SRCNAME) {
        if (!trimRight(id).empty()) {
            ids.push_back(trimRight(id));
        }
    }
    out.line(FixedLine().text("Sources total ").blanks(2).integerField(ids.size(), 5).str());
    out.line(FixedLine()
                 .text("  Max Sources ")
                 .blanks(2)
                 .integerField(static_cast<long long>(output.NUMSRC), 5)
                 .str());
    for (const std::string& id : ids) {
        out.line(FixedLine().textField(id, 12).str());
    }
    out.line("");
    out.line(FixedLine()
                 .text("Receptors total ")
                 .blanks(2)
                 .integerField(static_cast<long long>(output.NUMRECS), 5)
                 .str());
    for (std::size_t r = 0; r < output.X.size(); ++r) {
        out.line(FixedLine()
                     .integerField(static_cast<long long>(r + 1), 5)
                     .fixedField(output.X[r], 15, 1)
                     .fixedField(output.Y[r], 15, 1)
                     .fixedField(output.Z[r], 15, 1)
                     .str());
    }
    out.flush();
}

// The merge from the open files to the close of the merged output file. Returns the exit code.
int merge(const std::filesystem::path& workDir, std::vector<MergeFile>& files, TextOut& inventory,
          RunLog& log)
{
    MergeFile& output = files[0];
    if (!inspectCounts(output, log) || !inspectContents(output, FileRole::Output, output, log)) {
        return kRefused;
    }
    writeInventory(output, inventory);
    // A listing that cannot be written is a disk the append would fail on part-way.
    if (!inventory.close()) {
        log.record(LogRecord().text("Could not write fuselot.out"));
        return kRefused;
    }
    for (std::size_t k = 1; k < files.size(); ++k) {
        if (!inspectCounts(files[k], log)
            || !inspectContents(files[k], FileRole::Piece, output, log)) {
            return kRefused;
        }
    }
    if (!checkPieces(files, log)) {
        return kRefused;
    }
    const std::filesystem::path outputPath = resolve(workDir, output.name);
    const std::optional<std::uint64_t> freeBytes = logSpace(files, outputPath, log);
    if (freeBytes && !checkSpace(files, outputRecordBytes(output, outputPath), *freeBytes, log)) {
        return kRefused;
    }
    BlockBuffers buffers;
    try {
        buffers = allocateBlockBuffers(output);
    } catch (const std::bad_alloc&) {
        log.line(" Allocation Failure Main Block");
        return kAllocationFailure;
    }
    // The close writes what the library still holds: on a full disk it is the close that fails.
    if (!appendPieces(files, buffers, log) || PROCNC_CLOSE(output.NCID, log) != 0) {
        log.record(LogRecord().text("Merge failed: " + logName(output.name)
                                    + " holds only part of the pieces"));
        return kMergeFailed;
    }
    return kFinished;
}

} // namespace

std::vector<std::string> readControlFile(std::istream& in)
{
    std::vector<std::string> names;
    std::string line;
    while (names.size() < kMaxFiles && std::getline(in, line)) {
        names.push_back(trimmed(line));
    }
    return names;
}

int run(const std::filesystem::path& workDir)
{
    RunLog log(workDir / "fuselot.log");
    log.open();
    TextOut inventory;
    inventory.open(workDir / "fuselot.out", LineEnd::Lf);
    std::ifstream control(workDir / "fuselot.cnt", std::ios::binary);
    if (!control) {
        log.record(LogRecord().text("File " + logName("fuselot.cnt") + " does not exist"));
        return kRefused;
    }
    const std::vector<std::string> names = readControlFile(control);
    if (!names.empty()) {
        logFileList(names, log);
    }
    if (names.size() < 2) {
        log.line(" At least 2 files are required for a merge operation");
        return kRefused;
    }
    std::vector<MergeFile> files(names.size());
    for (std::size_t k = 0; k < files.size(); ++k) {
        files[k].name = names[k];
    }
    if (!openFiles(workDir, files, log)) {
        return kRefused;
    }
    try {
        return merge(workDir, files, inventory, log);
    } catch (const std::bad_alloc&) {
        // Tables sized by a file's counts; the files close as they go out of scope.
        log.line(" Allocation Failure Main Block");
        return kAllocationFailure;
    } catch (const std::exception& error) {
        // A system call's failure where none was foreseen: said in the log, never an abort.
        log.record(LogRecord().text(std::string("Merge failed: ") + error.what()));
        return kMergeFailed;
    }
}

} // namespace fuselot
