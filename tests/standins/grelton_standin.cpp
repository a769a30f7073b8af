// Stand-in of the terrain program, under the names the desktop program starts it by: the
// maker's "Grelton", which takes no arguments and reads the input and output paths from
// aermap.cnt in its working folder, and the public "aermap <input> <output>". It reads the
// input file's SO LOCATION lines, its RE DISCCART lines (also inside INCLUDED files) and its
// OU RECEPTOR and SOURCLOC names, and writes the output file and, unless the input says
// "RUNORNOT NOT", the two result files: the source locations after 11 header lines, and the
// receptors after a header of comment lines, with elevations from a fixed surface
// (z = 100 + x/1000 + y/2000, hill height z + 50, flagpole height as the input's FLAGPOLE).
// Switches: standincommon.h, and STANDIN_NO_OUTPUT=1 to end without writing any file.

#include "standincommon.h"

#include <cstdio>
#include <sstream>

namespace {

struct Location
{
    std::string id;
    std::string type;
    double x = 0;
    double y = 0;
};

struct Job
{
    bool isTest = false;
    std::string flagpole = "0";
    std::string receptorFile;
    std::string sourceFile;
    std::vector<Location> sources;
    std::vector<std::pair<double, double>> receptors;
};

void readStatement(const std::string& pathway, const std::vector<std::string>& w, Job& job);

void readLines(const std::vector<std::string>& lines, Job& job, std::string pathway)
{
    for (const std::string& line : lines) {
        std::vector<std::string> w = standin::words(line);
        if (w.empty() || line.rfind("**", 0) == 0) {
            continue;
        }
        if (line.size() >= 2 && line[0] != ' ') {
            pathway = w[0];
            w.erase(w.begin());
        }
        readStatement(pathway, w, job);
    }
}

void readStatement(const std::string& pathway, const std::vector<std::string>& w, Job& job)
{
    if (w.empty()) {
        return;
    }
    const std::string& keyword = w[0];
    if (keyword == "RUNORNOT" && w.size() > 1) {
        job.isTest = w[1] == "NOT";
    } else if (keyword == "FLAGPOLE" && w.size() > 1) {
        job.flagpole = w[1];
    } else if (pathway == "SO" && keyword == "LOCATION" && w.size() >= 5) {
        job.sources.push_back({w[1], w[2], std::atof(w[3].c_str()), std::atof(w[4].c_str())});
    } else if (pathway == "RE" && keyword == "DISCCART" && w.size() >= 3) {
        job.receptors.emplace_back(std::atof(w[1].c_str()), std::atof(w[2].c_str()));
    } else if (pathway == "RE" && keyword == "INCLUDED" && w.size() > 1) {
        readLines(standin::readLines(standin::pathOf(w[1])), job, "RE");
    } else if (pathway == "OU" && keyword == "RECEPTOR" && w.size() > 1) {
        job.receptorFile = w[1];
    } else if (pathway == "OU" && keyword == "SOURCLOC" && w.size() > 1) {
        job.sourceFile = w[1];
    }
}

double elevation(double x, double y)
{
    return 100.0 + x / 1000.0 + y / 2000.0;
}

std::string header(int lines)
{
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        text += "** AERMAP stand-in header line " + std::to_string(i) + "\r\n";
    }
    return text;
}

void writeResults(const Job& job)
{
    char line[160];
    if (!job.sourceFile.empty()) {
        std::string text = header(11);
        for (const Location& s : job.sources) {
            std::snprintf(line, sizeof line, "SO LOCATION  %-12s %-8s %12.2f %12.2f %10.2f\r\n", s.id.c_str(),
                          s.type.c_str(), s.x, s.y, elevation(s.x, s.y));
            text += line;
        }
        standin::writeFile(job.sourceFile, text);
    }
    if (!job.receptorFile.empty()) {
        std::string text = header(9) + "RE ELEVUNIT METERS\r\n";
        const double flagpole = std::atof(job.flagpole.c_str());
        for (const auto& [x, y] : job.receptors) {
            const double z = elevation(x, y);
            std::snprintf(line, sizeof line, "   DISCCART  %12.2f %12.2f %10.2f %10.2f %8.2f\r\n", x, y, z, z + 50,
                          flagpole);
            text += line;
        }
        standin::writeFile(job.receptorFile, text);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    standin::record(argc, argv);
    std::string input;
    std::string output = "aermap.out";
    if (argc > 1) {
        input = argv[1];
        output = argc > 2 ? argv[2] : output;
    } else {
        const std::vector<std::string> control = standin::readLines("aermap.cnt");
        if (control.size() < 2) {
            return 3;
        }
        input = control[0];
        output = control[1];
    }
    standin::waitChosenTime();
    if (standin::isSet("STANDIN_NO_OUTPUT")) {
        return standin::end(0);
    }
    const std::vector<std::string> lines = standin::readLines(standin::pathOf(input));
    if (lines.empty()) {
        return 4;
    }
    Job job;
    readLines(lines, job, "");
    standin::writeFile(output, job.isTest ? "AERMAP stand-in: syntax checked\r\n" : "AERMAP stand-in: terrain processed\r\n");
    if (!job.isTest) {
        writeResults(job);
    }
    return standin::end(0);
}
