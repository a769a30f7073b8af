/*
 * Writes netCDF result files from a ResultFixture and reads them back for comparison.
 * writeResultFile creates the file, lets define declare dimensions, variables and attributes, ends
 * define mode, then stores the coordinates and has putRecords add the hours; data can be written
 * only after the definitions are closed. The ids returned by define link the two halves. check
 * turns a failed library call into an exception, and both the writer and the reader close the file
 * before passing it on. fixtureValue gives the numbers stored, so a test can compute what it
 * expects.
 */
#include "resultfixture.h"

#include "dateroutines.h"

#include <netcdf.h>

#include <stdexcept>

namespace {

void check(int status, const std::string& what)
{
    if (status != NC_NOERR) {
        throw std::runtime_error(what + ": " + nc_strerror(status));
    }
}

void putText(int ncid, int varid, const char* name, const std::string& text)
{
    check(nc_put_att_text(ncid, varid, name, text.size(), text.c_str()), name);
}

int createMode(NcFormat format)
{
    switch (format) {
    case NcFormat::Offset64:
        return NC_CLOBBER | NC_64BIT_OFFSET;
    case NcFormat::Netcdf4:
        return NC_CLOBBER | NC_NETCDF4;
    case NcFormat::Classic:
        break;
    }
    return NC_CLOBBER;
}

// The netCDF ids handed from define to the writing steps, -1 until set; timevar stays -1 when the
// fixture leaves that variable out.
struct Ids {
    int time = -1, rec = -1, src = -1;
    int x = -1, y = -1, z = -1, val = -1, timeVar = -1, timevar = -1;
};

Ids define(int ncid, const ResultFixture& f)
{
    Ids ids;
    // The record dimension has no fixed length: it grows as putRecords writes. An empty x or slots
    // passes length 0 to the next calls, which the library reads as NC_UNLIMITED.
    check(nc_def_dim(ncid, f.timeDimension.c_str(), NC_UNLIMITED, &ids.time), "time dimension");
    check(nc_def_dim(ncid, f.recDimension.c_str(), f.x.size(), &ids.rec), "rec dimension");
    check(nc_def_dim(ncid, f.srcDimension.c_str(), f.slots.size(), &ids.src), "src dimension");
    putText(ncid, NC_GLOBAL, "title", f.title);
    check(nc_def_var(ncid, "x", NC_FLOAT, 1, &ids.rec, &ids.x), "x");
    check(nc_def_var(ncid, "y", NC_FLOAT, 1, &ids.rec, &ids.y), "y");
    check(nc_def_var(ncid, "z", NC_FLOAT, 1, &ids.rec, &ids.z), "z");
    // time stays first in both layouts, because the classic formats allow the unlimited dimension
    // only there.
    const int valDims[3] = {ids.time, f.isValTransposed ? ids.rec : ids.src,
                            f.isValTransposed ? ids.src : ids.rec};
    check(nc_def_var(ncid, f.valVariable.c_str(), f.isValDouble ? NC_DOUBLE : NC_FLOAT, 3, valDims,
                     &ids.val),
          "val");
    putText(ncid, ids.val, "units", f.valUnits);
    putText(ncid, ids.val, "long_name", f.valLongName);
    check(nc_def_var(ncid, "time", NC_INT, 1, &ids.time, &ids.timeVar), "time");
    putText(ncid, ids.timeVar, "units", "hours");
    if (f.hasTimevar) {
        check(nc_def_var(ncid, "timevar", NC_INT, 1, &ids.time, &ids.timevar), "timevar");
    }
    for (const SourceSlot& slot : f.slots) {
        int varid = -1;
        // A scalar that gets no value here; the source's details are in its attributes, and an
        // unset optional leaves its attribute out.
        check(nc_def_var(ncid, slot.variable.c_str(), NC_INT, 0, nullptr, &varid), slot.variable);
        if (slot.longName) {
            putText(ncid, varid, "long_name", *slot.longName);
        }
        if (slot.units) {
            putText(ncid, varid, "units", *slot.units);
        }
    }
    return ids;
}

void putRecords(int ncid, const Ids& ids, const ResultFixture& f)
{
    const std::size_t slots = f.slots.size();
    const std::size_t receptors = f.x.size();
    std::vector<float> slab(slots * receptors);
    for (std::size_t record = 0; record < f.stamps.size(); ++record) {
        const int hour = int(record) + 1;
        // Written even for records that val skips, so the record exists and val holds the fill
        // value there.
        check(nc_put_var1_int(ncid, ids.timeVar, &record, &hour), "time");
        if (f.hasTimevar) {
            check(nc_put_var1_int(ncid, ids.timevar, &record, &f.stamps[record]), "timevar");
        }
        // A non-empty writtenRecords needs an entry for each stamp.
        if (!f.writtenRecords.empty() && !f.writtenRecords[record]) {
            continue;
        }
        for (std::size_t s = 0; s < slots; ++s) {
            for (std::size_t r = 0; r < receptors; ++r) {
                // With 2 slots and 3 receptors, slot 1 of receptor 0 is at 3, or at 1 when
                // transposed; count below has to follow the same order.
                const std::size_t at = f.isValTransposed ? r * slots + s : s * receptors + r;
                slab[at] = f.valueOffset + fixtureValue(record, s, r);
            }
        }
        const std::size_t start[3] = {record, 0, 0};
        const std::size_t count[3] = {1, f.isValTransposed ? receptors : slots,
                                      f.isValTransposed ? slots : receptors};
        check(nc_put_vara_float(ncid, ids.val, start, count, slab.data()), "val");
    }
}

} // namespace

// Record 2, slot 1, receptor 5 gives 2.255. Values can repeat: records wrap at 10000, receptors at
// 1000, and slot 4 of record 0 equals slot 0 of record 1.
float fixtureValue(std::size_t record, std::size_t slot, std::size_t receptor)
{
    return float(record % 10000) + 0.25F * float(slot) + 0.001F * float(receptor % 1000);
}

std::vector<int> hourlyStamps(int first, std::size_t hours)
{
    std::vector<int> stamps;
    stamps.reserve(hours);
    int stamp = first;
    for (std::size_t h = 0; h < hours; ++h) {
        stamps.push_back(stamp);
        stamp = DATEADD(stamp, 1);
    }
    return stamps;
}

ResultFixture makeResultFixture(std::size_t receptors, const std::vector<std::string>& sourceIds,
                                std::vector<int> stamps)
{
    ResultFixture f;
    for (std::size_t r = 0; r < receptors; ++r) {
        f.x.push_back(100.0F * float(r));
        f.y.push_back(50.0F * float(r));
        f.z.push_back(float(r));
    }
    for (std::size_t n = 0; n < sourceIds.size(); ++n) {
        SourceSlot slot{"src" + std::to_string(n + 1), sourceIds[n]};
        // Twelve blanks keep the attribute present but blank, unlike an unset longName, which
        // omits it.
        if (sourceIds[n].empty()) {
            slot.longName = std::string(12, ' ');
        }
        f.slots.push_back(slot);
    }
    f.stamps = std::move(stamps);
    return f;
}

void writeResultFile(const std::filesystem::path& path, const ResultFixture& fixture)
{
    int ncid = -1;
    check(nc_create(path.c_str(), createMode(fixture.format), &ncid), path.string());
    try {
        const Ids ids = define(ncid, fixture);
        check(nc_enddef(ncid), "enddef");
        // nc_put_var_float reads the variable's full length, so y and z must be as long as x.
        check(nc_put_var_float(ncid, ids.x, fixture.x.data()), "x");
        check(nc_put_var_float(ncid, ids.y, fixture.y.data()), "y");
        check(nc_put_var_float(ncid, ids.z, fixture.z.data()), "z");
        putRecords(ncid, ids, fixture);
    } catch (...) {
        nc_close(ncid);
        throw;
    }
    // Checked because buffered data may fail to reach the disk only at close.
    check(nc_close(ncid), "close");
}

namespace {

std::size_t dimensionLength(int ncid, const char* name)
{
    int dimid = -1;
    check(nc_inq_dimid(ncid, name, &dimid), name);
    std::size_t length = 0;
    check(nc_inq_dimlen(ncid, dimid, &length), name);
    return length;
}

// get reads the whole variable, so size must be its full element count.
template <typename T, typename Get>
std::vector<T> readVariable(int ncid, const char* name, std::size_t size, Get get)
{
    int varid = -1;
    check(nc_inq_varid(ncid, name, &varid), name);
    std::vector<T> values(size);
    if (size > 0) {
        check(get(ncid, varid, values.data()), name);
    }
    return values;
}

} // namespace

// The names are fixed, so a file with renamed dimensions or without timevar throws. values keeps
// the stored order, so slot before receptor holds for a val that is not transposed.
ResultContents readResultFile(const std::filesystem::path& path)
{
    int ncid = -1;
    check(nc_open(path.c_str(), NC_NOWRITE, &ncid), path.string());
    ResultContents c;
    try {
        c.records = dimensionLength(ncid, "time");
        c.slots = dimensionLength(ncid, "src");
        c.receptors = dimensionLength(ncid, "rec");
        c.values = readVariable<float>(ncid, "val", c.records * c.slots * c.receptors,
                                       nc_get_var_float);
        c.stamps = readVariable<int>(ncid, "timevar", c.records, nc_get_var_int);
        c.x = readVariable<float>(ncid, "x", c.receptors, nc_get_var_float);
        c.y = readVariable<float>(ncid, "y", c.receptors, nc_get_var_float);
        c.z = readVariable<float>(ncid, "z", c.receptors, nc_get_var_float);
    } catch (...) {
        nc_close(ncid);
        throw;
    }
    nc_close(ncid);
    return c;
}
