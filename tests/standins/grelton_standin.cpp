// Stand-in of the terrain program, under the names the desktop program starts it by: the
// public "aermap <input> <output>" and the maker's "Grelton", which takes no arguments and
// reads the two paths from aermap.cnt in its working folder. It reads the keyword input as
// AERMAP 24142 does for the inputs the tests give it, refuses what AERMAP refuses there with
// AERMAP's message lines (" RE E175      40 RECARD:Missing Secondary Keyword END ..."), and
// ends its output file with "*** AERMAP Finishes Successfully ***" or
// "*** AERMAP Finishes UN-successfully ***", exit code 0 either way. Unless the input says
// "RUNORNOT NOT", a job without fatal errors gets the two result files in AERMAP's layouts:
// the source locations ("SO LOCATION  id  type  x  y  z", a line source with both ends) and
// the receptor pathway with each grid's ELEV/HILL(/FLAG) rows and the discrete receptors with
// their heights. Elevations come from a fixed surface, z = 100 + x/1000 + y/2000, hill height
// z + 50, the flagpole height of FLAGPOLE; data files are only checked to exist.
// Switches: standincommon.h, and STANDIN_NO_OUTPUT=1 to end without writing any file.

#include "standincommon.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

// Keeps a message as raised, for outputText to print later. Type 'E' makes the run fatal, and
// outputText counts anything else as a warning.
struct Message
{
    std::string pathway;
    char type;
    std::string code;
    // Counts from 1 within the file being read, so a message from an included file carries that
    // file's own line number.
    int line;
    std::string module;
    // Printed cut to 12 characters, as module is cut to 6.
    std::string parameter;
};

// AERMAP's texts of the codes this stand-in gives.
const std::map<std::string, std::string> kTexts = {
    {"110", "Keyword is Not Valid for This Pathway.  Keyword is"},
    {"130", "Missing Mandatory Keyword.  The Missing Keyword is"},
    {"150", "Keyword Not Valid Without CO DEBUGOPT Keyword     "},
    {"170", "Invalid Secondary Keyword for Receptor Grid:      "},
    {"175", "Missing Secondary Keyword END for Receptor Grid:  "},
    {"190", "SOURLOC keyword specified but NO sources defined  "},
    {"192", "RECEPTOR keyword spec but no receptors defined.   "},
    {"201", "Not Enough Parameters Specified For the Keyword of"},
    {"203", "Invalid Parameter Specified.  Troubled Parameter: "},
    {"207", "No Parameters Specified. Default Values Will Used."},
    {"209", "Negative Value Appears For Non-negative Variable. "},
    {"221", "Missing Distance Setting in Polar Network         "},
    {"222", "Missing Direction Setting in Polar Network        "},
    {"227", "No Receptors Were Defined on the RE Pathway.      "},
    {"232", "Domain/Data spans more than two UTM zones;  Range="},
    {"242", "Anchor UTM zone is out of range.  Zone =          "},
    {"375", "Specified SRCID Has Not Been Defined Yet: KEYWORD="},
    {"377", "Duplicate LOCATION Card Specified for Source      "},
    {"500", "Fatal Error Occurs Opening the Data File          "},
};

// Holds an accepted LOCATION. sourceLocation has checked that there are at least two values, and
// five for a line source, so later code indexes x, y and the second end without asking again.
struct Source
{
    std::string id;
    std::string type;
    std::vector<double> values; // x y, or x1 y1 x2 y2 of a line, then z when given
};

struct Point
{
    double x;
    double y;
};

// A receptor network while its block is read.
struct Grid
{
    // Decides how endGrid turns xs and ys into points, and whether its rows say GRIDPOLR or
    // GRIDCART.
    bool isPolar = false;
    std::string id;
    std::vector<double> xs; // Cartesian x values, or polar distances
    std::vector<double> ys; // Cartesian y values, or polar directions
    // Used for polar networks; stays at 0, 0 unless an ORIG line names a source or gives
    // coordinates.
    Point origin{0, 0};
};

// Depends on nothing but the point, so a source and a receptor at the same place get the same
// height. For x = 500000 and y = 4000000 it is 100 + 500 + 2000 = 2600.
double elevation(const Point& p)
{
    return 100.0 + p.x / 1000.0 + p.y / 2000.0;
}

// The fields of a line as AERMAP splits them: blank-separated, a double-quoted field whole.
std::vector<std::string> fieldsOf(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        // Blanks at the end of the text would otherwise add an empty last field.
        if (at == text.size()) {
            break;
        }
        std::string field;
        // Lets a path with blanks stay one field: "my data.tif" FEET gives two fields, the first
        // without its quotes. A missing closing quote takes the rest of the line.
        if (text[at] == '"') {
            const std::size_t end = text.find('"', at + 1);
            field = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            at = end == std::string::npos ? text.size() : end + 1;
        } else {
            const std::size_t end = text.find(' ', at);
            field = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? text.size() : end;
        }
        fields.push_back(field);
    }
    return fields;
}

// The whole text has to be a number: 12.5 passes, 12.5m does not. value is written even when the
// result is false, with what strtod could read, or 0 for a word.
bool isNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0';
}

// The pattern must take exactly one double. Counts are passed as int and converted, which is why
// their patterns read %4.0f or %7.0f instead of %d. The result holds at most 63 characters.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// readInput has to run first: it gathers messages, sources and finished receptor lines, and
// outputText and writeResults then read that state without changing it.
class Aermap
{
public:
    void readInput(const std::vector<std::string>& lines)
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Set before the statement is handled, because message() takes the line number from
            // here.
            lineNumber = int(i) + 1;
            statement(lines[i]);
        }
    }

    std::string outputText() const;
    void writeResults() const;
    bool isFatal() const
    {
        for (const Message& m : messages) {
            if (m.type == 'E') {
                return true;
            }
        }
        return false;
    }

    // Lines of the main input without trailing blanks. Lines of included files are not added, as
    // included() calls process() directly.
    std::vector<std::string> echo;

private:
    void statement(const std::string& line);
    void process(const std::string& text);
    void keyword(const std::string& key, const std::vector<std::string>& params);
    void control(const std::string& key, const std::vector<std::string>& params);
    void sourceLocation(const std::vector<std::string>& params);
    void receptor(const std::string& key, const std::vector<std::string>& params);
    void grid(bool isPolar, const std::vector<std::string>& params);
    void endGrid();
    void output(const std::string& key, const std::vector<std::string>& params);
    void included(const std::vector<std::string>& params);
    void domainZones(const std::string& key, const std::vector<std::string>& params);
    bool isAnchorInDomain() const;
    // Pathway and line come from the current state, so both must already be those of the statement
    // at fault.
    void message(char type, const std::string& code, const std::string& module, const std::string& parameter)
    {
        messages.push_back({pathway, type, code, lineNumber, module, parameter});
    }
    // Rebuilds a statement from its fields with single blanks between them, for the comment lines
    // at the head of the result files.
    std::string card(const std::string& key, const std::vector<std::string>& params) const
    {
        std::string text = key;
        for (const std::string& p : params) {
            text += " " + p;
        }
        return text;
    }
    void addReceptorLine(const std::string& line) { receptorLines.push_back(line); }
    std::string heights(const Point& p, const char* pattern) const;
    // Compares exactly, so callers pass the id in upper case, as it is stored. The pointer goes
    // into the sources vector and must not be kept past the next accepted LOCATION.
    const Source* sourceOf(const std::string& id) const
    {
        for (const Source& s : sources) {
            if (s.id == id) {
                return &s;
            }
        }
        return nullptr;
    }

    int lineNumber = 0;
    // Stays in force until a line names another pathway in its first two columns.
    std::string pathway;
    std::string previousKeyword;
    std::string currentText; // the line read, as it stands
    // CO keywords seen so far, whether or not their parameters were accepted; FINISHED looks here
    // for the mandatory ones.
    std::set<std::string> controlKeywords;
    std::vector<Message> messages;
    // An empty card means the keyword was not given, which FINISHED and the result header both
    // test.
    std::string title1, title2, dataType, domainCard, anchorCard, heightCard;
    // Counts DATAFILE lines, including those refused.
    int dataFiles = 0;
    bool isTest = false;
    bool hasFlagpole = false;
    std::optional<std::pair<int, int>> utmZones; // of a DOMAINXY, without their signs
    int anchorZone = 0;
    double flagpole = 0;
    bool hasDebugOption = false;
    std::string receptorFile, sourceFile;
    std::vector<Source> sources;
    // Discrete receptors plus the points of closed networks; a network still open adds nothing
    // yet.
    int receptorCount = 0;
    // Complete text lines in the order of the input, heights already filled in, so writeResults
    // can copy them out.
    std::vector<std::string> receptorLines;
    bool isGridOpen = false; // AERMAP's "no new network id expected"
    std::string gridId;      // the last network id read
    Grid openGrid;
};

void Aermap::statement(const std::string& line)
{
    std::string text = line;
    // Also drops the carriage return of a file with Windows line ends, which would otherwise stick
    // to the last field.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.pop_back();
    }
    echo.push_back(text);
    process(text);
}

// A statement of the input or of a file it includes.
void Aermap::process(const std::string& text)
{
    // Kept unsplit because grid() and endGrid() copy network lines to the results as they stand.
    currentText = text;
    // Returns before any state but currentText changes, so a comment line between a network's
    // lines does not break the continuation of its keyword.
    if (text.find_first_not_of(' ') == std::string::npos || text.rfind("**", 0) == 0) {
        return;
    }
    std::vector<std::string> fields = fieldsOf(text);
    // Two blanks at the start keep the pathway of the line before. The text is not blank here, so
    // there is at least one field to take.
    if (text.size() >= 2 && text.substr(0, 2) != "  ") {
        pathway = standin::upperText(fields.front());
        fields.erase(fields.begin());
    }
    // Columns 4-11 blank: the keyword of the line before goes on.
    const bool isContinuation = text.size() < 4 || text.substr(3, 8).find_first_not_of(' ') == std::string::npos;
    // For a continuation this stays the keyword, and all fields are parameters: after "RE GRIDCART
    // NET1 STA", a line indented past column 11 with "XYINC 0 3 100 0 2 50" is handled as GRIDCART
    // too.
    std::string key = previousKeyword;
    if (!isContinuation && !fields.empty()) {
        key = standin::upperText(fields.front());
        fields.erase(fields.begin());
    }
    // Set before the dispatch, since an INCLUDED statement runs process() on other lines and then
    // restores the value found here.
    previousKeyword = key;
    keyword(key, fields);
}

void Aermap::keyword(const std::string& key, const std::vector<std::string>& params)
{
    if (key == "STARTING") {
        return;
    }
    if (pathway == "CO") {
        control(key, params);
    } else if (pathway == "SO") {
        if (key == "LOCATION") {
            sourceLocation(params);
        } else if (key == "INCLUDED") {
            included(params);
        } else if (key == "FINISHED" && sources.empty()) {
            // Tests the stored sources, so LOCATION is also reported missing when all its lines
            // were refused.
            message('E', "130", "SOCARD", "LOCATION");
        } else if (key != "FINISHED" && key != "ELEVUNIT") {
            message('E', "110", "SOCARD", key);
        }
    } else if (pathway == "RE") {
        receptor(key, params);
    } else if (pathway == "OU") {
        output(key, params);
    }
}

void Aermap::control(const std::string& key, const std::vector<std::string>& params)
{
    // Noted before the parameters are looked at, so a mandatory keyword with bad parameters is not
    // reported as missing as well.
    controlKeywords.insert(key);
    const std::string first = params.empty() ? std::string() : standin::upperText(params[0]);
    if (key == "TITLEONE" || key == "TITLETWO") {
        std::string title;
        for (const std::string& p : params) {
            title += (title.empty() ? "" : " ") + p;
        }
        (key == "TITLEONE" ? title1 : title2) = title;
    } else if (key == "DATATYPE") {
        dataType = first;
    } else if (key == "DATAFILE") {
        // Counted before the checks, so that an error names the number of this file.
        ++dataFiles;
        for (std::size_t i = 1; i < params.size(); ++i) {
            const std::string option = standin::upperText(params[i]);
            const bool isKnown = option == "CHECK" || option == "TIFFDEBUG" || option == "FEET" || option == "METERS"
                || option == "DECIFEET" || option == "DECIMETERS" || option == "DECIMETER";
            if (!isKnown) {
                message('E', "203", "DATFIL", "TIFFDBG"); // the file is not opened then
                return;
            }
        }
        if (params.empty() || !std::filesystem::is_regular_file(standin::pathOf(params[0]))) {
            // The parameter joins the data type and the file's number: the second file of type NED
            // gives "NED#   2". The type is the one read so far, so DATATYPE has to come first.
            message('E', "500", "DATFIL", dataType + "#" + format("%4.0f", dataFiles));
        }
    } else if (key == "DOMAINXY" || key == "DOMAINLL") {
        domainCard = card(key, params);
        domainZones(key, params);
    } else if (key == "ANCHORXY") {
        anchorCard = card(key, params);
        double zone = 0;
        // The zone is the fifth parameter; rounding lets 16.0 count as 16. A missing or unreadable
        // zone becomes 0.
        anchorZone = params.size() > 4 && isNumber(params[4], zone) ? int(std::lround(zone)) : 0;
    } else if (key == "TERRHGTS") {
        heightCard = card(key, params);
    } else if (key == "FLAGPOLE") {
        hasFlagpole = true;
        double value = 0;
        flagpole = !params.empty() && isNumber(params[0], value) ? value : 0;
        if (flagpole < 0) {
            message('E', "209", "FLAGDF", "ZFLAG");
        }
    } else if (key == "RUNORNOT") {
        // Anything but NOT leaves the job a real run.
        isTest = first == "NOT";
    } else if (key == "DEBUGOPT") {
        hasDebugOption = true;
        for (const std::string& p : params) {
            const std::string option = standin::upperText(p);
            if (option != "HILL" && option != "RECEPTOR" && option != "SOURCE" && option != "ALL") {
                message('E', "203", "DEBOPT", key);
            }
        }
    } else if (key == "FINISHED") {
        // Goes through the whole list, so one FINISHED can give several messages, in this order.
        for (const char* mandatory : {"TITLEONE", "DATATYPE", "DATAFILE", "ANCHORXY", "RUNORNOT"}) {
            if (!controlKeywords.count(mandatory)) {
                message('E', "130", "COCARD", mandatory);
            }
        }
        // Without an anchor point its zone reads 0, which no domain's zone matches.
        if ((!domainCard.empty() && anchorCard.empty()) || (utmZones && !isAnchorInDomain())) {
            // Also given when a domain was set with no ANCHORXY at all. The zone keeps its sign
            // here, though the comparison ignores it.
            message('E', "242", "COCARD", format("%8.0f", anchorZone));
        }
    } else if (key != "NADGRIDS") {
        message('E', "110", "COCARD", key);
    }
}

// A DOMAINXY reaches over at most two zones (1 and 60 meet across 180 degrees).
void Aermap::domainZones(const std::string& key, const std::vector<std::string>& params)
{
    double low = 0;
    double high = 0;
    // With DOMAINLL, or a DOMAINXY that lacks its six fields or readable zones, utmZones keeps its
    // former state and no zone span is tested.
    if (key != "DOMAINXY" || params.size() != 6 || !isNumber(params[2], low) || !isNumber(params[5], high)) {
        return;
    }
    utmZones = std::pair(std::abs(int(std::lround(low))), std::abs(int(std::lround(high))));
    // These are the first and second zone as given, not sorted, which is why the difference is
    // taken without sign and both orders of 1 and 60 are tested.
    const auto [min, max] = *utmZones;
    const bool isAcross180 = (min == 1 && max == 60) || (min == 60 && max == 1);
    // Zones 15 and 17 differ by 2 and are refused; 16 and 17 pass, and so do 60 and 1 despite a
    // difference of 59.
    if (std::abs(max - min) > 1 && !isAcross180) {
        char range[16];
        std::snprintf(range, sizeof range, "%3ld  %3ld", std::lround(low), std::lround(high));
        message('E', "232", "DOMAIN", range);
    }
}

// The anchor's zone is the domain's single zone or one beside it, or one of its two zones.
bool Aermap::isAnchorInDomain() const
{
    // The caller must have checked that utmZones is set.
    const auto [min, max] = *utmZones;
    const int zone = std::abs(anchorZone);
    if (min == max) {
        // A domain within zone 16 accepts an anchor in 15, 16 or 17.
        return std::abs(min - zone) <= 1;
    }
    const bool isAcross180 = (min == 1 && max == 60) || (min == 60 && max == 1);
    // A domain of zones 15 and 17 fits neither case, so no anchor matches and FINISHED adds 242 to
    // the 232 already given.
    return std::abs(max - min) == 1 ? zone == min || zone == max : isAcross180 && (zone == 1 || zone == 60);
}

void Aermap::sourceLocation(const std::vector<std::string>& params)
{
    const std::string type = params.size() > 1 ? standin::upperText(params[1]) : std::string();
    const bool isLine = type == "LINE" || type == "RLINE" || type == "BUOYLINE";
    // Four fields are id, type, x and y. A line source needs both ends and one field more, hence
    // seven. The count is tested before the type, so a short line with an unknown type gives 201,
    // not 203.
    if (params.size() < (isLine ? 7u : 4u)) {
        message('E', "201", "SOLOCA", "LOCATION");
        return;
    }
    static const std::set<std::string> kTypes{"POINT",    "POINTCAP", "POINTHOR", "VOLUME", "AREA",
                                              "AREAPOLY", "AREACIRC", "OPENPIT",  "LINE",   "RLINE",
                                              "RLINEXT",  "BUOYLINE"};
    if (!kTypes.count(type)) {
        message('E', "203", "SOLOCA", "SRCTYP");
        return;
    }
    // The first definition stays and the second is dropped. Ids that differ only in case count as
    // the same.
    if (sourceOf(standin::upperText(params[0]))) {
        message('E', "377", "SOLOCA", standin::upperText(params[0]));
        return;
    }
    Source source{standin::upperText(params[0]), type, {}};
    for (std::size_t i = 2; i < params.size(); ++i) {
        double value = 0;
        // The result is not needed: a field that is no number still takes its place in the list,
        // so the values after it keep their positions.
        isNumber(params[i], value);
        source.values.push_back(value);
    }
    sources.push_back(source);
}

void Aermap::included(const std::vector<std::string>& params)
{
    const std::vector<std::string> lines =
        params.empty() ? std::vector<std::string>() : standin::readLines(standin::pathOf(params[0]));
    // A missing file name and a file that yields no lines end in the same message.
    if (lines.empty()) {
        message('E', "500", "INCLUD", "INCFILE");
        return;
    }
    // The included file counts its own lines and may change keyword and pathway, so the including
    // file's state is put aside. An open network is not: a network may start in one file and end
    // in the other.
    const int savedLine = lineNumber;
    const std::string savedKeyword = previousKeyword;
    const std::string savedPathway = pathway;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lineNumber = int(i) + 1;
        std::string text = lines[i];
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        process(text);
    }
    lineNumber = savedLine;
    previousKeyword = savedKeyword;
    pathway = savedPathway;
}

std::string Aermap::heights(const Point& p, const char* pattern) const
{
    // Gives two columns, or three once FLAGPOLE has been read. At x = 1000, y = 2000 they are 102
    // and 152. Receptor lines are made while reading, so FLAGPOLE must come before the receptors
    // it should affect.
    const double z = elevation(p);
    std::string text = format(pattern, z) + format(pattern, z + 50);
    return hasFlagpole ? text + format(pattern, flagpole) : text;
}

void Aermap::receptor(const std::string& key, const std::vector<std::string>& params)
{
    if (key == "GRIDCART" || key == "GRIDPOLR") {
        grid(key == "GRIDPOLR", params);
    } else if (key == "DISCCART") {
        double x = 0, y = 0;
        if (params.size() < 2 || !isNumber(params[0], x) || !isNumber(params[1], y)) {
            message('E', "201", "DISCAR", key);
            return;
        }
        ++receptorCount;
        addReceptorLine("   DISCCART " + format(" %12.2f", x) + format(" %12.2f", y) + heights({x, y}, " %10.2f"));
    } else if (key == "DISCPOLR") {
        const Source* source = params.empty() ? nullptr : sourceOf(standin::upperText(params[0]));
        double distance = 0, direction = 0;
        // Tested before the number of fields, so a line without parameters gives 375 and not 201.
        if (!source) {
            message('E', "375", "DISPOL", key);
            return;
        }
        if (params.size() < 3 || !isNumber(params[1], distance) || !isNumber(params[2], direction)) {
            message('E', "201", "DISPOL", key);
            return;
        }
        ++receptorCount;
        const double radians = direction * M_PI / 180.0;
        // Directions run clockwise from north, so x takes the sine and y the cosine: distance 100
        // in direction 90 lies 100 to the east of the source. For a line source the first end is
        // the centre.
        const Point p{source->values[0] + distance * std::sin(radians), source->values[1] + distance * std::cos(radians)};
        char id[16];
        std::snprintf(id, sizeof id, "%-12s", source->id.c_str());
        addReceptorLine(std::string("   DISCPOLR ") + id + " " + format(" %12.2f", distance) + format(" %12.2f", direction)
                        + heights(p, " %10.2f"));
    } else if (key == "INCLUDED") {
        included(params);
    } else if (key == "FINISHED") {
        // A network left open was never counted, so if it is the only one, 227 follows this
        // message.
        if (isGridOpen) {
            message('E', "175", "RECARD", gridId);
        }
        if (receptorCount == 0) {
            message('E', "227", "RECARD", "NUMREC=0");
        }
    } else if (key != "ELEVUNIT") {
        message('E', "110", "RECARD", key);
    }
}

// A network line: "id STA", "id XYINC ...", "XYINC ..." (id of the open network), "id END".
void Aermap::grid(bool isPolar, const std::vector<std::string>& params)
{
    static const std::set<std::string> kCartesian{"", "XYINC", "XPNTS", "YPNTS", "ELEV", "FLAG", "END"};
    static const std::set<std::string> kPolar{"", "ORIG", "DIST", "DDIR", "ELEV", "FLAG", "GDIR", "END"};
    const std::string id = params.empty() ? std::string() : standin::upperText(params[0]);
    std::vector<std::string> rest(params.begin() + (params.empty() ? 0 : 1), params.end());
    // Takes the first word off rest, so that what remains is the values alone; gives an empty word
    // when nothing is left, which ends in message 170.
    const auto nextWord = [&rest] {
        const std::string word = rest.empty() ? std::string() : standin::upperText(rest.front());
        rest.erase(rest.begin(), rest.begin() + (rest.empty() ? 0 : 1));
        return word;
    };
    std::string kind;
    // Tested before the id, so within an open network a first word such as ELEV is read as a
    // keyword even if the network bears that name.
    if (isGridOpen && (isPolar ? kPolar : kCartesian).count(id)) {
        kind = id; // a line of the open network without its id
    } else if (isGridOpen && id == gridId) {
        kind = nextWord();
    } else if (!isGridOpen && !id.empty()) {
        // Any word may follow a new id, not just STA: "NET1 XYINC ..." opens the network and fills
        // it in one line.
        kind = nextWord();
        isGridOpen = true;
        gridId = id;
        // Replaces the former network whole; leftover xs or ys would add points to this one.
        openGrid = Grid{isPolar, id, {}, {}, {0, 0}};
    } else {
        // Reached when another id appears before END, and the message then names the network still
        // open.
        message('E', "170", isPolar ? "REPOLR" : "RECART", gridId);
        return;
    }
    std::vector<double> numbers;
    for (const std::string& r : rest) {
        double value = 0;
        if (isNumber(r, value)) {
            numbers.push_back(value);
        }
    }
    // Takes start, count and step for x, then for y: "0 3 100 0 2 50" gives x = 0, 100, 200 and y
    // = 0, 50, six receptors. With fewer than six numbers the line falls through to message 170.
    if (kind == "XYINC" && numbers.size() >= 6) {
        for (int i = 0; i < int(numbers[1]); ++i) {
            openGrid.xs.push_back(numbers[0] + i * numbers[2]);
        }
        for (int j = 0; j < int(numbers[4]); ++j) {
            openGrid.ys.push_back(numbers[3] + j * numbers[5]);
        }
    } else if (kind == "XPNTS" || kind == "DIST") {
        // Appends, so a long list can be spread over several lines.
        openGrid.xs.insert(openGrid.xs.end(), numbers.begin(), numbers.end());
    } else if (kind == "YPNTS" || kind == "DDIR") {
        openGrid.ys.insert(openGrid.ys.end(), numbers.begin(), numbers.end());
    } else if (kind == "GDIR" && numbers.size() >= 3) {
        // Takes count, start and step: "36 10 10" gives the directions 10, 20 and so on to 360.
        for (int j = 0; j < int(numbers[0]); ++j) {
            openGrid.ys.push_back(numbers[1] + j * numbers[2]);
        }
    } else if (kind == "ORIG") {
        // The word is tried as a source id first and read as coordinates if no source has it, so
        // the source must be located before the network.
        const Source* source = rest.empty() ? nullptr : sourceOf(standin::upperText(rest[0]));
        openGrid.origin = source ? Point{source->values[0], source->values[1]}
                                 : Point{numbers.size() > 0 ? numbers[0] : 0, numbers.size() > 1 ? numbers[1] : 0};
    } else if (kind == "END") {
        endGrid();
        // Returns here because endGrid has already added the END line after the rows; falling
        // through would add it twice.
        return;
    } else if (kind == "ELEV" || kind == "FLAG") {
        return; // heights given in the input are replaced by the computed ones
    } else if (kind != "STA") {
        message('E', "170", isPolar ? "REPOLR" : "RECART", gridId);
        return;
    }
    // The lines that define the network are copied unchanged and so stand before its computed
    // rows.
    addReceptorLine(currentText);
}

// The network's rows: row j holds the values of the j-th y (Cartesian) or direction (polar),
// six to a line.
void Aermap::endGrid()
{
    isGridOpen = false;
    const Grid& g = openGrid;
    const std::string keyword = g.isPolar ? "GRIDPOLR" : "GRIDCART";
    if (g.isPolar && g.xs.empty()) {
        message('E', "221", "REPOLR", g.id);
    }
    if (g.isPolar && g.ys.empty()) {
        message('E', "222", "REPOLR", g.id);
    }
    // Without both lists there are no points: no rows are added and nothing is counted.
    if (g.xs.empty() || g.ys.empty()) {
        return;
    }
    // i picks the x or distance, j the y or direction, matching the order of the rows.
    const auto pointOf = [&g](std::size_t i, std::size_t j) {
        if (!g.isPolar) {
            return Point{g.xs[i], g.ys[j]};
        }
        const double radians = g.ys[j] * M_PI / 180.0;
        return Point{g.origin.x + g.xs[i] * std::sin(radians), g.origin.y + g.xs[i] * std::cos(radians)};
    };
    const auto rows = [&](const char* name, const std::function<double(const Point&)>& value) {
        for (std::size_t j = 0; j < g.ys.size(); ++j) {
            // With eight x values a row takes two lines, of six and two values, and both carry the
            // same row number j + 1.
            for (std::size_t first = 0; first < g.xs.size(); first += 6) {
                char head[64];
                std::snprintf(head, sizeof head, "   %-8s %-8s %s %4d", keyword.c_str(), g.id.c_str(), name, int(j + 1));
                std::string line = head;
                for (std::size_t i = first; i < std::min(first + 6, g.xs.size()); ++i) {
                    line += format(" %8.1f", value(pointOf(i, j)));
                }
                addReceptorLine(line);
            }
        }
    };
    // All ELEV rows come before the HILL rows, and FLAG rows last.
    rows("ELEV", [](const Point& p) { return elevation(p); });
    rows("HILL", [](const Point& p) { return elevation(p) + 50; });
    if (hasFlagpole) {
        rows("FLAG", [this](const Point&) { return flagpole; });
    }
    // This is still the END line, which closes the network behind its rows.
    addReceptorLine(currentText);
    receptorCount += int(g.xs.size() * g.ys.size());
}

void Aermap::output(const std::string& key, const std::vector<std::string>& params)
{
    if (key == "RECEPTOR" && !params.empty()) {
        // Stored before the check below, so writeResults handles the file even when the job turns
        // out fatal. The count is the one reached so far, which is why RE must precede OU.
        receptorFile = params[0];
        if (receptorCount == 0) {
            message('E', "192", "OUCARD", "");
        }
    } else if (key == "SOURCLOC" && !params.empty()) {
        sourceFile = params[0];
        if (sources.empty()) {
            message('E', "190", "OUCARD", "");
        }
    } else if (key == "DEBUGREC" || key == "DEBUGSRC") {
        if (!hasDebugOption) {
            message('E', "150", "OUCARD", key);
        } else if (params.size() < 3) {
            // Just a warning, so it does not stop the results from being written.
            message('W', "207", key == "DEBUGREC" ? "OURECD" : "OUSRCD", key);
        }
    }
}

std::string fortranDate(const char* pattern)
{
    // The pattern may give at most 15 characters; if the text does not fit, strftime leaves the
    // buffer undefined.
    char text[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(text, sizeof text, pattern, std::localtime(&now));
    return text;
}

std::string headerLines()
{
    char text[256];
    // The paddings differ so that date and time start in the same column: 25 characters plus 46
    // blanks, and 2 plus 69, both make 71.
    std::snprintf(text, sizeof text, "** AERMAP - VERSION 24142%-46s%s\n**%-69s%s\n", "", fortranDate("%m/%d/%y").c_str(),
                  "", fortranDate("%H:%M:%S").c_str());
    return text;
}

std::string Aermap::outputText() const
{
    std::string text = headerLines() + "\n";
    for (const std::string& line : echo) {
        text += line + "\n";
    }
    std::string fatal, warnings;
    int fatalCount = 0, warningCount = 0;
    for (const Message& m : messages) {
        char line[200];
        // kTexts.at throws for a code without a text, so a new message code needs its entry there
        // first.
        std::snprintf(line, sizeof line, " %-2s %c%s%8d %-6s:%-50s %12s\n", m.pathway.c_str(), m.type, m.code.c_str(),
                      m.line, m.module.substr(0, 6).c_str(), kTexts.at(m.code).c_str(), m.parameter.substr(0, 12).c_str());
        (m.type == 'E' ? fatal : warnings) += line;
        ++(m.type == 'E' ? fatalCount : warningCount);
    }
    const std::string none = "               ***  NONE  ***         \n";
    char counts[200];
    std::snprintf(counts, sizeof counts,
                  " A Total of %10d Fatal Error Message(s)\n A Total of %10d Warning Message(s)\n", fatalCount,
                  warningCount);
    text += "\n *** Message Summary For AERMAP Execution ***\n\n"
            " --------- Summary of Total Messages --------\n";
    text += counts;
    text += "\n    ******** FATAL ERROR MESSAGES ******** \n" + (fatal.empty() ? none : fatal);
    text += "\n    ********   WARNING MESSAGES   ******** \n" + (warnings.empty() ? none : warnings);
    // Depends on fatal messages alone; a run with warnings still finishes successfully.
    text += isFatal() ? "\n    ***************************************\n"
                        "    *** AERMAP Finishes UN-successfully ***\n"
                        "    ***************************************\n"
                      : "\n    ************************************\n"
                        "    *** AERMAP Finishes Successfully ***\n"
                        "    ************************************\n";
    return text;
}

void Aermap::writeResults() const
{
    // Fatal errors and a test run both leave the result texts empty, but the files named under OU
    // are still passed to writeFile.
    const bool isWritten = !isFatal() && !isTest;
    const auto header = [this](const std::string& counted, int count) {
        std::string text = headerLines() + "** " + title1 + "\n** " + title2 + "\n";
        text += "** A total of " + format("%7.0f", dataFiles) + "  " + dataType + " files were used\n";
        text += "** A total of " + format("%7.0f", count) + "  " + counted + " were processed\n";
        text += domainCard.empty() ? "** No user-specifed DOMAIN; all available data used\n" : "** " + domainCard + "\n";
        text += "** " + anchorCard + "\n";
        text += heightCard.empty() ? "** Terrain heights were extracted by default\n" : "** " + heightCard + "\n";
        return text + "  \n";
    };
    if (!sourceFile.empty()) {
        std::string text;
        if (isWritten) {
            text = header("sources", int(sources.size())) + "SO ELEVUNIT METERS\n";
            for (const Source& s : sources) {
                // Must name the same types as isLine in sourceLocation, since four coordinates are
                // read below on the strength of its field count.
                const bool isLine = s.type == "LINE" || s.type == "RLINE" || s.type == "BUOYLINE";
                char line[200];
                std::snprintf(line, sizeof line, "SO LOCATION  %-12s  %-8s", s.id.c_str(), s.type.c_str());
                text += line;
                for (int i = 0; i < (isLine ? 4 : 2); ++i) {
                    text += format("  %12.2f", s.values[i]);
                }
                // The height is computed at the first point, for a line source its first end. A z
                // given in the input is not used.
                text += format("  %12.2f", elevation({s.values[0], s.values[1]})) + "\n";
            }
        }
        standin::writeFile(sourceFile, text);
    }
    if (!receptorFile.empty()) {
        std::string text;
        if (isWritten) {
            text = header("receptors", receptorCount) + "RE ELEVUNIT METERS\n";
            for (const std::string& line : receptorLines) {
                text += line + "\n";
            }
        }
        standin::writeFile(receptorFile, text);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    standin::record(argc, argv);
    std::string input;
    std::string output = "aermap.out";
    // With arguments the paths come from the command line, and aermap.out serves when the second
    // is missing; without any, both come from aermap.cnt.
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
    // Tested after the wait, so a run without output still takes the chosen time.
    if (standin::isSet("STANDIN_NO_OUTPUT")) {
        return standin::end(0);
    }
    const std::vector<std::string> lines = standin::readLines(standin::pathOf(input));
    // An input that yields no lines ends here, before either the output file or the result files
    // are written.
    if (lines.empty()) {
        std::printf("+Error Opening Input File: AERMAP.INP   Aborting.\n");
        return standin::end(0);
    }
    Aermap aermap;
    aermap.readInput(lines);
    standin::writeFile(output, aermap.outputText());
    aermap.writeResults();
    return standin::end(0);
}
