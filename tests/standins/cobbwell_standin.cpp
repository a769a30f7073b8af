// Stand-in for the maker's BPIPPRM library: the function BPIPPRM reads bpiprun.cnt in the
// current folder (input, output and summary path, one a line) and runs BPIPPRM on those
// files (bpipoutput.h). It returns STANDIN_BPIP_RESULT (default 0), 1 ("Read Error on Input
// File") when BPIPPRM stops on the input, or 9 when bpiprun.cnt cannot be read;
// STANDIN_BPIP_NO_OUTPUT=1 makes it write nothing.

#include "bpipoutput.h"

#include <sstream>

extern "C" int BPIPPRM()
{
    const std::vector<std::string> files = standin::readLines("bpiprun.cnt");
    if (files.size() < 3) {
        return 9;
    }
    if (!standin::isSet("STANDIN_BPIP_NO_OUTPUT")) {
        std::ostringstream words;
        if (standin::runBpipprm(standin::pathOf(files[0]), standin::pathOf(files[1]),
                                standin::pathOf(files[2]), words, words) != 0) {
            return 1;
        }
    }
    return standin::number("STANDIN_BPIP_RESULT", 0);
}
