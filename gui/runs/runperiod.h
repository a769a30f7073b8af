#pragma once
// The period split of a MULTI base run: the modelling period of the input's STARTEND line
// cut into at most N pieces of whole days, one per AERMOD process.

#include <QString>
#include <QStringList>

// The start and end of a run's period as the split reads them, "Y M D H" (years of two or
// four digits, hours 1 to 24): its STARTEND line's fields, hours 1 and 24 when the line gives
// none; without such a line, AERMOD models the whole surface file, whose first and last
// hours are taken. Empty texts, with why in problem, when neither can be read; the texts
// with why in problem when the period ends before it starts, which the split refuses.
struct RunPeriodTexts
{
    QString start;
    QString end;
    QString problem;
};
// folder: where the input's relative file names start.
RunPeriodTexts runPeriodTexts(const QStringList& runLines, const QString& folder);
// The first and last hours of the surface file at path, which AERMOD models whole.
RunPeriodTexts surfaceFilePeriod(const QString& path);

// A period of periodHours hours split among at most processCount processes: its whole days,
// and the days of each piece (the last piece takes the rest).
struct PeriodDays
{
    int days = 0;
    int pieceDays = 0;
};
PeriodDays periodDaysOf(int periodHours, int processCount);

// Splits the period from startText to endText (two-digit year, month, day and hour, blank
// separated, hours 1 to 24). On entry processCount is the largest number of pieces N; on
// return the number made. periods gets two entries per piece, its start and its end, as
// "Y M D H" with four-digit years and no leading zeros; periodHours the period's length in
// hours. An empty list means the texts were unreadable or the period ends before it starts;
// processCount and periodHours then keep their values. The result is empty, or the date
// conversion error's text when a month, day or hour names no valid date or time (the list is
// then empty too).
QString SplitRunPeriod(const QString& startText, const QString& endText, int& processCount,
                       int& periodHours, QStringList& periods);
