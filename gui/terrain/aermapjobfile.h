#pragma once
// The AERMAP job file "<project>/<run file>.sav": one job record in 49 lines of five
// sections, one " key= value" line per field, CR LF.

#include <QString>
#include <QStringList>

struct AermapJob;

inline constexpr int kMapJobFileLines = 49;

// The job file's 49 lines.
QStringList mapJobFileLines(const AermapJob& job);

// Whether the job holds nothing a cleared job does not.
bool isEmptyMapJob(const AermapJob& job);

// Reads the lines into the record, section by section at their fixed lines; a section
// whose heading line differs is passed over, a key line of another key leaves its field as
// it was. Values are read whole, blanks included. The error text (a line beyond the end of
// the file, a datum that is not a whole number), empty on success; on an error the record
// holds what was read before it.
QString readMapJobFileLines(const QStringList& lines, AermapJob& job);

// The job file of the job's run file, replaced whole; nothing while a value is one AERMAP
// does not read (mapValueProblem). The error text, empty on success.
QString saveMapJobFile(const AermapJob& job, const QString& projectDir);

// Clears the record and reads the job file into it. The error text, empty on success.
QString retrieveMapJobFile(const QString& path, AermapJob& job);
