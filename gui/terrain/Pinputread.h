#pragma once
// Reads an AERMAP input file back into a job record, so a job written earlier, by this
// program or by hand, can be verified and run again. Fields are replaced only where the
// file holds their keyword; the record is not cleared first.

#include <QString>

struct AermapJob;

// True when the file was read to its end; false when it does not exist (nothing changes,
// nothing is shown) or when the reading stopped on an error, shown through the prompter with
// its line number (fields stored before the error keep their new values).
bool ReadMapInput(const QString& path, AermapJob& job);
