/*
 * Turns fixed-column lines from a stream into run definitions. readRunList takes the lines in
 * order through nextRecord, has parseHeader split the first line of each run into fields, and
 * checks that header before it reads the source lines that follow. Only the stream position links
 * one run to the next, so a wrong source count shifts everything after it. A failure drops the
 * runs already read and returns an empty list with the reason as its status.
 */
#include "runlist.h"

#include "fixedformat.h"
#include "runlog.h"
#include "sourcename.h"

#include <optional>

namespace tallyrun {
namespace {

constexpr int kHeaderDecimals = 4;
constexpr int kEmissionColumn = 15;

// An empty line still counts as a record; only a failed read, as at the end of the stream, gives
// nothing.
std::optional<std::string> nextRecord(std::istream& in)
{
    std::string line;
    if (!std::getline(in, line)) {
        return std::nullopt;
    }
    return line;
}

struct Header
{
    long long sequence = 0;
    long long sourceCount = 0;
    RunDefinition run;
};

std::optional<Header> parseHeader(const FixedRecord& record)
{
    // The arguments are start and width: the substance at 29 with width 40 ends where the real at
    // 69 begins. All six numbers must parse, while the texts are taken unchecked here.
    const auto sequence = record.integer(2, 3);
    const auto sourceCount = record.integer(6, 3);
    const auto runId = record.integer(10, 5);
    const auto mrunId = record.integer(15, 5);
    const auto poi = record.real(69, 12, kHeaderDecimals);
    const auto poi24 = record.real(81, 12, kHeaderDecimals);
    if (!sequence || !sourceCount || !runId || !mrunId || !poi || !poi24) {
        return std::nullopt;
    }
    Header header{*sequence, *sourceCount, {}};
    header.run.RUNID = static_cast<int>(*runId);
    header.run.MRUNID = static_cast<int>(*mrunId);
    header.run.SCENARIO = record.text(22, 5);
    header.run.SUBSTANCE = record.text(29, 40);
    header.run.POI = *poi;
    header.run.POI24 = *poi24;
    header.run.OUTFIL = trimRight(record.text(95, 80));
    return header;
}

} // namespace

RunList readRunList(std::istream& in, int runCount, long long sourceSlots, RunLog& log)
{
    RunList list;
    // With source counts of 3 and 1, two runs take (1 + 3) + (1 + 1) = 6 lines; lines after the
    // last run are left unread.
    for (int j = 1; j <= runCount; ++j) {
        const auto line = nextRecord(in);
        const auto header = line ? parseHeader(FixedRecord(*line)) : std::nullopt;
        if (!header) {
            return {RunListStatus::InputError, {}};
        }
        // Sources are stored under the sequence number, so it must be the run's position.
        if (header->sequence != j) {
            log.record(LogRecord().text("Run").integer(j).text(" of the run list is numbered")
                           .integer(header->sequence));
            return {RunListStatus::Refused, {}};
        }
        if (header->sourceCount > sourceSlots) {
            log.record(LogRecord().text("Run").integer(j).text(" names").integer(header->sourceCount)
                           .text(" sources, more than the sources in data file"));
            return {RunListStatus::Refused, {}};
        }
        // Without a name the report and plot files would be written as bare suffixes.
        if (header->run.OUTFIL.empty()) {
            log.record(LogRecord().text("Run").integer(j).text(" of the run list names no report file"));
            return {RunListStatus::Refused, {}};
        }
        RunDefinition run = header->run;
        for (long long i = 0; i < header->sourceCount; ++i) {
            const auto source = nextRecord(in);
            if (!source) {
                return {RunListStatus::InputError, {}};
            }
            const auto emission = readSourceEmission(FixedRecord(*source), kEmissionColumn);
            if (!emission) {
                return {RunListStatus::InputError, {}};
            }
            // Both vectors grow together, so one index means the same source in each.
            run.RUNSRC.push_back(emission->id);
            run.EMVEC.push_back(emission->emission);
        }
        list.runs.push_back(std::move(run));
    }
    return list;
}

} // namespace tallyrun
