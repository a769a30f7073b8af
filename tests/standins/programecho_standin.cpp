// A program for the worker tests: records its start (standincommon.h), copies its standard
// input to the file STANDIN_STDIN_COPY when that is set, prints STANDIN_PRINT lines of text
// ("line 1", "line 2", ...; the last one without a line end), and ends as the switches say;
// STANDIN_ECHO_EXIT_CODE, when set, is its exit code whatever STANDIN_EXIT_CODE says, so it
// can stand in for one program beside another stand-in.

#include "standincommon.h"

#include <cstdio>
#include <fstream>
#include <iostream>

int main(int argc, char* argv[])
{
    standin::record(argc, argv);
    if (const char* copy = std::getenv("STANDIN_STDIN_COPY"); copy != nullptr && *copy != '\0') {
        std::ofstream out(copy, std::ios::binary);
        out << std::cin.rdbuf();
    }
    const int lines = standin::number("STANDIN_PRINT", 0);
    for (int line = 1; line <= lines; ++line) {
        std::printf(line < lines ? "line %d\r\n" : "line %d", line);
    }
    std::fflush(stdout);
    standin::waitChosenTime();
    if (const char* own = std::getenv("STANDIN_ECHO_EXIT_CODE"); own != nullptr && *own != '\0') {
        return std::atoi(own);
    }
    return standin::end(1);
}
