#include "resultfile.h"

#include "fixedformat.h"
#include "ncfile.h"
#include "runlog.h"
#include "runstop.h"
#include "sourcename.h"
#include "textout.h"

#include <netcdf.h>

#include <fstream>

namespace sievekit {

namespace {

constexpr int kStampsPerLine = 10;
constexpr int kStampColumns = 12;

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

std::vector<std::int32_t> readTimeList(const std::filesystem::path& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::int32_t> stamps;
    stamps.reserve(count);
    std::string line;
    while (stamps.size() < count) {
        if (!std::getline(in, line)) {
            throw ReadError("fewer stamps than hours in " + path.string());
        }
        const FixedRecord record(line);
        for (int field = 0; field < kStampsPerLine && stamps.size() < count; ++field) {
            const int column = 1 + field * kStampColumns;
            if (trimRight(record.text(column, kStampColumns)).empty()) {
                throw ReadError("fewer stamps than hours in " + path.string());
            }
            const std::optional<long long> stamp = record.integer(column, kStampColumns);
            if (!stamp) {
                throw ReadError("malformed stamp in " + path.string() + ": " + line);
            }
            stamps.push_back(static_cast<std::int32_t>(*stamp));
        }
    }
    return stamps;
}

void writeTimeList(const std::filesystem::path& path, const std::vector<std::int32_t>& stamps)
{
    TextOut out;
    if (!out.open(path, LineEnd::Lf)) {
        return;
    }
    for (std::size_t first = 0; first < stamps.size(); first += kStampsPerLine) {
        FixedLine line;
        for (std::size_t i = first; i < std::min(first + kStampsPerLine, stamps.size()); ++i) {
            line.integerField(stamps[i], kStampColumns);
        }
        out.line(line.str());
    }
    out.close();
}

}  // namespace

ResultLayout readDimensions(const NcFile& file, RunLog& errorLog)
{
    ResultLayout layout;
    int dimensionCount = 0;
    CHECK_ERR(nc_inq(file.ncid(), &dimensionCount, &layout.variableCount, nullptr, nullptr),
              errorLog);
    for (int dimid = 0; dimid < dimensionCount; ++dimid) {
        char name[NC_MAX_NAME + 1] = {};
        std::size_t length = 0;
        if (CHECK_ERR(nc_inq_dim(file.ncid(), dimid, name, &length), errorLog) != 0) {
            throw RunStop{0};
        }
        const std::string_view dimension(name);
        if (dimension == "time") {
            layout.TIMELEN = length;
        } else if (dimension == "rec") {
            layout.nrec = length;
        } else if (dimension == "src") {
            layout.nsrc = length;
        }
    }
    layout.SRCVARID.resize(layout.nsrc);
    return layout;
}

void readVariables(const NcFile& file, ResultLayout& layout, RunLog& log, RunLog& errorLog)
{
    for (int varid = 0; varid < layout.variableCount; ++varid) {
        char buffer[NC_MAX_NAME + 1] = {};
        if (CHECK_ERR(nc_inq_varname(file.ncid(), varid, buffer), errorLog) != 0) {
            throw RunStop{1};
        }
        const std::string name(buffer);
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
        return readTimeList(timeList, layout.TIMELEN);
    }
    std::vector<std::int32_t> stamps(layout.TIMELEN, 0);
    const std::size_t start = 0;
    const std::size_t count = layout.TIMELEN;
    const int status = layout.timevar
        ? nc_get_vara_int(file.ncid(), *layout.timevar, &start, &count, stamps.data())
        : NC_ENOTVAR;
    CHECK_ERR(status, errorLog);
    writeTimeList(timeList, stamps);
    return stamps;
}

std::vector<float> readCoordinate(const NcFile& file, const ResultLayout& layout,
                                  std::optional<int> varid, RunLog& errorLog)
{
    std::vector<float> values(layout.nrec, 0.0f);
    const std::size_t start = 0;
    const std::size_t count = layout.nrec;
    const int status = varid ? nc_get_vara_float(file.ncid(), *varid, &start, &count, values.data())
                             : NC_ENOTVAR;
    if (CHECK_ERR(status, errorLog) != 0) {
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
