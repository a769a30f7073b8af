/*
 * Turns one control file into one finished conversion and cleans up after it. run reads the
 * control file into a Conversion, resolves its paths against the working folder, logs them and
 * hands the Conversion to convert, whose callback feeds the progress log. The run's own log is
 * also the message channel: on failure its lines after the file list are copied to standard error,
 * so it has to be closed first. The inputs are deleted only when convert returns kFinished.
 */
#include "postcast.h"

#include "fixedformat.h"
#include "runlog.h"
#include "sourcename.h"
#include "textout.h"

#include <cstdio>
#include <fstream>
#include <new>

namespace postcast {
namespace {

constexpr int kEmissionColumn = 15;
// Counted from 1, so the path starts at index 32 of the line.
constexpr std::size_t kPostfileColumn = 33;
constexpr std::size_t kFirstSourceLine = 7; // from 0

std::filesystem::path resolve(const std::filesystem::path& workDir, const std::filesystem::path& path)
{
    return path.is_absolute() ? path : workDir / path;
}

// Writes three lines and then one a source; run skips exactly that many when it calls tellWhy, so
// a line added here has to be added to the count there.
void logConversion(const Conversion& conversion, RunLog& log)
{
    log.record(LogRecord().text((conversion.isUpdate ? "Update of " : "Result file ")
                                + conversion.resultFile.string()));
    log.record(LogRecord().text("Receptors from " + conversion.receptorFile.string()));
    log.record(LogRecord().text("Calm and missing hours from " + conversion.messageFile.string()));
    for (const SourcePostfile& source : conversion.sources) {
        log.record(LogRecord().text(padRight(source.id, 12)).doublePrecision(source.emission)
                       .text(" " + source.postfile.string()));
    }
}

// The log's lines after the list of the files, on standard error, where the desktop
// program reads why a conversion failed.
void tellWhy(const std::filesystem::path& logFile, std::size_t listedLines)
{
    std::ifstream in(logFile);
    std::size_t number = 0;
    for (std::string line; std::getline(in, line); ++number) {
        if (number >= listedLines) {
            std::fprintf(stderr, "%s\n", trimmed(line).c_str());
        }
    }
}

// The POSTFILEs are twice the result file's size: once converted they only hold the disk
// the run's other processes and the merge still need.
void removeInputs(const Conversion& conversion)
{
    // A file that is already gone or cannot be deleted does not turn a finished conversion into a
    // failed one.
    std::error_code ignored;
    for (const SourcePostfile& source : conversion.sources) {
        std::filesystem::remove(source.postfile, ignored);
    }
    std::filesystem::remove(conversion.receptorFile, ignored);
}

} // namespace

std::optional<Conversion> readControlFile(std::istream& in, std::string& problem)
{
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // run opens the stream in binary, so a CRLF file still has its carriage return here.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    // Seven fixed lines and at least one more: past this test lines[0] to lines[6] can be indexed
    // freely.
    if (lines.size() < kFirstSourceLine + 1) {
        problem = "postcast.cnt names no source";
        return std::nullopt;
    }
    Conversion conversion;
    conversion.resultFile = trimmed(lines[0]);
    const std::string mode = trimmed(lines[1]);
    const std::optional<long long> year = readInteger(trimmed(lines[2]));
    conversion.isUpdate = mode == "UPDATE";
    // year is tested before it is read, and the range 1000 to 9999 lets the later cast to int lose
    // nothing.
    if ((mode != "NEW" && !conversion.isUpdate) || !year || *year < 1000 || *year > 9999
        || conversion.resultFile.empty()) {
        problem = "postcast.cnt: a result file, NEW or UPDATE and a four-digit year are required";
        return std::nullopt;
    }
    conversion.firstYear = int(*year);
    conversion.receptorFile = trimmed(lines[3]);
    conversion.title = trimmed(lines[4]);
    conversion.valUnits = trimmed(lines[5]);
    conversion.messageFile = trimmed(lines[6]);
    if (conversion.messageFile.empty()) {
        problem = "postcast.cnt names no message file of AERMOD";
        return std::nullopt;
    }
    for (std::size_t n = kFirstSourceLine; n < lines.size(); ++n) {
        if (trimmed(lines[n]).empty()) {
            continue;
        }
        const std::optional<SourceEmission> source =
            readSourceEmission(FixedRecord(lines[n]), kEmissionColumn);
        // substr throws when its start lies beyond the end, so a short line gives an empty path
        // and is refused below.
        const std::string postfile =
            lines[n].size() >= kPostfileColumn ? trimmed(lines[n].substr(kPostfileColumn - 1)) : "";
        if (!source || trimmed(source->id).empty() || postfile.empty()) {
            problem = "postcast.cnt line " + std::to_string(n + 1) + " is no source line: " + lines[n];
            return std::nullopt;
        }
        // Only trailing blanks go from the id; leading ones are kept.
        conversion.sources.push_back({trimRight(source->id), source->emission, postfile});
    }
    return conversion;
}

std::string progressLine(std::size_t hours, std::size_t totalHours)
{
    char line[80];
    // The padded fields fill 24 + 4 = 28 columns, which puts the hours at column 29: 24 of 8760
    // ends in 000024 of 008760.
    std::snprintf(line, sizeof line, "%-24s%-4s%06zu of %06zu", "Postcast", "Hr", hours, totalHours);
    return line;
}

int run(const std::filesystem::path& workDir)
{
    RunLog log(workDir / "postcast.log");
    log.open();
    std::ifstream control(workDir / "postcast.cnt", std::ios::binary);
    // Stands as the reason when the control file cannot be opened; readControlFile overwrites it
    // when it refuses the content.
    std::string problem = "File postcast.cnt does not exist";
    std::optional<Conversion> conversion =
        control ? readControlFile(control, problem) : std::nullopt;
    if (!conversion) {
        log.record(LogRecord().text(problem));
        std::fprintf(stderr, "%s\n", problem.c_str());
        return kRefused;
    }
    conversion->resultFile = resolve(workDir, conversion->resultFile);
    conversion->receptorFile = resolve(workDir, conversion->receptorFile);
    conversion->messageFile = resolve(workDir, conversion->messageFile);
    for (SourcePostfile& source : conversion->sources) {
        source.postfile = resolve(workDir, source.postfile);
    }
    logConversion(*conversion, log);
    TextOut progressLog;
    progressLog.open(workDir / "aerrun.log", LineEnd::CrLf, TextOut::Mode::Append);
    int result = kFailed;
    std::string failure;
    try {
        // Flushed at each call so that a program following the file sees the hours as they are
        // written.
        result = convert(*conversion, log, [&](std::size_t hours, std::size_t total) {
            progressLog.line(progressLine(hours, total));
            progressLog.flush();
        });
    } catch (const std::bad_alloc&) {
        failure = ": too little memory";
    } catch (const std::exception& error) {
        failure = std::string(": ") + error.what();
    }
    log.record(LogRecord().text(result == kFinished ? "Finished" : "Not converted" + failure));
    log.close();
    if (result != kFinished) {
        tellWhy(log.path(), 3 + conversion->sources.size());
    } else {
        removeInputs(*conversion);
    }
    return result;
}

} // namespace postcast
