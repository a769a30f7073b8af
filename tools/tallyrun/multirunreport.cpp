#include "multirunreport.h"

#include "contributions.h"
#include "dateroutines.h"
#include "fixedformat.h"
#include "plotfiles.h"
#include "runlog.h"
#include "textout.h"

#include <array>
#include <ctime>
#include <optional>

namespace tallyrun {
namespace {

using Lines = std::vector<std::string>;

constexpr std::size_t kMargin = 80;
constexpr double kMicro = 1000000.0; // deposition values are reported in millionths

// One blank and the text, continued on further lines past the right margin; no text
// gives a line without text.
void freeForm(Lines& lines, const std::string& text)
{
    if (text.empty()) {
        lines.emplace_back();
        return;
    }
    for (std::size_t at = 0; at < text.size(); at += kMargin - 1) {
        lines.push_back(" " + text.substr(at, kMargin - 1));
    }
}

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(' ') == std::string::npos;
}

// The report's view of one run in one year of a pass.
struct RunYear
{
    const PassContext& pass;
    int n;
    int y;
    const RunDefinition& definition;
    const RunStatistics& run;

    int reportYear() const { return pass.years.firstYear + y - 1; }

    // The stamp of hour 24 of day number d of the report year (month and day 0 outside it).
    int dayEndStamp(int dayNumber) const
    {
        const MonthDay date = CALDAY(reportYear(), dayNumber);
        return makeStamp(reportYear(), date.month, date.day, 24);
    }

    // The stamp of the hour that ends the highest eight-hour window; 0 without one. Counting
    // days from the year's first record would shift the date of data that start later.
    int eightHourStamp() const { return run.EHMAX >= 1 ? pass.TIMEHRS[run.EHMAX - 1] : 0; }

    std::string heading(const std::string& title, const char* scale = "") const
    {
        return title + pass.variables.VALNAME + " in " + pass.variables.VALUNITS + scale;
    }
};

// A ranked line; an empty rank (no hour or receptor) shows stamp 0 and zero coordinates.
std::string rankLine(const PassContext& pass, int k, double value, int stamp, int receptor)
{
    const bool hasReceptor = receptor >= 1;
    const auto coordinate = [&](const std::vector<float>& values) {
        return hasReceptor ? double(values[receptor - 1]) : 0.0;
    };
    return FixedLine()
        .integerField(k, 4)
        .blanks(2)
        .fixedField(value, 13, 5)
        .blanks(2)
        .integerField(stamp, 10)
        .blanks(2)
        .integerField(receptor, 8)
        .fixedField(coordinate(pass.receptors.X), 12, 2)
        .fixedField(coordinate(pass.receptors.Y), 12, 2)
        .fixedField(coordinate(pass.receptors.Z), 12, 2)
        .str();
}

std::string periodLine(double value, int stamp, int receptor)
{
    return FixedLine()
        .blanks(2)
        .fixedField(value, 12, 5)
        .blanks(10)
        .integerField(stamp, 10)
        .blanks(10)
        .integerField(receptor, 5)
        .str();
}

std::string annualLine(double value, int receptor)
{
    return FixedLine().blanks(2).fixedField(value, 12, 5).blanks(10).integerField(receptor, 5).str();
}

void runHeader(Lines& lines, const RunYear& ry, const std::string& runDate)
{
    const PassContext& pass = ry.pass;
    const RunDefinition& run = ry.definition;
    freeForm(lines, analysisTitle(pass, runDate));
    freeForm(lines, trimRight(pass.header.IDENTIFIER));
    freeForm(lines, " run  mrun scen substance");
    lines.push_back(runIdentification(run));
    lines.emplace_back();
    freeForm(lines, "Sources included in this run");
    freeForm(lines, "      source       emission      units");
    for (std::size_t j = 0; j < run.RUNSRC.size(); ++j) {
        if (!isBlank(run.RUNSRC[j])) {
            lines.push_back(FixedLine()
                                .integerField(static_cast<long long>(j) + 1, 4)
                                .blanks(2)
                                .textField(run.RUNSRC[j], 12)
                                .blanks(2)
                                .fixedField(run.EMVEC[j], 16, 8)
                                .blanks(2)
                                .textField(pass.slots.SUNITS, 3)
                                .str());
        }
    }
}

void maximaSections(Lines& lines, const RunYear& ry)
{
    const RunStatistics& run = ry.run;
    const RunDefinition& definition = ry.definition;
    lines.emplace_back();
    freeForm(lines, "Maxima and apportionment data for year " + std::to_string(ry.y) + " ");
    lines.emplace_back();
    freeForm(lines, "     Source hourly maximum value");
    freeForm(lines, "     source        concentration    receptor");
    for (std::size_t j = 0; j < definition.RUNSRC.size(); ++j) {
        if (!isBlank(definition.RUNSRC[j])) {
            lines.push_back(FixedLine()
                                .integerField(static_cast<long long>(j) + 1, 4)
                                .blanks(2)
                                .textField(definition.RUNSRC[j], 12)
                                .blanks(4)
                                .fixedField(run.SMAX[j].value, 13, 5)
                                .blanks(2)
                                .integerField(run.SMAX[j].receptor, 10)
                                .str());
        }
    }

    const char* const rankHeading =
        "RANK      CONC     (YYYYMMDDHH)   RECEPTOR     XR        YR         ZR";
    lines.emplace_back();
    freeForm(lines, ry.heading("Top One Hundred Hourly Maxima of "));
    freeForm(lines, rankHeading);
    for (int k = 0; k < kHourRanks; ++k) {
        const RankEntry rank = run.HI100[k];
        if (rank.time >= 1) {
            lines.push_back(rankLine(ry.pass, k + 1, run.HI100V[k], ry.pass.TIMEHRS[rank.time - 1],
                                     rank.receptor));
        }
    }
    lines.emplace_back();
    freeForm(lines, ry.heading("Top Ten Daily Average Maxima of "));
    freeForm(lines, rankHeading);
    for (int k = 0; k < kDayRanks; ++k) {
        const RankEntry rank = run.HI2[k];
        if (rank.receptor > 0) {
            lines.push_back(
                rankLine(ry.pass, k + 1, run.HI2V[k], ry.dayEndStamp(rank.time), rank.receptor));
        }
    }

    const auto period = [&](const char* title, const char* columns, const std::string& line) {
        lines.emplace_back();
        freeForm(lines, title);
        freeForm(lines, columns);
        lines.push_back(line);
    };
    period("8 Hour Maximum", "      Value          8 Hours Ending      Receptor",
           periodLine(run.EMAX, ry.eightHourStamp(), run.EREC));
    period("30 Day Maximum", "      Value          30 Day Ending       Receptor",
           periodLine(run.MMAX, ry.dayEndStamp(run.MJDAT), run.RECNOM));
    period("3 Month Maximum", "      Value          3 Months Ending     Receptor",
           periodLine(run.M3MAX, ry.dayEndStamp(run.M3JDAT), run.RECNOM3));
    period("Annual Maximum", "      Value           Receptor", annualLine(run.YEARMAX, run.YEARREC));
}

std::string rankNumbers(int first, int count)
{
    FixedLine line;
    line.blanks(7).text("source").blanks(2);
    for (int k = first; k < first + count; ++k) {
        line.integerField(k, 12);
    }
    return line.str();
}

// The source lines of ranks first..first+count-1 (from 0), each value times scale.
void sourceLines(Lines& lines, const RunYear& ry, const std::vector<std::vector<double>>& shares,
                 int first, int count, double scale)
{
    const RunDefinition& definition = ry.definition;
    for (std::size_t j = 0; j < definition.RUNSRC.size(); ++j) {
        if (ry.run.weights.SRCCOR[j] < 1) {
            continue;
        }
        FixedLine line;
        line.integerField(static_cast<long long>(j) + 1, 4).blanks(2).textField(definition.RUNSRC[j], 12).blanks(2);
        for (int k = first; k < first + count; ++k) {
            line.fixedField(shares[k][j] * scale, 12, 5);
        }
        lines.push_back(line.str());
    }
}

template <std::size_t N>
std::string sumLine(const std::array<double, N>& sums, int first, int count)
{
    FixedLine line;
    line.blanks(20);
    for (int k = first; k < first + count; ++k) {
        line.fixedField(sums[k], 12, 5);
    }
    return line.str();
}

void contributionSections(Lines& lines, const RunYear& ry, const Contributions& c)
{
    lines.emplace_back();
    freeForm(lines, ry.heading("Contribution to Top Hourly Maxima of "));
    for (int first = 0; first < kHourRanks; first += 10) {
        lines.emplace_back();
        lines.push_back(rankNumbers(first + 1, 10));
        sourceLines(lines, ry, c.ATRIB, first, 10, 1.0);
        lines.emplace_back();
        lines.push_back(sumLine(c.SATRIB, first, 10));
        lines.emplace_back();
    }
    freeForm(lines, ry.heading("Contribution to Top Daily Maxima of "));
    lines.emplace_back();
    lines.push_back(rankNumbers(1, kDayRanks));
    sourceLines(lines, ry, c.ATRIBD, 0, kDayRanks, 1.0);
    lines.emplace_back();
    lines.push_back(sumLine(c.SATRIBD, 0, kDayRanks));
    lines.insert(lines.end(), 3, std::string());
}

void exceedanceTable(Lines& lines, const char* title, double threshold,
                     const std::vector<std::int32_t>& counts)
{
    freeForm(lines, title);
    lines.emplace_back();
    FixedLine bands;
    bands.blanks(6);
    for (int b = 1; b <= kBands; ++b) {
        bands.integerField(b, 8);
    }
    lines.push_back(bands.text(" X POI  of ").fixedField(threshold, 10, 4).str());
    lines.emplace_back("receptor");
    for (std::size_t r = 0; r < counts.size() / kBands; ++r) {
        if (counts[r * kBands] < 1) {
            continue;
        }
        FixedLine row;
        row.integerField(static_cast<long long>(r) + 1, 5).blanks(2);
        for (int b = 0; b < kBands; ++b) {
            row.integerField(counts[r * kBands + b], 8);
        }
        lines.push_back(row.str());
    }
}

void depositionSections(Lines& lines, const RunYear& ry, const Contributions* c)
{
    const PassContext& pass = ry.pass;
    const RunStatistics& run = ry.run;
    const std::string& VCHAR = pass.VCHAR;
    lines.emplace_back();
    freeForm(lines, ry.heading("Top One Hundred Hourly Maxima of ", "*E-06"));
    freeForm(lines, "RANK      " + VCHAR + "    (YYYYMMDDHH)   RECEPTOR     XR         YR         ZR");
    for (int k = 0; k < kHourRanks; ++k) {
        const RankEntry rank = run.HI100[k];
        const int stamp = rank.time >= 1 ? pass.TIMEHRS[rank.time - 1] : 0;
        lines.push_back(rankLine(pass, k + 1, run.HI100V[k] * kMicro, stamp, rank.receptor));
    }
    lines.emplace_back();
    freeForm(lines, ry.heading("Top Ten Daily Average Maxima of ", "*E-06"));
    freeForm(lines, "RANK      " + VCHAR + "    (YYYYMMDDHH)   RECEPTOR     XR        YR         ZR");
    for (int k = 0; k < kDayRanks; ++k) {
        const RankEntry rank = run.HI2[k];
        const int stamp = rank.receptor >= 1 ? ry.dayEndStamp(rank.time) : 0;
        lines.push_back(rankLine(pass, k + 1, run.HI2V[k] * 24 * kMicro, stamp, rank.receptor));
    }
    const std::string units = " " + pass.variables.VALUNITS + "*E-06";
    lines.emplace_back();
    freeForm(lines, "Monthly Maximum " + VCHAR + units);
    freeForm(lines, "   Value         30 Day Ending       Receptor");
    lines.push_back(periodLine(run.MMAX * 30 * 24 * kMicro, ry.dayEndStamp(run.MJDAT), run.RECNOM));
    lines.insert(lines.end(), 3, std::string());
    freeForm(lines, "3 Month Maximum " + VCHAR + units);
    freeForm(lines, "   Value         3 Months Ending     Receptor");
    lines.push_back(periodLine(run.M3MAX * 90 * 24 * kMicro, ry.dayEndStamp(run.M3JDAT), run.RECNOM3));
    lines.insert(lines.end(), 2, std::string());
    freeForm(lines, "Annual Maximum " + VCHAR + units);
    freeForm(lines, "   Value              Receptor");
    const double yearHours = pass.years.firstYear % 4 == 0 ? 8784 : 8760;
    lines.push_back(annualLine(run.YEARMAX * yearHours * kMicro, run.YEARREC));
    lines.emplace_back();
    if (c == nullptr) {
        return;
    }
    lines.emplace_back();
    lines.push_back(ry.heading("Contribution to Top Hourly Maxima of ", "*E-06"));
    for (int first = 0; first < kHourRanks; first += 10) {
        lines.emplace_back();
        lines.push_back(rankNumbers(first + 1, 10));
        sourceLines(lines, ry, c->ATRIB, first, 10, kMicro);
    }
    lines.emplace_back();
    freeForm(lines, ry.heading("Contribution to Top Daily Maxima of ", "*E-06"));
    lines.emplace_back();
    lines.push_back(rankNumbers(1, kDayRanks));
    sourceLines(lines, ry, c->ATRIBD, 0, kDayRanks, 24 * kMicro);
}

std::filesystem::path inFolder(const std::filesystem::path& folder, const std::string& path)
{
    const std::filesystem::path named(path);
    return named.is_absolute() ? named : folder / named;
}

} // namespace

std::string localRunDate()
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%s-%02d   ", local.tm_mday, kMonths[local.tm_mon],
                  local.tm_year % 100);
    return text;
}

MultiRunReport::MultiRunReport(const std::filesystem::path& folder, std::string date)
    : workDir(folder), runDate(std::move(date))
{
}

bool MultiRunReport::yearEnd(const PassContext& pass, int y)
{
    const bool isBase = pass.pass == 1;
    for (int n = 0; n < pass.statistics.runCount(); ++n) {
        const RunYear ry{pass, n, y, pass.runs[n], pass.statistics.run(n)};
        std::optional<Contributions> shares;
        if (pass.control.isDetailed) {
            shares = findContributions(pass, n, y);
        }
        Lines lines;
        if (!isBase) {
            depositionSections(lines, ry, shares ? &*shares : nullptr);
        } else {
            if (y == 1) {
                runHeader(lines, ry, runDate);
            }
            maximaSections(lines, ry);
            const std::string annual = plotFileName(ry.definition.OUTFIL, PlotKind::Annual, y);
            if (!writeFile(inFolder(workDir, annual),
                           plotFileLines(pass, n, PlotKind::Annual, runDate), false, pass.log)) {
                return false;
            }
            if (shares) {
                contributionSections(lines, ry, *shares);
                exceedanceTable(lines, "Exceedence Statistics of 1 hour avg", ry.definition.POI,
                                ry.run.F);
                lines.emplace_back();
                exceedanceTable(lines, "Exceedence Statistics of 24 hour avg", ry.definition.POI24,
                                ry.run.F24);
            }
        }
        // The base pass creates the report in its first year; every later piece follows it.
        const bool isAppended = !isBase || y > 1;
        if (!writeFile(inFolder(workDir, ry.definition.OUTFIL), lines, isAppended, pass.log)) {
            return false;
        }
    }
    return true;
}

// The 1-hour and 24-hour files hold the concentration pass's maxima; the deposition passes
// leave them as they are.
bool MultiRunReport::passEnd(const PassContext& pass)
{
    if (pass.pass != 1) {
        return true;
    }
    for (int n = 0; n < pass.statistics.runCount(); ++n) {
        for (PlotKind kind : {PlotKind::OneHour, PlotKind::TwentyFourHour}) {
            const std::string name = plotFileName(pass.runs[n].OUTFIL, kind, 0);
            if (!writeFile(inFolder(workDir, name), plotFileLines(pass, n, kind, runDate), false,
                           pass.log)) {
                return false;
            }
        }
    }
    return true;
}

bool MultiRunReport::writeFile(const std::filesystem::path& path, const Lines& lines,
                               bool isAppended, RunLog& log)
{
    const bool isWritten = written.write(path, lines, LineEnd::CrLf, isAppended);
    if (!isWritten) {
        log.record(LogRecord().text("Could not write " + path.string()));
    }
    return isWritten;
}

bool MultiRunReport::finish(RunLog& log)
{
    if (written.commit()) {
        return true;
    }
    log.record(LogRecord().text("Could not write " + written.failedTarget().string()));
    return false;
}

} // namespace tallyrun
