// Tallyrun works on procnc.cnt in its working folder and takes no arguments.

#include "tallyrun.h"

int main()
{
    return tallyrun::run(std::filesystem::current_path());
}
