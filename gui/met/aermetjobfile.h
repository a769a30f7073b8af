#pragma once
// The AERMET job file: the single values of a job in "<project>/mruns/<name>.sav" (61 lines
// and the upper-air station elevation, then the job's lists: audits, ranges, onsite heights,
// levels, formats and read records; CR LF), with the sectors and surface characteristics of
// the two sector sets in "<name>_sec1.sav" and "<name>_sec2.sav" beside it. What is saved is
// the whole job, so a saved job opens as it was saved.

#include <QString>
#include <QStringList>

#include <optional>

struct AermetJob;

inline constexpr int kJobFileLines = 61; // lines every job file holds

// A key line of a job file (AERMET and AERMAP alike): " key= value".
QString keyLine(const QString& key, const QString& value);
// The value of a key line: everything after "key=" and its blank, so values with blanks
// (locations, paths) come back whole. Nothing when the line's first word is not "key=".
std::optional<QString> keyValue(const QString& line, const QString& key);

// The job file the user picks in folder ("Please select saved data file", AERMET and AERMAP
// jobs alike); nothing, after the message "No file selected" or "No saved data were found.",
// when there is none to read.
std::optional<QString> chooseSavedJobFile(const QString& folder);

// The job file's lines.
QStringList jobFileLines(const AermetJob& job);
// Reads a job file's lines into the record, section by section; a section whose heading is
// not at its place stays as it was, the lists are those the file holds (none in files written
// before they were saved). The error text, empty on success.
QString readJobFileLines(const QStringList& lines, AermetJob& job);

// The sector file of set 1 or 2, or nothing to write (an empty list) when the set has no
// sectors; error holds the reason a set cannot be written.
QStringList sectorFileLines(AermetJob& job, int set, QString& error);

// Writes the job file and the sector files of the job's run file into <project>/mruns;
// nothing while a value is one AERMET does not take (jobValueProblem). The error text,
// empty on success.
QString saveJobFiles(AermetJob& job, const QString& projectDir);

// Whether the file is an AERMET job file: its first line is the "jobid" section heading.
bool isSavedJobFile(const QString& path);

// Clears the record and reads a job file into it. The error text, empty on success.
QString retrieveJobFile(const QString& path, AermetJob& job);
// Reads a job file over the record, nothing cleared first (the input files a job was
// opened from stay its files). The error text, empty on success.
QString readSavedJob(const QString& path, AermetJob& job);

// Reads the sector files of the job's run file from <project>/mruns. The message to show:
// "Incorrect Grid File." or a reading error, and on a line of its own the file; empty when
// all went well.
QString loadSectorFiles(AermetJob& job, const QString& projectDir);
