#pragma once
// The AERMET input file reader: fills the job record from an AERMET input file, so a job
// written earlier can be opened again. Values are read as upper-cased blank-separated words.

#include <QString>

struct AermetJob;

// Location and model of an input file's header line, upper-cased. The header is parsed by
// its fixed texts, so a location with blanks keeps the model in place; a foreign header
// gives its words 4 and 5.
struct MetHeader
{
    QString location;
    QString model;
};
MetHeader metHeaderOf(const QString& line);
// Whether a first line marks an AERMET input file of this program.
bool isMetControlHeader(const QString& line);

struct MetReadResult
{
    bool ok = false;
    QString message; // what went wrong, with its line number where there is one
};

// Reads <folder>/<fileName> (the name matched without regard to case when needed) into the
// record; nothing is cleared first and list values are appended. The header's model must be
// model. Not ok with an empty message when the file does not exist.
MetReadResult ReadMetInput(AermetJob& job, const QString& fileName, const QString& folder,
                           const QString& model);

// The pathway word of a line: columns 1-8, trimmed and upper-cased; empty for a line that
// begins with two blanks.
QString MetPathwayOf(const QString& line);
// The keyword of a line that begins with two blanks: columns 3-12, trimmed and upper-cased.
QString MetKeywordOf(const QString& line);
