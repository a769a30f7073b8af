#include "sievekit.h"

#include "analysis.h"
#include "analysisspec.h"
#include "dateroutines.h"
#include "emissionlist.h"
#include "filelookup.h"
#include "fixedformat.h"
#include "clockstamps.h"
#include "ncfile.h"
#include "resultfile.h"
#include "runlog.h"
#include "runstop.h"
#include "timelist.h"

#include <netcdf.h>

#include <algorithm>
#include <iostream>
#include <new>

namespace sievekit {

namespace {

constexpr std::size_t kNameColumns = 80;

// A name as the logs show it: its 80-column field, blank-padded (a longer one whole).
std::string nameField(std::string_view name)
{
    return name.size() < kNameColumns ? padRight(name, kNameColumns) : std::string(name);
}

// A path from the analysis specification against the working folder, with separators as
// the main program may have written them.
std::filesystem::path specifiedPath(const std::filesystem::path& workDir, std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return workDir / text;
}

// Names the base file and its companions; a missing base file ends the run.
void checkBaseFile(const AnalysisSpec& spec, const std::filesystem::path& path, RunLog& log)
{
    const std::string& base = spec.baseFile;
    log.record(LogRecord().text(base).integer(static_cast<long long>(base.size())));
    std::vector<std::string> INPFIL = {base};
    for (const char digit : {'2', '3', '4'}) {
        INPFIL.push_back(base.empty() ? base : base.substr(0, base.size() - 1) + digit);
        log.record(LogRecord().text(nameField(INPFIL.back())));
    }
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        return;
    }
    for (const std::string& entry : INPFIL) {
        log.record(LogRecord().text("File " + nameField(entry) + " does not exist"));
    }
    throw RunStop{};
}

void logCount(std::size_t count, std::string_view what, RunLog& log)
{
    if (!logDataCount(count, what, log)) {
        throw RunStop{};
    }
}

// RAWSTAMP and HRSTAMP; a file without one valid stamp ends the run.
void readStamps(const NcFile& file, const ResultLayout& layout,
                const std::filesystem::path& baseFile, ResultData& data, RunLog& log,
                RunLog& errorLog)
{
    data.RAWSTAMP = readHourStamps(file, layout, timeListName(baseFile.string()), errorLog);
    std::optional<std::vector<std::int32_t>> filled = filledStamps(data.RAWSTAMP);
    if (!filled) {
        log.record(LogRecord().text("No valid hour stamps in data file"));
        throw RunStop{};
    }
    data.HRSTAMP = std::move(*filled);
}

// Cuts the stamps to the hours analysed: at most five years.
void limitToFiveYears(ResultData& data, RunLog& log)
{
    log.record(LogRecord().text("TIMELEN = ").integer(static_cast<long long>(data.HRSTAMP.size())));
    const YearsCovered years = yearsCovered(data.HRSTAMP);
    log.record(LogRecord().text("numyrs ").integer(years.numyrs));
    data.HRSTAMP.resize(years.hours);
    data.RAWSTAMP.resize(data.HRSTAMP.size());
}

int analyseFile(const std::filesystem::path& workDir, RunLog& log, RunLog& errorLog)
{
    const AnalysisSpec spec = readAnalysisSpec(workDir / "sruns" / "anltmp.cnt", log);
    const std::filesystem::path outputPath = specifiedPath(workDir, spec.outputFile);
    // The output replaces a file; a folder of that name (sruns, say) is never moved aside.
    if (std::error_code error; std::filesystem::is_directory(outputPath, error)) {
        log.record(LogRecord().text("Output file " + nameField(spec.outputFile) + " is a folder"));
        std::cerr << "Sievekit: the analysis output " << spec.outputFile << " is a folder\n";
        return kOutputErrorExit;
    }
    // The main program may have written the name in other letter case than the file's.
    const std::filesystem::path baseFile =
        findFileIgnoringCase(specifiedPath(workDir, spec.baseFile));
    checkBaseFile(spec, baseFile, log);
    NcFile file = PROCNC_OPEN(baseFile.string(), NcOpen::Read, errorLog);
    if (!file.isOpen()) {
        log.record(LogRecord().text("Error on openning of " + nameField(spec.baseFile)));
        return kStoppedExit;
    }
    ResultLayout layout = readDimensions(file, errorLog);
    logCount(layout.TIMELEN, "hours", log);
    logCount(layout.nsrc, "sources", log);
    logCount(layout.nrec, "receptors", log);
    const EmissionList emissions = readEmissionList(workDir / "sruns" / "emiss.dat");
    if (emissions.EMISSID.size() > layout.nsrc) {
        log.record(LogRecord().text("Emission list has more entries than the file has sources"));
        return kStoppedExit;
    }
    readVariables(file, layout, log, errorLog);
    ResultData data;
    data.nrec = static_cast<int>(layout.nrec);
    readStamps(file, layout, baseFile, data, log, errorLog);
    data.RECX = readCoordinate(file, layout, layout.x, errorLog);
    data.RECY = readCoordinate(file, layout, layout.y, errorLog);
    data.SRCNAME = readSourceNames(file, layout, log, errorLog);
    limitToFiveYears(data, log);

    const std::size_t sources = data.SRCNAME.size();
    const HourReader readHour = [&](std::int64_t position, std::span<float> values) {
        const std::size_t start[3] = {static_cast<std::size_t>(position), 0, 0};
        const std::size_t count[3] = {1, sources, layout.nrec};
        const int status = layout.val
            ? nc_get_vara_float(file.ncid(), *layout.val, start, count, values.data())
            : NC_ENOTVAR;
        return CHECK_ERR(status, errorLog) == 0;
    };
    const AnalysisEnd end = analyse(spec, data, emissions, outputPath, readHour, log);
    if (end == AnalysisEnd::OutputFailed) {
        std::cerr << "Sievekit: cannot write the analysis output file " << spec.outputFile << '\n';
        return kOutputErrorExit;
    }
    PROCNC_CLOSE(file, errorLog);
    return end == AnalysisEnd::Done ? 0 : kStoppedExit;
}

}  // namespace

int run(const std::filesystem::path& workDir)
{
    const std::filesystem::path logPath = workDir / "analysis.log";
    std::error_code error;
    if (std::filesystem::exists(logPath, error) && !std::filesystem::remove(logPath, error)) {
        return 1;
    }
    RunLog log(logPath);
    if (!log.open()) {
        return 1;
    }
    // netCDF error texts go to procnc.log, replaced at each report.
    RunLog errorLog(workDir / "procnc.log");
    try {
        return analyseFile(workDir, log, errorLog);
    } catch (const RunStop& stop) {
        return stop.exitCode;
    } catch (const Refusal& refusal) {
        log.record(refusal.record);
        return kStoppedExit;
    } catch (const ReadError& readError) {
        std::cerr << "Sievekit: read error: " << readError.what() << '\n';
        return kReadErrorExit;
    } catch (const std::bad_alloc&) {
        log.record(LogRecord().text("Allocation Failure Main Block"));
        return kStoppedExit;
    } catch (const std::exception& error) {
        // A system call's failure where none was foreseen: said in the log, never an abort.
        log.record(LogRecord().text(std::string("Stopped: ") + error.what()));
        return kReadErrorExit;
    }
}

}  // namespace sievekit
