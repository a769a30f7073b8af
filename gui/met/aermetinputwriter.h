#pragma once
// The AERMET input file of a job: the keyword control file (JOB, UPPERAIR, SURFACE, ONSITE
// or PROG, MERGE, METPREP) written from the job record, from which the stage files are cut
// and which the input file reader reads back.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

struct AermetJob;

struct MetInputRequest
{
    QString path;
    QString version;     // the job's AERMET version, for the header
    QString site;        // the job's location, for the header
    QString gateVersion; // the version box's text: CCVR and TEMP need a version above 12345
    QDate today;         // the header's date
    // The first line in place of this program's header: a comment, for files written for a
    // job of others' files (they stay files of others: the job keeps the names they give).
    QString header;
};

struct MetInputResult
{
    bool written = false;
    QString error; // why the file was not written: a part the job lacks, or the system's text
};

// Writes the file (CR LF lines). Not written when the job lacks METPREP settings, upper-air
// or surface data, or holds a value AERMET does not take; then an existing file stays as it
// was. The pathway dates are normalised in the record ("-" to "/", four-digit years: AERMET
// takes no other).
MetInputResult WriteMetInput(AermetJob& job, const MetInputRequest& request);

// What a job lacks before it can be written (METPREP settings, upper-air or surface data),
// one text a part; empty when nothing is missing.
QStringList missingJobParts(const AermetJob& job);

// "Could not write the data", the path and why, one a line.
QString writeFailureText(const QString& path, const MetInputResult& result);

// The file's lines; nothing, with error saying why, when a part of the job is missing or a
// value is one AERMET does not take (jobValueProblem).
std::optional<QStringList> metInputLines(AermetJob& job, const MetInputRequest& request,
                                         QString& error);

// "**Met Control for <site>  <version> Created by Brevolan on: yy/mm/dd".
QString metInputHeader(const QString& site, const QString& version, const QDate& today);

// A date with a two-digit year widened to four digits (above "50": 19yy, else 20yy); a
// date whose year already has four digits is returned as it is.
QString FullYearOf(const QString& date);

bool MetprepMissing(const AermetJob& job);
bool UpperAirMissing(const AermetJob& job);
bool SurfaceMissing(const AermetJob& job);
bool OnsiteMissing(const AermetJob& job);
