#pragma once
// The AERMET input file reader: fills the job record from an AERMET input file, so a job
// written earlier, or written by others (EPA's example stage files), can be opened again.
// Statements are read as AERMET reads them: a line of one word is a pathway, else its first
// word is the keyword and the rest its values; any indent; "**" starts a comment. Values are
// upper-cased, file names keep their case.

#include <QString>
#include <QStringList>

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
// Whether a file starting with these lines holds AERMET statements: this program's header,
// or a first statement that opens a pathway (or names the JOB report or messages file).
bool holdsMetStatements(const QStringList& firstLines);

struct MetReadResult
{
    bool ok = false;
    QString message; // what went wrong, with its line number where there is one
    // Statements the job cannot hold ("line # n: text"): they are not written back.
    QStringList ignored;
};

// Reads <folder>/<fileName> (the name matched without regard to case when needed) into the
// record; nothing is cleared first and list values are appended, so the stage files of one
// job read one after the other make the whole job. A file with this program's header must
// name model; other files are read from their first line. Not ok with an empty message when
// the file does not exist.
MetReadResult ReadMetInput(AermetJob& job, const QString& fileName, const QString& folder,
                           const QString& model);

// The fields of a statement as AERMET separates them (blanks or commas; a name between
// quotes is one field, without its quotes), case kept.
QStringList metFieldsOf(const QString& line);

// The pathway a line opens (upper-cased), or empty: a line of one word that names one.
QString MetPathwayOf(const QString& line);
// The keyword of a statement line (its first word, upper-cased); empty for a pathway line,
// a comment or a blank line.
QString MetKeywordOf(const QString& line);
