// The files the windows save: rows of the sweep of file changes.
#include "filechanges_sweep.h"

namespace filechangessweep {

std::vector<Row> saveRows()
{
    return {};
}

} // namespace filechangessweep
