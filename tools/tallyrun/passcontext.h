#pragma once
// What a pass hands to the steps that write its results: the inputs of the pass and the
// statistics of every run, at each year's end and at the pass's end.

#include "controlfile.h"
#include "hourstamps.h"
#include "passstatistics.h"
#include "resultfile.h"
#include "runlist.h"

#include <string>
#include <vector>

class RunLog;

namespace tallyrun {

// Everything known about a pass when its years end.
struct PassContext
{
    int pass = 1;      // 1 for the base file, 2-4 for the companions
    std::string VCHAR; // "CONC ", "DEPOS", "DDEP ", "WDEP "
    const ControlFile& control;
    const NcFile& file;
    const ResultHeader& header;
    const ResultVariables& variables;
    const SourceSlots& slots;
    const Receptors& receptors;
    const std::vector<std::int32_t>& TIMEHRS; // as stored: the fill value for a missing hour
    const std::vector<std::int32_t>& clock;   // the hour each record stands for
    const Years& years;
    const std::vector<RunDefinition>& runs;
    const PassStatistics& statistics;
    RunLog& log;
};

// Receives the results as they are complete (the reports are written from here).
class PassObserver
{
public:
    virtual ~PassObserver() = default;
    // After the end-of-year work of every run of year y (from 1). False stops Tallyrun.
    virtual bool yearEnd(const PassContext& pass, int y) = 0;
    // After the last year of the pass. False stops Tallyrun.
    virtual bool passEnd(const PassContext& pass) = 0;
    // After the last pass, when every pass succeeded: what was written is put in place.
    // False, after its log line, makes the run a failure.
    virtual bool finish(RunLog&) { return true; }
};

} // namespace tallyrun
