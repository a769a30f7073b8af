#include "resultfile.h"

#include "dateroutines.h"
#include "fixedformat.h"
#include "ncfile.h"
#include "runlog.h"
#include "runstop.h"
#include "sourcename.h"
#include "timelist.h"

#include <netcdf.h>

#include <utility>

namespace sievekit {

ResultLayout readDimensions(const NcFile& file, RunLog& errorLog)
{
    ResultLayout layout;
    ResultDimensions lengths;
    if (!readResultDimensions(file.ncid(), lengths, errorLog)) {
        throw RunStop{};
    }
    layout.TIMELEN = lengths.TIMELEN;
    layout.nrec = lengths.NREC;
    layout.nsrc = lengths.NSRC;
    layout.SRCVARID.resize(layout.nsrc);
    return layout;
}

void readVariables(const NcFile& file, ResultLayout& layout, RunLog& log, RunLog& errorLog)
{
    ResultVariableIds ids;
    if (!findResultVariables(file.ncid(), layout.nsrc, ids, errorLog)) {
        throw RunStop{1};
    }
    // Without them, or in another shape, the analysis would give zeros or misplaced values.
    const std::string problem = resultVariablesProblem(file.ncid(), ids);
    if (!problem.empty()) {
        log.record(LogRecord().text(problem + " in data file"));
        throw RunStop{1};
    }
    layout.x = ids.x;
    layout.y = ids.y;
    layout.val = ids.val;
    layout.timevar = ids.timevar;
    layout.SRCVARID = ids.sources;
}

std::vector<std::int32_t> readHourStamps(const NcFile& file, const ResultLayout& layout,
                                         const std::filesystem::path& timeList,
                                         RunLog& errorLog)
{
    std::vector<std::int32_t> stamps(layout.TIMELEN, 0);
    std::error_code error;
    const bool isListed = std::filesystem::exists(timeList, error);
    if (isListed) {
        TimeListRead listed = readTimeList(timeList, layout.TIMELEN);
        if (!listed.stamps) {
            throw ReadError(listed.problem);
        }
        stamps = std::move(*listed.stamps);
    } else {
        readWholeVariable(file.ncid(), layout.timevar, stamps, errorLog);
    }
    // Stamps that are no dates would be analysed as dates, and a list of them trusted by
    // every later run.
    if (const auto h = firstInvalidStamp(stamps)) {
        throw Refusal{LogRecord().text("Hour stamp").integer(stamps[*h]).text(" of hour")
                          .integer(static_cast<long long>(*h + 1))
                          .text(isListed ? " in the time list is no date" : " in data file is no date")};
    }
    if (!isListed) {
        // CR LF as Tallyrun writes it: both programs read and write the same list.
        writeTimeList(timeList, stamps, LineEnd::CrLf);
    }
    return stamps;
}

std::vector<float> readCoordinate(const NcFile& file, const ResultLayout& layout,
                                  std::optional<int> varid, RunLog& errorLog)
{
    std::vector<float> values(layout.nrec, 0.0f);
    if (readWholeVariable(file.ncid(), varid, values, errorLog) != 0) {
        std::fill(values.begin(), values.end(), 0.0f);
    }
    return values;
}

std::vector<std::string> readSourceNames(const NcFile& file, const ResultLayout& layout,
                                         RunLog& log, RunLog& errorLog)
{
    const std::string blankId(12, ' ');
    std::vector<std::string> names;
    for (std::size_t n = 0; n < layout.nsrc; ++n) {
        std::string id = blankId;
        CHECK_ERR(getTextAttribute(file.ncid(), layout.SRCVARID[n], "long_name", 12, id),
                  errorLog);
        names.push_back(id);
        // The first source without an id closes the sources in use.
        if (sameSourceName(id, blankId)) {
            break;
        }
        log.record(LogRecord().integer(static_cast<long long>(n) + 1).text(" srcname " + id));
    }
    return names;
}

}  // namespace sievekit
