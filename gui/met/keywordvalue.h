#pragma once
// What a keyword of an EPA program's input reads where the AERMET and AERMAP windows hold a
// number or a station coordinate: AERMET refuses a job whose NWS_HGT reads "6.1m" or whose
// SECTOR reads "a0", so the windows take only what the keyword takes.

#include <QString>

enum class KeywordValue
{
    Real,      // a number: NWS_HGT, SITE_CHAR, SECTOR, a station's elevation, AERMAP's domain
    Integer,   // a whole number: a time offset, UAWINDOW, the number of sectors, RANGE bounds
    Latitude,  // AERMET's station latitude: degrees, then N or S ("42.70N")
    Longitude, // degrees, then E or W ("73.83W")
    Frequency, // FREQ_SECT: ANNUAL, SEASONAL or MONTHLY
};

// The message refusing text as a value of that kind; empty when the keyword takes it. An
// empty text is taken: the keyword is then left out, or the job is incomplete.
QString keywordValueRefusal(KeywordValue kind, const QString& text);

// "<where>: <refusal>", or empty when the keyword takes text.
QString keywordValueProblem(const QString& where, KeywordValue kind, const QString& text);
