/*
 * Turns an AERMOD input file into a filled Setup and a list of the messages a run would give for
 * it. Runstream cuts the file into RunLine records, with pathway, keyword and parameters resolved.
 * SetupReader then walks those records once, in file order, and stores what it accepts in the
 * Setup it was given. Refusals do not stop the walk: they collect as Message values, in
 * Runstream::messages for included files and in Setup::messages for the rest, so a caller needs
 * both lists. Checks that depend on a whole pathway wait for its FINISHED line.
 */
#pragma once
// The setup the AERMOD stand-in reads from its input as the public AERMOD does: the
// pathway in columns 1-2 and the keyword in columns 4-11 (both counted from the column
// where the first line starts), blanks carrying the previous pathway and keyword on,
// parameters split at blanks with double quotes around a name that holds one, INCLUDED
// files read in place. What the public program refuses for the inputs the tests write is
// reported with its own codes, modules and words; everything else is taken as it stands.

#include "postfilefixture.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace aermod {

// One refusal or warning. The values are built with positional braces, as in {pathway, type, code,
// line, module, parameter}, so a change in the order of the fields has to be carried through to
// each place that builds one.
struct Message
{
    std::string pathway;
    // 'E' makes the setup fatal (see Setup::isFatal); 'W' is a warning that lets the run go on.
    char type = 'E';
    std::string code;
    int line = 0;
    std::string module;
    std::string parameter;
};

// The words of the codes the stand-in gives, as the public program's table has them.
inline std::string messageText(const std::string& code)
{
    // Each text is filled with blanks to 50 characters. The trailing blanks are part of what
    // messageText returns, so a new entry should be padded the same way.
    static const std::map<std::string, std::string> kTexts = {
        {"105", "Invalid Keyword Specified. The Troubled Keyword is"},
        {"110", "Keyword is Not Valid for This Pathway.  Keyword is"},
        {"115", "STARTING or FINISHED Out of Sequence:  Pathway =  "},
        {"130", "Missing Mandatory Keyword.  The Missing Keyword is"},
        {"196", "Gas deposition algorithms are non-DFAULT options  "},
        {"170", "Invalid Secondary Keyword for Receptor Grid:      "},
        {"198", "Non-DFAULT ALPHA Option Required for use of       "},
        {"200", "Missing Parameter(s). No Options Specified For    "},
        {"201", "Not Enough Parameters Specified For the Keyword of"},
        {"203", "Invalid Parameter Specified.  Troubled Parameter: "},
        {"209", "Negative Value Appears For Non-negative Variable  "},
        {"211", "Duplicate Averaging Period Specified for Keyword  "},
        {"221", "Missing Dist or Direction Setting In Polar Network"},
        {"224", "SrcID specified on SRCGROUP keyword not defined:  "},
        {"242", "No Particle Cat. or Gas Depos. Specified for SRCID"},
        {"283", "OZONEVAL, O3VALUES or OZONEFIL Keyword Needed for "},
        {"336", "NO2RATIO Missing/Invalid for OLM/PVMRM/GRSM. Src: "},
        {"360", "2-Digit Year Specified: Valid for Range 1950-2049 "},
        {"440", "Calm Hour Identified in Meteorology Data File at  "},
        {"460", "Missing Hour Identified in Meteor. Data File at   "},
        {"500", "Fatal Error Occurs Opening the Data File of       "},
        {"501", "Dup Filename! Fatal Error Opening the Data File of"},
        {"580", "End of File Reached Trying to Read the File of    "},
    };
    // A code that is not in the table still gives a line, with the fallback text in place of its
    // own words, so adding a new code to the reader means adding its text here too.
    const auto found = kTexts.find(code);
    return found == kTexts.end() ? std::string("SYSTEM ERROR: MESSAGE NOT FOUND FOR THIS NUMBER!") : found->second;
}

// " SO E224      22        SOGRP: SrcID specified ... STK9", as the message summary prints it.
inline std::string summaryLine(const Message& m)
{
    return " " + aermodMessageLine(m.pathway, m.type, m.code, m.line, m.module, messageText(m.code), m.parameter);
}

// The end of an output as the public program writes it: a fatal line in the message
// summary and "UN-successfully" for a refused run.
inline std::string finishText(bool isSuccess)
{
    // A fixed example message, used for a refused run whatever was really wrong. It goes through
    // summaryLine so that its layout is the same as that of the real messages.
    const Message fatal{"CO", 'E', "105", 1, "SETUP", "STANDIN"};
    return isSuccess ? "\r\n    *** AERMOD Finishes Successfully ***\r\n"
                     : "    ******** FATAL ERROR MESSAGES ******** \r\n" + summaryLine(fatal)
            + "\r\n\r\n    *** AERMOD Finishes UN-successfully ***\r\n";
}

// One input line after columns and carried-over names are resolved. fields and upperFields run in
// step, index for index: the upper-case copy is for comparing, the other for file names and for
// text that a message repeats.
struct RunLine
{
    int number = 0;           // in the input file; 0 for a line read from an included file
    std::string text;         // as written
    std::string pathway;      // upper case
    std::string keyword;      // upper case
    std::vector<std::string> fields;      // parameters as written
    std::vector<std::string> upperFields; // the same in upper case

    // Both accessors give an empty string past the end, so the handlers can ask for an optional
    // parameter without checking the count first. Through SetupReader::number that empty string
    // then becomes 0.
    std::string upper(std::size_t i) const { return i < upperFields.size() ? upperFields[i] : std::string(); }
    std::string field(std::size_t i) const { return i < fields.size() ? fields[i] : std::string(); }
};

inline std::string upperText(std::string text)
{
    for (char& c : text) {
        // The cast matters: std::toupper is undefined for a negative value, which a plain char
        // holds for bytes above 127 where char is signed.
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

inline std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // Text of blanks alone has to leave here, because the substr below counts on at least one
    // other character. Tabs are not trimmed; fileLines has already turned them into blanks.
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Parameters from a column on: blank-separated, a double-quoted one whole.
inline std::vector<std::string> parameterFields(const std::string& text, std::size_t from)
{
    // Example: A "B C" D gives the three fields A, B C and D. A start column past the end of the
    // text gives no fields.
    std::vector<std::string> fields;
    std::size_t i = from;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
        } else if (text[i] == '"') {
            // A quote without a partner takes the rest of the line as one field. A quote is
            // special just at the start of a field: in x"y z" the blank still splits, giving x"y
            // and z".
            const std::size_t end = text.find('"', i + 1);
            fields.push_back(text.substr(i + 1, (end == std::string::npos ? text.size() : end) - i - 1));
            i = end == std::string::npos ? text.size() : end + 1;
        } else {
            // find gives npos for the last word of a line; min turns that into the text's length
            // so that i stops exactly at the end.
            const std::size_t end = std::min(text.find(' ', i), text.size());
            fields.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return fields;
}

// Reads a whole file into lines without their line ends. isRead tells whether the file could be
// opened, which separates an empty file (true, no lines) from one that is not there (false, no
// lines).
inline std::vector<std::string> fileLines(const std::filesystem::path& path, bool& isRead)
{
    std::vector<std::string> lines;
    // Binary mode leaves line ends as they are on every platform, and the carriage return of a
    // CRLF file is taken off by hand below.
    std::ifstream in(path, std::ios::binary);
    isRead = bool(in);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // One blank for one tab, with no widening to tab stops, so a tab counts as a single column
        // when take cuts the line by columns.
        std::replace(line.begin(), line.end(), '\t', ' ');
        lines.push_back(line);
    }
    return lines;
}

// Paths in an input may carry either separator.
inline std::filesystem::path filePath(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Splits the input into RunLine records. The start column and the last pathway and keyword live in
// the object and carry over from line to line, so one object serves one input file.
class Runstream
{
public:
    // Comments, blank lines and the INCLUDED lines that were followed are left out; the lines of
    // the included files stand in their place, in reading order.
    std::vector<RunLine> lines;
    std::vector<std::string> echo; // the input's own lines, as the output repeats them
    std::vector<Message> messages;

    bool read(const std::filesystem::path& input)
    {
        bool isRead = false;
        echo = fileLines(input, isRead);
        for (std::size_t i = 0; i < echo.size(); ++i) {
            // Message line numbers count from 1, while echo is indexed from 0.
            take(echo[i], int(i + 1));
        }
        return isRead;
    }

private:
    // Cuts one line by columns. With a start column of 0, "SO LOCATION  STK1 POINT 0 0" gives
    // pathway SO from indexes 0-1, keyword LOCATION from 3-10, and STK1, POINT, 0, 0 as the
    // parameters found from index 12 on.
    void take(const std::string& text, int number)
    {
        if (trimmed(text).empty()) {
            return;
        }
        if (firstColumn == std::string::npos) {
            // Set once, by the first line that is not blank, even if that line is a comment, and
            // kept for all later lines, those of included files too. An indent of more than 3
            // columns counts as 3.
            firstColumn = std::min<std::size_t>(text.find_first_not_of(' '), 3);
        }
        // The added blanks let the fixed-width substr calls below work on a line as short as one
        // character. Without them a start position past the end would throw std::out_of_range. The
        // parameters are taken from the unpadded text.
        const std::string padded = text + std::string(firstColumn + 12, ' ');
        const std::string pathway = upperText(padded.substr(firstColumn, 2));
        // Leaving before the previous pathway and keyword are stored lets a comment stand between
        // a line and its continuation.
        if (pathway == "**") {
            return;
        }
        RunLine line;
        line.number = number;
        line.text = text;
        line.pathway = pathway == "  " ? previousPathway : pathway;
        const std::string keyword = trimmed(upperText(padded.substr(firstColumn + 3, 8)));
        line.keyword = keyword.empty() ? previousKeyword : keyword;
        line.fields = parameterFields(text, firstColumn + 12);
        for (const std::string& field : line.fields) {
            line.upperFields.push_back(upperText(field));
        }
        // Stored with the carried-over values filled in, so a run of several continuation lines
        // keeps the same pathway and keyword. It also has to come before include, which reads
        // previousPathway.
        previousPathway = line.pathway;
        previousKeyword = line.keyword;
        // In the other pathways INCLUDED stays an ordinary line, and SetupReader then refuses it
        // with 110, since no pathway lists it among its keywords.
        if (line.keyword == "INCLUDED" && (line.pathway == "SO" || line.pathway == "RE")) {
            include(line);
            return;
        }
        lines.push_back(line);
    }

    // Included lines stand in place of their INCLUDED line; a file that cannot be opened is
    // refused before the setup reads any keyword.
    void include(const RunLine& line)
    {
        // An included file goes through take line by line, so it can carry on the pathway in force
        // and can hold INCLUDED lines of its own. Its lines get number 0, which is the line number
        // their messages then show.
        bool isRead = false;
        const std::vector<std::string> included = fileLines(filePath(line.field(0)), isRead);
        if (!isRead) {
            messages.push_back({line.pathway, 'E', "500", 0, "PREINCLUD", "INCFILE"});
            return;
        }
        const std::string pathway = previousPathway;
        for (const std::string& text : included) {
            take(text, 0);
        }
        // The pathway goes back to that of the INCLUDED line, whatever the file switched to. The
        // keyword is not put back: a following line with a blank keyword continues the last
        // keyword read from the file.
        previousPathway = pathway;
    }

    std::size_t firstColumn = std::string::npos;
    std::string previousPathway;
    std::string previousKeyword;
};

// The keywords each pathway takes.
inline const std::set<std::string>& pathwayKeywords(const std::string& pathway)
{
    static const std::map<std::string, std::set<std::string>> kKeywords = {
        {"CO", {"STARTING", "FINISHED", "TITLEONE", "TITLETWO", "MODELOPT", "AVERTIME", "POLLUTID", "HALFLIFE",
                "DCAYCOEF", "DEBUGOPT", "FLAGPOLE", "RUNORNOT", "EVENTFIL", "SAVEFILE", "INITFILE", "MULTYEAR",
                "ERRORFIL", "GASDEPDF", "GDSEASON", "GDLANUSE", "GASDEPVD", "URBANOPT", "NO2EQUIL", "NO2STACK",
                "OZONEVAL", "OZONEFIL", "O3VALUES", "OZONUNIT", "O3SECTOR", "NOXVALUE", "NOX_FILE", "NOX_VALS",
                "NOX_UNIT", "NOXSECTR", "LOW_WIND", "ARMRATIO", "AWMADWNW", "ORD_DWNW", "ARCFTOPT"}},
        {"SO", {"STARTING", "FINISHED", "ELEVUNIT", "LOCATION", "SRCPARAM", "BUILDHGT", "BUILDWID", "BUILDLEN",
                "XBADJ", "YBADJ", "EMISFACT", "EMISUNIT", "PARTDIAM", "MASSFRAX", "PARTDENS", "METHOD_2",
                "CONCUNIT", "DEPOUNIT", "GASDEPOS", "HOUREMIS", "NO2RATIO", "AREAVERT", "URBANSRC", "SRCGROUP",
                "OLMGROUP", "PSDGROUP", "BACKGRND", "BACKUNIT", "BGSECTOR", "BLPINPUT", "BLPGROUP", "RBARRIER",
                "RDEPRESS", "RLEMCONV", "PLATFORM", "ARCFTSRC", "HBPSRCID"}},
        {"RE", {"STARTING", "FINISHED", "ELEVUNIT", "GRIDCART", "GRIDPOLR", "DISCCART", "DISCPOLR", "EVALCART"}},
        {"ME", {"STARTING", "FINISHED", "SURFFILE", "PROFFILE", "PROFBASE", "SURFDATA", "UAIRDATA", "SITEDATA",
                "STARTEND", "DAYRANGE", "SCIMBYHR", "WDROTATE", "WINDCATS", "NUMYEARS"}},
        {"OU", {"STARTING", "FINISHED", "RECTABLE", "MAXTABLE", "DAYTABLE", "SUMMFILE", "MAXIFILE", "POSTFILE",
                "PLOTFILE", "TOXXFILE", "SEASONHR", "EVENTOUT", "RANKFILE", "EVALFILE", "FILEFORM", "MAXDAILY",
                "MXDYBYYR", "MAXDCONT", "NOHEADER"}},
    };
    // The function returns a reference, so an unknown pathway needs an empty set that outlives the
    // call.
    static const std::set<std::string> kNone;
    const auto found = kKeywords.find(pathway);
    return found == kKeywords.end() ? kNone : found->second;
}

// Tells a misspelt keyword (105) from a real one in the wrong pathway (110). The three names in
// the last line belong to no pathway set above, so they are reported with 110 and not 105.
inline bool isKnownKeyword(const std::string& keyword)
{
    for (const char* pathway : {"CO", "SO", "RE", "ME", "OU"}) {
        if (pathwayKeywords(pathway).count(keyword) > 0) {
            return true;
        }
    }
    return keyword == "INCLUDED" || keyword == "EVENTPER" || keyword == "EVENTLOC";
}

// "1ST", "FIRST", "3" as a rank; 0 for any other text.
inline int rankOf(const std::string& text)
{
    // The two word lists run in step, so the index plus one is the rank: "THIRD" and "3RD" both
    // sit at index 2 and give 3. Words stop at ten; plain digits go on, so "25" gives 25 but
    // "11TH" gives 0.
    static const char* const kWords[] = {"FIRST", "SECOND", "THIRD", "FOURTH", "FIFTH",
                                         "SIXTH", "SEVENTH", "EIGHTH", "NINTH", "TENTH"};
    static const char* const kShort[] = {"1ST", "2ND", "3RD", "4TH", "5TH", "6TH", "7TH", "8TH", "9TH", "10TH"};
    for (int i = 0; i < 10; ++i) {
        if (text == kWords[i] || text == kShort[i]) {
            return i + 1;
        }
    }
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c) != 0; })) {
        return std::stoi(text);
    }
    return 0;
}

// A source starts with its LOCATION line; later SO lines find it by id and set the three flags,
// which sourcesFinished checks once the pathway is complete.
struct Source
{
    std::string id;
    std::string type;
    double x = 0, y = 0;
    double rate = 0;
    bool hasParameters = false;
    bool hasDepositionData = false; // particle classes, METHOD_2 or GASDEPOS
    bool hasNo2Ratio = false;
};

// One accepted output request. Fields that do not apply to the keyword keep their defaults, and
// isDuplicate relies on that for rank.
struct OutputFile
{
    std::string keyword;
    std::string averaging; // upper case; empty for a file of no period
    std::string group;
    int rank = 0;          // PLOTFILE rank, RANKFILE count
    double threshold = 0;  // MAXIFILE
    std::string form;      // POSTFILE PLOT or UNFORM
    std::string name;
};

struct Receptor
{
    double x = 0, y = 0, elevation = 0, hill = 0, flagpole = 0;
    std::string network;
    std::string kind; // GC, GP, DC, DP
};

// What the setup found and what it refused.
struct Setup
{
    // In the order found. Messages raised at a FINISHED line carry that line's number, not the
    // number of the line that led to them.
    std::vector<Message> messages;
    std::set<std::string> options;
    std::vector<std::string> averagingTimes; // upper case, as AVERTIME lists them
    // Filled from RECTABLE and read by PLOTFILE, which may ask just for a rank that a table
    // already holds.
    std::map<std::string, std::set<int>> tableRanks; // RECTABLE ranks by averaging time
    std::string title;
    std::string pollutant;
    bool isRun = true;
    std::vector<Source> sources;
    // ALL gets its members at SO FINISHED; the other groups get theirs as the SRCGROUP lines are
    // read. Member ids are stored in upper case, so look them up with source(), which ignores
    // case.
    std::map<std::string, std::vector<std::string>> groups; // members by group, ALL included
    std::vector<Receptor> receptors;
    std::string surfaceFile;
    std::string profileFile;
    std::vector<int> period; // y m d h y m d h as written, empty without STARTEND
    int periodLine = 0;
    std::vector<OutputFile> outputs;
    std::string errorFile;

    bool isFatal() const
    {
        return std::any_of(messages.begin(), messages.end(), [](const Message& m) { return m.type == 'E'; });
    }
    // Null for an unknown id, and the first match when an id occurs twice. The pointer goes into
    // the sources vector, so it must not be kept across a push_back there, which may move the
    // elements.
    Source* source(const std::string& id)
    {
        return const_cast<Source*>(std::as_const(*this).source(id));
    }
    const Source* source(const std::string& id) const
    {
        for (const Source& s : sources) {
            if (upperText(s.id) == upperText(id)) {
                return &s;
            }
        }
        return nullptr;
    }
};

// Applies the lines to a Setup, which it holds by reference and which must therefore outlive it.
// The order of the input counts: MODELOPT options are read by the SO checks, AVERTIME by RECTABLE
// and the output files, LOCATION by SRCPARAM and SRCGROUP.
class SetupReader
{
public:
    explicit SetupReader(Setup& setup) : setup(setup) {}

    void read(const std::vector<RunLine>& lines)
    {
        for (const RunLine& line : lines) {
            // The two keyword checks come first, so a handler sees just keywords that belong to
            // its pathway. A keyword that its handler has no branch for, such as STARTING, passes
            // without effect.
            if (!isKnownKeyword(line.keyword)) {
                add(line, "105", "SETUP", line.keyword);
            } else if (pathwayKeywords(line.pathway).count(line.keyword) == 0) {
                add(line, "110", line.pathway + "CARD", line.keyword);
            } else if (line.keyword == "FINISHED") {
                finished(line);
            } else if (line.pathway == "CO") {
                control(line);
            } else if (line.pathway == "SO") {
                source(line);
            } else if (line.pathway == "RE") {
                receptor(line);
            } else if (line.pathway == "ME") {
                meteorology(line);
            } else if (line.pathway == "OU") {
                output(line);
            }
        }
    }

private:
    void add(const RunLine& line, const std::string& code, const std::string& module, const std::string& parameter,
             char type = 'E')
    {
        setup.messages.push_back({line.pathway, type, code, line.number, module, parameter});
    }

    bool hasOption(const char* option) const { return setup.options.count(option) > 0; }
    bool isDeposition() const { return hasOption("DEPOS") || hasOption("DDEP") || hasOption("WDEP"); }

    void control(const RunLine& line)
    {
        const std::string& k = line.keyword;
        if (k == "MODELOPT") {
            // Options gather over several MODELOPT lines, since insert adds to the set. AVERTIME
            // below replaces its list instead.
            setup.options.insert(line.upperFields.begin(), line.upperFields.end());
        } else if (k == "TITLEONE") {
            setup.title = trimmed(line.text.size() > 12 ? line.text.substr(12) : std::string());
        } else if (k == "AVERTIME") {
            setup.averagingTimes = line.upperFields;
        } else if (k == "POLLUTID") {
            setup.pollutant = line.upper(0);
        } else if (k == "RUNORNOT") {
            setup.isRun = line.upper(0) != "NOT";
        } else if (k == "GDSEASON" || k == "GDLANUSE" || k == "GASDEPDF" || k == "GASDEPVD") {
            // Kept for later because the verdict depends on DFAULT and ALPHA, and the MODELOPT
            // line may still follow within the pathway.
            gasLines.push_back(line);
        } else if (k == "OZONEFIL") {
            ozoneFile(line);
            // Set even when the file was refused, so a missing ozone file gives its own 500 and
            // not a 283 on top.
            hasOzone = true;
        } else if (k == "OZONEVAL" || k == "O3VALUES") {
            hasOzone = true;
        } else if (k == "NO2STACK") {
            // A ratio for all stacks at once: it spares each source its own NO2RATIO in
            // sourcesFinished.
            hasStackRatio = true;
        } else if (k == "ERRORFIL") {
            setup.errorFile = line.fields.empty() ? "ERRORS.LST" : line.field(0);
        }
    }

    // The public program keeps an ozone file open per sector: a second sector on the same
    // file is refused.
    void ozoneFile(const RunLine& line)
    {
        // With a sector first, as in "SECT1 o3.dat", the name is the second parameter; otherwise
        // it is the first.
        const std::string name = line.upper(0).rfind("SECT", 0) == 0 ? line.field(1) : line.field(0);
        std::error_code error;
        // The resolved path is what gets compared, so "o3.dat" and "./o3.dat" count as the same
        // file. The error_code overload reports a failure there instead of throwing.
        const std::filesystem::path path = std::filesystem::weakly_canonical(filePath(name), error);
        if (!std::filesystem::is_regular_file(filePath(name))) {
            add(line, "500", "O3FILE", "OZONEFIL");
        } else if (!ozoneFiles.insert(path.string()).second) {
            add(line, "501", "O3FILE", "OZONEFIL");
        }
    }

    void finished(const RunLine& line)
    {
        if (line.pathway == "CO") {
            controlFinished(line);
        } else if (line.pathway == "SO") {
            sourcesFinished(line);
        } else if (line.pathway == "ME") {
            meteorologyFinished(line);
        }
    }

    // The NO2 methods that convert by ozone, which need an ozone value, file or values.
    std::string ozoneMethod() const
    {
        // The first match wins, in this order. The result serves both as a yes or no (empty means
        // none) and as the name shown in message 283.
        for (const char* method : {"OLM", "PVMRM", "GRSM", "TTRM"}) {
            if (hasOption(method)) {
                return method;
            }
        }
        return {};
    }

    void controlFinished(const RunLine& line)
    {
        if (!ozoneMethod().empty() && !hasOzone) {
            add(line, "283", "COCARD", ozoneMethod() + " Option");
        }
        // One message per saved gas line, all at the FINISHED line. DFAULT is asked first, so a
        // setup with both DFAULT and ALPHA gets 196 and not 198.
        for (const RunLine& gas : gasLines) {
            if (hasOption("DFAULT")) {
                add(line, "196", "COCARD", gas.keyword);
            } else if (!hasOption("ALPHA")) {
                add(line, "198", "COCARD", gas.keyword);
            }
        }
    }

    void source(const RunLine& line)
    {
        const std::string& k = line.keyword;
        // Looked up for each SO keyword, though the first parameter is not always a source id; the
        // branches that need a source test for null. The pointer is not used after the push_back
        // below.
        Source* named = setup.source(line.field(0));
        if (k == "LOCATION" && line.fields.size() >= 4) {
            Source located;
            located.id = line.field(0);
            located.type = line.upper(1);
            located.x = number(line.field(2));
            located.y = number(line.field(3));
            setup.sources.push_back(located);
        } else if (k == "SRCPARAM" && named != nullptr) {
            // Has to come before the branch that sets hasDepositionData: without ALPHA the line is
            // refused, the source stays without deposition data, and a deposition run reports 242
            // for it as well.
            sourceParameters(line, *named);
        } else if ((k == "METHOD_2" || k == "GASDEPOS") && !hasOption("ALPHA")) {
            add(line, "198", "SOCARD", k);
        } else if ((k == "PARTDIAM" || k == "METHOD_2" || k == "GASDEPOS") && named != nullptr) {
            named->hasDepositionData = true;
        } else if (k == "NO2RATIO" && named != nullptr) {
            named->hasNo2Ratio = true;
        } else if (k == "HOUREMIS" && !std::filesystem::is_regular_file(filePath(line.field(0)))) {
            add(line, "500", "HREMIS", "HOUREMIS");
        } else if (k == "SRCGROUP") {
            sourceGroup(line);
        }
    }

    void sourceParameters(const RunLine& line, Source& s)
    {
        // The least number of parameters by source type, with the source id counted in. A POINT
        // line therefore needs the id and five values; with the id and four it is refused with
        // 201. A type not listed here is not checked for its count.
        static const std::map<std::string, std::size_t> kLeast = {
            {"POINT", 6},    {"POINTCAP", 6}, {"POINTHOR", 6}, {"VOLUME", 5}, {"AREA", 4},    {"AREACIRC", 4},
            {"AREAPOLY", 4}, {"OPENPIT", 6},  {"LINE", 5},     {"BUOYLINE", 3}, {"RLINE", 5}, {"RLINEXT", 5}};
        const auto least = kLeast.find(s.type);
        if (least != kLeast.end() && line.fields.size() < least->second) {
            add(line, "201", "SOPARM", "SRCPARAM");
            // Leaves hasParameters false, so the same source also gets a 130 at SO FINISHED. A
            // negative height further down does not return and gives just its 209.
            return;
        }
        if (number(line.field(2)) < 0) { // the release height, of every type
            add(line, "209", "SOPARM", "HS");
        }
        s.hasParameters = true;
        s.rate = number(line.field(1));
    }

    void sourceGroup(const RunLine& line)
    {
        const std::string group = line.upper(0);
        // Creates the group if it is new, so a group that names nothing but background still
        // exists, with no members. Several lines for one group add to the same list.
        std::vector<std::string>& members = setup.groups[group];
        if (group == "ALL") {
            // Members listed after ALL are not read; sourcesFinished fills that group from the
            // sources themselves.
            return;
        }
        for (std::size_t i = 1; i < line.fields.size(); ++i) {
            const std::string id = line.upper(i);
            if (id == "BACKGROUND" || id == "BACKGRND") {
                continue;
            }
            if (setup.source(id) == nullptr) {
                add(line, "224", "SOGRP", line.field(i));
            } else {
                members.push_back(id);
            }
        }
    }

    void sourcesFinished(const RunLine& line)
    {
        // A loop of its own, so the 130 messages for all sources come before the first 242 or 336.
        for (Source& s : setup.sources) {
            if (!s.hasParameters) {
                add(line, "130", "SOCARD", "SRCPARAM");
            }
        }
        // Taken with [], so the group ALL exists after SO FINISHED even when the input has no
        // SRCGROUP line for it.
        std::vector<std::string>& all = setup.groups["ALL"];
        for (const Source& s : setup.sources) {
            all.push_back(upperText(s.id));
            if (isDeposition() && !s.hasDepositionData) {
                add(line, "242", "SRCQA", s.id);
            }
            // A source needs a ratio from one of two places: NO2STACK for all, or its own
            // NO2RATIO.
            if (!ozoneMethod().empty() && !hasStackRatio && !s.hasNo2Ratio) {
                add(line, "336", "SRCQA", s.id);
            }
        }
    }

    void receptor(const RunLine& line)
    {
        const std::string& k = line.keyword;
        if (k == "GRIDCART" || k == "GRIDPOLR") {
            grid(line);
        } else if (k == "DISCCART" && line.fields.size() >= 2) {
            setup.receptors.push_back(discrete(line, 0, "DC"));
        } else if (k == "DISCPOLR" && line.fields.size() >= 3) {
            polarPoint(line);
        }
    }

    Receptor discrete(const RunLine& line, std::size_t first, const char* kind) const
    {
        Receptor r;
        r.x = number(line.field(first));
        r.y = number(line.field(first + 1));
        // Elevation and hill height may be left out; the missing fields read as 0.
        r.elevation = number(line.field(first + 2));
        r.hill = number(line.field(first + 3));
        r.kind = kind;
        return r;
    }

    void polarPoint(const RunLine& line)
    {
        // The point is placed relative to a source, so that source's LOCATION has to be read
        // before it. An unknown id places it relative to (0, 0).
        const Source* origin = setup.source(line.field(0));
        const double distance = number(line.field(1));
        const double direction = number(line.field(2)) * 3.14159265358979 / 180.0;
        Receptor r;
        // Directions are degrees clockwise from north, hence sine for x and cosine for y: a
        // distance of 100 at 90 degrees lies 100 to the east, at 0 degrees 100 to the north.
        r.x = (origin ? origin->x : 0) + distance * std::sin(direction);
        r.y = (origin ? origin->y : 0) + distance * std::cos(direction);
        r.kind = "DP";
        setup.receptors.push_back(r);
    }

    // GRIDCART XYINC/XPNTS/YPNTS and GRIDPOLR ORIG/DIST/GDIR/DDIR; the network id may be
    // left out of its continuation lines.
    void grid(const RunLine& line)
    {
        // These words tell a continuation line from one that starts with a network id. ELEV, HILL
        // and FLAG have no branch below but must stay listed, or they would be taken for the id of
        // a new network.
        static const std::set<std::string> kParts = {"STA", "XYINC", "XPNTS", "YPNTS", "ELEV", "HILL", "FLAG",
                                                     "END", "ORIG", "DIST", "GDIR", "DDIR"};
        std::size_t at = 0;
        if (kParts.count(line.upper(0)) == 0) {
            // The id is remembered for the lines that follow. "CAR1 XYINC 0 3 100 0 2 50" sets it
            // and reads the part at index 1; the same line without CAR1 reads the part at index 0.
            network = line.field(0);
            at = 1;
        } else if (line.upper(0) == "STA") {
            // A grid without its network id: its STA is no secondary keyword, and its
            // lines name no grid.
            add(line, "170", "REPOLR", "STA");
            // Clearing the name keeps the lines of this grid from joining the previous network;
            // each of them that brings no id of its own then gets a 200.
            network.clear();
            return;
        }
        if (network.empty()) {
            add(line, "200", "REPOLR", "STA");
            return;
        }
        const std::string part = line.upper(at);
        std::vector<double> values;
        for (std::size_t i = at + 1; i < line.fields.size(); ++i) {
            values.push_back(number(line.field(i)));
        }
        if (part == "STA") {
            // Both kinds of grid share these members: gridX holds x values or distances, gridY y
            // values or directions. STA empties them, because the point lists below append and
            // would otherwise run on from the last grid.
            gridX.clear();
            gridY.clear();
            origin = {0, 0};
        } else if (part == "XYINC" && values.size() >= 6) {
            // The order is first, count, step for each axis: 0 3 100 0 2 50 gives x = 0, 100, 200
            // and y = 0, 50, so six receptors at END.
            gridX = steps(values[0], int(values[1]), values[2]);
            gridY = steps(values[3], int(values[4]), values[5]);
        } else if (part == "XPNTS" || part == "DIST") {
            // Appends, so a long list can run over several lines. XYINC and GDIR replace the list
            // instead.
            gridX.insert(gridX.end(), values.begin(), values.end());
        } else if (part == "YPNTS" || part == "DDIR") {
            gridY.insert(gridY.end(), values.begin(), values.end());
        } else if (part == "GDIR" && values.size() >= 3) {
            // Here the count comes first: 36 10 10 gives the 36 directions 10, 20 and so on to
            // 360.
            gridY = steps(values[1], int(values[0]), values[2]);
        } else if (part == "ORIG" && values.size() >= 2) {
            origin = {values[0], values[1]};
        } else if (part == "END") {
            gridEnd(line.keyword == "GRIDPOLR", line);
        }
    }

    static std::vector<double> steps(double first, int count, double step)
    {
        std::vector<double> values;
        for (int i = 0; i < count; ++i) {
            // Multiplied from the start value and not summed step by step, so rounding errors do
            // not build up along the axis. A count of 0 or less gives an empty list.
            values.push_back(first + i * step);
        }
        return values;
    }

    void gridEnd(bool isPolar, const RunLine& line)
    {
        // Needs both distances and directions. A Cartesian grid with an empty axis passes without
        // a message and adds no receptors.
        if (isPolar && (gridX.empty() || gridY.empty())) {
            add(line, "221", "REPOLR", network);
            return;
        }
        // The inner loop runs along gridX, so x (or the distance) changes fastest. Anything that
        // pairs results with receptors by position depends on this order.
        for (const double b : gridY) {
            for (const double a : gridX) {
                Receptor r;
                if (isPolar) {
                    const double direction = b * 3.14159265358979 / 180.0;
                    r.x = origin.first + a * std::sin(direction);
                    r.y = origin.second + a * std::cos(direction);
                } else {
                    r.x = a;
                    r.y = b;
                }
                r.network = network;
                r.kind = isPolar ? "GP" : "GC";
                setup.receptors.push_back(r);
            }
        }
    }

    void meteorology(const RunLine& line)
    {
        const std::string& k = line.keyword;
        if (k == "SURFFILE") {
            setup.surfaceFile = line.field(0);
        } else if (k == "PROFFILE") {
            setup.profileFile = line.field(0);
        } else if (k == "STARTEND" && line.fields.size() >= 6) {
            for (const std::string& field : line.fields) {
                // As many numbers as the line gives, but at least six: two dates without hours
                // give six, with hours eight. A reader of period has to tell the two by its size.
                setup.period.push_back(int(number(field)));
            }
            // Kept so that a later message about the period can point to its line.
            setup.periodLine = line.number;
        } else if ((k == "SURFDATA" || k == "UAIRDATA") && line.field(1).size() <= 2 && !line.field(1).empty()) {
            // A year such as 88 is just a warning; the length of the text decides, not its value.
            add(line, "360", "SET_WINDOW", k, 'W');
        }
    }

    void meteorologyFinished(const RunLine& line)
    {
        // The first pair is written with its full type because the element type of the list is
        // deduced from it; the second converts to that type.
        for (const auto& [keyword, name] : {std::pair<const char*, std::string>{"SURFFILE", setup.surfaceFile},
                                            {"PROFFILE", setup.profileFile}}) {
            if (name.empty()) {
                add(line, "130", "MECARD", keyword);
            } else if (!std::filesystem::is_regular_file(filePath(name))) {
                // A file that is named but not there. A relative name is looked up from the
                // current directory of the process, not from the folder of the input file.
                add(line, "500", "MEOPEN", keyword);
            }
        }
    }

    bool isAveragingTime(const std::string& time) const
    {
        return std::find(setup.averagingTimes.begin(), setup.averagingTimes.end(), time)
            != setup.averagingTimes.end();
    }

    void output(const RunLine& line)
    {
        const std::string& k = line.keyword;
        if (k == "RECTABLE") {
            tableRanks(line);
            return;
        }
        // The length test comes first, since compare at position 4 throws for a shorter text than
        // that. MAXTABLE, DAYTABLE and FILEFORM are among the keywords that end here, with no file
        // recorded.
        if (k.size() != 8 || (k.compare(4, 4, "FILE") != 0 && k != "MAXDAILY" && k != "MXDYBYYR")) {
            return;
        }
        OutputFile file;
        file.keyword = k;
        if (line.fields.empty()) {
            add(line, "201", "OUCARD", k);
            return;
        }
        // A file unit may follow the file's name.
        const bool hasUnit = line.fields.size() > 1
            && line.fields.back().find_first_not_of("0123456789") == std::string::npos;
        // The name is the last parameter, or the last but one when the last is all digits: both "1
        // ALL 1ST a.plt" and "1 ALL 1ST a.plt 31" give a.plt. A single parameter is taken as the
        // name even if it is all digits.
        file.name = line.fields[line.fields.size() - (hasUnit ? 2 : 1)];
        if (k == "PLOTFILE" || k == "POSTFILE" || k == "MAXIFILE" || k == "RANKFILE" || k == "TOXXFILE") {
            file.averaging = line.upper(0);
            if (!isAveragingTime(file.averaging)) {
                // The module is built from the keyword, so PLOTFILE reports from OUPLOT and
                // MAXIFILE from OUMAXI.
                add(line, "203", "OU" + k.substr(0, 4), "AVEPER");
                return;
            }
        }
        if (k == "PLOTFILE") {
            file.group = line.upper(1);
            if (file.averaging != "PERIOD" && file.averaging != "ANNUAL") {
                file.rank = rankOf(line.upper(2));
                // RECTABLE has to come earlier in the pathway. With a table of 1ST-3RD for an
                // averaging time, a plot of its 2ND high is accepted and one of its 4TH is
                // refused. PERIOD and ANNUAL have a single value, so they skip this and keep rank
                // 0.
                const std::set<int>& ranks = setup.tableRanks[file.averaging];
                if (file.rank == 0 || ranks.count(file.rank) == 0) {
                    add(line, "203", "OUPLOT", "HIVALU");
                    return;
                }
            }
        } else if (k == "POSTFILE") {
            file.group = line.upper(1);
            file.form = line.upper(2);
        } else if (k == "MAXIFILE") {
            file.group = line.upper(1);
            file.threshold = number(line.field(2));
        } else if (k == "RANKFILE") {
            file.rank = int(number(line.field(1)));
        }
        // Compared with accepted files alone: a refused line has returned before this or returns
        // here, and so does not block a later correct one.
        if (isDuplicate(file)) {
            add(line, "211", "OU" + k.substr(0, 4), k);
            return;
        }
        setup.outputs.push_back(file);
    }

    // A second PLOTFILE of an averaging period, group and rank, or POSTFILE of an averaging
    // period and group, as the public program counts them.
    bool isDuplicate(const OutputFile& file) const
    {
        if (file.keyword != "PLOTFILE" && file.keyword != "POSTFILE") {
            return false;
        }
        return std::any_of(setup.outputs.begin(), setup.outputs.end(), [&](const OutputFile& other) {
            // For POSTFILE the rank is 0 on both sides and so does not count. The file name is not
            // compared, so the same request under another name is still a duplicate.
            return other.keyword == file.keyword && other.averaging == file.averaging && other.group == file.group
                && other.rank == file.rank;
        });
    }

    void tableRanks(const RunLine& line)
    {
        std::set<int> ranks;
        for (std::size_t i = 1; i < line.upperFields.size(); ++i) {
            const std::string& field = line.upperFields[i];
            // "1ST-3RD" gives 1, 2 and 3; "2ND" alone has no dash and gives 2. A word that is no
            // rank reads as 0, and the loop below then adds nothing, as it does for a range that
            // runs backwards.
            const std::size_t dash = field.find('-');
            const int low = rankOf(field.substr(0, dash));
            const int high = dash == std::string::npos ? low : rankOf(field.substr(dash + 1));
            for (int rank = low; rank >= 1 && rank <= high; ++rank) {
                ranks.insert(rank);
            }
        }
        const std::string time = line.upper(0);
        // Going through the AVERTIME list means ALLAVE covers each listed time, while a time not
        // listed there adds no ranks. Ranks from several RECTABLE lines add up.
        for (const std::string& each : setup.averagingTimes) {
            if (time == "ALLAVE" || time == each) {
                setup.tableRanks[each].insert(ranks.begin(), ranks.end());
            }
        }
    }

    static double number(const std::string& text)
    {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // Text that does not start with a number, empty text included, gives 0; trailing
        // characters are ignored, so "12m" gives 12. Callers that must tell a missing value from a
        // zero have to check the field count.
        return end == text.c_str() ? 0.0 : value;
    }

    Setup& setup;
    std::vector<RunLine> gasLines;
    std::set<std::string> ozoneFiles;
    bool hasOzone = false;
    bool hasStackRatio = false;
    // Id of the grid being read. It stays in force after END, until another id or an STA without
    // one.
    std::string network;
    std::vector<double> gridX;
    std::vector<double> gridY;
    std::pair<double, double> origin;
};

} // namespace aermod
