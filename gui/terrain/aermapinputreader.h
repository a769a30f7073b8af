#pragma once
// Reads an AERMAP input file back into a job record, so a job written earlier, by this
// program or by others, can be verified and run again. Fields are replaced only where the
// file holds their keyword; the record is not cleared first. The file's own source
// locations and receptor grids and points are accepted and not stored: the job writes the
// current run's. Its receptor include files become the job's include list. Nothing is
// written.

#include <QString>

struct AermapJob;

struct MapInputRead
{
    // The file was read to its end. False when it does not exist (nothing changes, nothing
    // is shown) or when the reading stopped on an error, shown through the prompter with its
    // line number (fields stored before the error keep their new values).
    bool isRead = false;
    // The file holds source locations or receptors of its own, which the job does not take.
    bool hasPassedOverLocations = false;
};

MapInputRead ReadMapInput(const QString& path, AermapJob& job);
