// The model programs' outputs and job files: rows of the sweep of file changes.
#include "filechanges_sweep.h"

namespace filechangessweep {

std::vector<Row> programRows()
{
    return {};
}

} // namespace filechangessweep
