#pragma once
// What the BPIPPRM stand-ins write: for each stack of the BPIP input file the 30 lines of
// building dimensions the AERMOD input writer copies (BUILDHGT, BUILDWID, BUILDLEN, XBADJ
// and YBADJ, six lines of six directions each), after a header naming the process option,
// and a summary file.

#include "standincommon.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace standin {

// The stack ids of a BPIP input file: the lines that begin with a quoted id followed by four
// numbers.
inline std::vector<std::string> stackIds(const std::filesystem::path& input)
{
    std::vector<std::string> ids;
    for (const std::string& line : readLines(input)) {
        const std::size_t close = line.find('\'', 1);
        if (line.empty() || line.front() != '\'' || close == std::string::npos) {
            continue;
        }
        std::istringstream fields(line.substr(close + 1));
        int count = 0;
        for (std::string field; fields >> field;) {
            ++count;
        }
        if (count == 4) {
            ids.push_back(line.substr(1, close - 1));
        }
    }
    return ids;
}

// False when the input cannot be read.
inline bool writeBpipOutput(const std::filesystem::path& input, const std::filesystem::path& output,
                            const std::filesystem::path& summary)
{
    if (!std::filesystem::exists(input)) {
        return false;
    }
    std::ofstream out(output, std::ios::binary);
    out << "BPIPPRM stand-in\r\n P   process option\r\n\r\n";
    for (std::string id : stackIds(input)) {
        while (!id.empty() && id.back() == ' ') {
            id.pop_back();
        }
        for (const char* keyword : {"BUILDHGT", "BUILDWID", "BUILDLEN", "XBADJ   ", "YBADJ   "}) {
            for (int line = 0; line < 6; ++line) {
                char head[40];
                std::snprintf(head, sizeof head, "     SO %s %-12s", keyword, id.c_str());
                out << head;
                for (int direction = 0; direction < 6; ++direction) {
                    out << "    10.00";
                }
                out << "\r\n";
            }
        }
    }
    std::ofstream(summary, std::ios::binary) << "BPIPPRM stand-in summary\r\n";
    return true;
}

} // namespace standin
