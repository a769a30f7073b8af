#pragma once
// The GRIDCART and GRIDPOLR blocks of a run's receptor grids, from its cotab row, as AERMOD
// and AERMAP both read them: the run's AERMOD input and its AERMAP input describe the same
// grids.

#include <QPointF>
#include <QStringList>

#include <optional>

class RowValues;

// The Cartesian grid's block and a separator line; nothing when the run names no grid.
QStringList cartesianGridBlock(const RowValues& cotab);
// The polar grid's block (origin, distances, directions) and a separator line; nothing when
// the run names no grid. A grid round a source names the source, and the program finds its
// centre itself; given sourceCentre, the origin is written as that point instead (for a file
// that does not define the source, or a program that centres a source elsewhere).
QStringList polarGridBlock(const RowValues& cotab, const std::optional<QPointF>& sourceCentre = std::nullopt);
