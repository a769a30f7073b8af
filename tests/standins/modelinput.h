#pragma once
// What the AERMOD stand-ins read of an input file: the STARTEND period, the met and
// include files it names, the output files of its OU pathway and its RUNORNOT word.

#include "dateroutines.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ModelInput
{
    int firstStamp = 0; // YYYYMMDDHH
    int lastStamp = 0;
    std::vector<std::string> metFiles;     // SURFFILE, PROFFILE
    std::vector<std::string> includeFiles; // INCLUDED
    std::vector<std::string> outputFiles;  // the last field of OU ...FILE lines
    std::string runOrNot;                  // "RUN" or "NOT"

    // One stamp per hour of the period (at most five years of them).
    std::vector<int> stamps() const
    {
        std::vector<int> hours;
        const std::optional<int> span = DATEDIFF(firstStamp, lastStamp);
        for (int stamp = firstStamp, h = 0; span && h <= *span; ++h, stamp = DATEADD(stamp, 1)) {
            hours.push_back(stamp);
        }
        return hours;
    }
};

inline std::vector<std::string> inputFields(const std::string& line)
{
    std::istringstream in(line.size() > 3 ? line.substr(3) : std::string());
    std::vector<std::string> fields;
    std::string field;
    while (in >> field) {
        fields.push_back(field);
    }
    return fields;
}

inline int widenYear(int year)
{
    if (year >= 100) {
        return year;
    }
    return year <= 50 ? 2000 + year : 1900 + year;
}

inline void readPeriod(const std::vector<std::string>& f, ModelInput& input)
{
    // STARTEND y m d [h] y m d [h]
    const bool hasHours = f.size() >= 9;
    if (f.size() < 7) {
        return;
    }
    const std::size_t second = hasHours ? 5 : 4;
    input.firstStamp = makeStamp(widenYear(std::stoi(f[1])), std::stoi(f[2]), std::stoi(f[3]),
                                 hasHours ? std::stoi(f[4]) : 1);
    input.lastStamp = makeStamp(widenYear(std::stoi(f[second])), std::stoi(f[second + 1]),
                                std::stoi(f[second + 2]), hasHours ? std::stoi(f[second + 3]) : 24);
}

inline ModelInput readModelInput(const std::filesystem::path& path)
{
    ModelInput input;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::string pathway;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("**", 0) == 0) {
            continue;
        }
        if (line.size() >= 2 && line[0] != ' ') {
            pathway = line.substr(0, 2);
        }
        const std::vector<std::string> f = inputFields(line);
        if (f.empty()) {
            continue;
        }
        const std::string& keyword = f[0];
        if (keyword == "STARTEND") {
            readPeriod(f, input);
        } else if ((keyword == "SURFFILE" || keyword == "PROFFILE") && f.size() >= 2) {
            input.metFiles.push_back(f[1]);
        } else if (keyword == "INCLUDED" && f.size() >= 2) {
            input.includeFiles.push_back(f[1]);
        } else if (keyword == "RUNORNOT" && f.size() >= 2) {
            input.runOrNot = f[1];
        } else if (pathway == "OU" && keyword.size() > 4
                   && keyword.compare(keyword.size() - 4, 4, "FILE") == 0) {
            // The file name is the last field with a path in it; a unit number may follow.
            for (auto field = f.rbegin(); field + 1 != f.rend(); ++field) {
                if (field->find_first_of("./") != std::string::npos) {
                    input.outputFiles.push_back(*field);
                    break;
                }
            }
        }
    }
    return input;
}
