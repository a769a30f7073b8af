/*
 * Checks the run log: how a record lays out its fields and how the log treats its file. LogRecord
 * chains fields into one line with the widths of Fortran list-directed output, and RunLog writes
 * such lines or plain ones. What a line does depends on whether the log is open.
 */
#include "runlog.h"

#include "tempfolder.h"

#include <gtest/gtest.h>

TEST(Runlog, RecordsUseListDirectedWidths)
{
    struct Case { LogRecord record; const char* expected; };
    // Integers take 12 columns, or more if they need them. Singles take 15 with seven digits,
    // doubles 24 with fifteen. Below 0.1 or from 1E7 a single gets an exponent: 9999999.5F is
    // already rounded to 10000000 as a float.
    const Case kCases[] = {
        {LogRecord().text("Output file ").text("a.nc1"), " Output file a.nc1"},
        {LogRecord().integer(2).text(" Input file ").text("b"), "           2 Input file b"},
        {LogRecord().single(1.5F), "   1.500000    "},
        {LogRecord().single(0.0F), "   0.000000    "},
        {LogRecord().single(-0.5F), " -0.5000000    "},
        {LogRecord().single(0.05F), "  0.5000000E-01"},
        {LogRecord().single(12345678.0F), "  0.1234568E+08"},
        {LogRecord().single(9999999.5F), "  0.1000000E+08"},
        {LogRecord().doublePrecision(1234.5), "   1234.50000000000     "},
        {LogRecord().doublePrecision(0.25), "  0.250000000000000     "},
        {LogRecord().doublePrecision(1e20), "  0.100000000000000E+021"},
        {LogRecord().doublePrecision(-2.5e-5), " -0.250000000000000E-004"},
        {LogRecord().text("Total Free Space MB = ").doublePrecision(0.0),
         " Total Free Space MB =    0.00000000000000     "},
        {LogRecord().integer(123456789012345LL), "123456789012345"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.record.str(), c.expected);
    }
}

TEST(Runlog, OpenLogKeepsItsLinesAndAClosedLogIsReplacedByOneLine)
{
    TempFolder folder;
    writeFileText(folder / "procnc.log", "old content\n");
    RunLog log(folder / "procnc.log");
    ASSERT_TRUE(log.open());
    log.line(" first");
    log.record(LogRecord().text("second"));
    EXPECT_EQ(readFileText(folder / "procnc.log"), " first\n second\n");  // flushed per line
    log.close();
    // Without an open log, line() replaces the whole file and leaves the log closed, so two such
    // calls would keep just the second line.
    log.line(" alone");
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(readFileText(folder / "procnc.log"), " alone\n");

    RunLog crlf(folder / "other.log", LineEnd::CrLf);
    crlf.line(" x");
    EXPECT_EQ(readFileText(folder / "other.log"), " x\r\n");
}

TEST(Runlog, LogInAMissingFolderWritesNothingAndDoesNotCrash)
{
    TempFolder folder;
    RunLog log(folder / "missing" / "fuselot.log");
    EXPECT_FALSE(log.open());
    log.line(" lost");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}
