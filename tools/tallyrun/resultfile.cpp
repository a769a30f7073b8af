/*
 * Reads a netCDF result file step by step into plain structures, holding no state between calls.
 * readHeader comes first, because its lengths size the later reads; findVariables then supplies
 * the variable ids that the remaining functions work with. Failures are handled in two ways: what
 * the pass cannot do without returns a stop code, while a failed read of a descriptive text is
 * logged and the work goes on. The hour and receptor reads share readVal, which hands the
 * library's status back unlogged.
 */
#include "resultfile.h"

#include "fixedformat.h"
#include "runlog.h"

#include <netcdf.h>

#include <array>
#include <type_traits>

namespace tallyrun {
namespace {

constexpr std::size_t kTitleWidth = 224;
constexpr std::size_t kValAttributeWidth = 31;
constexpr std::size_t kValTextWidth = 13;
constexpr std::size_t kSourceNameWidth = 12;
constexpr std::size_t kSourceUnitsWidth = 3;

void logLine(RunLog& log, const std::string& text)
{
    log.record(LogRecord().text(text));
}

// The first 13 characters of a 31-character attribute of "val"; blank when it is missing.
std::string valText(const NcFile& file, int val, const char* name, RunLog& log)
{
    std::string text(kValAttributeWidth, ' ');
    CHECK_ERR(getTextAttribute(file.ncid(), val, name, kValAttributeWidth, text), log);
    return text.substr(0, kValTextWidth);
}

} // namespace

// A title that cannot be read does not stop the run. The counts are tested in the order hours,
// sources, receptors, and the first one refused decides the code: a file refused for both sources
// and receptors stops with kNoSources.
std::optional<StopCode> readHeader(const NcFile& file, RunLog& log, ResultHeader& header)
{
    int dimensions = 0;
    int variables = 0;
    int attributes = 0;
    int recordDimension = -1;
    CHECK_ERR(nc_inq(file.ncid(), &dimensions, &variables, &attributes, &recordDimension), log);

    header.IDENTIFIER = std::string(kTitleWidth, ' ');
    CHECK_ERR(getTextAttribute(file.ncid(), NC_GLOBAL, "title", kTitleWidth, header.IDENTIFIER),
              log);

    ResultDimensions lengths;
    if (!readResultDimensions(file.ncid(), lengths, log)) {
        return kDimensionFailed;
    }
    header.TIMELEN = lengths.TIMELEN;
    header.NREC = lengths.NREC;
    header.NSRC = lengths.NSRC;
    if (!logDataCount(header.TIMELEN, "hours", log)) {
        return kNoHours;
    }
    if (!logDataCount(header.NSRC, "sources", log)) {
        return kNoSources;
    }
    if (!logDataCount(header.NREC, "receptors", log)) {
        return kNoReceptors;
    }
    return std::nullopt;
}

std::optional<StopCode> findVariables(const NcFile& file, std::size_t NSRC, RunLog& log,
                                      ResultVariables& variables)
{
    // Clears whatever an earlier file left, so that no stale id survives when one of the checks
    // below returns early.
    variables = ResultVariables{};
    ResultVariableIds ids;
    if (!findResultVariables(file.ncid(), NSRC, ids, log)) {
        return kVariableFailed;
    }
    // Without them, or in another shape, the pass would report zeros or misplaced values.
    const std::string problem = resultVariablesProblem(file.ncid(), ids);
    if (!problem.empty()) {
        logLine(log, problem + " in data file");
        return kVariableFailed;
    }
    variables.x = ids.x;
    variables.y = ids.y;
    variables.z = ids.z;
    variables.val = ids.val;
    variables.timevar = ids.timevar;
    variables.SRCDIMX = ids.sources;
    // Dereferencing ids.val relies on the checks above, which turn away a file without "val".
    variables.VALUNITS = valText(file, *ids.val, "units", log);
    variables.VALNAME = valText(file, *ids.val, "long_name", log);
    nc_type type = NC_NAT;
    // If the type cannot be found out, the flag stays false and the hours are read as doubles,
    // which works for either precision because netCDF converts while reading.
    variables.isSingleVal = nc_inq_vartype(file.ncid(), *ids.val, &type) == NC_NOERR && type == NC_FLOAT;
    return std::nullopt;
}

std::vector<std::int32_t> readTimevar(const NcFile& file, const ResultVariables& variables,
                                      std::size_t TIMELEN, RunLog& log)
{
    std::vector<std::int32_t> stamps(TIMELEN, 0);
    readWholeVariable(file.ncid(), variables.timevar, stamps, log);
    return stamps;
}

Receptors readReceptors(const NcFile& file, const ResultVariables& variables, std::size_t NREC,
                        RunLog& log)
{
    Receptors receptors{std::vector<float>(NREC), std::vector<float>(NREC),
                        std::vector<float>(NREC)};
    readWholeVariable(file.ncid(), variables.x, receptors.X, log);
    readWholeVariable(file.ncid(), variables.y, receptors.Y, log);
    readWholeVariable(file.ncid(), variables.z, receptors.Z, log);
    return receptors;
}

SourceSlots readSourceSlots(const NcFile& file, const ResultVariables& variables, RunLog& log)
{
    SourceSlots slots;
    // Every name starts as 12 blanks, so the slots after the first blank one, which the loop never
    // reaches, stay blank as well.
    slots.SRCNAME.assign(variables.SRCDIMX.size(), std::string(kSourceNameWidth, ' '));
    slots.SUNITS = std::string(kSourceUnitsWidth, ' ');
    for (std::size_t n = 0; n < variables.SRCDIMX.size(); ++n) {
        std::string& name = slots.SRCNAME[n];
        CHECK_ERR(getTextAttribute(file.ncid(), variables.SRCDIMX[n], "long_name",
                                   kSourceNameWidth, name),
                  log);
        // The first name that begins with a blank ends the list. With two named slots and a blank
        // third, n is 2 here and SRCEND becomes 3, which leaves slots 1 to 2 as the named ones.
        if (name.front() == ' ') {
            slots.SRCEND = static_cast<int>(n) + 1;
            break;
        }
        // All named slots read into the same SUNITS, so a later slot's units replace an earlier
        // one's. The break above keeps a blank slot's units out.
        CHECK_ERR(getTextAttribute(file.ncid(), variables.SRCDIMX[n], "units", kSourceUnitsWidth,
                                   slots.SUNITS),
                  log);
    }
    return slots;
}

namespace {

// Record h (from 1), slots 1..slots, receptors from firstReceptor (from 0); the status.
template <typename T>
int readVal(const NcFile& file, const ResultVariables& variables, std::size_t h,
            std::size_t slots, std::size_t firstReceptor, std::size_t receptors, T* values)
{
    // The order is hour, slot, receptor, as "val" is stored. For hour 3, four slots and receptor
    // 7, readReceptor passes 6 and the read starts at {2, 0, 6} with counts {1, 4, 1}, giving one
    // value per slot. h must be at least 1, since h - 1 is unsigned and would wrap at 0; values
    // needs room for slots * receptors numbers.
    const std::array<std::size_t, 3> start{h - 1, 0, firstReceptor};
    const std::array<std::size_t, 3> count{1, slots, receptors};
    // Reported as a library status, so callers treat a missing "val" like any other failed read;
    // values is left untouched.
    if (!variables.val) {
        return NC_ENOTVAR;
    }
    // The buffer's type picks the library call, not the type stored in the file.
    if constexpr (std::is_same_v<T, float>) {
        return nc_get_vara_float(file.ncid(), *variables.val, start.data(), count.data(), values);
    } else {
        return nc_get_vara_double(file.ncid(), *variables.val, start.data(), count.data(), values);
    }
}

} // namespace

int readHour(const NcFile& file, const ResultVariables& variables, std::size_t h,
             std::size_t slots, std::size_t NREC, double* VAL)
{
    return readVal(file, variables, h, slots, 0, NREC, VAL);
}

int readHour(const NcFile& file, const ResultVariables& variables, std::size_t h,
             std::size_t slots, std::size_t NREC, float* VAL)
{
    return readVal(file, variables, h, slots, 0, NREC, VAL);
}

bool readReceptor(const NcFile& file, const ResultVariables& variables, std::size_t h,
                  std::size_t slots, std::size_t receptor, double* values, RunLog& log)
{
    // The receptor is counted from 1 here but from 0 in readVal. Unlike readHour, this logs a
    // failure itself and returns true only on success.
    return CHECK_ERR(readVal(file, variables, h, slots, receptor - 1, 1, values), log) == 0;
}

} // namespace tallyrun
