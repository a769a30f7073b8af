#pragma once
// What the BPIPPRM stand-ins do, as the public BPIPPRM 04274 does it: the input is read
// list-directed (the system's own reader of BPIPPRM's reads, so a name with an unescaped
// apostrophe, a count written 1.0 or a file that ends early stop it with BPIPPRM's Fortran
// runtime error and exit code 2), stack names are kept to 8 characters, a process or
// coordinate option BPIPPRM does not know stops it with its words on standard output and
// exit code 0, and the output holds BPIPPRM's header and, for each stack, its table of
// building dimensions (P: BUILDHGT, BUILDWID, BUILDLEN, XBADJ, YBADJ, six lines of six
// directions each; NP and ST: BUILDHGT and BUILDWID; LT: the same in three lines of 16
// directions). The dimensions are simple figures of the tallest and widest tier, not
// BPIPPRM's computation.

#include "standincommon.h"

#include "buildings/listdirected.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace standin {

struct BpipStack
{
    std::string name;
    double base = 0;
    double height = 0;
};

struct BpipFigures
{
    std::string title;
    std::string processOption;
    double unitFactor = 1;
    std::string coordinateOption;
    double tallest = 0;
    double widest = 0;
    std::vector<BpipStack> stacks;
};

// The line of BPIPPRM's source each of its first-pass reads stands on, for its error text.
enum BpipReadLine {
    kTitleRead = 470, kSwitchRead = 473, kUnitsRead = 474, kCoordinatesRead = 475,
    kBuildingCountRead = 476, kBuildingRead = 479, kTierRead = 484, kCornerRead = 489,
    kStackCountRead = 496, kStackRead = 499
};

class BpipReading
{
public:
    explicit BpipReading(const std::vector<std::string>& lines) : reader(lines) {}

    // False with BPIPPRM's runtime error text in error.
    bool readAll(BpipFigures& figures)
    {
        using Kind = ListDirectedReader::Kind;
        std::vector<ListDirectedReader::Value> v;
        if (!read(kTitleRead, {{Kind::Character, 78}}, v)) {
            return false;
        }
        figures.title = v[0].text;
        if (!read(kSwitchRead, {{Kind::Character, 2}}, v)) {
            return false;
        }
        figures.processOption = v[0].text;
        if (!read(kUnitsRead, {{Kind::Character, 10}, {Kind::Real}}, v)) {
            return false;
        }
        figures.unitFactor = v[1].real;
        if (!read(kCoordinatesRead, {{Kind::Character, 4}, {Kind::Real}}, v)) {
            return false;
        }
        figures.coordinateOption = v[0].text;
        if (!read(kBuildingCountRead, {{Kind::Integer}}, v)) {
            return false;
        }
        for (long long b = 0, buildings = v[0].integer; b < buildings; ++b) {
            if (!read(kBuildingRead, {{Kind::Character, 8}, {Kind::Integer}, {Kind::Real}}, v)) {
                return false;
            }
            for (long long t = 0, tiers = v[1].integer; t < tiers; ++t) {
                if (!readTier(figures)) {
                    return false;
                }
            }
        }
        if (!read(kStackCountRead, {{Kind::Integer}}, v)) {
            return false;
        }
        for (long long s = 0, stacks = v[0].integer; s < stacks; ++s) {
            if (!read(kStackRead, {{Kind::Character, 8}, {Kind::Real}, {Kind::Real}, {Kind::Real}, {Kind::Real}}, v)) {
                return false;
            }
            figures.stacks.push_back({v[0].text, v[1].real, v[2].real});
        }
        return true;
    }

    std::string error;

private:
    bool read(int sourceLine, const std::vector<ListDirectedReader::Item>& items,
              std::vector<ListDirectedReader::Value>& values)
    {
        if (reader.read(items, values)) {
            return true;
        }
        error = "At line " + std::to_string(sourceLine)
            + " of file Bpipprm.for (unit = 10, file = 'BPIP.INP')\nFortran runtime error: " + reader.error();
        return false;
    }

    bool readTier(BpipFigures& figures)
    {
        using Kind = ListDirectedReader::Kind;
        std::vector<ListDirectedReader::Value> v;
        if (!read(kTierRead, {{Kind::Integer}, {Kind::Real}}, v)) {
            return false;
        }
        figures.tallest = std::max(figures.tallest, v[1].real);
        double low = 0;
        double high = 0;
        for (long long c = 0, corners = v[0].integer; c < corners; ++c) {
            if (!read(kCornerRead, {{Kind::Real}, {Kind::Real}}, v)) {
                return false;
            }
            low = c == 0 ? v[0].real : std::min(low, v[0].real);
            high = c == 0 ? v[0].real : std::max(high, v[0].real);
        }
        figures.widest = std::max(figures.widest, high - low);
        return true;
    }

    ListDirectedReader reader;
};

inline std::string fixed(double value, int width)
{
    char text[64];
    std::snprintf(text, sizeof text, "%*.2f", width, value);
    return text;
}

inline char upper(const std::string& text, std::size_t at)
{
    return at < text.size() ? char(std::toupper(static_cast<unsigned char>(text[at]))) : ' ';
}

// BPIPPRM's tables of one stack: lines of six directions (LT: 6, 6 and 4 of 16).
inline void writeStackTables(std::ofstream& out, const BpipFigures& figures, const BpipStack& stack)
{
    const char option = upper(figures.processOption, 0);
    const bool isPrime = option == 'P';
    const std::vector<int> perLine = option == 'L' ? std::vector<int>{6, 6, 4} : std::vector<int>(6, 6);
    const double length = figures.widest;
    const std::pair<const char*, double> tables[] = {
        {"BUILDHGT", figures.tallest}, {"BUILDWID", figures.widest}, {"BUILDLEN", length},
        {"XBADJ   ", -length / 2}, {"YBADJ   ", 0.0}};
    out << "\n\n";
    for (const auto& [keyword, value] : tables) {
        if (!isPrime && std::string(keyword) != "BUILDHGT" && std::string(keyword) != "BUILDWID") {
            continue;
        }
        for (const int count : perLine) {
            out << "     SO " << keyword << ' ' << stack.name;
            for (int d = 0; d < count; ++d) {
                out << fixed(value, 8);
            }
            out << '\n';
        }
    }
}

inline void writeHeader(std::ofstream& out, const BpipFigures& figures)
{
    out << ' ' << figures.title << "\n\n"
        << "                              BPIP (Dated: 04274)\n DATE :  1/ 1/2024\n TIME : 12: 0: 0\n"
        << ' ' << figures.title << "\n\n"
        << " ============================\n BPIP PROCESSING INFORMATION:\n ============================\n\n"
        << "   The " << figures.processOption << " flag has been set for preparing downwash related data\n\n";
}

// BPIPPRM on input, writing output and summary; returns its exit code. Its words go to out
// (standard output) and err (runtime errors).
inline int runBpipprm(const std::filesystem::path& input, const std::filesystem::path& output,
                      const std::filesystem::path& summary, std::ostream& out, std::ostream& err)
{
    if (!std::filesystem::is_regular_file(input)) {
        err << "At line 463 of file Bpipprm.for (unit = 10)\nFortran runtime error: Cannot open file '"
            << input.filename().string() << "': No such file or directory\n\nError termination. Backtrace:\n";
        return 2;
    }
    std::ofstream outputFile(output, std::ios::binary);
    std::ofstream(summary, std::ios::binary) << " BPIPPRM stand-in summary\n";
    BpipReading reading(readLines(input));
    BpipFigures figures;
    if (!reading.readAll(figures)) {
        err << reading.error << "\n\nError termination. Backtrace:\n";
        return 2;
    }
    writeHeader(outputFile, figures);
    if (std::string("PNSL").find(upper(figures.processOption, 0)) == std::string::npos) {
        out << " **ERR: The SWTN variable, " << figures.processOption << " is incorrectly entered.\n"
            << "         Please use P, NP, or L as input.\n";
        return 0;
    }
    const char coordinates = upper(figures.coordinateOption, 3);
    if (coordinates != 'N' && coordinates != 'Y') {
        out << " The UTMP variable, " << figures.coordinateOption << " is incorrectly entered.\n";
        return 0;
    }
    const double factor = std::abs(figures.unitFactor - 1) < 0.05 ? 1 : figures.unitFactor;
    figures.tallest *= factor;
    figures.widest *= factor;
    out << "  \n READING INPUT DATA FROM FILE.\n  \n END OF BPIP RUN.\n";
    outputFile << "  BPIP output is in meters\n";
    for (const BpipStack& stack : figures.stacks) {
        writeStackTables(outputFile, figures, stack);
    }
    return 0;
}

} // namespace standin
