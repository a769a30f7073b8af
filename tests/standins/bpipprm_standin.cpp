// Stand-in for the public BPIPPRM "bpipprm <input> <output> <summary>": writes the output
// and summary files of the input's stacks and ends as standincommon.h's switches say
// (exit code 2 when the input cannot be read).

#include "bpipoutput.h"

int main(int argc, char* argv[])
{
    standin::record(argc, argv);
    if (argc != 4 || !standin::writeBpipOutput(argv[1], argv[2], argv[3])) {
        return 2;
    }
    standin::waitChosenTime();
    return standin::end(1);
}
