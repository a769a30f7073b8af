#include "conversion.h"

#include "aermodmessages.h"
#include "boundedqueue.h"
#include "clockstamps.h"
#include "dateroutines.h"
#include "fixedformat.h"
#include "ncfile.h"
#include "piecewriter.h"
#include "postfile.h"
#include "replacefile.h"
#include "runlog.h"
#include "sourcename.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

namespace {

using postcast::kFailed;
using postcast::kFinished;
using postcast::kRefused;

struct Block {
    std::size_t first = 0;           // the file's hour of the block's first hour, from 0
    std::vector<int> stamps;         // one per hour read
    std::vector<std::uint32_t> words; // the hours' records as the file holds them
    std::string problem;             // why the stream stops here
};

// Two blocks: one filled while the other is written.
struct Pipe {
    BoundedQueue<Block> free{2};
    BoundedQueue<Block> filled{2};

    void close()
    {
        free.close();
        filled.close();
    }
};

// Runs the reading on its own thread and ends it on every path: the pipe is closed, so a
// reading that waits for a block gives up, and the thread is joined. What the reading
// throws reaches the writing thread as the last block's problem.
class ReadingThread {
public:
    ReadingThread(Pipe& pipe, std::function<void()> read)
        : pipe(pipe), thread([this, read = std::move(read)] {
              try {
                  read();
              } catch (const std::exception& error) {
                  const std::string problem = std::string("Reading failed: ") + error.what();
                  this->pipe.filled.push(Block{0, {}, {}, problem});
                  this->pipe.filled.close();
              }
          })
    {
    }
    ~ReadingThread() { stop(); }
    ReadingThread(const ReadingThread&) = delete;
    ReadingThread& operator=(const ReadingThread&) = delete;

    void stop()
    {
        pipe.close();
        if (thread.joinable()) {
            thread.join();
        }
    }

private:
    Pipe& pipe;
    std::thread thread;
};

// The POSTFILEs and where their values go.
struct Sources {
    std::vector<std::unique_ptr<PostfileReader>> readers;
    std::vector<std::filesystem::path> paths;
    std::vector<std::size_t> slots;
    std::vector<double> scales;
    std::vector<int> skippedHours; // AERMOD's calm and missing hours, ascending
};

// The base file of an update, as far as the update keeps it.
struct BaseFile {
    NcFile file;
    int valId = -1;
    std::size_t slots = 0;
    std::vector<std::int32_t> stamps;
    std::vector<std::int32_t> clock; // the hour each record stands for (clockstamps.h)
    PieceLayout layout; // its named slots, receptors, title and units
};

void logText(RunLog& log, const std::string& text)
{
    log.record(LogRecord().text(text));
}

std::string name(const std::filesystem::path& path)
{
    return path.string();
}

// Reads the hours of one block from every POSTFILE into the block.
class Producer {
public:
    Producer(Sources& sources, int firstYear, std::size_t blockHours, const RecordLayout& record,
             std::size_t receptors)
        : sources(sources), firstYear(firstYear), blockHours(blockHours), record(record),
          receptors(receptors)
    {
    }

    void run(Pipe& pipe)
    {
        while (std::optional<Block> block = pipe.free.pop()) {
            fill(*block);
            const bool isLast = block->stamps.empty() || !block->problem.empty();
            pipe.filled.push(std::move(*block));
            if (isLast) {
                pipe.filled.close();
                return;
            }
        }
    }

private:
    void fill(Block& block)
    {
        block.first = nextHour;
        block.stamps.clear();
        block.problem.clear();
        for (std::size_t s = 0; s < sources.readers.size() && block.problem.empty(); ++s) {
            PostfileReader& reader = *sources.readers[s];
            dates.clear();
            const std::size_t firstWord = record.valWord + sources.slots[s] * receptors;
            reader.read(blockHours, dates,
                        {block.words.data() + firstWord, record.words, sources.scales[s], true});
            if (!reader.problem().empty()) {
                block.problem = "POSTFILE " + name(sources.paths[s]) + " " + reader.problem();
            } else if (s == 0) {
                block.stamps = dates;
            } else if (dates != block.stamps) {
                block.problem = "POSTFILE " + name(sources.paths[s]) + " does not hold the hours of "
                    + name(sources.paths[0]);
            }
        }
        for (std::size_t h = 0; h < block.stamps.size() && block.problem.empty(); ++h) {
            const int date = block.stamps[h];
            const int stamp = widenPostfileDate(date, firstYear);
            if (!isValidStamp(stamp) || (previousStamp != 0 && stamp != DATEADD(previousStamp, 1))) {
                block.problem = "POSTFILE " + name(sources.paths[0]) + ": the date "
                    + std::to_string(date) + " does not follow the hour before";
            }
            block.stamps[h] = previousStamp = stamp;
            const bool isSkipped = std::ranges::binary_search(sources.skippedHours, stamp);
            putRecordHour(block.words.data() + h * record.words, record, block.first + h,
                          isSkipped ? kMissingStamp : stamp);
        }
        nextHour += block.stamps.size();
    }

    Sources& sources;
    int firstYear;
    std::size_t blockHours;
    RecordLayout record;
    std::size_t receptors;
    std::size_t nextHour = 0;
    int previousStamp = 0;
    std::vector<int> dates;
};

bool sameCoordinate(float a, double b)
{
    return std::fabs(double(a) - b) <= 0.01 + 1e-6 * std::fabs(b);
}

// The receptors of the run agree with the base file's: same count, same places.
bool sameReceptors(const PieceLayout& base, const std::vector<PlotReceptor>& receptors)
{
    if (base.receptors() != receptors.size()) {
        return false;
    }
    for (std::size_t r = 0; r < receptors.size(); ++r) {
        if (!sameCoordinate(base.x[r], receptors[r].x) || !sameCoordinate(base.y[r], receptors[r].y)) {
            return false;
        }
    }
    return true;
}

std::string textAttribute(int ncid, std::optional<int> varid, const char* attribute)
{
    std::size_t length = 0;
    std::string value;
    if (varid && nc_inq_attlen(ncid, *varid, attribute, &length) == NC_NOERR) {
        getTextAttribute(ncid, varid, attribute, length, value);
    }
    return trimRight(value);
}

// Opens the base file of an update and reads what the new file keeps of it: the named
// slots (up to the first blank one), receptors, stamps, title and units.
std::optional<BaseFile> openBase(const std::filesystem::path& path, RunLog& log)
{
    BaseFile base;
    base.file = PROCNC_OPEN(path.string(), NcOpen::Read, log);
    if (!base.file.isOpen()) {
        return std::nullopt;
    }
    const int ncid = base.file.ncid();
    ResultDimensions dimensions;
    ResultVariableIds ids;
    if (!readResultDimensions(ncid, dimensions, log)
        || !findResultVariables(ncid, dimensions.NSRC, ids, log)) {
        return std::nullopt;
    }
    if (const std::string problem = resultVariablesProblem(ncid, ids); !problem.empty()) {
        logText(log, "Base file " + name(path) + ": " + problem);
        return std::nullopt;
    }
    base.valId = *ids.val;
    base.slots = dimensions.NSRC;
    base.stamps.resize(dimensions.TIMELEN);
    for (auto* coordinate : {&base.layout.x, &base.layout.y, &base.layout.z}) {
        coordinate->resize(dimensions.NREC);
    }
    if (readWholeVariable(ncid, ids.timevar, base.stamps, log) != 0
        || readWholeVariable(ncid, ids.x, base.layout.x, log) != 0
        || readWholeVariable(ncid, ids.y, base.layout.y, log) != 0
        || readWholeVariable(ncid, ids.z, base.layout.z, log) != 0) {
        return std::nullopt;
    }
    for (const std::optional<int>& slot : ids.sources) {
        const std::string id = textAttribute(ncid, slot, "long_name");
        if (id.empty()) {
            break;
        }
        base.layout.sourceIds.push_back(id);
    }
    base.layout.title = textAttribute(ncid, NC_GLOBAL, "title");
    base.layout.valUnits = textAttribute(ncid, ids.val, "units");
    std::optional<std::vector<std::int32_t>> clock = filledStamps(base.stamps);
    if (!clock) {
        logText(log, "Base file " + name(path) + " holds no hour stamp");
        return std::nullopt;
    }
    base.clock = std::move(*clock);
    return base;
}

// The slot of each source: its own in the base file, or a new one after the named slots.
// AERMOD knows a source by its id in capitals, and the scenarios look it up so.
std::vector<std::size_t> assignSlots(const std::vector<SourcePostfile>& sources,
                                     PieceLayout& layout)
{
    std::vector<std::size_t> slots;
    for (const SourcePostfile& source : sources) {
        const std::string sourceId = upperCasedId(source.id);
        const auto found =
            std::find_if(layout.sourceIds.begin(), layout.sourceIds.end(),
                         [&](const std::string& id) { return sameSourceName(id, sourceId); });
        slots.push_back(std::size_t(found - layout.sourceIds.begin()));
        if (found == layout.sourceIds.end()) {
            layout.sourceIds.push_back(sourceId);
        }
    }
    return slots;
}

// Puts the base file's values of the slots the run does not replace and its hour stamps into
// the block, and checks that the block's hours are the base file's.
class BaseMerge {
public:
    BaseMerge(BaseFile& base, const std::vector<std::size_t>& replaced, const RecordLayout& record)
        : base(base), record(record)
    {
        for (std::size_t slot = 0; slot < base.layout.sourceIds.size(); ++slot) {
            if (std::find(replaced.begin(), replaced.end(), slot) == replaced.end()) {
                kept.push_back(slot);
            }
        }
    }

    bool merge(Block& block, RunLog& log)
    {
        const std::size_t hours = block.stamps.size();
        if (block.first + hours > base.stamps.size()) {
            logText(log, "The run holds more hours than the base file");
            return false;
        }
        for (std::size_t h = 0; h < hours; ++h) {
            const int stamp = base.clock[block.first + h];
            if (stamp != block.stamps[h]) {
                logText(log, "Hour " + std::to_string(block.stamps[h]) + " of the run is hour "
                                + std::to_string(stamp) + " of the base file");
                return false;
            }
            putRecordHour(block.words.data() + h * record.words, record, block.first + h,
                          base.stamps[block.first + h]);
        }
        const std::size_t receptors = base.layout.receptors();
        scratch.resize(hours * base.slots * receptors);
        const std::size_t start[3] = {block.first, 0, 0};
        const std::size_t count[3] = {hours, base.slots, receptors};
        if (CHECK_ERR(nc_get_vara_float(base.file.ncid(), base.valId, start, count, scratch.data()), log)
            != 0) {
            return false;
        }
        for (std::size_t h = 0; h < hours; ++h) {
            for (const std::size_t slot : kept) {
                std::uint32_t* out =
                    block.words.data() + h * record.words + record.valWord + slot * receptors;
                const float* in = scratch.data() + (h * base.slots + slot) * receptors;
                for (std::size_t r = 0; r < receptors; ++r) {
                    out[r] = bigEndianWord(in[r]);
                }
            }
        }
        return true;
    }

private:
    BaseFile& base;
    RecordLayout record;
    std::vector<std::size_t> kept; // the named slots the run does not replace
    std::vector<float> scratch;
};

std::optional<Sources> openSources(const Conversion& conversion,
                                   const std::vector<PlotReceptor>& receptors, RunLog& log)
{
    Sources sources;
    for (const SourcePostfile& source : conversion.sources) {
        sources.paths.push_back(source.postfile);
        sources.readers.push_back(std::make_unique<PostfileReader>(source.postfile, receptors));
        sources.scales.push_back(1.0 / source.emission);
        const PostfileReader& reader = *sources.readers.back();
        if (!reader.problem().empty()) {
            logText(log, "POSTFILE " + name(source.postfile) + " " + reader.problem());
            return std::nullopt;
        }
        // Values of other receptors, or of further output types, would land on the wrong ones.
        if (reader.valuesPerHour() != receptors.size()) {
            logText(log, "POSTFILE " + name(source.postfile) + " holds "
                            + std::to_string(reader.valuesPerHour()) + " values an hour, the plot file "
                            + std::to_string(receptors.size()) + " receptors");
            return std::nullopt;
        }
        if (reader.hourCount() != sources.readers.front()->hourCount()) {
            logText(log, "POSTFILE " + name(source.postfile) + " holds "
                            + std::to_string(reader.hourCount()) + " hours, "
                            + name(sources.paths.front()) + " "
                            + std::to_string(sources.readers.front()->hourCount()));
            return std::nullopt;
        }
    }
    return sources;
}

bool hasDuplicateIds(const std::vector<SourcePostfile>& sources, RunLog& log)
{
    for (std::size_t a = 0; a < sources.size(); ++a) {
        for (std::size_t b = a + 1; b < sources.size(); ++b) {
            if (sameSourceName(upperCasedId(sources[a].id), upperCasedId(sources[b].id))) {
                logText(log, "Source " + upperCasedId(sources[a].id) + " is named twice");
                return true;
            }
        }
    }
    return false;
}

// The layout of the result file and the slots of the sources.
struct Plan {
    PieceLayout layout;
    std::optional<BaseFile> base;
    std::vector<std::size_t> slots;
};

std::optional<Plan> plan(const Conversion& conversion, const std::vector<PlotReceptor>& receptors,
                         RunLog& log)
{
    Plan plan;
    if (conversion.isUpdate) {
        plan.base = openBase(conversion.resultFile, log);
        if (!plan.base) {
            return std::nullopt;
        }
        if (!sameReceptors(plan.base->layout, receptors)) {
            logText(log, "The receptors of the run are not those of the base file "
                            + name(conversion.resultFile));
            return std::nullopt;
        }
        plan.layout = plan.base->layout;
    } else {
        plan.layout.title = conversion.title;
        plan.layout.valUnits = conversion.valUnits;
        for (const PlotReceptor& receptor : receptors) {
            plan.layout.x.push_back(float(receptor.x));
            plan.layout.y.push_back(float(receptor.y));
            plan.layout.z.push_back(float(receptor.elevation));
        }
    }
    plan.slots = assignSlots(conversion.sources, plan.layout);
    return plan;
}

// Everything before the stream: the receptors, the layout, the sources and their slots.
struct Prepared {
    Plan plan;
    Sources sources;
};

// A result file that is also an input would be replaced while read, then removed with the
// converted inputs.
bool isResultAnInput(const Conversion& conversion, RunLog& log)
{
    std::vector<std::filesystem::path> inputs{conversion.receptorFile, conversion.messageFile};
    for (const SourcePostfile& source : conversion.sources) {
        inputs.push_back(source.postfile);
    }
    const std::filesystem::path result = std::filesystem::weakly_canonical(conversion.resultFile);
    for (const std::filesystem::path& input : inputs) {
        if (!input.empty() && std::filesystem::weakly_canonical(input) == result) {
            logText(log, "The result file " + name(conversion.resultFile)
                             + " is also an input of the conversion");
            return true;
        }
    }
    return false;
}

// A value per gram a second needs an emission to divide by.
bool hasEveryEmission(const Conversion& conversion, RunLog& log)
{
    for (const SourcePostfile& source : conversion.sources) {
        if (!(source.emission > 0.0) || !std::isfinite(source.emission)) {
            logText(log, "Source " + upperCasedId(source.id) + " has no emission above 0 g/s: "
                             "its values per gram a second cannot be made");
            return false;
        }
    }
    return true;
}

std::optional<std::vector<int>> skippedHoursOf(const Conversion& conversion, RunLog& log)
{
    if (conversion.messageFile.empty()) {
        return std::vector<int>{};
    }
    SkippedHours skipped = readSkippedHours(conversion.messageFile);
    if (!skipped.problem.empty()) {
        logText(log, "AERMOD's message file " + name(conversion.messageFile) + " " + skipped.problem);
        return std::nullopt;
    }
    return std::move(skipped.stamps);
}

std::optional<Prepared> prepare(const Conversion& conversion, RunLog& log)
{
    if (isResultAnInput(conversion, log) || !hasEveryEmission(conversion, log)) {
        return std::nullopt;
    }
    const ReceptorList receptors = readPlotReceptors(conversion.receptorFile);
    if (!receptors.problem.empty()) {
        logText(log, "Receptor file " + name(conversion.receptorFile) + " " + receptors.problem);
        return std::nullopt;
    }
    if (conversion.sources.empty()) {
        logText(log, "No source to convert");
        return std::nullopt;
    }
    if (hasDuplicateIds(conversion.sources, log)) {
        return std::nullopt;
    }
    std::optional<Plan> planned = plan(conversion, receptors.receptors, log);
    std::optional<Sources> sources =
        planned ? openSources(conversion, receptors.receptors, log) : std::nullopt;
    std::optional<std::vector<int>> skipped = sources ? skippedHoursOf(conversion, log) : std::nullopt;
    if (!skipped) {
        return std::nullopt;
    }
    sources->slots = planned->slots;
    sources->skippedHours = std::move(*skipped);
    return Prepared{std::move(*planned), std::move(*sources)};
}

// Reads the POSTFILEs into blocks on one thread and writes the blocks on this one. The
// hours written; nothing, logged, when the stream stopped.
std::optional<std::size_t> stream(const Conversion& conversion, Prepared& prepared,
                                  PieceWriter& writer, RunLog& log,
                                  const std::function<void(std::size_t, std::size_t)>& progress)
{
    const RecordLayout& record = writer.records();
    const std::size_t blockHours =
        std::clamp<std::size_t>(conversion.blockBytes / (record.words * 4), 1, 8784);
    Pipe pipe;
    for (int n = 0; n < 2; ++n) {
        pipe.free.push(Block{0, {}, std::vector<std::uint32_t>(blockHours * record.words), {}});
    }
    Producer producer(prepared.sources, conversion.firstYear, blockHours, record,
                      prepared.plan.layout.receptors());
    ReadingThread reading(pipe, [&] { producer.run(pipe); });
    std::optional<BaseMerge> baseMerge;
    if (prepared.plan.base) {
        baseMerge.emplace(*prepared.plan.base, prepared.plan.slots, record);
    }
    const std::size_t totalHours = prepared.plan.base ? prepared.plan.base->stamps.size()
                                                      : prepared.sources.readers.front()->hourCount();
    std::size_t written = 0;
    while (std::optional<Block> block = pipe.filled.pop()) {
        if (!block->problem.empty()) {
            logText(log, block->problem);
            return std::nullopt;
        }
        if ((baseMerge && !baseMerge->merge(*block, log))
            || !writer.writeRecords(block->first, block->stamps.size(), block->words.data(), log)) {
            return std::nullopt;
        }
        if (!block->stamps.empty()) {
            written += block->stamps.size();
            progress(written, totalHours);
        }
        pipe.free.push(std::move(*block));
    }
    return written;
}

// A conversion holds at least one hour, and an update every hour of its base file.
bool hasAllHours(std::size_t written, const Prepared& prepared, RunLog& log)
{
    if (written == 0) {
        logText(log, "The POSTFILEs hold no hour");
        return false;
    }
    const std::optional<BaseFile>& base = prepared.plan.base;
    if (base && written != base->stamps.size()) {
        logText(log, "The run holds " + std::to_string(written) + " hours, the base file "
                         + std::to_string(base->stamps.size()));
        return false;
    }
    return true;
}

} // namespace

std::filesystem::path temporaryOf(const std::filesystem::path& resultFile)
{
    return resultFile.string() + ".postcast";
}

int convert(const Conversion& conversion, RunLog& log,
            const std::function<void(std::size_t, std::size_t)>& progress)
{
    // Made first: it removes what a killed conversion of the file left, also when this one is
    // refused.
    ReplacementFile replacement(conversion.resultFile, temporaryOf(conversion.resultFile));
    std::optional<Prepared> prepared = prepare(conversion, log);
    if (!prepared) {
        return kRefused;
    }
    if (replacement.temporary().empty()) {
        logText(log, "No file can be written beside " + name(conversion.resultFile));
        return kFailed;
    }
    PieceWriter writer;
    if (!writer.create(replacement.temporary(), prepared->plan.layout, log)) {
        return kFailed;
    }
    const std::optional<std::size_t> written = stream(conversion, *prepared, writer, log, progress);
    const bool isWhole = written && hasAllHours(*written, *prepared, log);
    // The base file must be closed before its replacement is renamed over it.
    prepared->plan.base.reset();
    std::error_code error;
    if (!writer.close(log) || !isWhole || !replacement.commit(error)) {
        if (error) {
            logText(log, "File " + name(conversion.resultFile)
                             + " cannot be replaced: " + error.message());
        }
        return kFailed;
    }
    return kFinished;
}
