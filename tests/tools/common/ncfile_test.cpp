/*
 * Tests the layer between the programs and the netCDF library, using small result files written to
 * temporary folders. Failures there become fixed-width lines in a run log and a simple return
 * value, so many tests compare the whole log text as well as the result. Reading a result file
 * goes in steps: open it, read its dimensions, find its variables by name, check their type and
 * shape, and then read values. The last test checks the fixture writer itself, on which the others
 * rely.
 */
#include "ncfile.h"

#include "dateroutines.h"
#include "fixedformat.h"
#include "resultfixture.h"
#include "runlog.h"
#include "tempfolder.h"

#include <netcdf.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace {

// The log line expected for a netCDF status: one blank, then the library's message padded or cut
// to 80 characters.
std::string statusLine(int status)
{
    return " " + padRight(nc_strerror(status), 80) + "\n";
}

} // namespace

TEST(Ncfile, CheckErrLogsEveryFailureAndGivesMinusOne)
{
    TempFolder folder;
    RunLog log(folder / "procnc.log");
    ASSERT_TRUE(log.open());
    EXPECT_EQ(CHECK_ERR(NC_NOERR, log), 0);
    // A status of no error must not write anything, so the log is still empty here.
    EXPECT_EQ(readFileText(log.path()), "");
    EXPECT_EQ(CHECK_ERR(NC_ENOTNC, log), -1);
    // A positive status is a system error number, whose text comes from the operating system.
    EXPECT_EQ(CHECK_ERR(ENOENT, log), -1);
    // A line written afterwards must land below both failures, which shows that each message ended
    // its own line.
    log.line(" next");
    EXPECT_EQ(readFileText(log.path()),
              statusLine(NC_ENOTNC) + " " + padRight(std::strerror(ENOENT), 80) + "\n next\n");
}

// The log is never opened here. Each failure then writes the file anew, so just the second message
// is left; compare the test above, where an open log collects them all.
TEST(Ncfile, CheckErrWithoutAnOpenLogReplacesItWithTheLastFailure)
{
    TempFolder folder;
    RunLog log(folder / "procnc.log");
    CHECK_ERR(NC_EBADID, log);
    CHECK_ERR(NC_ENOTVAR, log);
    EXPECT_EQ(readFileText(log.path()), statusLine(NC_ENOTVAR));
}

TEST(Ncfile, ProcncOpenLogsFilesItCannotOpen)
{
    TempFolder folder;
    writeFileText(folder / "text.nc1", "not a netCDF file\n");
    writeResultFile(folder / "good.nc1", makeResultFixture(2, {"A", ""}, {2020010101}));
    RunLog log(folder / "fuselot.log");

    struct Case { std::string name; NcOpen mode; bool opens; };
    // The three good rows cover each open mode on one valid file, so a mode that is wrongly
    // refused shows up by itself.
    const Case kCases[] = {
        {"missing.nc1", NcOpen::Read, false},
        {"text.nc1", NcOpen::ReadShared, false},
        {"good.nc1   ", NcOpen::Read, true},  // trailing blanks are not part of the name
        {"good.nc1", NcOpen::ReadShared, true},
        {"good.nc1", NcOpen::Write, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The log is removed before each case, so that its existence afterwards tells whether this
        // very open failed. Without this, the line left by the first failing case would make the
        // later successful ones look wrong.
        std::filesystem::remove(log.path());
        NcFile file = PROCNC_OPEN((folder.path() / c.name).string(), c.mode, log);
        EXPECT_EQ(file.isOpen(), c.opens);
        EXPECT_EQ(std::filesystem::exists(log.path()), !c.opens);
        if (file.isOpen()) {
            // An explicit close reports its status and also marks the object as closed.
            EXPECT_EQ(PROCNC_CLOSE(file, log), 0);
            EXPECT_FALSE(file.isOpen());
        }
    }
}

TEST(Ncfile, FileIsClosedWhenItGoesOutOfScope)
{
    TempFolder folder;
    writeResultFile(folder / "r.nc1", makeResultFixture(1, {"A"}, {2020010101}));
    RunLog log(folder / "fuselot.log");
    // The raw id is kept outside the block, since it is needed after both file objects are gone.
    int ncid = -1;
    {
        NcFile file = PROCNC_OPEN((folder / "r.nc1").string(), NcOpen::Write, log);
        ncid = file.ncid();
        // The move hands over the open file: the source no longer counts as open, and the target
        // holds the same id.
        NcFile moved = std::move(file);
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(moved.ncid(), ncid);
    }
    int ndims = 0;
    // The library no longer knows the id, which proves that the file was really closed at the end
    // of the block and not merely forgotten.
    EXPECT_EQ(nc_inq_ndims(ncid, &ndims), NC_EBADID);
}

TEST(Ncfile, TextAttributeIsCutOrPaddedAndAMissingVariableIsAnError)
{
    TempFolder folder;
    ResultFixture fixture = makeResultFixture(1, {"LONGSOURCEID123", "AB"}, {2020010101});
    // The length is given so that the zero character becomes part of the name; a plain literal
    // would end before it.
    fixture.slots[1].longName = std::string("AB\0", 3);
    writeResultFile(folder / "r.nc1", fixture);
    int ncid = -1;
    ASSERT_EQ(nc_open((folder / "r.nc1").c_str(), NC_NOWRITE, &ncid), NC_NOERR);
    int src1 = -1;
    int src2 = -1;
    nc_inq_varid(ncid, "src1", &src1);
    nc_inq_varid(ncid, "src2", &src2);

    std::string value = "unchanged";
    // The 15 characters of the name are cut to the 12 asked for.
    EXPECT_EQ(getTextAttribute(ncid, src1, "long_name", 12, value), NC_NOERR);
    EXPECT_EQ(value, "LONGSOURCEID");
    EXPECT_EQ(getTextAttribute(ncid, src2, "long_name", 12, value), NC_NOERR);
    // The stored zero character must not reach the caller: the text ends before it and is filled
    // with blanks to 12.
    EXPECT_EQ(value, "AB          ");
    // The marker is set again because the calls above changed it. Both failing calls below must
    // leave the caller's text as it was.
    value = "unchanged";
    EXPECT_EQ(getTextAttribute(ncid, std::nullopt, "long_name", 12, value), NC_ENOTVAR);
    EXPECT_EQ(getTextAttribute(ncid, src1, "missing", 12, value), NC_ENOTATT);
    EXPECT_EQ(value, "unchanged");
    nc_close(ncid);
}

// Dimensions go by their exact names; others are left out, a missing one stays 0.
TEST(Ncfile, ResultDimensionsAndTheirCountLines)
{
    TempFolder folder;
    ResultFixture fixture = makeResultFixture(3, {"A", "B"}, hourlyStamps(2020010101, 4));
    // The name differs from the expected one in letter case alone, which is enough for the
    // receptor count to stay 0 although the file has 3 receptors.
    fixture.recDimension = "REC";
    writeResultFile(folder / "r.nc1", fixture);
    RunLog log(folder / "analysis.log");
    ASSERT_TRUE(log.open());
    NcFile file = PROCNC_OPEN((folder / "r.nc1").string(), NcOpen::Read, log);
    ResultDimensions dimensions;
    // A dimension that is not found does not make the call fail; the caller learns of it from the
    // count.
    ASSERT_TRUE(readResultDimensions(file.ncid(), dimensions, log));
    EXPECT_EQ(dimensions.TIMELEN, 4U);
    EXPECT_EQ(dimensions.NSRC, 2U);
    EXPECT_EQ(dimensions.NREC, 0U);
    EXPECT_TRUE(logDataCount(dimensions.TIMELEN, "hours", log));
    // A count of zero is logged in words and returns false, so a caller can stop on it.
    EXPECT_FALSE(logDataCount(dimensions.NREC, "receptors", log));
    EXPECT_EQ(readFileText(log.path()),
              "           4 hours in data file\n No receptors in data file\n");

    // The shifted id belongs to no open file, so the library itself refuses it and the call fails.
    EXPECT_FALSE(readResultDimensions(file.ncid() + 4096, dimensions, log));
    EXPECT_TRUE(readFileText(log.path()).ends_with(statusLine(NC_EBADID)));
}

TEST(Ncfile, WholeVariableAndNameReadsLogTheirFailures)
{
    TempFolder folder;
    writeResultFile(folder / "r.nc1", makeResultFixture(3, {"A"}, hourlyStamps(2020010101, 2)));
    RunLog log(folder / "procnc.log");
    ASSERT_TRUE(log.open());
    NcFile file = PROCNC_OPEN((folder / "r.nc1").string(), NcOpen::Read, log);
    int x = -1;
    int timevar = -1;
    nc_inq_varid(file.ncid(), "x", &x);
    nc_inq_varid(file.ncid(), "timevar", &timevar);

    // The buffer's size matches the variable's length, 3 receptors here and 2 hours for the stamps
    // below.
    std::vector<float> values(3);
    EXPECT_EQ(readWholeVariable(file.ncid(), x, values, log), 0);
    EXPECT_EQ(values, (std::vector<float>{0.0F, 100.0F, 200.0F}));
    std::vector<std::int32_t> stamps(2);
    EXPECT_EQ(readWholeVariable(file.ncid(), timevar, stamps, log), 0);
    EXPECT_EQ(stamps, (std::vector<std::int32_t>{2020010101, 2020010102}));
    EXPECT_EQ(readFileText(log.path()), "");

    // A missing variable is a failure as soon as there are values to read.
    EXPECT_EQ(readWholeVariable(file.ncid(), std::nullopt, values, log), -1);
    EXPECT_EQ(readFileText(log.path()), statusLine(NC_ENOTVAR));
    // With an empty buffer there is nothing to read, so even a missing variable gives 0. The log
    // still holds just the one line from the call before.
    std::vector<float> none;
    EXPECT_EQ(readWholeVariable(file.ncid(), std::nullopt, none, log), 0);
    EXPECT_EQ(readFileText(log.path()), statusLine(NC_ENOTVAR));

}

// Variables go by their exact names; a missing one is no failure, a bad file id is.
TEST(Ncfile, ResultVariablesAreFoundByName)
{
    TempFolder folder;
    ResultFixture fixture = makeResultFixture(3, {"A", "B"}, hourlyStamps(2020010101, 2));
    // Two things are taken away from a good file: the time variable, and the expected name of the
    // second source, as "src02" is not "src2".
    fixture.hasTimevar = false;
    fixture.slots[1].variable = "src02";
    writeResultFile(folder / "r.nc1", fixture);
    RunLog log(folder / "procnc.log");
    ASSERT_TRUE(log.open());
    NcFile file = PROCNC_OPEN((folder / "r.nc1").string(), NcOpen::Read, log);
    int x = -1;
    int val = -1;
    int src1 = -1;
    nc_inq_varid(file.ncid(), "x", &x);
    nc_inq_varid(file.ncid(), "val", &val);
    nc_inq_varid(file.ncid(), "src1", &src1);

    ResultVariableIds ids;
    // Three sources are asked for though the file has two slots. The list still gets one entry for
    // each, so an entry's position keeps telling its source number.
    ASSERT_TRUE(findResultVariables(file.ncid(), 3, ids, log));
    EXPECT_EQ(ids.x, x);
    EXPECT_EQ(ids.val, val);
    EXPECT_EQ(ids.timevar, std::nullopt);
    EXPECT_EQ(ids.sources, (std::vector<std::optional<int>>{src1, std::nullopt, std::nullopt}));
    // Finding succeeded with variables absent; it is this separate check that turns the absent
    // time variable into a message.
    EXPECT_EQ(resultVariablesProblem(file.ncid(), ids), "Variable timevar is missing");
    EXPECT_EQ(readFileText(log.path()), "");

    EXPECT_FALSE(findResultVariables(file.ncid() + 4096, 3, ids, log));
    EXPECT_EQ(readFileText(log.path()), statusLine(NC_EBADID));
}

// A variable read with one start and count per dimension it should have: any other type or
// shape is named, so that no read runs past its start and count; then a missing one.
TEST(Ncfile, ResultVariablesOfAnotherShapeAreNamed)
{
    struct Case {
        const char* what;
        const char* variable;
        nc_type type;
        std::vector<const char*> dimensions;
        const char* problem;
    };
    // Each file holds a single variable, so others are missing in every case, yet a wrong type or
    // shape is what gets named. Doubles count as real: that case passes the shape check for val
    // and goes on to the first missing variable, timevar.
    const Case kCases[] = {
        {"val as text", "val", NC_CHAR, {"time", "src", "rec"},
         "Variable val is not real over time, src, rec"},
        {"val in receptor-source order", "val", NC_FLOAT, {"time", "rec", "src"},
         "Variable val is not real over time, src, rec"},
        {"val of one hour", "val", NC_FLOAT, {"src", "rec"},
         "Variable val is not real over time, src, rec"},
        {"val as doubles", "val", NC_DOUBLE, {"time", "src", "rec"},
         "Variable timevar is missing"},
        {"timevar as reals", "timevar", NC_FLOAT, {"time"}, "Variable timevar is not integer over time"},
        {"timevar per receptor", "timevar", NC_INT, {"rec"}, "Variable timevar is not integer over time"},
        {"x over hours and receptors", "x", NC_FLOAT, {"time", "rec"}, "Variable x is not real over rec"},
        {"z as integers", "z", NC_INT, {"rec"}, "Variable z is not real over rec"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = (folder / "r.nc1").string();
        int ncid = -1;
        ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER, &ncid), NC_NOERR);
        std::map<std::string, int> dimids;
        // All three dimensions are defined in each file, whether the variable uses them or not, so
        // a case differs from a good file in its variable and not in its dimensions.
        nc_def_dim(ncid, "time", NC_UNLIMITED, &dimids["time"]);
        nc_def_dim(ncid, "src", 2, &dimids["src"]);
        nc_def_dim(ncid, "rec", 3, &dimids["rec"]);
        std::vector<int> shape;
        // The ids follow the order listed in the case, and that order is part of the shape: time,
        // rec, src has the right dimensions but would be read wrongly as time, src, rec.
        for (const char* dimension : c.dimensions) {
            shape.push_back(dimids[dimension]);
        }
        int varid = -1;
        ASSERT_EQ(nc_def_var(ncid, c.variable, c.type, int(shape.size()), shape.data(), &varid),
                  NC_NOERR);
        // Closing also ends define mode, so no separate call is needed before the file is opened
        // again.
        nc_close(ncid);

        RunLog log(folder / "procnc.log");
        NcFile file = PROCNC_OPEN(path, NcOpen::Read, log);
        ResultVariableIds ids;
        // The search goes by name alone and succeeds even for a wrong shape, so a caller has to
        // ask for the problem before reading.
        ASSERT_TRUE(findResultVariables(file.ncid(), 2, ids, log));
        EXPECT_EQ(resultVariablesProblem(file.ncid(), ids), c.problem);
    }
}

// Writes one fixture in each of three file formats and reads it back, including a missing stamp, a
// source without a name and an hour whose values were never written.
TEST(ResultFixture, WritesTheLayoutTheProgramsRead)
{
    for (NcFormat format : {NcFormat::Classic, NcFormat::Offset64, NcFormat::Netcdf4}) {
        SCOPED_TRACE(int(format));
        TempFolder folder;
        std::vector<int> stamps = hourlyStamps(2019123123, 4);
        // The third hour, 2020010101, loses its stamp, while the fourth keeps 2020010102.
        stamps[2] = kMissingStamp;
        ResultFixture fixture = makeResultFixture(3, {"STACK1", "STACK2", ""}, stamps);
        fixture.format = format;
        // The last hour gets its stamp but no values, so the library's fill value must come back
        // for it.
        fixture.writtenRecords = {true, true, true, false};
        fixture.valueOffset = 1000.0F;
        writeResultFile(folder / "r.nc1", fixture);

        const ResultContents c = readResultFile(folder / "r.nc1");
        EXPECT_EQ(c.records, 4U);
        EXPECT_EQ(c.slots, 3U);
        EXPECT_EQ(c.receptors, 3U);
        EXPECT_EQ(c.stamps, (std::vector<int>{2019123123, 2019123124, kMissingStamp, 2020010102}));
        EXPECT_EQ(c.x, (std::vector<float>{0.0F, 100.0F, 200.0F}));
        EXPECT_EQ(c.y, (std::vector<float>{0.0F, 50.0F, 100.0F}));
        EXPECT_EQ(c.z, (std::vector<float>{0.0F, 1.0F, 2.0F}));
        // Values lie by hour, then source, then receptor, with 3 of each of the last two. Hour 1,
        // source 2, receptor 1, all counted from 0, is (1 * 3 + 2) * 3 + 1 = 16; the unwritten
        // hour starts at 27.
        EXPECT_EQ(c.values[(1 * 3 + 2) * 3 + 1], 1000.0F + fixtureValue(1, 2, 1));
        EXPECT_EQ(c.values[(3 * 3 + 0) * 3 + 0], NC_FILL_FLOAT);

        int ncid = -1;
        ASSERT_EQ(nc_open((folder / "r.nc1").c_str(), NC_NOWRITE, &ncid), NC_NOERR);
        std::string text;
        EXPECT_EQ(getTextAttribute(ncid, NC_GLOBAL, "title", 30, text), NC_NOERR);
        EXPECT_EQ(trimRight(text), "Brevolan test result file");
        int varid = -1;
        ASSERT_EQ(nc_inq_varid(ncid, "src3", &varid), NC_NOERR);
        EXPECT_EQ(getTextAttribute(ncid, varid, "long_name", 12, text), NC_NOERR);
        // An empty source name still reads as a present attribute, made of 12 blanks.
        EXPECT_EQ(text, std::string(12, ' '));
        ASSERT_EQ(nc_inq_varid(ncid, "val", &varid), NC_NOERR);
        EXPECT_EQ(getTextAttribute(ncid, varid, "long_name", 13, text), NC_NOERR);
        EXPECT_EQ(text, "concentration");
        int unlimited = -1;
        int timeDim = -1;
        nc_inq_unlimdim(ncid, &unlimited);
        nc_inq_dimid(ncid, "time", &timeDim);
        // Time has to be the unlimited dimension, as it is the one along which hours are added.
        EXPECT_EQ(unlimited, timeDim);
        nc_close(ncid);
    }
}
