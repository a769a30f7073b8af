// Stand-in for the public AERMOD "aermod <input> <output>": reads the input, whose met and
// include files must exist relative to its working folder (it ends with exit code 2 and no
// output otherwise), prints a day line for each day of the STARTEND period as the public
// program does, writes the output and every OU file the input names, and ends as
// standincommon.h's switches say. STANDIN_STEPS caps the day lines (default 3);
// STANDIN_NO_OUTPUT=1 leaves the output out. STANDIN_FAIL_NAME: the failure switches apply
// only to an input whose path contains this text.

#include "modelinput.h"
#include "standincommon.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

bool allExist(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        if (!std::filesystem::exists(standin::pathOf(file))) {
            std::cerr << "file not found: " << file << '\n';
            return false;
        }
    }
    return true;
}

void printDayLines(const ModelInput& input)
{
    const std::vector<int> stamps = input.stamps();
    const int steps = standin::number("STANDIN_STEPS", 3);
    int day = 0;
    for (std::size_t hour = 0; hour < stamps.size() && day < steps; hour += 24) {
        ++day;
        std::printf("+Now Processing Data For Day No. %4d of %4d\n", day,
                    splitStamp(stamps[hour]).year);
        std::fflush(stdout);
    }
}

void writeFile(const std::string& name, const std::string& text)
{
    const std::filesystem::path path = standin::pathOf(name);
    std::ofstream out(path, std::ios::binary);
    out << text << "\r\n";
}

} // namespace

int main(int argc, char* argv[])
{
    standin::record(argc, argv);
    if (argc != 3 || !std::filesystem::exists(standin::pathOf(argv[1]))) {
        std::cerr << "usage: aermod <existing input> <output>\n";
        return 2;
    }
    const ModelInput input = readModelInput(standin::pathOf(argv[1]));
    if (!allExist(input.metFiles) || !allExist(input.includeFiles)) {
        return 2;
    }
    printDayLines(input);
    const char* failName = std::getenv("STANDIN_FAIL_NAME");
    const bool failsForInput = failName == nullptr || std::string(argv[1]).find(failName) != std::string::npos;
    if (!(failsForInput && standin::failsHere(1) && standin::isSet("STANDIN_NO_OUTPUT"))) {
        writeFile(argv[2], std::string("AERMOD stand-in output of ") + argv[1]);
    }
    for (const std::string& file : input.outputFiles) {
        writeFile(file, "AERMOD stand-in result file");
    }
    standin::waitChosenTime();
    return failsForInput ? standin::end(1) : 0;
}
