// Stand-in of AERMET 24142, under the names the desktop program starts it by: the public
// program "aermet <input file>" (no argument: aermet.inp; also "aermet_<version>"), and the
// maker's multi-stage build "Hovard_<version>", which takes no arguments and reads the path of
// its stage file from aermet.cnt (line 1; line 2 names its listing).
//
// It reads its input as AERMET does (free format: a line of one word is a pathway, else its
// first word is the keyword; "**" starts a comment) and refuses what AERMET 24142 refuses of
// the inputs the tests give it: XDATES years of other than four digits, an upper-air LOCATION
// without the station elevation, a DATA, ASOS1MIN or AERSURF file that does not exist, a stage
// file without extraction pathways ("NO PATHS LISTED FOR 2"), RANGE of a multi-level onsite
// variable named with its level (TT01), PROG beside SURFACE or ONSITE, missing surface
// characteristics. MERGE is obsolete to it (a warning; its keywords are ignored). The maker's
// build takes every stage file, MERGE included.
//
// Like AERMET it writes its message lines ("PATHWAY   Enn     MODULE     text") to the
// MESSAGES file, ends its REPORT file with "AERMET FINISHED SUCCESSFULLY" or "AERMET FINISHED
// UN-SUCCESSFULLY", exits with code 0 either way, and opens the output files its input names
// (empty) while it reads the input. When the job is good and no syntax check, it writes the
// EXTRACT and QAOUT files (the station id), the maker's MERGE OUTPUT (the ids of its QAOUT
// files), and the METPREP OUTPUT (a surface met file with AERMET's header and one line per
// hour of its XDATES; a job run in one step has other wind speeds and temperatures than the
// same job run in its two stages, as AERMET's have) and PROFILE. Switches: standincommon.h.

#include "standincommon.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>

namespace {

const std::vector<std::string> kPathways{"JOB", "UPPERAIR", "SURFACE", "ONSITE", "PROG", "METPREP", "MERGE"};
const std::set<std::string> kKeywords{
    "REPORT",   "MESSAGES", "CHK_SYNTAX", "DATA",       "NO_MISSING",  "FORMAT",     "EXTRACT",
    "QAOUT",    "XDATES",   "LOCATION",   "MODIFY",     "RANGE",       "AUDIT",      "DELTA_TEMP",
    "OSHEIGHTS", "THRESHOLD", "READ",     "FREQ_SECT",  "SITE_CHAR",   "SECTOR",     "OUTPUT",
    "MODEL",    "METHOD",   "UAWINDOW",   "DEBUG",      "PROFILE",     "OBS/HOUR",   "NWS_HGT",
    "FREQ_SECT2", "SITE_CHAR2", "SECTOR2", "ASOS1MIN",  "AERSURF",     "AERSURF2",   "THRESH_1MIN",
    "NOPRINT",  "SSTDEPTH", "ZI_GUST",    "ZI_MIN",     "MIN_MOL",     "DEF_VPTG"};
// The onsite variables measured at each height: RANGE names them by these two letters.
const std::set<std::string> kLevelVariables{"TT", "WD", "WS", "HT", "SA", "SE", "SV", "SW",
                                            "SU", "VV", "DP", "RH", "V1", "V2", "V3"};
const std::set<std::string> kOnsiteVariables{
    "SLVP", "PRES", "TSKC", "CLHT", "ALTP", "HFLX", "USTR", "MHGT", "ZOHT", "SAMT", "PAMT", "INSO",
    "NRAD", "DT01", "DT02", "DT03", "US01", "US02", "US03", "OSDY", "OSMO", "OSYR", "OSHR", "OSMN"};

// The fields of a statement as AERMET separates them: blanks or commas; a name between
// quotes is one field, quotes included.
std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    char quote = 0;
    for (const char c : line) {
        if (quote != 0) {
            field += c;
            if (c == quote) {
                quote = 0;
            }
        } else if ((c == '"' || c == '\'') && field.empty()) {
            quote = c;
            field += c;
        } else if (c == ' ' || c == ',' || c == '\t') {
            if (!field.empty()) {
                fields.push_back(field);
                field.clear();
            }
        } else {
            field += c;
        }
    }
    if (!field.empty()) {
        fields.push_back(field);
    }
    return fields;
}

bool isQuoted(const std::string& name)
{
    return name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front();
}

// AERMET 24142 blanks the quotes of a quoted name instead of removing them: the name keeps
// a leading blank, so no input file is found by it and output files are made with it.
std::string fileNameOf(const std::string& name)
{
    return isQuoted(name) ? " " + name.substr(1, name.size() - 2) : name;
}

struct Station
{
    std::string id;
    std::string latitude;
    std::string longitude;
};

// One statement of the input: its pathway, keyword (upper case) and values (as written).
struct Statement
{
    std::string pathway;
    std::string keyword;
    std::vector<std::string> values;

    std::string value(std::size_t n) const { return n < values.size() ? values[n] : std::string(); }
};

class Job
{
public:
    explicit Job(bool isMakerBuild) : isMakerBuild(isMakerBuild) {}

    void read(const std::vector<std::string>& lines);
    void check();
    bool isBad() const { return bad; }
    bool isSyntaxCheckOnly() const { return isSyntaxCheck; }
    // AERMET 24142 built with its bounds checked stops in the summary of its input when the
    // stable boundary layer is to come from temperature differences that the job has none of.
    // It writes that summary after reading an extraction, or after processing a good job.
    bool crashesInItsSummary() const
    {
        return isBulkRichardson && seen.count("ONSITE DELTA_TEMP") == 0 && seen.count("PROG DELTA_TEMP") == 0
            && (isStageOne || !bad);
    }
    void crash(const std::string& input) const;
    // Writes the data files of a good job.
    void process() const;
    void finish(const std::string& input) const;

private:
    void message(const std::string& pathway, const std::string& code, const std::string& module,
                 const std::string& text);
    void error(const std::string& pathway, const std::string& code, const std::string& module,
               const std::string& text)
    {
        message(pathway, code, module, text);
        bad = true;
    }
    void readLine(const std::string& line, int number);
    void readStatement(const Statement& s);
    void readJob(const Statement& s);
    void readExtraction(const Statement& s);
    void readMetprep(const Statement& s);
    void readDates(const Statement& s);
    void readLocation(const Statement& s);
    void openOutput(const Statement& s, std::size_t field, bool isReplaced = true);
    void checkInput(const Statement& s, std::size_t field, const std::string& what);
    void checkOnsiteRange(const Statement& s);
    void checkSurfaceCharacteristics();
    std::string idLines(const std::map<std::string, Station>& ids) const;
    std::map<std::string, Station> idsFromFiles() const;
    std::string surfaceFile(const std::map<std::string, Station>& ids) const;

    bool isMakerBuild;
    bool bad = false;
    bool isSyntaxCheck = false;
    std::string pathway;
    std::set<std::string> paths;
    std::set<std::string> seen; // "PATHWAY KEYWORD"
    std::map<std::string, std::string> files; // "PATHWAY KEYWORD" -> file name
    std::map<std::string, Station> stations;  // by pathway
    std::string firstDay;                     // METPREP XDATES, yyyymmdd
    std::string lastDay;
    bool isStageOne = false;
    bool substitutesNws = false;
    bool isBulkRichardson = false;
    std::vector<std::string> messages;
};

void Job::message(const std::string& path, const std::string& code, const std::string& module,
                  const std::string& text)
{
    char line[512];
    std::snprintf(line, sizeof line, " %-10s %-3s     %-10s %s", path.c_str(), code.c_str(), module.c_str(),
                  text.c_str());
    messages.push_back(line);
}

void Job::read(const std::vector<std::string>& lines)
{
    int number = 0;
    for (const std::string& line : lines) {
        ++number;
        if (line.rfind("**", 0) != 0 && !fieldsOf(line).empty()) {
            readLine(line, number);
        }
    }
}

void Job::readLine(const std::string& line, int number)
{
    const std::vector<std::string> fields = fieldsOf(line);
    const std::string first = standin::upperText(fields[0]);
    if (fields.size() == 1) {
        if (std::find(kPathways.begin(), kPathways.end(), first) != kPathways.end()) {
            if (!paths.insert(first).second) {
                error("", "E01", "CHECK_LINE",
                      "DUPLICATE ENTRY FOR PATH " + first + " FOUND LINE NUMBER:" + std::to_string(number));
            }
            if (first == "MERGE" && !isMakerBuild) {
                message("", "W01", "CHECK_LINE",
                        "MERGE PATH IS OBSOLETE; ASSOCIATED KEYWORDS WILL BE IGNORED");
            }
            pathway = first;
            return;
        }
        if (first == "CHK_SYNTAX" || first == "NOPRINT" || first == "DEBUG" || first == "MODIFY") {
            readStatement({first == "MODIFY" ? pathway : "JOB", first, {}});
            return;
        }
        error("", "E01", "CHECK_LINE", "INVALID PATH " + first + " LINE NUMBER:" + std::to_string(number));
        return;
    }
    if (kKeywords.count(first) == 0) {
        error(pathway, "E01", "CHECK_LINE",
              "INVALID KEYWORD: " + first + " LINE NUMBER:" + std::to_string(number));
        return;
    }
    if (pathway.empty() && (first == "REPORT" || first == "MESSAGES")) {
        pathway = "JOB";
        paths.insert("JOB");
    }
    readStatement({pathway, first, {fields.begin() + 1, fields.end()}});
}

void Job::readStatement(const Statement& s)
{
    seen.insert(s.pathway + " " + s.keyword);
    if (s.pathway == "JOB") {
        readJob(s);
    } else if (s.pathway == "METPREP") {
        readMetprep(s);
    } else if (s.pathway == "MERGE") {
        if (isMakerBuild && s.keyword == "OUTPUT") {
            openOutput(s, 0);
        }
    } else if (!s.pathway.empty()) {
        readExtraction(s);
    }
}

void Job::readJob(const Statement& s)
{
    if (s.keyword == "CHK_SYNTAX") {
        isSyntaxCheck = true;
    } else if (s.keyword == "REPORT" || s.keyword == "MESSAGES") {
        openOutput(s, 0);
    }
}

// Output files are opened when their statement is read: created, emptied when replaced
// (EXTRACT and QAOUT files are opened as they are: a later stage reads them).
void Job::openOutput(const Statement& s, std::size_t field, bool isReplaced)
{
    const std::string name = fileNameOf(s.value(field));
    files[s.pathway + " " + s.keyword] = name;
    if (isReplaced || !std::filesystem::exists(name)) {
        std::ofstream(name, std::ios::binary);
    }
}

void Job::checkInput(const Statement& s, std::size_t field, const std::string& what)
{
    const std::string name = fileNameOf(s.value(field));
    files[s.pathway + " " + s.keyword] = name;
    if (isQuoted(s.value(field)) || !std::filesystem::is_regular_file(name)) {
        const std::string shown = isQuoted(s.value(field)) ? name.substr(1) : name;
        error(s.pathway, "E02", "CHECKFILE", "INVALID " + what + " FILENAME: " + shown);
    }
}

void Job::readExtraction(const Statement& s)
{
    if (s.keyword == "DATA") {
        isStageOne = true;
        checkInput(s, 0, "DATA");
    } else if (s.keyword == "ASOS1MIN") {
        checkInput(s, 0, "ASOS1MIN");
    } else if (s.keyword == "EXTRACT" || s.keyword == "QAOUT") {
        isStageOne = isStageOne || s.keyword == "EXTRACT";
        openOutput(s, 0, false);
    } else if (s.keyword == "XDATES") {
        readDates(s);
    } else if (s.keyword == "LOCATION") {
        readLocation(s);
    } else if (s.keyword == "RANGE" && (s.pathway == "ONSITE" || s.pathway == "PROG")) {
        checkOnsiteRange(s);
    }
}

void Job::readLocation(const Statement& s)
{
    if (s.values.size() < 3 || s.values.size() > 5) {
        error(s.pathway, "E03", s.pathway == "UPPERAIR" ? "UPPER_PATH" : "SURF_PATH",
              std::to_string(s.values.size() + 1) + " IS AN INVALID NUMBER OF FIELDS FOR KEYWORD LOCATION");
        return;
    }
    stations[s.pathway] = {s.value(0), s.value(1), s.value(2)};
    if (s.pathway == "UPPERAIR" && s.values.size() < 5) {
        error(s.pathway, "E05", "UPPER_PATH",
              "STATION ELEVATION NOT ENTERED; MAY BE NEEDED FOR UPPERAIR PROCESSING");
    }
}

// "yyyy/mm/dd", "yyyy-mm-dd" or "yyyymmdd" as yyyymmdd; the year must have four digits.
std::string dayOf(const std::string& text, const char* which, std::vector<std::string>& errors)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (text.find_first_of("/-") != std::string::npos) {
        std::string fields = text;
        std::replace(fields.begin(), fields.end(), '-', '/');
        std::sscanf(fields.c_str(), "%d/%d/%d", &year, &month, &day);
    } else {
        std::sscanf(text.c_str(), "%4d%2d%2d", &year, &month, &day);
    }
    if (year < 1000 || year > 9999) {
        char line[96];
        std::snprintf(line, sizeof line, "XDATES: INVALID %s YEAR: %8d", which, year);
        errors.push_back(line);
    }
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", year, month, day);
    return stamp;
}

void Job::readDates(const Statement& s)
{
    std::vector<std::string> dates;
    for (const std::string& value : s.values) {
        if (standin::upperText(value) != "TO" && value != "-") {
            dates.push_back(value);
        }
    }
    if (dates.size() != 2) {
        error(s.pathway, "E03", "GETDATES", "INVALID NUMBER OF FIELDS FOR KEYWORD XDATES");
        return;
    }
    std::vector<std::string> errors;
    const std::string first = dayOf(dates[0], "START", errors);
    const std::string last = dayOf(dates[1], "END", errors);
    for (const std::string& text : errors) {
        error(s.pathway, "E05", "CHECKDATES", text);
    }
    if (errors.empty() && s.pathway == "METPREP") {
        firstDay = first;
        lastDay = last;
    }
}

void Job::checkOnsiteRange(const Statement& s)
{
    const std::string variable = standin::upperText(s.value(0));
    if (kOnsiteVariables.count(variable) == 0 && kLevelVariables.count(variable) == 0) {
        error(s.pathway, "E05", "OS_RANGE", "INVALID VARIABLE NAME FOR RANGE KEYWORD: " + variable);
    }
}

void Job::readMetprep(const Statement& s)
{
    if (s.keyword == "OUTPUT" || s.keyword == "PROFILE") {
        openOutput(s, 0);
    } else if (s.keyword == "AERSURF" || s.keyword == "AERSURF2") {
        checkInput(s, 0, s.keyword);
    } else if (s.keyword == "XDATES") {
        readDates(s);
    } else if (s.keyword == "DATA") {
        files["METPREP DATA"] = s.value(0);
        if (!isMakerBuild) {
            message("METPREP", "W70", "PBL_TEST", "DATA KEYWORD NOT NEEDED");
        }
    } else if (s.keyword == "METHOD" && standin::upperText(s.value(0)) == "REFLEVEL"
               && standin::upperText(s.value(1)) == "SUBNWS") {
        substitutesNws = true;
    } else if (s.keyword == "METHOD" && standin::upperText(s.value(0)) == "STABLEBL"
               && standin::upperText(s.value(1)) == "BULKRN") {
        isBulkRichardson = true;
    }
}

// Surface characteristics: a set is complete with its AERSURF file or all three keywords.
void Job::checkSurfaceCharacteristics()
{
    const auto has = [this](const char* keyword) { return seen.count(std::string("METPREP ") + keyword) > 0; };
    const bool first = has("AERSURF") || (has("FREQ_SECT") && has("SECTOR") && has("SITE_CHAR"));
    const bool second = has("AERSURF2") || (has("FREQ_SECT2") && has("SECTOR2") && has("SITE_CHAR2"));
    const bool isPartial =
        !has("AERSURF") && (has("FREQ_SECT") || has("SECTOR") || has("SITE_CHAR")) && !first;
    if (paths.count("SURFACE") && paths.count("ONSITE") && substitutesNws) {
        if (!first) {
            error("METPREP", "E73", "PBL_TEST", "ONE OR MORE PRIMARY SITE SC KEYWORDS MISSING");
        }
        if (!second) {
            error("METPREP", "E73", "PBL_TEST", "ONE OR MORE SECONDARY SITE SC KEYWORDS MISSING");
        }
    } else if (isPartial) {
        error("METPREP", "E73", "PBL_TEST", "ONE OR MORE PRIMARY SITE SC KEYWORDS MISSING");
    }
}

void Job::check()
{
    const bool isStageTwo = paths.count("METPREP") > 0;
    const bool hasData = paths.count("UPPERAIR") || paths.count("SURFACE") || paths.count("ONSITE")
        || paths.count("PROG");
    const std::string stages = isStageOne && isStageTwo ? "STAGES 1 AND 2" : isStageTwo ? "2" : "1";
    if (paths.count("PROG") && (paths.count("SURFACE") || paths.count("ONSITE"))) {
        const std::string chosen = isStageOne && isStageTwo ? "STAGES 1 AND 2;" : "STAGE";
        error("", "E07", "READINP", "INVALID PATHS CHOSEN FOR " + chosen + " PROG WITH SURFACE OR ONSITE");
    } else if (!hasData && !(isMakerBuild && (isStageTwo || paths.count("MERGE")))) {
        error("", "E07", "READINP", "NO PATHS LISTED FOR " + stages);
    }
    if (paths.count("JOB") == 0) {
        error("", "E06", "READINP", "JOB PATHWAY IS MISSING");
    } else if (files.count("JOB MESSAGES") == 0) {
        error("JOB", "E08", "READINP", "MISSING MANDATORY KEYWORD MESSAGES");
    }
    if (isStageTwo) {
        checkSurfaceCharacteristics();
    }
}

// The station ids of the maker's later stages: the earlier stages wrote them into their
// QAOUT and merge files ("UA_ID <id>" lines).
std::map<std::string, Station> Job::idsFromFiles() const
{
    std::map<std::string, Station> ids = stations;
    static const std::map<std::string, std::string> kPathwayOf{
        {"UA_ID", "UPPERAIR"}, {"SF_ID", "SURFACE"}, {"OS_ID", "ONSITE"}};
    for (const char* key : {"UPPERAIR QAOUT", "SURFACE QAOUT", "ONSITE QAOUT", "METPREP DATA"}) {
        if (files.count(key) == 0) {
            continue;
        }
        for (const std::string& line : standin::readLines(standin::pathOf(files.at(key)))) {
            std::vector<std::string> fields = standin::words(line);
            if (fields.size() >= 2 && kPathwayOf.count(fields[0]) && ids.count(kPathwayOf.at(fields[0])) == 0) {
                fields.resize(4);
                ids[kPathwayOf.at(fields[0])] = {fields[1], fields[2], fields[3]};
            }
        }
    }
    return ids;
}

std::string Job::idLines(const std::map<std::string, Station>& ids) const
{
    std::string lines;
    static const std::map<std::string, std::string> kKeyOf{
        {"UPPERAIR", "UA_ID"}, {"SURFACE", "SF_ID"}, {"ONSITE", "OS_ID"}};
    for (const auto& [path, key] : kKeyOf) {
        if (ids.count(path)) {
            const Station& s = ids.at(path);
            lines += key + " " + s.id + " " + s.latitude + " " + s.longitude + "\r\n";
        }
    }
    return lines;
}

// yyyymmdd as a UTC time at midnight.
std::time_t dayTime(const std::string& stamp)
{
    std::tm date{};
    date.tm_year = std::stoi(stamp.substr(0, 4)) - 1900;
    date.tm_mon = std::stoi(stamp.substr(4, 2)) - 1;
    date.tm_mday = std::stoi(stamp.substr(6, 2));
    return timegm(&date);
}

// "42.75N" as AERMET's header writes it: "   42.750N".
std::string coordinate(const std::string& text)
{
    char field[16];
    const char hemisphere = text.empty() ? ' ' : text.back();
    std::snprintf(field, sizeof field, "%9.3f%c", std::atof(text.c_str()), hemisphere);
    return field;
}

std::string Job::surfaceFile(const std::map<std::string, Station>& ids) const
{
    const auto idOf = [&ids](const char* path) { return ids.count(path) ? ids.at(path).id : std::string(); };
    const Station site = ids.count("ONSITE")    ? ids.at("ONSITE")
                         : ids.count("SURFACE") ? ids.at("SURFACE")
                                                : Station();
    char header[256];
    std::snprintf(header, sizeof header,
                  " %s %s          UA_ID: %-8s  SF_ID: %-8s  OS_ID: %-8s     VERSION: 24142\r\n",
                  coordinate(site.latitude).c_str(), coordinate(site.longitude).c_str(), idOf("UPPERAIR").c_str(),
                  idOf("SURFACE").c_str(), idOf("ONSITE").c_str());
    std::string lines = header;
    // AERMET rounds the data it writes into the QAOUT files, which a job's stage 2 reads: a
    // job run in one step keeps them unrounded, and its wind speeds and temperatures differ.
    const bool isOneStep = isStageOne && paths.count("METPREP") > 0;
    const char* const windAndTemperature = isOneStep ? "3.04  270.0   10.0  268.1" : "3.00  270.0   10.0  268.0";
    for (std::time_t day = dayTime(firstDay); day <= dayTime(lastDay); day += 86400) {
        const std::tm* date = gmtime(&day);
        for (int hour = 1; hour <= 24; ++hour) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "%2d %2d %2d %3d %2d  -12.5  0.180 -9.000 -9.000 -999.  168.    -38.2  0.1000"
                          "   1.50   1.00    %s    2.0\r\n",
                          date->tm_year % 100, date->tm_mon + 1, date->tm_mday, date->tm_yday + 1, hour,
                          windAndTemperature);
            lines += line;
        }
    }
    return lines;
}

// One profile line per hour: the wind and temperature at 10 m.
std::string profileFile(const std::string& surface)
{
    std::string lines;
    std::size_t at = surface.find("\r\n") + 2;
    while (at < surface.size()) {
        const std::string stamp = surface.substr(at, 14);
        lines += stamp.substr(0, 8) + stamp.substr(11, 3) + "    10.0 1   270.0     3.00    -5.15    99.00    99.00\r\n";
        at = surface.find("\r\n", at) + 2;
    }
    return lines;
}

void Job::process() const
{
    if (isStageOne) {
        for (const char* path : {"UPPERAIR", "SURFACE", "ONSITE", "PROG"}) {
            std::map<std::string, Station> own;
            if (stations.count(path)) {
                own[path == std::string("PROG") ? "ONSITE" : path] = stations.at(path);
            }
            for (const char* keyword : {" EXTRACT", " QAOUT"}) {
                if (files.count(path + std::string(keyword))) {
                    standin::writeFile(files.at(path + std::string(keyword)), idLines(own));
                }
            }
        }
    }
    const std::map<std::string, Station> ids = idsFromFiles();
    if (files.count("MERGE OUTPUT")) {
        standin::writeFile(files.at("MERGE OUTPUT"), idLines(ids));
    }
    if (!firstDay.empty() && files.count("METPREP OUTPUT")) {
        const std::string surface = surfaceFile(ids);
        standin::writeFile(files.at("METPREP OUTPUT"), surface);
        if (files.count("METPREP PROFILE")) {
            standin::writeFile(files.at("METPREP PROFILE"), profileFile(surface));
        }
    }
}

void Job::crash(const std::string& input) const
{
    if (files.count("JOB REPORT")) {
        standin::writeFile(files.at("JOB REPORT"), " AERMET stand-in report of " + input + "\r\n");
    }
    std::fputs("At line 242 of file mod_reports.f90\n"
               "Fortran runtime error: Index '1' of dimension 2 of array 'osdt_hts' above upper bound of 0\n\n"
               "Error termination. Backtrace:\n",
               stderr);
}

// Messages and report go to their files, or to standard output when the input names none.
void Job::finish(const std::string& input) const
{
    std::string messageText;
    for (const std::string& line : messages) {
        messageText += line + "\r\n";
    }
    const std::string verdict = bad ? "AERMET FINISHED UN-SUCCESSFULLY" : "AERMET FINISHED SUCCESSFULLY";
    const std::string report = " AERMET stand-in report of " + input + "\r\n\r\n\r\n " + verdict + "\r\n\r\n";
    if (files.count("JOB MESSAGES")) {
        standin::writeFile(files.at("JOB MESSAGES"), messageText);
    } else {
        std::fputs(messageText.c_str(), stdout);
    }
    if (files.count("JOB REPORT")) {
        standin::writeFile(files.at("JOB REPORT"), report);
    }
    std::printf("\n\n %s\n\n", verdict.c_str());
}

} // namespace

int main(int argc, char* argv[])
{
    standin::record(argc, argv);
    const bool isMakerBuild = std::filesystem::path(argv[0]).filename().string().rfind("Hovard", 0) == 0;
    std::filesystem::path input = argc >= 2 ? argv[1] : "aermet.inp";
    std::string listing;
    if (isMakerBuild) {
        const std::vector<std::string> control = standin::readLines("aermet.cnt");
        if (control.size() < 2) {
            std::fprintf(stderr, "aermet.cnt holds no stage file\n");
            return 3;
        }
        input = standin::pathOf(control[0]);
        listing = control[1];
    }
    if (!std::filesystem::is_regular_file(input)) {
        std::printf(" Input file %s not found\n", input.c_str());
        return standin::end(0);
    }
    Job job(isMakerBuild);
    job.read(standin::readLines(input));
    job.check();
    if (job.crashesInItsSummary()) {
        job.crash(input.string());
        return 2;
    }
    if (!listing.empty()) {
        standin::writeFile(listing, "AERMET stand-in listing of " + input.string() + "\r\n");
    }
    if (!job.isBad() && !job.isSyntaxCheckOnly()) {
        job.process();
    }
    job.finish(input.string());
    standin::waitChosenTime();
    return standin::end(0);
}
