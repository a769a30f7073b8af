// Stand-in of AERMET, under the names the desktop program starts it by: the public program
// "aermet_<version> <input file>" (or "aermet"), and the maker's multi-stage build
// "Hovard_<version>", which takes no arguments and reads the path of its stage file from
// aermet.cnt (line 1; line 2 names its listing). Started in the project folder, it writes the
// files its input file names there: REPORT and MESSAGES, the EXTRACT and QAOUT files of
// UPPERAIR and SURFACE (the QAOUT file keeps the station id), the MERGE OUTPUT (the ids of the
// QAOUT files its stage file names), and the METPREP OUTPUT (a surface met file with AERMET's
// header, the ids from its LOCATION lines or its DATA file, and one line per hour of its
// XDATES) and PROFILE. With CHK_SYNTAX only the report and messages are written. Switches:
// standincommon.h.

#include "standincommon.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <sstream>

namespace {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// "yy/mm/dd" or "yyyy/mm/dd" as a UTC time at midnight; two-digit years up to 50 are 20yy.
std::time_t dayOf(const std::string& text)
{
    int year = 0;
    int month = 0;
    int day = 0;
    std::sscanf(text.c_str(), "%d/%d/%d", &year, &month, &day);
    if (year < 100) {
        year += year <= 50 ? 2000 : 1900;
    }
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    return timegm(&date);
}

// One line per hour from the first to the last day, stamped "yy mm dd jjj hh" (hours 1-24).
std::string hourLines(const std::string& first, const std::string& last, const char* rest)
{
    std::string lines;
    for (std::time_t day = dayOf(first); day <= dayOf(last); day += 86400) {
        const std::tm* date = gmtime(&day);
        for (int hour = 1; hour <= 24; ++hour) {
            char line[96];
            std::snprintf(line, sizeof line, "%2d %2d %2d %3d %2d%s\r\n", date->tm_year % 100,
                          date->tm_mon + 1, date->tm_mday, date->tm_yday + 1, hour, rest);
            lines += line;
        }
    }
    return lines;
}

struct Job
{
    std::map<std::string, std::string> files; // "PATHWAY KEYWORD" -> file name
    std::string upperAirId;
    std::string surfaceId;
    std::string first;
    std::string last;
    bool isSyntaxCheck = false;
};

Job readJob(const std::vector<std::string>& lines)
{
    Job job;
    std::string pathway;
    for (const std::string& line : lines) {
        if (line.rfind("**", 0) == 0 || trimmed(line).empty()) {
            continue;
        }
        if (line.rfind("  ", 0) != 0) {
            pathway = trimmed(line);
            continue;
        }
        const std::vector<std::string> fields = standin::words(line);
        const std::string& keyword = fields[0];
        if (keyword == "CHK_SYNTAX") {
            job.isSyntaxCheck = true;
        } else if (keyword == "LOCATION" && fields.size() > 1) {
            (pathway == "UPPERAIR" ? job.upperAirId : job.surfaceId) = fields[1];
        } else if (keyword == "XDATES" && pathway == "METPREP" && fields.size() > 3) {
            job.first = fields[1];
            job.last = fields[3];
        } else if (fields.size() > 1) {
            job.files[pathway + " " + keyword] = fields[1];
        }
    }
    return job;
}

// "UA_ID <id>" and "SF_ID <id>" lines of a file the stand-in wrote before.
void readIds(const std::string& file, Job& job)
{
    for (const std::string& line : standin::readLines(standin::pathOf(file))) {
        const std::vector<std::string> fields = standin::words(line);
        if (fields.size() == 2 && fields[0] == "UA_ID") {
            job.upperAirId = fields[1];
        } else if (fields.size() == 2 && fields[0] == "SF_ID") {
            job.surfaceId = fields[1];
        }
    }
}

std::string idLines(const Job& job)
{
    return "UA_ID " + job.upperAirId + "\r\nSF_ID " + job.surfaceId + "\r\n";
}

std::string surfaceHeader(const Job& job)
{
    char header[160];
    std::snprintf(header, sizeof header,
                  "   42.750N   73.800W          UA_ID: %8s  SF_ID: %8s  OS_ID: %8s"
                  "     VERSION: 22112\r\n",
                  job.upperAirId.c_str(), job.surfaceId.c_str(), "");
    return header;
}

} // namespace

int main(int argc, char* argv[])
{
    standin::record(argc, argv);
    std::filesystem::path input;
    std::string listing;
    if (argc >= 2) {
        input = argv[1];
    } else {
        const std::vector<std::string> control = standin::readLines("aermet.cnt");
        if (control.size() < 2) {
            std::fprintf(stderr, "aermet.cnt holds no stage file\n");
            return 3;
        }
        input = standin::pathOf(control[0]);
        listing = control[1];
    }
    const std::vector<std::string> lines = standin::readLines(input);
    if (lines.empty()) {
        std::fprintf(stderr, "cannot read %s\n", input.c_str());
        return 3;
    }
    const Job job = readJob(lines);
    for (const char* key : {"JOB REPORT", "JOB MESSAGES"}) {
        if (job.files.count(key)) {
            standin::writeFile(job.files.at(key), "AERMET stand-in\r\n");
        }
    }
    if (!listing.empty()) {
        standin::writeFile(listing, "AERMET stand-in listing of " + input.string() + "\r\n");
    }
    if (!job.isSyntaxCheck) {
        // Later stages have no LOCATION lines: their ids come from the earlier stages' files.
        Job ids = job;
        if (ids.upperAirId.empty()) {
            for (const char* key : {"UPPERAIR QAOUT", "SURFACE QAOUT", "METPREP DATA"}) {
                if (job.files.count(key)) {
                    readIds(job.files.at(key), ids);
                }
            }
        }
        if (job.files.count("UPPERAIR EXTRACT")) {
            for (const char* key : {"UPPERAIR EXTRACT", "SURFACE EXTRACT", "UPPERAIR QAOUT", "SURFACE QAOUT"}) {
                if (job.files.count(key)) {
                    standin::writeFile(job.files.at(key), idLines(job));
                }
            }
        }
        if (job.files.count("MERGE OUTPUT")) {
            standin::writeFile(job.files.at("MERGE OUTPUT"), idLines(ids));
        }
        if (job.files.count("METPREP OUTPUT") && !job.first.empty()) {
            standin::writeFile(job.files.at("METPREP OUTPUT"),
                      surfaceHeader(ids) + hourLines(job.first, job.last, "  -12.5  0.180 -9.000"));
        }
        if (job.files.count("METPREP PROFILE") && !job.first.empty()) {
            standin::writeFile(job.files.at("METPREP PROFILE"), hourLines(job.first, job.last, "    10.0 1   229.2"));
        }
    }
    standin::waitChosenTime();
    return standin::end(0);
}
