// The commands that import, copy or rerun runs: rows of the sweep of file changes.
#include "filechanges_sweep.h"

namespace filechangessweep {

std::vector<Row> runRows()
{
    return {};
}

} // namespace filechangessweep
