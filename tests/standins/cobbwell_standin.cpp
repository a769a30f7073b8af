// Stand-in for the maker's BPIPPRM library: the function BPIPPRM reads bpiprun.cnt in the
// current folder (input, output and summary path, one a line) and writes the output and
// summary files. It returns STANDIN_BPIP_RESULT (default 0), or 9 when its files cannot be
// read; STANDIN_BPIP_NO_OUTPUT=1 makes it write nothing.

#include "bpipoutput.h"

extern "C" int BPIPPRM()
{
    const std::vector<std::string> files = standin::readLines("bpiprun.cnt");
    if (files.size() < 3) {
        return 9;
    }
    if (!standin::isSet("STANDIN_BPIP_NO_OUTPUT")
        && !standin::writeBpipOutput(files[0], files[1], files[2])) {
        return 9;
    }
    return standin::number("STANDIN_BPIP_RESULT", 0);
}
