/*
 * Builds several days of AERMET-style surface and profile files out of one demo day.
 * writeFixtureMet finds the demo files and gives writeDays the wind columns of each format;
 * writeDays repeats the hours once per day and passes each line, split into fields, to movedLine,
 * which changes the date, the wind and the gap hours. Both files go through the same steps with
 * the same gaps, so their dates and wind changes agree.
 */
#include "fixturemet.h"

#include "dateroutines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> fields(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

std::string number(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Indexes into a line's split fields, counted from 0; the two met formats place them differently.
struct WindFields
{
    std::size_t speed = 0;
    std::size_t direction = 0;
    std::size_t hour = 0;
};

// The demo line moved to the day (from 0): its date, and its wind at the given fields; a calm
// or missing hour of the gaps gets AERMET's wind of such an hour.
std::string movedLine(std::vector<std::string> words, int day, bool hasDayNumber,
                      const WindFields& wind, const MetGaps& gaps)
{
    const std::size_t speedField = wind.speed;
    const std::size_t directionField = wind.direction;
    // Starts at hour 24 of 1 January, so day 0 keeps that date and each step lands on hour 24 of
    // the next day.
    int lastHour = 2024010124;
    for (int d = 0; d < day; ++d) {
        lastHour = DATEADD(lastHour, 24); // a day at a time: DATEADD moves at most one
    }
    const StampParts date = splitStamp(lastHour);
    words[0] = std::to_string(date.year % 100);
    words[1] = std::to_string(date.month);
    words[2] = std::to_string(date.day);
    if (hasDayNumber) {
        words[3] = std::to_string(JULIAN(date.year, date.month, date.day));
    }
    const double speed = std::atof(words[speedField].c_str());
    const double direction = std::atof(words[directionField].c_str());
    // The factor runs 1, 1.25, 1.5 and then repeats: a speed of 4.00 becomes 5.00 on day 1 and is
    // 4.00 again on day 3.
    words[speedField] = number(speed * (1.0 + 0.25 * (day % 3)), 2);
    double turned = direction + 47.0 * day;
    // Brings the direction back to at most 360, which itself stays: 350 on day 1 gives 397, then
    // 37.0.
    while (turned > 360.0) {
        turned -= 360.0;
    }
    words[directionField] = number(turned, 1);
    const int stamp = makeStamp(date.year, date.month, date.day, std::atoi(words[wind.hour].c_str()));
    const auto holds = [stamp](const std::vector<int>& stamps) {
        return std::find(stamps.begin(), stamps.end(), stamp) != stamps.end();
    };
    // A stamp in both lists counts as calm.
    if (holds(gaps.calm)) {
        words[speedField] = "0.00";
        words[directionField] = "0.0";
    } else if (holds(gaps.missing)) {
        words[speedField] = "999.00";
        words[directionField] = "999.0";
    }
    std::string line;
    for (const std::string& word : words) {
        line += (line.empty() ? "" : "  ") + word;
    }
    return line;
}

bool writeDays(const std::filesystem::path& demo, const std::filesystem::path& target, int days,
               bool hasHeader, bool hasDayNumber, const WindFields& wind, const MetGaps& gaps)
{
    std::ifstream in(demo);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // One day is 24 hourly lines, plus the header if there is one; an unreadable demo yields no
    // lines and also stops here, before the target is created.
    if (lines.size() < (hasHeader ? 25U : 24U)) {
        return false;
    }
    std::ofstream out(target);
    if (hasHeader) {
        out << lines.front() << '\n';
    }
    for (int day = 0; day < days; ++day) {
        for (std::size_t hour = hasHeader ? 1 : 0; hour < lines.size(); ++hour) {
            out << movedLine(fields(lines[hour]), day, hasDayNumber, wind, gaps) << '\n';
        }
    }
    return bool(out);
}

} // namespace

bool writeFixtureMet(const std::filesystem::path& folder, int days, const std::string& stem,
                     const MetGaps& gaps)
{
    const char* source = std::getenv("BREVOLAN_SOURCE_DIR");
    // Without the variable the path is relative to the working directory.
    const std::filesystem::path demo =
        std::filesystem::path(source == nullptr ? "." : source) / "gui/mainwindow/demo";
    // Surface file: hour, wind speed and direction are fields 5, 16 and 17; profile file: 4,
    // 8 and 7.
    return writeDays(demo / "aermet2.sfc", folder / (stem + ".sfc"), days, true, true, {15, 16, 4}, gaps)
        && writeDays(demo / "aermet2.pfl", folder / (stem + ".pfl"), days, false, false, {7, 6, 3}, gaps);
}
