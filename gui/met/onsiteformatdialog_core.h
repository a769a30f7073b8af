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

// The key in the table of field rules of the "Variables" (1) or "Format AnsiString" (2)
// column: "aermet.READ" or "aermet.FORMAT"; empty for the record's number.
QString formatColumnKey(int column);
// The refusal of a text typed into a cell of the column: a variable AERMET does not read from
// onsite data, a format that is no Fortran format, a line end.
QString formatCellRefusal(int column, const QString& text);
// "Format Specification, Record <n>, <column>" of a cell.
QString formatCellName(const StringGrid& grid, int row, int column);
// "AERMET job <run file>, Format Specification, Record <n>, <column>: <why>" for the first
// cell the grid may not hold: formatCellRefusal, or a record with variables and no format or
// a format and no variables (AERMET reads each READ record with its FORMAT); empty when none.
QString formatGridProblem(const AermetJob& job, const StringGrid& grid);

// Save: each row's format, and its variables (upper-cased words, at most 40) when given.
void storeFormats(AermetJob& job, const StringGrid& grid);
