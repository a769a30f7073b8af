#pragma once
// Reads an AERMAP input file back into a job record, so a job written earlier, by this
// program or by others, can be verified and run again. Fields are replaced only where the
// file holds their keyword; the record is not cleared first. The file's own source
// locations and receptors are kept in files of statements in the project's mrecs folder
// ("<name>_sources.inc", "<name>_receptors.inc"), named first on the job's include list in
// place of the run's sources, buildings and grids, and the user is told so.

#include <QString>

struct AermapJob;

// True when the file was read to its end; false when it does not exist (nothing changes,
// nothing is shown) or when the reading stopped on an error, shown through the prompter with
// its line number (fields stored before the error keep their new values).
bool ReadMapInput(const QString& path, AermapJob& job, const QString& projectDir);
