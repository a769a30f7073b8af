// Stand-in of the public SCREEN3 program: reads its answers from standard input and writes
// screen.out in its working folder, with the run title as line 6, a first distance table
// (100 to 1000 m) and the maximum after its "MAXIMUM" line. Switches: standincommon.h.

#include "standincommon.h"

#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

std::string row(double distance, double concentration)
{
    char text[120];
    std::snprintf(text, sizeof text, "%9.0f.%10.4f%7d%7.1f%7.1f%8.1f%9.2f%8.2f%8.2f%7s",
                  distance, concentration, 1, 1.0, 1.0, 320.0, 122.16, 27.52, 14.60, "NO");
    return text;
}

double concentrationAt(double distance)
{
    return 100.0 * distance / 550.0 * std::exp(1.0 - distance / 550.0);
}

} // namespace

int main(int argc, char* argv[])
{
    standin::record(argc, argv);
    std::vector<std::string> answers;
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        answers.push_back(line);
    }
    standin::waitChosenTime();
    std::ofstream out("screen.out", std::ios::binary);
    out << std::string(67, ' ') << "12/14/26\n"
        << " ***  SCREEN3 MODEL RUN  ***\n"
        << " *** VERSION DATED 13043 ***\n"
        << " *** " << answers.size() << " ANSWERS READ ***\n"
        << "\n"
        << " " << (answers.empty() ? std::string() : answers.front()) << "\n"
        << "\n"
        << " *** SCREEN AUTOMATED DISTANCES ***\n"
        << "\n"
        << "   DIST     CONC              U10M   USTK  MIX HT   PLUME  SIGMA   SIGMA\n"
        << "    (M)   (UG/M**3)   STAB   (M/S)  (M/S)    (M)    HT (M)  Y (M)   Z (M)  DWASH\n"
        << "  -------  ----------  ----   -----  -----  ------   ------  ------  ------  -----\n";
    for (int distance = 100; distance <= 1000; distance += 100) {
        out << row(distance, concentrationAt(distance)) << "\n";
    }
    out << "\n"
        << " MAXIMUM 1-HR CONCENTRATION AT OR BEYOND    100. M:\n"
        << row(550, concentrationAt(550)) << "\n";
    out.close();
    return standin::end(1);
}
