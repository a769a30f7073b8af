#pragma once
// What the run's meteorology page does without a window: bringing a chosen surface or
// profile met file into the project's met folder, reading the station ids and data years
// from a surface met file's first, second and last lines, and checking the simulation
// period against the file.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QSqlDatabase;

// The lines of a surface met file the page needs; the file is not read whole (it holds
// a line per hour of several years).
struct SurfaceFileHead
{
    QString header;     // line 1
    QString secondLine; // the first data line; empty when there is none
    QString lastLine;
};
// Nothing when the file cannot be read or holds no line.
std::optional<SurfaceFileHead> readSurfaceFileHead(const QString& path);

// The upper-air, surface and onsite station ids of a header ("UA_ID:", "SF_ID:", "OS_ID:",
// each followed by an 8-character field), searched in that order, each after the last.
struct SurfaceStations
{
    QString upperAir;
    QString surface;
    QString onsite;
};
SurfaceStations surfaceStationsOf(const QString& header);

// The run columns a surface file gives, in the order they are set: USTAT, SSTAT, PSTAT,
// UYEAR, SYEAR, PYEAR, SEYEAR, UEYEAR and PEYEAR. A header without an onsite id gives
// empty PSTAT, PYEAR and PEYEAR, clearing the run's onsite station. Years have four digits:
// the data lines' two-digit years up to 50 are this century's.
QVector<std::pair<QString, QString>> surfaceFileColumns(const SurfaceFileHead& head);
// The column of the name of the station whose number column is given ("SSTAT" gives
// "SSTATNAME"); empty for any other column. A name belongs to its station: a file of
// another station leaves the station unnamed.
QString stationNameColumn(const QString& column);

// The stamp of a data line: year, month, day, day of year, hour (columns 1-15, or 1-17 for
// a four-digit year).
QString stampOf(const QString& dataLine);

// The columns of the simulation period, in the order of the period's texts below.
inline const char* const kPeriodColumns[] = {"STRTYR", "STMON", "STDAY", "STHOUR",
                                             "ENDYR",  "ENDMON", "ENDDAY", "ENDHOUR"};

// Why a part of the simulation period (index as in kPeriodColumns, its text a whole number)
// cannot hold that number whatever the other parts hold: a year of neither two digits nor
// four from 1900 to 2099, a month outside 1 to 12, a day outside 1 to 31, an hour outside 1
// to 24. Empty when it can.
QString periodPartRefusal(int index, int value);

// Why AERMOD cannot run the simulation period (start year, month, day, hour, then the same
// for the end): a part that is no whole number, a date that does not exist, an hour outside
// 1 to 24, or an end before the start. Empty when it can run, and while a part is still
// empty (the period is not set yet).
QString simulationPeriodProblem(const QStringList& period);

// The message for a simulation period (start year, month, day, hour, then the same for
// the end, as typed) against the file's first and last stamps; nothing when the period
// lies within the file.
std::optional<QString> periodMessage(const QStringList& period, const QString& firstStamp,
                                     const QString& lastStamp);

// The surface file's dates ("Surface Met file start and end dates are ...") when a period
// AERMOD can run lies outside them; nothing when it lies within, or when the file, its
// stamps or the period cannot be read.
std::optional<QString> periodOutsideFile(const QStringList& period, const QString& surfacePath);

// The simulation period the run base holds for the run, in the order of kPeriodColumns;
// nothing when it cannot be read.
std::optional<QStringList> storedPeriodOf(const QSqlDatabase& database, const QString& runId);

// The profile file AERMET writes beside a surface file: its name with the extension "pfl"
// in the letter case of the surface file's (day.sfc: day.pfl, DAY.SFC: DAY.PFL), else the
// file of that folder whose name differs from that only in the extension's case. That
// name when neither is there.
QString profileTwinPath(const QString& surfacePath);

// A chosen met file as the run stores it ("met\<name>") and the copies that bring it (and,
// for a surface file, its profile twin) into <project>/met. Names keep their letter case.
struct MetFileCopy
{
    QString from;
    QString to;
};
struct MetFileChoice
{
    QString storedName;
    QString profileName; // a surface file's profile twin as the run stores it
    QVector<MetFileCopy> copies; // the surface file first
};
MetFileChoice metFileChoice(const QString& projectDir, const QString& chosenPath,
                            bool withProfileTwin);
// The copies whose target exists already: another file of that name that other runs
// may use.
QStringList replacedTargets(const MetFileChoice& choice);
// Copies, replacing the target; false when the copy failed.
bool copyMetFile(const MetFileCopy& copy);
