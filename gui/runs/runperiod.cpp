/*
 * Finds the modelling period of a run's input and cuts it into consecutive date ranges, one per
 * process. runPeriodTexts takes the period from the STARTEND line, or else from the surface file,
 * and hands it back as two texts with any problem found. SplitRunPeriod parses and validates such
 * a pair again itself, then sizes the pieces with periodDaysOf. No state is kept between calls.
 */
#include "runperiod.h"

#include "common/calendaryear.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "met/meteorologypage_core.h"
#include "projectdb/textfields.h"

#include <array>
#include <chrono>
#include <optional>

namespace {

using namespace std::chrono;

struct DateHour
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
};

// Checks the form and not the range: a month of 13 passes here and is turned away by calendarDay,
// an hour of 25 by the callers' own tests.
std::optional<DateHour> readDateHour(const QString& text)
{
    std::array<int, 4> values{};
    for (int field = 1; field <= 4; ++field) {
        const QString value = FieldAsText(text, 1, field);
        if (!IsAllDigits(value)) {
            return std::nullopt;
        }
        values[field - 1] = value.toInt();
    }
    return DateHour{widenedYear(values[0], 50), values[1], values[2], values[3]};
}

std::optional<sys_days> calendarDay(const DateHour& date)
{
    const year_month_day day{year{date.year}, month{unsigned(date.month)}, std::chrono::day{unsigned(date.day)}};
    // Without this test the conversion below would carry 30 February over into March.
    if (!day.ok()) {
        return std::nullopt;
    }
    return sys_days(day);
}

QString entry(const DateHour& date)
{
    return QStringLiteral("%1 %2 %3 %4").arg(date.year).arg(date.month).arg(date.day).arg(date.hour);
}

QString entry(sys_days day, int hour)
{
    const year_month_day date(day);
    return entry({int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())), hour});
}

// The start of the hour a text names; nothing when it names none.
std::optional<sys_time<hours>> hourOf(const QString& text)
{
    const std::optional<DateHour> date = readDateHour(text);
    const std::optional<sys_days> day = date ? calendarDay(*date) : std::nullopt;
    if (!day || date->hour < 1 || date->hour > 24) {
        return std::nullopt;
    }
    // Hour 1 starts at 00:00 and hour 24 at 23:00 of the same day.
    return *day + hours(date->hour - 1);
}

// False also when either text names no valid hour, so unreadable texts get no problem here. Equal
// hours make a period of one hour and pass.
bool endsBeforeItStarts(const RunPeriodTexts& texts)
{
    const std::optional<sys_time<hours>> start = hourOf(texts.start);
    const std::optional<sys_time<hours>> end = hourOf(texts.end);
    return start && end && *end < *start;
}

// Year, month, day and hour of a surface file's data line (its fields 1, 2, 3 and 5).
QString surfaceLineStamp(const QString& line)
{
    const QStringList fields = line.simplified().split(' ');
    return fields.size() < 5 ? QString() : QStringList{fields[0], fields[1], fields[2], fields[4]}.join(' ');
}

RunPeriodTexts startEndPeriod(const QString& line)
{
    // The first 12 characters are the indented keyword and its blank. "   STARTEND 20 1 1 20 12
    // 31" leaves six fields and becomes "20 1 1 1" and "20 12 31 24".
    const QStringList fields = line.mid(12).simplified().split(' ', Qt::SkipEmptyParts);
    RunPeriodTexts texts;
    if (fields.size() == 8) {
        texts = {fields.mid(0, 4).join(' '), fields.mid(4, 4).join(' '), {}};
    } else if (fields.size() == 6) {
        texts = {fields.mid(0, 3).join(' ') + " 1", fields.mid(3, 3).join(' ') + " 24", {}};
    } else {
        return {{}, {}, "Its STARTEND line gives no start and end date: " + line.trimmed()};
    }
    if (endsBeforeItStarts(texts)) {
        texts.problem = "Its STARTEND line ends before it starts: " + line.trimmed();
    }
    return texts;
}

} // namespace

RunPeriodTexts surfaceFilePeriod(const QString& path)
{
    const std::optional<SurfaceFileHead> head = readSurfaceFileHead(path);
    RunPeriodTexts texts;
    if (head) {
        texts.start = surfaceLineStamp(head->secondLine);
        texts.end = surfaceLineStamp(head->lastLine);
    }
    if (texts.start.isEmpty() || texts.end.isEmpty()) {
        return {{}, {}, "The input has no STARTEND line, and the surface file " + path
                            + " gives no first and last hour for the period."};
    }
    if (endsBeforeItStarts(texts)) {
        texts.problem = "The input has no STARTEND line, and the surface file " + path + " ends ("
            + texts.end + ") before it starts (" + texts.start + ").";
    }
    return texts;
}

RunPeriodTexts runPeriodTexts(const QStringList& runLines, const QString& folder)
{
    const int index = IndexOfContaining(runLines, "   STARTEND");
    if (index < 0) {
        const int surface = IndexOfContaining(runLines, "   SURFFILE");
        if (surface < 0) {
            return {{}, {}, "The input has neither a STARTEND nor a SURFFILE line."};
        }
        return surfaceFilePeriod(nativePath(folder, keywordPathField(runLines[surface], 12, 1)));
    }
    return startEndPeriod(runLines[index]);
}

PeriodDays periodDaysOf(int periodHours, int processCount)
{
    // SplitRunPeriod's hours are cut down from a period that ends a millisecond early, so one full
    // day arrives as 23 and the added 1 makes it 24. processCount must not be 0.
    const int days = (periodHours + 1) / 24;
    // Rounding up this way can use fewer processes than allowed: 8 days among 4 give pieces of 3
    // days, so three pieces of 3, 3 and 2.
    return {days, days / processCount + 1};
}

QString SplitRunPeriod(const QString& startText, const QString& endText, int& processCount,
                       int& periodHours, QStringList& periods)
{
    // Cleared before any return, because an empty list is how the caller sees that no split was
    // made.
    periods.clear();
    if (startText.isEmpty() || endText.isEmpty()) {
        return {};
    }
    const std::optional<DateHour> first = readDateHour(startText);
    const std::optional<DateHour> last = first ? readDateHour(endText) : std::nullopt;
    if (!last) {
        return {};
    }
    const std::optional<sys_days> firstDay = calendarDay(*first);
    const std::optional<sys_days> lastDay = calendarDay(*last);
    if (!firstDay || !lastDay) {
        return QStringLiteral("Invalid argument to date encode");
    }
    if (first->hour < 1 || first->hour > 24 || last->hour < 1 || last->hour > 24) {
        return QStringLiteral("Invalid argument to time encode");
    }
    // Hour h ends at h o'clock: the period runs from the start of its first hour to the
    // last millisecond of its last.
    const sys_time<milliseconds> start = *firstDay + hours(first->hour - 1);
    const sys_time<milliseconds> end = *lastDay + hours(last->hour - 1) + minutes(59) + seconds(59)
        + milliseconds(999);
    // Reversed, the period would go to one process of its length read backwards.
    if (end < start) {
        return {};
    }
    periodHours = int(duration_cast<milliseconds>(end - start).count() / 3600000);

    const auto [days, pieceDays] = periodDaysOf(periodHours, processCount);
    periods << entry(*first);
    // Anything under 48 hours stays in one piece.
    if (days <= 1) {
        periods << entry(*last);
        processCount = 1;
        return {};
    }
    for (int piece = 1; piece < processCount; ++piece) {
        const sys_days nextStart = *firstDay + std::chrono::days(piece * pieceDays);
        // The first hour's offset counts here: with a first hour of 13, a remainder that ends by
        // hour 12 of nextStart stays in the current piece.
        if (nextStart + hours(first->hour - 1) >= end) {
            periods << entry(*last);
            processCount = piece;
            return {};
        }
        // Closes this piece at hour 24 and opens the next at hour 1 of the following day, so no
        // hour is lost or modelled twice. Ten days from 1 January among 3 give 1-4, 5-8 and 9-10
        // January.
        periods << entry(nextStart - std::chrono::days(1), 24) << entry(nextStart, 1);
    }
    periods << entry(*last);
    return {};
}
