/*
 * Checks readRunList by building the fixed-column text of a run list in memory and comparing the
 * status, the parsed runs and the log with expected values. The helpers header and source lay out
 * one record each. readText feeds the joined records to the reader with a log in a temporary
 * folder and hands back both the list and the log text. Most tests change one field or one count
 * of a good list.
 */
#include "runlist.h"

#include "runlog.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace tallyrun;

namespace {

// A header as the main program writes it, columns 1-174.
std::string header(int sequence, int sources, const std::string& poi = "      1.2500",
                   const std::string& outfil = "sruns/job.out")
{
    // Both numbers must have at most three digits: the unsigned subtraction would wrap for a
    // longer one. The columns add up so that the substance fills 29-68, poi 69-80 and the second
    // threshold 81-92, with outfil starting at 95; a poi of another width would shift what follows
    // it.
    return "#" + std::string(3 - std::to_string(sequence).size(), ' ') + std::to_string(sequence)
        + " " + std::string(3 - std::to_string(sources).size(), ' ') + std::to_string(sources)
        + " " + "   12" + "   34" + "  " + "SCN01" + "  " + std::string("Sulphur dioxide").append(25, ' ')
        + poi + "        2500" + "  " + outfil;
}

std::string source(const std::string& id, const std::string& emission)
{
    // The id takes columns 1-14 and the emission is right-aligned in the next 16, so neither may
    // be longer than its field.
    return id + std::string(14 - id.size(), ' ') + std::string(16 - emission.size(), ' ')
        + emission;
}

struct Reading
{
    RunList list;
    std::string log;
};

Reading readText(const std::string& text, int runs, long long slots = 10)
{
    TempFolder folder;
    RunLog log(folder / "procnc.log");
    log.open();
    std::istringstream in(text);
    // The log text starts empty and is filled in only after close, so that the file is complete
    // when it is read back.
    Reading reading{readRunList(in, runs, slots, log), {}};
    log.close();
    reading.log = readFileText(folder / "procnc.log");
    return reading;
}

} // namespace

TEST(RunList, HeaderAndSourceFields)
{
    const Reading reading = readText(header(1, 2) + "\r\n" + source("src01", "0.500000000") + "\r\n"
                                         + source("stk_1a", "125") + "\r\n",
                                     1);
    ASSERT_EQ(reading.list.status, RunListStatus::Read);
    const RunDefinition& run = reading.list.runs.at(0);
    EXPECT_EQ(run.RUNID, 12);
    EXPECT_EQ(run.MRUNID, 34);
    EXPECT_EQ(run.SCENARIO, "SCN01");
    EXPECT_EQ(run.SUBSTANCE, std::string("Sulphur dioxide").append(25, ' '));
    EXPECT_EQ(run.POI, 1.25);
    EXPECT_EQ(run.POI24, 0.25); // no point: four implied decimals
    EXPECT_EQ(run.OUTFIL, "sruns/job.out");
    EXPECT_EQ(run.RUNSRC, (std::vector<std::string>{"SRC01       ", "STK_1A      "}));
    EXPECT_EQ(run.EMVEC.at(0), 0.5);
    EXPECT_DOUBLE_EQ(run.EMVEC.at(1), 1.25e-6); // eight implied decimals
    EXPECT_EQ(reading.log, "");
}

TEST(RunList, NumberForms)
{
    struct Case
    {
        std::string poi;
        double expected;
    };
    // Each text is 12 characters wide, which keeps the report file in its column. Without a point
    // the last four digits are decimals, so 1255 gives 0.1255; blanks inside a number are skipped
    // and a blank field is zero.
    const Case cases[] = {{"       125.5", 125.5}, {"        1255", 0.1255},
                          {"    2.5E-03 ", 0.0025}, {"            ", 0.0}, {"  - 1 . 5   ", -1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.poi);
        const Reading reading = readText(header(1, 0, c.poi), 1);
        ASSERT_EQ(reading.list.status, RunListStatus::Read);
        EXPECT_DOUBLE_EQ(reading.list.runs.at(0).POI, c.expected);
    }
}

// Records after the last run are not read; each run's sources follow its own header.
TEST(RunList, RunsInOrder)
{
    const std::string text = header(1, 3) + "\n" + source("A", "1.0") + "\n" + source("B", "2.0")
        + "\n" + source("C", "3.0") + "\n" + header(2, 2) + "\n" + source("D", "4.0") + "\n"
        + source("E", "5.0") + "\n" + "garbage that is no header\n";
    const Reading reading = readText(text, 2);
    ASSERT_EQ(reading.list.status, RunListStatus::Read);
    EXPECT_EQ(reading.list.runs.at(0).RUNSRC.size(), 3U);
    EXPECT_EQ(reading.list.runs.at(1).RUNSRC.at(1), "E           ");
    EXPECT_EQ(reading.list.runs.at(1).EMVEC.at(1), 5.0);
}

TEST(RunList, ShortAndBlankFieldsReadAsBlanks)
{
    // The first 68 columns end with the substance. The 26 blanks stand for both thresholds (24)
    // and the gap of two, so the report file still starts at column 95.
    const Reading reading =
        readText(header(1, 0).substr(0, 68) + std::string(26, ' ') + "sruns/job.out" + "\n", 1);
    ASSERT_EQ(reading.list.status, RunListStatus::Read);
    EXPECT_EQ(reading.list.runs.at(0).POI, 0.0);
    EXPECT_EQ(reading.list.runs.at(0).POI24, 0.0);
    EXPECT_EQ(reading.list.runs.at(0).SUBSTANCE, std::string("Sulphur dioxide").append(25, ' '));
}

TEST(RunList, FailuresAndRefusals)
{
    struct Case
    {
        const char* what;
        std::string text;
        int runs;
        RunListStatus status;
        std::string log;
    };
    // InputError leaves the log empty, while Refused comes with a line. The header with 11 sources
    // exceeds the default 10 slots and has no source records after it, so the count must be
    // checked before the sources are read; otherwise the missing record would give InputError.
    const Case cases[] = {
        {"empty file", "", 1, RunListStatus::InputError, ""},
        {"no runs", "", 0, RunListStatus::Read, ""},
        {"missing source record", header(1, 2) + "\n" + source("A", "1") + "\n", 1,
         RunListStatus::InputError, ""},
        {"emission no number", header(1, 1) + "\n" + source("A", "1.x") + "\n", 1,
         RunListStatus::InputError, ""},
        {"threshold no number", header(1, 0, "        abc ") + "\n", 1, RunListStatus::InputError,
         ""},
        {"out of sequence", header(2, 0) + "\n", 1, RunListStatus::Refused,
         " Run           1 of the run list is numbered           2\n"},
        {"more sources than slots", header(1, 11) + "\n", 1, RunListStatus::Refused,
         " Run           1 names          11 sources, more than the sources in data file\n"},
        // Its files would be named by their suffixes alone.
        {"header without a report file", header(1, 0).substr(0, 68) + "\n", 1,
         RunListStatus::Refused, " Run           1 of the run list names no report file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading reading = readText(c.text, c.runs);
        EXPECT_EQ(reading.list.status, c.status);
        EXPECT_EQ(reading.log, c.log);
    }
}
