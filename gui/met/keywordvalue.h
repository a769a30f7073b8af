#pragma once
// What a keyword of an EPA program's input reads where the AERMET and AERMAP windows hold a
// number, a station coordinate or id, a name or a choice: AERMET refuses a job whose NWS_HGT
// reads "6.1m" or whose SECTOR reads "a0", so the windows take only what the keyword takes.

#include <QString>
#include <QStringList>

enum class KeywordValue
{
    Real,       // a number: NWS_HGT, SITE_CHAR, SECTOR, a station's elevation, AERMAP's domain
    Integer,    // a whole number: UAWINDOW, RANGE bounds
    Latitude,   // AERMET's station latitude: degrees, then N or S ("42.70N")
    Longitude,  // degrees, then E or W ("73.83W")
    Frequency,  // FREQ_SECT: ANNUAL, SEASONAL or MONTHLY
    TimeOffset, // LOCATION's hours from GMT to local time: a whole number from -12 to 12
    Sectors,    // FREQ_SECT's number of sectors: 1 to 12
    ObservationsPerHour, // OBS/HOUR: 1 to 12
    SpeedThreshold,      // THRESHOLD: 0 to 1 m/s
    StationId,  // LOCATION's station id: one word of up to 8 characters
    FileName,   // a file an input names: one line, no quotes (a name with blanks is quoted)
    Text,       // a text kept with the job (the site name): one line
    Version,    // letters and digits: the AERMET programs are named by it
    Format,     // an onsite READ record's Fortran format, "(...)", or FREE
    OnsiteVariables, // the variables of an onsite READ record, as AERMET names them
};

// The message refusing text as a value of that kind; empty when the keyword takes it. An
// empty text is taken: the keyword is then left out, or the job is incomplete.
QString keywordValueRefusal(KeywordValue kind, const QString& text);

// "<where>: <refusal>", or empty when the keyword takes text.
QString keywordValueProblem(const QString& where, KeywordValue kind, const QString& text);

// The refusal of a text that is none of the words a keyword reads there (a METHOD's
// parameter, a data format); empty for one of them or an empty text.
QString choiceRefusal(const QStringList& words, const QString& text);
