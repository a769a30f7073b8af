#pragma once
// The GRIDCART and GRIDPOLR blocks of a run's receptor grids, from its cotab row, as AERMOD
// and AERMAP both read them: the run's AERMOD input and its AERMAP input describe the same
// grids.

#include <QStringList>

class RowValues;

// The Cartesian grid's block and a separator line; nothing when the run names no grid.
QStringList cartesianGridBlock(const RowValues& cotab);
// The polar grid's block (origin, distances, directions) and a separator line; nothing when
// the run names no grid.
QStringList polarGridBlock(const RowValues& cotab);
