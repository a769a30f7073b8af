// Stand-in for the public BPIPPRM 04274: no arguments; reads BPIP.INP in its working folder
// and writes BPIP.OUT and BPIP.SUM there, as bpipoutput.h says. standincommon.h's switches
// can still make it end otherwise.

#include "bpipoutput.h"

#include <iostream>

int main(int argc, char* argv[])
{
    standin::record(argc, argv);
    const int code = standin::runBpipprm("BPIP.INP", "BPIP.OUT", "BPIP.SUM", std::cout, std::cerr);
    if (code != 0) {
        return code;
    }
    standin::waitChosenTime();
    return standin::end(1);
}
