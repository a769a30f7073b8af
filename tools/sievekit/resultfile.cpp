#include "resultfile.h"

#include "fixedformat.h"
#include "ncfile.h"
#include "runlog.h"
#include "runstop.h"
#include "sourcename.h"
#include "timelist.h"

#include <netcdf.h>

#include <utility>

namespace sievekit {

namespace {

// A "src<n>" variable: n from characters 4-7, blanks ignored, non-digits a read error.
void readSourceVariable(const std::string& name, int varid, ResultLayout& layout, RunLog& log)
{
    const std::optional<long long> number = FixedRecord(name).integer(4, 4);
    if (!number) {
        throw ReadError("source variable without a number: " + name);
    }
    if (*number < 1 || *number > static_cast<long long>(layout.nsrc)) {
        log.record(LogRecord().text("Variable " + name + " ignored: no source").integer(*number));
        return;
    }
    layout.SRCVARID[*number - 1] = varid;
}

}  // namespace

ResultLayout readDimensions(const NcFile& file, RunLog& errorLog)
{
    ResultLayout layout;
    int dimensionCount = 0;
    CHECK_ERR(nc_inq(file.ncid(), &dimensionCount, &layout.variableCount, nullptr, nullptr),
              errorLog);
    ResultDimensions lengths;
    if (!readResultDimensions(file.ncid(), dimensionCount, lengths, errorLog)) {
        throw RunStop{0};
    }
    layout.TIMELEN = lengths.TIMELEN;
    layout.nrec = lengths.NREC;
    layout.nsrc = lengths.NSRC;
    layout.SRCVARID.resize(layout.nsrc);
    return layout;
}

void readVariables(const NcFile& file, ResultLayout& layout, RunLog& log, RunLog& errorLog)
{
    for (int varid = 0; varid < layout.variableCount; ++varid) {
        const std::optional<std::string> inquired = variableName(file.ncid(), varid, errorLog);
        if (!inquired) {
            throw RunStop{1};
        }
        const std::string& name = *inquired;
        if (name == "x") {
            layout.x = varid;
        } else if (name == "y") {
            layout.y = varid;
        } else if (name == "val") {
            layout.val = varid;
        } else if (name == "timevar") {
            layout.timevar = varid;
        } else if (name.starts_with("src")) {
            readSourceVariable(name, varid, layout, log);
        }
    }
}

std::vector<std::int32_t> readHourStamps(const NcFile& file, const ResultLayout& layout,
                                         const std::filesystem::path& timeList,
                                         RunLog& errorLog)
{
    if (std::filesystem::exists(timeList)) {
        TimeListRead listed = readTimeList(timeList, layout.TIMELEN);
        if (!listed.stamps) {
            throw ReadError(listed.problem);
        }
        return std::move(*listed.stamps);
    }
    std::vector<std::int32_t> stamps(layout.TIMELEN, 0);
    readWholeVariable(file.ncid(), layout.timevar, stamps, errorLog);
    // CR LF as Tallyrun writes it: both programs read and write the same list.
    writeTimeList(timeList, stamps, LineEnd::CrLf);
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
