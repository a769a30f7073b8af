// Stand-in for the public AERMOD "aermod <input> <output>", run in the folder its input's
// relative file names start from. As the public program: it reads its setup (aermodsetup.h)
// and refuses what the public program refuses for the inputs the tests write, with its
// fatal lines in the output's message summary; it ends with exit code 0 after a fatal
// error, "*** AERMOD Finishes UN-successfully ***" closing its output; a missing input
// gives no output at all. An accepted run reads the hours of its surface file (the
// STARTEND period must lie within them), prints a day line a day, and writes its output
// with the summaries of highest values and every file of its OU pathway in the public
// program's layouts (a plot file opens with eight '*' lines). Concentrations come from a
// made-up formula of the sources' rates, the receptors' distances and the hour's wind. As
// the public program, it takes an hour of wind speed 0 as calm and an hour of missing
// values as missing: both get zeros, count in no average (a block by its valid hours, at
// least three quarters of its length; the period by its valid hours) and are listed in the
// message file as I440 and I460.
// Switches besides those of standincommon.h:
//   STANDIN_NO_OUTPUT=1  no output file (with the failure switches' scope)
//   STANDIN_FAIL_NAME    the failure switches apply only to an input whose path holds it
//   STANDIN_AERMOD_VERSION the version its page header names (default 24142)

#include "aermodsetup.h"
#include "dateroutines.h"
#include "postfilefixture.h"
#include "standincommon.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace aermod;

constexpr double kPi = 3.14159265358979;

// One hour of the surface file. Calm and missing exclude each other: surfaceHours tests for
// missing values only when the hour is not calm, so an hour is reported under one message code.
struct MetHour
{
    int stamp = 0; // YYYYMMDDHH
    double windSpeed = 1;
    double windDirection = 0;
    bool isCalm = false;
    bool isMissing = false;
};

// The public program's missing-value checks of a surface line's fields (its CHKMSG).
bool isMissingHour(const std::vector<std::string>& f)
{
    // Field numbers count from 0 over the blank-separated words of the line, and atof turns text
    // that is no number into 0 instead of failing.
    const auto value = [&](std::size_t field) { return std::atof(f[field].c_str()); };
    const double ustar = value(6), wstar = value(7), convective = value(9), mechanical = value(10);
    const double length = value(11), speed = value(15), direction = value(16), temperature = value(18);
    // The convective mixing height and the convective velocity scale are judged only when the
    // Monin-Obukhov length is negative, that is in unstable hours; in stable hours they may hold
    // their missing codes without making the hour missing. A length below -99990 is enough by
    // itself.
    return speed >= 90.0 || speed < 0.0 || direction > 900.0 || direction <= -9.0 || temperature > 900.0
        || temperature <= 0.0 || length < -99990.0 || (length < 0.0 && (convective > 90000.0 || convective < 0.0))
        || mechanical > 90000.0 || mechanical < 0.0 || ustar < 0.0 || ustar >= 9.0
        || (wstar < 0.0 && length < 0.0 && length > -99990.0);
}

// Gives a two-digit year its century, with the turn at 50: 49 becomes 2049 and 50 becomes 1950,
// while a year of 100 or more stays as it is. The surface file's years and the STARTEND years both
// pass through here, so their stamps compare correctly whichever way either was written.
int widened(int year)
{
    if (year >= 100) {
        return year;
    }
    return year < 50 ? 2000 + year : 1900 + year;
}

// Turns the surface file into hours in file order, without sorting. periodHours takes the last one
// for the latest and averages() closes its blocks by the clock, so both rely on the file being in
// time order.
std::vector<MetHour> surfaceHours(const std::string& file)
{
    bool isRead = false;
    const std::vector<std::string> lines = fileLines(filePath(file), isRead);
    std::vector<MetHour> hours;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = standin::words(lines[i]);
        if (f.size() < 17) {
            continue;
        }
        MetHour hour;
        // The stamp takes year, month, day and hour from fields 0, 1, 2 and 4; field 3 is passed
        // over. stoi throws on text that is no number, unlike the atof used for the measurements.
        hour.stamp = makeStamp(widened(std::stoi(f[0])), std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[4]));
        hour.isCalm = std::atof(f[15].c_str()) == 0.0;
        // A calm hour is not tested further, so calm wins when other fields of the line hold
        // missing codes.
        hour.isMissing = !hour.isCalm && isMissingHour(f);
        // The floor of 0.5 keeps the divisor in hourlyValue away from zero: a speed of 0.2 is
        // computed as 0.5. The calm flag is taken from the raw field above, so the floor does not
        // hide a calm hour.
        hour.windSpeed = std::max(0.5, std::atof(f[15].c_str()));
        hour.windDirection = std::atof(f[16].c_str());
        hours.push_back(hour);
    }
    return hours;
}

// The hours of the STARTEND period; false, with the run-time message, when the surface
// file ends before the period does.
bool periodHours(Setup& setup, const std::vector<MetHour>& all, std::vector<MetHour>& hours)
{
    // A full period needs at least two dates of three numbers; with fewer, the run takes all hours
    // of the surface file.
    if (setup.period.size() < 6) {
        hours = all;
        return true;
    }
    const std::vector<int>& p = setup.period;
    // Eight numbers mean that both dates carry an hour, which moves the second date from index 3
    // to index 4. Without hours the period runs from hour 1 of the first day to hour 24 of the
    // last: 24 1 1 24 1 2 gives 2024010101 to 2024010224, both ends included.
    const bool hasHours = p.size() >= 8;
    const int first = makeStamp(widened(p[0]), p[1], p[2], hasHours ? p[3] : 1);
    const std::size_t second = hasHours ? 4 : 3;
    const int last = makeStamp(widened(p[second]), p[second + 1], p[second + 2], hasHours ? p[second + 3] : 24);
    for (const MetHour& hour : all) {
        if (hour.stamp >= first && hour.stamp <= last) {
            hours.push_back(hour);
        }
    }
    // The check comes after the copying, so on failure the caller still holds the hours that were
    // found, and run() reports them and prints their day lines before it ends without results.
    if (all.empty() || all.back().stamp < last) {
        setup.messages.push_back({"MX", 'E', "580", setup.periodLine, "HRLOOP", "MET-DATA"});
        return false;
    }
    return true;
}

// The made-up concentration: it falls with the square of the distance and with the wind speed, and
// is largest straight downwind. The same input gives the same number, so results can be compared
// between runs.
double hourlyValue(const Source& s, const Receptor& r, const MetHour& hour)
{
    if (hour.isCalm || hour.isMissing) {
        return 0.0;
    }
    const double dx = r.x - s.x;
    const double dy = r.y - s.y;
    // The added 10 keeps the divisor above zero for a receptor at the source itself.
    const double distance = std::sqrt(dx * dx + dy * dy) + 10.0;
    // With dx as the first argument the angle runs clockwise from north, as wind directions do: a
    // receptor due east (dx 100, dy 0) has bearing 90.
    const double bearing = std::atan2(dx, dy) * 180.0 / kPi;
    // Wind direction is where the wind comes from, so 180 is added to get where the plume goes.
    // For a bearing of 90 and a wind from 270 the difference is |90 - 450| = 360, which fmod
    // brings to 0: straight downwind.
    double offset = std::fmod(std::fabs(bearing - (hour.windDirection + 180.0)), 360.0);
    // Takes the shorter way round the circle, so a difference of 350 degrees counts as 10.
    offset = std::min(offset, 360.0 - offset);
    // The last factor is 1.05 on the plume's axis and about 0.42 at 30 degrees off it; the 0.05
    // keeps receptors upwind slightly above zero when the source has a positive rate.
    return s.rate * 1.0e8 / (hour.windSpeed * distance * distance) * (0.05 + std::exp(-(offset / 30.0) * (offset / 30.0)));
}

// A block's average with the stamp of the block's last hour. The default, zero with stamp 0, is
// what highest() gives when the asked rank does not exist.
struct Value
{
    double value = 0;
    int stamp = 0;
};

// The values of one averaging time at one receptor, block by block in time order. A block
// of several hours is divided by its valid hours, at least three quarters of its length
// (18 of 24, 6 of 8); the period by its valid hours.
std::vector<Value> averages(const std::vector<double>& hourly, const std::vector<MetHour>& hours,
                            const std::string& time)
{
    std::vector<Value> blocks;
    const bool isPeriod = time == "PERIOD" || time == "ANNUAL";
    // Length 0 marks the times that do not end by the clock: the period, which closes at the last
    // hour, and the month, which closes where the month changes. For the others the lower limit of
    // 1 protects the modulo below from a division by zero.
    const int length = isPeriod || time == "MONTH" ? 0 : std::max(1, std::atoi(time.c_str()));
    double sum = 0;
    int count = 0;
    int valid = 0;
    for (std::size_t i = 0; i < hours.size(); ++i) {
        // Calm and missing hours bring zeros from hourlyValue, so they leave the sum alone and
        // count only in the block's length, not in its valid hours.
        sum += hourly[i];
        ++count;
        valid += hours[i].isCalm || hours[i].isMissing ? 0 : 1;
        const StampParts parts = splitStamp(hours[i].stamp);
        const bool isLast = i + 1 == hours.size();
        // Hour blocks end where the clock hour is a multiple of the length, not after a number of
        // hours read: 8-hour blocks end at 8, 16 and 24, so a period starting at hour 5 has a
        // first block of four hours. Hours after the last such end give no value: of hours 1 to
        // 10, hours 9 and 10 are dropped. For months, isLast is tested first so that hours[i + 1]
        // is not read past the end.
        const bool endsBlock = length > 0 ? parts.hour % length == 0
            : time == "MONTH"             ? isLast || splitStamp(hours[i + 1].stamp).month != parts.month
                                          : isLast;
        if (endsBlock) {
            // The 0.4 makes round() lift quarter fractions to the next whole hour: 24 hours give
            // 18.4, so 18; 8 give 6.4, so 6; 3 give 2.65, so 3. A day with 20 valid hours is
            // divided by 20, one with 10 valid hours by 18. The period has no such lower limit, so
            // its divisor can be 0, and the value is then set to 0. An hour by itself is divided
            // by 1.
            const double divisor = length == 1 ? 1.0
                : isPeriod                     ? double(valid)
                                               : std::max(double(valid), std::round(count * 0.75 + 0.4));
            blocks.push_back({divisor > 0 ? sum / divisor : 0.0, hours[i].stamp});
            sum = 0;
            count = 0;
            valid = 0;
        }
    }
    return blocks;
}

// The public program's informational message of each calm and missing hour of the period.
void addSkippedHourMessages(Setup& setup, const std::vector<MetHour>& hours)
{
    // These messages are informational, so messageSummary only counts them, while writeErrorFile
    // lists them one by one. The call must come before both of those for the hours to show up.
    for (const MetHour& hour : hours) {
        if (hour.isCalm || hour.isMissing) {
            setup.messages.push_back({"MX", 'I', hour.isCalm ? "440" : "460", 0,
                                      hour.isCalm ? "CHKCLM" : "METQA", std::to_string(hour.stamp)});
        }
    }
}

// The hourly values of one run, from which the output writers and the summaries take their
// averages on demand; averages are not stored, so each call to blocks() works them out again.
struct Results
{
    // Held by reference: the Setup must outlive the Results. In run() both are locals, with the
    // Setup declared first.
    const Setup& setup;
    std::vector<MetHour> hours;
    // Hourly values by group and receptor.
    std::map<std::string, std::vector<std::vector<double>>> hourly;

    // For a group without computed values the list is empty, which leaves a POSTFILE or MAXIFILE
    // with its header alone. The number and stamps of the blocks depend only on the hours and the
    // averaging time, so they are the same for all receptors; the POSTFILE writers rely on that.
    std::vector<Value> blocks(const std::string& group, std::size_t receptor, const std::string& time) const
    {
        const auto found = hourly.find(group);
        return found == hourly.end() ? std::vector<Value>{} : averages(found->second[receptor], hours, time);
    }

    // The rank-th highest block value of the receptor, with its date.
    Value highest(const std::string& group, std::size_t receptor, const std::string& time, int rank) const
    {
        std::vector<Value> values = blocks(group, receptor, time);
        // The sort is stable, so of equal values the earlier block keeps the better rank and its
        // date is the one reported.
        std::stable_sort(values.begin(), values.end(), [](const Value& a, const Value& b) { return a.value > b.value; });
        // Ranks count from 1. With three blocks, rank 3 gives the lowest value, and rank 4 gives a
        // zero with stamp 0.
        return rank >= 1 && std::size_t(rank) <= values.size() ? values[std::size_t(rank - 1)] : Value{};
    }
};

// Fills the hourly table for each group, receptor and hour by adding up the group's sources. The
// work grows with the product of sources, receptors and hours, so a long period with many
// receptors takes noticeable time.
Results compute(const Setup& setup, const std::vector<MetHour>& hours)
{
    Results results{setup, hours, {}};
    for (const auto& [group, members] : setup.groups) {
        auto& values = results.hourly[group];
        // Sized for all receptors and hours in advance, since the sums below add to existing zeros
        // and averages() reads one value an hour by the same index as the hours.
        values.assign(setup.receptors.size(), std::vector<double>(hours.size(), 0.0));
        for (std::size_t r = 0; r < setup.receptors.size(); ++r) {
            for (std::size_t h = 0; h < hours.size(); ++h) {
                for (const std::string& id : members) {
                    // A group member that names no source of the setup adds nothing.
                    const Source* s = setup.source(id);
                    values[r][h] += s == nullptr ? 0.0 : hourlyValue(*s, setup.receptors[r], hours[h]);
                }
            }
        }
    }
    return results;
}

// printf into a string. The buffer cuts the text at 511 characters, and the arguments are not
// checked against the pattern here: strings must be passed with c_str(), and size_t values need
// %zu.
std::string format(const char* pattern, ...)
{
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// Drops the century: 2024010124 becomes 24010124. For years such as 2005 the result has only seven
// digits (5010124), so the writers that need eight print it with %08d.
int shortStamp(int stamp)
{
    return stamp % 100000000;
}

// The table serves ranks 1 to 10; above it the number is followed by TH, as in 12TH.
std::string rankText(int rank)
{
    static const char* const kShort[] = {"1ST", "2ND", "3RD", "4TH", "5TH", "6TH", "7TH", "8TH", "9TH", "10TH"};
    return rank >= 1 && rank <= 10 ? kShort[rank - 1] : std::to_string(rank) + "TH";
}

// Five characters wide for hour averages, so that columns line up: 1 gives " 1-HR" and 24 gives
// "24-HR". The named times are returned unchanged.
std::string averageLabel(const std::string& time)
{
    return time == "PERIOD" || time == "ANNUAL" || time == "MONTH" ? time : format("%2d-HR", std::atoi(time.c_str()));
}

std::vector<std::string> fileHeader(const Setup& setup, const std::string& subject, const std::string& formatText,
                                    const std::string& columns, const std::string& rules)
{
    // The version and dates here are fixed text; STANDIN_AERMOD_VERSION changes only the page
    // header of the main output. The title is padded or cut to 70 characters, which keeps the date
    // in its column.
    return {format("* AERMOD (24142 ): %-70.70s  01/01/24", setup.title.c_str()),
            "* AERMET ( 21112):                                                                          00:00:00",
            "* MODELING OPTIONS USED:   NonDFAULT  CONC",
            "*         " + subject,
            format("*         FOR A TOTAL OF %5zu RECEPTORS.", setup.receptors.size()),
            "*         FORMAT: " + formatText,
            columns,
            rules};
}

// Coordinates as two fields of 1X,F13.5. The blank before each field is part of the layout
// announced in the FORMAT line of the headers, so widths here and there must be changed together.
std::string receptorFields(const Receptor& r)
{
    return format(" %13.5f %13.5f", r.x, r.y);
}

std::string heightFields(const Receptor& r)
{
    return format(" %8.2f %8.2f %8.2f", r.elevation, r.hill, r.flagpole);
}

// One line a receptor: the period average, or the block value of the file's rank with its date.
// The two kinds have different columns after AVE, and therefore a header and FORMAT line each.
std::vector<std::string> plotFile(const Results& results, const OutputFile& file)
{
    const Setup& setup = results.setup;
    const bool isPeriod = file.averaging == "PERIOD" || file.averaging == "ANNUAL";
    std::vector<std::string> lines;
    if (isPeriod) {
        lines = fileHeader(setup, "PLOT FILE OF PERIOD VALUES AVERAGED ACROSS   0 YEARS FOR SOURCE GROUP: " + file.group,
                           "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)",
                           "*        X             Y      AVERAGE CONC    ZELEV    ZHILL    ZFLAG    AVE     GRP      NUM HRS   NET ID",
                           "* ____________  ____________  ____________   ______   ______   ______  ______  ________  ________  ________");
    } else {
        lines = fileHeader(setup,
                           format("PLOT FILE OF  HIGH  %4s HIGH %5s VALUES FOR SOURCE GROUP: %s", rankText(file.rank).c_str(),
                                  averageLabel(file.averaging).c_str(), file.group.c_str()),
                           "(3(1X,F13.5),3(1X,F8.2),3X,A5,2X,A8,2X,A5,5X,A8,2X,I8)",
                           "*        X             Y      AVERAGE CONC    ZELEV    ZHILL    ZFLAG    AVE     GRP       RANK     NET ID   DATE(CONC)",
                           "* ____________  ____________  ____________   ______   ______   ______  ______  ________  ________  ________  ________");
    }
    for (std::size_t r = 0; r < setup.receptors.size(); ++r) {
        const Receptor& receptor = setup.receptors[r];
        const std::string head = receptorFields(receptor);
        if (isPeriod) {
            // The period has a single block, so rank 1 is the period average itself, and the
            // file's own rank is not used.
            const Value v = results.highest(file.group, r, file.averaging, 1);
            // The NUM HRS column takes the count of all the period's hours, calm and missing ones
            // included, not the number the average was divided by.
            lines.push_back(head + format(" %13.5f", v.value) + heightFields(receptor)
                            + format("  %6s  %-8s  %08zu  %-8s", file.averaging.c_str(), file.group.c_str(),
                                     results.hours.size(), receptor.network.c_str()));
        } else {
            const Value v = results.highest(file.group, r, file.averaging, file.rank);
            // The date is printed with %8d, to agree with the I8 of this header; the period and
            // POSTFILE layouts use zero-filled I8.8 fields.
            lines.push_back(head + format(" %13.5f", v.value) + heightFields(receptor)
                            + format("   %5s  %-8s  %5s     %-8s  %8d", averageLabel(file.averaging).c_str(),
                                     file.group.c_str(), rankText(file.rank).c_str(), receptor.network.c_str(),
                                     shortStamp(v.stamp)));
        }
    }
    return lines;
}

std::vector<std::string> postFile(const Results& results, const OutputFile& file)
{
    const Setup& setup = results.setup;
    std::vector<std::string> lines = fileHeader(
        setup, format("POST/PLOT FILE OF CONCURRENT %5s VALUES FOR SOURCE GROUP: %s", averageLabel(file.averaging).c_str(),
                      file.group.c_str()),
        "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)",
        "*        X             Y      AVERAGE CONC    ZELEV    ZHILL    ZFLAG    AVE     GRP       DATE     NET ID",
        "* ____________  ____________  ____________   ______   ______   ______  ______  ________  ________  ________");
    // Averages are worked out once a receptor before writing, because the file is ordered the
    // other way: all receptors of the first block, then all of the second.
    std::vector<std::vector<Value>> byReceptor;
    for (std::size_t r = 0; r < setup.receptors.size(); ++r) {
        byReceptor.push_back(results.blocks(file.group, r, file.averaging));
    }
    // The first receptor's block count serves for all, as the blocks follow from the hours alone.
    // Without receptors there is no first entry to ask, hence the test.
    const std::size_t blocks = byReceptor.empty() ? 0 : byReceptor.front().size();
    for (std::size_t b = 0; b < blocks; ++b) {
        for (std::size_t r = 0; r < setup.receptors.size(); ++r) {
            const Receptor& receptor = setup.receptors[r];
            lines.push_back(receptorFields(receptor) + format(" %13.5f", byReceptor[r][b].value) + heightFields(receptor)
                            + format("  %6s  %-8s  %08d  %-8s", averageLabel(file.averaging).c_str(), file.group.c_str(),
                                     shortStamp(byReceptor[r][b].stamp), receptor.network.c_str()));
        }
    }
    return lines;
}

std::vector<std::string> maxiFile(const Results& results, const OutputFile& file)
{
    const Setup& setup = results.setup;
    // This header is put together without fileHeader, since the lines differ in number and kind;
    // the title goes in at its full length.
    std::vector<std::string> lines = {
        "* AERMOD (24142 ): " + setup.title, "* AERMET ( 21112):", "* MODELING OPTIONS USED:   NonDFAULT  CONC",
        format("*         MAXI-FILE FOR %5s VALUES >= A THRESHOLD OF %8.3f", averageLabel(file.averaging).c_str(),
               file.threshold),
        "*         FOR SOURCE GROUP: " + file.group,
        "*         FORMAT: (1X,I3,1X,A8,1X,I8.8,2(1X,F13.5),3(1X,F7.2),1X,F13.5)",
        "*AVE   GRP     DATE           X             Y        ZELEV   ZHILL   ZFLAG  AVERAGE CONC",
        "*___ ________ ________  ____________  ____________  ______  ______  ______  ____________"};
    for (std::size_t r = 0; r < setup.receptors.size(); ++r) {
        // Lines come receptor by receptor, in time order within a receptor, and a value equal to
        // the threshold is included.
        for (const Value& v : results.blocks(file.group, r, file.averaging)) {
            if (v.value >= file.threshold) {
                const Receptor& receptor = setup.receptors[r];
                lines.push_back(format(" %3d %-8s %08d %13.5f %13.5f %7.2f %7.2f %7.2f %13.5f",
                                       std::atoi(file.averaging.c_str()), file.group.c_str(), shortStamp(v.stamp),
                                       receptor.x, receptor.y, receptor.elevation, receptor.hill, receptor.flagpole,
                                       v.value));
            }
        }
    }
    return lines;
}

// Ranks the highest values of group ALL with one entry a block date: for each date only the
// receptor with the highest value stays, which is how the removal of duplicate periods named in
// the header comes about.
std::vector<std::string> rankFile(const Results& results, const OutputFile& file)
{
    const Setup& setup = results.setup;
    std::vector<std::string> lines = {
        "* AERMOD (24142 ): " + setup.title, "* AERMET ( 21112):", "* MODELING OPTIONS USED:   NonDFAULT  CONC",
        format("*         RANK-FILE OF UP TO %5d TOP %5s VALUES FOR %5zu SOURCE GROUPS", file.rank,
               averageLabel(file.averaging).c_str(), setup.groups.size()),
        "*         INCLUDES OVERALL MAXIMUM VALUES WITH DUPLICATE DATA PERIODS REMOVED",
        "*         FORMAT: (1X,I6,1X,F13.5,1X,I8.8,2(1X,F13.5),3(1X,F7.2),2X,A8)",
        "*  RANK  AVERAGE CONC   DATE          X             Y        ZELEV   ZHILL   ZFLAG     GRP",
        "*_______ ____________ ________  ____________  ____________  ______  ______  ______  ________"};
    struct Ranked
    {
        Value value;
        std::size_t receptor;
    };
    std::map<int, Ranked> bestByDate;
    for (std::size_t r = 0; r < setup.receptors.size(); ++r) {
        for (const Value& v : results.blocks("ALL", r, file.averaging)) {
            auto& best = bestByDate[v.stamp];
            // With >= a block of zeros still replaces the empty default, so a wholly calm date
            // enters with its own stamp instead of stamp 0. It also means that of receptors with
            // equal values the later one is kept.
            if (v.value >= best.value.value) {
                best = {v, r};
            }
        }
    }
    std::vector<Ranked> ranked;
    for (const auto& [stamp, best] : bestByDate) {
        ranked.push_back(best);
    }
    // The map gives the dates in ascending order and the sort is stable, so equal values stay in
    // order of date.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.value.value > b.value.value; });
    // For this keyword the file's rank is the number of lines wanted; fewer dates give fewer
    // lines.
    for (std::size_t i = 0; i < ranked.size() && int(i) < file.rank; ++i) {
        const Receptor& receptor = setup.receptors[ranked[i].receptor];
        lines.push_back(format(" %6zu %13.5f %08d %13.5f %13.5f %7.2f %7.2f %7.2f  %-8s", i + 1, ranked[i].value.value,
                               shortStamp(ranked[i].value.stamp), receptor.x, receptor.y, receptor.elevation,
                               receptor.hill, receptor.flagpole, "ALL"));
    }
    return lines;
}

void writeLines(const std::string& name, const std::vector<std::string>& lines)
{
    // Binary mode keeps the line end a single '\n' on Windows too. An existing file is replaced;
    // one that cannot be opened is passed over without a message.
    std::ofstream out(filePath(name), std::ios::binary);
    for (const std::string& line : lines) {
        out << line << '\n';
    }
}

// An unformatted POSTFILE: a record a block of the date, the averaging period, the group
// and every receptor's value, as the public program writes it (postfilefixture.h).
void writeUnformattedPostfile(const Results& results, const OutputFile& file)
{
    const std::size_t receptors = results.setup.receptors.size();
    std::vector<std::vector<Value>> byReceptor;
    for (std::size_t r = 0; r < receptors; ++r) {
        byReceptor.push_back(results.blocks(file.group, r, file.averaging));
    }
    PostfileWriter writer(filePath(file.name), PostfileWriter::Form::Unformatted, file.group);
    std::vector<double> values(receptors);
    // The receptor count is tested before front() is called, as front() on an empty vector is
    // undefined.
    for (std::size_t b = 0; receptors > 0 && b < byReceptor.front().size(); ++b) {
        for (std::size_t r = 0; r < receptors; ++r) {
            values[r] = byReceptor[r][b].value;
        }
        // One stamp stands for the whole record; the first receptor's is as good as another's,
        // because all receptors share the same blocks.
        writer.writeHour(shortStamp(byReceptor.front()[b].stamp), values);
    }
}

// Writes the files of the OU pathway from the finished results. The UNFORM test must come before
// the plain POSTFILE branch, which takes the remaining forms as text.
void writeOutputFiles(const Results& results)
{
    for (const OutputFile& file : results.setup.outputs) {
        if (file.keyword == "PLOTFILE") {
            writeLines(file.name, plotFile(results, file));
        } else if (file.keyword == "POSTFILE" && file.form == "UNFORM") {
            writeUnformattedPostfile(results, file);
        } else if (file.keyword == "POSTFILE") {
            writeLines(file.name, postFile(results, file));
        } else if (file.keyword == "MAXIFILE") {
            writeLines(file.name, maxiFile(results, file));
        } else if (file.keyword == "RANKFILE") {
            writeLines(file.name, rankFile(results, file));
        } else {
            // Other keywords get one line of text, so that the file exists and is not empty, but
            // holds no results.
            std::ofstream out(filePath(file.name), std::ios::binary);
            out << "AERMOD stand-in " << file.keyword << " file\n";
        }
    }
}

// The setup opens every output file, emptying it; one whose folder does not exist cannot
// be opened.
void openOutputFiles(Setup& setup)
{
    // run() calls this before the setup's message summary, so a folder that does not exist is
    // reported there as E500. Files emptied here stay empty if the run stops before its results,
    // so values of an earlier run cannot be taken for new ones.
    for (const OutputFile& file : setup.outputs) {
        const std::filesystem::path folder = filePath(file.name).parent_path();
        // A bare file name has an empty parent path and needs no folder check.
        if (!folder.empty() && !std::filesystem::is_directory(folder)) {
            // The module name is OU with the first four letters of the keyword: PLOTFILE gives
            // OUPLOT.
            setup.messages.push_back({"OU", 'E', "500", 0, "OU" + file.keyword.substr(0, 4), file.keyword});
        } else {
            // The unnamed stream is closed at the end of the statement, so no handle stays open
            // when the results are written later.
            std::ofstream(filePath(file.name), std::ios::binary | std::ios::trunc);
        }
    }
}

std::string receptorPlace(const Receptor& r)
{
    return format("AT ( %10.2f, %11.2f, %8.2f, %8.2f, %8.2f)  %2s  %-8s", r.x, r.y, r.elevation, r.hill, r.flagpole,
                  r.kind.c_str(), r.network.c_str());
}

// For each averaging time and group, the highest value over the receptors and where it occurs.
// Only first-highest values are listed, whatever ranks the setup's output files ask for.
std::vector<std::string> summaries(const Results& results)
{
    const Setup& setup = results.setup;
    std::vector<std::string> lines;
    for (const std::string& time : setup.averagingTimes) {
        const bool isPeriod = time == "PERIOD" || time == "ANNUAL";
        if (isPeriod) {
            lines.push_back(format("                                        *** THE SUMMARY OF MAXIMUM %s (%6zu HRS) RESULTS ***",
                                   time.c_str(), results.hours.size()));
        } else {
            lines.push_back(format("                                                *** THE SUMMARY OF HIGHEST %5s RESULTS ***",
                                   averageLabel(time).c_str()));
        }
        lines.push_back("");
        for (const auto& [group, members] : setup.groups) {
            std::vector<std::pair<Value, std::size_t>> best;
            for (std::size_t r = 0; r < setup.receptors.size(); ++r) {
                // The receptor's index travels with its value, because the sort below loses the
                // original positions. Of equal values the receptor that comes first in the setup
                // is reported.
                best.push_back({results.highest(group, r, time, 1), r});
            }
            std::stable_sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.first.value > b.first.value; });
            // Without receptors there is nothing to report, and best[0] below would be out of
            // range.
            if (best.empty()) {
                continue;
            }
            if (isPeriod) {
                lines.push_back(format("%-8s  1ST HIGHEST VALUE IS %13.5f ", group.c_str(), best[0].first.value)
                                + receptorPlace(setup.receptors[best[0].second]));
            } else {
                lines.push_back(format("%-8s HIGH   1ST HIGH VALUE IS %13.5f  ON %08d: ", group.c_str(),
                                       best[0].first.value, shortStamp(best[0].first.stamp))
                                + receptorPlace(setup.receptors[best[0].second]));
            }
        }
        lines.push_back("");
    }
    return lines;
}

// Counts the messages by type and lists the fatal errors and warnings in full; types other than E
// and W count as informational and are not listed. run() calls it twice on the same growing list,
// so the execution summary repeats the setup's messages.
std::vector<std::string> messageSummary(const Setup& setup, const std::string& heading)
{
    int fatal = 0;
    int warnings = 0;
    int information = 0;
    for (const Message& m : setup.messages) {
        (m.type == 'E' ? fatal : m.type == 'W' ? warnings : information) += 1;
    }
    std::vector<std::string> lines = {"", heading, "", "  --------- Summary of Total Messages --------", "  ",
                                      format(" A Total of   %10d Fatal Error Message(s)", fatal),
                                      format(" A Total of   %10d Warning Message(s)", warnings),
                                      format(" A Total of   %10d Informational Message(s)", information), "  ", "  ",
                                      "    ******** FATAL ERROR MESSAGES ******** "};
    for (const Message& m : setup.messages) {
        if (m.type == 'E') {
            lines.push_back(summaryLine(m));
        }
    }
    if (fatal == 0) {
        lines.push_back("               ***  NONE  ***         ");
    }
    lines.push_back("  ");
    lines.push_back("    ********   WARNING MESSAGES   ******** ");
    for (const Message& m : setup.messages) {
        if (m.type == 'W') {
            lines.push_back(summaryLine(m));
        }
    }
    return lines;
}

// The page header after the input's echo, in AERMOD's layout, naming its version.
std::string pageHeader()
{
    const char* given = std::getenv("STANDIN_AERMOD_VERSION");
    std::string version = given != nullptr && *given != '\0' ? given : "24142";
    // Pads or cuts the version to six characters, so the rest of the line keeps its columns: 24142
    // gets one blank after it.
    version.resize(6, ' ');
    return " *** AERMOD - VERSION " + version + " ***   *** " + std::string(68, ' ') + " ***";
}

// The closing banner; the stars are as long as the text between them. The output has one for SETUP
// and one for AERMOD, and the second can report failure after the first reported success, when the
// surface file ends too early.
std::vector<std::string> finishLines(const char* what, bool isSuccess)
{
    const std::string words = std::string("*** ") + what + (isSuccess ? " Finishes Successfully ***" : " Finishes UN-successfully ***");
    const std::string stars(words.size(), '*');
    return {"", "    " + stars, "    " + words, "    " + stars, ""};
}

void append(std::vector<std::string>& lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

void printDayLines(const std::vector<MetHour>& hours)
{
    int day = 0;
    int previous = 0;
    for (const MetHour& hour : hours) {
        // Dividing by 100 removes the hour: 2024010124 gives 20240101. A line is printed where the
        // date changes, so the day number counts days from the start of the period, not of the
        // year.
        const int date = hour.stamp / 100;
        if (date != previous) {
            previous = date;
            std::printf("+Now Processing Data For Day No. %4d of %4d\n", ++day, splitStamp(hour.stamp).year);
            // Flushed at once, because stdout is usually buffered in full when it goes to a pipe,
            // and a program reading it would then see the days only at the end.
            std::fflush(stdout);
        }
    }
}

// Writes all messages gathered in the run, informational ones included, if the setup named an
// error file. It is called last in run(), so messages of the setup and of the hours are both in
// it.
void writeErrorFile(const Setup& setup)
{
    if (setup.errorFile.empty()) {
        return;
    }
    std::vector<std::string> lines = {"PW CODE    L#      MODNAM                       ERROR MESSAGES                      HINTS"};
    for (const Message& m : setup.messages) {
        // The file uses the layout of the summary lines without their first character.
        lines.push_back(summaryLine(m).substr(1));
    }
    writeLines(setup.errorFile, lines);
}

// Runs the input; the output's lines.
std::vector<std::string> run(const Runstream& stream)
{
    Setup setup;
    // Messages from reading the input file come first in the list, ahead of those the setup reader
    // adds.
    setup.messages = stream.messages;
    SetupReader(setup).read(stream.lines);
    openOutputFiles(setup);
    std::vector<std::string> lines = stream.echo;
    lines.push_back(pageHeader());
    append(lines, messageSummary(setup, "  *** Message Summary For AERMOD Model Setup ***"));
    append(lines, finishLines("SETUP", !setup.isFatal()));
    // An input that is accepted but not set to run ends after the setup part: its output files
    // have been emptied, no hours are read, and the closing banner reports success.
    if (!setup.isFatal() && setup.isRun) {
        std::vector<MetHour> hours;
        // May add a fatal message after the setup was already reported as successful, which is why
        // the state is asked again for the final banner.
        const bool isWhole = periodHours(setup, surfaceHours(setup.surfaceFile), hours);
        addSkippedHourMessages(setup, hours);
        printDayLines(hours);
        std::printf("+Now Processing Output Options\n");
        if (isWhole) {
            // From here the setup is only read, apart from the reference kept in the results, so
            // the summaries and the files describe the same state.
            const Results results = compute(setup, hours);
            append(lines, summaries(results));
            writeOutputFiles(results);
        }
    }
    append(lines, messageSummary(setup, " *** Message Summary : AERMOD Model Execution ***"));
    append(lines, finishLines("AERMOD", !setup.isFatal()));
    writeErrorFile(setup);
    return lines;
}

} // namespace

// Reads the input, runs it and writes the lines that run() returns as the main output. The files
// of the OU pathway are written inside run(), so they exist even when the switches suppress the
// main output.
int main(int argc, char* argv[])
{
    standin::record(argc, argv);
    // Only the form with both file names is accepted; another number of arguments prints the usage
    // line and still ends with exit code 0.
    if (argc != 3) {
        std::printf(" usage: 0, 1, or 2 args\n");
        return 0;
    }
    const char* failName = std::getenv("STANDIN_FAIL_NAME");
    // Without STANDIN_FAIL_NAME the failure switches apply to any input; with it, only where the
    // name occurs somewhere in the input path as given on the command line.
    const bool failsForInput = failName == nullptr || std::string(argv[1]).find(failName) != std::string::npos;
    Runstream stream;
    // Returns before anything is written, so a missing input leaves no output file, and the exit
    // code does not tell of it.
    if (!stream.read(filePath(argv[1]))) {
        std::printf("+Error Opening Runstream Input File!  Aborting.\n");
        return 0;
    }
    std::printf("+Now Processing SETUP Information\n");
    std::fflush(stdout);
    const std::vector<std::string> output = run(stream);
    // STANDIN_NO_OUTPUT takes effect only together with a failure that applies to this input; set
    // alone, the output is written as usual.
    if (!(failsForInput && standin::failsHere(1) && standin::isSet("STANDIN_NO_OUTPUT"))) {
        writeLines(argv[2], output);
    }
    standin::waitChosenTime();
    // A fatal error in the input does not change the exit code; a caller must read the output's
    // last banner. Another code can come only from the failure switches.
    return failsForInput ? standin::end(1) : 0;
}
