// Stand-in for the maker's scenario AERMOD build "Plinth_<model> <n>": started in the project
// folder, it reads sruns/<n>/aerrun.cnt (input, output, base result file), requires the input
// to exist and to be set to RUNORNOT RUN, writes the output, and ends as standincommon.h's
// switches say (exit code 4 when the input is missing or set to NOT). Its output ends with
// AERMOD's words: "Finishes UN-successfully" after a fatal line when STANDIN_FATAL=1.

#include "aermodsetup.h"
#include "modelinput.h"
#include "standincommon.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

int main(int argc, char* argv[])
{
    standin::record(argc, argv);
    if (argc != 2) {
        return 2;
    }
    const int folder = std::atoi(argv[1]);
    const std::vector<std::string> control = standin::readLines(
        std::filesystem::path("sruns") / std::to_string(folder) / "aerrun.cnt");
    if (control.size() < 3 || !std::filesystem::exists(standin::pathOf(control[0]))
        || readModelInput(standin::pathOf(control[0])).runOrNot != "RUN") {
        return 4;
    }
    std::ofstream output(standin::pathOf(control[1]), std::ios::binary);
    output << "Plinth stand-in output of " << control[0] << " on " << control[2] << "\r\n"
           << aermod::finishText(!(standin::failsHere(folder) && standin::isSet("STANDIN_FATAL")));
    output.close();
    standin::waitChosenTime();
    return standin::end(folder);
}
