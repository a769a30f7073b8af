#pragma once
// The onsite definition tables of an AERMET job: the wind sectors and site characteristics
// of the two sector sets, the onsite heights and the temperature-difference levels. Each
// table is edited as a grid that is kept in a file of the job in its folder (mruns).

#include "common/gridcsv.h"

#include <QString>
#include <QVector>

struct AermetJob;

enum class DefinitionTable { None, Sector1, Sector2, Site1, Site2, Heights, TemperatureLevels };

// By the dialog's caption: "Sector1 Definition", "Sector2 Definition", "Site1
// Characteristics", "Site2 Characteristics", "Observation Heights", "Temperature Levels".
DefinitionTable definitionTableOf(const QString& caption);

// The caption of a table; empty for None.
QString captionOf(DefinitionTable table);

// <project>/mruns/<stem>_s1def.csv, _s2def.csv, _s1par.csv, _s2par.csv, _ohts.csv,
// _odtlevs.csv: where a grid is saved. One saved in the project folder before is still read.
QString definitionFilePath(const AermetJob& job, const QString& projectDir, DefinitionTable table);

struct DefinitionGrid
{
    StringGrid grid;           // header row first
    QVector<int> columnWidths; // empty for a grid loaded from its file
    int fixedColumns = 1;
    QString error; // the set's sector count is not a whole number, its field named
};

// The grid as the dialog shows it: the table's file when its rows fit the record's counts,
// else built from the record.
DefinitionGrid definitionGrid(const AermetJob& job, const QString& projectDir,
                              DefinitionTable table);

// The key in the table of field rules of a table's value column: "aermet.SECTOR" for a
// direction, "aermet.ALBEDO", "aermet.BOWEN" and "aermet.Z0" for a site's characteristics,
// "aermet.OSHEIGHTS" for an onsite height, "aermet.DELTA_TEMP" for a level's height; empty
// for the columns that number the rows.
QString definitionColumnKey(DefinitionTable table, int column);

// "<page>, <caption>, <row>, <column>" of a value cell: "Job Setup, Primary Surface Data
// Location, Site1 Characteristics, Year 1, Sector 2, Albedo".
QString definitionCellName(DefinitionTable table, const StringGrid& grid, int row, int column);

// "AERMET job <run file>, <page>, <caption>, <row>, <column>: <why>" for the first value cell
// AERMET would not read ("..., Sector1 Definition, Sector 2, End Direction: 'a0' is not ..."):
// a text its column's rule refuses (no number, or a number AERMET refuses), or an empty cell where AERMET needs a value: any value in a sector
// or site-characteristics table needs the table whole (every sector, every period's
// characteristics of every sector), and the heights and levels are read as a list, each level
// with both heights, so every row up to the last one holding a value is needed whole. Empty
// when none.
QString definitionGridProblem(const AermetJob& job, DefinitionTable table, const StringGrid& grid);

// Save: the grid's rows into the record (when its first value cell is filled), within the
// record's table sizes. The error text, empty on success; nothing is stored on an error (a
// value cell that is not a number, a set's count that is not a whole number).
QString storeDefinition(AermetJob& job, DefinitionTable table, const StringGrid& grid);

// Clear: empties the value cells of the grid; for the sector tables also the record's
// sector directions.
void clearDefinition(AermetJob& job, DefinitionTable table, StringGrid& grid);
