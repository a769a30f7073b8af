#pragma once
// The READ records of an AERMET job's onsite data file: for each of the 20 records the
// variables it holds and the format AERMET reads it with, edited as a grid kept in
// "<project>/mruns/<stem>_oformats.csv" (one kept in the project folder before is still read).

#include "common/gridcsv.h"

#include <QString>

struct AermetJob;

QString formatFilePath(const AermetJob& job, const QString& projectDir);

// The format file when it exists, else the 20 records of the job.
StringGrid formatGrid(const AermetJob& job, const QString& projectDir);

// Save: each row's format, and its variables (upper-cased words, at most 40) when given.
void storeFormats(AermetJob& job, const StringGrid& grid);
